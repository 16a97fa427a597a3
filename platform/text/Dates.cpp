/*
 * Fixed-pattern conversions between QDate or QDateTime and the texts used for storage, filter
 * bounds and Chinese display. Every function passes an explicit format string, so the machine's
 * locale never changes the output.
 */
#include "platform/text/Dates.h"

#include <QRegularExpression>

namespace text {

namespace dates {

QString toDb(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QDateTime fromDb(const QString &text)
{
    QString t = text.trimmed();
    QDateTime dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // A date-only text is accepted as a fallback and read as midnight of that day.
    if (!dt.isValid()) {
        QDate d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = QDateTime(d, QTime(0, 0));
    }
    return dt;
}

QString dayStart(const QDate &d)
{
    // The fixed-width form sorts as text in time order, so these strings bound a filter by plain
    // string comparison.
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QString dayEnd(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
}

QString toChinese(const QDateTime &dt)
{
    return dt.toString(QStringLiteral("yyyy年MM月dd日HH时mm分ss秒"));
}

QDateTime fromChinese(const QString &text)
{
    return QDateTime::fromString(text.trimmed(), QStringLiteral("yyyy年MM月dd日HH时mm分ss秒"));
}

QString toChineseDate(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy年MM月dd日"));
}

QString nextDayStart(const QDate &d)
{
    // addDays carries over month and year ends, so the last day of a year gives the first day of
    // the next.
    return dayStart(d.addDays(1));
}

QDate monthStart(const QDate &d)
{
    return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate();
}

QString monthStartText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM")) + QStringLiteral("-01");
}

QDate parseIsoDate(const QString &text)
{
    // Surrounding blanks are trimmed before the strict pattern is applied.
    return QDate::fromString(text.trimmed(), QStringLiteral("yyyy-MM-dd"));
}

} // namespace dates

} // namespace text
