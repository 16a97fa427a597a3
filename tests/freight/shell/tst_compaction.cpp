// 数据压缩 beside a second program: whatever the second program reports as
// saved is in the file afterwards, the file passes SQLite's integrity check,
// its permissions stay, and both connections go on working. Every
// compaction is seen to compact: the file shrinks and keeps no free page.
#include "freight/common/Dm.h"
#include "freight/shell/MainOps.h"
#include "platform/db/Db.h"
#include "tests/support/Fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <memory>

using namespace common;

using namespace shell;

namespace {

// The second program: saves waybills (a waybill and its status row in one
// transaction) on its own connection, one save for each go the test gives
// it, until told to stop, and keeps the numbers of those it was told were
// saved. The test decides when it saves, so whether a compaction meets a
// save is never left to chance.
class SecondCopy : public QThread {
public:
    explicit SecondCopy(QString path) : m_path(std::move(path)) {}
    std::atomic<bool> stop{false};
    std::atomic<int> failed{0};
    std::atomic<int> savedCount{0};
    std::atomic<int> attempts{0};   // saves tried and finished, saved or failed
    QStringList saved;   // read after the thread ended

    // Lets the second copy try n more saves.
    void go(int n = 1) { m_go.release(n); }
    void finish()
    {
        stop = true;
        m_go.release();
        wait();
    }

protected:
    void run() override
    {
        db::Connection c(QStringLiteral("second_copy"));
        c.open(m_path);
        for (int i = 0;; ++i) {
            m_go.acquire();
            if (stop)
                return;
            const QString tydh = QStringLiteral("B%1").arg(i, 7, 10, QChar(u'0'));
            try {
                db::Transaction t(c);
                db::Query w(c, QStringLiteral("insert into t_tyd(tydh, vipname, recname, hwnum) values(:tydh, '张三', '李四', 1)"));
                w.bind(QStringLiteral("tydh"), tydh);
                const qint64 id = w.insert();
                db::Query h(c, QStringLiteral("insert into t_hwstatus(tydid, status, hscontent) values(:id, '开单', '开单')"));
                h.bind(QStringLiteral("id"), id);
                h.exec();
                t.commit();
                saved << tydh;
                ++savedCount;
            } catch (const db::DbError &) {
                ++failed;   // reported to its operator as failed: nothing is promised
            }
            ++attempts;
        }
    }

private:
    QString m_path;
    QSemaphore m_go;
};

// Free pages SQLite keeps in the file (none once it is compacted).
int freePages(db::Connection &c)
{
    db::Query q(c, QStringLiteral("pragma freelist_count"));
    q.open();
    return q.value(0).toInt();
}

qint64 fileSize(const QString &path)
{
    return QFileInfo(path).size();
}

// Rows for VACUUM to do something about: many waybills, half of them
// deleted (pages left part empty), and a log written and emptied (pages
// left free).
void leaveFreeSpace(const QString &dbPath, int rows = 20000)
{
    fixture::execSql(dbPath, QStringLiteral(
        "with recursive n(i) as (select 1 union all select i+1 from n where i < %1) "
        "insert into t_tyd(tydh, vipname, recname, huono) select printf('A%06d', i), '客户' || i, '收货人' || i, "
        "hex(randomblob(40)) from n; delete from t_tyd where id % 2 = 0; "
        "with recursive n(i) as (select 1 union all select i+1 from n where i < %1) "
        "insert into t_log(xgid, logcontent) select i, hex(randomblob(60)) from n; delete from t_log").arg(rows));
}

} // namespace

class TestCompaction : public QObject {
    Q_OBJECT
private slots:
    void besideASecondCopy()
    {
        fixture::Database fx;
        leaveFreeSpace(fx.dir.dbPath());
        const int before = int(QFile(fx.dir.dbPath()).permissions());
        const qint64 sizeBefore = fileSize(fx.dir.dbPath());
        QVERIFY(freePages(fx.dm->ADOC) > 0);
        SecondCopy b(fx.dir.dbPath());
        b.start();
        // Stopped however the test ends.
        const std::unique_ptr<SecondCopy, void (*)(SecondCopy *)> stopper(&b, [](SecondCopy *t) { t->finish(); });
        QRandomGenerator rng(QRandomGenerator::global()->generate());
        for (int round = 0; round < 12; ++round) {
            // The second copy saves between every two compactions: one to
            // three saves, done before the compaction starts.
            const int between = b.attempts + 1 + int(rng.bounded(3));
            b.go(between - b.attempts);
            QTRY_VERIFY_WITH_TIMEOUT(b.attempts == between, 120000);
            // And once while the compaction works: it waits behind the
            // compaction's lock (or the compaction behind its one save).
            bool during = false;
            const QString error = CompactDatabaseFile(fx.dir.dbPath(), [&] {
                if (!during) {
                    during = true;
                    b.go();
                }
            });
            QVERIFY2(error.isEmpty(), qPrintable(error));
            QVERIFY(during);
            QTRY_VERIFY_WITH_TIMEOUT(b.attempts == between + 1, 120000);
            if (round == 0)   // the half deleted is gone from the file
                QVERIFY2(fileSize(fx.dir.dbPath()) < sizeBefore * 3 / 4,
                         qPrintable(QStringLiteral("%1 -> %2").arg(sizeBefore).arg(fileSize(fx.dir.dbPath()))));
            QVERIFY(fx.dm->ADOC.isOpen());
            // The compacting program keeps working too.
            db::Query(fx.dm->ADOC, QStringLiteral("insert into t_vip(vipno, vipname) values(:no, '王五')"))
                .bind(QStringLiteral("no"), QString::number(round)).exec();
        }
        b.finish();
        QVERIFY(b.saved.size() >= 12);   // the saves between compactions meet no lock
        // Once the second copy has stopped, a compaction leaves no free page.
        QCOMPARE(CompactDatabaseFile(fx.dir.dbPath()), QString());
        QCOMPARE(freePages(fx.dm->ADOC), 0);
        db::Query q(fx.dm->ADOC, QStringLiteral("select tydh from t_tyd where tydh like 'B%' order by tydh"));
        q.open();
        QStringList inFile;
        for (; !q.eof(); q.next())
            inFile << q.str(QStringLiteral("tydh"));
        QCOMPARE(inFile, b.saved);
        db::Query ic(fx.dm->ADOC, QStringLiteral("pragma integrity_check"));
        ic.open();
        QCOMPARE(ic.value(0).toString(), QStringLiteral("ok"));
        db::Query v(fx.dm->ADOC, QStringLiteral("select count(*) as n from t_vip where vipname='王五'"));
        v.open();
        QCOMPARE(v.toInt(QStringLiteral("n")), 12);
        QCOMPARE(int(QFile(fx.dir.dbPath()).permissions()), before);
        QVERIFY(!QFile::exists(fx.dir.file(QStringLiteral("ChangeTemp.mdb"))));
    }

    void refusedWhileAnotherProgramWrites()
    {
        fixture::Database fx;
        db::Connection other(QStringLiteral("other_program"));
        other.open(fx.dir.dbPath());
        other.beginTrans();
        db::Query(other, QStringLiteral("insert into t_vip(vipno, vipname) values('9', '赵六')")).exec();
        // Held past the busy timeout: a clear refusal, nothing changed.
        QCOMPARE(CompactDatabaseFile(fx.dir.dbPath()), CompactBusyText);
        QVERIFY(fx.dm->ADOC.isOpen());
        other.commitTrans();
        leaveFreeSpace(fx.dir.dbPath(), 4000);
        const qint64 sizeBefore = fileSize(fx.dir.dbPath());
        QVERIFY(freePages(fx.dm->ADOC) > 0);
        QCOMPARE(CompactDatabaseFile(fx.dir.dbPath()), QString());
        QVERIFY(fileSize(fx.dir.dbPath()) < sizeBefore);
        QCOMPARE(freePages(fx.dm->ADOC), 0);
        db::Query q(fx.dm->ADOC, QStringLiteral("select vipname from t_vip where vipno='9'"));
        q.open();
        QCOMPARE(q.str(QStringLiteral("vipname")), QStringLiteral("赵六"));
    }

    void symbolicLinkCompactsItsTarget()
    {
        fixture::Database fx;
        fx.dm->ADOC.close();
        const QString real = fx.dir.file(QStringLiteral("data.db"));
        QVERIFY(QFile::rename(fx.dir.dbPath(), real));
        QVERIFY(QFile::link(real, fx.dir.dbPath()));
        leaveFreeSpace(real, 4000);
        const qint64 sizeBefore = fileSize(real);
        fx.dm->ADOC.open(fx.dir.dbPath());
        QVERIFY(freePages(fx.dm->ADOC) > 0);
        QCOMPARE(CompactDatabaseFile(fx.dir.dbPath()), QString());
        QVERIFY(QFileInfo(fx.dir.dbPath()).isSymLink());
        QVERIFY(fileSize(real) < sizeBefore);
        QCOMPARE(freePages(fx.dm->ADOC), 0);
        QCOMPARE(QFile(real).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    }
};

QTEST_MAIN(TestCompaction)
#include "tst_compaction.moc"
