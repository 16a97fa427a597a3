#pragma once
// The number formats of the lists, their exports and the report templates:
// "0.00", "0", ",0.00", ",0", "#,##0.00", "0.##", "¥0.00", "共0件",
// ",0.00;(,0.00)".
//
// A format has up to three sections separated by ";": the first for positive
// numbers (and for negative ones, with a leading "-", when there is no second
// section), the second for negative numbers (shown without their sign), the
// third for zero. In a section the digit pattern is the run of "0", "#", ","
// and "." that begins at the first "0", "#" or "," (or at a "." just before
// it); the text before and after it is printed as written. A "," in the
// pattern groups thousands; after the ".", every "0" is a decimal always
// shown and every "#" one shown unless it is a trailing zero (four decimals
// at most, the scale of money). A section without a digit pattern is printed
// as written.
//
// Whether a text is a number format at all depends on the caller: the lists
// also have date formats and "check", the report templates Qt date formats.
#include "platform/text/Currency.h"

#include <QString>
#include <vector>

namespace text {

namespace numfmt {

struct Section {
    bool literalOnly = false;   // no digit pattern: `prefix` is the whole text
    QString prefix, suffix;     // the text around the digit pattern
    bool grouping = false;      // thousands separated by ","
    int minDecimals = 0;        // decimals always shown ("0")
    int maxDecimals = 0;        // decimals shown at most ("0" and "#"), up to 4
};

struct NumberFormat {
    std::vector<Section> sections;   // empty: the text holds no digit placeholder
    bool isEmpty() const { return sections.empty(); }
};

// True when the text holds a digit placeholder ("0" or "#").
bool hasDigitPlaceholder(const QString &format);

// The format read once, to be applied to many values.
NumberFormat parse(const QString &format);

// The amount as the format shows it; without sections the shortest plain
// text ("12.5").
QString apply(const NumberFormat &f, const Currency &value);

} // namespace numfmt

} // namespace text
