// The setup window driven offscreen: the connection test and the pages it
// shows, the company page's boxes, the mode lists, the keys and "确认".
#include "dhwlset/Dm.h"
#include "dhwlset/Globe.h"
#include "dhwlset/Main.h"
#include "freight/shell/LoginSettings.h"
#include "platform/db/Db.h"
#include "platform/ui/MessageSink.h"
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

using namespace dhwlset;
using SetupDm = dhwlset::Tfrm_dm;   // the main program has a data module of the same name

namespace {

void typeText(QWidget *w, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), {});
}

void pressEnter(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

// A window on a program directory, with its own data module.
struct Setup {
    fixture::ProgramDir dir;
    SetupDm dm;
    std::unique_ptr<TFrm_main> w;
    QStringList started;

    Setup()
    {
        dhwlset::frm_dm = &dm;
        w = std::make_unique<TFrm_main>(dir.dir());
        w->startProgram = [this](const QString &p) { started << p; return true; };
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    ~Setup() { dhwlset::frm_dm = nullptr; }
    template <typename T = QWidget> T *get(const char *name) { return w->findChild<T *>(QString::fromLatin1(name)); }
    QTabWidget *tabs() { return get<QTabWidget>("RzPageControl1"); }
    bool tabShown(const char *page) { return tabs()->isTabVisible(tabs()->indexOf(get(page))); }
    void test() { get<QPushButton>("RBB_test")->click(); }
};

} // namespace

class TestSetupWindow : public QObject {
    Q_OBJECT
private slots:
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
        QCOMPARE(AppDir, s.dir.dir());
    }

    void freshDatabaseShowsAllPagesWithDefaults()
    {
        Setup s;
        ui::MessageRecorder rec;
        s.test();
        QVERIFY(rec.boxes.empty());
        QVERIFY(s.tabShown("TabSheet3") && s.tabShown("TabSheet4") && s.tabShown("TabSheet5"));
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet3"));
        QCOMPARE(QApplication::focusWidget(), s.get("RE_companyname"));
        QCOMPARE(s.get<QLabel>("RzLabel54")->text(), QStringLiteral("页号：2/4"));
        QVERIFY(!s.get("RBB_test")->isEnabled());
        QCOMPARE(ShortNameLength, 1);
        QCOMPARE(s.get<QLineEdit>("RE_netcode")->text(), QStringLiteral("2001"));
        QCOMPARE(s.get<QLineEdit>("RE_opername")->text(), QStringLiteral("岱禾公司"));
        QCOMPARE(s.get<QLineEdit>("RE_password")->echoMode(), QLineEdit::Password);
        QCOMPARE(s.get<QLineEdit>("RE_password2")->echoMode(), QLineEdit::Password);
        QVERIFY(s.get<QCheckBox>("RCB_in")->isChecked());
        for (const char *box : {"RNE_dshkfl", "RNE_dshkmin", "RNE_bzffl", "RNE_bzfmin"})
            QCOMPARE(s.get<QLineEdit>(box)->text(), QStringLiteral("2"));
        QCOMPARE(s.get<QLineEdit>("RzNumericEdit1")->text(), QStringLiteral("500"));
        const FeeParams f = s.w->fees();
        QCOMPARE(f.cod.threshold, 500);
        QCOMPARE(f.valuation.rate, 2);
        // "见数涨": the threshold is hidden and the note explains the mode.
        s.tabs()->setCurrentWidget(s.get("TabSheet4"));
        QVERIFY(!s.get("RzNumericEdit1")->isVisible());
        QVERIFY(s.get<QLabel>("RzLabel62")->text().startsWith(QStringLiteral("每超过1000")));
        QCOMPARE(QApplication::focusWidget(), s.get("RzComboBox1"));
    }

    void modeListShowsThreshold()
    {
        Setup s;
        ui::MessageRecorder rec;
        s.test();
        s.tabs()->setCurrentWidget(s.get("TabSheet4"));
        auto *mode = s.get<QComboBox>("RzComboBox2");
        mode->setCurrentIndex(1);
        QVERIFY(s.get("RzNumericEdit2")->isVisible());
        QVERIFY(s.get<QLabel>("RzLabel22")->text().startsWith(QStringLiteral("整千元按费率计费")));
        QVERIFY(!s.get("RzNumericEdit1")->isVisible());   // the other group keeps its mode
        mode->setCurrentIndex(0);
        QVERIFY(!s.get("RzNumericEdit2")->isVisible());
        QCOMPARE(s.w->fees().valuation.threshold, 500);   // stored in both modes
    }

    void everythingSetSaysSo()
    {
        Setup s;
        fixture::execSql(s.dir.dbPath(), QStringLiteral("insert into t_netinfo(netno,netname,localnet) values('0001','本地',1);"
                                                        "insert into t_setting(collmonperrate) values(2548)"));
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
        QCOMPARE(s.started, QStringList{s.dir.file(QStringLiteral("freight"))});
        QVERIFY(!s.w->isVisible());
    }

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
        typeText(pw, QStringLiteral("abc"));
        pressEnter(pw);
        QCOMPARE(QApplication::focusWidget(), pw2);
        typeText(pw2, QStringLiteral("abd"));
        pressEnter(pw2);
        QCOMPARE(QApplication::focusWidget(), s.get("RBB_ok"));
        s.get<QPushButton>("RBB_ok")->click();
        QCOMPARE(rec.lastText(), QStringLiteral("两次输入的登录密码不一致，请重新输入！"));
        QVERIFY(s.w->isVisible());
        QVERIFY(s.started.isEmpty());
        pw2->setText(QStringLiteral("abc"));
        s.get<QPushButton>("RBB_ok")->click();
        QCOMPARE(s.started.size(), 1);
        const LoginSettings l = ReadLoginSettings(s.dir.file(QStringLiteral("rarezi.ini")));
        QCOMPARE(l.operatorName, QStringLiteral("岱禾公司"));
        QVERIFY(l.matches(QStringLiteral("abc")));
    }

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
        QVERIFY(!QFile::exists(s.dir.dbPath()));
        // "确认" without a successful test writes only "databasetype".
        s.get<QPushButton>("RBB_ok")->click();
        QCOMPARE(rec.boxes.size(), size_t(1));
        QCOMPARE(rec.boxes[0].title, QStringLiteral("设置未保存"));
        QVERIFY(s.w->isVisible());
        // The database is put back: the test can be pressed again.
        QVERIFY(QFile::copy(QStringLiteral(DELIVERED_DB), s.dir.dbPath()));
        s.test();
        QVERIFY(!s.get("RSB_set")->isVisible());
        QVERIFY(s.tabShown("TabSheet3"));
    }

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
        typeText(company, QStringLiteral("岱|禾^物流"));
        QCOMPARE(company->text(), QStringLiteral("岱禾物流"));
        pressEnter(company);
        QCOMPARE(QApplication::focusWidget(), netname);
        typeText(netname, QStringLiteral("上海"));
        QCOMPARE(mnemonic->text(), QStringLiteral("SH"));
        mnemonic->setText(QStringLiteral("XX"));
        typeText(netname, QStringLiteral("网点"));
        QCOMPARE(mnemonic->text(), QStringLiteral("SHWD"));   // what was typed there is replaced
        pressEnter(netname);
        QCOMPARE(QApplication::focusWidget(), shortname);
        typeText(shortname, QStringLiteral("沪京"));
        QCOMPARE(shortname->text(), QStringLiteral("沪"));
        QTest::keyClick(shortname, Qt::Key_Backspace);
        QCOMPARE(shortname->text(), QString());
        // Leaving it empty sets "0"; Enter goes to the net code.
        pressEnter(shortname);
        QCOMPARE(QApplication::focusWidget(), netcode);
        QCOMPARE(shortname->text(), QStringLiteral("0"));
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
        s.get("RNE_bzfmin")->setFocus();
        pressEnter(s.get("RNE_bzfmin"));
        QCOMPARE(s.tabs()->currentWidget(), s.get("TabSheet5"));
        QCOMPARE(QApplication::focusWidget(), s.get("RE_password"));
    }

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

        s.get<QLineEdit>("RE_companyname")->setText(QStringLiteral("岱禾物流"));
        s.get<QLineEdit>("RE_netname")->setText(QStringLiteral("广州"));
        s.get<QLineEdit>("RE_shortname")->setText(QStringLiteral("穗"));
        s.get<QLineEdit>("RE_gsshortname")->setText(QStringLiteral("岱禾"));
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
        QVERIFY2(rec.boxes.empty(), qPrintable(rec.texts().join(u'|')));
        QCOMPARE(s.started, QStringList{s.dir.file(QStringLiteral("freight"))});
        QVERIFY(!s.w->isVisible());

        db::Query n(s.dm.ADOC, QStringLiteral("select * from t_netinfo where localnet=1"));
        n.open();
        QCOMPARE(n.recordCount(), 1);
        QCOMPARE(n.str(QStringLiteral("netname")), QStringLiteral("广州"));
        QCOMPARE(n.str(QStringLiteral("Mnemoniccode")), QStringLiteral("GZ"));
        QCOMPARE(n.str(QStringLiteral("netno")), QStringLiteral("2001"));
        db::Query st(s.dm.ADOC, QStringLiteral("select * from t_setting"));
        st.open();
        QCOMPARE(st.toInt(QStringLiteral("collmonperrate")), 2848);
        QCOMPARE(st.toInt(QStringLiteral("collmonmin")), 1026);
        QCOMPARE(st.toInt(QStringLiteral("collmonnoin")), 0);
        QCOMPARE(st.toInt(QStringLiteral("Maintenancefeerate")), 10 * 1024 + 500);
        QVERIFY(ReadLoginSettings(s.dir.file(QStringLiteral("rarezi.ini"))).matches(QStringLiteral("pw")));
    }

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

QTEST_MAIN(TestSetupWindow)
#include "tst_setupwindow.moc"
