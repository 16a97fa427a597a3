// The setup window driven offscreen: the connection test and the pages it
// shows, the company page's boxes, the mode lists, the keys and "确认".
#include "dhwlset/Dm.h"
#include "dhwlset/Globe.h"
#include "dhwlset/Main.h"
#include "freight/common/LoginSettings.h"
#include "platform/db/Db.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/EntryWalk.h"
#include "tests/support/Fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>

using namespace common;

using namespace dhwlset;
using SetupDm = dhwlset::Tfrm_dm;   // the main program has a data module of the same name

namespace {

// Sends each character as its own key event carrying only text, so the box's filters, length
// checks and textChanged handlers run once per character as when typing; setText would skip that
// path.
void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), {});
}

// The tests below check where the focus lands after Return in each box.
void pressEnter(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

// A window on a program directory, with its own data module.
struct Setup {
    // Program directory made for each Setup; the tests reach its database through dbPath() and
    // files such as "rarezi.ini" and "freight" through file().
    fixture::ProgramDir dir;
    // Declared before w, so it is destroyed after the window, because members are destroyed in
    // reverse order.
    SetupDm dm;
    // Held by pointer so it can be built in the constructor body, after dhwlset::frm_dm points at
    // dm.
    std::unique_ptr<TFrm_main> w;
    // Every path the window asked to start, in order; it stays empty when "确认" refuses or the
    // window is closed.
    QStringList started;

    Setup()
    {
        // Set before the window is built, so anything the window reaches through dhwlset::frm_dm
        // finds this fixture's module.
        dhwlset::frm_dm = &dm;
        w = std::make_unique<TFrm_main>(dir.dir());
        // Replaces the launcher: the path is recorded and success is reported, so no process is
        // started.
        w->startProgram = [this](const QString &p) { started << p; return true; };
        w->show();
        // The focus and visibility checks in the tests need a shown, exposed window.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    // Cleared so the global does not outlive dm, which is destroyed right after this body.
    ~Setup() { dhwlset::frm_dm = nullptr; }
    // Looks a child up by object name anywhere under the window; the result is nullptr when no
    // child has that name and type.
    template <typename T = QWidget> T *get(const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    QTabWidget *tabs() { return get<QTabWidget>("RzPageControl1"); }
    // Asks the tab widget about the page's own index, so the check does not depend on the order of
    // the pages.
    bool tabShown(const char *page) { return tabs()->isTabVisible(tabs()->indexOf(get(page))); }
    // The connection test; most tests call it first because pages 3 to 5 stay hidden until it has
    // run.
    void test() { get<QPushButton>("RBB_test")->click(); }
};

} // namespace

class TestSetupWindow : public QObject {
    Q_OBJECT
private slots:
    // Before any test, only the connection page is shown, and the database type list is disabled
    // with its single entry.
    void startsOnConnectionPage()
    {
        Setup s;
        QCOMPARE(s.w->windowTitle(), QStringLiteral("岱禾专线物流设置程序"));
        QVERIFY(s.w->width() >= 535 && s.w->height() >= 350);
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet1"));
        QVERIFY(!s.tabShown("TabSheet3") && !s.tabShown("TabSheet4") && !s.tabShown("TabSheet5"));
        QCOMPARE(s.get<QLabel>("RzLabel54")->text(), QStringLiteral("页号：1/1"));
        auto *type = s.get<QComboBox>("RCB_databasetype");
        QVERIFY(!type->isEnabled());
        QCOMPARE(type->count(), 1);
        QCOMPARE(type->itemText(0), QStringLiteral("ACCESS数据库"));
        // "关闭" 81 pixels from the right edge of the bottom panel, "确认" 81 left of it.
        auto *panel = s.get("RP_buttom");
        QCOMPARE(s.get("RBB_cancel")->x(), panel->width() - 81);
        QCOMPARE(s.get("RBB_ok")->x(), panel->width() - 162);
        // After construction, the global AppDir equals the directory passed to the window.
        QCOMPARE(AppDir, s.dir.dir());
    }

    // On the delivered database, the test shows all three settings pages, goes to the company page
    // and fills in the defaults.
    void freshDatabaseShowsAllPagesWithDefaults()
    {
        Setup s;
        ui::MessageRecorder rec;
        s.test();
        // MessageRecorder collects the boxes instead of showing them; none is expected on this
        // path.
        QVERIFY(rec.boxes.empty());
        QVERIFY(s.tabShown("TabSheet3") && s.tabShown("TabSheet4") && s.tabShown("TabSheet5"));
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet3"));
        QCOMPARE(QApplication::focusWidget(), s.get("RE_companyname"));
        // Four pages are now shown, and the company page is the second of them.
        QCOMPARE(s.get<QLabel>("RzLabel54")->text(), QStringLiteral("页号：2/4"));
        QVERIFY(!s.get("RBB_test")->isEnabled());
        // One character, as the short-name refusal in companyAndFeeRefusals also says.
        QCOMPARE(ShortNameLength, 1);
        QCOMPARE(s.get<QLineEdit>("RE_netcode")->text(), QStringLiteral("2001"));
        QCOMPARE(s.get<QLineEdit>("RE_opername")->text(), QStringLiteral("岱禾公司"));
        QCOMPARE(s.get<QLineEdit>("RE_password")->echoMode(), QLineEdit::Password);
        QCOMPARE(s.get<QLineEdit>("RE_password2")->echoMode(), QLineEdit::Password);
        QVERIFY(s.get<QCheckBox>("RCB_in")->isChecked());
        // The rates and minimums of both fee groups start at 2.
        for (const char *box : {"RNE_dshkfl", "RNE_dshkmin", "RNE_bzffl", "RNE_bzfmin"})
            QCOMPARE(s.get<QLineEdit>(box)->text(), QStringLiteral("2"));
        QCOMPARE(s.get<QLineEdit>("RzNumericEdit1")->text(), QStringLiteral("500"));
        // fees() reads the boxes back: the 500 threshold and the valuation rate of 2.
        const FeeParams f = s.w->fees();
        QCOMPARE(f.cod.threshold, 500);
        QCOMPARE(f.valuation.rate, 2);
        // "见数涨": the threshold is hidden and the note explains the mode.
        s.tabs()->setCurrentWidget(s.get("TabSheet4"));
        QVERIFY(!s.get("RzNumericEdit1")->isVisible());
        QVERIFY(s.get<QLabel>("RzLabel62")->text().startsWith(QStringLiteral("每超过1000")));
        // Showing the fee page puts the focus on its first mode list.
        QCOMPARE(QApplication::focusWidget(), s.get("RzComboBox1"));
    }

    // Each fee group's mode list controls only its own threshold box and note.
    void modeListShowsThreshold()
    {
        Setup s;
        ui::MessageRecorder rec;
        s.test();
        s.tabs()->setCurrentWidget(s.get("TabSheet4"));
        auto *mode = s.get<QComboBox>("RzComboBox2");
        // Index 1 is "值判断", the mode in which the threshold box is shown.
        mode->setCurrentIndex(1);
        QVERIFY(s.get("RzNumericEdit2")->isVisible());
        QVERIFY(s.get<QLabel>("RzLabel22")->text().startsWith(QStringLiteral("整千元按费率计费")));
        QVERIFY(!s.get("RzNumericEdit1")->isVisible());   // the other group keeps its mode
        // Mode 0 hides the box again; its default of 500 is still read by fees() below.
        mode->setCurrentIndex(0);
        QVERIFY(!s.get("RzNumericEdit2")->isVisible());
        QCOMPARE(s.w->fees().valuation.threshold, 500);   // stored in both modes
    }

    // A local branch row, a settings row and a login file together make the test refuse changes
    // with one notice.
    void everythingSetSaysSo()
    {
        Setup s;
        // 2548 is 2×1024+500, the packed form that tst_codes decodes as rate 2 and threshold 500.
        fixture::execSql(s.dir.dbPath(), QStringLiteral("insert into t_netinfo(netno,netname,localnet) values('0001','本地',1);"
                                                        "insert into t_setting(collmonperrate) values(2548)"));
        // The login file is the third thing present; loginOnlyWhenRowsExist runs the same rows
        // without it.
        QVERIFY(WriteLoginSettings(s.dir.file(QStringLiteral("rarezi.ini")), MakeLoginSettings(QStringLiteral("a"), QStringLiteral("b"))));
        ui::MessageRecorder rec;
        s.test();
        QCOMPARE(rec.boxes.size(), size_t(1));
        QCOMPARE(rec.boxes[0].text, QStringLiteral("数据已经设定，不能修改！"));
        QCOMPARE(rec.boxes[0].title, QStringLiteral("提示"));
        QVERIFY(!s.tabShown("TabSheet3") && !s.tabShown("TabSheet4") && !s.tabShown("TabSheet5"));
        QVERIFY(!s.get("RBB_test")->isEnabled());
        // "确认" writes nothing, starts the main program and ends.
        rec.clear();
        s.get<QPushButton>("RBB_ok")->click();
        QVERIFY(rec.boxes.empty());
        // The main program is started from the program directory under the name "freight".
        QCOMPARE(s.started, QStringList{s.dir.file(QStringLiteral("freight"))});
        QVERIFY(!s.w->isVisible());
    }

    // With the rows but no login file, only the login page is offered, and no notice is shown.
    void loginOnlyWhenRowsExist()
    {
        Setup s;
        fixture::execSql(s.dir.dbPath(), QStringLiteral("insert into t_netinfo(netno,netname,localnet) values('0001','本地',1);"
                                                        "insert into t_setting(collmonperrate) values(2548)"));
        ui::MessageRecorder rec;
        s.test();
        QVERIFY(rec.boxes.empty());   // not "数据已经设定，不能修改！"
        QVERIFY(!s.tabShown("TabSheet3") && !s.tabShown("TabSheet4") && s.tabShown("TabSheet5"));
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet5"));
        QCOMPARE(s.get<QLabel>("RzLabel54")->text(), QStringLiteral("页号：4/2"));
        // Two different passwords are refused and the window stays.
        auto *pw = s.get<QLineEdit>("RE_password");
        auto *pw2 = s.get<QLineEdit>("RE_password2");
        QCOMPARE(QApplication::focusWidget(), pw);
        // Enter in the first password box moves to the second, and Enter there moves to "确认".
        typeText(pw, QStringLiteral("abc"));
        pressEnter(pw);
        QCOMPARE(QApplication::focusWidget(), pw2);
        typeText(pw2, QStringLiteral("abd"));
        pressEnter(pw2);
        QCOMPARE(QApplication::focusWidget(), s.get("RBB_ok"));
        s.get<QPushButton>("RBB_ok")->click();
        // The mismatch is caught on "确认"; the window stays and nothing is started.
        QCOMPARE(rec.lastText(), QStringLiteral("两次输入的登录密码不一致，请重新输入！"));
        QVERIFY(s.w->isVisible());
        QVERIFY(s.started.isEmpty());
        // Fixing the second box is enough: the next "确认" writes the login file with the default
        // operator name and starts the main program once.
        pw2->setText(QStringLiteral("abc"));
        s.get<QPushButton>("RBB_ok")->click();
        QCOMPARE(s.started.size(), 1);
        const LoginSettings l = ReadLoginSettings(s.dir.file(QStringLiteral("rarezi.ini")));
        QCOMPARE(l.operatorName, QStringLiteral("岱禾公司"));
        QVERIFY(l.matches(QStringLiteral("abc")));
    }

    // Without the database, the test reports in the status bar, not in a box, and can be run
    // again.
    void missingDatabaseShowsPaneAndAllowsRetry()
    {
        Setup s;
        QFile::remove(s.dir.dbPath());
        ui::MessageRecorder rec;
        s.test();
        QVERIFY(rec.boxes.empty());
        QVERIFY(s.get("RSB_set")->isVisible());
        QCOMPARE(s.get<QLabel>("RSP_message")->text(), QStringLiteral("请确认数据库是否存在！"));
        QVERIFY(s.get("RBB_test")->isEnabled());
        // The failed test must not leave an empty database file in its place.
        QVERIFY(!QFile::exists(s.dir.dbPath()));
        // "确认" without a successful test writes only "databasetype".
        s.get<QPushButton>("RBB_ok")->click();
        // One box titled "设置未保存", and the window stays open.
        QCOMPARE(rec.boxes.size(), size_t(1));
        QCOMPARE(rec.boxes[0].title, QStringLiteral("设置未保存"));
        QVERIFY(s.w->isVisible());
        // The database is put back: the test can be pressed again.
        QVERIFY(QFile::copy(QStringLiteral(DELIVERED_DB), s.dir.dbPath()));
        s.test();
        QVERIFY(!s.get("RSB_set")->isVisible());
        QVERIFY(s.tabShown("TabSheet3"));
    }

    // Covers the character filtering, derived values and Enter order on the company and fee pages.
    void companyPageBoxes()
    {
        Setup s;
        ui::MessageRecorder rec;
        s.test();
        auto *netname = s.get<QLineEdit>("RE_netname");
        auto *mnemonic = s.get<QLineEdit>("RE_Mnemoniccode");
        auto *shortname = s.get<QLineEdit>("RE_shortname");
        auto *netcode = s.get<QLineEdit>("RE_netcode");
        // "|" and "^" never get into a text field.
        auto *company = s.get<QLineEdit>("RE_companyname");
        // Typed one character at a time, so each refused character is dropped as it arrives.
        typeText(company, QStringLiteral("岱|禾^物流"));
        QCOMPARE(company->text(), QStringLiteral("岱禾物流"));
        pressEnter(company);
        QCOMPARE(QApplication::focusWidget(), netname);
        typeText(netname, QStringLiteral("上海"));
        // The mnemonic follows the branch name: 上海 gives SH, and 上海网点 gives SHWD.
        QCOMPARE(mnemonic->text(), QStringLiteral("SH"));
        mnemonic->setText(QStringLiteral("XX"));
        typeText(netname, QStringLiteral("网点"));
        QCOMPARE(mnemonic->text(), QStringLiteral("SHWD"));   // what was typed there is replaced
        pressEnter(netname);
        QCOMPARE(QApplication::focusWidget(), shortname);
        typeText(shortname, QStringLiteral("沪京"));
        // The second character is refused because ShortNameLength is 1.
        QCOMPARE(shortname->text(), QStringLiteral("沪"));
        QTest::keyClick(shortname, Qt::Key_Backspace);
        QCOMPARE(shortname->text(), QString());
        // Left empty it stays empty (a "0" would begin every goods number);
        // Enter goes to the net code.
        pressEnter(shortname);
        QCOMPARE(QApplication::focusWidget(), netcode);
        QCOMPARE(shortname->text(), QString());
        // Set with padding; Enter trims it to 2002.
        netcode->setText(QStringLiteral(" 2002 "));
        pressEnter(netcode);
        QCOMPARE(netcode->text(), QStringLiteral("2002"));
        // Enter in the company short name goes to the fee page.
        auto *gs = s.get<QLineEdit>("RE_gsshortname");
        gs->setFocus();
        pressEnter(gs);
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet4"));
        QCOMPARE(QApplication::focusWidget(), s.get("RzComboBox1"));
        // Enter in the last fee box goes to the login page.
        s.get("RNE_dshkmin")->setFocus();
        pressEnter(s.get("RNE_dshkmin"));
        QCOMPARE(QApplication::focusWidget(), s.get("RzComboBox2"));
        // Enter in the valuation minimum, the last fee box, moves to the login page and its first
        // password box.
        s.get("RNE_bzfmin")->setFocus();
        pressEnter(s.get("RNE_bzfmin"));
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet5"));
        QCOMPARE(QApplication::focusWidget(), s.get("RE_password"));
    }

    // "确认" checks the required fields, then writes the local branch row, the settings row and the
    // login file, and starts the main program.
    void confirmWritesAndStartsMainProgram()
    {
        Setup s;
        ui::MessageRecorder rec;
        s.test();
        // A required field missing: back to the company page.
        s.tabs()->setCurrentWidget(s.get("TabSheet5"));
        s.get<QPushButton>("RBB_ok")->click();
        QCOMPARE(rec.lastText(), QStringLiteral("参数未输入，不能保存数据！"));
        QCOMPARE(rec.boxes.back().title, QStringLiteral("错误"));
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet3"));
        // Only the short name missing, after the focus passed through it:
        // refused, and the focus is in it.
        s.get<QLineEdit>("RE_companyname")->setText(QStringLiteral("岱禾物流"));
        s.get<QLineEdit>("RE_netname")->setText(QStringLiteral("广州"));
        auto *shortName = s.get<QLineEdit>("RE_shortname");
        shortName->setFocus();
        s.get<QLineEdit>("RE_netcode")->setFocus();
        rec.clear();
        s.get<QPushButton>("RBB_ok")->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("参数未输入，不能保存数据！")});
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet3"));
        QCOMPARE(QApplication::focusWidget(), shortName);
        QVERIFY(s.started.isEmpty());

        s.get<QLineEdit>("RE_companyname")->setText(QStringLiteral("岱禾物流"));
        s.get<QLineEdit>("RE_netname")->setText(QStringLiteral("广州"));
        s.get<QLineEdit>("RE_shortname")->setText(QStringLiteral("穗"));
        s.get<QLineEdit>("RE_gsshortname")->setText(QStringLiteral("岱禾"));
        // Index 1 of the collection mode list, so the 800 threshold set below is taken.
        s.get<QComboBox>("RzComboBox1")->setCurrentIndex(1);
        auto *threshold = s.get<ui::NumericEdit>("RzNumericEdit1");
        threshold->setIntValue(800);
        // A rate above its bound is brought back to it.
        auto *rate = s.get<ui::NumericEdit>("RNE_bzffl");
        rate->setIntValue(25);
        s.get<QCheckBox>("RCB_in")->setChecked(false);
        s.get<QLineEdit>("RE_password")->setText(QStringLiteral("pw"));
        s.get<QLineEdit>("RE_password2")->setText(QStringLiteral("pw"));
        rec.clear();
        s.get<QPushButton>("RBB_ok")->click();
        // On failure, the recorded texts are printed, joined by "|".
        QVERIFY2(rec.boxes.empty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(s.started, QStringList{s.dir.file(QStringLiteral("freight"))});
        QVERIFY(!s.w->isVisible());

        // Read back through the data module's connection ADOC.
        db::Query n(s.dm.ADOC, QStringLiteral("select * from t_netinfo where localnet=1"));
        n.open();
        QCOMPARE(n.recordCount(), 1);
        QCOMPARE(n.str(QStringLiteral("netname")), QStringLiteral("广州"));
        // GZ, although nothing was typed into the mnemonic box; netno keeps the default 2001 shown
        // after the test.
        QCOMPARE(n.str(QStringLiteral("Mnemoniccode")), QStringLiteral("GZ"));
        QCOMPARE(n.str(QStringLiteral("netno")), QStringLiteral("2001"));
        db::Query st(s.dm.ADOC, QStringLiteral("select * from t_setting"));
        st.open();
        // 2848 = 2×1024 + 800: the default rate 2 above the 800 threshold, packed the same way as
        // the 2548 in everythingSetSaysSo.
        QCOMPARE(st.toInt(QStringLiteral("collmonperrate")), 2848);
        // 1026 = 1×1024 + 2: the mode index 1 above the minimum 2.
        QCOMPARE(st.toInt(QStringLiteral("collmonmin")), 1026);
        // 0 because RCB_in was unchecked.
        QCOMPARE(st.toInt(QStringLiteral("collmonnoin")), 0);
        // The valuation rate of 25 is stored as its bound of 10, and the 500 threshold is kept
        // while that group's mode stayed 0.
        QCOMPARE(st.toInt(QStringLiteral("Maintenancefeerate")), 10 * 1024 + 500);
        QVERIFY(ReadLoginSettings(s.dir.file(QStringLiteral("rarezi.ini"))).matches(QStringLiteral("pw")));
    }

    // A local branch name another branch already has: refused, the company
    // page comes back with the focus on the name, nothing is written and
    // the main program is not started.
    void localNameOfAnotherBranchRefused()
    {
        Setup s;
        // A remote branch, localnet 0, that already has the name 广州.
        fixture::execSql(s.dir.dbPath(), QStringLiteral("insert into t_netinfo(netno,netname,localnet) values('0002','广州',0)"));
        ui::MessageRecorder rec;
        s.test();
        s.get<QLineEdit>("RE_companyname")->setText(QStringLiteral("岱禾物流"));
        s.get<QLineEdit>("RE_netname")->setText(QStringLiteral("广州"));
        s.get<QLineEdit>("RE_shortname")->setText(QStringLiteral("穗"));
        s.get<QLineEdit>("RE_password")->setText(QStringLiteral("pw"));
        s.get<QLineEdit>("RE_password2")->setText(QStringLiteral("pw"));
        s.tabs()->setCurrentWidget(s.get("TabSheet5"));
        s.get<QPushButton>("RBB_ok")->click();
        QCOMPARE(rec.texts(), QStringList{"网点名称“广州”已经是另一个网点的名称，请换一个名称！"});
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet3"));
        QCOMPARE(QApplication::focusWidget(), s.get("RE_netname"));
        QVERIFY(s.started.isEmpty());
        QVERIFY(s.w->isVisible());
        db::Query n(s.dm.ADOC, QStringLiteral("select count(*) as n from t_netinfo"));
        n.open();
        // Only the remote row is left, so the local row was not inserted.
        QCOMPARE(n.toInt(QStringLiteral("n")), 1);
    }

    // Every single-line box on every page, found by walking the window: a
    // pasted line break, "|" and "^" are refused with the field's message.
    void everyBoxRefusesPastedBreaks()
    {
        Setup s;
        ui::MessageRecorder rec;
        s.test();
        QStringList faults;
        int pages = 0;
        // Hidden pages are skipped; the count below checks that all four shown pages were walked.
        for (int i = 0; i < s.tabs()->count(); ++i) {
            if (!s.tabs()->isTabVisible(i))
                continue;
            s.tabs()->setCurrentIndex(i);
            // Lets the page switch finish before its boxes are walked.
            QCoreApplication::processEvents();
            ++pages;
            // walk gives one text for each box that failed; each is prefixed with its page's tab
            // text for the failure output.
            for (const QString &f : entrywalk::walk(s.w.get(), rec))
                faults << s.tabs()->tabText(i) + QStringLiteral(": ") + f;
        }
        QCOMPARE(pages, 4);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // 操作员名称 pasted as "管理员⏎rounds=1" would put a line into
    // "rarezi.ini" [login] and lock the branch out: refused with its
    // message; the same name reaching "确认" another way is refused there.
    // The file stays byte for byte.
    void operatorNameLineBreak()
    {
        Setup s;
        ui::MessageRecorder rec;
        const QString ini = s.dir.file(QStringLiteral("rarezi.ini"));
        // An existing login file, whose bytes are kept for the comparison at the end.
        s.dir.writeRarezi(1);
        const QByteArray before = [&] { QFile f(ini); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        s.test();
        auto *name = s.get<QLineEdit>("RE_opername");
        s.tabs()->setCurrentWidget(s.get("TabSheet5"));
        // The whole paste is refused: the box keeps its default text and the focus.
        const QStringList shown = entrywalk::pasteInto(name, QStringLiteral("管理员\nrounds=1"), rec);
        QCOMPARE(shown, QStringList{QStringLiteral("操作员名称不能含有换行符、制表符等控制字符！")});
        QCOMPARE(name->text(), QStringLiteral("岱禾公司"));
        QCOMPARE(QApplication::focusWidget(), name);

        s.get<QLineEdit>("RE_companyname")->setText(QStringLiteral("岱禾物流"));
        s.get<QLineEdit>("RE_netname")->setText(QStringLiteral("广州"));
        s.get<QLineEdit>("RE_shortname")->setText(QStringLiteral("穗"));
        s.get<QLineEdit>("RE_password")->setText(QStringLiteral("pw"));
        s.get<QLineEdit>("RE_password2")->setText(QStringLiteral("pw"));
        // setText does not go through the paste check, so only "确认" can refuse this name.
        name->setText(QStringLiteral("管理员\nrounds=1"));
        rec.clear();
        s.get<QPushButton>("RBB_ok")->click();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("操作员名称不能含有换行符、制表符等控制字符！")});
        // This refusal stays on the login page, where the operator name is, unlike the
        // company-page refusals.
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet5"));
        QVERIFY(s.started.isEmpty());
        QFile f(ini);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file written by writeRarezi is unchanged.
        QCOMPARE(f.readAll(), before);
    }

    // The company page takes what the branch dialog takes for the same
    // columns, and the fee boxes say why they refuse: each refusal with its
    // message, the box keeping its text.
    void companyAndFeeRefusals_data()
    {
        // box is an object name, how is "paste" or "type", added is the text put in, and message
        // is the single error expected.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("message");
        const QString emoji = QStringLiteral("中的字符“😀”无法保存，请改用其他字符！");
        // 21 ASCII letters count as 21 bytes, one over the 20-byte limit; pasting and typing reach
        // the same message.
        QTest::newRow("21-character branch name pasted") << "RE_netname" << "paste" << QString(21, u'a')
                                                         << "网点名称最多只能输入 20 个字节（一个汉字占 2 个字节）！";
        QTest::newRow("21st character typed") << "RE_netname" << "type" << QString(21, u'a')
                                              << "网点名称最多只能输入 20 个字节（一个汉字占 2 个字节）！";
        // 300 汉字 count as 600 bytes against the 50-byte limit.
        QTest::newRow("300 characters of company name") << "RE_companyname" << "paste" << QString(300, u'岱')
                                                        << "公司名称最多只能输入 50 个字节（一个汉字占 2 个字节）！";
        QTest::newRow("emoji in the company name") << "RE_companyname" << "paste" << "😀" << "公司名称" + emoji;
        QTest::newRow("emoji in the branch name") << "RE_netname" << "paste" << "😀" << "网点名称" + emoji;
        QTest::newRow("emoji in the short name") << "RE_shortname" << "paste" << "😀" << "网点简称" + emoji;
        // The net code gives its digits-only message for an emoji, not the character message the
        // other boxes give.
        QTest::newRow("emoji in the code") << "RE_netcode" << "paste" << "😀" << "网点代码只能输入数字！";
        QTest::newRow("letter typed into the code") << "RE_netcode" << "type" << "a" << "网点代码只能输入数字！";
        QTest::newRow("emoji in the mnemonic") << "RE_Mnemoniccode" << "paste" << "😀" << "助记码" + emoji;
        QTest::newRow("emoji in the company short name") << "RE_gsshortname" << "paste" << "😀" << "公司简称" + emoji;
        QTest::newRow("emoji in the operator name") << "RE_opername" << "paste" << "😀" << "操作员名称" + emoji;
        QTest::newRow("second short-name character") << "RE_shortname" << "type" << "沪京" << "网点简称最多只能输入 1 个字符！";
        // Bounds are checked as values: 1001 is outside 0 to 1,000.
        QTest::newRow("1001 pasted as a minimum") << "RNE_dshkmin" << "paste" << "1001"
                                                  << "代收款手续费最小值必须在 0 到 1,000 之间！";
        QTest::newRow("1001 typed as a threshold") << "RzNumericEdit2" << "type" << "1001" << "保值费参数二必须在 0 到 1,000 之间！";
        QTest::newRow("11 as a rate") << "RNE_bzffl" << "paste" << "11" << "保值费费率必须在 0 到 10 之间！";
        // A fraction gets its own message; the negative -5 below gets the range message instead.
        QTest::newRow("1.5 as a rate") << "RNE_dshkfl" << "type" << "1.5" << "代收款手续费费率只能输入整数！";
        QTest::newRow("-5 as a rate") << "RNE_dshkfl" << "type" << "-5" << "代收款手续费费率必须在 0 到 10 之间！";
        QTest::newRow("letter as a minimum") << "RNE_bzfmin" << "type" << "x" << "保值费最小值只能输入数字！";
        QTest::newRow("emoji as a minimum") << "RNE_bzfmin" << "paste" << "😀" << "保值费最小值只能输入数字！";
    }
    void companyAndFeeRefusals()
    {
        QFETCH(QString, box);
        QFETCH(QString, how);
        QFETCH(QString, added);
        QFETCH(QString, message);
        Setup s;
        ui::MessageRecorder rec;
        s.test();
        // Object names are Latin-1; QVERIFY ends the row if no QLineEdit has that name.
        auto *e = s.get<QLineEdit>(box.toLatin1().constData());
        QVERIFY(e);
        // Shows the page holding the box, because the refusal is checked with the focus in it.
        for (int i = 0; i < s.tabs()->count(); ++i)
            if (s.tabs()->widget(i)->isAncestorOf(e))
                s.tabs()->setCurrentIndex(i);
        if (box == u"RzNumericEdit2")
            s.get<QComboBox>("RzComboBox2")->setCurrentIndex(1);   // the threshold shows in "值判断"
        QStringList shown;
        if (how == u"paste") {
            shown = entrywalk::pasteInto(e, added, rec);
        } else {
            e->setFocus();
            // Other boxes get the caret at the end, so the typed text is added after what is
            // already there.
            if (qobject_cast<ui::NumericEdit *>(e))
                e->selectAll();   // typed over, as on entering the box
            else
                e->end(false);
            rec.clear();
            typeText(e, added);
            // Run twice, so events posted while the first batch was handled are also delivered
            // before the messages are read.
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            shown = rec.texts();
        }
        // Exactly one message of error kind, and the focus is left in the box.
        QCOMPARE(shown, QStringList{message});
        QCOMPARE(rec.boxes.back().kind, ui::BoxKind::Error);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(e));
    }

    // Escape closes the window without writing the login file or starting anything.
    void closeWritesNothing()
    {
        Setup s;
        ui::MessageRecorder rec;
        s.test();
        QTest::keyClick(s.get("RE_companyname"), Qt::Key_Escape);
        QVERIFY(!s.w->isVisible());
        QVERIFY(!QFile::exists(s.dir.file(QStringLiteral("rarezi.ini"))));
        QVERIFY(s.started.isEmpty());
    }
};

// QTEST_MAIN creates a QApplication, which the widgets need; tst_codes uses the GUI-less form.
QTEST_MAIN(TestSetupWindow)
#include "tst_setupwindow.moc"
