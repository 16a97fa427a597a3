// The rows of a long list page by page: the opening in one pass (keys with
// the footer's sums, then the first page), another program writing between
// the opening's reads, a page that cannot be read and its retry, the pages
// kept in memory, rows gone or changed since the opening, a repeated key.
#include "platform/db/GridPages.h"
#include "platform/db/SqliteTicker.h"
#include "tests/support/Fixture.h"

#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <sqlite3.h>

using namespace text;

namespace {

// n waybills: amounts with four decimals, destinations in no order of ids.
void fill(const QString &path, int n)
{
    fixture::execSql(path, QStringLiteral(
        "with recursive s(i) as (select 1 union all select i+1 from s where i < %1) "
        "insert into t_tyd(id,tydh,recnet,hwnum,sendyf,dshk,ifdel) "
        "select i, printf('T%05d', i), case i % 3 when 0 then '北京' when 1 then '上海' else '广州' end, "
        "i % 5, (i * 1234567 % 100000000) / 10000.0, i * 0.1, 0 from s").arg(n));
}

db::GridQuery waybills()
{
    db::GridQuery q;
    q.select = QStringLiteral("select * from t_tyd");
    q.where = QStringLiteral("ifdel = :del");
    q.params.bind(QStringLiteral("del"), false);
    q.orderBy = QStringLiteral("recnet");
    return q;
}

db::GridPages::Footer sums()
{
    db::GridPages::Footer f;
    f.sums << QStringLiteral("sendyf") << QStringLiteral("hwnum");
    f.label = QStringLiteral("tydh");
    return f;
}

// Every statement the connection runs, as SQLite starts it; `onStart` may
// act on it (another program writing just before that read).
struct Statements {
    explicit Statements(db::Connection &c) : h(db::NativeSqliteHandle(c))
    {
        sqlite3_trace_v2(h, SQLITE_TRACE_STMT, &Statements::trace, this);
    }
    ~Statements() { sqlite3_trace_v2(h, 0, nullptr, nullptr); }
    static int trace(unsigned, void *ctx, void *, void *x)
    {
        auto *self = static_cast<Statements *>(ctx);
        const QString sql = QString::fromUtf8(static_cast<const char *>(x));
        if (sql.startsWith(QStringLiteral("--")))
            return 0;
        self->sql << sql;
        if (self->onStart)
            self->onStart(sql);
        return 0;
    }
    sqlite3 *h;
    QStringList sql;
    std::function<void(const QString &)> onStart;
};

struct Expected {
    QList<qint64> ids;
    Currency sendyf;
    qint64 hwnum = 0;
};
Expected expected(db::Connection &c)
{
    Expected e;
    db::Query q(c, QStringLiteral("select id, sendyf, hwnum from t_tyd where ifdel = 0 order by recnet, id"));
    q.open();
    for (q.first(); !q.eof(); q.next()) {
        e.ids << q.toInt64(QStringLiteral("id"));
        e.sendyf += q.money(QStringLiteral("sendyf"));
        e.hwnum += q.toInt64(QStringLiteral("hwnum"));
    }
    return e;
}

QList<qint64> keysOf(const db::GridPages &p)
{
    return QList<qint64>(p.keys().begin(), p.keys().end());
}

} // namespace

class TestGridPages : public QObject {
    Q_OBJECT
private slots:
    // One read for the keys with the footer's sums, one for the first page:
    // nothing else runs, and the count and sums are exact.
    void opensInOnePass()
    {
        fixture::Database d;
        fill(d.dir.dbPath(), 700);
        db::Connection &c = frm_dm->ADOC;
        db::GridPages p;
        {
            Statements st(c);
            p.open(c, waybills(), sums());
            // Besides, for a plain scan of one table: its plan and the
            // range of its key, which read no rows.
            QStringList reads;
            for (const QString &sql : st.sql)
                if (!sql.startsWith(QStringLiteral("explain query plan ")) && !sql.startsWith(QStringLiteral("select (select min(")))
                    reads << sql;
            QCOMPARE(reads.size(), 2);
            QVERIFY2(reads.at(0).contains(QStringLiteral("from (select * from t_tyd where ifdel")), qPrintable(reads.at(0)));
            QVERIFY2(reads.at(1).contains(QStringLiteral("json_each")), qPrintable(reads.at(1)));
        }
        const Expected e = expected(c);
        QCOMPARE(p.count(), 700);
        QCOMPARE(keysOf(p), e.ids);
        QCOMPARE(p.sum(0), e.sendyf);
        QCOMPARE(p.sum(1), Currency::fromYuan(e.hwnum));
        QCOMPARE(p.cachedPages(), 1);
        QCOMPARE(p.label(0), QStringLiteral("T%1").arg(e.ids.first(), 5, 10, QChar(u'0')));
        // The first page is there without a read; a later page is read by its keys.
        QVERIFY(p.cachedRow(0));
        QVERIFY(!p.cachedRow(300));
        const db::GridValues *r = p.row(300);
        QVERIFY(r);
        QCOMPARE((*r)[size_t(p.keyColumn())].toLongLong(), e.ids.at(300));
        QVERIFY(!p.isStale());
        QVERIFY(!p.repeatedKey());
    }

    // Another program writes between the opening's two reads: a row of the
    // first page changes. The footer and the rows still agree: the opening
    // reads again and sums what the rows show.
    void writeBetweenTheOpeningsReads_data()
    {
        QTest::addColumn<int>("writes");   // how many of the first-page reads the other program precedes
        QTest::addColumn<bool>("stale");
        QTest::newRow("once") << 1 << false;
        QTest::newRow("at every try") << 100 << true;
    }
    void writeBetweenTheOpeningsReads()
    {
        QFETCH(int, writes);
        QFETCH(bool, stale);
        fixture::Database d;
        fill(d.dir.dbPath(), 300);
        db::Connection &c = frm_dm->ADOC;
        fixture::OtherCopy other(d.dir.dbPath());
        db::GridPages p;
        int done = 0;
        {
            Statements st(c);
            st.onStart = [&](const QString &sql) {
                if (!sql.contains(QStringLiteral("json_each")) || done >= writes)
                    return;
                ++done;
                other.exec(QStringLiteral("update t_tyd set sendyf = sendyf + 7 where id = 3"));
            };
            p.open(c, waybills(), sums());
        }
        QCOMPARE(p.isStale(), stale);
        Currency shown;
        for (int r = 0; r < p.count(); ++r)
            shown += Currency::fromVariant((*p.row(r))[size_t(p.fieldOf(QStringLiteral("sendyf")))]);
        if (!stale) {
            QCOMPARE(p.sum(0), shown);
            QCOMPARE(p.sum(0), expected(c).sendyf);
        } else {
            QVERIFY(p.sum(0) != shown);
        }
    }

    // A pass over the whole of a long table is read in parts, by ranges of
    // its key: another program commits between two parts (its write waits
    // for one part, not for the list). The list still holds every row once,
    // in order; a row changed after its part was read sums as it was read
    // and makes the list out of date once shown; a row deleted before its
    // part is not in the list. Keys far apart make longer parts, not more.
    void longPassReadsInParts_data()
    {
        QTest::addColumn<qint64>("spacing");   // between two ids
        QTest::newRow("ids 300 apart") << qint64(300);
        QTest::newRow("ids a million million apart") << qint64(1000000000000);
    }
    void longPassReadsInParts()
    {
        QFETCH(qint64, spacing);
        fixture::Database d;
        // 3,000 waybills whose ids spread over 900,000 keys or more.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "with recursive s(i) as (select 1 union all select i+1 from s where i < 3000) "
            "insert into t_tyd(id,tydh,recnet,hwnum,sendyf,dshk,ifdel) "
            "select i * %1, printf('T%05d', i), case i % 3 when 0 then '北京' when 1 then '上海' else '广州' end, "
            "i % 5, (i * 1234567 % 100000000) / 10000.0, i * 0.1, 0 from s").arg(spacing));
        db::Connection &c = frm_dm->ADOC;
        fixture::OtherCopy other(d.dir.dbPath());
        db::GridPages p;
        int parts = 0;
        {
            Statements st(c);
            st.onStart = [&](const QString &sql) {
                if (!sql.startsWith(QStringLiteral("select count(_grid_pass_row(")))
                    return;
                ++parts;
                if (parts == 2) {
                    // The second waybill was read in the first part; the 2,998th comes in the last.
                    other.exec(QStringLiteral("update t_tyd set sendyf = sendyf + 7 where id = %1").arg(2 * spacing));
                    other.exec(QStringLiteral("delete from t_tyd where id = %1").arg(2998 * spacing));
                }
            };
            p.open(c, waybills(), sums());
        }
        QVERIFY2(parts >= 3 && parts <= 64, qPrintable(QString::number(parts)));
        const Expected e = expected(c);
        QCOMPARE(p.count(), 2999);
        QCOMPARE(keysOf(p), e.ids);
        QCOMPARE(p.sum(0), e.sendyf - Currency::fromYuan(7));
        QCOMPARE(p.sum(1), Currency::fromYuan(e.hwnum));
        QVERIFY(!p.isStale());
        const int changed = int(e.ids.indexOf(2 * spacing));
        QVERIFY(changed >= db::GridPages::PageSize);   // not on the first page
        QVERIFY(p.row(changed));
        QVERIFY(p.isStale());
    }

    // A page that cannot be read (another program holds the database) is
    // read once, reported once, and read again once asked to.
    void unreadablePageIsRetried()
    {
        fixture::Database d;
        fill(d.dir.dbPath(), 600);
        db::Connection &c = frm_dm->ADOC;
        db::GridPages p;
        QList<int> codes;
        p.onReadError = [&](const db::DbError &e) { codes << e.code(); };
        p.open(c, waybills(), sums());
        fixture::OtherCopy other(d.dir.dbPath());
        QSqlQuery(c.handle()).exec(QStringLiteral("pragma busy_timeout = 50"));
        Statements st(c);
        other.c.execRaw(QStringLiteral("begin exclusive"));
        QVERIFY(!p.row(400));
        QCOMPARE(st.sql.size(), 1);   // one read, not a second try behind the timeout
        QCOMPARE(codes.size(), 1);
        QVERIFY(db::DbError(QString(), codes.first()).isBusy());
        QVERIFY(p.isUnread(400));
        QVERIFY(p.hasUnread());
        // Asked again, it is not read again until retried.
        QVERIFY(!p.row(401));
        QCOMPARE(st.sql.size(), 1);
        QCOMPARE(codes.size(), 1);
        QVERIFY(!p.readUnread());
        QCOMPARE(codes.size(), 2);
        other.c.execRaw(QStringLiteral("rollback"));
        p.retryUnread();
        QVERIFY(p.row(400));
        QVERIFY(!p.isUnread(400));
        QVERIFY(!p.isStale());
        QSqlQuery(c.handle()).exec(QStringLiteral("pragma busy_timeout = 5000"));
    }

    // At most MaxPages pages stay in memory: the one used longest ago goes,
    // and is read again when needed.
    void evictsTheOldestPage()
    {
        fixture::Database d;
        const int pages = db::GridPages::MaxPages + 5;
        fill(d.dir.dbPath(), pages * db::GridPages::PageSize);
        db::Connection &c = frm_dm->ADOC;
        db::GridPages p;
        p.open(c, waybills(), sums());
        for (int page = 1; page < pages; ++page) {
            QVERIFY(p.row(page * db::GridPages::PageSize));
            if (page == pages - 5)
                QVERIFY(p.row(0));   // page 0 used again: pages 1 to 5 are the oldest
        }
        QCOMPARE(p.cachedPages(), db::GridPages::MaxPages);
        QVERIFY(!p.cachedRow(db::GridPages::PageSize));
        QVERIFY(p.cachedRow(0));
        QVERIFY(p.row(db::GridPages::PageSize));
        QCOMPARE(p.cachedPages(), db::GridPages::MaxPages);
        QVERIFY(!p.isStale());
    }

    // A row gone from a later page keeps its place with its label; a row
    // changed on a later page shows what it holds now; either makes the list
    // out of date. confirm() finds a changed row of the first page too.
    void goneAndChangedRows()
    {
        fixture::Database d;
        fill(d.dir.dbPath(), 300);
        db::Connection &c = frm_dm->ADOC;
        db::GridPages p;
        int staleCalls = 0;
        p.onStale = [&] { ++staleCalls; };
        p.open(c, waybills(), sums());
        const int gone = 280, changed = 290;
        const qint64 goneId = p.keys()[gone], changedId = p.keys()[changed];
        const Currency opened = p.sum(0);
        fixture::OtherCopy other(d.dir.dbPath());
        other.exec(QStringLiteral("update t_tyd set ifdel = 1 where id = %1").arg(goneId));
        other.exec(QStringLiteral("update t_tyd set sendyf = 1.25 where id = %1").arg(changedId));
        QVERIFY(!p.isStale());
        const int sendyf = p.fieldOf(QStringLiteral("sendyf"));
        QVERIFY(!p.row(gone));
        QVERIFY(p.isGone(gone));
        QCOMPARE(p.label(gone), QStringLiteral("T%1").arg(goneId, 5, 10, QChar(u'0')));
        QCOMPARE(Currency::fromVariant((*p.row(changed))[size_t(sendyf)]), Currency::fromString(QStringLiteral("1.25")));
        QVERIFY(p.isStale());
        QCOMPARE(staleCalls, 1);
        // The footer stays what the opening summed; the list says it is out of date.
        QCOMPARE(p.sum(0), opened);
    }

    // confirm() reads every kept row again: the shown rows field by field,
    // the others by what the opening's pass kept of them.
    void confirmFindsEveryChange_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("same");
        QTest::newRow("nothing") << 2 << QString() << true;
        QTest::newRow("a shown row, a field the footer does not sum") << 2 << QStringLiteral("vipname = 'x'") << false;
        QTest::newRow("a shown row gone") << 2 << QStringLiteral("ifdel = 1") << false;
        QTest::newRow("a row never read, its summed field") << 290 << QStringLiteral("hwnum = hwnum + 1") << false;
        QTest::newRow("a row never read, gone") << 290 << QStringLiteral("ifdel = 1") << false;
        QTest::newRow("a row never read, a field the footer does not sum") << 290 << QStringLiteral("vipname = 'x'") << true;
    }
    void confirmFindsEveryChange()
    {
        QFETCH(int, row);
        QFETCH(QString, change);
        QFETCH(bool, same);
        fixture::Database d;
        fill(d.dir.dbPath(), 300);
        db::Connection &c = frm_dm->ADOC;
        db::GridPages p;
        p.open(c, waybills(), sums());
        const qint64 id = p.keys()[size_t(row)];
        const db::GridValues before = *p.row(2);
        if (!change.isEmpty())
            fixture::OtherCopy(d.dir.dbPath()).exec(QStringLiteral("update t_tyd set %1 where id = %2").arg(change).arg(id));
        QCOMPARE(p.confirm(), same);
        QCOMPARE(p.isStale(), !same);
        QCOMPARE(p.count(), 300);
        if (row == 2 && change.startsWith(QStringLiteral("ifdel"))) {
            // Gone: it keeps what it showed, marked gone.
            QVERIFY(p.isGone(2));
            QCOMPARE(*p.row(2), before);
        } else if (row == 2 && !same) {
            QCOMPARE(p.row(2)->at(size_t(p.fieldOf(QStringLiteral("vipname")))).toString(), QStringLiteral("x"));
        }
    }

    // The pass orders the rows exactly as SQLite orders them: NULLs first,
    // numbers before text, text by the column's collation (case-blind here),
    // descending terms, integers beside reals, ties by the key; leading terms
    // of few values and of many (more than a table of values holds), rows
    // that come in the order of the later terms and rows that do not.
    void ordersAsSqlite_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("numbers");   // how many different tydh
        QTest::newRow("text, case-blind") << QStringLiteral("recnet") << 400 << 37;
        QTest::newRow("descending, then a number") << QStringLiteral("recnet desc, hwnum") << 400 << 37;
        QTest::newRow("numbers and text in one column") << QStringLiteral("huono, sendyf desc") << 400 << 37;
        QTest::newRow("reals beside integers") << QStringLiteral("sendyf") << 400 << 37;
        QTest::newRow("quoted name") << QStringLiteral("\"tydh\" DESC") << 400 << 37;
        QTest::newRow("an expression: sorted by SQLite") << QStringLiteral("+recnet, hwnum") << 400 << 37;
        QTest::newRow("few values, then many") << QStringLiteral("recnet, tydh desc") << 9000 << 6007;
        QTest::newRow("many values first") << QStringLiteral("tydh, recnet") << 9000 << 6007;
        QTest::newRow("many values between few") << QStringLiteral("recnet, tydh, hwnum desc") << 9000 << 6007;
        QTest::newRow("five terms of few values") << QStringLiteral("recnet, hwnum, huono desc, sendyf, tydh") << 9000 << 37;
        QTest::newRow("rows in the order of the last terms") << QStringLiteral("recnet desc, id") << 9000 << 37;
    }
    void ordersAsSqlite()
    {
        QFETCH(QString, order);
        QFETCH(int, rows);
        QFETCH(int, numbers);
        fixture::Database d;
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "with recursive s(i) as (select 1 union all select i+1 from s where i < %1) "
            "insert into t_tyd(id,tydh,recnet,huono,hwnum,sendyf,ifdel) select i, "
            "printf('T%05d', (i * 7919) %% %2), "
            "case i %% 9 when 0 then 'a' when 1 then 'A' when 2 then 'b' when 3 then null when 4 then '' "
            "when 5 then '上海' when 6 then 'a ' when 7 then 'B' else 'ab' end, "
            "case i %% 5 when 0 then 12 when 1 then '12' when 2 then 'x' when 3 then null else 3.5 end, "
            "case when i %% 4 = 0 then null else i %% 7 end, "
            "case i %% 6 when 0 then 2 when 1 then 2.0 when 2 then 1.5 when 3 then -0.0 when 4 then 0 else -3 end, 0 from s")
                                                .arg(rows).arg(numbers).replace(QStringLiteral("%%"), QStringLiteral("%")));
        db::Connection &c = frm_dm->ADOC;
        db::GridQuery q;
        q.select = QStringLiteral("select * from t_tyd");
        q.orderBy = order;
        db::GridPages p;
        p.open(c, q, sums());
        db::Query e(c, QStringLiteral("select id from t_tyd order by ") + order + QStringLiteral(", id"));
        e.open();
        QList<qint64> want;
        for (e.first(); !e.eof(); e.next())
            want << e.toInt64(QStringLiteral("id"));
        QCOMPARE(keysOf(p), want);
        for (int r = 0; r < p.count(); r += 37)
            QCOMPARE(p.label(r), p.row(r)->at(size_t(p.fieldOf(QStringLiteral("tydh")))).toString());
    }

    // A key that repeats (a join matching twice) is kept once, at its first
    // place, and counted once.
    void repeatedKey()
    {
        fixture::Database d;
        fill(d.dir.dbPath(), 30);
        fixture::execSql(d.dir.dbPath(), QStringLiteral("insert into t_netinfo(netname, netno) values('北京', '0099')"));
        db::Connection &c = frm_dm->ADOC;
        db::GridQuery q;
        q.select = QStringLiteral("select a.*, b.netno from t_tyd a join t_netinfo b on a.recnet = b.netname");
        q.orderBy = QStringLiteral("recnet");
        db::GridPages p;
        p.open(c, q, sums());
        QVERIFY(p.repeatedKey());
        QCOMPARE(p.count(), 20);   // 北京 and 上海 of the thirty (广州 has no branch row)
        QList<qint64> keys = keysOf(p);
        std::sort(keys.begin(), keys.end());
        QCOMPARE(std::adjacent_find(keys.begin(), keys.end()), keys.end());
        db::Query e(c, QStringLiteral("select sum(sendyf) as s from t_tyd where recnet in ('北京', '上海')"));
        e.open();
        QCOMPARE(p.sum(0), e.money(QStringLiteral("s")));
        for (int r = 0; r < p.count(); ++r)
            QVERIFY(p.row(r));
        QVERIFY(!p.isStale());
    }
};

QTEST_MAIN(TestGridPages)
#include "tst_gridpages.moc"
