/*
 * Turns memo text into segments and segments back into printed text. compileText scans the text
 * for brackets, treating "[[" as a literal bracket and skipping "]" inside quotes, and passes each
 * bracketed expression to compileExpr. compileExpr recognises the page counters, SUM and COUNT
 * calls, and plain field references. evaluate walks the segments, asks the EvalContext callbacks
 * for field values, sums and counts, and sends each value through formatValue, which chooses a
 * number, date or default rendering from the value's type and the format. addValues accumulates
 * sums, keeping integers as integers and money exact.
 */
#include "platform/report/Expression.h"

#include "platform/text/Currency.h"
#include "platform/text/NumberFormat.h"

#include <QDateTime>
#include <QRegularExpression>

using namespace text;

namespace report {

namespace {

// ds."alias" -> dataset, alias
bool parseFieldRef(const QString &t, QString *ds, QString *alias)
{
    // Group 1 is the dataset name, which may not contain a dot, quote, space or parenthesis. Group
    // 2 is the quoted alias, which must not be empty and may contain dots, spaces or "]". Spaces
    // are allowed around the dot, so ' ds . "Amount" ' gives ds and Amount.
    static const QRegularExpression re(QStringLiteral("^\\s*([^.\"\\s()]+)\\s*\\.\\s*\"([^\"]+)\"\\s*$"));
    const auto m = re.match(t);
    // On no match the output strings are left untouched.
    if (!m.hasMatch())
        return false;
    *ds = m.captured(1);
    *alias = m.captured(2);
    return true;
}

bool compileExpr(const QString &expr, Segment *s, QString *error)
{
    const QString t = expr.trimmed();
    const QString lower = t.toLower();
    // Keywords ignore case and take an optional trailing "#", so "Page", "PAGE#" and "page" all
    // give the page number.
    if (lower == u"page" || lower == u"page#") { s->kind = Segment::Page; return true; }
    if (lower == u"totalpages" || lower == u"totalpages#") { s->kind = Segment::TotalPages; return true; }
    if (lower == u"line" || lower == u"line#") { s->kind = Segment::Line; return true; }
    // The pattern must end with ")" and the greedy (.*) takes everything up to that final
    // parenthesis as the argument. DotMatchesEverything lets the argument span line breaks.
    static const QRegularExpression fn(QStringLiteral("^(\\w+)\\s*\\((.*)\\)$"), QRegularExpression::DotMatchesEverythingOption);
    if (const auto m = fn.match(t); m.hasMatch()) {
        // Upper-casing makes function names case-insensitive, so "sum(...)" is accepted.
        const QString name = m.captured(1).toUpper();
        const QString arg = m.captured(2).trimmed();
        if (name == u"SUM") {
            // SUM takes exactly one field reference, so SUM(ds) or SUM(1+2) is an error.
            if (!parseFieldRef(arg, &s->dataset, &s->alias)) {
                *error = QStringLiteral("SUM 的参数应为 数据集.\"字段\"：[%1]").arg(expr);
                return false;
            }
            s->kind = Segment::Sum;
            return true;
        }
        if (name == u"COUNT") {
            // COUNT takes a bare dataset name. An empty argument also fails, because the pattern
            // needs at least one character.
            static const QRegularExpression ident(QStringLiteral("^[^.\"\\s()]+$"));
            if (!ident.match(arg).hasMatch()) {
                *error = QStringLiteral("COUNT 的参数应为数据集名：[%1]").arg(expr);
                return false;
            }
            s->kind = Segment::Count;
            s->dataset = arg;
            return true;
        }
        *error = QStringLiteral("不认识的函数 %1：[%2]").arg(m.captured(1), expr);
        return false;
    }
    // Anything that is neither a keyword nor a call must be a field reference, or it is rejected.
    if (parseFieldRef(t, &s->dataset, &s->alias)) {
        s->kind = Segment::Field;
        return true;
    }
    *error = QStringLiteral("不认识的表达式 [%1]").arg(expr);
    return false;
}

} // namespace

bool compileText(const QString &text, std::vector<Segment> *out, QString *error)
{
    // On failure, out keeps the segments compiled before the bad expression.
    out->clear();
    QString literal;
    // flush turns the pending plain text into one Literal segment. Empty text produces no segment,
    // so runs of plain text and "[[" escapes merge into a single segment.
    auto flush = [&] {
        if (!literal.isEmpty()) {
            Segment s;
            s.text = literal;
            out->push_back(s);
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'[') {
            literal += c;
            continue;
        }
        // Only "[" is special: "[[" adds one "[" and skips the second, while a lone "]" outside an
        // expression stays literal.
        if (i + 1 < text.size() && text[i + 1] == u'[') {
            literal += u'[';
            ++i;
            continue;
        }
        // Find the closing bracket, skipping quoted aliases.
        qsizetype j = i + 1;
        // Quotes toggle a flag so a "]" inside an alias does not close the expression; [ds."a]b"]
        // yields alias a]b.
        bool quoted = false;
        for (; j < text.size(); ++j) {
            if (text[j] == u'"')
                quoted = !quoted;
            else if (text[j] == u']' && !quoted)
                break;
        }
        // An unclosed bracket fails, quoting up to 40 characters starting at the "[".
        if (j >= text.size()) {
            *error = QStringLiteral("表达式缺少“]”：%1").arg(text.mid(i, 40));
            return false;
        }
        Segment s;
        // Brackets are excluded: for "[Page]" at i=0 the closing bracket is at j=5, and mid(1, 4)
        // passes "Page".
        if (!compileExpr(text.mid(i + 1, j - i - 1), &s, error))
            return false;
        // Flushing first keeps the plain text that precedes an expression ahead of it in the
        // output.
        flush();
        out->push_back(s);
        // Setting i to the "]" lets the loop's ++i resume right after it.
        i = j;
    }
    flush();
    return true;
}

QString totalPagesMarker()
{
    return QStringLiteral("\uFDD0TotalPages\uFDD1");
}

QString evaluate(const std::vector<Segment> &segs, const EvalContext &ctx, const QString &format)
{
    QString r;
    for (const Segment &s : segs) {
        switch (s.kind) {
        case Segment::Literal: r += s.text; break;
        // A missing callback yields an invalid QVariant, which formatValue prints as empty text. A
        // missing count callback prints 0.
        case Segment::Field: r += formatValue(ctx.field ? ctx.field(s.dataset, s.alias) : QVariant(), format); break;
        case Segment::Sum: r += formatValue(ctx.sum ? ctx.sum(s.dataset, s.alias) : QVariant(), format); break;
        case Segment::Count: r += QString::number(ctx.count ? ctx.count(s.dataset) : 0); break;
        case Segment::Page: r += QString::number(ctx.page); break;
        // The marker is inserted unchanged, not a page count.
        case Segment::TotalPages: r += totalPagesMarker(); break;
        // A line of 0 or below prints nothing rather than "0".
        case Segment::Line: r += ctx.line > 0 ? QString::number(ctx.line) : QString(); break;
        }
    }
    return r;
}

namespace {

QString formatNumber(const Currency &c, const QString &format)
{
    // The format string is parsed again on every call.
    return numfmt::apply(numfmt::parse(format), c);
}

// The value's type tells dates from numbers, so any digit placeholder makes
// a number format here.
bool isNumberFormat(const QString &f)
{
    return numfmt::hasDigitPlaceholder(f);
}

} // namespace

QString formatValue(const QVariant &v, const QString &format)
{
    // Invalid and null values both print as empty text.
    if (!v.isValid() || v.isNull())
        return {};
    // Currency is tested before the switch, since its type id is not one of the built-in cases
    // below.
    if (v.metaType() == QMetaType::fromType<Currency>()) {
        const Currency c = v.value<Currency>();
        return isNumberFormat(format) ? formatNumber(c, format) : c.toPlainString();
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // With a number format, integers go through Currency::fromYuan so they share the money
        // formatter.
        return isNumberFormat(format) ? formatNumber(Currency::fromYuan(v.toLongLong()), format) : QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return isNumberFormat(format) ? formatNumber(Currency::fromDouble(v.toDouble()), format)
                                      : QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        // An empty or numeric format such as "0.00" falls back to the default date-time layout.
        return dt.toString(!format.isEmpty() && !isNumberFormat(format) ? format : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QDate:
        return v.toDate().toString(!format.isEmpty() && !isNumberFormat(format) ? format : QStringLiteral("yyyy-MM-dd"));
    default:
        return v.toString();
    }
}

QVariant addValues(const QVariant &a, const QVariant &b)
{
    // A null addend leaves the running sum unchanged.
    if (!b.isValid() || b.isNull())
        return a;
    // A null sum starts from b. Text is converted to Currency first, so later additions treat the
    // sum as money.
    if (!a.isValid() || a.isNull()) {
        if (b.typeId() == QMetaType::QString)
            return QVariant::fromValue(Currency::fromString(b.toString()));
        return b;
    }
    const auto isInt = [](const QVariant &v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::UInt || t == QMetaType::Short || t == QMetaType::UShort;
    };
    const auto isDouble = [](const QVariant &v) {
        return v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
    };
    if (isInt(a) && isInt(b))
        return QVariant(qint64(a.toLongLong() + b.toLongLong()));
    const auto isMoney = [](const QVariant &v) { return v.metaType() == QMetaType::fromType<Currency>(); };
    // A double with no Currency on either side adds as a double: 1 + 0.5 gives 1.5.
    if (!isMoney(a) && !isMoney(b) && (isDouble(a) || isDouble(b)))
        return QVariant(a.toDouble() + b.toDouble());
    const auto money = [&](const QVariant &v) {
        if (isMoney(v))
            return v.value<Currency>();
        if (isDouble(v))
            return Currency::fromDouble(v.toDouble());
        if (isInt(v))
            return Currency::fromYuan(v.toLongLong());
        return Currency::fromString(v.toString());
    };
    // All remaining mixes become Currency: money plus Int 2 adds Currency::fromYuan(2), and text
    // is read with fromString.
    return QVariant::fromValue(money(a) + money(b));
}

} // namespace report
