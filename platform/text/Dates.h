#pragma once
// Date and time texts of the system, formatted and parsed explicitly (the
// machine's locale is never consulted).
#include <QDate>
#include <QDateTime>
#include <QString>

namespace text {

namespace dates {

// Stored form of every date-time column: "yyyy-MM-dd HH:mm:ss".
QString toDb(const QDateTime &dt);
QDateTime fromDb(const QString &text);     // invalid QDateTime when not in that form
// Day bounds of a date-only filter: "yyyy-MM-dd 00:00:00" and "... 23:59:59".
QString dayStart(const QDate &d);
QString dayEnd(const QDate &d);
// The start of the day after d: the exclusive upper bound of a window whose
// last day is d.
QString nextDayStart(const QDate &d);
// The first day of d's month (invalid for an invalid date).
QDate monthStart(const QDate &d);
// "yyyy年mm月dd日hh时nn分ss秒", the text form of overtime, jsdate and the slip times.
QString toChinese(const QDateTime &dt);
QDateTime fromChinese(const QString &text);
// "yyyy年MM月dd日", the date column format of the lists.
QString toChineseDate(const QDate &d);
// The month-start text "yyyy-mm-01" and its reading back as a date.
QString monthStartText(const QDate &d);
QDate parseIsoDate(const QString &text);   // "yyyy-MM-dd"; invalid QDate otherwise

} // namespace dates

} // namespace text
