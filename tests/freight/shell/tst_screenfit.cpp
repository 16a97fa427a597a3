// Every form of the main program opened on a 1024x768 screen and on a
// 1920x1080 screen beside it: each form lies inside the available area of its
// screen and every button it shows lies inside the form, so the operator can
// reach 装车, 结算 and 关闭 on the small screen too. On the large screen the
// wide forms keep their full size.
#include "freight/intake/Hwzc.h"
#include "freight/intake/Hwzcover.h"
#include "freight/intake/Tydinput.h"
#include "freight/masterdata/Clmng.h"
#include "freight/masterdata/Hwmng.h"
#include "freight/masterdata/Vipmng.h"
#include "freight/masterdata/Wdmng.h"
#include "freight/queries/Findtyd.h"
#include "freight/queries/Hwstatus.h"
#include "freight/queries/Hzcctj.h"
#include "freight/queries/Hzzcd.h"
#include "freight/queries/Kctyd.h"
#include "freight/queries/Noovertyd.h"
#include "freight/queries/Rptday.h"
#include "freight/queries/Rptmonth.h"
#include "freight/queries/Zcdcx.h"
#include "freight/settlement/Carjs.h"
#include "freight/settlement/Carjsover.h"
#include "freight/settlement/Jkcx.h"
#include "freight/settlement/Jkqd.h"
#include "freight/settlement/Jkqr.h"
#include "freight/settlement/Vipjs.h"
#include "freight/settlement/Vipjsover.h"
#include "freight/shell/About.h"
#include "freight/shell/Login.h"
#include "freight/shell/Main.h"
#include "freight/common/LoginSettings.h"
#include "freight/shell/Log.h"
#include "freight/shell/Setting.h"
#include "platform/shell/Application.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Events.h"
#include "tests/support/Fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QDir>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace common;

namespace {

using Opener = std::function<void(QWidget *parent)>;

// Builds an opener for a form class: the form is created with the given parent, its modal loop
// runs, and it is destroyed when exec returns, so the call blocks until openAndLook closes the
// form.
template <class T>
Opener run()
{
    return [](QWidget *parent) {
        T f(parent);
        f.exec();
    };
}

// Screenshots go to a "shots" folder one level above the test binary's folder. mkpath creates it
// when it is missing and leaves it alone when it exists. The returned path ends in a slash, so
// callers only append a file name.
QString shotDir()
{
    const QString d = QCoreApplication::applicationDirPath() + QStringLiteral("/../shots");
    QDir().mkpath(d);
    return d + u'/';
}

// What openAndLook records about one shown form. frame includes the window frame, so it is
// compared with the screen's available area. size is the client size, compared with the expected
// full width.
struct Seen {
    QString form;
    QRect frame;          // in global coordinates
    QRect avail;          // the available area of its screen
    QSize size;
    QStringList outside;  // buttons not wholly inside the form
};

// Waits for the form the opener shows, records where it lies and closes it.
Seen openAndLook(const Opener &open, QWidget *host, const QString &shot)
{
    // The opener's exec blocks, so the measuring runs from a timer callback inside the form's own
    // modal loop. It captures these locals by reference, which holds because open(host) returns
    // only after the form is closed.
    Seen seen;
    bool done = false;
    std::function<void()> poll;
    // Re-arms itself every 20 ms until a modal widget is visible, because the form may be shown
    // some time after its modal loop starts.
    poll = [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            QTimer::singleShot(20, poll);
            return;
        }
        (void)QTest::qWaitForWindowExposed(w);   // the settle below is what counts
        tevents::settle();   // its layout is done
        seen.form = w->objectName();
        seen.frame = w->frameGeometry();
        seen.avail = w->screen()->availableGeometry();
        seen.size = w->size();
        // The form's own rectangle has its origin at 0,0, so each button's position is mapped into
        // the form's coordinates before the containment test.
        const QRect inside = w->rect();
        for (QAbstractButton *b : w->findChildren<QAbstractButton *>()) {
            // Hidden buttons are skipped, and so is any button whose window is another top-level
            // widget, since it is not drawn inside this form.
            if (!b->isVisibleTo(w) || b->window() != w)
                continue;
            // A button is reported if any part of it leaves the form. For example, a button at x
            // 980 and 100 wide on a form 1010 wide ends at 1080 and is listed. It is listed by
            // object name, or by caption when it has no name.
            const QRect r(b->mapTo(w, QPoint(0, 0)), b->size());
            if (!inside.contains(r))
                seen.outside << (b->objectName().isEmpty() ? b->text() : b->objectName());
        }
        // An empty shot path skips the screenshot.
        if (!shot.isEmpty())
            w->grab().save(shot);
        done = true;
        // Rejecting a dialog ends its exec, so open(host) returns. Any other kind of widget is
        // closed instead.
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    };
    // A zero-delay timer fires only once an event loop runs, which here is the form's exec inside
    // open.
    QTimer::singleShot(0, poll);
    open(host);
    // If the opener returned without poll ever running, the form name says so. frame stays a
    // default, invalid QRect, so the isValid check in forms fails.
    if (!done)
        seen.form = QStringLiteral("(no form shown)");
    return seen;
}

} // namespace

class TestScreenFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The tests iterate over both screens that main's config file defines. With any other
        // count, the per-screen checks would not cover the two sizes.
        QCOMPARE(QGuiApplication::screens().size(), 2);
    }

    void forms_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<int>("fullWidth");   // the form's width where the screen allows it; 0 = not checked
        // A nonzero width is checked only on a screen at least 1920 wide. For example, 货物装车 at
        // 1180 cannot fit the 1024 screen, so there it only has to lie inside the available area
        // with its buttons inside it.
        QTest::newRow("网点收货") << Opener(OpenWaybillIntake) << 1010;
        QTest::newRow("货物装车") << Opener(OpenLoadingPicker) << 1180;
        QTest::newRow("装车") << run<TFrm_hwzcover>() << 0;
        QTest::newRow("运费结算") << Opener(OpenFreightSettlement) << 1180;
        QTest::newRow("运费结算过账") << run<TFrm_vipjsover>() << 0;
        QTest::newRow("装车单结算") << Opener(OpenVehicleSettlement) << 1060;
        QTest::newRow("装车单结算过账") << run<TFrm_carjsover>() << 0;
        QTest::newRow("交款清单") << Opener(OpenPaymentList) << 0;
        QTest::newRow("交款确认") << Opener(OpenPaymentConfirmation) << 1000;
        QTest::newRow("交款查询") << Opener(OpenPaymentQuery) << 0;
        QTest::newRow("综合查询") << Opener(OpenWaybillSearch) << 1000;
        QTest::newRow("货物查询") << Opener(OpenGoodsStatus) << 0;
        QTest::newRow("装车查询") << Opener(OpenLoadingQuery) << 0;
        QTest::newRow("营业日报") << Opener(OpenDailyReport) << 0;
        QTest::newRow("营业月报") << Opener(OpenMonthlyReport) << 0;
        QTest::newRow("营业年报") << Opener(OpenYearlyReport) << 0;
        QTest::newRow("未结束托运单") << Opener(OpenUnfinishedWaybills) << 0;
        QTest::newRow("库存货物") << Opener(OpenGoodsInStock) << 0;
        QTest::newRow("装车单汇总") << Opener(OpenLoadingSummary) << 0;
        QTest::newRow("出车统计") << Opener(OpenTripStatistics) << 0;
        QTest::newRow("网点管理") << Opener(OpenBranchList) << 0;
        QTest::newRow("会员管理") << Opener(OpenMemberList) << 0;
        QTest::newRow("车辆管理") << Opener(OpenVehicleList) << 0;
        QTest::newRow("货物名称") << run<TFrm_hwmng>() << 0;
        QTest::newRow("查看日志") << Opener(OpenLogList) << 0;
        QTest::newRow("系统设置") << run<TFrm_setting>() << 0;
        QTest::newRow("关于") << run<TFrm_about>() << 0;
    }

    void forms()
    {
        QFETCH(Opener, open);
        QFETCH(int, fullWidth);
        fixture::Database d;
        fixture::Database::login();
        ui::MessageRecorder msgs;
        // The row's tag names the screenshot and appears in every failure message.
        const QString tag = QString::fromUtf8(QTest::currentDataTag());
        for (QScreen *screen : QGuiApplication::screens()) {
            // A host window on the screen: the form opens over it, as over the main window.
            QWidget host;
            // The host sits 20,20 inside the screen's available area, so it belongs to that
            // screen. The form then opens over the host, as it would over the main window.
            host.setGeometry(QRect(screen->availableGeometry().topLeft() + QPoint(20, 20), QSize(300, 200)));
            host.show();
            QVERIFY(QTest::qWaitForWindowExposed(&host));
            // Confirms the host landed on the intended screen. Otherwise the checks below would
            // judge the form on the wrong screen.
            QCOMPARE(host.screen(), screen);
            const QString shot = shotDir() + QStringLiteral("fit-%1x%2-%3.png")
                                                 .arg(screen->size().width()).arg(screen->size().height()).arg(tag);
            const Seen s = openAndLook(open, &host, shot);
            const QString where = QStringLiteral("%1 on %2x%3: form %4 at %5,%6 %7x%8")
                                      .arg(tag).arg(screen->size().width()).arg(screen->size().height())
                                      .arg(s.form).arg(s.frame.x()).arg(s.frame.y())
                                      .arg(s.frame.width()).arg(s.frame.height());
            QVERIFY2(s.frame.isValid(), qPrintable(where));
            // The whole frame, title bar included, must lie inside the available area. Merely
            // overlapping it is not enough.
            QVERIFY2(s.avail.contains(s.frame), qPrintable(where));
            QVERIFY2(s.outside.isEmpty(), qPrintable(where + QStringLiteral(", buttons outside: ") + s.outside.join(u' ')));
            // The exact width must match. For example, a row of 1180 fails at 1179 or 1181.
            if (fullWidth > 0 && screen->size().width() >= 1920)
                QVERIFY2(s.size.width() == fullWidth, qPrintable(where));
        }
    }

    // The main window maximised on each screen: the centre picture and its
    // three click areas (网点收货, 货物装车, 运费结算) lie wholly inside the
    // centre panel and the screen; on the large screen the picture keeps its
    // own size.
    void mainWindowCentrePicture()
    {
        fixture::Database d;
        // Writes login settings whose password is "pw", the same value answerLogin types into the
        // login dialog.
        WriteLoginSettings(d.dir.file(QStringLiteral("rarezi.ini")), MakeLoginSettings(QStringLiteral("岱禾公司"), QStringLiteral("pw")));
        ui::MessageRecorder msgs;
        for (QScreen *screen : QGuiApplication::screens()) {
            const QRect avail = screen->availableGeometry();
            const QString where = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
            TFrm_main w;
            // Setting the geometry to the available area before show places the window on this
            // screen and makes it fill that area.
            w.setGeometry(avail);
            // The first showing asks for the login: answered as an operator would.
            bool loggedIn = false;
            std::function<void()> answerLogin;
            // Polls until the login dialog is the active modal widget, then enters the password
            // and clicks its OK button. loggedIn is set right after the click.
            answerLogin = [&] {
                auto *login = qobject_cast<TFrm_login *>(QApplication::activeModalWidget());
                if (!login) {
                    QTimer::singleShot(20, answerLogin);
                    return;
                }
                login->passwordField()->setText(QStringLiteral("pw"));
                login->findChild<QAbstractButton *>(QStringLiteral("RBB_ok"))->click();
                loggedIn = true;
            };
            QTimer::singleShot(0, answerLogin);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            // The login is given up to 60 seconds, polled by the macro.
            QTRY_VERIFY_WITH_TIMEOUT(loggedIn, 60000);
            tevents::settle();
            QCOMPARE(w.screen(), screen);
            auto *panel = w.findChild<QWidget *>(QStringLiteral("RzPanel2"));
            QVERIFY(panel);
            // The window fills the screen's available area; its panel lies inside it.
            QCOMPARE(w.size(), avail.size());
            const QRect panelRect(panel->mapTo(&w, QPoint(0, 0)), panel->size());
            QVERIFY2(w.rect().contains(panelRect), qPrintable(QStringLiteral("%1: the panel at %2,%3 %4x%5, the window %6x%7")
                                                               .arg(where).arg(panelRect.x()).arg(panelRect.y())
                                                               .arg(panelRect.width()).arg(panelRect.height())
                                                               .arg(w.width()).arg(w.height())));
            // Checks the picture and three labels, each of which must be visible and lie wholly
            // inside the centre panel's rectangle in window coordinates.
            for (const char *name : {"Image1", "RzLabel1", "RzLabel6", "RzLabel18"}) {
                auto *l = w.findChild<QWidget *>(QString::fromLatin1(name));
                QVERIFY(l && l->isVisible());
                const QRect r(l->mapTo(&w, QPoint(0, 0)), l->size());
                QVERIFY2(panelRect.contains(r), qPrintable(QStringLiteral("%1 on %2: %3,%4 %5x%6 outside the panel")
                                                               .arg(QString::fromLatin1(name), where).arg(r.x()).arg(r.y())
                                                               .arg(r.width()).arg(r.height())));
            }
            // Only the large screen has room for the picture at 1000x600, so its size is compared
            // only there.
            if (screen->size().width() >= 1920)
                QCOMPARE(w.findChild<QWidget *>(QStringLiteral("Image1"))->size(), QSize(1000, 600));
            w.grab().save(shotDir() + QStringLiteral("main-%1.png").arg(where));
        }
        // No message box may have been recorded on either screen during the whole run.
        QCOMPARE(msgs.texts(), QStringList{});
    }

    // 综合查询 → 更多 on each screen, at the size the dialog opens with and at
    // its smallest: every check box of the extra panel shows its whole
    // caption inside its group, and every group lies inside the panel.
    void waybillSearchMorePanel()
    {
        fixture::Database d;
        fixture::Database::login();
        ui::MessageRecorder msgs;
        for (QScreen *screen : QGuiApplication::screens()) {
            QWidget host;
            host.setGeometry(QRect(screen->availableGeometry().topLeft() + QPoint(20, 20), QSize(300, 200)));
            host.show();
            QVERIFY(QTest::qWaitForWindowExposed(&host));
            const QString where = QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
            QStringList cut;
            bool done = false;
            std::function<void()> look;
            // Runs inside the search dialog's modal loop, as in openAndLook. Failures are
            // collected in cut instead of asserted, so the dialog is always rejected and exec
            // returns.
            look = [&] {
                auto *w = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (!w || !w->isVisible()) {
                    QTimer::singleShot(20, look);
                    return;
                }
                (void)QTest::qWaitForWindowExposed(w);
                tevents::settle();
                // The extra panel is opened before any measuring, since it is what this test
                // checks.
                w->findChild<QAbstractButton *>(QStringLiteral("RzBitBtn3"))->click();   // 更多
                tevents::settle();
                auto *extra = w->findChild<QWidget *>(QStringLiteral("RzPanel3"));
                const QSize opened = w->size();
                // Each check runs twice: once at the size the dialog opened with, and once at its
                // minimum size, which is where captions are most likely to be clipped.
                for (const QSize &size : {opened, w->minimumSize()}) {
                    w->resize(size);
                    tevents::settle();
                    const QString at = QStringLiteral("%1 at %2x%3").arg(where).arg(w->width()).arg(w->height());
                    if (size == opened)
                        w->grab().save(shotDir() + QStringLiteral("more-%1.png").arg(where));
                    // A missing or hidden panel is recorded as a cut and that size is skipped. The
                    // loop still ends, and the dialog is still rejected.
                    if (!extra || !extra->isVisible()) {
                        cut << at + QStringLiteral(": no extra panel");
                        continue;
                    }
                    const QRect panelRect(extra->mapTo(w, QPoint(0, 0)), extra->size());
                    if (!w->rect().contains(panelRect))
                        cut << at + QStringLiteral(": the extra panel");
                    for (QGroupBox *g : extra->findChildren<QGroupBox *>()) {
                        const QRect gr(g->mapTo(extra, QPoint(0, 0)), g->size());
                        if (!extra->rect().contains(gr))
                            cut << at + QStringLiteral(": group ") + g->title();
                    }
                    for (QCheckBox *b : extra->findChildren<QCheckBox *>()) {
                        // Each check box is measured against its parent's contents rectangle, so
                        // it must clear the group's border and title. It also needs at least its
                        // size-hint width. For example, a box 80 wide with a hint of 96 is
                        // reported as "80 wide of 96".
                        QWidget *group = b->parentWidget();
                        const QRect r(b->mapTo(group, QPoint(0, 0)), b->size());
                        if (!group->contentsRect().contains(r) || b->width() < b->sizeHint().width())
                            cut << at + QStringLiteral(": %1 %2 wide of %3").arg(b->text()).arg(b->width())
                                            .arg(b->sizeHint().width());
                    }
                }
                done = true;
                // Rejecting ends the dialog's exec, so OpenWaybillSearch returns and done can be
                // checked.
                w->reject();
            };
            QTimer::singleShot(0, look);
            OpenWaybillSearch(&host);
            QVERIFY2(done, qPrintable(where));
            // Every cut is printed as a warning, so the failure message itself only gives the
            // count.
            for (const QString &c : cut)
                qWarning("cut: %s", qPrintable(c));
            QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 cut on %2 (the lines above)").arg(cut.size()).arg(where)));
        }
    }
};

int main(int argc, char **argv)
{
    // Two offscreen screens side by side: 1024x768 and 1920x1080.
    QTemporaryDir tmp;
    // The config file lives in a temporary directory that exists until main returns, which
    // outlasts the whole test run.
    const QString config = tmp.filePath(QStringLiteral("screens.json"));
    QFile f(config);
    // Exits with code 2 when the screen configuration cannot be written, before any Qt application
    // exists.
    if (!f.open(QIODevice::WriteOnly))
        return 2;
    // The large screen starts at x 1024, right where the small one ends. Both have a device pixel
    // ratio of 1 and 96 dpi, so logical sizes equal pixel sizes.
    f.write(R"({"screens": [
        {"name": "small", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "large", "x": 1024, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
    ]})");
    f.close();
    // The platform plugin is chosen when the application object is built, so the variable must be
    // set before the next line.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + QFile::encodeName(config));
    pshell::Application app(argc, argv, QStringLiteral("freight"));
    TestScreenFit t;
    // Sets the source path the test library uses for locating test data, before the slots run.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&t, argc, argv);
}

#include "tst_screenfit.moc"
