// The rights check, the log / history / cash-book writers and the error log.
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Writers.h"
#include "platform/db/Db.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTest>

using namespace text;

using namespace common;

// Qt Test suite checking the rights check, the writers of the operation log (t_log), goods-status
// history (t_hwstatus) and cash-book rows (t_paymentdetail), and the daily GBK error-log file.
// Each test opens a fresh fixture::Database and usually logs in. It then calls the writers on a
// connection and reads back table counts or rows through db::Query, or error-log lines through
// errorLogLines. The init slot clears the operator before every test, so a login from one test
// never carries into the next, and each test that needs an operator logs in itself.
class TestWriters : public QObject {
    Q_OBJECT

    static int rows(db::Connection &c, const QString &table)
    {
        // The count is aliased n so toInt can read it by name; the table name is joined into the
        // SQL as given, so callers pass only fixed table names.
        db::Query q(c, QStringLiteral("select count(*) as n from ") + table);
        q.open();
        return q.toInt(QStringLiteral("n"));
    }
    // Counts on the program's own connection, frm_dm->ADOC, which each test's fixture::Database
    // points at a database of its own.
    static int rows(const QString &table) { return rows(frm_dm->ADOC, table); }
    // The rows the three writers leave on a connection: log, history, cash book.
    static QList<int> writtenRows(db::Connection &c)
    {
        // The fixed order (log, history, cash book) lets tests compare against a three-element
        // list such as {1, 3, 1}.
        return {rows(c, QStringLiteral("t_log")), rows(c, QStringLiteral("t_hwstatus")),
                rows(c, QStringLiteral("t_paymentdetail"))};
    }
    static QString errorLogPath(const QDate &d)
    {
        // One file per day under AppDir's ERRORLOG folder, named by the eight-digit yyyyMMdd form
        // of the date plus .txt.
        return AppDir + QStringLiteral("ERRORLOG/") + d.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt");
    }
    static QStringList errorLogLines(const QDate &d)
    {
        QFile f(errorLogPath(d));
        // A missing file yields an empty list, so tests expecting no line can check the size
        // without failing on the open.
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // The bytes are decoded as GBK and split on CRLF; SkipEmptyParts drops the empty piece
        // after the final line ending.
        return gbk::fromBytes(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

private slots:
    // Runs before each test function; OperatorId 0 means no logged-in operator, the state
    // nothingWithoutOperator relies on.
    void init() { OperatorId = 0; OperatorName.clear(); }

    void rightsFollowTheLogin()
    {
        fixture::Database d;
        // No right is granted before login; after the fixture login the named right is present,
        // and an empty right name is granted too.
        QVERIFY(!UserHasRight(QStringLiteral("会员管理")));
        fixture::Database::login();
        QVERIFY(UserHasRight(QStringLiteral("会员管理")));
        QVERIFY(UserHasRight(QString()));
    }

    void nothingWithoutOperator()
    {
        fixture::Database d;
        // With no operator, none of these calls may write a row in any table, even the cash-book
        // calls in both directions, and none may create the error-log folder.
        LogOperation(frm_dm->ADOC, 1, QStringLiteral("托运单"), QStringLiteral("新增"));
        LogGoodsStatus(frm_dm->ADOC, 1, 1, QStringLiteral("托运单"), QStringLiteral("收货"), QString());
        LogGoodsStatus(frm_dm->ADOC, QList<qint64>{1, 2}, 1, QStringLiteral("结算单"), QStringLiteral("运费结算"), QString());
        AddPaymentDetail(frm_dm->ADOC, 1, QStringLiteral("托运单"), Currency::fromYuan(10), 1, QStringLiteral("收取货物"), QString());
        AddPaymentDetail(frm_dm->ADOC, 1, QStringLiteral("托运单"), Currency::fromYuan(10), 2, QStringLiteral("收取货物"), QString());
        QCOMPARE(rows(QStringLiteral("t_log")), 0);
        QCOMPARE(rows(QStringLiteral("t_hwstatus")), 0);
        QCOMPARE(rows(QStringLiteral("t_paymentdetail")), 0);
        QVERIFY(!QDir(AppDir + QStringLiteral("ERRORLOG")).exists());
    }

    // The goods-status rows of many waybills: one per waybill, in the
    // list's order (not the ids' order), each as the single-row form writes it.
    void goodsStatusOfMany()
    {
        fixture::Database d;
        // An explicit id and name let every written row be checked for those two stamps.
        fixture::Database::login(7, QStringLiteral("张三"));
        LogGoodsStatus(frm_dm->ADOC, QList<qint64>{9, 3, 5}, 12, QStringLiteral("结算单"), QStringLiteral("运费结算"), QString());
        // An empty id list adds no row; the four expected rows are the three listed ids in list
        // order, then the single-row call below.
        LogGoodsStatus(frm_dm->ADOC, QList<qint64>{}, 12, QStringLiteral("结算单"), QStringLiteral("运费结算"), QString());
        LogGoodsStatus(frm_dm->ADOC, 4, 12, QStringLiteral("结算单"), QStringLiteral("运费结算"), QString());
        // length(optime) is compared instead of the time itself; 19 characters is the length of a
        // yyyy-MM-dd HH:mm:ss text, so the check does not depend on the clock.
        db::Query q(frm_dm->ADOC, QStringLiteral("select tydid, xgid, xgtype, operid, opername, status, hscontent, "
                                                 "length(optime) as n from t_hwstatus order by id"));
        q.open();
        QStringList got;
        // Each row becomes one pipe-joined string, so a single QCOMPARE checks every column and
        // the row order at once.
        for (q.first(); !q.eof(); q.next())
            got << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                       .arg(q.str(QStringLiteral("tydid")), q.str(QStringLiteral("xgid")), q.str(QStringLiteral("xgtype")),
                            q.str(QStringLiteral("operid")), q.str(QStringLiteral("opername")), q.str(QStringLiteral("status")),
                            q.str(QStringLiteral("hscontent")), q.str(QStringLiteral("n")));
        // The empty field before 19 is hscontent, written from the empty QString() passed in.
        QCOMPARE(got, (QStringList{QStringLiteral("9|12|结算单|7|张三|运费结算||19"), QStringLiteral("3|12|结算单|7|张三|运费结算||19"),
                                   QStringLiteral("5|12|结算单|7|张三|运费结算||19"), QStringLiteral("4|12|结算单|7|张三|运费结算||19")}));
    }

    void rowsStampedWithOperator()
    {
        fixture::Database d;
        fixture::Database::login(7, QStringLiteral("张三"));
        // One second is subtracted so that a stamp stored to the second, within the same second as
        // this call, still compares >= before.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        LogOperation(frm_dm->ADOC, 12, QStringLiteral("装车单"), QStringLiteral("确认装车"));
        LogGoodsStatus(frm_dm->ADOC, 5, 12, QStringLiteral("装车单"), QStringLiteral("装车"), QStringLiteral("备注"));
        // Direction -1 is accepted and stored as outgoings -1; cashBookRefusals shows directions 2
        // and 0 are refused.
        AddPaymentDetail(frm_dm->ADOC, 5, QStringLiteral("托运单"), Currency::fromString(QStringLiteral("12345.67")), -1,
                         QStringLiteral("返款"), QStringLiteral("说明"));

        db::Query log(frm_dm->ADOC, QStringLiteral("select * from t_log"));
        log.open();
        QCOMPARE(log.recordCount(), 1);
        QCOMPARE(log.toInt(QStringLiteral("xgid")), 12);
        QCOMPARE(log.str(QStringLiteral("xgtype")), QStringLiteral("装车单"));
        QCOMPARE(log.toInt(QStringLiteral("operid")), 7);
        QCOMPARE(log.str(QStringLiteral("opername")), QStringLiteral("张三"));
        QCOMPARE(log.str(QStringLiteral("logcontent")), QStringLiteral("确认装车"));
        QVERIFY(log.dateTime(QStringLiteral("optime")) >= before);

        db::Query hs(frm_dm->ADOC, QStringLiteral("select * from t_hwstatus"));
        hs.open();
        QCOMPARE(hs.recordCount(), 1);
        QCOMPARE(hs.toInt(QStringLiteral("tydid")), 5);
        QCOMPARE(hs.str(QStringLiteral("status")), QStringLiteral("装车"));
        QCOMPARE(hs.str(QStringLiteral("hscontent")), QStringLiteral("备注"));
        QCOMPARE(hs.str(QStringLiteral("opername")), QStringLiteral("张三"));

        // The amount arrives exactly: no single-precision step.
        db::Query pd(frm_dm->ADOC, QStringLiteral("select * from t_paymentdetail"));
        pd.open();
        QCOMPARE(pd.recordCount(), 1);
        QCOMPARE(pd.toInt(QStringLiteral("paymentid")), 0);
        QCOMPARE(pd.money(QStringLiteral("payje")), Currency::fromString(QStringLiteral("12345.67")));
        QCOMPARE(pd.toInt(QStringLiteral("outgoings")), -1);
        QCOMPARE(pd.str(QStringLiteral("fyname")), QStringLiteral("返款"));
        QCOMPARE(pd.str(QStringLiteral("jkcontent")), QStringLiteral("说明"));
        QCOMPARE(pd.toInt(QStringLiteral("operid")), 7);
    }

    void cashBookRefusals_data()
    {
        // Columns: the raw Currency value, the direction, and whether the refusal leaves an
        // error-log line.
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("logLine");
        // A zero amount is refused silently in either direction; a non-zero amount with direction
        // 2 or 0 is refused with exactly one log line.
        QTest::newRow("zero, direction 1") << qint64(0) << 1 << false;
        QTest::newRow("zero, direction 2") << qint64(0) << 2 << false;
        QTest::newRow("amount, direction 2") << qint64(100000) << 2 << true;
        QTest::newRow("amount, direction 0") << qint64(100000) << 0 << true;
    }
    void cashBookRefusals()
    {
        QFETCH(qint64, raw);
        QFETCH(int, direction);
        QFETCH(bool, logLine);
        fixture::Database d;
        fixture::Database::login(3, QStringLiteral("李四"));
        AddPaymentDetail(frm_dm->ADOC, 42, QStringLiteral("托运单"), Currency::fromRaw(raw), direction, QStringLiteral("收取货物"), QString());
        QCOMPARE(rows(QStringLiteral("t_paymentdetail")), 0);
        const QStringList lines = errorLogLines(QDate::currentDate());
        // A silent refusal must not even create the ERRORLOG folder, so the line checks are
        // skipped by returning early.
        if (!logLine) {
            QVERIFY(!QDir(AppDir + QStringLiteral("ERRORLOG")).exists());
            return;
        }
        QCOMPARE(lines.size(), 1);
        // A log line has three tab-separated parts: the time as HH:mm:ss, the operator name and
        // the message.
        const QStringList parts = lines.front().split(u'\t');
        QCOMPARE(parts.size(), 3);
        QVERIFY(QTime::fromString(parts[0], QStringLiteral("HH:mm:ss")).isValid());
        QCOMPARE(parts[1], QStringLiteral("李四"));
        // The message names the related type and the id 42 passed to AddPaymentDetail.
        QCOMPARE(parts[2], QStringLiteral("相关类型为“托运单”，id为“42”的“收取货物”添加交款表失败！"));
    }

    void writersJoinTheCallersTransaction()
    {
        fixture::Database d;
        fixture::Database::login();
        {
            // The transaction is left without commit, and the zero counts afterwards show its
            // destructor rolled everything back.
            db::Transaction t(frm_dm->ADOC);
            LogOperation(frm_dm->ADOC, 1, QStringLiteral("托运单"), QStringLiteral("新增"));
            LogGoodsStatus(frm_dm->ADOC, 1, 1, QStringLiteral("托运单"), QStringLiteral("收货"), QString());
            AddPaymentDetail(frm_dm->ADOC, 1, QStringLiteral("托运单"), Currency::fromYuan(5), 1, QStringLiteral("收取货物"), QString());
            // no commit: rolled back with the operation
        }
        // A sum of zero across all three tables shows no writer commits its row on its own outside
        // the caller's transaction.
        QCOMPARE(rows(QStringLiteral("t_log")) + rows(QStringLiteral("t_hwstatus")) + rows(QStringLiteral("t_paymentdetail")), 0);
        {
            db::Transaction t(frm_dm->ADOC);
            LogOperation(frm_dm->ADOC, 1, QStringLiteral("托运单"), QStringLiteral("新增"));
            t.commit();
        }
        QCOMPARE(rows(QStringLiteral("t_log")), 1);
    }

    // Each writer writes on the connection it is given, not on the program's
    // own: the rows appear there inside the caller's transaction, roll back
    // with it and reach the file only with its commit.
    void writersUseTheGivenConnection()
    {
        fixture::Database d;                     // frm_dm->ADOC on a database of its own
        fixture::Database::login();
        // A second program directory supplies a database file separate from the one behind
        // frm_dm->ADOC.
        fixture::ProgramDir otherDir;
        db::Connection other(QStringLiteral("other"));
        other.open(otherDir.dbPath());
        auto writeAll = [&] {
            LogOperation(other, 1, QStringLiteral("托运单"), QStringLiteral("新增"));
            LogGoodsStatus(other, 1, 1, QStringLiteral("托运单"), QStringLiteral("收货"), QString());
            LogGoodsStatus(other, QList<qint64>{2, 3}, 1, QStringLiteral("结算单"), QStringLiteral("运费结算"), QString());
            AddPaymentDetail(other, 1, QStringLiteral("托运单"), Currency::fromYuan(5), 1, QStringLiteral("收取货物"), QString());
        };
        {
            db::Transaction t(other);
            writeAll();
            // {1, 3, 1} is one log row, three history rows (one single plus the two-id list) and
            // one cash-book row; the uncommitted rows are visible on other and absent from ADOC.
            QCOMPARE(writtenRows(other), (QList<int>{1, 3, 1}));
            QCOMPARE(writtenRows(frm_dm->ADOC), (QList<int>{0, 0, 0}));
            // no commit: rolled back with the caller's transaction
        }
        QCOMPARE(writtenRows(other), (QList<int>{0, 0, 0}));
        {
            db::Transaction t(other);
            writeAll();
            t.commit();
        }
        QCOMPARE(writtenRows(other), (QList<int>{1, 3, 1}));
        QCOMPARE(writtenRows(frm_dm->ADOC), (QList<int>{0, 0, 0}));
        // Committed to the other file: a fresh connection on it reads them.
        other.close();
        db::Connection reader(QStringLiteral("reader"));
        reader.open(otherDir.dbPath());
        QCOMPARE(writtenRows(reader), (QList<int>{1, 3, 1}));
    }

    void errorLogDayFiles()
    {
        fixture::Database d;
        fixture::Database::login(1, QStringLiteral("王五"));
        const QDate day(2024, 3, 31);
        // The passed date-time, not the clock, chooses both the file and the HH:mm:ss stamp.
        WriteErrorLog(QStringLiteral("第一行"), QDateTime(day, QTime(23, 59, 58)));
        WriteErrorLog(QStringLiteral("第二行"), QDateTime(day, QTime(23, 59, 59)));
        // One second after midnight lands in the next day's file, so the day boundary follows the
        // date of the passed time.
        WriteErrorLog(QStringLiteral("午夜后"), QDateTime(day.addDays(1), QTime(0, 0, 1)));
        QCOMPARE(errorLogLines(day), QStringList({QStringLiteral("23:59:58\t王五\t第一行"),
                                                  QStringLiteral("23:59:59\t王五\t第二行")}));
        QCOMPARE(errorLogLines(day.addDays(1)), QStringList({QStringLiteral("00:00:01\t王五\t午夜后")}));
        // GBK on disk.
        QFile f(errorLogPath(day));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The raw bytes are searched for the GBK encoding of the operator name, showing the file
        // is written in GBK.
        QVERIFY(f.readAll().contains(gbk::bytes(QStringLiteral("王五"))));
    }

    void errorLogFailureIsSilent()
    {
        fixture::Database d;
        // A plain file where the folder should be: nothing can be written, nothing is raised.
        QFile blocker(AppDir + QStringLiteral("ERRORLOG"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        WriteErrorLog(QStringLiteral("丢失"));
        // The blocking file is still a plain file, so WriteErrorLog neither removed nor replaced
        // it, and reaching this check shows nothing escaped the call.
        QVERIFY(QFileInfo(AppDir + QStringLiteral("ERRORLOG")).isFile());
    }

    // A page of a list that cannot be read (here the database held by another
    // program longer than the wait) gets an error-log line and an error box.
    void listReadErrorsAreLoggedAndShown()
    {
        fixture::Database d;
        fixture::Database::login(1, QStringLiteral("王五"));
        // 300 rows are inserted straight into the database file; index 299, the last, must be read
        // after the grid opens, which is the read the lock below makes fail.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "with recursive s(i) as (select 1 union all select i+1 from s where i < 300) "
            "insert into t_log(xgid,xgtype,operid,optime,opername,logcontent) "
            "select i,'托运单',1,'2024-03-01 09:00:00','王五','新增' from s"));
        // Enables logging and showing of list read errors; the handler is cleared at the end so
        // later tests run without it.
        ReportListReadErrors();
        // Collects the message boxes raised during the test so their kind and text can be checked.
        ui::MessageRecorder rec;
        ui::ListGrid g;
        g.setColumns({ui::GridColumn(QStringLiteral("xgid"), QStringLiteral("相关编号"))});
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_log");
        g.open(frm_dm->ADOC, q);
        db::Connection other(QStringLiteral("other_copy"));
        other.open(d.dir.dbPath());
        // A 50 ms busy timeout makes the blocked read fail quickly once the other connection holds
        // an exclusive transaction.
        QSqlQuery(frm_dm->ADOC.handle()).exec(QStringLiteral("pragma busy_timeout = 50"));
        QSqlQuery(other.handle()).exec(QStringLiteral("begin exclusive"));
        // An invalid QVariant is what the grid gives for the row it could not read.
        QVERIFY(!g.value(299, QStringLiteral("xgid")).isValid());
        // QTRY_COMPARE keeps polling, so a box that arrives later through the event loop is still
        // counted.
        QTRY_COMPARE(rec.boxes.size(), size_t(1));
        QSqlQuery(other.handle()).exec(QStringLiteral("rollback"));
        // The lock is released and the longer timeout restored before the remaining checks, so
        // later reads on ADOC are not cut short.
        QSqlQuery(frm_dm->ADOC.handle()).exec(QStringLiteral("pragma busy_timeout = 5000"));
        // The operator reads the one busy message; the error log holds the
        // whole error with its SQL.
        QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Error);
        QCOMPARE(rec.boxes[0].text, db::BusyText);
        const QStringList lines = errorLogLines(QDate::currentDate());
        QCOMPARE(lines.size(), 1);
        // QVERIFY2 prints the whole log line when the check fails.
        QVERIFY2(lines[0].contains(QStringLiteral("读取数据出错：")) && lines[0].contains(QStringLiteral("t_log")),
                 qPrintable(lines[0]));
        ui::ListGrid::setReadErrorHandler({});
    }
};

// QTEST_MAIN builds a main that runs each private slot with init before it; the moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestWriters)
#include "tst_writers.moc"
