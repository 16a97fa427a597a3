// The shell: login rules, the navigation bar, the settings bits and their
// storage, the quick-code file, compaction, the status texts, and the
// error-log line of a dialog that fails to open.
#include "freight/masterdata/Hwmng.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/shell/Login.h"
#include "freight/common/LoginSettings.h"
#include "freight/shell/Main.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/shell/MainOps.h"
#include "freight/shell/Setting.h"
#include "freight/shell/SettingOps.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"
#include "platform/ui/GroupBar.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Fixture.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace text;

using namespace common;

using namespace shell;

// Qt Test case for the shell. Most tests build a fixture::Database first, which supplies a
// temporary program directory and database for the shell code to use. Messages are captured by
// ui::MessageRecorder instead of appearing as real boxes, so each test can assert the exact texts,
// their kind and how many there were.
class TestShell : public QObject {
    Q_OBJECT
private slots:
    // Table for LoginPasswordMatches. Blanks and tabs around the typed text are ignored, but the
    // full-width space U+3000 is not treated as a blank. Letter case must match, and an empty
    // entry never matches.
    void loginPasswordRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::newRow("exact") << "Secret1" << true;
        QTest::newRow("blanks around") << "  Secret1\t" << true;
        QTest::newRow("other case") << "secret1" << false;
        QTest::newRow("full-width space kept") << "\u3000Secret1" << false;
        QTest::newRow("empty") << "" << false;
    }
    void loginPasswordRules()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        // Builds the settings from the plain password. The check below shows the stored hash does
        // not contain that password as text.
        const LoginSettings s = MakeLoginSettings(QStringLiteral("张经理"), QStringLiteral("Secret1"));
        QVERIFY(s.isComplete());
        QVERIFY(!s.hash.contains(QStringLiteral("Secret1")));
        QCOMPARE(LoginPasswordMatches(s, typed), ok);
    }
    // Drives the real login dialog end to end. A wrong-case password and the 设置 button each add
    // one message box, and an empty or blank password gets its own prompt. Only the correctly
    // typed " pw " then fills the operator globals.
    void loginDialog()
    {
        fixture::Database fx;
        // The login settings file is written before the dialog is built, so the dialog reads the
        // operator and password from it.
        WriteLoginSettings(fx.dir.file(QStringLiteral("rarezi.ini")), MakeLoginSettings(QStringLiteral("张经理"), QStringLiteral("pw")));
        ui::MessageRecorder rec;
        TFrm_login login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        auto *pass = login.findChild<QLineEdit *>(QStringLiteral("RE_userpass"));
        auto *ok = login.findChild<QPushButton *>(QStringLiteral("RBB_ok"));
        // Focus starts on the password box, so typing goes straight into it.
        QCOMPARE(QApplication::focusWidget(), pass);
        QTest::keyClicks(pass, QStringLiteral("PW"));
        QTest::keyClick(pass, Qt::Key_Return);             // moves to 确认, does not press it
        QCOMPARE(QApplication::focusWidget(), ok);
        QVERIFY(rec.boxes.empty());
        ok->click();
        QCOMPARE(rec.lastText(), QStringLiteral("输入用户名或密码错误，请重新输入！"));
        // A refused login leaves OperatorId at 0, which the other tests treat as "not logged in".
        QCOMPARE(OperatorId, 0);
        // 设置 before the login needs the right password too.
        auto *set = login.findChild<QPushButton *>(QStringLiteral("RBB_set"));
        set->click();
        // Two boxes so far: one from the OK click and one from 设置. 设置 checks the password the same
        // way OK does.
        QCOMPARE(rec.boxes.size(), size_t(2));
        QCOMPARE(rec.lastText(), QStringLiteral("输入用户名或密码错误，请重新输入！"));
        // With the box empty (or blanks only) it asks for the password rather
        // than calling nothing typed a wrong password.
        for (const QString &typed : {QString(), QStringLiteral("  ")}) {
            pass->setText(typed);
            set->setFocus();
            QTest::mouseClick(set, Qt::LeftButton);
            QCOMPARE(rec.lastText(), QStringLiteral("请先输入登录密码，再进行设置！"));
            QCOMPARE(rec.boxes.back().kind, ui::BoxKind::Error);
            QCOMPARE(QApplication::focusWidget(), pass);
        }
        // Two more boxes, one for each loop pass, which makes four.
        QCOMPARE(rec.boxes.size(), size_t(4));
        // The blanks are trimmed before comparing, as the table test shows.
        pass->setText(QStringLiteral(" pw "));
        ok->click();
        QCOMPARE(login.result(), int(QDialog::Accepted));
        QCOMPARE(OperatorId, 1);
        QCOMPARE(OperatorName, QStringLiteral("张经理"));
        QCOMPARE(OperatorNo, QStringLiteral("1001"));
        // DefaultPage and StyleIndex are also set on acceptance. The checked values are the ones
        // this fixture yields.
        QCOMPARE(DefaultPage, QStringLiteral("基础数据"));
        QCOMPARE(StyleIndex, 1);
    }
    // A stored login hashed with too few rounds is cheap to guess: it opens
    // nothing even with the right password, and the program asks for the
    // setup, which writes a proper one.
    void cheapLoginHashRefused_data()
    {
        // Number of PBKDF2 rounds stored with the hash. The rows show the limit: 99999 is refused
        // and 100000 is accepted.
        QTest::addColumn<int>("rounds");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1 round") << 1 << false;
        QTest::newRow("99999 rounds") << 99999 << false;
        QTest::newRow("100000 rounds") << 100000 << true;
    }
    void cheapLoginHashRefused()
    {
        QFETCH(int, rounds);
        QFETCH(bool, accepted);
        fixture::Database fx;
        const QByteArray salt = QByteArray::fromHex("00112233445566778899aabbccddeeff");
        LoginSettings stored;
        stored.operatorName = QStringLiteral("张经理");
        stored.rounds = rounds;
        stored.salt = QString::fromLatin1(salt.toHex());
        // The stored hash is derived with the correct password, so only the round count decides
        // the outcome.
        stored.hash = QString::fromLatin1(
            QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, "pw", salt, rounds, 32).toHex());
        QVERIFY(WriteLoginSettings(fx.dir.file(QStringLiteral("rarezi.ini")), stored));
        // CheckStartData reports Ready only when the stored hash has enough rounds. Otherwise the
        // program asks for the setup.
        QCOMPARE(CheckStartData() == StartCheck::Ready, accepted);
        ui::MessageRecorder rec;
        TFrm_login login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        login.passwordField()->setText(QStringLiteral("pw"));
        login.findChild<QPushButton *>(QStringLiteral("RBB_ok"))->click();
        QCOMPARE(OperatorId != 0, accepted);
        QCOMPARE(login.result() == QDialog::Accepted, accepted);
        // A refused hash shows the same wrong-password message as a mistyped password, and shows
        // it only once.
        QCOMPARE(rec.texts(), accepted ? QStringList() : QStringList{"输入用户名或密码错误，请重新输入！"});
    }
    void loginEscEnds()
    {
        fixture::Database fx;
        TFrm_login login;
        login.show();
        QVERIFY(QTest::qWaitForWindowExposed(&login));
        // Esc in the password box rejects the dialog without logging anyone in.
        QTest::keyClick(login.passwordField(), Qt::Key_Escape);
        QCOMPARE(login.result(), int(QDialog::Rejected));
        QCOMPARE(OperatorId, 0);
    }
    void groupBarOneOpen()
    {
        fixture::Database fx;
        // The fixture has no login settings: the window asks for the setup
        // program, which a test directory does not have.
        ui::MessageRecorder rec;
        TFrm_main w;
        // Building the main window without login settings looks for the setup program. That
        // program is missing here, which gives exactly this message.
        QCOMPARE(rec.lastText(), QStringLiteral("系统设置程序不存在，请重新安装软件！"));
        ui::GroupBar *bar = w.groupBar();
        // Seven groups in the bar. Only one is open at a time: index 6 before any login, then
        // whichever one is opened by name or by its header.
        QCOMPARE(bar->count(), 7);
        QCOMPARE(bar->openGroup(), 6);                      // 报表统计 until the login
        w.openGroup(QStringLiteral("基础数据"));
        QCOMPARE(bar->openGroup(), 1);
        bar->header(3)->click();                            // 资金管理
        QCOMPARE(bar->openGroup(), 3);
        // Clicking a header closes every other group, so only index 3 reports open.
        for (int i = 0; i < 7; ++i)
            QCOMPARE(bar->isOpen(i), i == 3);
        // Entries without a function are shown disabled.
        bool found = false;
        // Searches every tool button in the bar, so it finds the entry even when its group is
        // closed.
        for (QToolButton *b : bar->findChildren<QToolButton *>())
            if (b->text() == QStringLiteral("修改密码")) {
                found = true;
                QVERIFY(!b->isEnabled());
            }
        QVERIFY(found);
    }
    // 计算器 starts the first calculator of the list found on the search path,
    // and says so when there is none or it cannot start.
    void calculatorEntry_data()
    {
        // The script body is written to "xcalc" in an empty temporary directory. When it runs, it
        // creates "xcalc.ran" next to itself, and that file is how the test sees the start.
        QTest::addColumn<QString>("program");   // the file put on the path as "xcalc"; empty: none
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("none installed") << "" << QStringList{"没有找到计算器程序！"};
        QTest::newRow("installed") << "#!/bin/sh\n: > \"$0.ran\"\n" << QStringList{};
        // The interpreter line points to nothing, so the file is found but cannot start.
        QTest::newRow("cannot start") << "#!/nonexistent/interpreter\n" << QStringList{"计算器程序不能启动！"};
    }
    void calculatorEntry()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, messages);
        fixture::Database fx;
        // Logs in so the main window opens past the setup check.
        fixture::Database::login();
        QTemporaryDir bin;
        const QString xcalc = bin.filePath(QStringLiteral("xcalc"));
        if (!program.isEmpty()) {
            QFile f(xcalc);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(program.toUtf8());
            f.close();
            QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        }
        const QByteArray oldPath = qgetenv("PATH");
        // PATH holds only the temporary directory, so whether a calculator is found depends only
        // on the row's file.
        qputenv("PATH", bin.path().toLocal8Bit());
        ui::MessageRecorder rec;
        TFrm_main w;
        // Drops the messages raised while the window was built, so only the click's messages are
        // compared.
        rec.boxes.clear();
        w.openGroup(QStringLiteral("系统管理"));
        QToolButton *entry = nullptr;
        for (QToolButton *b : w.groupBar()->findChildren<QToolButton *>())
            if (b->text() == QStringLiteral("计算器"))
                entry = b;
        QVERIFY(entry && entry->isEnabled());
        entry->click();
        // PATH is restored right after the click. The program lookup therefore has to happen while
        // the click is handled.
        qputenv("PATH", oldPath);
        QCOMPARE(rec.texts(), messages);
        if (messages.isEmpty())
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(xcalc + QStringLiteral(".ran")), 60000);
    }
    // A related document or a navigation entry whose dialog fails opens
    // nothing and shows no message; the reason goes to the error log.
    void failedDialogsAreLogged_data()
    {
        QTest::addColumn<QString>("entry");   // a navigation entry, or a document opener
        QTest::addColumn<QString>("logged");
        // The log text starts with one prefix for related-document openers and another for
        // navigation entries.
        const QString doc = QStringLiteral("打开相关单据出错："), form = QStringLiteral("窗口打开出错：");
        QTest::newRow("goods status") << "ShowGoodsStatus" << doc;
        QTest::newRow("loading list") << "ShowLoadingList" << doc;
        QTest::newRow("payment slip") << "ShowPaymentList" << doc;
        QTest::newRow("settlement") << "ShowCustomerSettlement" << doc;
        QTest::newRow("log record") << "ShowLogView" << doc;
        QTest::newRow("查看日志") << "查看日志" << form;
        QTest::newRow("会员管理") << "会员管理" << form;
        QTest::newRow("网点收货") << "网点收货" << form;
        QTest::newRow("运费结算") << "运费结算" << form;
        QTest::newRow("营业月报") << "营业月报" << form;
    }
    void failedDialogsAreLogged()
    {
        QFETCH(QString, entry);
        QFETCH(QString, logged);
        fixture::Database fx;
        fixture::Database::login();
        ui::MessageRecorder rec;
        TFrm_main w;
        rec.boxes.clear();
        // Closing the shared connection after the window is built makes the first query of any
        // dialog opened later fail.
        frm_dm->ADOC.close();   // every dialog's first query fails
        // A dialog that opened after all is closed, so that the test goes on
        // (and fails: nothing was logged).
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (QWidget *m = QApplication::activeModalWidget())
                m->close();
        });
        // Every 50 ms the timer closes any modal dialog that did open. The test then reaches its
        // assertions and fails on the missing log line instead of hanging.
        closer.start(50);
        if (entry == QStringLiteral("ShowGoodsStatus"))
            ShowGoodsStatus(1);
        else if (entry == QStringLiteral("ShowLoadingList"))
            ShowLoadingList(1);
        else if (entry == QStringLiteral("ShowPaymentList"))
            ShowPaymentList(1);
        else if (entry == QStringLiteral("ShowCustomerSettlement"))
            ShowCustomerSettlement(0, 1);
        else if (entry == QStringLiteral("ShowLogView"))
            ShowLogView(0, 1);
        else {
            QToolButton *button = nullptr;
            for (QToolButton *b : w.groupBar()->findChildren<QToolButton *>())
                if (b->text() == entry)
                    button = b;
            QVERIFY(button && button->isEnabled());
            button->click();
        }
        // A failed open must stay silent on screen.
        QCOMPARE(rec.boxes.size(), size_t(0));
        const QStringList lines = fixture::errorLogLines();
        // Exactly one log line, so the failure is logged once and not again by an outer handler.
        QCOMPARE(lines.size(), 1);
        // The line is tab-separated. Field 1 is the logged-in operator's name, and the text from
        // field 2 onward starts with the row's prefix.
        QCOMPARE(lines.first().section(u'\t', 1, 1), OperatorName);
        QVERIFY2(lines.first().section(u'\t', 2).startsWith(logged), qPrintable(lines.first()));
    }

    void statusTexts()
    {
        // A long branch name is cut, here to its first eight characters. A short one is shown
        // whole after the same label.
        QCOMPARE(NetNameStatusText(QStringLiteral("北京市朝阳区东三环物流分部")), QStringLiteral("当前网点：北京市朝阳区东三"));
        QCOMPARE(NetNameStatusText(QStringLiteral("ab")), QStringLiteral("当前网点：ab"));
    }
    void settingBits_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QList<int>>("deferredOn");
        QTest::addColumn<QList<int>>("printOn");
        QTest::addColumn<int>("bitpra1");
        QTest::addColumn<int>("bitpra2");
        // Layout 1 gives 0x2000, and deferred boxes 7 and 6 give 0x80 and 0x40, so the sum is
        // 0x20C0. The layout sits in bitpra1 from bit 13 up.
        QTest::newRow("plain with two on account") << 1 << QList<int>{7, 6} << QList<int>{} << 0x20C0 << 0;
        // Checking all five print boxes sets exactly five bits of bitpra2: 0, 1, 7, 8 and 10,
        // which makes 0x583.
        QTest::newRow("all print boxes") << 0 << QList<int>{} << QList<int>{0, 1, 2, 3, 4} << 0 << 0x583;
        // A layout index of -1 stores layout 7: 7 shifted left by 13 is 0xE000.
        QTest::newRow("no selection stores 7") << -1 << QList<int>{} << QList<int>{} << 0xE000 << 0;
    }
    void settingBits()
    {
        QFETCH(int, layout);
        QFETCH(QList<int>, deferredOn);
        QFETCH(QList<int>, printOn);
        QFETCH(int, bitpra1);
        QFETCH(int, bitpra2);
        SettingBoxes b;
        b.layoutIndex = layout;
        for (int i : deferredOn)
            b.deferred[i] = true;
        for (int i : printOn)
            b.autoPrint[i] = true;
        const SettingBits bits = ComputeSettingBits(b);
        QCOMPARE(bits.bitpra1, bitpra1);
        QCOMPARE(bits.bitpra2, bitpra2);
    }
    void settingsDialogStoresEveryRow()
    {
        fixture::Database fx;
        // A second settings row, so the save has to update every row and not only the first.
        db::Query(fx.dm->ADOC, QStringLiteral("insert into t_setting(gsshortname) values('second')")).exec();
        db::Query(fx.dm->ADOC, QStringLiteral("update t_setting set bitpra1=57344")).exec();   // layout 7
        DecodeSettings();
        TFrm_setting dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Layout 7 is not an entry of the combo box, so loading it leaves nothing selected.
        QCOMPARE(dlg.findChild<QComboBox *>(QStringLiteral("RzComboBox1"))->currentIndex(), -1);
        auto *hdf = dlg.findChild<QCheckBox *>(QStringLiteral("RCB_hdf"));
        auto *group1 = dlg.findChild<QGroupBox *>(QStringLiteral("RzGroupBox1"));
        auto *transfer = dlg.findChild<QCheckBox *>(QStringLiteral("RzCheckBox1"));
        QVERIFY(hdf->isChecked() && group1->isEnabled());
        transfer->setChecked(true);
        // Unchecking 回付 disables the group and also clears the boxes inside it.
        hdf->click();                                       // clears 回付: the group goes off and empty
        QVERIFY(!group1->isEnabled());
        QVERIFY(!transfer->isChecked());
        dlg.findChild<QPushButton *>(QStringLiteral("RBB_ok"))->click();
        db::Query q(fx.dm->ADOC, QStringLiteral("select * from t_setting"));
        q.open();
        // Both rows remain and both carry the same values.
        QCOMPARE(q.recordCount(), 2);
        for (; !q.eof(); q.next()) {
            // Index -1 is stored back as layout 7, the same 0xE000 the table test shows.
            QCOMPARE(q.toInt(QStringLiteral("bitpra1")), 0xE000);
            // Only bit 0x10 of yffs changes, through 回付: 95 becomes 79.
            QCOMPARE(q.toInt(QStringLiteral("yffs")), 95 & ~0x10);
            // Each row also receives the company short name, overwriting "second".
            QCOMPARE(q.str(QStringLiteral("gsshortname")), QStringLiteral("岱禾"));
        }
        // The save updates the globals straight away, without a restart.
        QVERIFY(!AllowPayOnReturn);                         // the running program follows at once
        QCOMPARE(WaybillPrintStyle, 7);
    }
    void settingsFailureKeepsGlobals()
    {
        fixture::Database fx;
        // The trigger aborts every update of t_setting, so the save is made to throw.
        db::Query(fx.dm->ADOC, QStringLiteral("create trigger no_update before update on t_setting begin select raise(abort,'locked'); end")).exec();
        SettingBoxes b = CurrentSettingBoxes();
        b.xf = false;
        QVERIFY_THROWS_EXCEPTION(db::DbError, SaveSettings(fx.dm->ADOC, b));
        // When the write throws, the global keeps its value even though the boxes turned xf off.
        QVERIFY(AllowPayNow);
    }
    void quickCodes()
    {
        fixture::Database fx;
        fixture::Database::login();
        // dezu.ini is written as GBK with CRLF line ends, the form the dialog reads.
        fx.dir.writeFile(QStringLiteral("dezu.ini"), gbk::bytes(QStringLiteral("[hwname]\r\n0=服装\r\n1=电器\r\n")));
        TFrm_hwmng f;
        // Close tag 0 with the hwname section: picking mode. The pick tag starts at 60, so a later
        // change to it is easy to see.
        f.setCloseTag(0);
        f.setPickTag(60);
        // Runs once exec has started the dialog's event loop. Before this, the test cannot reach
        // the open dialog.
        QTimer::singleShot(0, [&] {
            QCOMPARE(f.slotText(1), QStringLiteral("电器"));
            QCOMPARE(f.slotText(5), QString());
            f.slotEdit(1)->setText(QStringLiteral("家电"));   // changed on screen, not saved
            f.findChild<QPushButton *>(QStringLiteral("RzBitBtn3"))->click();
        });
        f.exec();
        // Clicking RzBitBtn3 picks slot 1 and returns its index through the pick tag.
        QCOMPARE(f.pickTag(), 1);
        QCOMPARE(f.slotText(1), QStringLiteral("家电"));
        // The edited text stays on screen only. The file still holds the old name.
        QVERIFY(gbk::fromBytes([&] { QFile x(fx.dir.file(QStringLiteral("dezu.ini"))); x.open(QIODevice::ReadOnly); return x.readAll(); }()).contains(QStringLiteral("1=电器")));
        // Maintenance: all ten keys written, trimmed, empty ones too.
        TFrm_hwmng m;
        // Close tag 1 works on the bzname section, and hwname stays as it was written.
        m.setCloseTag(1);
        m.setPickTag(100);
        QTimer::singleShot(0, [&] {
            // RzBitBtn2 is hidden in this mode.
            QVERIFY(!m.findChild<QPushButton *>(QStringLiteral("RzBitBtn2"))->isVisible());
            m.slotEdit(0)->setText(QStringLiteral("  纸箱 "));
            m.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        });
        m.exec();
        // Saving in this mode leaves the pick tag unchanged.
        QCOMPARE(m.pickTag(), 100);
        IniFile ini(fx.dir.file(QStringLiteral("dezu.ini")));
        QCOMPARE(ini.readString(QStringLiteral("bzname"), QStringLiteral("0")), QStringLiteral("纸箱"));
        // All ten keys are written, empty ones included, and the name is trimmed.
        QCOMPARE(ini.keys(QStringLiteral("bzname")).size(), 10);
        QCOMPARE(ini.readString(QStringLiteral("hwname"), QStringLiteral("0")), QStringLiteral("服装"));
    }
    // "dezu.ini" is GBK: a name it cannot hold is refused with a message and
    // the file keeps its names; a name takes 50 GBK bytes as typed.
    void quickCodeNamesGbk()
    {
        fixture::Database fx;
        fixture::Database::login();
        fx.dir.writeFile(QStringLiteral("dezu.ini"), gbk::bytes(QStringLiteral("[hwname]\r\n0=服装\r\n")));
        ui::MessageRecorder rec;
        TFrm_hwmng m;
        m.setCloseTag(0);
        m.setPickTag(100);
        QString typed;
        bool focused = false;
        QTimer::singleShot(0, [&] {
            QLineEdit *e = m.slotEdit(2);
            e->setFocus();
            // Types 26 characters one by one as real key events, so the box's input check sees
            // each one.
            for (QChar ch : QString(26, u'灯'))
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), {});
            // The emoji has no GBK form, so its key event is refused and slot 3 stays empty.
            QTest::sendKeyEvent(QTest::Click, m.slotEdit(3), Qt::Key_unknown, QStringLiteral("😀"), {});
            typed = e->text() + u'|' + m.slotEdit(3)->text();
            // setText skips the key check, so the save itself has to catch the character.
            m.slotEdit(4)->setText(QStringLiteral("灯具😀"));   // as if pasted past the box's check
            m.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
            focused = m.focusWidget() == m.slotEdit(4);
            // Closes the dialog from inside the same callback so that exec returns.
            m.reject();
        });
        m.exec();
        // Each 灯 takes 2 GBK bytes, so 50 bytes hold 25 of them and the 26th is dropped.
        QCOMPARE(typed, QString(25, u'灯') + u'|');
        // The message names the slot and the character that cannot be saved.
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数字键4的名称中的字符“😀”无法保存，请改用其他字符！")});
        // Focus moves to the offending slot so it can be corrected.
        QVERIFY(focused);
        IniFile ini(fx.dir.file(QStringLiteral("dezu.ini")));
        QCOMPARE(ini.readString(QStringLiteral("hwname"), QStringLiteral("0")), QStringLiteral("服装"));
        // A refused save writes nothing. The file still holds only its one key.
        QCOMPARE(ini.keys(QStringLiteral("hwname")).size(), 1);
    }
    void compaction()
    {
        fixture::Database fx;
        db::Query(fx.dm->ADOC, QStringLiteral("insert into t_vip(vipno,vipname) values('1','张三')")).exec();
        // Free pages for the compaction to take out of the file.
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "with recursive n(i) as (select 1 union all select i+1 from n where i < 3000) "
            "insert into t_log(xgid, logcontent) select i, hex(randomblob(60)) from n; delete from t_log"));
        const qint64 sizeBefore = QFileInfo(fx.dir.dbPath()).size();
        // A leftover temporary file with the same name must not stop the compaction, and it is
        // removed.
        fx.dir.writeFile(QStringLiteral("ChangeTemp.mdb"), "left over");
        // An empty string means success. Any other value is an error text.
        QCOMPARE(CompactDatabaseFile(fx.dir.dbPath()), QString());
        QVERIFY(QFileInfo(fx.dir.dbPath()).size() < sizeBefore);
        db::Query free(fx.dm->ADOC, QStringLiteral("pragma freelist_count"));
        free.open();
        // No free pages remain after compaction.
        QCOMPARE(free.value(0).toInt(), 0);
        QVERIFY(!QFile::exists(fx.dir.file(QStringLiteral("ChangeTemp.mdb"))));
        // The shared connection is open again afterwards, and the data it reads is intact.
        QVERIFY(fx.dm->ADOC.isOpen());
        db::Query q(fx.dm->ADOC, QStringLiteral("select vipname from t_vip"));
        q.open();
        QCOMPARE(q.str(QStringLiteral("vipname")), QStringLiteral("张三"));
        // The rewritten file is not readable by group or others.
        QCOMPARE(QFile(fx.dir.dbPath()).permissions() & (QFile::ReadOther | QFile::ReadGroup), QFile::Permissions());
    }
    void webPageOnlyHttp_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("address");
        QTest::newRow("https") << "https://example.com/x" << "https://example.com/x";
        // Schemes other than web ones give an empty address, the same result as an empty value.
        QTest::newRow("file refused") << "file:///etc/passwd" << "";
        QTest::newRow("javascript refused") << "javascript:alert(1)" << "";
        QTest::newRow("empty") << "" << "";
    }
    void webPageOnlyHttp()
    {
        QFETCH(QString, value);
        QFETCH(QString, address);
        fixture::ProgramDir dir;
        dir.writeFile(QStringLiteral("rarezi.ini"), (QStringLiteral("[web]\r\nhomepage=") + value + QStringLiteral("\r\n")).toUtf8());
        // Points the program directory at the test directory, so WebPageAddress reads this
        // rarezi.ini.
        AppDir = dir.dir();
        QCOMPARE(WebPageAddress(), address);
    }
};

// Generates main for this test class. The trailing moc include supplies the meta-object code that
// the Q_OBJECT test class needs.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
