// The upgrade of an existing database at start: the steps at the end of the
// schema, what a database gains, running them again, and a failure halfway.
#include "freight/common/SchemaUpgrade.h"
#include "freight/common/Dm.h"
#include "freight/queries/HzzcdOps.h"
#include "platform/db/SqliteTicker.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Fixture.h"
#include "tests/support/FullDisk.h"
#include "tests/support/SchemaText.h"

#include <QFile>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

using namespace common;

namespace {

// The schema as the database of an office that knows none of the steps was
// made: everything up to the first step.
QString schemaBeforeSteps()
{
    QFile f(QStringLiteral(SCHEMA_SQL));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype cut = text.indexOf(QStringLiteral("\n-- step:"));
    return text.left(cut) + QStringLiteral("\nCOMMIT;\n");
}

// Builds a database from a schema text (statement by statement through one
// native connection would need the C API; the sqlite3 shell does it).
void buildDatabase(const QString &path, const QString &schemaText)
{
    QFile::remove(path);
    QFile sql(path + QStringLiteral(".sql"));
    QVERIFY(sql.open(QIODevice::WriteOnly));
    sql.write(schemaText.toUtf8());
    sql.close();
    const QByteArray cmd = "sqlite3 -bail '" + path.toLocal8Bit() + "' < '" + sql.fileName().toLocal8Bit() + "'";
    QCOMPARE(std::system(cmd.constData()), 0);
}

// Every index, table, view and trigger with its SQL, sorted.
QStringList schemaObjects(db::Connection &c)
{
    db::Query q(c, QStringLiteral("select type || ' ' || name || ' ' || coalesce(sql,'') as o from sqlite_master "
                                  "where name not like 'sqlite_%' order by type, name"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("o"));
    return out;
}

// Counts the statements a connection starts whose SQL (without comments,
// blanks made single) begins with one of the given texts, by text.
class StatementCount {
public:
    StatementCount(db::Connection &c, QStringList starts) : m_h(db::NativeSqliteHandle(c)), m_starts(std::move(starts))
    {
        sqlite3_trace_v2(m_h, SQLITE_TRACE_STMT, &StatementCount::onStatement, this);
    }
    ~StatementCount() { sqlite3_trace_v2(m_h, 0, nullptr, nullptr); }
    int of(const QString &start) const { return m_counts.value(start); }

private:
    static int onStatement(unsigned, void *ctx, void *stmt, void *x)
    {
        auto *self = static_cast<StatementCount *>(ctx);
        // A trigger's statements come as "-- TRIGGER name": not started by the caller.
        if (x && qstrncmp(static_cast<const char *>(x), "-- TRIGGER ", 11) == 0)
            return 0;
        QString sql;
        for (const QString &line : QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(stmt))).split(u'\n'))
            sql += line.left(line.indexOf(QStringLiteral("--")) < 0 ? line.size() : line.indexOf(QStringLiteral("--"))) + u' ';
        sql = sql.simplified();
        for (const QString &start : self->m_starts)
            if (sql.startsWith(start, Qt::CaseInsensitive))
                ++self->m_counts[start];
        return 0;
    }
    sqlite3 *m_h;
    QStringList m_starts;
    QHash<QString, int> m_counts;
};

const QString IndexRebuild = QStringLiteral("INSERT INTO t_tyd_find(t_tyd_find) VALUES ('rebuild')");
const QString SummaryFill = QStringLiteral("INSERT INTO t_paymentsum(day, yr, fyname, handed, nall, n, total) SELECT");

// The cash-book summary as the cash book gives it now, and as it stands.
QStringList summaryFromCashBook(db::Connection &c)
{
    db::Query q(c, QStringLiteral(
        "select substr(optime,1,10)||'|'||fyname||'|'||(paymentid>0)||'|'||count(*)||'|'||"
        "sum(cast(round(payje*10000) as integer)*outgoings) as r from t_paymentdetail "
        "group by substr(optime,1,10), fyname, paymentid>0 order by 1"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("r"));
    return out;
}
QStringList summaryStored(db::Connection &c)
{
    db::Query q(c, QStringLiteral("select day||'|'||fyname||'|'||handed||'|'||nall||'|'||total as r from t_paymentsum "
                                  "where nall>0 order by 1"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("r"));
    return out;
}

} // namespace

class TestSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    void stepsOfTheSchema()
    {
        const auto steps = common::UpgradeSteps();
        QVERIFY(!steps.empty());
        for (const auto &s : steps) {
            QVERIFY(!s.title.isEmpty());
            QVERIFY2(!s.sql.trimmed().isEmpty(), qPrintable(s.title));
            QVERIFY2(!s.sql.contains(QStringLiteral("COMMIT"), Qt::CaseInsensitive), qPrintable(s.title));
        }
        // A fresh database counts every step as done and runs none.
        fixture::ProgramDir dir;
        db::Connection c(QStringLiteral("fresh"));
        c.open(dir.dbPath());
        QCOMPARE(common::SchemaVersion(c), int(steps.size()));
        QCOMPARE(common::RunUpgrade(c, steps), 0);
    }

    // An office's database of the previous program, with rows, gains exactly
    // what a fresh database has; its rows stay; a second run does nothing.
    void oldDatabaseGainsWhatAFreshOneHas()
    {
        QTemporaryDir tmp;
        const QString old = tmp.filePath(QStringLiteral("old.dat"));
        buildDatabase(old, schemaBeforeSteps());
        db::Connection c(QStringLiteral("old"));
        c.open(old);
        db::Query(c, QStringLiteral("insert into t_tyd(tydh, sendnet, hwstatus, ifdel, ifjs) values('A1','本地网点',4,0,0)"))
            .exec();
        QCOMPARE(common::SchemaVersion(c), 0);
        QStringList seen;
        const auto steps = common::UpgradeSteps();
        QCOMPARE(common::RunUpgrade(c, steps, [&](const common::UpgradeProgress &p) {
                     if (p.rows == 0 && (seen.isEmpty() || seen.last() != p.title))
                         seen << p.title;
                 }),
                 int(steps.size()));
        QCOMPARE(seen.size(), int(steps.size()));
        QCOMPARE(common::SchemaVersion(c), int(steps.size()));

        fixture::ProgramDir dir;
        db::Connection fresh(QStringLiteral("fresh2"));
        fresh.open(dir.dbPath());
        QCOMPARE(schemaObjects(c), schemaObjects(fresh));
        db::Query n(c, QStringLiteral("select count(*) from t_tyd where tydh='A1'"));
        n.open();
        QCOMPARE(n.value(0).toInt(), 1);
        QCOMPARE(common::RunUpgrade(c, steps), 0);
    }

    // A failing step is rolled back whole; the steps before it stay done and
    // the next start goes on from the failed one.
    void failureHalfway()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("x.dat"));
        buildDatabase(path, QStringLiteral("create table a(x);"));
        db::Connection c(QStringLiteral("half"));
        c.open(path);
        std::vector<common::UpgradeStep> steps = {
            {QStringLiteral("one"), QStringLiteral("create table if not exists b(x);")},
            {QStringLiteral("two"), QStringLiteral("create table if not exists c(x); insert into nosuch values(1);")},
            {QStringLiteral("three"), QStringLiteral("create table if not exists d(x);")},
        };
        QVERIFY_THROWS_EXCEPTION(db::DbError, common::RunUpgrade(c, steps));
        QCOMPARE(common::SchemaVersion(c), 1);
        db::Query t(c, QStringLiteral("select group_concat(name) from (select name from sqlite_master order by name)"));
        t.open();
        QCOMPARE(t.value(0).toString(), QStringLiteral("a,b"));
        steps[1].sql = QStringLiteral("create table if not exists c(x);");
        QCOMPARE(common::RunUpgrade(c, steps), 2);
        QCOMPARE(common::SchemaVersion(c), 3);
    }

    // At start, a database another copy holds locked (another copy
    // upgrading it) cannot be upgraded: the message says the database is in
    // use or being upgraded and names the file, and the start ends; nothing
    // is changed.
    void startFailsOnALockedDatabase()
    {
        QTemporaryDir tmp;
        const QString old = tmp.filePath(QStringLiteral("old.dat"));
        buildDatabase(old, schemaBeforeSteps());
        db::Connection other(QStringLiteral("other"));
        other.open(old);
        db::Query(other, QStringLiteral("insert into t_user(usercode) values('x')")).exec();
        other.beginTrans();
        db::Query(other, QStringLiteral("insert into t_user(usercode) values('y')")).exec();   // holds the write lock

        db::Connection c(QStringLiteral("locked"));
        c.open(old);
        ui::MessageRecorder rec;
        QVERIFY(!common::UpgradeAtStart(c));
        QCOMPARE(rec.boxes.size(), size_t(1));
        QCOMPARE(rec.lastText(), common::DbBusyAtStartText(old));
        QCOMPARE(rec.lastText(), QStringLiteral("数据库文件“") + old + QStringLiteral("”正被另一个程序使用或正在升级，请稍后再试！"));
        QCOMPARE(common::SchemaVersion(c), 0);
        other.rollbackTrans();
        QVERIFY(common::UpgradeAtStart(c));
        QCOMPARE(common::SchemaVersion(c), int(common::UpgradeSteps().size()));
    }

    // Two copies of the program start at once on a database that lacks
    // steps: the second reads the version while the first is inside its
    // first step, then waits for the write lock (held there by a handshake
    // until the first is through). Each step runs once, by the first.
    void twoStartsRunEachStepOnce()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("two.dat"));
        buildDatabase(path, QStringLiteral("create table runs(step text);"));
        const std::vector<common::UpgradeStep> steps = {
            {QStringLiteral("one"), QStringLiteral("insert into runs values('one');")},
            {QStringLiteral("two"), QStringLiteral("insert into runs values('two');")},
            {QStringLiteral("three"), QStringLiteral("insert into runs values('three');")},
        };
        db::Connection first(QStringLiteral("first"));
        first.open(path);
        QSemaphore secondWaits, firstThrough;
        std::atomic<int> secondRan{-1};
        QString secondError;
        std::thread second;
        bool waited = false;
        const int firstRan = common::RunUpgrade(first, steps, [&](const common::UpgradeProgress &) {
            if (second.joinable() || !first.inTransaction())
                return;
            second = std::thread([&] {
                db::Connection c(QStringLiteral("second"));
                c.open(path);
                // The first time the database is locked (the first copy is
                // inside its step), it says so and waits until the first
                // copy is through; after that it just tries again.
                struct Gate {
                    QSemaphore *waits, *through;
                    bool told = false;
                } gate{&secondWaits, &firstThrough};
                sqlite3_busy_handler(db::NativeSqliteHandle(c), [](void *ctx, int) -> int {
                    auto *g = static_cast<Gate *>(ctx);
                    if (!g->told) {
                        g->told = true;
                        g->waits->release();
                        g->through->acquire();
                    }
                    return 1;
                }, &gate);
                try {
                    secondRan = common::RunUpgrade(c, steps);
                } catch (const std::exception &e) {
                    secondError = QString::fromUtf8(e.what());
                }
                c.close();
            });
            waited = secondWaits.tryAcquire(1, 120000);
        });
        firstThrough.release();
        second.join();
        QVERIFY(waited);
        QCOMPARE(secondError, QString());
        QCOMPARE(firstRan, 3);
        QCOMPARE(secondRan.load(), 0);
        db::Query q(first, QStringLiteral("select group_concat(step) from (select step from runs order by rowid)"));
        q.open();
        QCOMPARE(q.value(0).toString(), QStringLiteral("one,two,three"));
        QCOMPARE(common::SchemaVersion(first), 3);
    }

    // An upgrade over several steps that each end by building the search
    // index or the cash-book summary anew builds each of them once, in the
    // last step, and both end exact.
    void severalStepsRebuildOnce_data()
    {
        QTest::addColumn<int>("missing");
        QTest::newRow("from the previous program") << 2;
        QTest::newRow("from before every step") << int(common::UpgradeSteps().size());
    }
    void severalStepsRebuildOnce()
    {
        QFETCH(int, missing);
        QTemporaryDir tmp;
        const QString old = tmp.filePath(QStringLiteral("old.dat"));
        buildDatabase(old, fixture::SchemaWithoutLastSteps(missing)
                               + QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<50) "
                                                "insert into t_tyd(tydh, huono, vipmobile) select 'T' || i, 'H' || i, '138' || i from n;"
                                                "with recursive n(i) as (select 1 union all select i+1 from n where i<40) "
                                                "insert into t_paymentdetail(paymentid, outgoings, optime, payje, fyname) "
                                                "select i % 2, 1 - 2 * (i % 3 = 0), '2024-05-0' || (1 + i % 5) || ' 10:00:00', "
                                                "i + 0.25, '收取货物' from n;"));
        db::Connection c(QStringLiteral("rebuilt"));
        c.open(old);
        {
            StatementCount counted(c, {IndexRebuild, SummaryFill});
            QCOMPARE(common::RunUpgrade(c, common::UpgradeSteps()), missing);
            QCOMPARE(counted.of(IndexRebuild), 1);
            QCOMPARE(counted.of(SummaryFill), 1);
        }
        QCOMPARE(common::SchemaVersion(c), int(common::UpgradeSteps().size()));
        // The index holds every waybill as it is stored; the summary every cash-book row.
        db::Query(c, QStringLiteral("insert into t_tyd_find(t_tyd_find, rank) values('integrity-check', 1)")).exec();
        db::Query found(c, QStringLiteral("select count(*) from t_tyd_find where t_tyd_find match '\"138\"'"));
        found.open();
        QCOMPARE(found.value(0).toInt(), 50);
        QCOMPARE(summaryStored(c), summaryFromCashBook(c));
        QCOMPARE(summaryStored(c).size(), 10);
    }

    // A database that took early steps of an earlier program, which made
    // other indexes, counts as current or nearly so yet lacks indexes of the
    // schema: the upgrade creates every one, on every start that finds one
    // missing, and the loading-list summary opens meanwhile.
    void everyIndexOfTheSchemaIsMade_data()
    {
        QTest::addColumn<int>("missingSteps");
        QTest::newRow("one step to go") << 1;
        QTest::newRow("at the current version") << 0;
    }
    void everyIndexOfTheSchemaIsMade()
    {
        QFETCH(int, missingSteps);
        fixture::ProgramDir dir;
        db::Connection fresh(QStringLiteral("fresh3"));
        fresh.open(dir.dbPath());
        QTemporaryDir tmp;
        const QString old = tmp.filePath(QStringLiteral("old.dat"));
        buildDatabase(old, fixture::SchemaWithoutLastSteps(missingSteps)
                               + QStringLiteral("drop index ix_tyd_status; drop index ix_zcd_optime;"
                                                "create index ix_tyd_hwstatus_ifdel on t_tyd(hwstatus, ifdel);"));
        db::Connection c(QStringLiteral("early"));
        c.open(old);
        QCOMPARE(common::MissingIndexes(c), (QStringList{QStringLiteral("ix_zcd_optime"), QStringLiteral("ix_tyd_status")}));
        db::Query(c, QStringLiteral("insert into t_zcd(id, zcdh, zcwd, dhwd, optime) values(1, 'Z1', '本地网点', '北京', "
                                    "'2024-05-06 10:00:00')")).exec();
        db::Query(c, QStringLiteral("insert into t_tyd(id, tydh, sendnet, recnet, hwstatus, ifdel, ifjs) "
                                    "values(1, 'T1', '本地网点', '北京', 4, 0, 0)")).exec();
        db::Query(c, QStringLiteral("insert into t_zcdmx(tydid, zcdid) values(1, 1)")).exec();
        queries::LoadingSummaryFilter window;
        window.from = QDate(2024, 5, 1);
        window.to = QDate(2024, 5, 31);
        window.loadingBranch = QStringLiteral("本地网点");
        QCOMPARE(queries::ReadLoadingSummary(c, window).size(), size_t(1));
        ui::MessageRecorder rec;
        QVERIFY(common::UpgradeAtStart(c));
        QCOMPARE(rec.boxes.size(), size_t(0));
        QCOMPARE(common::SchemaVersion(c), int(common::UpgradeSteps().size()));
        QCOMPARE(common::MissingIndexes(c), QStringList());
        // Every object a fresh database has; the earlier program's own index stays.
        const QStringList want = schemaObjects(fresh);
        QStringList have = schemaObjects(c);
        have.removeAll(QStringLiteral("index ix_tyd_hwstatus_ifdel CREATE INDEX ix_tyd_hwstatus_ifdel on t_tyd(hwstatus, ifdel)"));
        QCOMPARE(have, want);
    }

    // The progress of a step counts the rows of the tables it works
    // through: while the last step (which rebuilds the search index and the
    // cash-book summary) is under way, the count has moved and the step is
    // not yet committed.
    void progressCountsTheRowsOfTheStepUnderWay()
    {
        QTemporaryDir tmp;
        const QString old = tmp.filePath(QStringLiteral("old.dat"));
        buildDatabase(old, fixture::SchemaWithoutLastSteps(1)
                               + QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<300) "
                                                "insert into t_tyd(tydh, vipmobile) select 'T' || i, '138' || i from n;"
                                                "with recursive n(i) as (select 1 union all select i+1 from n where i<200) "
                                                "insert into t_paymentdetail(paymentid, outgoings, optime, payje, fyname) "
                                                "select 0, 1, '2024-05-06 10:00:00', i, '收取货物' from n;"));
        db::Connection c(QStringLiteral("counted"));
        c.open(old);
        const int last = int(common::UpgradeSteps().size()) - 1;
        std::vector<qint64> seen;
        qint64 total = -1;
        int versionSeenMidway = -1;
        QCOMPARE(common::RunUpgrade(c, common::UpgradeSteps(), [&](const common::UpgradeProgress &p) {
                     QCOMPARE(p.step, last);
                     total = p.totalRows;
                     seen.push_back(p.rows);
                     if (p.rows > 0 && p.rows < p.totalRows && versionSeenMidway < 0) {
                         // Held here: another connection still sees the version before the step.
                         sqlite3 *h = nullptr;
                         sqlite3_open_v2(old.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
                         sqlite3_stmt *st = nullptr;
                         sqlite3_prepare_v2(h, "pragma user_version", -1, &st, nullptr);
                         if (sqlite3_step(st) == SQLITE_ROW)
                             versionSeenMidway = sqlite3_column_int(st, 0);
                         sqlite3_finalize(st);
                         sqlite3_close(h);
                     }
                 }),
                 1);
        QVERIFY2(total >= 300 + 200, qPrintable(QString::number(total)));
        QCOMPARE(seen.front(), qint64(0));
        QCOMPARE(seen.back(), total);
        QVERIFY(std::is_sorted(seen.begin(), seen.end()));
        QVERIFY(std::any_of(seen.begin(), seen.end(), [&](qint64 r) { return r > 0 && r < total; }));
        QCOMPARE(versionSeenMidway, last);
    }

    // A full disk during the upgrade: the message names the file and says
    // the disk is full; nothing is changed, and with room again the next
    // start upgrades.
    void startFailsOnAFullDisk()
    {
        fixture::FullDisk disk(2048);
        REQUIRE_FULL_DISK(disk);
        const QString path = disk.file(QStringLiteral("dhdb.dat"));
        buildDatabase(path, schemaBeforeSteps()
                                + QStringLiteral("with recursive n(i) as (select 1 union all select i+1 from n where i<2000) "
                                                 "insert into t_tyd(tydh, vipmobile, hwstatus, ifdel, sendnet) "
                                                 "select 'T' || i, '138' || i, 4, 0, '本地网点' from n;"));
        disk.fill();
        db::Connection c(QStringLiteral("full"));
        c.open(path);
        {
            ui::MessageRecorder rec;
            QVERIFY(!common::UpgradeAtStart(c));
            QCOMPARE(rec.boxes.size(), size_t(1));
            QCOMPARE(rec.lastText(), common::UpgradeFailText + u'\n' + common::DiskFullText(path));
            QVERIFY(rec.lastText().contains(path));
        }
        QCOMPARE(common::SchemaVersion(c), 0);
        disk.free();
        QVERIFY(common::UpgradeAtStart(c));
        QCOMPARE(common::SchemaVersion(c), int(common::UpgradeSteps().size()));
    }

    // A database that cannot be written: the message names the file and
    // says it cannot be written, in place of SQLite's English reason.
    void startFailsOnADatabaseThatCannotBeWritten_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("read-only file system") << "mount";
        QTest::newRow("read-only file") << "file";
        QTest::newRow("read-only folder") << "folder";
    }
    void startFailsOnADatabaseThatCannotBeWritten()
    {
        QFETCH(QString, how);
        if (how != QStringLiteral("mount") && ::geteuid() == 0)
            QSKIP("root writes into read-only files and folders; the read-only file system row covers root");
        fixture::FullDisk disk(4096);
        QTemporaryDir tmp;
        if (how == QStringLiteral("mount"))
            REQUIRE_FULL_DISK(disk);
        const QString folder = how == QStringLiteral("mount") ? disk.dir() : tmp.path() + u'/';
        const QString path = folder + QStringLiteral("dhdb.dat");
        buildDatabase(path, schemaBeforeSteps());
        if (how == QStringLiteral("mount"))
            QVERIFY(disk.makeReadOnly());
        else if (how == QStringLiteral("file"))
            QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        else
            QVERIFY(QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::ExeOwner));
        {
            db::Connection c(QStringLiteral("readonly"));
            c.open(path);
            ui::MessageRecorder rec;
            QVERIFY(!common::UpgradeAtStart(c));
            QCOMPARE(rec.boxes.size(), size_t(1));
            QCOMPARE(rec.lastText(), common::UpgradeFailText + u'\n' + common::NotWritableText(path));
            QVERIFY(rec.lastText().contains(path));
            QCOMPARE(common::SchemaVersion(c), 0);
        }
        QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
};

QTEST_MAIN(TestSchemaUpgrade)
#include "tst_schemaupgrade.moc"
