// Start-up of the main program: "rarezi.ini", the connection, the transit
// destinations, the local-branch and settings checks and the setup program's file.
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/LoginSettings.h"
#include "freight/shell/MainOps.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Fixture.h"

#include <QFile>
#include <QTest>

using namespace text;

using namespace common;

using namespace shell;

namespace {

// Builds a "[zzwd]" section whose keys are numbered from 1 in list order, each line ending in
// CRLF; for example {"a","b"} gives "[zzwd]\r\nwd1=a\r\nwd2=b\r\n". The tests pass it 35 names so
// that the list holds more than the 29 that are read back.
QString zzwd(const QStringList &values)
{
    QString s = QStringLiteral("[zzwd]\r\n");
    for (int i = 0; i < values.size(); ++i)
        s += QStringLiteral("wd%1=%2\r\n").arg(i + 1).arg(values[i]);
    return s;
}

// Writes login settings into rarezi.ini in the program directory. startChecks calls this so the
// login part of the start check can pass; the row that skips it expects NeedSetup even though the
// database is complete.
void writeLogin(const fixture::ProgramDir &dir)
{
    WriteLoginSettings(dir.file(QStringLiteral("rarezi.ini")), MakeLoginSettings(QStringLiteral("岱禾公司"), QStringLiteral("pw")));
}

} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    // Each row holds the ini text (or "none" for no file), whether the database file is deleted,
    // the expected outcome as an int, and whether exactly one message box is expected. Only
    // databasetype=1 with the file present connects, and only the OpenFailed row shows a message.
    void connectionOutcomes_data()
    {
        QTest::addColumn<QString>("ini");        // "none" = no file
        QTest::addColumn<bool>("removeDb");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("message");
        // Not set up: no message here, the start hands over to the setup program.
        QTest::newRow("no ini") << "none" << false << int(Tfrm_dm::Outcome::NotConfigured) << false;
        QTest::newRow("type 0") << "[database]\r\ndatabasetype=0\r\n" << false << int(Tfrm_dm::Outcome::NotConfigured) << false;
        QTest::newRow("type missing") << "[database]\r\n" << false << int(Tfrm_dm::Outcome::NotConfigured) << false;
        QTest::newRow("no ini, no database") << "none" << true << int(Tfrm_dm::Outcome::NotConfigured) << false;
        QTest::newRow("type 2") << "[database]\r\ndatabasetype=2\r\n" << false << int(Tfrm_dm::Outcome::UnknownType) << false;
        QTest::newRow("db missing") << "[database]\r\ndatabasetype=1\r\n" << true << int(Tfrm_dm::Outcome::OpenFailed) << true;
        QTest::newRow("connected") << "[database]\r\ndatabasetype=1\r\n" << false << int(Tfrm_dm::Outcome::Connected) << false;
    }
    void connectionOutcomes()
    {
        QFETCH(QString, ini);
        QFETCH(bool, removeDb);
        QFETCH(int, outcome);
        QFETCH(bool, message);
        fixture::ProgramDir dir;
        // Latin-1 is enough here because every ini text in these rows is plain ASCII.
        if (ini != u"none")
            dir.writeFile(QStringLiteral("rarezi.ini"), ini.toLatin1());
        if (removeDb)
            QFile::remove(dir.dbPath());
        ui::MessageRecorder rec;
        Tfrm_dm dm;
        // The start sets the global AppDir to the given directory whatever the outcome, which the
        // next lines check along with whether the connection is open.
        QCOMPARE(int(dm.DataModuleCreate(dir.dir())), outcome);
        QCOMPARE(dm.ADOC.isOpen(), outcome == int(Tfrm_dm::Outcome::Connected));
        QCOMPARE(AppDir, dir.dir());
        if (message) {
            QCOMPARE(rec.boxes.size(), size_t(1));
            QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Plain);
            QCOMPARE(rec.boxes[0].text, QStringLiteral("数据库连接失败，程序不能运行！"));
        } else {
            QVERIFY(rec.boxes.empty());
        }
        // Where the database was deleted, the failed start must not leave a new file at its path.
        QVERIFY(!removeDb || !QFile::exists(dir.dbPath()));   // no empty file created
        // A start without rarezi.ini must not create one.
        if (ini == u"none")
            QVERIFY(!QFile::exists(dir.file(QStringLiteral("rarezi.ini"))));
    }
    // Four files that are not the program's database: bytes that are not SQLite, a zero-length
    // file, a real SQLite file with an unrelated table, and the program's schema with the v_tyd
    // view and the t_setting table removed. Each must fail with the generic message.
    void notADatabase_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("garbage") << "garbage";
        QTest::newRow("zero-length") << "empty";
        QTest::newRow("foreign SQLite file") << "foreign";
        QTest::newRow("one table missing") << "partial";
    }
    void notADatabase()
    {
        QFETCH(QString, kind);
        fixture::ProgramDir dir;
        // databasetype=1 makes the start try to open the file instead of stopping at
        // NotConfigured.
        dir.writeRarezi(1);
        if (kind == u"garbage") {
            dir.writeFile(QStringLiteral("dhdb.dat"), QByteArray(4096, 'x'));
        } else if (kind == u"empty") {
            dir.writeFile(QStringLiteral("dhdb.dat"), QByteArray());
        } else if (kind == u"foreign") {
            // The delivered file is removed first, so the file at this path holds only the notes
            // table.
            QFile::remove(dir.dbPath());
            fixture::execSql(dir.dbPath(), QStringLiteral("create table notes(id integer primary key, body text)"));
        } else {
            fixture::execSql(dir.dbPath(), QStringLiteral("drop view v_tyd; drop table t_setting"));
        }
        ui::MessageRecorder rec;
        Tfrm_dm dm;
        QCOMPARE(dm.DataModuleCreate(dir.dir()), Tfrm_dm::Outcome::OpenFailed);
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库连接失败，程序不能运行！")});
        QVERIFY(!dm.ADOC.isOpen());
    }
    // Another program holds the database (begin exclusive, as a second copy
    // upgrading or compacting it does) longer than the busy timeout: the
    // start says the database is in use or being upgraded and names the
    // file, not the bare connection failure. Once it is free, the start
    // connects.
    void databaseHeldByAnotherProgram()
    {
        // The other connection takes an exclusive lock and keeps it until the rollback further
        // down.
        fixture::ProgramDir dir;
        dir.writeRarezi(1);
        db::Connection other(QStringLiteral("other_copy"));
        other.open(dir.dbPath());
        other.execRaw(QStringLiteral("begin exclusive"));
        ui::MessageRecorder rec;
        {
            // The inner scope destroys this data module, and with it its connection, before the
            // lock is released and a second start is made.
            Tfrm_dm dm;
            QCOMPARE(dm.DataModuleCreate(dir.dir()), Tfrm_dm::Outcome::OpenFailed);
            QVERIFY(!dm.ADOC.isOpen());
        }
        // The message puts the full database path between the quote marks, so the user can see
        // which file is locked.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数据库文件“") + dir.dbPath()
                                          + QStringLiteral("”正被另一个程序使用或正在升级，请稍后再试！")});
        QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Plain);
        other.execRaw(QStringLiteral("rollback"));
        // Old boxes are cleared so the final check sees only what the second start shows.
        rec.clear();
        Tfrm_dm dm;
        QCOMPARE(dm.DataModuleCreate(dir.dir()), Tfrm_dm::Outcome::Connected);
        QVERIFY(rec.boxes.empty());
    }

    // Rows: names are read from wd1 upward and stop at the first missing key, so wd4 is ignored
    // because wd3 is absent. Values are trimmed. With 35 keys, only wd1 to wd29 are taken.
    void transitBranches_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("stops at first empty") << "[zzwd]\r\nwd1=广州\r\nwd2=深圳\r\nwd4=东莞\r\n" << QStringList{"广州", "深圳"};
        QTest::newRow("trimmed") << "[zzwd]\r\nwd1=  广州 \r\n" << QStringList{"广州"};
        QStringList many;
        for (int i = 1; i <= 35; ++i)
            many << QStringLiteral("站%1").arg(i);
        QStringList first29 = many.mid(0, 29);
        QTest::newRow("at most 29") << zzwd(many) << first29;
    }
    void transitBranches()
    {
        QFETCH(QString, section);
        QFETCH(QStringList, expected);
        fixture::ProgramDir dir;
        // The ini text is written as GBK bytes, so the Chinese names match only if the reader
        // decodes GBK.
        dir.writeFile(QStringLiteral("rarezi.ini"), gbk::bytes(QStringLiteral("[database]\r\ndatabasetype=1\r\n") + section));
        ui::MessageRecorder rec;
        Tfrm_dm dm;
        // The outcome is not checked here; the test looks only at the global TransitBranches.
        dm.DataModuleCreate(dir.dir());
        QCOMPARE(TransitBranches, expected);
    }
    // The 35-key section reads back as 29 names. Adding one makes 30, so the write puts "新站" in
    // wd30. Keys wd31 to wd35 lie beyond the written list and keep their old values, and the
    // [database] section survives the rewrite.
    void transitBranchesWrittenBack()
    {
        fixture::ProgramDir dir;
        QStringList many;
        for (int i = 1; i <= 35; ++i)
            many << QStringLiteral("站%1").arg(i);
        const QString ini = dir.file(QStringLiteral("rarezi.ini"));
        dir.writeFile(QStringLiteral("rarezi.ini"), gbk::bytes(QStringLiteral("[database]\r\ndatabasetype=1\r\n") + zzwd(many)));
        QStringList list = ReadTransitBranches(ini);
        list << QStringLiteral("新站");
        QVERIFY(WriteTransitBranches(ini, list));
        IniFile back(ini);
        QCOMPARE(back.readString(QStringLiteral("zzwd"), QStringLiteral("wd30")), QStringLiteral("新站"));
        QCOMPARE(back.readString(QStringLiteral("zzwd"), QStringLiteral("wd31")), QStringLiteral("站31"));   // untouched
        QCOMPARE(back.readString(QStringLiteral("zzwd"), QStringLiteral("wd35")), QStringLiteral("站35"));
        QCOMPARE(back.readInteger(QStringLiteral("database"), QStringLiteral("databasetype")), 1);
    }
    // The rows combine three inserts: the local branch (localnet=1), a remote branch and one
    // settings row. Ready needs exactly one local branch, exactly one t_setting row and the login
    // settings. A missing remote branch still gives Ready, but with the message asking for a
    // branch.
    void startChecks_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("login");
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("messages");
        const QString local = QStringLiteral("insert into t_netinfo(netno,netname,netshotname,localnet) values('0001','本地','本',1);");
        const QString remote = QStringLiteral("insert into t_netinfo(netno,netname,netshotname,localnet) values('0002','北京','京',0);");
        const QString setting = QStringLiteral("insert into t_setting(gsshortname,collmonperrate) values('岱禾',2548);");
        QTest::newRow("complete") << local + remote + setting << true << int(StartCheck::Ready) << QStringList{};
        QTest::newRow("no other branch") << local + setting << true << int(StartCheck::Ready) << QStringList{"系统至少有一个网点，请设置！"};
        QTest::newRow("no local branch") << remote + setting << true << int(StartCheck::NeedSetup) << QStringList{};
        QTest::newRow("two local branches") << local + local + remote + setting << true << int(StartCheck::NeedSetup) << QStringList{};
        QTest::newRow("no settings row") << local + remote << true << int(StartCheck::NeedSetup) << QStringList{};
        QTest::newRow("two settings rows") << local + remote + setting + setting << true << int(StartCheck::NeedSetup) << QStringList{};
        QTest::newRow("no login settings") << local + remote + setting << false << int(StartCheck::NeedSetup) << QStringList{};
    }
    void startChecks()
    {
        QFETCH(QString, sql);
        QFETCH(bool, login);
        QFETCH(int, result);
        QFETCH(QStringList, messages);
        fixture::ProgramDir dir;
        fixture::execSql(dir.dbPath(), sql);
        dir.writeRarezi(1);
        if (login)
            writeLogin(dir);
        // A file named dhwlset is written so the test can see whether the check deletes it.
        dir.writeFile(QStringLiteral("dhwlset"), "#!/bin/sh\n");
        ui::MessageRecorder rec;
        Tfrm_dm dm;
        // CheckStartData takes no argument and reads the global frm_dm, so that global points at
        // this local module and is reset to nullptr before the module goes out of scope.
        frm_dm = &dm;
        dm.DataModuleCreate(dir.dir());
        QCOMPARE(int(CheckStartData()), result);
        QCOMPARE(rec.texts(), messages);
        // The setup program's file goes once the database is set up, and only then.
        QCOMPARE(QFile::exists(dir.file(QStringLiteral("dhwlset"))), result != int(StartCheck::Ready));
        // On Ready, LocalNetName comes from the netname of the single localnet=1 row.
        if (result == int(StartCheck::Ready))
            QCOMPARE(LocalNetName, QStringLiteral("本地"));
        frm_dm = nullptr;
    }
    // The setup program is gone (deleted once the office was set up): the
    // hand-over says so instead of ending without a word.
    void handOverWithoutSetupProgram()
    {
        // A fresh directory has no dhwlset. AppDir is set directly because no DataModuleCreate
        // runs in this test.
        fixture::ProgramDir dir;
        AppDir = dir.dir();
        ui::MessageRecorder rec;
        QVERIFY(!HandOverToSetup());
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("系统设置程序不存在，请重新安装软件！")});
        QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Error);
    }
    // dhwlset is made a symbolic link to keep.txt. DeleteSetupProgram must remove neither the link
    // nor its target, because the path is not a regular file.
    void setupFileDeletedOnlyWhenRegular()
    {
        fixture::ProgramDir dir;
        const QString target = dir.file(QStringLiteral("keep.txt"));
        dir.writeFile(QStringLiteral("keep.txt"), "x");
        QVERIFY(QFile::link(target, dir.file(QStringLiteral("dhwlset"))));
        AppDir = dir.dir();
        DeleteSetupProgram();
        QVERIFY(QFile::exists(target));
        QVERIFY(QFileInfo(dir.file(QStringLiteral("dhwlset"))).isSymLink());
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, without a GUI application.
QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
