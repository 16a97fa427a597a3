// The connection: opening only existing databases, named parameters, NULL
// reads, append with the new id, one-level transactions, and the schema.
#include "platform/db/Db.h"
#include "platform/db/SqliteTicker.h"
#include "tests/support/Fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QSemaphore>
#include <QThread>
#include <sqlite3.h>

using namespace text;

using namespace common;

class TestDb : public QObject {
    Q_OBJECT
private slots:
    // The same path is used twice. The first open finds no file and must create none; the test
    // then writes plain text there, and the second open must reject it and leave the connection
    // closed.
    void openRefusesMissingAndBrokenFiles()
    {
        QTemporaryDir tmp;
        db::Connection c(QStringLiteral("t1"));
        const QString missing = tmp.filePath(QStringLiteral("dhdb.dat"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.open(missing));
        QVERIFY(!QFile::exists(missing));             // nothing created
        QFile f(missing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a database at all, just some text that is long enough");
        f.close();
        QVERIFY_THROWS_EXCEPTION(db::DbError, c.open(missing));
        QVERIFY(!c.isOpen());
    }
    void parametersNullsAndInsert()
    {
        fixture::ProgramDir dir;
        db::Connection c(QStringLiteral("t2"));
        c.open(dir.dbPath());
        // Named parameters are bound by name with or without the leading colon; the next line
        // binds "tydh" and ":name" side by side.
        db::Query ins(c, QStringLiteral("insert into t_tyd(tydh, vipname, sendyf, getdatetime, hwnum) values(:tydh, :name, :yf, :t, :n)"));
        ins.bind(QStringLiteral("tydh"), QStringLiteral("A1")).bind(QStringLiteral(":name"), QStringLiteral("张三"))
            .bind(QStringLiteral("yf"), Currency::fromString(QStringLiteral("12345.67")))
            .bind(QStringLiteral("t"), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))).bind(QStringLiteral("n"), 3);
        // insert() returns the new row's id. Running the same bound query twice inserts two rows
        // with consecutive ids, for example 7 and then 8.
        const qint64 id1 = ins.insert();
        const qint64 id2 = ins.insert();
        QVERIFY(id1 > 0);
        QCOMPARE(id2, id1 + 1);
        // The same name twice, a quoted colon left alone, case-insensitive text.
        db::Query q(c, QStringLiteral("select * from t_tyd where (tydh=:x or vipname=:x) and ':x'<>'' and tydh='a1' order by id"));
        q.bind(QStringLiteral("x"), QStringLiteral("A1"));
        q.open();
        // Both inserted rows match, because one binding serves both uses of :x and 'a1' compares
        // equal to 'A1'.
        QCOMPARE(q.recordCount(), 2);
        // The amount 12345.67 reads back exactly as Currency. The date is stored as text
        // "yyyy-MM-dd hh:mm:ss", and dateTime() parses that text back.
        QCOMPARE(q.money(QStringLiteral("sendyf")), Currency::fromString(QStringLiteral("12345.67")));
        QCOMPARE(q.str(QStringLiteral("getdatetime")), QStringLiteral("2026-01-02 03:04:05"));
        QCOMPARE(q.dateTime(QStringLiteral("getdatetime")), QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
        // NULL columns read as empty, 0, false.
        QCOMPARE(q.str(QStringLiteral("jsdate")), QString());
        QCOMPARE(q.money(QStringLiteral("send2")), Currency());
        QCOMPARE(q.str(QStringLiteral("ifsel")), QString());
        QCOMPARE(q.money(QStringLiteral("gztotel")), Currency());
        QCOMPARE(q.toBool(QStringLiteral("ifdel")), false);
        QCOMPARE(q.toInt(QStringLiteral("hwclass")), 0);
        // With two rows, the first next() reaches the second row and the next one reaches eof.
        // Reading a field at eof throws.
        q.next();
        QVERIFY(!q.eof());
        q.next();
        QVERIFY(q.eof());
        QVERIFY_THROWS_EXCEPTION(db::DbError, q.str(QStringLiteral("tydh")));
    }
    // A Transaction that ends its scope without commit() rolls back. beginTrans() on a connection
    // already in a transaction throws instead of nesting, and the outer transaction still rolls
    // back after that failed call.
    void transactionsRollBackAndDoNotNest()
    {
        fixture::ProgramDir dir;
        db::Connection c(QStringLiteral("t3"));
        c.open(dir.dbPath());
        {
            db::Transaction t(c);
            db::Query(c, QStringLiteral("insert into t_log(logcontent) values('x')")).exec();
            QVERIFY_THROWS_EXCEPTION(db::DbError, c.beginTrans());
        } // rolled back
        // The same query is opened again after the commit, so it runs anew and sees the new count.
        db::Query q(c, QStringLiteral("select count(*) as n from t_log"));
        q.open();
        QCOMPARE(q.toInt(QStringLiteral("n")), 0);
        {
            db::Transaction t(c);
            db::Query(c, QStringLiteral("insert into t_log(logcontent) values('y')")).exec();
            t.commit();
        }
        q.open();
        QCOMPARE(q.toInt(QStringLiteral("n")), 1);
        // A parameter that is never bound makes open() throw rather than run with NULL.
        QVERIFY_THROWS_EXCEPTION(db::DbError, db::Query(c, QStringLiteral("select :missing")).open());
    }
    // A read transaction holds one state for its reads without taking the
    // write lock: another program may still begin writing meanwhile; inside
    // an open transaction it adds nothing, and it ends with its scope.
    void readTransactions()
    {
        fixture::ProgramDir dir;
        db::Connection c(QStringLiteral("t6")), other(QStringLiteral("t6other"));
        c.open(dir.dbPath());
        other.open(dir.dbPath());
        {
            db::ReadTransaction read(c);
            QVERIFY(c.inTransaction());
            QVERIFY_THROWS_EXCEPTION(db::DbError, c.beginTrans());
            db::Query q(c, QStringLiteral("select count(*) as n from t_log"));
            q.open();
            QCOMPARE(q.toInt(QStringLiteral("n")), 0);
            other.beginTrans();      // immediate: would fail if the reader held the write lock
            other.rollbackTrans();
            // end() closes the read early. Leaving the scope afterwards must not end anything a
            // second time, as the check after the block shows.
            read.end();
            QVERIFY(!c.inTransaction());
        }
        QVERIFY(!c.inTransaction());
        {
            db::Transaction t(c);
            db::Query(c, QStringLiteral("insert into t_log(logcontent) values('x')")).exec();
            {
                // A read transaction inside a write transaction takes nothing, so its destructor
                // must leave the write transaction open.
                db::ReadTransaction read(c);
                QVERIFY(c.inTransaction());
            }
            QVERIFY(c.inTransaction());   // the write transaction is still open
            t.commit();
        }
        // The count is read through the other connection to show that the commit is visible
        // outside the connection that wrote it.
        db::Query q(other, QStringLiteral("select count(*) as n from t_log"));
        q.open();
        QCOMPARE(q.toInt(QStringLiteral("n")), 1);
    }
    // The expected columns of each table, in declared order, joined by commas without spaces. The
    // case must match exactly (Mnemoniccode, t_Payment). Several tables have no id column, for
    // example t_shrinfo and t_setting.
    void schemaHasEveryColumnInOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("columns");
        QTest::newRow("t_tyd") << "t_tyd" << "id,tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,dshk,smbz,bzf,bzfl,ifsend,sendfy,getclass,sendfytotel,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,getdatetime,operid,optime,ifdel,zzwd,zzfy,gztotel,ifjs,opername,send2,ifsel,jsdate,overtime,sxf";
        QTest::newRow("t_zcd") << "t_zcd" << "id,zcdh,zcwd,dhwd,vin,siji,dhr,totelnum,totelhs,zcfff,recff,status,clid,ifjs,jsdate,operid,optime,opername,ifsel,ncontent";
        QTest::newRow("t_zcdmx") << "t_zcdmx" << "id,tydid,zcdid";
        QTest::newRow("t_netinfo") << "t_netinfo" << "id,netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet,sfpra1,fcpra1";
        QTest::newRow("t_vip") << "t_vip" << "id,vipno,vipname,vipsfcard,vipmobile,vipphones,vipbankname,vipbankacc,vipcontent,pinyin,vippra";
        QTest::newRow("t_carinfo") << "t_carinfo" << "id,carno,vin,carmobile,carhoner,status";
        QTest::newRow("t_shrinfo") << "t_shrinfo" << "mobile,name";
        QTest::newRow("t_paymentdetail") << "t_paymentdetail" << "id,paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername";
        QTest::newRow("t_Payment") << "t_Payment" << "id,operid,optime,status,totel,examineid,payeeid,examinetime,payeetime,jkcontent,paymentno,opername,ifsel";
        QTest::newRow("t_calculate") << "t_calculate" << "id,opername,operid,optime,jsdno,jsdnum,custype,cusid,jsje,jsdtype,jsoutgo";
        QTest::newRow("t_calculatemx") << "t_calculatemx" << "id,jsdid,jscusid";
        QTest::newRow("t_hwstatus") << "t_hwstatus" << "id,tydid,operid,optime,status,xgid,xgtype,hscontent,opername";
        QTest::newRow("t_log") << "t_log" << "id,xgid,xgtype,operid,optime,opername,logcontent";
        QTest::newRow("t_setting") << "t_setting" << "gsshortname,collmonperrate,collmonmin,collmonnoin,Maintenancefeerate,Maintenancefeemin,yffs,bitpra1,bitpra2";
        QTest::newRow("t_cchzb") << "t_cchzb" << "netname,vin,clid,itemname,je1,je2,je3,num1,num2,num3";
        QTest::newRow("t_user") << "t_user" << "id,usercode";
        QTest::newRow("t_transitcompany") << "t_transitcompany" << "id,companyname,companyno";
        QTest::newRow("t_tydcllog") << "t_tydcllog" << "id,tydid,optime,opername,gscontent,class";
        QTest::newRow("t_fdsk") << "t_fdsk" << "id,fkdh";
        QTest::newRow("t_fdshmx") << "t_fdshmx" << "tydid";
        QTest::newRow("t_tdskmx") << "t_tdskmx" << "tydid";
    }
    void schemaHasEveryColumnInOrder()
    {
        QFETCH(QString, table);
        QFETCH(QString, columns);
        fixture::ProgramDir dir;
        db::Connection c(QStringLiteral("t4"));
        c.open(dir.dbPath());
        // "where 1=2" returns no rows, yet fieldNames() still lists every column of the result.
        db::Query q(c, QStringLiteral("select * from ") + table + QStringLiteral(" where 1=2"));
        q.open();
        QCOMPARE(q.fieldNames().join(u','), columns);
    }
    void viewAndCounters()
    {
        fixture::ProgramDir dir;
        db::Connection c(QStringLiteral("t5"));
        c.open(dir.dbPath());
        db::Query v(c, QStringLiteral("select * from v_tyd where 1=2"));
        v.open();
        // The view has sxf and id but not gztotel, so code reading v_tyd cannot use gztotel.
        QVERIFY(v.hasField(QStringLiteral("sxf")) && v.hasField(QStringLiteral("id")));
        QVERIFY(!v.hasField(QStringLiteral("gztotel")));
        // Counters are never reused after a delete.
        db::Query ins(c, QStringLiteral("insert into t_vip(vipno) values('1')"));
        const qint64 a = ins.insert();
        db::Query(c, QStringLiteral("delete from t_vip")).exec();
        // The table is empty after the delete, yet the next id is a+1, not a again.
        QCOMPARE(ins.insert(), a + 1);
        // The delivered file is private to its owner.
        QFile f(QStringLiteral(DELIVERED_DB));
        QVERIFY(f.exists());
        // Qt's ...User flags describe the current user's access, so they are masked off. The rest
        // must be exactly read and write for the owner: no execute bit, and nothing for group or
        // others.
        QCOMPARE(f.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                 QFile::ReadOwner | QFile::WriteOwner);
    }
    void twoConnectionsSaveAtOnce()
    {
        // Two programs saving at the same moment, each operation reading
        // before it writes (as the savings do). The first holds its write
        // transaction, its read done, until the second has begun its own and
        // waits for the lock (a handshake: the second's busy handler says
        // so); then the first writes and commits, and the second goes on and
        // reads what the first wrote. A write transaction that began
        // deferred would fail at once instead, both holding the read lock
        // and wanting to write; an immediate one waits.
        fixture::ProgramDir dir;
        const QString path = dir.dbPath();
        db::Connection first(QStringLiteral("saver1"));
        first.open(path);
        QSemaphore secondWaits;
        // -1 makes the check against 1 fail if the second thread never completes its read.
        int secondSaw = -1;
        QString secondError;
        QThread *second = QThread::create([&] {
            db::Connection c(QStringLiteral("saver2"));
            c.open(path);
            // Gate carries the semaphore and a flag into the C callback through its context
            // pointer. The flag makes release() happen only once, however many times SQLite
            // retries.
            struct Gate {
                QSemaphore *waits;
                bool told = false;
            } gate{&secondWaits};
            // Returning 1 tells SQLite to try the lock again, after a 1 ms sleep each time. The
            // second connection therefore waits for as long as the first holds the lock, and the
            // first wait is what signals the handshake.
            sqlite3_busy_handler(db::NativeSqliteHandle(c), [](void *ctx, int) -> int {
                auto *g = static_cast<Gate *>(ctx);
                if (!g->told) {
                    g->told = true;
                    g->waits->release();
                }
                sqlite3_sleep(1);
                return 1;
            }, &gate);
            // Errors are caught inside the thread and stored in secondError, where the main thread
            // checks them after wait().
            try {
                db::Transaction t(c);
                db::Query n(c, QStringLiteral("select count(*) as n from t_tyd"));
                n.open();
                secondSaw = n.toInt(QStringLiteral("n"));
                db::Query ins(c, QStringLiteral("insert into t_tyd(tydh, hwnum) values('W2', :n)"));
                ins.bind(QStringLiteral("n"), secondSaw).exec();
                t.commit();
            } catch (const db::DbError &e) {
                secondError = QString::fromUtf8(e.what());
            }
        });
        {
            // The first transaction begins and does its read before the second thread starts, so
            // the second's begin finds the write lock already held.
            db::Transaction t(first);
            db::Query n(first, QStringLiteral("select count(*) as n from t_tyd"));
            n.open();
            QCOMPARE(n.toInt(QStringLiteral("n")), 0);
            second->start();
            // Waits up to 120000 ms for the second thread's busy handler. It fails if the second
            // never blocks on the lock.
            QVERIFY(secondWaits.tryAcquire(1, 120000));
            db::Query ins(first, QStringLiteral("insert into t_tyd(tydh, hwnum) values('W1', 0)"));
            ins.exec();
            t.commit();
        }
        QVERIFY(second->wait(120000));
        delete second;
        QCOMPARE(secondError, QString());
        // A count of 1 shows that the second's read ran after the first's commit.
        QCOMPARE(secondSaw, 1);
        // Ordering by id in the subquery fixes the concatenation order. The expected "W1=0,W2=1"
        // is W1 with hwnum 0, then W2 with the count of 1 that the second thread read.
        db::Query rows(first, QStringLiteral("select group_concat(tydh || '=' || hwnum) as r from "
                                             "(select tydh, hwnum from t_tyd order by id)"));
        rows.open();
        QCOMPARE(rows.str(QStringLiteral("r")), QStringLiteral("W1=0,W2=1"));
    }
};

QTEST_GUILESS_MAIN(TestDb)
#include "tst_db.moc"
