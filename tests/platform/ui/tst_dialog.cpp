// The form base: Enter moves on or clicks, Esc closes, "|" and "^" refused,
// the numeric edit's formats and range, and the text limits.
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/EntryWalk.h"

#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>

#include <QCheckBox>
#include <QLabel>
#include <QMimeData>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace text;

class TestDialog : public QObject {
    Q_OBJECT
private slots:
    void keys()
    {
        ui::Dialog d;
        auto *a = new QLineEdit(&d);
        auto *b = new QLineEdit(&d);
        auto *ok = new QPushButton(QStringLiteral("确定"), &d);
        QWidget::setTabOrder(a, b);
        QWidget::setTabOrder(b, ok);
        d.setEnterTarget(b, ok);
        int clicks = 0;
        connect(ok, &QPushButton::clicked, [&] { ++clicks; });
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        a->setFocus();
        QTest::keyClicks(a, QStringLiteral("x|y^z"));
        QCOMPARE(a->text(), QStringLiteral("xyz"));
        QTest::keyClick(a, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), ok);
        QTest::keyClick(ok, Qt::Key_Return);
        QTRY_COMPARE(clicks, 1);
        QTest::keyClick(ok, Qt::Key_Escape);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }
    void enterOnCheckBoxMovesOn()
    {
        ui::Dialog d;
        auto *box = new QCheckBox(QStringLiteral("现付"), &d);
        auto *next = new QLineEdit(&d);
        QWidget::setTabOrder(box, next);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), next);
        QVERIFY(!box->isChecked());
    }
    void numericFormats_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("shown");
        QTest::newRow("grouped") << "12345.6" << 2 << "12,345.60";
        QTest::newRow("negative") << "-1234.5" << 2 << "(1,234.50)";
        QTest::newRow("integer") << "-1234567" << 0 << "(1,234,567)";
        QTest::newRow("zero") << "0" << 2 << "0.00";
    }
    void numericFormats()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(QString, shown);
        QCOMPARE(ui::NumericEdit::formatted(Currency::fromString(value), decimals), shown);
    }
    void numericTyping()
    {
        ui::Dialog d;
        auto *n = new ui::NumericEdit(&d, 2);
        auto *other = new QLineEdit(&d);
        QSignalSpy spy(n, &ui::NumericEdit::valueChanged);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        n->setFocus();
        QTest::keyClicks(n, QStringLiteral("12a34.5.6"));
        QCOMPARE(n->text(), QStringLiteral("1234.56"));
        QCOMPARE(n->value(), Currency::fromString(QStringLiteral("1234.56")));
        QVERIFY(spy.count() > 0);
        other->setFocus();
        QCOMPARE(n->text(), QStringLiteral("1,234.56"));
    }

    // What the operator puts into a number box through the clipboard (the
    // whole text selected first, as after entering the box) either becomes
    // the text and the value, or leaves the box exactly as it was.
    void numericPaste_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");   // empty: the default ceiling
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("value");     // the value when taken
        QTest::addColumn<QString>("shown");     // the text when taken, empty: as pasted
        QTest::newRow("negative") << 2 << "0" << "" << "-3" << false << "" << "";
        QTest::newRow("zero") << 2 << "0" << "" << "0" << true << "0" << "";
        QTest::newRow("ceiling") << 2 << "0" << "" << "99999999.99" << true << "99999999.99" << "";
        QTest::newRow("one above the ceiling") << 2 << "0" << "" << "100000000" << false << "" << "";
        QTest::newRow("a cent above the ceiling") << 2 << "0" << "" << "100000000.00" << false << "" << "";
        QTest::newRow("letters after digits") << 2 << "0" << "" << "12abc" << false << "" << "";
        QTest::newRow("exponent") << 2 << "0" << "" << "1e5" << false << "" << "";
        QTest::newRow("15 digits") << 2 << "0" << "" << "123456789012345" << false << "" << "";
        QTest::newRow("20 digits") << 2 << "0" << "" << "12345678901234567890" << false << "" << "";
        QTest::newRow("grouped as shown") << 2 << "0" << "" << "1,234.56" << true << "1234.56" << "";
        QTest::newRow("misgrouped") << 2 << "0" << "" << "1,23" << false << "" << "";
        QTest::newRow("three decimals") << 2 << "0" << "" << "1.234" << false << "" << "";
        QTest::newRow("blank around") << 2 << "0" << "" << " 12 " << true << "12" << "12";
        QTest::newRow("cell with CRLF") << 2 << "0" << "" << "100\r\n" << true << "100" << "100";
        QTest::newRow("full-width with LF") << 0 << "0" << "9999" << "１００\n" << true << "100" << "100";
        QTest::newRow("blank inside") << 2 << "0" << "" << "1 000" << false << "" << "";
        QTest::newRow("break inside") << 2 << "0" << "" << "10\n0" << false << "" << "";
        QTest::newRow("full-width digits") << 2 << "0" << "" << "１２" << true << "12" << "12";
        QTest::newRow("parentheses") << 2 << "-100" << "100" << "(5)" << false << "" << "";
        QTest::newRow("point in a whole-number box") << 0 << "0" << "9999" << "1.5" << false << "" << "";
        QTest::newRow("whole-number ceiling") << 0 << "0" << "9999" << "9999" << true << "9999" << "";
        QTest::newRow("whole-number one above") << 0 << "0" << "9999" << "10000" << false << "" << "";
        QTest::newRow("negative where allowed") << 2 << "-100" << "100" << "-100" << true << "-100" << "";
        QTest::newRow("below a negative floor") << 2 << "-100" << "100" << "-100.01" << false << "" << "";
    }
    void numericPaste()
    {
        QFETCH(int, decimals);
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(QString, pasted);
        QFETCH(bool, taken);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        ui::Dialog d;
        auto *n = new ui::NumericEdit(&d, decimals);
        if (!maximum.isEmpty())
            n->setRange(Currency::fromString(minimum), Currency::fromString(maximum));
        n->setValue(Currency::fromYuan(5));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        n->setFocus();
        QCOMPARE(n->text(), decimals ? QStringLiteral("5.00") : QStringLiteral("5"));
        const QString before = n->text();
        QApplication::clipboard()->setText(pasted);
        n->selectAll();
        QTest::keySequence(n, QKeySequence::Paste);
        if (taken) {
            QCOMPARE(n->text(), shown.isEmpty() ? pasted : shown);
            QCOMPARE(n->value(), Currency::fromString(value));
            QVERIFY(n->rangeError(QStringLiteral("金额")).isEmpty());
        } else {
            QCOMPARE(n->text(), before);
            QCOMPARE(n->value(), Currency::fromYuan(5));
        }
    }
    void numericTypingRefusals()
    {
        ui::Dialog d;
        auto *money = new ui::NumericEdit(&d, 2);
        auto *pieces = new ui::NumericEdit(&d, 0);
        pieces->setRange(Currency::fromYuan(1), Currency::fromYuan(9999));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        money->setFocus();
        QTest::keyClicks(money, QStringLiteral("-12e3"));   // no minus, no exponent
        QCOMPARE(money->text(), QStringLiteral("123"));
        QTest::keyClicks(money, QStringLiteral("456789"));  // stops at the ceiling's width
        QCOMPARE(money->text(), QStringLiteral("12345678"));
        QCOMPARE(money->value(), Currency::fromYuan(12345678));
        QTest::keyClick(money, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(money, Qt::Key_Delete);              // empty shows and holds 0
        QCOMPARE(money->text(), QString());
        QCOMPARE(money->value(), Currency());
        // Below the floor is a start, not a value: it shows what it holds
        // and the save refuses it with the field's name.
        pieces->setFocus();
        QTest::keyClicks(pieces, QStringLiteral("0"));
        QCOMPARE(pieces->text(), QStringLiteral("0"));
        QCOMPARE(pieces->value(), Currency());
        ui::MessageRecorder rec;
        money->setFocus();
        QVERIFY(!pieces->checkRange(QStringLiteral("货物件数")));
        QCOMPARE(rec.lastText(), QStringLiteral("货物件数必须在 1 到 9,999 之间！"));
        QCOMPARE(rec.boxes.back().kind, ui::BoxKind::Error);
        QCOMPARE(QApplication::focusWidget(), pieces);
        QTest::keyClicks(pieces, QStringLiteral("5"));
        QCOMPARE(pieces->value(), Currency::fromYuan(5));
        QVERIFY(pieces->checkRange(QStringLiteral("货物件数")));
        // A value the program sets past the ceiling is shown as it is held,
        // and the save check catches it.
        money->setValue(Currency::fromYuan(100000000));
        QCOMPARE(money->text(), QStringLiteral("100,000,000.00"));
        money->setFocus();
        QCOMPARE(money->text(), QStringLiteral("100000000.00"));
        QVERIFY(!money->rangeError(QStringLiteral("声明价值")).isEmpty());
        // Typing over it replaces it.
        money->selectAll();
        QTest::keyClicks(money, QStringLiteral("7"));
        QCOMPARE(money->text(), QStringLiteral("7"));
        QVERIFY(money->checkRange(QStringLiteral("声明价值")));
    }

    // A number box tells the operator why it refused a change: one error box
    // naming the field (its caption, else its label) and what was wrong,
    // shown after the event, the old text kept and the focus left on the
    // box. A change it takes shows nothing.
    void numericRefusalTellsWhy_data()
    {
        QTest::addColumn<QString>("how");       // "type", "paste" or "commit" (input method)
        QTest::addColumn<QString>("added");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("maximum");   // empty: the default ceiling
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("message");   // empty: no box
        const QString money = QStringLiteral("总运费必须在 0.00 到 99,999,999.99 之间！");
        const QString pieces = QStringLiteral("货物件数必须在 0 到 9,999 之间！");
        QTest::newRow("minus typed into a box without negatives") << "type" << "-" << 2 << "" << "总运费" << money;
        QTest::newRow("12abc pasted") << "paste" << "12abc" << 2 << "" << "总运费" << "总运费只能输入数字！";
        QTest::newRow("1e5 pasted") << "paste" << "1e5" << 2 << "" << "总运费" << "总运费只能输入数字！";
        QTest::newRow("15 digits pasted") << "paste" << "123456789012345" << 2 << "" << "总运费" << money;
        QTest::newRow("20 digits pasted") << "paste" << "12345678901234567890" << 2 << "" << "总运费" << money;
        QTest::newRow("-5 pasted into a box without negatives") << "paste" << "-5" << 0 << "10" << "费率" << "费率必须在 0 到 10 之间！";
        QTest::newRow("one above the ceiling typed") << "type" << "0" << 0 << "9999" << "货物件数" << pieces;
        QTest::newRow("1001 pasted into a box up to 1000") << "paste" << "1001" << 0 << "1000" << "最小值" << "最小值必须在 0 到 1,000 之间！";
        QTest::newRow("letter typed on its own") << "type" << "a" << 0 << "9999" << "货物件数" << "货物件数只能输入数字！";
        QTest::newRow("point in a whole-number box") << "type" << "." << 0 << "9999" << "货物件数" << "货物件数只能输入整数！";
        QTest::newRow("1.5 pasted into a whole-number box") << "paste" << "1.5" << 0 << "10" << "费率" << "费率只能输入整数！";
        QTest::newRow("a third decimal pasted") << "paste" << "1.234" << 2 << "" << "总运费" << "总运费最多只能输入 2 位小数！";
        QTest::newRow("minus inside a number") << "paste" << "12-3" << 2 << "" << "总运费" << money;
        QTest::newRow("line break pasted") << "paste" << "12\n3" << 2 << "" << "总运费" << "总运费不能含有换行符、制表符等控制字符！";
        QTest::newRow("blank inside pasted") << "paste" << "1 000" << 2 << "" << "总运费" << "总运费不能含有空格，请只输入数字！";
        QTest::newRow("full-width space inside pasted") << "paste" << "1\u3000000" << 2 << "" << "总运费" << "总运费不能含有空格，请只输入数字！";
        QTest::newRow("full-width sign pasted") << "paste" << "￥100" << 2 << "" << "总运费" << "总运费不能含有全角字符，请输入半角数字！";
        QTest::newRow("space typed") << "type" << " " << 2 << "" << "总运费" << "总运费不能含有空格，请只输入数字！";
        QTest::newRow("a cell pasted and taken") << "paste" << "１００\r\n" << 2 << "" << "总运费" << "";
        QTest::newRow("12abc committed by an input method") << "commit" << "12abc" << 2 << "" << "总运费" << "总运费只能输入数字！";
        QTest::newRow("a digit taken") << "type" << "5" << 0 << "99999" << "货物件数" << "";
        QTest::newRow("a number pasted and taken") << "paste" << "1,234.56" << 2 << "" << "总运费" << "";
        QTest::newRow("no caption: the label names the field") << "paste" << "12abc" << 2 << "" << "" << "代收货款只能输入数字！";
    }
    void numericRefusalTellsWhy()
    {
        QFETCH(QString, how);
        QFETCH(QString, added);
        QFETCH(int, decimals);
        QFETCH(QString, maximum);
        QFETCH(QString, caption);
        QFETCH(QString, message);
        ui::Dialog d;
        auto *n = new ui::NumericEdit(&d, decimals);
        auto *label = new QLabel(QStringLiteral("代收货款："), &d);
        label->setBuddy(n);
        auto *other = new QLineEdit(&d);
        if (!maximum.isEmpty())
            n->setRange(Currency(), Currency::fromString(maximum));
        n->setCaption(caption);
        n->setValue(Currency::fromYuan(1000));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        n->setFocus();
        // Typed after the old text; pasted or committed over all of it, as
        // on entering the box.
        if (how == u"type")
            n->end(false);
        else
            n->selectAll();
        const QString before = n->text();
        ui::MessageRecorder rec;
        if (how == u"type") {
            QTest::keyClicks(n, added);
        } else if (how == u"paste") {
            QApplication::clipboard()->setText(added);
            QTest::keySequence(n, QKeySequence::Paste);
        } else {
            QInputMethodEvent ime;
            ime.setCommitString(added);
            QApplication::sendEvent(n, &ime);
        }
        // Never from inside the key handling: the box comes after the event.
        QVERIFY(rec.boxes.empty());
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (message.isEmpty()) {
            QVERIFY2(rec.boxes.empty(), qPrintable(rec.texts().join(u'|')));
            QVERIFY(n->text() != before);
            return;
        }
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.boxes.back().kind, ui::BoxKind::Error);
        QCOMPARE(n->text(), before);
        QCOMPARE(n->value(), Currency::fromYuan(1000));
        QCOMPARE(QApplication::focusWidget(), n);
        Q_UNUSED(other);
    }

    // A comma typed where the grouping can still be completed is taken, as a
    // pasted "1,000" is; one that cannot be completed is refused.
    void numericTypedComma()
    {
        ui::Dialog d;
        auto *n = new ui::NumericEdit(&d, 0);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        n->setFocus();
        n->selectAll();
        ui::MessageRecorder rec;
        QTest::keyClicks(n, QStringLiteral("1,000"));
        QCOMPARE(n->text(), QStringLiteral("1,000"));
        QCOMPARE(n->value(), Currency::fromYuan(1000));
        QCoreApplication::processEvents();
        QCOMPARE(rec.texts(), QStringList());
        QTest::keyClicks(n, QStringLiteral("0"));   // a fourth digit in the group
        QCOMPARE(n->text(), QStringLiteral("1,000"));
        QCoreApplication::processEvents();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("输入的内容只能输入数字！")});
        rec.clear();
        QTest::keyClicks(n, QStringLiteral(",5"));
        QCOMPARE(n->text(), QStringLiteral("1,000,5"));
        QTest::keyClicks(n, QStringLiteral(","));   // a group of one
        QCOMPARE(n->text(), QStringLiteral("1,000,5"));
        QCoreApplication::processEvents();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("输入的内容只能输入数字！")});
    }

    // A paste into a single-line box: one trailing line break (a copied
    // spreadsheet cell) and the blanks around it go before the box's rules;
    // a break or tab inside stays refused; a code box takes full-width
    // digits and letters half-width; an invisible or look-alike character
    // that cannot be stored is named by its kind and code.
    void pastedCell_data()
    {
        QTest::addColumn<bool>("code");       // a code box (setHalfWidthEntry)
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");    // the box's text afterwards
        QTest::addColumn<QString>("message"); // empty: no box
        const QString control = QStringLiteral("姓名不能含有换行符、制表符等控制字符！");
        QTest::newRow("CRLF") << false << "张三\r\n" << "张三" << "";
        QTest::newRow("LF") << true << "13800138000\n" << "13800138000" << "";
        QTest::newRow("CR") << false << "张三\r" << "张三" << "";
        QTest::newRow("blanks around the break") << false << "张三\u00a0 \r\n " << "张三" << "";
        QTest::newRow("leading blank goes") << false << " 张三\n" << "张三" << "";
        QTest::newRow("web page's nbsp at the end") << false << "张三\u00a0" << "张三" << "";
        QTest::newRow("four-per-em space at the end") << false << "张三\u2005" << "张三" << "";
        QTest::newRow("nbsp before a phone") << true << "\u00a013800138000" << "13800138000" << "";
        QTest::newRow("thin space after a phone") << true << "13800138000\u2009" << "13800138000" << "";
        QTest::newRow("full-width dash in a phone") << true << "0571－88888888" << "0571-88888888" << "";
        QTest::newRow("nbsp inside stays refused") << false << "张\u00a0三" << ""
                                                   << "姓名中的不间断空格 U+00A0无法保存，请改用其他字符！";
        QTest::newRow("break inside") << false << "张\n三" << "" << control;
        QTest::newRow("two breaks at the end") << false << "张三\r\n\r\n" << "" << control;
        QTest::newRow("tab inside") << false << "张\t三" << "" << control;
        QTest::newRow("tab before the break") << false << "张三\t\n" << "" << control;
        QTest::newRow("full-width phone") << true << "１３８００１３８０００" << "13800138000" << "";
        QTest::newRow("full-width plate") << true << "粤Ａ１２３" << "粤A123" << "";
        QTest::newRow("full-width in a name stays") << false << "张１" << "张１" << "";
        QTest::newRow("zero-width space") << false << "张\u200b三" << ""
                                          << "姓名中的不可见字符 U+200B无法保存，请改用其他字符！";
        QTest::newRow("direction mark") << false << "张三\u200f" << ""
                                        << "姓名中的方向标记 U+200F无法保存，请改用其他字符！";
        QTest::newRow("visible character shown") << false << "张😀" << "" << "姓名中的字符“😀”无法保存，请改用其他字符！";
    }
    void pastedCell()
    {
        QFETCH(bool, code);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ui::Dialog d;
        auto *e = new QLineEdit(&d);
        auto *label = new QLabel(QStringLiteral("姓名："), &d);
        label->setBuddy(e);
        ui::setTextLimit(e, 50);
        if (code)
            ui::setHalfWidthEntry(e);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        e->setFocus();
        ui::MessageRecorder rec;
        QApplication::clipboard()->setText(pasted);
        QTest::keySequence(e, QKeySequence::Paste);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(e->text(), text);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // An editable drop-down has the focus itself and hands keys and its menu
    // to its edit: a cell pasted into it with Ctrl+V, Shift+Insert or the
    // menu, each sent to the drop-down, loses its trailing break as in a
    // box; a break inside stays refused with the field's name.
    void pasteIntoDropDown_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        const QString control = QStringLiteral("转不能含有换行符、制表符等控制字符！");
        for (const char *how : {"ctrl+v", "shift+insert", "menu"}) {
            QTest::addRow("%s, cell", how) << how << "宁波\r\n" << "宁波" << "";
            QTest::addRow("%s, nbsp", how) << how << "\u00a0宁波\u00a0" << "宁波" << "";
            QTest::addRow("%s, break inside", how) << how << "宁\n波" << "" << control;
        }
    }
    void pasteIntoDropDown()
    {
        QFETCH(QString, how);
        QFETCH(QString, pasted);
        QFETCH(QString, text);
        QFETCH(QString, message);
        ui::Dialog d;
        auto *cb = new QComboBox(&d);
        cb->setEditable(true);
        auto *label = new QLabel(QStringLiteral("转："), &d);
        label->setBuddy(cb);
        ui::setTextLimit(cb, 20);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        cb->setFocus();
        QCOMPARE(QApplication::focusWidget(), cb);
        ui::MessageRecorder rec;
        QApplication::clipboard()->setText(pasted);
        if (how == u"ctrl+v") {
            QTest::keyClick(cb, Qt::Key_V, Qt::ControlModifier);
        } else if (how == u"shift+insert") {
            QTest::keyClick(cb, Qt::Key_Insert, Qt::ShiftModifier);
        } else {
            QVERIFY(entrywalk::pasteFromMenu(cb));
        }
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(cb->currentText(), text);
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // Digits, the point and the comma typed in full-width mode (each key
    // with its full-width text, as an input method sends it) are taken as
    // theirs; a full-width sign that is no part of a number is refused.
    void numericFullWidthTyped_data()
    {
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("digits") << 0 << "１２５" << "125" << "125" << "";
        QTest::newRow("point") << 2 << "１２．５" << "12.5" << "12.5" << "";
        QTest::newRow("grouped") << 2 << "１，２５０" << "1,250" << "1250" << "";
        QTest::newRow("yuan sign") << 2 << "１２￥" << "12" << "12" << "总运费不能含有全角字符，请输入半角数字！";
    }
    void numericFullWidthTyped()
    {
        QFETCH(int, decimals);
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QString, message);
        ui::Dialog d;
        auto *n = new ui::NumericEdit(&d, decimals);
        n->setCaption(QStringLiteral("总运费"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        n->setFocus();
        n->selectAll();
        ui::MessageRecorder rec;
        for (QChar c : typed)
            QTest::sendKeyEvent(QTest::Click, n, Qt::Key_unknown, QString(c), {});
        QCoreApplication::processEvents();
        QCOMPARE(n->text(), text);
        QCOMPARE(n->value(), Currency::fromString(value));
        QCOMPARE(rec.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    }

    // A thousands group left short when the operator leaves the box ("1,00"
    // typed on the way to "1,000") is refused as the same text pasted is:
    // one message, the value back to what it was, the focus and the text
    // typed back in the box. Completed, it goes in.
    void numericUnfinishedGroupOnLeaving_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("value");   // when taken
        QTest::newRow("1,00") << "1,00" << true << "";
        QTest::newRow("1,0") << "1,0" << true << "";
        QTest::newRow("12,3") << "12,3" << true << "";
        QTest::newRow("1,") << "1," << true << "";
        QTest::newRow("1,000") << "1,000" << false << "1000";
        QTest::newRow("12,345,678") << "12,345,678" << false << "12345678";
    }
    void numericUnfinishedGroupOnLeaving()
    {
        QFETCH(QString, typed);
        QFETCH(bool, refused);
        QFETCH(QString, value);
        ui::Dialog d;
        auto *n = new ui::NumericEdit(&d, 2);
        n->setCaption(QStringLiteral("代收货款"));
        n->setValue(Currency::fromYuan(5));
        auto *other = new QLineEdit(&d);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        n->setFocus();
        n->selectAll();
        ui::MessageRecorder rec;
        QTest::keyClicks(n, typed);
        QCOMPARE(n->text(), typed);
        QTest::keyClick(n, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (!refused) {
            QCOMPARE(rec.texts(), QStringList());
            QCOMPARE(QApplication::focusWidget(), other);
            QCOMPARE(n->value(), Currency::fromString(value));
            return;
        }
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("代收货款只能输入数字！")});
        QCOMPARE(QApplication::focusWidget(), n);
        QCOMPARE(n->text(), typed);
        QCOMPARE(n->value(), Currency::fromYuan(5));
        // Left again unmended: said again.
        rec.clear();
        QTest::keyClick(n, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(rec.texts(), QStringList{QStringLiteral("代收货款只能输入数字！")});
        QCOMPARE(QApplication::focusWidget(), n);
    }

    // The box's menu pastes a cell as the keys do.
    void pasteFromMenu()
    {
        ui::Dialog d;
        auto *e = new QLineEdit(&d);
        ui::setTextLimit(e, 20);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        e->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("张三\r\n"));
        QVERIFY(entrywalk::pasteFromMenu(e));
        QCOMPARE(e->text(), QStringLiteral("张三"));
    }

    // Text limits: typed, pasted and input-method text alike. The box starts
    // with `start` set by the program; `how` puts `added` in at the end.
    void textLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("bytes");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("how");    // type, paste, ime
        QTest::addColumn<QString>("added");
        QTest::addColumn<bool>("taken");
        const QString ten = QStringLiteral("北京上海广州深圳天津");
        const QString twenty = ten + QStringLiteral("重庆南京杭州武汉成都");
        QTest::newRow("20 Chinese pasted in 20 bytes") << 20 << true << QString() << "paste" << twenty << false;
        QTest::newRow("10 Chinese pasted in 20 bytes") << 20 << true << QString() << "paste" << ten << true;
        QTest::newRow("11th Chinese typed") << 20 << true << ten << "type" << "西" << false;
        QTest::newRow("20th letter typed") << 20 << true << QString(19, u'a') << "type" << "b" << true;
        QTest::newRow("21st letter typed") << 20 << true << QString(20, u'a') << "type" << "b" << false;
        QTest::newRow("Chinese on the last byte") << 20 << true << QString(19, u'a') << "type" << "张" << false;
        QTest::newRow("emoji typed") << 20 << true << QString() << "type" << "😀" << false;
        QTest::newRow("emoji pasted") << 20 << true << QString() << "paste" << "张😀" << false;
        QTest::newRow("Extension B pasted") << 20 << true << QString() << "paste" << "\U00020000" << false;
        QTest::newRow("Extension B committed") << 20 << true << QString() << "ime" << "王\U00020000" << false;
        QTest::newRow("commit of three past 20 bytes") << 20 << true << ten.left(8) << "ime" << "重庆南" << false;
        QTest::newRow("commit of two to 20 bytes") << 20 << true << ten.left(8) << "ime" << "重庆" << true;
        QTest::newRow("one character: commit of two") << 1 << false << QString() << "ime" << "京沪" << false;
        QTest::newRow("one character: commit of one") << 1 << false << QString() << "ime" << "京" << true;
        QTest::newRow("one character: second typed") << 1 << false << QStringLiteral("A") << "type" << "B" << false;
        QTest::newRow("one character: emoji") << 1 << false << QString() << "ime" << "😀" << false;
        QTest::newRow("longer stored value lengthened") << 20 << true << twenty << "type" << "a" << false;
    }
    void textLimit()
    {
        QFETCH(int, limit);
        QFETCH(bool, bytes);
        QFETCH(QString, start);
        QFETCH(QString, how);
        QFETCH(QString, added);
        QFETCH(bool, taken);
        ui::Dialog d;
        auto *e = new QLineEdit(&d);
        ui::setTextLimit(e, limit, bytes ? ui::TextLimitUnit::GbkBytes : ui::TextLimitUnit::Characters);
        QCOMPARE(ui::textLimit(e), limit);
        e->setText(start);
        QCOMPARE(e->text(), start);   // the program's text stays as it is
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        e->setFocus();
        e->end(false);
        if (how == u"type") {
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, added, {});
        } else if (how == u"paste") {
            QApplication::clipboard()->setText(added);
            QTest::keySequence(e, QKeySequence::Paste);
        } else {
            // An input method shows its composition, then commits several
            // characters at once.
            QInputMethodEvent compose(QStringLiteral("jing"), {});
            QApplication::sendEvent(e, &compose);
            QInputMethodEvent commit;
            commit.setCommitString(added);
            QApplication::sendEvent(e, &commit);
        }
        QCOMPARE(e->text(), taken ? start + added : start);
    }
    void textLimitKeepsLongerStoredValue()
    {
        ui::Dialog d;
        auto *e = new QLineEdit(&d);
        e->setMaxLength(10);   // a character limit set earlier gives way
        ui::setTextLimit(e, 20);
        const QString stored = QStringLiteral("北京上海广州深圳天津重庆南京杭州");   // 32 bytes
        e->setText(stored);
        QCOMPARE(e->text(), stored);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        e->setFocus();
        e->end(false);
        QTest::keyClick(e, Qt::Key_Backspace);                  // shortening is fine
        QCOMPARE(e->text(), stored.chopped(1));
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QStringLiteral("州"), {});
        QCOMPARE(e->text(), stored.chopped(1));                 // but it does not grow back
        QVERIFY(e->hasAcceptableInput());
        // The edit of an editable drop-down is bounded the same way, and an
        // item picked from its list is taken whole.
        QComboBox box(&d);
        box.setEditable(true);
        box.addItem(stored);
        ui::setTextLimit(&box, 4);
        box.setCurrentIndex(0);
        QCOMPARE(box.currentText(), stored);
        box.setEditText(QString());
        box.setFocus();
        QTest::keyClicks(box.lineEdit(), QStringLiteral("abcde"));
        QCOMPARE(box.currentText(), QStringLiteral("abcd"));
    }

    // The entry rules of a text box in a form: what the operator types,
    // pastes, drops or commits through an input method is refused whole
    // when it holds a line break, a tab or another control character, a "|"
    // or "^", a character GBK cannot hold, or more than the limit; one error
    // box after the event says why, naming the field by its label; the box
    // keeps its old text and the focus. The box starts with "北京" set by the
    // program and the change goes in at its end.
    void entryRules_data()
    {
        QTest::addColumn<QString>("box");       // "edit" (limit 20), "unbounded", "combo" (limit 50), "code"
        QTest::addColumn<QString>("how");       // type, paste, drop, ime
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("message");   // empty: taken without a word
        const QString lineBreak = QStringLiteral("会员名称不能含有换行符、制表符等控制字符！");
        const QString bar = QStringLiteral("会员名称不能含有字符“|”或“^”！");
        QTest::newRow("line feed pasted") << "edit" << "paste" << "灯具\n5=注入" << lineBreak;
        QTest::newRow("carriage return pasted") << "edit" << "paste" << "灯具\r假" << lineBreak;
        QTest::newRow("trailing carriage return pasted: dropped") << "edit" << "paste" << "灯具\r" << "";
        QTest::newRow("cell dropped: its break goes") << "edit" << "drop" << "灯具\r\n" << "";
        QTest::newRow("CRLF pasted") << "edit" << "paste" << "宁波\r\nwd2=伪造" << lineBreak;
        QTest::newRow("tab pasted") << "edit" << "paste" << "张\t三" << lineBreak;
        QTest::newRow("line separator pasted") << "edit" << "paste" << QStringLiteral("张\u2028三") << lineBreak;
        QTest::newRow("line break dropped") << "edit" << "drop" << "灯具\n假" << lineBreak;
        QTest::newRow("line break committed") << "edit" << "ime" << "灯具\n" << lineBreak;
        QTest::newRow("bar pasted") << "edit" << "paste" << "a|b" << bar;
        QTest::newRow("caret pasted") << "edit" << "paste" << "a^b" << bar;
        QTest::newRow("caret committed") << "edit" << "ime" << "^" << bar;
        QTest::newRow("bar typed: dropped without a word") << "edit" << "type" << "|" << "";
        QTest::newRow("emoji pasted") << "edit" << "paste" << "张😀" << "会员名称中的字符“😀”无法保存，请改用其他字符！";
        QTest::newRow("too long pasted") << "edit" << "paste" << "上海广州深圳天津西" << "会员名称最多只能输入 20 个字节（一个汉字占 2 个字节）！";
        QTest::newRow("too long typed") << "edit" << "type" << QString(17, u'a') << "会员名称最多只能输入 20 个字节（一个汉字占 2 个字节）！";
        QTest::newRow("fits") << "edit" << "paste" << "上海广州深圳天" << "";
        QTest::newRow("no limit: line break refused") << "unbounded" << "paste" << "a\nb" << "搜索条件不能含有换行符、制表符等控制字符！";
        QTest::newRow("no limit: long text taken") << "unbounded" << "paste" << QString(300, u'a') << "";
        QTest::newRow("no limit: emoji taken") << "unbounded" << "paste" << "😀" << "";
        QTest::newRow("drop-down: line break") << "combo" << "paste" << "宁波\nwd2=伪造" << "转不能含有换行符、制表符等控制字符！";
        QTest::newRow("drop-down: bar") << "combo" << "paste" << "宁|波" << "转不能含有字符“|”或“^”！";
        QTest::newRow("code: emoji pasted") << "code" << "paste" << "😀" << "网点代码只能输入数字！";
        QTest::newRow("code: letter typed") << "code" << "type" << "a" << "网点代码只能输入数字！";
        QTest::newRow("code: digits") << "code" << "paste" << "12" << "";
    }
    void entryRules()
    {
        QFETCH(QString, box);
        QFETCH(QString, how);
        QFETCH(QString, added);
        QFETCH(QString, message);
        ui::Dialog d;
        QLineEdit *e = nullptr;
        QWidget *focusBox = nullptr;
        auto *label = new QLabel(&d);
        if (box == u"combo") {
            auto *cb = new QComboBox(&d);
            cb->setEditable(true);
            ui::setTextLimit(cb, 50);
            label->setText(QStringLiteral("转"));
            label->setBuddy(cb);
            e = cb->lineEdit();
            focusBox = cb;
        } else {
            e = new QLineEdit(&d);
            focusBox = e;
            label->setBuddy(e);
            if (box == u"edit") {
                ui::setTextLimit(e, 20);
                label->setText(QStringLiteral("会员名称*："));
            } else if (box == u"code") {
                ui::setTextLimit(e, 10, ui::TextLimitUnit::Characters);
                ui::setAllowedCharacters(e, [](char32_t c) { return c >= U'0' && c <= U'9'; }, QStringLiteral("数字"));
                label->setText(QStringLiteral("网点代码："));
            } else {
                label->setText(QStringLiteral("搜索条件："));
            }
        }
        new QLineEdit(&d);   // another box, where the focus must not go
        const QString start = box == u"code" ? QStringLiteral("20") : QStringLiteral("北京");
        e->setText(start);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        if (box == u"unbounded")
            QCOMPARE(ui::textLimit(e), 0);   // the form gave it the rules without a limit
        focusBox->setFocus();
        e->end(false);
        ui::MessageRecorder rec;
        if (how == u"type") {
            for (QChar c : added)
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(c), {});
        } else if (how == u"paste") {
            QApplication::clipboard()->setText(added);
            QTest::keySequence(focusBox, QKeySequence::Paste);
        } else if (how == u"drop") {
            QMimeData mime;
            mime.setText(added);
            const QPoint at = e->rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(e, &enter);
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
            QApplication::sendEvent(e, &drop);
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(added);
            QApplication::sendEvent(e, &commit);
        }
        QVERIFY(rec.boxes.empty());   // never from inside the event
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (message.isEmpty()) {
            QVERIFY2(rec.boxes.empty(), qPrintable(rec.texts().join(u'|')));
            // A pasted or dropped text arrives without its trailing break.
            QString arrived = added;
            while (how != u"type" && (arrived.endsWith(u'\n') || arrived.endsWith(u'\r')))
                arrived.chop(1);
            if (how == u"type" && added == u"|")
                QCOMPARE(e->text(), start);
            else if (how != u"drop")
                QCOMPARE(e->text(), start + arrived);
            else
                QVERIFY2(e->text().contains(arrived) && !e->text().contains(u'\r') && !e->text().contains(u'\n'),
                         qPrintable(e->text()));
            return;
        }
        QCOMPARE(rec.texts(), QStringList{message});
        QCOMPARE(rec.boxes.back().kind, ui::BoxKind::Error);
        if (how == u"type" && added.size() > 1)
            QCOMPARE(e->text(), start + QString(added.size() - 1, added.at(0)));   // up to the limit
        else
            QCOMPARE(e->text(), start);
        QVERIFY(QApplication::focusWidget() == focusBox || QApplication::focusWidget() == e);
    }

    // Labels of a form show their texts as they are: a branch named
    // "<b>广州</b>" reads as those characters, also when the label gets its
    // text after the form is shown.
    void labelsArePlainText()
    {
        ui::Dialog d;
        auto *before = new QLabel(QStringLiteral("<b>广州</b>"), &d);
        auto *panel = new QWidget(&d);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *after = new QLabel(panel);
        after->setText(QStringLiteral("<i>深圳</i>"));
        d.hide();
        d.show();
        for (QLabel *l : {before, after}) {
            QCOMPARE(l->textFormat(), Qt::PlainText);
            // Drawn as plain text, the tags take their room.
            QVERIFY(l->sizeHint().width() >= l->fontMetrics().horizontalAdvance(l->text()));
        }
    }
};

QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
