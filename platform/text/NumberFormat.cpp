/*
 * Reads a format text once into its sections (parse) and prints amounts with them (apply);
 * parseSection finds each section's digit pattern and counts its decimals, and apply picks the
 * section by the value's sign or zero, formats the absolute amount and adds the sign, prefix and
 * suffix.
 */
#include "platform/text/NumberFormat.h"

#include <algorithm>

namespace text {

namespace numfmt {

namespace {

bool startsPattern(QChar ch)
{
    return ch == u'0' || ch == u'#' || ch == u',';
}

bool inPattern(QChar ch)
{
    return startsPattern(ch) || ch == u'.';
}

Section parseSection(const QString &text)
{
    Section sec;
    qsizetype first = 0;
    while (first < text.size() && !startsPattern(text.at(first)))
        ++first;
    // A section such as "," or "共件" has no "0" or "#", so it is kept whole as literal text.
    if (first == text.size() || !hasDigitPlaceholder(text)) {
        sec.literalOnly = true;
        sec.prefix = text;
        return sec;
    }
    // For "¥.00" the scan stops at the first "0" (index 2); stepping back over the "." gives
    // prefix "¥" and pattern ".00", so minDecimals = maxDecimals = 2.
    if (first > 0 && text.at(first - 1) == u'.')
        --first;   // ".00": decimals without an integer digit in the pattern
    qsizetype end = first;
    while (end < text.size() && inPattern(text.at(end)))
        ++end;
    sec.prefix = text.left(first);
    sec.suffix = text.mid(end);
    const QString pattern = text.mid(first, end - first);
    sec.grouping = pattern.contains(u',');
    const qsizetype dot = pattern.indexOf(u'.');
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < pattern.size(); ++i) {
            if (pattern.at(i) == u'0') {
                ++sec.minDecimals;
                ++sec.maxDecimals;
            } else if (pattern.at(i) == u'#') {
                ++sec.maxDecimals;
            }
        }
    }
    // Clamped to the four decimals money has; minDecimals follows so it never exceeds maxDecimals.
    sec.maxDecimals = std::min(sec.maxDecimals, 4);
    sec.minDecimals = std::min(sec.minDecimals, sec.maxDecimals);
    return sec;
}

} // namespace

bool hasDigitPlaceholder(const QString &format)
{
    return format.contains(u'0') || format.contains(u'#');
}

NumberFormat parse(const QString &format)
{
    NumberFormat f;
    if (!hasDigitPlaceholder(format))
        return f;
    for (const QString &section : format.split(u';'))
        f.sections.push_back(parseSection(section));
    return f;
}

QString apply(const NumberFormat &f, const Currency &value)
{
    if (f.sections.empty())
        return value.toPlainString();
    const Section *sec = &f.sections[0];
    bool negativeSection = false;
    // The zero section needs all three sections and an exact zero; a negative value uses the
    // second section only when there is one, and that section prints no sign itself.
    if (value.isZero() && f.sections.size() > 2) {
        sec = &f.sections[2];
    } else if (value.raw() < 0 && f.sections.size() > 1) {
        sec = &f.sections[1];
        negativeSection = true;
    }
    if (sec->literalOnly)
        return sec->prefix;
    const Currency absValue = Currency::fromRaw(value.raw() < 0 ? -value.raw() : value.raw());
    QString text = absValue.toString(sec->maxDecimals, sec->grouping);
    // With "0.##", 12.50 prints as "12.50" and loses one "0" to "12.5"; 12.00 becomes "12." and
    // then "12".
    if (sec->maxDecimals > sec->minDecimals) {
        int drop = 0;
        while (drop < sec->maxDecimals - sec->minDecimals && text.endsWith(u'0')) {
            text.chop(1);
            ++drop;
        }
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    QString sign;
    if (value.raw() < 0 && !negativeSection) {
        // No "-0.00" for a value that rounds to zero.
        for (QChar ch : text)
            if (ch.isDigit() && ch != u'0') {
                sign = QStringLiteral("-");
                break;
            }
    }
    // The sign goes before the prefix: -5 with "¥0.00" gives "-¥5.00".
    return sign + sec->prefix + text + sec->suffix;
}

} // namespace numfmt

} // namespace text
