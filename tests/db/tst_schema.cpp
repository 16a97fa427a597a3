// The tables the schema derives for speed stay exact whoever writes the base
// tables: the cash-book summary t_paymentsum behind the monthly and yearly
// reports and the substring index t_tyd_find behind the goods-status search,
// when another SQLite client (a second plain connection, the sqlite3 shell)
// writes with INSERT OR REPLACE, REPLACE, UPDATE OR REPLACE, OR IGNORE or an
// upsert. A cash-book time stored as a BLOB is refused, so the year list has
// one entry per year; the upgrade step mends a database that such writes
// have already left wrong.
#include "freight/queries/RptmonthOps.h"
#include "freight/common/Codes.h"
#include "freight/common/SchemaUpgrade.h"
#include "tests/support/Fixture.h"
#include "tests/support/SchemaText.h"
#include "tests/support/Sql.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <sqlite3.h>

using namespace text;

using namespace common;

using namespace queries;

namespace {

// The rows of a report as one text, for comparing.
QString show(const std::vector<PeriodRow> &rows)
{
    // Each row becomes its period number followed by its amounts in plain text, comma-joined, and
    // rows are joined by newlines. Two reports therefore compare equal only when periods, order
    // and every amount match. An empty report gives an empty string.
    QStringList out;
    for (const PeriodRow &r : rows) {
        QStringList f{QString::number(r.period)};
        for (const Currency &c : r.items)
            f << c.toPlainString();
        out << f.join(u',');
    }
    return out.join(u'\n');
}

// Runs SQL through a second, plain SQLite connection (C API, SQLite's own
// defaults); returns SQLite's error text, empty on success.
QString plainExec(const QString &path, const QString &sql)
{
    sqlite3 *h = nullptr;
    // The file is opened without SQLITE_OPEN_CREATE, so a wrong path fails instead of creating an
    // empty database. SQLite can return a handle even when opening fails, so the handle is closed
    // on that path too.
    if (sqlite3_open_v2(path.toUtf8().constData(), &h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return QStringLiteral("cannot open");
    }
    // The test's own connection may hold a lock on the same file. Waiting up to five seconds lets
    // this second writer in instead of failing at once as busy.
    sqlite3_busy_timeout(h, 5000);
    char *err = nullptr;
    QString out;
    // sqlite3_exec runs each statement of the text in turn and stops at the first error. When no
    // message comes back, the fixed text still keeps the result non-empty, which callers read as
    // failure.
    if (sqlite3_exec(h, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK)
        out = QString::fromUtf8(err ? err : "error");
    // sqlite3_free does nothing with a null pointer, so this also runs after success.
    sqlite3_free(err);
    sqlite3_close(h);
    return out;
}

// Runs SQL in the sqlite3 shell; returns its error output, empty on success.
QString shellExec(const QString &path, const QString &sql)
{
    QProcess p;
    // -bail makes the shell stop at the first failing statement and exit non-zero. The script is
    // fed on standard input.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), path});
    // A shell that cannot be started yields a non-empty text, so the callers' comparison with an
    // empty string fails.
    if (!p.waitForStarted())
        return QStringLiteral("no sqlite3 shell");
    p.write(sql.toUtf8());
    // Closing standard input ends the script. That lets the shell exit and waitForFinished return.
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    // A failure that printed nothing on standard error is still reported by its exit code, so it
    // never reads as success.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return err.isEmpty() ? QStringLiteral("exit %1").arg(p.exitCode()) : err;
    return {};
}

QString otherClient(const QString &writer, const QString &path, const QString &sql)
{
    // Any tag other than "shell" goes to the plain C API connection.
    return writer == QStringLiteral("shell") ? shellExec(path, sql) : plainExec(path, sql);
}

// Inserts through the program's own connection, so these writes pass through the schema's triggers
// the usual way. In fillCashBook, collected rows use outgoings 1 and the paid-out row uses -1.
void addCashRow(db::Connection &c, int id, const QString &optime, const QString &fyname, double payje, int outgoings,
                int paymentid = 0)
{
    db::Query q(c, QStringLiteral("insert into t_paymentdetail(id,paymentid,xgid,xgtype,outgoings,operid,optime,payje,fyname,"
                                  "opername) values(:id,:p,1,'托运单',:o,1,:t,:j,:f,'a')"));
    q.bind(QStringLiteral("id"), id);
    q.bind(QStringLiteral("p"), paymentid);
    q.bind(QStringLiteral("o"), outgoings);
    q.bind(QStringLiteral("t"), optime);
    q.bind(QStringLiteral("j"), payje);
    q.bind(QStringLiteral("f"), fyname);
    q.exec();
}

// The cash book of the tests: 100.00 on 6 May and 50.00 on 7 May 2024
// collected, 20.00 paid for loading on the last day of 2023, 10.00 of
// freight settled and handed in on 1 June 2024.
void fillCashBook(db::Connection &c)
{
    // The two May 2024 collections give the starting May total of 150.00 that every writer case
    // changes. The paid-out row sits an hour before the year ends, so both 2023 and 2024 appear.
    // Only the fourth row has a paymentid (5).
    addCashRow(c, 1, QStringLiteral("2024-05-06 10:00:00"), CashBookItem::CollectGoods, 100, 1);
    addCashRow(c, 2, QStringLiteral("2024-05-07 10:00:00"), CashBookItem::CollectGoods, 50, 1);
    addCashRow(c, 3, QStringLiteral("2023-12-31 23:00:00"), CashBookItem::LoadGoods, 20, -1);
    addCashRow(c, 4, QStringLiteral("2024-06-01 08:00:00"), CashBookItem::SettleFreight, 10, 1, 5);
}

// Every monthly and yearly report of the cash book's years, with and
// without the hand-in filter, from the summary and from the cash book.
void reportsAgreeWithTheCashBook(db::Connection &c)
{
    // Three filters are checked: none, hand-in only, and the collection item only. Over 2023 to
    // 2025 that is 9 yearly and 108 monthly comparisons. 2025 is included for the case that moves
    // a row into it.
    std::vector<ReportFilter> filters(3);
    filters[1].handedInOnly = true;
    filters[2].items = {CashBookItem::CollectGoods};
    for (int year : {2023, 2024, 2025}) {
        for (const ReportFilter &f : filters) {
            // The left side reads the derived summary and the right recomputes from
            // t_paymentdetail. A row the summary still counts, or has lost, shows up as a
            // difference.
            QCOMPARE(show(YearlyRows(c, year, f)), show(YearlyRowsFromCashBook(c, year, f)));
            for (int m = 1; m <= 12; ++m)
                QCOMPARE(show(MonthlyRows(c, year, m, f)), show(MonthlyRowsFromCashBook(c, year, m, f)));
        }
    }
}

// The year list as the cash book gives it: each year once.
void yearListHasEachYearOnce(db::Connection &c)
{
    const QStringList years = ReportYears(c);
    // A duplicated year makes the list longer than its set of distinct entries.
    QCOMPARE(years.size(), QSet<QString>(years.begin(), years.end()).size());
    QStringList want;
    // Casting to text before taking four characters reads every stored time the same way, whatever
    // its type. The expected list therefore holds each year once, in order.
    db::Query q(c, QStringLiteral("select distinct substr(cast(optime as text),1,4) as y from t_paymentdetail order by 1"));
    q.open();
    for (q.first(); !q.eof(); q.next())
        want << q.str(QStringLiteral("y"));
    QCOMPARE(years, want);
}

Currency mayTotal(db::Connection &c)
{
    // Gives the May 2024 total read from the summary with no filter.
    return SumOfRows(MonthlyRows(c, 2024, 5, {})).total;
}

// FTS5's own check of the index against the waybills; empty when sound.
QString indexCheck(db::Connection &c)
{
    try {
        // The integrity-check command adds no row to the index. A failed check arrives as a thrown
        // DbError, and its message is returned, so an empty result means the check passed.
        db::Query q(c, QStringLiteral("insert into t_tyd_find(t_tyd_find, rank) values('integrity-check', 1)"));
        q.exec();
    } catch (const db::DbError &e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

// The waybill ids the index names for a number, ascending.
QString indexFinds(db::Connection &c, const QString &number)
{
    // The inner query orders by rowid so that group_concat lists ids ascending, for example "1,2",
    // the form the data rows use. No match gives an empty text.
    db::Query q(c, QStringLiteral("select group_concat(rowid) as ids from (select rowid from t_tyd_find where t_tyd_find "
                                  "match :m order by rowid)"));
    // Double quotes make the number a single FTS5 phrase, so its characters are matched rather
    // than read as query syntax.
    q.bind(QStringLiteral("m"), u'"' + number + u'"');
    q.open();
    return q.str(QStringLiteral("ids"));
}

void addWaybill(db::Connection &c, int id, const QString &tydh, const QString &mobile)
{
    // Each waybill's huono repeats its number behind a fixed prefix, and its vipmobile differs per
    // waybill. The remaining columns are fixed values.
    db::Query q(c, QStringLiteral("insert into t_tyd(id,tydh,huono,vipmobile,recmobile,sendnet,hwstatus,ifdel,ifjs) "
                                  "values(:id,:t,:h,:m,'02088886666','本地网点',4,0,0)"));
    q.bind(QStringLiteral("id"), id);
    q.bind(QStringLiteral("t"), tydh);
    q.bind(QStringLiteral("h"), QStringLiteral("货") + tydh);
    q.bind(QStringLiteral("m"), mobile);
    q.exec();
}

} // namespace

// Each test seeds rows through the program's connection, lets another client write the same file,
// and then checks the derived tables against the base tables. The two upgrade tests instead build
// an older schema in a temporary file.
class TestSchema : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before every test function and every data row, so each row starts from a
    // fresh fixture database. cleanup releases it before the next row.
    void init() { m_db = std::make_unique<fixture::Database>(); }
    void cleanup() { m_db.reset(); }

    void cashBookSummaryFollowsEveryWriter_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("may");   // the May 2024 total the cash book then holds
        const QString cols = QStringLiteral("(id,paymentid,xgid,xgtype,outgoings,operid,optime,payje,fyname,opername)");
        const QString day6 = QStringLiteral("'2024-05-06 09:00:00'");
        const QString collect = u'\'' + CashBookItem::CollectGoods + u'\'';
        // The cases start from 150.00, with 100.00 as id 1 and 50.00 as id 2. Replacing id 1 with
        // 30.00 gives 80. Replacing id 2 gives 100 + 30 = 130. Moving id 2 onto id 1 drops the
        // 100.00, leaving 50, or 30 when the amount changes too. Doubling both May rows gives 300,
        // and INSERT OR IGNORE keeps 150. Setting _rowid_ 2 on id 1 drops the 50.00, leaving 100.
        // Moving id 2 into 2025 also leaves 100.
        const struct {
            const char *name;
            QString sql;
            const char *may;
        } cases[] = {
            {"insert or replace", QStringLiteral("insert or replace into t_paymentdetail%1 values(1,0,1,'托运单',1,1,%2,30,%3,'b');")
                                      .arg(cols, day6, collect), "80"},
            {"replace", QStringLiteral("replace into t_paymentdetail%1 values(2,0,1,'托运单',1,1,%2,30,%3,'b');")
                            .arg(cols, day6, collect), "130"},
            {"update or replace", QStringLiteral("update or replace t_paymentdetail set id=1, payje=30, optime=%1 where id=2;")
                                      .arg(day6), "30"},
            {"update or replace of the id only", QStringLiteral("update or replace t_paymentdetail set id=1 where id=2;"), "50"},
            {"insert or replace of several rows",
             QStringLiteral("insert or replace into t_paymentdetail select id,paymentid,xgid,xgtype,outgoings,operid,optime,"
                            "jkcontent,payje*2,fyname,opername from t_paymentdetail where optime like '2024-05%';"), "300"},
            {"insert or ignore", QStringLiteral("insert or ignore into t_paymentdetail%1 values(1,0,1,'托运单',1,1,%2,999,%3,'b');")
                                     .arg(cols, day6, collect), "150"},
            {"upsert", QStringLiteral("insert into t_paymentdetail%1 values(1,0,1,'托运单',1,1,%2,30,%3,'b') "
                                      "on conflict(id) do update set payje=excluded.payje;").arg(cols, day6, collect), "80"},
            {"replace with recursive triggers on",
             QStringLiteral("pragma recursive_triggers=1; replace into t_paymentdetail%1 values(1,0,1,'托运单',1,1,%2,30,%3,'b');")
                 .arg(cols, day6, collect), "80"},
            {"update or replace of the id as rowid", QStringLiteral("update or replace t_paymentdetail set rowid=1 where rowid=2;"),
             "50"},
            {"update or replace of the id as oid", QStringLiteral("update or replace t_paymentdetail set oid=1 where id=2;"), "50"},
            {"update or replace of the id as _rowid_",
             QStringLiteral("update or replace t_paymentdetail set _rowid_=2 where oid=1;"), "100"},
            {"update of the id as rowid to a free one", QStringLiteral("update t_paymentdetail set rowid=9 where id=1;"), "150"},
            {"replace moving a row to another year",
             QStringLiteral("replace into t_paymentdetail%1 values(2,0,1,'托运单',1,1,'2025-01-02 10:00:00',50,%2,'b');")
                 .arg(cols, collect), "100"},
        };
        // Each case runs once per writer, tagged "plain: ..." or "shell: ...". The test reads the
        // writer back from the part before the colon.
        for (const char *writer : {"plain", "shell"})
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(writer), QLatin1String(c.name))))
                    << c.sql << QString::fromLatin1(c.may);
    }
    void cashBookSummaryFollowsEveryWriter()
    {
        QFETCH(QString, sql);
        QFETCH(QString, may);
        const QString writer = QString::fromUtf8(QTest::currentDataTag()).section(u':', 0, 0);
        db::Connection &c = tsql::conn();
        fillCashBook(c);
        // The starting total shows that the summary matched the cash book before the other client
        // wrote.
        QCOMPARE(mayTotal(c), Currency::fromYuan(150));
        // An empty error text means the other client's SQL ran to the end.
        QCOMPARE(otherClient(writer, m_db->dir.dbPath(), sql), QString());
        QCOMPARE(mayTotal(c), Currency::fromString(may));
        // The expected total must also come from the cash book computed directly. This checks the
        // expectation against the base table as well as the summary.
        QCOMPARE(SumOfRows(MonthlyRowsFromCashBook(c, 2024, 5, {})).total, Currency::fromString(may));
        reportsAgreeWithTheCashBook(c);
        yearListHasEachYearOnce(c);
        // And the summary keeps up with the program's own writes afterwards.
        addCashRow(c, 20, QStringLiteral("2024-05-08 10:00:00"), CashBookItem::CollectGoods, 1, 1);
        // Rewrites paymentid on every row that had 0, then deletes a row. The summary must follow
        // an update and a delete as well as the insert above.
        tsql::exec(QStringLiteral("update t_paymentdetail set paymentid=9 where paymentid=0"));
        tsql::exec(QStringLiteral("delete from t_paymentdetail where id=1"));
        reportsAgreeWithTheCashBook(c);
        yearListHasEachYearOnce(c);
    }

    void blobTimesAreRefused_data()
    {
        // Three ways to put a BLOB into optime, each run by both writers: an insert, an update
        // that casts an existing time, and a replace of id 1 given as a hex literal.
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("sql");
        for (const char *writer : {"plain", "shell"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1: insert").arg(QLatin1String(writer))))
                << writer
                << QStringLiteral("insert into t_paymentdetail(paymentid,outgoings,optime,payje,fyname) "
                                  "values(0,1,cast('2024-05-08 10:00:00' as blob),7,'收取货物');");
            QTest::newRow(qPrintable(QStringLiteral("%1: update").arg(QLatin1String(writer))))
                << writer << QStringLiteral("update t_paymentdetail set optime=cast(optime as blob) where id=2;");
            QTest::newRow(qPrintable(QStringLiteral("%1: replace").arg(QLatin1String(writer))))
                << writer
                << QStringLiteral("replace into t_paymentdetail(id,paymentid,outgoings,optime,payje,fyname) "
                                  "values(1,0,1,x'323032342d30352d30362031303a30303a3030',100,'收取货物');");
        }
    }
    void blobTimesAreRefused()
    {
        QFETCH(QString, writer);
        QFETCH(QString, sql);
        db::Connection &c = tsql::conn();
        fillCashBook(c);
        // Snapshots every row before the write; the refused statement must leave the table exactly
        // as it was.
        const QStringList before = tsql::rows(QStringLiteral("select * from t_paymentdetail order by id"));
        const QString err = otherClient(writer, m_db->dir.dbPath(), sql);
        // The refusal's text must name optime, so a failure for an unrelated reason does not pass.
        QVERIFY2(err.contains(QStringLiteral("optime")), qPrintable(err));
        QCOMPARE(tsql::rows(QStringLiteral("select * from t_paymentdetail order by id")), before);
        // The year list keeps the two years the cash book already held.
        QCOMPARE(ReportYears(c), (QStringList{QStringLiteral("2023"), QStringLiteral("2024")}));
        reportsAgreeWithTheCashBook(c);
    }

    void searchIndexFollowsEveryWriter_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("gone");    // a number no waybill holds any more
        QTest::addColumn<QString>("found");   // a number and the ids holding it, "number=ids"
        // The cases start from AB0001, CD0002 and EF0003 as ids 1 to 3. Replacing id 1 with ZX9999
        // loses AB0001. Moving id 2 onto 1 loses AB0001 and leaves CD0002 at 1. Copying ids 1 and
        // 2 to ids 2 and 3 loses EF0003 and leaves AB0001 at "1,2". INSERT OR IGNORE changes
        // nothing, so ZX9999 stays absent.
        const struct {
            const char *name;
            const char *sql;
            const char *gone;
            const char *found;
        } cases[] = {
            {"insert or replace",
             "insert or replace into t_tyd(id,tydh,huono,vipmobile,recmobile) values(1,'ZX9999','货ZX9999','13911112222','0');",
             "AB0001", "ZX9999=1"},
            {"replace", "replace into t_tyd(id,tydh,huono,vipmobile,recmobile) values(2,'ZX9999','x','13911112222','0');",
             "CD0002", "ZX9999=2"},
            {"update or replace", "update or replace t_tyd set id=1 where id=2;", "AB0001", "CD0002=1"},
            {"update or replace of a number too", "update or replace t_tyd set id=3, tydh='ZX9999' where id=1;", "EF0003",
             "ZX9999=3"},
            {"insert or replace of several rows",
             "insert or replace into t_tyd(id,tydh,huono,vipmobile,recmobile) select id+1,tydh,huono,vipmobile,recmobile "
             "from t_tyd where id<3;", "EF0003", "AB0001=1,2"},
            {"insert or ignore", "insert or ignore into t_tyd(id,tydh) values(1,'ZX9999');", "ZX9999", "AB0001=1"},
            {"update of the id as rowid", "update t_tyd set rowid=7 where id=1;", "ZX9999", "AB0001=7"},
            {"update of the id as oid", "update t_tyd set oid=7 where oid=2;", "ZX9999", "CD0002=7"},
            {"update or replace of the id as rowid", "update or replace t_tyd set rowid=1 where id=2;", "AB0001", "CD0002=1"},
            {"update or replace of the id as _rowid_", "update or replace t_tyd set _rowid_=3 where oid=1;", "EF0003",
             "AB0001=3"},
            {"replace with recursive triggers on",
             "pragma recursive_triggers=1; replace into t_tyd(id,tydh,huono,vipmobile,recmobile) values(1,'ZX9999','x','0','0');",
             "AB0001", "ZX9999=1"},
        };
        // As in the cash-book test, each case is run by both writers.
        for (const char *writer : {"plain", "shell"})
            for (const auto &c : cases)
                QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(writer), QLatin1String(c.name))))
                    << QString::fromUtf8(c.sql) << QString::fromLatin1(c.gone) << QString::fromLatin1(c.found);
    }
    void searchIndexFollowsEveryWriter()
    {
        QFETCH(QString, sql);
        QFETCH(QString, gone);
        QFETCH(QString, found);
        const QString writer = QString::fromUtf8(QTest::currentDataTag()).section(u':', 0, 0);
        db::Connection &c = tsql::conn();
        addWaybill(c, 1, QStringLiteral("AB0001"), QStringLiteral("13800000001"));
        addWaybill(c, 2, QStringLiteral("CD0002"), QStringLiteral("13800000002"));
        addWaybill(c, 3, QStringLiteral("EF0003"), QStringLiteral("13800000003"));
        // Before the other client writes, the index already finds the first waybill at id 1.
        QCOMPARE(indexFinds(c, QStringLiteral("AB0001")), QStringLiteral("1"));
        QCOMPARE(otherClient(writer, m_db->dir.dbPath(), sql), QString());
        QCOMPARE(indexCheck(c), QString());
        QCOMPARE(indexFinds(c, gone), QString());
        // found holds "number=ids": the part before '=' is searched for, and the part after is the
        // expected id list.
        QCOMPARE(indexFinds(c, found.section(u'=', 0, 0)), found.section(u'=', 1));
        // Every number still held is found exactly where it is.
        for (const QString &r : tsql::rows(QStringLiteral("select tydh, group_concat(id) from (select tydh, id from t_tyd "
                                                          "order by id) group by tydh")))
            QCOMPARE(indexFinds(c, r.section(u'|', 0, 0)), r.section(u'|', 1));
        // The program's own edits and deletes afterwards keep it sound.
        tsql::exec(QStringLiteral("update t_tyd set tydh='GH0004' where id=(select min(id) from t_tyd)"));
        // After the number on the lowest id is renamed, deleting the highest id must still leave
        // the index sound under the program's own triggers.
        tsql::exec(QStringLiteral("delete from t_tyd where id=(select max(id) from t_tyd)"));
        QCOMPARE(indexCheck(c), QString());
    }

    // A database that REPLACE writes and a BLOB time left wrong before this
    // program: the upgrade mends its summary, its year list and its index.
    void upgradeMendsWhatIsAlreadyWrong()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("old.dat"));
        const auto steps = common::UpgradeSteps();
        // The shell builds the schema without its last two steps, so the older triggers are in
        // force while the damage is made.
        QCOMPARE(shellExec(path, fixture::SchemaWithoutLastSteps(2)), QString());
        db::Connection c(QStringLiteral("old"));
        c.open(path);
        fillCashBook(c);
        addWaybill(c, 1, QStringLiteral("AB0001"), QStringLiteral("13800000001"));
        addWaybill(c, 2, QStringLiteral("CD0002"), QStringLiteral("13800000002"));
        // What the old triggers leave: the replaced row still counted, 2024
        // listed twice, the index malformed and finding the replaced number.
        QCOMPARE(plainExec(path, QStringLiteral(
                     "update or replace t_paymentdetail set id=1, payje=30, optime='2024-05-06 09:00:00' where id=2;"
                     "update or replace t_tyd set id=1 where id=2;")),
                 QString());
        // The older triggers add the new 30.00 but keep counting the replaced 100.00. The summary
        // shows 130 while the cash book holds 30.
        QCOMPARE(mayTotal(c), Currency::fromYuan(130));
        QCOMPARE(SumOfRows(MonthlyRowsFromCashBook(c, 2024, 5, {})).total, Currency::fromYuan(30));
        // The older schema accepts a BLOB time, which gives 2024 a second entry in the year list.
        QCOMPARE(plainExec(path, QStringLiteral("insert into t_paymentdetail(paymentid,outgoings,optime,payje,fyname) "
                                                "values(0,1,cast('2024-05-08 10:00:00' as blob),7,'收取货物');")),
                 QString());
        QCOMPARE(ReportYears(c).count(QStringLiteral("2024")), 2);
        // The index fails its check and still names id 1 for AB0001, although id 1 now holds
        // CD0002.
        QVERIFY(!indexCheck(c).isEmpty());
        QCOMPARE(indexFinds(c, QStringLiteral("AB0001")), QStringLiteral("1"));

        // Two steps are expected to run, as many as the schema was built without.
        QCOMPARE(common::RunUpgrade(c, steps), 2);
        QCOMPARE(mayTotal(c), Currency::fromYuan(37));   // 30.00 on the 6th, 7.00 on the 8th
        reportsAgreeWithTheCashBook(c);
        yearListHasEachYearOnce(c);
        QCOMPARE(ReportYears(c), (QStringList{QStringLiteral("2023"), QStringLiteral("2024")}));
        QCOMPARE(indexCheck(c), QString());
        // After the upgrade, AB0001 is found nowhere and CD0002 is found at id 1, where the
        // replace moved it.
        QCOMPARE(indexFinds(c, QStringLiteral("AB0001")), QString());
        QCOMPARE(indexFinds(c, QStringLiteral("CD0002")), QStringLiteral("1"));
    }

    // A database whose ids were changed under rowid or oid before this
    // program: the upgrade mends its summary and its index.
    void upgradeMendsIdsChangedAsRowid()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("old.dat"));
        // Only the last step is missing here.
        QCOMPARE(shellExec(path, fixture::SchemaWithoutLastSteps(1)), QString());
        db::Connection c(QStringLiteral("old"));
        c.open(path);
        fillCashBook(c);
        addWaybill(c, 1, QStringLiteral("AB0001"), QStringLiteral("13800000001"));
        addWaybill(c, 2, QStringLiteral("CD0002"), QStringLiteral("13800000002"));
        // Moving row 2 onto rowid 1 drops the 100.00 row from the cash book. Changing waybill 1's
        // oid moves AB0001 to id 7.
        QCOMPARE(shellExec(path, QStringLiteral("update or replace t_paymentdetail set rowid=1 where rowid=2;"
                                                "update t_tyd set oid=7 where id=1;")),
                 QString());
        QCOMPARE(mayTotal(c), Currency::fromYuan(150));   // the replaced 100.00 still counted
        // The older triggers missed the move: the index still names id 1.
        QCOMPARE(indexFinds(c, QStringLiteral("AB0001")), QStringLiteral("1"));

        QCOMPARE(common::RunUpgrade(c, common::UpgradeSteps()), 1);
        // 50.00 is the only May row left.
        QCOMPARE(mayTotal(c), Currency::fromYuan(50));
        reportsAgreeWithTheCashBook(c);
        QCOMPARE(indexCheck(c), QString());
        QCOMPARE(indexFinds(c, QStringLiteral("AB0001")), QStringLiteral("7"));
        // And the triggers follow such changes from now on.
        QCOMPARE(shellExec(path, QStringLiteral("update or replace t_paymentdetail set oid=3 where rowid=1;"
                                                "update t_tyd set _rowid_=8 where id=7;")),
                 QString());
        // Moving the 50.00 row to oid 3 replaces the 2023 row 3, and the reports must still match
        // the cash book. The waybill moved to rowid 8 must be found there.
        reportsAgreeWithTheCashBook(c);
        QCOMPARE(indexFinds(c, QStringLiteral("AB0001")), QStringLiteral("8"));
    }

private:
    // Owns each test's database. Its file path is the one handed to the other clients.
    std::unique_ptr<fixture::Database> m_db;
};

QTEST_MAIN(TestSchema)
#include "tst_schema.moc"
