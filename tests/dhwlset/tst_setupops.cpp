// The setup program's logic: the packing of the fee page, the pages a
// database needs, the confirm sequence with its refusals, the short name.
#include "dhwlset/Dm.h"
#include "dhwlset/MainOps.h"
#include "freight/common/LoginSettings.h"
#include "freight/common/SettingsPacking.h"
#include "platform/db/Db.h"
#include "platform/text/IniFile.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Fixture.h"

#include <QFile>
#include <QTest>

using namespace text;

using namespace common;

using namespace dhwlset;
using SetupDm = dhwlset::Tfrm_dm;   // the main program has a data module of the same name

namespace {

// Counts rows of a query on its own connection.
int count(const QString &dbPath, const QString &sql)
{
    // Opens its own named connection on the file instead of using a data module's, so callers can
    // still count rows after closing dm.ADOC. The result is read from whatever the first column is
    // called, so a bare "count(*)" needs no alias.
    db::Connection c(QStringLiteral("count"));
    c.open(dbPath);
    db::Query q(c, sql);
    q.open();
    return q.toInt(q.fieldNames().value(0));
}

CompanyInfo sampleCompany()
{
    // The company name, net code and company short name carry surrounding blanks, so the confirm
    // tests can check they are stored trimmed; for example, " 岱禾 " is read back as "岱禾". Every
    // required field is filled, so each refusal row only has to empty or spoil one.
    CompanyInfo c;
    c.companyName = QStringLiteral(" 岱禾物流有限公司 ");
    c.netName = QStringLiteral("上海网点");
    c.shortName = QStringLiteral("沪");
    c.netCode = QStringLiteral("2001 ");
    c.mnemonicCode = QStringLiteral("SHWD");
    c.gsShortName = QStringLiteral(" 岱禾 ");
    return c;
}

LoginInput sampleLogin(const QString &pw = QStringLiteral("s3cret"))
{
    // Both password fields get the same text, so the pair passes the mismatch check unless a test
    // changes one of them.
    LoginInput l;
    l.operatorName = QStringLiteral("岱禾公司");
    l.password = pw;
    l.password2 = pw;
    return l;
}

void addLocalBranch(const QString &dbPath, const QString &name = QStringLiteral("本地"))
{
    // Inserts a local branch row (localnet=1) with sfpra1=7. The 7 is a marker that
    // confirmSettingsOnly and surplusLocalBranchesRemoved read back to show the confirm leaves
    // that column alone.
    fixture::execSql(dbPath, QStringLiteral("insert into t_netinfo(netno,netname,netshotname,localnet,sfpra1) values('0001','%1','本',1,7)").arg(name));
}

void addSettings(const QString &dbPath)
{
    // These fee values differ from what PackFees gives for FeeParams{} (2548 and 2), and yffs and
    // both bit columns are set. That lets confirmRowsPresent tell a kept row from a rewritten one.
    fixture::execSql(dbPath, QStringLiteral("insert into t_setting(gsshortname,collmonperrate,collmonmin,collmonnoin,Maintenancefeerate,"
                                            "Maintenancefeemin,yffs,bitpra1,bitpra2) values('旧',3072,1025,0,4096,1030,95,8192,3)"));
}

void addLogin(const QString &appDir)
{
    // Stores operator "老王" with password "old" in the login file. Tests later call matches("old")
    // to see whether these settings survived a confirm.
    QVERIFY(WriteLoginSettings(appDir + QStringLiteral("rarezi.ini"), MakeLoginSettings(QStringLiteral("老王"), QStringLiteral("old"))));
}

} // namespace

// Each private slot is one test. A slot whose name ends in _data supplies the rows for the slot of
// the same stem, which reads them with QFETCH or compares against them with QTEST.
class TestSetupOps : public QObject {
    Q_OBJECT
private slots:
    // The expected columns in every row fit collmonperrate = rate × 1024 + threshold and
    // collmonmin = mode × 1024 + min. For example, "值判断 800" gives 2 × 1024 + 800 = 2848 and 1 ×
    // 1024 + 2 = 1026, and "upper bounds" gives 10 × 1024 + 1000 = 11240 and 1024 + 1000 = 2024.
    void packing_data()
    {
        QTest::addColumn<int>("codMode");
        QTest::addColumn<int>("codRate");
        QTest::addColumn<int>("codThreshold");
        QTest::addColumn<int>("codMin");
        QTest::addColumn<int>("collmonperrate");
        QTest::addColumn<int>("collmonmin");
        QTest::newRow("defaults") << 0 << 2 << 500 << 2 << 2548 << 2;
        QTest::newRow("值判断 800") << 1 << 2 << 800 << 2 << 2848 << 1026;
        QTest::newRow("upper bounds") << 1 << 10 << 1000 << 1000 << 11240 << 2024;
        QTest::newRow("zeros") << 0 << 0 << 0 << 0 << 0 << 0;
    }
    void packing()
    {
        QFETCH(int, codMode);
        QFETCH(int, codRate);
        QFETCH(int, codThreshold);
        QFETCH(int, codMin);
        QFETCH(int, collmonperrate);
        QFETCH(int, collmonmin);
        FeeParams f;
        // Only the collection-fee group is set. The valuation group and the tick keep FeeParams'
        // defaults, which the fixed expectations below check.
        f.cod = FeeGroup{codMode, codRate, codThreshold, codMin};
        const PackedFees p = PackFees(f);
        QCOMPARE(p.collmonperrate, collmonperrate);
        QCOMPARE(p.collmonmin, collmonmin);
        // The valuation group keeps its defaults; the tick is on by default.
        QCOMPARE(p.Maintenancefeerate, 2548);
        QCOMPARE(p.Maintenancefeemin, 2);
        QCOMPARE(p.collmonnoin, true);
        // The main program decodes what was packed.
        SettingsRow row;
        row.collmonperrate = p.collmonperrate;
        row.collmonmin = p.collmonmin;
        const DecodedSettings d = DecodeSettingsRow(row);
        QCOMPARE(d.CodFeeRate, codRate);
        QCOMPARE(d.CodFeeThreshold, codThreshold);
        QCOMPARE(d.CodFeeMode, codMode);
        QCOMPARE(d.CodFeeMin, codMin);
    }

    void modeNotes()
    {
        // Mode index 0 is "见数涨" and index 1 is "值判断". The notes are checked by prefix only, and
        // the threshold field is shown for mode 1 and hidden for mode 0.
        QCOMPARE(FeeModeNames(), QStringList({QStringLiteral("见数涨"), QStringLiteral("值判断")}));
        QVERIFY(FeeModeNote(0).startsWith(QStringLiteral("每超过1000，计一个最小值。")));
        QVERIFY(FeeModeNote(1).startsWith(QStringLiteral("整千元按费率计费，不足千元进行值判断。")));
        QVERIFY(!FeeModeShowsThreshold(0));
        QVERIFY(FeeModeShowsThreshold(1));
    }

    void pagesShown_data()
    {
        // Inputs are the number of local branch rows, whether another branch's row exists, the
        // number of settings rows and whether login settings exist. The expected columns follow
        // three rules. The company page shows only with no localnet=1 row, and a remote row does
        // not count. The fees page shows only with no settings row. The login page shows only
        // without login settings.
        QTest::addColumn<int>("localRows");
        QTest::addColumn<bool>("remoteRow");
        QTest::addColumn<int>("settingRows");
        QTest::addColumn<bool>("loginSet");
        QTest::addColumn<bool>("company");
        QTest::addColumn<bool>("fees");
        QTest::addColumn<bool>("login");
        QTest::newRow("fresh database") << 0 << false << 0 << false << true << true << true;
        QTest::newRow("fresh database, login carried over") << 0 << false << 0 << true << true << true << false;
        QTest::newRow("only other branches") << 0 << true << 1 << true << true << false << false;
        QTest::newRow("branch, no settings") << 1 << true << 0 << true << false << true << false;
        QTest::newRow("branch, no settings, no login") << 1 << false << 0 << false << false << true << true;
        QTest::newRow("both rows, no login") << 1 << true << 1 << false << false << false << true;
        QTest::newRow("everything set") << 1 << true << 1 << true << false << false << false;
        QTest::newRow("two local branches, two settings rows") << 2 << false << 2 << true << false << false << false;
    }
    void pagesShown()
    {
        QFETCH(int, localRows);
        QFETCH(bool, remoteRow);
        QFETCH(int, settingRows);
        QFETCH(bool, loginSet);
        fixture::ProgramDir dir;
        for (int i = 0; i < localRows; ++i)
            addLocalBranch(dir.dbPath());
        if (remoteRow)
            fixture::execSql(dir.dbPath(), QStringLiteral("insert into t_netinfo(netno,netname,localnet) values('0002','北京',0)"));
        for (int i = 0; i < settingRows; ++i)
            addSettings(dir.dbPath());
        if (loginSet)
            addLogin(dir.dir());
        // The data module connects only after all seeding, so PagesToShow sees every row written
        // through the fixture's separate connection.
        SetupDm dm;
        QVERIFY(dm.Connect(dir.dir()));
        // The login file path is passed even when addLogin never wrote it, so a missing file has
        // to count as no login settings.
        const SetupPages p = PagesToShow(dm.ADOC, dir.file(QStringLiteral("rarezi.ini")));
        QTEST(p.company, "company");
        QTEST(p.fees, "fees");
        QTEST(p.login, "login");
    }

    void connectRefusesMissingOrForeignFile()
    {
        // Four cases where Connect must fail: no file, a file of foreign bytes, an empty file, and
        // a SQLite file lacking the program's tables. The first must not leave a new empty
        // database behind, and after each of the others the connection must stay closed.
        fixture::ProgramDir dir;
        QFile::remove(dir.dbPath());
        SetupDm dm;
        QVERIFY(!dm.Connect(dir.dir()));
        QVERIFY(!QFile::exists(dir.dbPath()));   // no empty database created
        dir.writeFile(QStringLiteral("dhdb.dat"), QByteArray("A foreign database file, not SQLite at all..."));
        QVERIFY(!dm.Connect(dir.dir()));
        QVERIFY(!dm.ADOC.isOpen());
        // A zero-length file and another program's SQLite file lack the tables.
        dir.writeFile(QStringLiteral("dhdb.dat"), QByteArray());
        QVERIFY(!dm.Connect(dir.dir()));
        QVERIFY(!dm.ADOC.isOpen());
        QFile::remove(dir.dbPath());
        // execSql makes a fresh SQLite file holding only an unrelated table, so the file opens as
        // SQLite but fails the table check.
        fixture::execSql(dir.dbPath(), QStringLiteral("create table notes(id integer primary key, body text)"));
        QVERIFY(!dm.Connect(dir.dir()));
        QVERIFY(!dm.ADOC.isOpen());
    }

    // A database another program holds (begin exclusive) past the busy
    // timeout is not reported as missing: the test says it is busy, and
    // succeeds once it is free.
    void connectToADatabaseHeldByAnotherProgram()
    {
        fixture::ProgramDir dir;
        // A second connection on the same file holds an exclusive transaction until the rollback
        // below, so the data module cannot get in while it lasts.
        db::Connection other(QStringLiteral("other_copy"));
        other.open(dir.dbPath());
        other.execRaw(QStringLiteral("begin exclusive"));
        SetupDm dm;
        bool busy = false;
        // The optional pointer reports why Connect failed. It is true for the locked file and
        // false after a success or for a missing file. The same variable is reused, so each call
        // must write it: the true from the first call becomes false after the second.
        QVERIFY(!dm.Connect(dir.dir(), &busy));
        QVERIFY(busy);
        QVERIFY(!dm.ADOC.isOpen());
        other.execRaw(QStringLiteral("rollback"));
        QVERIFY(dm.Connect(dir.dir(), &busy));
        QVERIFY(!busy);
        // A missing file is not busy.
        dm.ADOC.close();
        QFile::remove(dir.dbPath());
        QVERIFY(!dm.Connect(dir.dir(), &busy));
        QVERIFY(!busy);
    }

    void confirmFreshDatabase()
    {
        fixture::ProgramDir dir;
        SetupDm dm;
        QVERIFY(dm.Connect(dir.dir()));
        const SetupPages pages = PagesToShow(dm.ADOC, dir.file(QStringLiteral("rarezi.ini")));
        FeeParams fees;
        // Mode 1, rate 2, threshold 800 and min 2 are the "值判断 800" packing row, so the settings
        // row must hold 2848 and 1026. collmonnoin false is stored as 0.
        fees.cod = FeeGroup{1, 2, 800, 2};
        fees.collmonnoin = false;
        // Message boxes raised by ConfirmSetup are collected in rec.boxes. If any appear, QVERIFY2
        // prints their texts joined by '|'.
        ui::MessageRecorder rec;
        // The password is given with blanks around it. The matches checks below show it is stored
        // trimmed.
        QCOMPARE(ConfirmSetup(&dm.ADOC, dir.dir(), pages, sampleCompany(), fees, sampleLogin(QStringLiteral("  s3cret "))),
                 ConfirmOutcome::Done);
        QVERIFY2(rec.boxes.empty(), qPrintable(rec.texts().join(u'|')));

        db::Query n(dm.ADOC, QStringLiteral("select * from t_netinfo"));
        n.open();
        QCOMPARE(n.recordCount(), 1);
        // The net code and company name come back without the blanks sampleCompany gave them.
        QCOMPARE(n.str(QStringLiteral("netno")), QStringLiteral("2001"));
        QCOMPARE(n.str(QStringLiteral("netname")), QStringLiteral("上海网点"));
        QCOMPARE(n.str(QStringLiteral("netshotname")), QStringLiteral("沪"));
        QCOMPARE(n.str(QStringLiteral("netcompanyname")), QStringLiteral("岱禾物流有限公司"));
        QCOMPARE(n.str(QStringLiteral("Mnemoniccode")), QStringLiteral("SHWD"));
        QCOMPARE(n.toInt(QStringLiteral("localnet")), 1);
        // A fresh branch row leaves sfpra1 NULL, unlike addLocalBranch's marker 7.
        QVERIFY(n.isNull(QStringLiteral("sfpra1")));

        db::Query s(dm.ADOC, QStringLiteral("select * from t_setting"));
        s.open();
        QCOMPARE(s.recordCount(), 1);
        QCOMPARE(s.str(QStringLiteral("gsshortname")), QStringLiteral("岱禾"));
        QCOMPARE(s.toInt(QStringLiteral("collmonperrate")), 2848);
        QCOMPARE(s.toInt(QStringLiteral("collmonmin")), 1026);
        QCOMPARE(s.toInt(QStringLiteral("collmonnoin")), 0);
        QCOMPARE(s.toInt(QStringLiteral("Maintenancefeerate")), 2548);
        QCOMPARE(s.toInt(QStringLiteral("Maintenancefeemin")), 2);
        // The main program's settings dialog fills these.
        QVERIFY(s.isNull(QStringLiteral("yffs")));
        QVERIFY(s.isNull(QStringLiteral("bitpra1")));
        QVERIFY(s.isNull(QStringLiteral("bitpra2")));

        IniFile ini(dir.file(QStringLiteral("rarezi.ini")));
        // The confirm writes databasetype as 1 in the [database] section of the same file that
        // holds the login.
        QCOMPARE(ini.readInteger(QStringLiteral("database"), QStringLiteral("databasetype")), 1);
        const LoginSettings login = ReadLoginSettings(ini.path());
        QVERIFY(login.isComplete());
        QCOMPARE(login.operatorName, QStringLiteral("岱禾公司"));
        // Stored as the login compares it: trimmed, exact in case; never in clear.
        QVERIFY(login.matches(QStringLiteral("s3cret")));
        QVERIFY(!login.matches(QStringLiteral("S3cret")));
        QFile f(ini.path());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Reads the raw file to check the password text appears nowhere in it, not only that
        // matches accepts it.
        QVERIFY(!f.readAll().contains("s3cret"));
        // It holds the login's salt and hash: private, as the database.
        QCOMPARE(f.permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(QFile(dir.dbPath()).permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);
    }

    void confirmDefaultsStoredUnchanged()
    {
        fixture::ProgramDir dir;
        SetupDm dm;
        QVERIFY(dm.Connect(dir.dir()));
        const SetupPages pages = PagesToShow(dm.ADOC, dir.file(QStringLiteral("rarezi.ini")));
        ui::MessageRecorder rec;
        // FeeParams{} stores the numbers of the "defaults" packing row, 2548 and 2, for both fee
        // groups, with the tick on.
        QCOMPARE(ConfirmSetup(&dm.ADOC, dir.dir(), pages, sampleCompany(), FeeParams{}, sampleLogin()), ConfirmOutcome::Done);
        db::Query s(dm.ADOC, QStringLiteral("select * from t_setting"));
        s.open();
        QCOMPARE(s.toInt(QStringLiteral("collmonperrate")), 2548);
        QCOMPARE(s.toInt(QStringLiteral("collmonmin")), 2);
        QCOMPARE(s.toInt(QStringLiteral("Maintenancefeerate")), 2548);
        QCOMPARE(s.toInt(QStringLiteral("Maintenancefeemin")), 2);
        QCOMPARE(s.toBool(QStringLiteral("collmonnoin")), true);
    }

    // Branch row there, no settings row: only the fee page; the settings row
    // is written without gsshortname and the branch rows stay as they are.
    void confirmSettingsOnly()
    {
        fixture::ProgramDir dir;
        addLocalBranch(dir.dbPath());
        addLogin(dir.dir());
        SetupDm dm;
        QVERIFY(dm.Connect(dir.dir()));
        const SetupPages pages = PagesToShow(dm.ADOC, dir.file(QStringLiteral("rarezi.ini")));
        // With a local branch and login settings present, only the fees page is shown. This result
        // decides which inputs ConfirmSetup checks.
        QVERIFY(!pages.company && pages.fees && !pages.login);
        ui::MessageRecorder rec;
        // The company input is not on a shown page: its empty fields are no refusal.
        QCOMPARE(ConfirmSetup(&dm.ADOC, dir.dir(), pages, CompanyInfo{}, FeeParams{}, LoginInput{}), ConfirmOutcome::Done);
        QVERIFY(rec.boxes.empty());
        db::Query s(dm.ADOC, QStringLiteral("select * from t_setting"));
        s.open();
        QCOMPARE(s.recordCount(), 1);
        // gsshortname belongs to the hidden company page, so the new settings row leaves it NULL.
        QVERIFY(s.isNull(QStringLiteral("gsshortname")));
        QCOMPARE(s.toInt(QStringLiteral("collmonperrate")), 2548);
        db::Query n(dm.ADOC, QStringLiteral("select * from t_netinfo"));
        n.open();
        QCOMPARE(n.recordCount(), 1);
        QCOMPARE(n.str(QStringLiteral("netname")), QStringLiteral("本地"));
        // The existing branch keeps both its name and its sfpra1 marker.
        QCOMPARE(n.toInt(QStringLiteral("sfpra1")), 7);
        // The login settings already there are kept.
        QVERIFY(ReadLoginSettings(dir.file(QStringLiteral("rarezi.ini"))).matches(QStringLiteral("old")));
    }

    // Both rows there: "确认" leaves the settings row as it was and goes on;
    // with no login settings only they are written.
    void confirmRowsPresent_data()
    {
        QTest::addColumn<bool>("loginSet");
        QTest::newRow("everything set") << true;
        QTest::newRow("login missing") << false;
    }
    void confirmRowsPresent()
    {
        QFETCH(bool, loginSet);
        fixture::ProgramDir dir;
        addLocalBranch(dir.dbPath());
        addSettings(dir.dbPath());
        if (loginSet)
            addLogin(dir.dir());
        SetupDm dm;
        QVERIFY(dm.Connect(dir.dir()));
        const SetupPages pages = PagesToShow(dm.ADOC, dir.file(QStringLiteral("rarezi.ini")));
        // With both rows present, neither the company page nor the fees page is shown. The login
        // page shows only when addLogin was skipped.
        QCOMPARE(pages.login, !loginSet);
        QVERIFY(!pages.company && !pages.fees);
        ui::MessageRecorder rec;
        // An empty company and default fees belong to hidden pages, so they neither cause a
        // refusal nor overwrite the row. The login "neu" belongs to a page shown only when login
        // settings were missing.
        QCOMPARE(ConfirmSetup(&dm.ADOC, dir.dir(), pages, CompanyInfo{}, FeeParams{}, sampleLogin(QStringLiteral("neu"))),
                 ConfirmOutcome::Done);
        QVERIFY(rec.boxes.empty());
        db::Query s(dm.ADOC, QStringLiteral("select * from t_setting"));
        s.open();
        QCOMPARE(s.recordCount(), 1);
        // The values are addSettings' own, including yffs and bitpra1, which the setup itself
        // never fills.
        QCOMPARE(s.str(QStringLiteral("gsshortname")), QStringLiteral("旧"));
        QCOMPARE(s.toInt(QStringLiteral("collmonperrate")), 3072);
        QCOMPARE(s.toInt(QStringLiteral("yffs")), 95);
        QCOMPARE(s.toInt(QStringLiteral("bitpra1")), 8192);
        const LoginSettings l = ReadLoginSettings(dir.file(QStringLiteral("rarezi.ini")));
        // These two checks mirror each other: the old login survives when it existed, and
        // otherwise the new one is saved.
        QCOMPARE(l.matches(QStringLiteral("old")), loginSet);
        QCOMPARE(l.matches(QStringLiteral("neu")), !loginSet);
    }

    void refusals_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("field");      // company field emptied, or a login case
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        // Outcomes are carried as int and compared as int in refusals.
        const int notConnected = int(ConfirmOutcome::NotConnected);
        const int missing = int(ConfirmOutcome::MissingCompanyField);
        const int login = int(ConfirmOutcome::LoginRefused);
        // The unconnected case passes a null connection and expects the title "设置未保存" instead of
        // "错误".
        QTest::newRow("not connected") << false << "" << notConnected << msg::NotSaved << QStringLiteral("设置未保存");
        QTest::newRow("company name") << true << "companyName" << missing << msg::MissingField << QStringLiteral("错误");
        QTest::newRow("net name blanks") << true << "netName" << missing << msg::MissingField << QStringLiteral("错误");
        QTest::newRow("short name") << true << "shortName" << missing << msg::MissingField << QStringLiteral("错误");
        QTest::newRow("net code") << true << "netCode" << missing << msg::MissingField << QStringLiteral("错误");
        // "empty password" clears both fields, and "blank password" sets both to three spaces.
        // Both get the same refusal, as blanks are trimmed away.
        QTest::newRow("empty password") << true << "password" << login << msg::EmptyPassword << QStringLiteral("错误");
        QTest::newRow("blank password") << true << "blankPassword" << login << msg::EmptyPassword << QStringLiteral("错误");
        QTest::newRow("passwords differ") << true << "mismatch" << login << msg::PasswordMismatch << QStringLiteral("错误");
        QTest::newRow("no operator name") << true << "operator" << login << msg::EmptyOperator << QStringLiteral("错误");
        // A full-width space is a blank like any other.
        QTest::newRow("company name of a full-width space") << true << "companyIdeographic" << missing << msg::MissingField
                                                            << QStringLiteral("错误");
        QTest::newRow("operator name of a full-width space") << true << "operatorIdeographic" << login << msg::EmptyOperator
                                                             << QStringLiteral("错误");
        // "rarezi.ini" is GBK: the name is refused, not written as "张?".
        QTest::newRow("operator name with an emoji") << true << "emoji" << login
                                                     << QStringLiteral("操作员名称中的字符“😀”无法保存，请改用其他字符！")
                                                     << QStringLiteral("错误");
        QTest::newRow("operator name in Extension B") << true << "extB" << login
                                                      << QStringLiteral("操作员名称中的字符“\U00020BB7”无法保存，请改用其他字符！")
                                                      << QStringLiteral("错误");
        // A line in the name would split "rarezi.ini" [login].
        QTest::newRow("operator name with a line break") << true << "operatorBreak" << login
                                                         << QStringLiteral("操作员名称不能含有换行符、制表符等控制字符！")
                                                         << QStringLiteral("错误");
        // "岱禾物流公司管理员甲a" is ten Chinese characters at 2 bytes each plus one Latin byte: 21 bytes,
        // one over the 20 the message allows.
        QTest::newRow("operator name of 21 bytes") << true << "operatorLong" << login
                                                   << QStringLiteral("操作员名称最多只能输入 20 个字节（一个汉字占 2 个字节）！")
                                                   << QStringLiteral("错误");
        // The branch dialog's limits and characters for the same columns.
        const int company = int(ConfirmOutcome::CompanyRefused);
        const QString emoji = QStringLiteral("中的字符“😀”无法保存，请改用其他字符！");
        // 21 Latin "a" are 21 bytes against a limit of 20. Below, 300 × "岱" makes 600 bytes
        // against a limit of 50.
        QTest::newRow("branch name of 21 characters") << true << "netNameLong" << company
                                                      << QStringLiteral("网点名称最多只能输入 20 个字节（一个汉字占 2 个字节）！")
                                                      << QStringLiteral("错误");
        QTest::newRow("company name of 300 characters") << true << "companyLong" << company
                                                        << QStringLiteral("公司名称最多只能输入 50 个字节（一个汉字占 2 个字节）！")
                                                        << QStringLiteral("错误");
        QTest::newRow("emoji in the company name") << true << "emoji:companyName" << company << "公司名称" + emoji << QStringLiteral("错误");
        QTest::newRow("emoji in the branch name") << true << "emoji:netName" << company << "网点名称" + emoji << QStringLiteral("错误");
        QTest::newRow("emoji in the short name") << true << "emoji:shortName" << company << "网点简称" + emoji << QStringLiteral("错误");
        QTest::newRow("emoji in the mnemonic") << true << "emoji:mnemonicCode" << company << "助记码" + emoji << QStringLiteral("错误");
        QTest::newRow("emoji in the company short name") << true << "emoji:gsShortName" << company << "公司简称" + emoji << QStringLiteral("错误");
        QTest::newRow("Extension B in the branch name") << true << "extB:netName" << company
                                                        << QStringLiteral("网点名称中的字符“\U00020000”无法保存，请改用其他字符！")
                                                        << QStringLiteral("错误");
        // The code field gets only the emoji, and the refusal names the digits-only rule rather
        // than the character.
        QTest::newRow("emoji in the code") << true << "emoji:netCode" << company << QStringLiteral("网点代码只能输入数字！") << QStringLiteral("错误");
        QTest::newRow("letter in the code") << true << "codeLetter" << company << QStringLiteral("网点代码只能输入数字！") << QStringLiteral("错误");
        QTest::newRow("code of five digits") << true << "codeLong" << company << QStringLiteral("网点代码最多只能输入 4 个字符！") << QStringLiteral("错误");
        QTest::newRow("tab in the mnemonic") << true << "mnemonicTab" << company
                                             << QStringLiteral("助记码不能含有换行符、制表符等控制字符！") << QStringLiteral("错误");
        // "沪京" is two characters against the short name's limit of one.
        QTest::newRow("two-character short name") << true << "shortLong" << company
                                                  << QStringLiteral("网点简称最多只能输入 1 个字符！") << QStringLiteral("错误");
    }
    void refusals()
    {
        QFETCH(bool, connected);
        QFETCH(QString, field);
        QFETCH(int, outcome);
        fixture::ProgramDir dir;
        SetupDm dm;
        // All three pages are forced on, whatever the database holds, so every input is checked.
        SetupPages pages{true, true, true};
        if (connected)
            QVERIFY(dm.Connect(dir.dir()));
        CompanyInfo c = sampleCompany();
        LoginInput l = sampleLogin();
        const QString blanks = QStringLiteral("  \t");
        // Each row changes one input. Two fields are emptied and two are set to a space and a tab,
        // so both empty and blank text count as missing.
        if (field == u"companyName") c.companyName = QString();
        if (field == u"netName") c.netName = blanks;
        if (field == u"shortName") c.shortName = QString();
        if (field == u"netCode") c.netCode = blanks;
        if (field == u"password") l.password = l.password2 = QString();
        if (field == u"blankPassword") l.password = l.password2 = QStringLiteral("   ");
        if (field == u"mismatch") l.password2 = QStringLiteral("s3cre");
        if (field == u"operator") l.operatorName = QStringLiteral(" ");
        if (field == u"companyIdeographic") c.companyName = QStringLiteral("\u3000");
        if (field == u"operatorIdeographic") l.operatorName = QStringLiteral("\u3000\u3000");
        if (field == u"emoji") l.operatorName = QStringLiteral("张😀");
        // The character before "野" lies outside the Basic Multilingual Plane, like the emoji, and
        // the expected refusal names it.
        if (field == u"extB") l.operatorName = QStringLiteral("\U00020BB7野");
        if (field == u"operatorBreak") l.operatorName = QStringLiteral("管理员\nrounds=1");
        if (field == u"operatorLong") l.operatorName = QStringLiteral("岱禾物流公司管理员甲a");
        if (field == u"netNameLong") c.netName = QString(21, u'a');
        if (field == u"companyLong") c.companyName = QString(300, u'岱');
        // For "emoji:" and "extB:" rows, the part after the colon picks the field, and unknown
        // names fall through to gsShortName. A "岱" in front would already break the short name's
        // one-character limit and the code's digits rule, so those two get the bad character
        // alone. The others get "岱" before it.
        if (field.startsWith(u"emoji:") || field.startsWith(u"extB:")) {
            const QString bad = field.startsWith(u"emoji:") ? QStringLiteral("😀") : QStringLiteral("\U00020000");
            const QString which = field.section(u':', 1);
            QString *t = which == u"companyName" ? &c.companyName : which == u"netName" ? &c.netName
                       : which == u"shortName" ? &c.shortName : which == u"netCode" ? &c.netCode
                       : which == u"mnemonicCode" ? &c.mnemonicCode : &c.gsShortName;
            *t = which == u"shortName" || which == u"netCode" ? bad : QStringLiteral("岱") + bad;
        }
        if (field == u"codeLetter") c.netCode = QStringLiteral("20a1");
        if (field == u"codeLong") c.netCode = QStringLiteral("20011");
        if (field == u"mnemonicTab") c.mnemonicCode = QStringLiteral("SH\tWD");
        if (field == u"shortLong") c.shortName = QStringLiteral("沪京");
        ui::MessageRecorder rec;
        // Without a connection a null pointer is passed, and dm then has no open connection.
        QCOMPARE(int(ConfirmSetup(connected ? &dm.ADOC : nullptr, dir.dir(), pages, c, FeeParams{}, l)), outcome);
        // Each refused press shows exactly one message box.
        QCOMPARE(rec.boxes.size(), size_t(1));
        QTEST(rec.boxes[0].text, "text");
        QTEST(rec.boxes[0].title, "title");
        // "databasetype" is written at every press; nothing else is.
        const QString ini = dir.file(QStringLiteral("rarezi.ini"));
        QCOMPARE(IniFile(ini).readInteger(QStringLiteral("database"), QStringLiteral("databasetype")), 1);
        QVERIFY(!IniFile(ini).hasSection(QStringLiteral("login")));
        // dm.ADOC is closed so count's own connection reads the file. In the unconnected row it
        // was never open.
        dm.ADOC.close();
        QCOMPARE(count(dir.dbPath(), QStringLiteral("select count(*) from t_netinfo")), 0);
        QCOMPARE(count(dir.dbPath(), QStringLiteral("select count(*) from t_setting")), 0);
    }

    // The branch row and the settings row are written together or not at all.
    void failedSettingsWriteLeavesNoBranch()
    {
        fixture::ProgramDir dir;
        SetupDm dm;
        QVERIFY(dm.Connect(dir.dir()));
        const SetupPages pages = PagesToShow(dm.ADOC, dir.file(QStringLiteral("rarezi.ini")));
        // The trigger aborts any insert into t_setting with the message "disk full". The t_netinfo
        // count of 0 below shows the branch write was undone with it.
        dm.ADOC.execRaw(QStringLiteral("create trigger no_setting before insert on t_setting begin select raise(abort, 'disk full'); end"));
        ui::MessageRecorder rec;
        QCOMPARE(ConfirmSetup(&dm.ADOC, dir.dir(), pages, sampleCompany(), FeeParams{}, sampleLogin()), ConfirmOutcome::WriteFailed);
        QCOMPARE(rec.boxes.size(), size_t(1));
        // The box starts with msg::DbWriteFailed and carries the database's own error text after
        // it.
        QVERIFY(rec.boxes[0].text.startsWith(msg::DbWriteFailed));
        QVERIFY(rec.boxes[0].text.contains(QStringLiteral("disk full")));
        QCOMPARE(rec.boxes[0].title, QStringLiteral("错误"));
        // No transaction is left open after the failure, so later statements on this connection
        // are not caught inside it.
        QVERIFY(!dm.ADOC.inTransaction());
        db::Query n(dm.ADOC, QStringLiteral("select count(*) as n from t_netinfo"));
        n.open();
        QCOMPARE(n.toInt(QStringLiteral("n")), 0);
        // No login settings either: the next start asks for everything again.
        QVERIFY(!ReadLoginSettings(dir.file(QStringLiteral("rarezi.ini"))).isComplete());
        // Once the cause is gone, the same press succeeds.
        dm.ADOC.execRaw(QStringLiteral("drop trigger no_setting"));
        rec.clear();
        // The pages from before the failure are reused, and rec.clear() empties the boxes so the
        // success is judged alone.
        QCOMPARE(ConfirmSetup(&dm.ADOC, dir.dir(), pages, sampleCompany(), FeeParams{}, sampleLogin()), ConfirmOutcome::Done);
        QCOMPARE(count(dir.dbPath(), QStringLiteral("select count(*) from t_netinfo where localnet=1")), 1);
    }

    // The local branch may not take the name of another branch (the name is
    // what every other table stores): refused, nothing written; another
    // name is saved.
    void localNameOfAnotherBranchRefused()
    {
        fixture::ProgramDir dir;
        SetupDm dm;
        QVERIFY(dm.Connect(dir.dir()));
        // Another branch (localnet=0) already uses sampleCompany's net name "上海网点". It is written
        // through a separate connection after Connect.
        fixture::execSql(dir.dbPath(), QStringLiteral("insert into t_netinfo(netno,netname,localnet) values('0002','上海网点',0)"));
        const SetupPages pages = PagesToShow(dm.ADOC, dir.file(QStringLiteral("rarezi.ini")));
        // There is no local branch and no settings row, so both the company page and the fees page
        // are up.
        QVERIFY(pages.company && pages.fees);
        ui::MessageRecorder rec;
        QCOMPARE(ConfirmSetup(&dm.ADOC, dir.dir(), pages, sampleCompany(), FeeParams{}, sampleLogin()),
                 ConfirmOutcome::NameTaken);
        QCOMPARE(rec.texts(), QStringList{"网点名称“上海网点”已经是另一个网点的名称，请换一个名称！"});
        QCOMPARE(rec.boxes[0].title, QStringLiteral("错误"));
        QVERIFY(!dm.ADOC.inTransaction());
        // The one row left is the other branch's, and neither settings nor login were written.
        QCOMPARE(count(dir.dbPath(), QStringLiteral("select count(*) from t_netinfo")), 1);
        QCOMPARE(count(dir.dbPath(), QStringLiteral("select count(*) from t_setting")), 0);
        QVERIFY(!ReadLoginSettings(dir.file(QStringLiteral("rarezi.ini"))).isComplete());
        CompanyInfo other = sampleCompany();
        other.netName = QStringLiteral("上海总部");
        rec.clear();
        QCOMPARE(ConfirmSetup(&dm.ADOC, dir.dir(), pages, other, FeeParams{}, sampleLogin()), ConfirmOutcome::Done);
        QCOMPARE(count(dir.dbPath(), QStringLiteral("select count(*) from t_netinfo where localnet=1 and netname='上海总部'")), 1);
    }

    // Several local branch rows while the company page is up: one remains and is edited.
    void surplusLocalBranchesRemoved()
    {
        fixture::ProgramDir dir;
        SetupDm dm;
        QVERIFY(dm.Connect(dir.dir()));
        // Pages are taken before the local rows are added, so the company page is up although two
        // local rows exist when the confirm runs.
        const SetupPages pages = PagesToShow(dm.ADOC, dir.file(QStringLiteral("rarezi.ini")));
        addLocalBranch(dir.dbPath(), QStringLiteral("甲"));
        addLocalBranch(dir.dbPath(), QStringLiteral("乙"));
        fixture::execSql(dir.dbPath(), QStringLiteral("insert into t_netinfo(netno,netname,localnet) values('0002','北京',0)"));
        ui::MessageRecorder rec;
        QCOMPARE(ConfirmSetup(&dm.ADOC, dir.dir(), pages, sampleCompany(), FeeParams{}, sampleLogin()), ConfirmOutcome::Done);
        db::Query n(dm.ADOC, QStringLiteral("select * from t_netinfo where localnet=1"));
        n.open();
        // Of the two local rows exactly one remains, renamed to the typed net name. Its sfpra1
        // marker and the remote row are untouched.
        QCOMPARE(n.recordCount(), 1);
        QCOMPARE(n.str(QStringLiteral("netname")), QStringLiteral("上海网点"));
        QCOMPARE(n.toInt(QStringLiteral("sfpra1")), 7);   // not written
        QCOMPARE(count(dir.dbPath(), QStringLiteral("select count(*) from t_netinfo where localnet=0")), 1);
    }

    void shortNameKeys_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        // Once current holds one character, any printable key is refused, Chinese, Latin or digit
        // alike. Backspace, enter and keys with no text pass.
        QTest::newRow("first character") << "" << QStringLiteral("沪") << false;
        QTest::newRow("second Chinese character") << QStringLiteral("沪") << QStringLiteral("京") << true;
        QTest::newRow("second Latin character") << "A" << "B" << true;
        QTest::newRow("digit after Chinese") << QStringLiteral("沪") << "1" << true;
        QTest::newRow("backspace") << QStringLiteral("沪") << "\b" << false;
        QTest::newRow("enter") << QStringLiteral("沪") << "\r" << false;
        QTest::newRow("keys that type nothing") << QStringLiteral("沪") << "" << false;
    }
    void shortNameKeys()
    {
        QFETCH(QString, current);
        QFETCH(QString, typed);
        // The 1 matches the one-character limit in the short name's refusal message.
        QTEST(ShortNameRefusesKey(current, 1, typed), "refused");
    }

    void shortNamePadding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("padded");
        // Empty stays empty, so the confirm refuses it as a missing field.
        QTest::newRow("empty") << "" << "";
        // Surrounding blanks are trimmed, so blanks alone leave nothing, and so does a full-width
        // space.
        QTest::newRow("blanks") << "  " << "";
        QTest::newRow("one character") << QStringLiteral(" 沪 ") << QStringLiteral("沪");
        // QCOMPARE treats a null QString and an empty one as equal, so either result passes.
        QTest::newRow("full-width space is blank") << QStringLiteral("\u3000") << QString();
    }
    void shortNamePadding()
    {
        QFETCH(QString, text);
        QTEST(PadShortName(text, 1), "padded");
    }

    void pageLabel()
    {
        // The first argument is a zero-based page index, shown plus one, and the second is the
        // total, shown as given: 1 of 4 reads "2/4".
        QCOMPARE(PageLabelText(0, 1), QStringLiteral("页号：1/1"));
        QCOMPARE(PageLabelText(1, 4), QStringLiteral("页号：2/4"));
        // The index counts hidden pages too.
        QCOMPARE(PageLabelText(2, 2), QStringLiteral("页号：3/2"));
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication rather than a QApplication.
QTEST_GUILESS_MAIN(TestSetupOps)
#include "tst_setupops.moc"
