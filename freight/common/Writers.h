#pragma once
// The rights check and the writers that record what an operation did: the
// operation log (t_log), the goods-status history (t_hwstatus), the cash book
// (t_paymentdetail) and the day file of the error log. The database writers
// write on the connection the caller gives them, so they commit or roll back
// with the caller's open transaction there; a database error reaches the
// caller.
#include "platform/text/Currency.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace db { class Connection; }

namespace common {

// Every right is granted to a logged-in operator; nothing while nobody is
// logged in (OperatorId 0).
bool UserHasRight(const QString &right);

// One t_log row on the connection c, stamped with the operator and the current time; nothing
// without an operator.
void LogOperation(db::Connection &c, qint64 xgid, const QString &xgtype, const QString &logcontent);

// One t_hwstatus row of the waybill tydid; nothing without an operator.
void LogGoodsStatus(db::Connection &c, qint64 tydid, qint64 xgid, const QString &xgtype, const QString &status,
                    const QString &hscontent);
// The same row for each waybill of tydids, in the list's order, written by
// one statement (a posting of many waybills need not run one per waybill).
void LogGoodsStatus(db::Connection &c, const QList<qint64> &tydids, qint64 xgid, const QString &xgtype,
                    const QString &status, const QString &hscontent);

// One open cash-book row (paymentid 0): amount received (direction 1) or paid
// out (direction -1). Nothing without an operator or for a zero amount; any
// other direction writes only an error-log line.
void AddPaymentDetail(db::Connection &c, qint64 xgid, const QString &xgtype, text::Currency amount, int direction,
                      const QString &fyname, const QString &jkcontent);

// Appends "hh:mm:ss<TAB>operator<TAB>text" to AppDir/ERRORLOG/yyyymmdd.txt
// (GBK, the folder and file created when missing). A failure to write is
// dropped: the error log must never break the operation that reports to it.
void WriteErrorLog(const QString &text);
void WriteErrorLog(const QString &text, const QDateTime &now);

// Makes every database error the operator must hear of (a page of a list
// that could not be read, a busy database) a line in the error log, with its
// SQL, and one error box without it (a busy database as db::BusyText).
void ReportListReadErrors();
// Runs f (a dialog or picker); an exception that escapes it is dropped
// without a message (a busy database says db::BusyText), its reason written
// to the error log after `prefix`.
// False when one was dropped.
bool RunLoggingErrors(const QString &prefix, const std::function<void()> &f);
// The prefix of a dialog's or picker's error-log line.
inline const QString DialogErrorPrefix = QStringLiteral("窗口打开出错：");

} // namespace common
