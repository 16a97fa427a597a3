// Pasted text cannot break the files or the screens: every single-line box
// of every form refuses a pasted line break, "|" and "^" with a message
// naming the field; the quick-code names and the transit destinations keep
// their INI files byte for byte when a line break is pasted or reaches the
// writer another way; the status bar shows a stored branch name as the
// characters it is.
#include "freight/intake/Hwzc.h"
#include "freight/intake/Hwzcover.h"
#include "freight/intake/Tydinput.h"
#include "freight/masterdata/Carinfo.h"
#include "freight/masterdata/Clmng.h"
#include "freight/masterdata/Hwmng.h"
#include "freight/masterdata/Vipinfo.h"
#include "freight/masterdata/Vipmng.h"
#include "freight/masterdata/Wdinfo.h"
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
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/shell/Log.h"
#include "freight/shell/Login.h"
#include "freight/common/LoginSettings.h"
#include "freight/shell/Main.h"
#include "freight/shell/Setting.h"
#include "platform/db/Db.h"
#include "platform/text/Gbk.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/EntryWalk.h"
#include "tests/support/Fixture.h"

#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QLabel>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

using namespace text;

using namespace common;

namespace {

using Opener = std::function<void(QWidget *parent)>;

template <class T>
Opener run()
{
    return [](QWidget *parent) {
        T f(parent);
        f.exec();
    };
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The form a table row names: a record dialog, the waybill entry or the
// loading confirmation.
Opener recordDialog(const QString &form)
{
    if (form == u"tydinput")
        return Opener(OpenWaybillIntake);
    if (form == u"hwzcover")
        return run<TFrm_hwzcover>();
    return form == u"wdinfo" ? run<TFrm_wdinfo>() : form == u"vipinfo" ? run<TFrm_vipinfo>() : run<TFrm_carinfo>();
}

// The edit of the box a table row names: a line edit, or the edit of the
// editable drop-down of that name.
QLineEdit *boxNamed(QWidget *form, const QString &name)
{
    if (auto *cb = form->findChild<QComboBox *>(name))
        return cb->lineEdit();
    return form->findChild<QLineEdit *>(name);
}

// Pastes the clipboard into the box the way a row says, as the operator
// does: "keys" Ctrl+V, "shift-insert", "menu" the context menu's paste,
// each sent to the widget that has the focus (the drop-down itself for the
// edit of a drop-down).
void pasteBy(QLineEdit *e, const QString &how)
{
    QWidget *target = entrywalk::focusTarget(e);
    if (how == u"shift-insert") {
        QTest::keyClick(target, Qt::Key_Insert, Qt::ShiftModifier);
    } else if (how == u"menu") {
        QVERIFY(entrywalk::pasteFromMenu(target));
    } else {
        QTest::keySequence(target, QKeySequence::Paste);
    }
}

// Runs fn on the form the opener shows, then closes it.
bool onForm(const Opener &open, const std::function<void(QWidget *)> &fn)
{
    bool ran = false;
    std::function<void()> poll;
    poll = [&] {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            QTimer::singleShot(20, poll);
            return;
        }
        if (!QTest::qWaitForWindowActive(w))
            qWarning("form not active");
        ran = true;
        fn(w);
        if (auto *d = qobject_cast<QDialog *>(w))
            d->reject();
        else
            w->close();
    };
    QTimer::singleShot(0, poll);
    open(nullptr);
    return ran;
}

// The ten names of both quick-code lists, as the form writes them.
QByteArray quickCodeFile()
{
    QString t = QStringLiteral("[hwname]\r\n");
    const QStringList goods{QStringLiteral("服装"), QStringLiteral("电器"), QStringLiteral("家具")};
    for (int i = 0; i < 10; ++i)
        t += QString::number(i) + u'=' + goods.value(i) + QStringLiteral("\r\n");
    t += QStringLiteral("[bzname]\r\n");
    for (int i = 0; i < 10; ++i)
        t += QString::number(i) + u'=' + (i == 0 ? QStringLiteral("纸箱") : QString()) + QStringLiteral("\r\n");
    return gbk::bytes(t);
}

} // namespace

class TestPastedText : public QObject {
    Q_OBJECT
private slots:
    // Every box of every form, found by walking the form.
    void everyBox_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::addColumn<bool>("boxes");   // false: the form has no text box at all (date pickers only)
        QTest::newRow("登录") << run<TFrm_login>() << true;
        QTest::newRow("网点收货") << Opener(OpenWaybillIntake) << true;
        QTest::newRow("货物装车") << Opener(OpenLoadingPicker) << true;
        QTest::newRow("装车") << run<TFrm_hwzcover>() << true;
        QTest::newRow("运费结算") << Opener(OpenFreightSettlement) << true;
        QTest::newRow("运费结算过账") << run<TFrm_vipjsover>() << false;
        QTest::newRow("装车单结算") << Opener(OpenVehicleSettlement) << true;
        QTest::newRow("装车单结算过账") << run<TFrm_carjsover>() << false;
        QTest::newRow("交款清单") << Opener(OpenPaymentList) << false;
        QTest::newRow("交款确认") << Opener(OpenPaymentConfirmation) << true;
        QTest::newRow("交款查询") << Opener(OpenPaymentQuery) << true;
        QTest::newRow("综合查询") << Opener(OpenWaybillSearch) << true;
        QTest::newRow("货物查询") << Opener(OpenGoodsStatus) << true;
        QTest::newRow("装车查询") << Opener(OpenLoadingQuery) << true;
        QTest::newRow("营业日报") << Opener(OpenDailyReport) << false;
        QTest::newRow("营业月报") << Opener(OpenMonthlyReport) << false;
        QTest::newRow("营业年报") << Opener(OpenYearlyReport) << false;
        QTest::newRow("未结束托运单") << Opener(OpenUnfinishedWaybills) << true;
        QTest::newRow("库存货物") << Opener(OpenGoodsInStock) << true;
        QTest::newRow("装车单汇总") << Opener(OpenLoadingSummary) << true;
        QTest::newRow("出车统计") << Opener(OpenTripStatistics) << false;
        QTest::newRow("网点管理") << Opener(OpenBranchList) << true;
        QTest::newRow("网点信息") << run<TFrm_wdinfo>() << true;
        QTest::newRow("会员管理") << Opener(OpenMemberList) << true;
        QTest::newRow("会员信息") << run<TFrm_vipinfo>() << true;
        QTest::newRow("车辆管理") << Opener(OpenVehicleList) << true;
        QTest::newRow("车辆信息") << run<TFrm_carinfo>() << true;
        QTest::newRow("货物名称") << run<TFrm_hwmng>() << true;
        QTest::newRow("查看日志") << Opener(OpenLogList) << true;
        QTest::newRow("系统设置") << run<TFrm_setting>() << false;
    }
    void everyBox()
    {
        QFETCH(Opener, open);
        QFETCH(bool, boxes);
        fixture::Database d;
        fixture::Database::login();
        ui::MessageRecorder rec;
        QStringList faults;
        int count = 0;
        QVERIFY(onForm(open, [&](QWidget *w) { faults = entrywalk::walk(w, rec, &count); }));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        QCOMPARE(count > 0, boxes);
    }

    // A quick-code name pasted with line breaks, as it splits "dezu.ini":
    // refused with its message, and the save writes the names the screen
    // shows; the file stays byte for byte. A name with a line break that
    // reaches the save another way is refused at its slot, with the focus
    // there.
    void quickCodeLineBreak()
    {
        fixture::Database fx;
        fixture::Database::login();
        const QString path = fx.dir.file(QStringLiteral("dezu.ini"));
        fx.dir.writeFile(QStringLiteral("dezu.ini"), quickCodeFile());
        ui::MessageRecorder rec;
        TFrm_hwmng m;
        m.setCloseTag(0);
        m.setPickTag(100);
        QStringList shown;
        QString kept;
        QTimer::singleShot(0, [&] {
            shown = entrywalk::pasteInto(m.slotEdit(3), QStringLiteral("灯具\n5=注入\n[bzname]\n0=假"), rec);
            kept = m.slotEdit(3)->text();
            m.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
        });
        m.exec();
        QCOMPARE(shown, QStringList{QStringLiteral("数字键3的名称不能含有换行符、制表符等控制字符！")});
        QCOMPARE(kept, QString());
        QCOMPARE(m.result(), int(QDialog::Accepted));
        QCOMPARE(fileBytes(path), quickCodeFile());

        TFrm_hwmng again;
        again.setCloseTag(0);
        again.setPickTag(100);
        rec.clear();
        QWidget *focus = nullptr;
        QTimer::singleShot(0, [&] {
            again.slotEdit(3)->setText(QStringLiteral("灯具\n5=注入"));
            again.findChild<QPushButton *>(QStringLiteral("RzBitBtn1"))->click();
            focus = again.focusWidget();
            again.reject();
        });
        again.exec();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("数字键3的名称不能含有换行符、制表符等控制字符！")});
        QCOMPARE(rec.boxes.back().kind, ui::BoxKind::Error);
        QCOMPARE(focus, static_cast<QWidget *>(again.slotEdit(3)));
        QCOMPARE(fileBytes(path), quickCodeFile());
    }

    // 转 in the waybill entry: "宁波⏎wd2=伪造" pasted is refused with its
    // message and never reaches the list written into "rarezi.ini" [zzwd];
    // that writer refuses such a destination itself, naming the key.
    void transitLineBreak()
    {
        fixture::Database fx;
        fixture::Database::login();
        const QString ini = fx.dir.file(QStringLiteral("rarezi.ini"));
        fx.dir.writeFile(QStringLiteral("rarezi.ini"),
                         gbk::bytes(QStringLiteral("[database]\r\ndatabasetype=1\r\n[zzwd]\r\nwd1=广州\r\nwd2=深圳\r\n")));
        TransitBranches = ReadTransitBranches(ini);
        QCOMPARE(TransitBranches, (QStringList{QStringLiteral("广州"), QStringLiteral("深圳")}));
        const QByteArray before = fileBytes(ini);
        ui::MessageRecorder rec;
        QStringList shown;
        QString kept;
        QVERIFY(onForm(Opener(OpenWaybillIntake), [&](QWidget *w) {
            auto *transit = w->findChild<QComboBox *>(QStringLiteral("RzEdit4"));
            shown = entrywalk::pasteInto(transit->lineEdit(), QStringLiteral("宁波\nwd2=伪造"), rec);
            kept = transit->currentText();
        }));
        QCOMPARE(shown, QStringList{QStringLiteral("转不能含有换行符、制表符等控制字符！")});
        QCOMPARE(kept, QString());
        QString error;
        QVERIFY(WriteTransitBranches(ini, TransitBranches, &error));
        QCOMPARE(fileBytes(ini), before);

        QVERIFY(!WriteTransitBranches(ini, TransitBranches + QStringList{QStringLiteral("宁波\r\nwd2=伪造")}, &error));
        QVERIFY2(error.contains(QStringLiteral("rarezi.ini")) && error.contains(QStringLiteral("[zzwd] wd3")), qPrintable(error));
        QCOMPARE(fileBytes(ini), before);
    }

    // The record dialogs say why they refuse: the branch code takes digits
    // only (a pasted "😀" was stored as "00😀"), the branch name 20 bytes as
    // in the setup program, the member number whole numbers up to nine
    // digits. Each refusal once, naming the field; the box keeps its text.
    void recordDialogRefusals_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("message");
        QTest::newRow("emoji pasted into the branch code") << "wdinfo" << "RE_netno" << "paste" << "😀" << "网点代码只能输入数字！";
        QTest::newRow("letter typed into the branch code") << "wdinfo" << "RE_netno" << "type" << "A" << "网点代码只能输入数字！";
        QTest::newRow("fifth digit of the branch code") << "wdinfo" << "RE_netno" << "type" << "12345" << "网点代码最多只能输入 4 个字符！";
        QTest::newRow("21 characters of branch name") << "wdinfo" << "RE_netname" << "paste" << QString(21, u'a')
                                                      << "网点名称最多只能输入 20 个字节（一个汉字占 2 个字节）！";
        QTest::newRow("second short-name character") << "wdinfo" << "RE_netshotname" << "type" << "沪京" << "网点简称最多只能输入 1 个字符！";
        QTest::newRow("tenth digit of the member number") << "vipinfo" << "RNE_vipno" << "type" << "1234567890"
                                                          << "会员编号必须在 0 到 999,999,999 之间！";
        QTest::newRow("minus in the member number") << "vipinfo" << "RNE_vipno" << "type" << "-" << "会员编号必须在 0 到 999,999,999 之间！";
        QTest::newRow("point in the member number") << "vipinfo" << "RNE_vipno" << "type" << "1." << "会员编号只能输入整数！";
        QTest::newRow("letter in the member number") << "vipinfo" << "RNE_vipno" << "type" << "x" << "会员编号只能输入数字！";
        QTest::newRow("tab pasted into the phone") << "vipinfo" << "RE_mobile" << "paste" << "138\t139" << "手机号码不能含有换行符、制表符等控制字符！";
        QTest::newRow("line break pasted into the plate") << "carinfo" << "RE_vin" << "paste" << "粤A\n12345" << "车牌号不能含有换行符、制表符等控制字符！";
    }
    void recordDialogRefusals()
    {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, how);
        QFETCH(QString, added);
        QFETCH(QString, message);
        fixture::Database fx;
        fixture::Database::login();
        ui::MessageRecorder rec;
        const Opener open = recordDialog(form);
        QStringList shown;
        QString before, after;
        bool focused = false;
        QVERIFY(onForm(open, [&](QWidget *w) {
            auto *e = w->findChild<QLineEdit *>(box);
            QVERIFY(e);
            if (how == u"paste") {
                shown = entrywalk::pasteInto(e, added, rec, &before);
            } else {
                e->setFocus();
                QCoreApplication::processEvents();
                e->selectAll();
                QTest::keyClick(e, Qt::Key_Backspace);
                before = e->text();
                rec.clear();
                for (QChar c : added)
                    QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), {});
                QCoreApplication::processEvents();
                QCoreApplication::processEvents();
                shown = rec.texts();
                before += added.chopped(1);   // what was taken before the refused character
            }
            after = e->text();
            focused = QApplication::focusWidget() == e;
        }));
        QCOMPARE(shown, QStringList{message});
        QCOMPARE(after, before);
        QVERIFY(focused);
    }

    // Values copied from a spreadsheet or a web page, pasted into the record
    // dialogs and the editable drop-downs of the waybill entry, the member
    // dialog and the loading, by keys or the menu: a cell's one trailing line
    // break and the blanks at its ends go, a break inside stays refused;
    // codes and numbers take full-width digits, letters and number signs as
    // half-width; a character the operator cannot see is named by its code.
    void spreadsheetCells_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");      // the box's text afterwards
        QTest::addColumn<QString>("message");   // empty: no box
        QTest::addColumn<QString>("how");       // see pasteBy
        QTest::newRow("name cell with CRLF") << "vipinfo" << "RE_vipname" << "张三\r\n" << "张三" << "" << "keys";
        QTest::newRow("name with blanks around the break") << "vipinfo" << "RE_vipname" << "张三 \r\n" << "张三" << "" << "keys";
        QTest::newRow("phone from a page with LF") << "vipinfo" << "RE_mobile" << "13800138000\n" << "13800138000" << "" << "keys";
        QTest::newRow("full-width phone") << "vipinfo" << "RE_mobile" << "１３８００１３８０００" << "13800138000" << "" << "keys";
        QTest::newRow("break inside the name") << "vipinfo" << "RE_vipname" << "张\n三" << ""
                                               << "会员名称不能含有换行符、制表符等控制字符！" << "keys";
        QTest::newRow("two trailing breaks") << "vipinfo" << "RE_vipname" << "张三\n\n" << ""
                                             << "会员名称不能含有换行符、制表符等控制字符！" << "keys";
        QTest::newRow("zero-width space in the name") << "vipinfo" << "RE_vipname" << "张\u200b三" << ""
                                                      << "会员名称中的不可见字符 U+200B无法保存，请改用其他字符！" << "keys";
        QTest::newRow("direction mark in the name") << "vipinfo" << "RE_vipname" << "张三\u200f" << ""
                                                    << "会员名称中的方向标记 U+200F无法保存，请改用其他字符！" << "keys";
        QTest::newRow("combining accent in the remark") << "vipinfo" << "RE_content" << "e\u0301" << ""
                                                      << "备注中的组合附加符号 U+0301无法保存，请改用其他字符！" << "keys";
        QTest::newRow("member number cell, full-width") << "vipinfo" << "RNE_vipno" << "１００\r\n" << "100" << "" << "keys";
        QTest::newRow("member number with blanks") << "vipinfo" << "RNE_vipno" << " 100 " << "100" << "" << "keys";
        QTest::newRow("blank inside the member number") << "vipinfo" << "RNE_vipno" << "1 000" << "0"
                                                        << "会员编号不能含有空格，请只输入数字！" << "keys";
        QTest::newRow("full-width plate") << "carinfo" << "RE_vin" << "粤Ａ１２３\r\n" << "粤A123" << "" << "keys";
        QTest::newRow("full-width branch code") << "wdinfo" << "RE_netno" << "１２" << "12" << "" << "keys";
        // Blanks at the ends of a copied value go, with or without a break.
        QTest::newRow("name with a web page's nbsp") << "vipinfo" << "RE_vipname" << "张三\u00a0" << "张三" << "" << "keys";
        QTest::newRow("name with a four-per-em space") << "vipinfo" << "RE_vipname" << "张三\u2005" << "张三" << "" << "keys";
        QTest::newRow("phone after an nbsp") << "vipinfo" << "RE_mobile" << "\u00a013800138000" << "13800138000" << "" << "keys";
        QTest::newRow("phone before a thin space") << "vipinfo" << "RE_mobile" << "13800138000\u2009" << "13800138000" << "" << "keys";
        QTest::newRow("nbsp inside the name") << "vipinfo" << "RE_vipname" << "张\u00a0三" << ""
                                              << "会员名称中的不间断空格 U+00A0无法保存，请改用其他字符！" << "keys";
        QTest::newRow("name from the menu with nbsp") << "vipinfo" << "RE_vipname" << "张三\u00a0" << "张三" << "" << "menu";
        // The phone's full-width dash, the member number's full-width comma.
        QTest::newRow("landline, full-width dash") << "vipinfo" << "RE_mobile" << "0571－88888888" << "0571-88888888" << "" << "keys";
        QTest::newRow("member number, full-width comma") << "vipinfo" << "RNE_vipno" << "１，２５０" << "1,250" << "" << "keys";
        // Editable drop-downs: a cell's trailing break goes, by every way of
        // pasting, however the drop-down hands the paste on to its edit.
        QTest::newRow("transit cell, Ctrl+V") << "tydinput" << "RzEdit4" << "宁波\r\n" << "宁波" << "" << "keys";
        QTest::newRow("transit cell, Shift+Insert") << "tydinput" << "RzEdit4" << "宁波\r\n" << "宁波" << "" << "shift-insert";
        QTest::newRow("transit cell, menu") << "tydinput" << "RzEdit4" << "宁波\r\n" << "宁波" << "" << "menu";
        QTest::newRow("transit with nbsp") << "tydinput" << "RzEdit4" << "宁波\u00a0" << "宁波" << "" << "keys";
        QTest::newRow("break inside the transit") << "tydinput" << "RzEdit4" << "宁\n波" << ""
                                                  << "转不能含有换行符、制表符等控制字符！" << "keys";
        QTest::newRow("payment method cell") << "tydinput" << "RzComboBox1" << "现付\r\n" << "现付" << "" << "keys";
        QTest::newRow("payment method cell, menu") << "tydinput" << "RzComboBox1" << "提付\n" << "提付" << "" << "menu";
        QTest::newRow("bank name cell") << "vipinfo" << "RCB_bankname" << "工商银行\r\n" << "工商银行" << "" << "keys";
        QTest::newRow("bank name cell, menu") << "vipinfo" << "RCB_bankname" << "工商银行\r\n" << "工商银行" << "" << "menu";
        QTest::newRow("plate cell, full-width") << "hwzcover" << "RzComboBox2" << "浙Ａ１２３４５\r\n" << "浙A12345" << "" << "keys";
        QTest::newRow("driver cell, Shift+Insert") << "hwzcover" << "RzComboBox3" << "李四\r\n" << "李四" << "" << "shift-insert";
        QTest::newRow("checker cell, menu") << "hwzcover" << "RzComboBox1" << "王五\u00a0\r\n" << "王五" << "" << "menu";
    }
    void spreadsheetCells()
    {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        QFETCH(QString, message);
        QFETCH(QString, how);
        fixture::Database fx;
        fixture::Database::login();
        ui::MessageRecorder rec;
        const Opener open = recordDialog(form);
        QStringList shown;
        QString after;
        QVERIFY(onForm(open, [&](QWidget *w) {
            QLineEdit *e = boxNamed(w, box);
            QVERIFY(e);
            entrywalk::focusTarget(e)->setFocus();
            QCoreApplication::processEvents();
            e->selectAll();
            rec.clear();
            QApplication::clipboard()->setText(pasted);
            pasteBy(e, how);
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            shown = rec.texts();
            after = e->text();
        }));
        QCOMPARE(shown, message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(after, text);
    }

    // Saved as pasted: a member whose name is a full-width space is empty;
    // a full-width phone is stored half-width and found by a half-width lookup.
    void memberSavedFromCells()
    {
        fixture::Database fx;
        fixture::Database::login();
        ui::MessageRecorder rec;
        TFrm_vipinfo d;
        d.RNE_vipno->setIntValue(7);
        QStringList refused;
        QTimer::singleShot(0, [&] {
            entrywalk::pasteInto(d.RE_vipname, QStringLiteral("\u3000"), rec);
            entrywalk::pasteInto(d.RE_mobile, QStringLiteral("１３８００１３８０００\r\n"), rec);
            rec.clear();
            d.RBB_ok->click();
            refused = rec.texts();
            rec.clear();
            d.RE_vipname->clear();
            entrywalk::pasteInto(d.RE_vipname, QStringLiteral("张三\r\n"), rec);
            d.RBB_ok->click();
            d.reject();
        });
        d.exec();
        QCOMPARE(refused, QStringList{QStringLiteral("会员姓名、手机号码或会员编号为空！")});
        QCOMPARE(rec.texts(), QStringList());
        db::Query q(frm_dm->ADOC, QStringLiteral("select vipname, vipmobile from t_vip where vipmobile=:m"));
        q.bind(QStringLiteral("m"), QStringLiteral("13800138000"));
        q.open();
        QVERIFY(!q.isEmpty());
        QCOMPARE(q.str(QStringLiteral("vipname")), QStringLiteral("张三"));
    }

    // A control character already in "rarezi.ini" [zzwd] (hand-edited, or
    // written by an earlier build) is dropped on reading, so the exit still
    // saves the list with the destination added that day.
    void transitIniWithControlChar()
    {
        fixture::Database fx;
        const QString ini = fx.dir.file(QStringLiteral("rarezi.ini"));
        fx.dir.writeFile(QStringLiteral("rarezi.ini"),
                         gbk::bytes(QStringLiteral("[database]\r\ndatabasetype=1\r\n[zzwd]\r\nwd1=广州\r\nwd2=温\x01州\r\n"
                                                   "wd3=\u3000\r\nwd4=杭州\r\n")));
        QStringList list = ReadTransitBranches(ini);
        QCOMPARE(list, (QStringList{QStringLiteral("广州"), QStringLiteral("温州")}));
        list << QStringLiteral("宁波");
        QString error;
        QVERIFY2(WriteTransitBranches(ini, list, &error), qPrintable(error));
        QCOMPARE(ReadTransitBranches(ini), (QStringList{QStringLiteral("广州"), QStringLiteral("温州"), QStringLiteral("宁波"),
                                                        QStringLiteral("杭州")}));
    }

    // 网点信息 pads the code and the short name when the operator leaves the
    // box, not when a refusal's message takes the focus for a moment.
    void branchPaddingOnlyOnLeaving()
    {
        fixture::Database fx;
        fixture::Database::login();
        ui::MessageRecorder rec;
        QString whileMessage, shortWhileMessage, onLeaving;
        QVERIFY(onForm(run<TFrm_wdinfo>(), [&](QWidget *w) {
            auto *no = w->findChild<QLineEdit *>(QStringLiteral("RE_netno"));
            auto *shortName = w->findChild<QLineEdit *>(QStringLiteral("RE_netshotname"));
            entrywalk::pasteInto(no, QStringLiteral("😀"), rec);
            QFocusEvent toMessage(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
            QApplication::sendEvent(no, &toMessage);
            whileMessage = no->text();
            QApplication::sendEvent(shortName, &toMessage);
            shortWhileMessage = shortName->text();
            QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(no, &tab);
            onLeaving = no->text();
        }));
        QCOMPARE(whileMessage, QString());
        QCOMPARE(shortWhileMessage, QString());
        QCOMPARE(onLeaving, QStringLiteral("0000"));
    }

    // The status bar shows the stored names as they are.
    void statusBarPlainText()
    {
        fixture::Database fx;
        QVERIFY(WriteLoginSettings(fx.dir.file(QStringLiteral("rarezi.ini")),
                                   MakeLoginSettings(QStringLiteral("<i>张</i>"), QStringLiteral("pw"))));
        db::Query(frm_dm->ADOC, QStringLiteral("update t_netinfo set netname='<b>广州</b>' where localnet=1")).exec();
        ui::MessageRecorder rec;
        TFrm_main w;
        auto *net = w.findChild<QLabel *>(QStringLiteral("RL_netname"));
        QVERIFY(net);
        QCOMPARE(net->text(), QStringLiteral("当前网点：<b>广州</b>"));
        QCOMPARE(net->textFormat(), Qt::PlainText);
        // Drawn as plain text the tags take their room, as the characters they are.
        QVERIFY(net->sizeHint().width() >= net->fontMetrics().horizontalAdvance(net->text()));
        for (const char *name : {"RL_upleft", "RL_downleft", "RL_status"})
            QCOMPARE(w.findChild<QLabel *>(QString::fromLatin1(name))->textFormat(), Qt::PlainText);
    }
};

QTEST_MAIN(TestPastedText)
#include "tst_pastedtext.moc"
