#pragma once
// The text of a memo: plain words mixed with expressions in brackets.
//   [frxtyddataset."托运单号"]        a field of the current row, by alias
//   [SUM(frxtyddataset."现付运费")]   the sum of a field (in a footer: all rows;
//                                     in a page footer: the rows of the page)
//   [COUNT(frxtyddataset)]           the number of rows
//   [Page] [TotalPages] [Line]       page number, page count, row number
//   [[                               a literal "["
// Templates run no script: nothing else is evaluated.
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace report {

struct Segment {
    enum Kind { Literal, Field, Sum, Count, Page, TotalPages, Line } kind = Literal;
    QString text;       // Literal
    QString dataset;    // Field, Sum, Count
    QString alias;      // Field, Sum
};

// Splits a text into segments; false with the reason when an expression is malformed.
bool compileText(const QString &text, std::vector<Segment> *out, QString *error);

struct EvalContext {
    std::function<QVariant(const QString &dataset, const QString &alias)> field;
    std::function<QVariant(const QString &dataset, const QString &alias)> sum;
    std::function<int(const QString &dataset)> count;
    int page = 0;
    int line = 0;
};

// The placeholder for the page count until every page is laid out.
QString totalPagesMarker();

QString evaluate(const std::vector<Segment> &segs, const EvalContext &ctx, const QString &format);

// A value as printed: numbers by a number format such as "0.00" or
// "#,##0.00" (platform/text/NumberFormat.h), date-times by a Qt date format; with
// no format money prints shortest ("12.5"), date-times "yyyy-MM-dd HH:mm:ss".
QString formatValue(const QVariant &v, const QString &format);

// Adds b to a (a sum of field values): money stays exact, integers stay
// integers, texts are read as money.
QVariant addValues(const QVariant &a, const QVariant &b);

} // namespace report
