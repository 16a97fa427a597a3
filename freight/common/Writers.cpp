/*
 * Writes the record of an operation. Log, goods-status and cash-book rows go through parameterized
 * statements on the caller's connection, each stamped with OperatorId, OperatorName and the
 * current time, and each is skipped while OperatorId is 0. The error-log file writer swallows its
 * own failures. RunLoggingErrors and the handler installed by ReportListReadErrors send caught
 * errors into that file and, where the operator must know, into an error box.
 */
#include "freight/common/Writers.h"

#include "freight/common/Globe.h"
#include "freight/common/Messages.h"
#include "platform/db/Db.h"
#include "platform/text/Gbk.h"
#include "platform/ui/DbErrors.h"

#include <QDir>
#include <QFile>

using namespace text;

namespace common {

bool UserHasRight(const QString &right)
{
    Q_UNUSED(right);
    // The name of the right is not consulted; the answer depends only on whether an operator is
    // logged in.
    return OperatorId != 0;
}

void LogOperation(db::Connection &c, qint64 xgid, const QString &xgtype, const QString &logcontent)
{
    // With no operator the call returns quietly, so callers need not check before calling.
    if (OperatorId == 0)
        return;
    db::Query q(c, QStringLiteral(
        "insert into t_log (xgid,xgtype,operid,optime,opername,logcontent) "
        "values(:xgid,:xgtype,:operid,:optime,:opername,:logcontent)"));
    q.bind(QStringLiteral("xgid"), xgid)
        .bind(QStringLiteral("xgtype"), xgtype)
        .bind(QStringLiteral("operid"), OperatorId)
        .bind(QStringLiteral("optime"), QDateTime::currentDateTime())
        .bind(QStringLiteral("opername"), OperatorName)
        .bind(QStringLiteral("logcontent"), logcontent);
    q.exec();
}

void LogGoodsStatus(db::Connection &c, qint64 tydid, qint64 xgid, const QString &xgtype, const QString &status,
                    const QString &hscontent)
{
    // Delegates to the list form with a single id, so both forms write identical rows.
    LogGoodsStatus(c, QList<qint64>{tydid}, xgid, xgtype, status, hscontent);
}

void LogGoodsStatus(db::Connection &c, const QList<qint64> &tydids, qint64 xgid, const QString &xgtype,
                    const QString &status, const QString &hscontent)
{
    // An empty list returns before any statement is built.
    if (OperatorId == 0 || tydids.isEmpty())
        return;
    // One insert over json_each: each array element becomes one row that shares every other
    // column, and ordering by key (the array index) inserts the rows in the list's order.
    db::Query q(c, QStringLiteral(
        "insert into t_hwstatus (tydid,xgid,xgtype,operid,optime,opername,status,hscontent) "
        "select value,:xgid,:xgtype,:operid,:optime,:opername,:status,:hscontent from json_each(:ids) order by key"));
    // The ids are bound as one parameter, the JSON array that json_each walks, rather than one
    // bind per waybill.
    q.bind(QStringLiteral("ids"), db::IdArray(tydids))
        .bind(QStringLiteral("xgid"), xgid)
        .bind(QStringLiteral("xgtype"), xgtype)
        .bind(QStringLiteral("operid"), OperatorId)
        .bind(QStringLiteral("optime"), QDateTime::currentDateTime())
        .bind(QStringLiteral("opername"), OperatorName)
        .bind(QStringLiteral("status"), status)
        .bind(QStringLiteral("hscontent"), hscontent);
    q.exec();
}

void AddPaymentDetail(db::Connection &c, qint64 xgid, const QString &xgtype, Currency amount, int direction,
                      const QString &fyname, const QString &jkcontent)
{
    // The operator and the amount are checked before the direction, so a zero amount with a bad
    // direction leaves no error-log line.
    if (OperatorId == 0 || amount.isZero())
        return;
    if (direction != 1 && direction != -1) {
        // The bad direction is reported only by type, id and fee name; nothing reaches the
        // database.
        WriteErrorLog(QStringLiteral("相关类型为“") + xgtype + QStringLiteral("”，id为“") + QString::number(xgid)
                      + QStringLiteral("”的“") + fyname + QStringLiteral("”添加交款表失败！"));
        return;
    }
    db::Query q(c, QStringLiteral(
        "insert into t_paymentdetail (paymentid,xgid,xgtype,payje,outgoings,operid,opername,optime,fyname,jkcontent) "
        "values(0,:xgid,:xgtype,:payje,:outgoings,:operid,:opername,:optime,:fyname,:jkcontent)"));
    q.bind(QStringLiteral("xgid"), xgid)
        .bind(QStringLiteral("xgtype"), xgtype)
        .bind(QStringLiteral("payje"), amount)
        .bind(QStringLiteral("outgoings"), direction)
        .bind(QStringLiteral("operid"), OperatorId)
        .bind(QStringLiteral("opername"), OperatorName)
        .bind(QStringLiteral("optime"), QDateTime::currentDateTime())
        .bind(QStringLiteral("fyname"), fyname)
        .bind(QStringLiteral("jkcontent"), jkcontent);
    q.exec();
}

bool RunLoggingErrors(const QString &prefix, const std::function<void()> &f)
{
    try {
        // True only when f returns normally; every catch falls through to the final false.
        f();
        return true;
    } catch (const db::DbError &e) {
        // A window that could not open because another program holds the
        // database says so; any other reason stays in the log only.
        WriteErrorLog(prefix + QString::fromUtf8(e.what()));
        if (e.isBusy())
            ErrorBox(db::BusyText);
    } catch (const std::exception &e) {
        WriteErrorLog(prefix + QString::fromUtf8(e.what()));
    } catch (...) {
        // An exception of unknown type carries no text, so a fixed phrase follows the prefix.
        WriteErrorLog(prefix + QStringLiteral("未知异常"));
    }
    return false;
}

void WriteErrorLog(const QString &text)
{
    // Reads the clock once, so the day file and the time column come from the same instant.
    WriteErrorLog(text, QDateTime::currentDateTime());
}

void WriteErrorLog(const QString &text, const QDateTime &now)
{
    const QString folder = AppDir + QStringLiteral("ERRORLOG");
    QDir dir(folder);
    // QDir().mkdir creates only the last folder, so if AppDir itself is missing the call returns
    // without writing.
    if (!dir.exists() && !QDir().mkdir(folder))
        return;
    // The file is named after the yyyyMMdd of now, so each calendar day has one file that every
    // call that day appends to.
    QFile f(folder + u'/' + now.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Time, operator name and text are separated by tabs and end with CRLF; an empty OperatorName
    // leaves two tabs side by side.
    const QString line = now.toString(QStringLiteral("HH:mm:ss")) + u'\t' + OperatorName + u'\t' + text
                         + QStringLiteral("\r\n");
    // The line is written as GBK bytes, not UTF-8.
    f.write(gbk::bytes(line));
    f.close();
}

void ReportListReadErrors()
{
    // The whole error, with its SQL, goes to the error log; the operator
    // reads one plain message.
    ui::SetDbErrorHandler([](const db::DbError &e) {
        // The log keeps the full e.what(), while the box takes a shorter text.
        WriteErrorLog(QStringLiteral("读取数据出错：") + QString::fromUtf8(e.what()));
        // The ternary binds over the concatenation: a busy error shows db::BusyText alone, and any
        // other shows the prefix plus ui::DbErrorMessage(e).
        ErrorBox(e.isBusy() ? db::BusyText : QStringLiteral("读取数据出错：") + ui::DbErrorMessage(e));
    });
}

} // namespace common
