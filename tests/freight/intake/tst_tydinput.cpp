// The waybill entry form driven by keys and clicks: defaults, the branch
// drop-down, numbers, the member and receiver lookups, quick codes, the
// payment-method list, the Enter table, saving, the stock list, editing,
// deleting and printing. Screenshots of the form go to the build folder.
#include "freight/intake/Tydinput.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/masterdata/Hwmng.h"
#include "freight/masterdata/Vipmng.h"
#include "platform/db/Db.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QPointer>
#include <functional>
#include <memory>

using namespace text;

using namespace common;

namespace {

void type(QWidget *w, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void enter(QWidget *w) { QTest::keyClick(w, Qt::Key_Return); }

QWidget *focused() { return QApplication::focusWidget(); }

// The control that has the focus (an editable combo box's line edit counts as the box).
QWidget *focusControl()
{
    QWidget *w = focused();
    if (w && qobject_cast<QComboBox *>(w->parentWidget()))
        return w->parentWidget();
    if (w && qobject_cast<QDateTimeEdit *>(w->parentWidget()))
        return w->parentWidget();
    return w;
}

qint64 count(const QString &sql)
{
    db::Query q(frm_dm->ADOC, sql);
    q.open();
    return q.toInt64(q.fieldNames().value(0));
}

QStringList items(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

QString shotDir()
{
    // Beside the test programs of the build folder.
    const QString d = QCoreApplication::applicationDirPath() + QStringLiteral("/../shots");
    QDir().mkpath(d);
    return d + u'/';
}

void writeQuickCodes(const fixture::ProgramDir &dir)
{
    const QString text = QStringLiteral(
        "[hwname]\r\n0=电脑\r\n1=服装\r\n2=灯具\r\n3=\r\n4=五金\r\n5=食品\r\n6=书籍\r\n7=家具\r\n8=\r\n9=配件\r\n"
        "[bzname]\r\n0=纸箱\r\n1=木箱\r\n2=编织袋\r\n3=\r\n4=\r\n5=\r\n6=\r\n7=\r\n8=\r\n9=托盘\r\n");
    dir.writeFile(QStringLiteral("dezu.ini"), gbk::bytes(text));
}

struct Env {
    fixture::Database d;
    ui::MessageRecorder msgs;
    std::unique_ptr<TFrm_tydinput> f;
    explicit Env(bool quickCodes = true)
    {
        fixture::Database::login(1, QStringLiteral("岱禾公司"), QStringLiteral("01"));
        CodFeeMode = 0;
        CodFeeRate = 2;
        CodFeeThreshold = 500;
        CodFeeMin = 2;
        ValuationFeeMode = 0;
        ValuationFeeRate = 2;
        ValuationFeeThreshold = 500;
        ValuationFeeMin = 0;
        AllowPayNow = AllowPayOnPickup = AllowSplitPay = AllowDeductFromCod = AllowPayOnReturn = AllowOnAccount = true;
        ValuationOnReturn = TransferOnReturn = DeliveryOnReturn = false;
        ValuationOnDeduct = TransferOnDeduct = DeliveryOnDeduct = false;
        ValuationOnAccount = TransferOnAccount = DeliveryOnAccount = false;
        AutoPrintWaybillOnSave = false;
        TransitBranches = {QStringLiteral("广州"), QStringLiteral("深圳")};
        if (quickCodes)
            writeQuickCodes(d.dir);
        db::Query(frm_dm->ADOC, QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vippra) "
                                               "values('101','王五','0571-8888888;13812345678',3)")).exec();
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_vip(vipno,vipname,vipmobile,vippra) values('102','赵六','13900001111',0);"
            "insert into t_shrinfo(mobile,name) values('13700000001','钱七')"));
    }
    TFrm_tydinput *open()
    {
        f = std::make_unique<TFrm_tydinput>();
        f->show();
        if (!QTest::qWaitForWindowActive(f.get()))
            qWarning("form not active");
        return f.get();
    }
};

// Runs fn on the next modal dialog of type T once it is active; a dialog fn
// leaves open is closed afterwards.
template <class T>
void onModal(std::function<void(T *)> fn, bool *ran)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, ran] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w)
            return;
        timer->stop();
        timer->deleteLater();
        QPointer<T> guard(w);
        // Offscreen a dialog may never report itself active; it is driven anyway.
        (void)QTest::qWaitForWindowActive(w);
        *ran = true;
        fn(w);
        if (guard && guard->isVisible())
            guard->reject();
    });
    timer->start();
}

// Leaves the focused control for w, as a mouse click into w would.
void clickInto(QWidget *w)
{
    w->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

} // namespace

class TestTydinput : public QObject {
    Q_OBJECT
private slots:
    void opening()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        QCOMPARE(f->windowTitle(), QStringLiteral("网点收货"));
        QCOMPARE(f->RzEdit2->text(), QStringLiteral("本地网点"));
        QVERIFY(f->RzEdit2->isReadOnly());
        QCOMPARE(f->RzNumericEdit10->intValue(), qint64(2));
        QCOMPARE(f->RzComboBox1->currentText(), QString());     // no method at first
        QCOMPARE(items(f->RzComboBox1), (QStringList{"现付", "提付", "双方付", "回付", "挂账"}));
        QCOMPARE(f->RzLabel25->text(), QStringLiteral("（大写）：零元整"));
        QCOMPARE(f->RzLabel30->text(), QStringLiteral("（大写）：零元整"));
        QCOMPARE(focused(), f->RzEdit3);
        QVERIFY(f->DBGridEh2->isVisible());
        QCOMPARE(f->DBGridEh2->geometry().topLeft(), QPoint(310, 80));
        QCOMPARE(f->DBGridEh2->model()->rowCount(), 2);
        QVERIFY(!f->RzDateTimePicker1->isEnabled());
        QVERIFY(!f->RzNumericEdit11->isEnabled());
        QVERIFY(!f->RzNumericEdit4->isEnabled());
        QCOMPARE(items(f->RzEdit4), (QStringList{"广州", "深圳"}));
        QCOMPARE(f->RzEdit4->currentText(), QString());
        QVERIFY(f->RzEdit1->text().isEmpty());
        QCOMPARE(f->editId(), qint64(0));
        // The legends hold the quick codes, three entries a line.
        QCOMPARE(f->RzMemo1->toPlainText().split(u'\n').first(), QStringLiteral("0=电脑　　1=服装　　2=灯具　　"));
        QVERIFY(!f->RzMemo1->isVisible());
        f->grab().save(shotDir() + QStringLiteral("intake-new.png"));
        // Buttons from the right edge.
        const int bar = f->RBBtn_close->parentWidget()->width();
        QCOMPARE(f->RBBtn_close->x(), bar - 81);
        QCOMPARE(f->RzBitBtn2->x(), bar - 162);
        QCOMPARE(f->RzBitBtn5->x(), bar - 243);
        QCOMPARE(f->RzBitBtn3->x(), bar - 324);
        QCOMPARE(f->RzBitBtn4->x(), 8);
        // Esc closes.
        QTest::keyClick(f->RzEdit3, Qt::Key_Escape);
        QVERIFY(!f->isVisible());
    }

    void dropDownAndNumbers()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        f->RzEdit3->clear();
        type(f->RzEdit3, QStringLiteral("s"));
        QCOMPARE(f->DBGridEh2->model()->rowCount(), 1);   // 上海 by its mnemonic code
        f->grab().save(shotDir() + QStringLiteral("intake-dropdown.png"));
        QTest::keyClick(f->RzEdit3, Qt::Key_Backspace);
        QCOMPARE(f->DBGridEh2->model()->rowCount(), 2);
        type(f->RzEdit3, QStringLiteral("|^广"));
        QCOMPARE(f->RzEdit3->text(), QStringLiteral("广"));
        QCOMPARE(f->DBGridEh2->model()->rowCount(), 0);
        enter(f->RzEdit3);
        QCOMPARE(f->RzEdit3->text(), QString());            // no match: emptied, focus stays
        QCOMPARE(focused(), f->RzEdit3);
        type(f->RzEdit3, QStringLiteral("北"));
        QTest::keyClick(f->RzEdit3, Qt::Key_Down);
        QCOMPARE(focused(), f->DBGridEh2);
        QVERIFY(f->RzEdit1->text().isEmpty());              // moving into the drop-down is not leaving
        enter(f->DBGridEh2);
        QCOMPARE(f->RzEdit3->text(), QStringLiteral("北京"));
        QCOMPARE(focused(), f->RzEdit5);
        QVERIFY(!f->DBGridEh2->isVisible());
        const QString today = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
        QCOMPARE(f->RzEdit1->text(), QStringLiteral("000101") + today + QStringLiteral("0001"));
        // Leaving the destination again proposes again, over a typed number.
        f->RzEdit1->setText(QStringLiteral("手写"));
        clickInto(f->RzEdit3);
        clickInto(f->RzEdit6);
        QCOMPARE(f->RzEdit1->text(), QStringLiteral("000101") + today + QStringLiteral("0001"));
        // Goods number when the pieces are left.
        clickInto(f->RzNumericEdit5);
        type(f->RzNumericEdit5, QStringLiteral("3"));
        clickInto(f->RzEdit15);
        QCOMPARE(f->RzEdit23->text(), QStringLiteral("京") + QDate::currentDate().toString(QStringLiteral("dd"))
                                          + QStringLiteral("-3-001"));
    }

    // Enter in 到货网点 takes the branch whose name equals the typed text,
    // also when a similar name was created before it.
    void exactBranchPick()
    {
        Env e;
        fixture::execSql(e.d.dir.dbPath(), QStringLiteral(
            "delete from t_netinfo where netname='北京';"
            "insert into t_netinfo(netno,netname,netshotname,Mnemoniccode,localnet) values('0005','北京西','西','BJX',0);"
            "insert into t_netinfo(netno,netname,netshotname,Mnemoniccode,localnet) values('0002','北京','京','BJ',0)"));
        TFrm_tydinput *f = e.open();
        f->RzEdit3->clear();
        type(f->RzEdit3, QStringLiteral("北京"));
        QCOMPARE(f->DBGridEh2->model()->rowCount(), 2);
        enter(f->RzEdit3);
        QCOMPARE(f->RzEdit3->text(), QStringLiteral("北京"));
        QCOMPARE(focused(), f->RzEdit5);
    }

    void memberAndReceiver()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        clickInto(f->RzEdit5);
        type(f->RzEdit5, QStringLiteral("999"));
        enter(f->RzEdit5);
        QCOMPARE(e.msgs.lastText(), QStringLiteral("未发现此客户！"));
        QCOMPARE(focused(), f->RzEdit5);
        f->RzEdit5->clear();
        type(f->RzEdit5, QStringLiteral("101"));
        enter(f->RzEdit5);
        QCOMPARE(f->RzEdit6->text(), QStringLiteral("王五"));
        QCOMPARE(f->RzEdit7->text(), QStringLiteral("13812345678"));   // the mobile number of the list
        QVERIFY(f->RzCheckBox5->isChecked() && !f->RzCheckBox5->isEnabled());
        QVERIFY(f->RzCheckBox6->isChecked() && !f->RzCheckBox6->isEnabled());
        QCOMPARE(focused(), f->RzEdit8);
        // A member without flags unticks both; 索要回单 stays disabled.
        f->RzEdit5->setFocus();
        f->RzEdit5->clear();
        type(f->RzEdit5, QStringLiteral("102"));
        enter(f->RzEdit5);
        QVERIFY(!f->RzCheckBox5->isChecked() && !f->RzCheckBox5->isEnabled());
        QVERIFY(!f->RzCheckBox6->isChecked());
        // Empty member number: on to the sender.
        f->RzEdit5->setFocus();
        f->RzEdit5->clear();
        enter(f->RzEdit5);
        QCOMPARE(focused(), f->RzEdit6);
        // Receiver phone book.
        clickInto(f->RzEdit8);
        type(f->RzEdit8, QStringLiteral("13700000001"));
        enter(f->RzEdit8);
        QCOMPARE(f->RzEdit9->text(), QStringLiteral("钱七"));
        QCOMPARE(focused(), f->RzNumericEdit1);
        f->RzEdit8->setFocus();
        f->RzEdit8->clear();
        type(f->RzEdit8, QStringLiteral("13000000000"));
        enter(f->RzEdit8);
        QCOMPARE(focused(), f->RzEdit9);
    }

    void memberPicker()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        // The member list opens as a picker; a double-click on a row picks it.
        bool ran = false;
        onModal<TFrm_vipmng>([&](TFrm_vipmng *w) {
            auto *grid = w->DBGridEh1;
            for (int r = 0; r < grid->rowCount(); ++r) {
                if (grid->value(r, QStringLiteral("vipno")).toString() == QStringLiteral("102"))
                    grid->setCurrentRow(r);
            }
            QTest::mouseDClick(grid->view()->viewport(), Qt::LeftButton, {},
                               grid->view()->visualRect(grid->view()->model()->index(grid->currentRow(), 0)).center());
        }, &ran);
        f->RzEdit5AltBtn->click();
        QVERIFY(ran);
        QCOMPARE(f->RzEdit5->text(), QStringLiteral("102"));
        QCOMPARE(f->RzEdit6->text(), QStringLiteral("赵六"));
        QCOMPARE(f->RzEdit7->text(), QStringLiteral("13900001111"));
        QTRY_COMPARE(focused(), f->RzEdit8);
    }

    // A member list that fails while it opens leaves the panel as it was and
    // shows nothing; the reason goes to the error log.
    void failedMemberPickerIsLogged()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        db::Query(frm_dm->ADOC, QStringLiteral("drop table t_vip")).exec();
        e.msgs.boxes.clear();
        f->RzEdit5AltBtn->click();
        QCOMPARE(e.msgs.boxes.size(), size_t(0));
        QCOMPARE(f->RzEdit5->text(), QString());
        QCOMPARE(f->RzEdit6->text(), QString());
        const QStringList lines = fixture::errorLogLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().section(u'\t', 2).startsWith(QStringLiteral("窗口打开出错：")), qPrintable(lines.first()));
    }

    void quickCodes()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        clickInto(f->RzEdit16);
        type(f->RzEdit16, QStringLiteral("7"));
        QVERIFY(f->RzMemo1->isVisible());
        QCOMPARE(f->RzMemo1->geometry().topLeft(), QPoint(88, 253));
        f->grab().save(shotDir() + QStringLiteral("intake-legend-goods.png"));
        enter(f->RzEdit16);
        QCOMPARE(f->RzEdit16->text(), QStringLiteral("家具"));
        QCOMPARE(focused(), f->RzEdit17);
        QVERIFY(!f->RzMemo1->isVisible());
        QVERIFY(f->RzMemo2->isVisible());
        QCOMPARE(f->RzMemo2->geometry().topLeft(), QPoint(309, 253));
        f->grab().save(shotDir() + QStringLiteral("intake-legend-packing.png"));
        type(f->RzEdit17, QStringLiteral("3"));
        enter(f->RzEdit17);
        QCOMPARE(f->RzEdit17->text(), QString());            // an empty slot empties the field
        QCOMPARE(focused(), f->RzNumericEdit5);
        QVERIFY(!f->RzMemo2->isVisible());
        clickInto(f->RzEdit16);
        f->RzEdit16->clear();
        type(f->RzEdit16, QStringLiteral("12"));
        enter(f->RzEdit16);
        QCOMPARE(f->RzEdit16->text(), QStringLiteral("12"));
        clickInto(f->RzEdit16);
        f->RzEdit16->clear();
        type(f->RzEdit16, QStringLiteral("电器"));
        enter(f->RzEdit16);
        QCOMPARE(f->RzEdit16->text(), QStringLiteral("电器"));

        // The picker: "选择" of slot 9 in the packing names.
        bool ran = false;
        QString title, slot9;
        onModal<TFrm_hwmng>([&](TFrm_hwmng *w) {
            title = w->windowTitle();
            slot9 = w->slotText(9);
            if (auto *pick = w->findChild<QPushButton *>(QStringLiteral("RzBitBtn11")))
                pick->click();
        }, &ran);
        f->RzEdit17Btn->click();
        QVERIFY(ran);
        QCOMPARE(title, QStringLiteral("货物包装管理"));
        QCOMPARE(slot9, QStringLiteral("托盘"));
        QCOMPARE(f->RzEdit17->text(), QStringLiteral("托盘"));
    }

    // A fresh install has no "dezu.ini": both legends stay closed while the
    // operator types in the goods and packing fields and moves on with Enter.
    void quickCodesWithoutNames()
    {
        Env e(false);
        TFrm_tydinput *f = e.open();
        QVERIFY(!QFile::exists(e.d.dir.file(QStringLiteral("dezu.ini"))));
        clickInto(f->RzEdit16);
        type(f->RzEdit16, QStringLiteral("7"));
        QVERIFY(!f->RzMemo1->isVisible());
        enter(f->RzEdit16);
        QCOMPARE(focused(), f->RzEdit17);
        QVERIFY(!f->RzMemo2->isVisible());
        type(f->RzEdit17, QStringLiteral("3"));
        QVERIFY(!f->RzMemo2->isVisible());
        enter(f->RzEdit17);
        QVERIFY(!f->RzMemo1->isVisible() && !f->RzMemo2->isVisible());
    }

    void paymentMethods()
    {
        Env e;
        AllowPayOnPickup = AllowSplitPay = AllowDeductFromCod = false;
        TFrm_tydinput *f = e.open();
        QCOMPARE(items(f->RzComboBox1), (QStringList{"现付", "回付", "挂账"}));
        clickInto(f->RzNumericEdit1);
        type(f->RzNumericEdit1, QStringLiteral("100"));
        clickInto(f->RzEdit9);
        QCOMPARE(items(f->RzComboBox1), (QStringList{"现付", "挂账"}));
        AllowDeductFromCod = true;
        clickInto(f->RzNumericEdit1);
        clickInto(f->RzEdit9);
        QCOMPARE(items(f->RzComboBox1), (QStringList{"现付", "扣付", "挂账"}));
        // 等通知 clears the amount at once and takes 扣付 out.
        f->RzCheckBox4->click();
        QCOMPARE(f->RzNumericEdit1->value(), Currency());
        QCOMPARE(items(f->RzComboBox1), (QStringList{"现付", "回付", "挂账"}));
        f->RzCheckBox4->click();
        // Below 5 yuan is refused.
        clickInto(f->RzNumericEdit1);
        type(f->RzNumericEdit1, QStringLiteral("3"));
        clickInto(f->RzEdit9);
        QCOMPARE(e.msgs.lastText(), QStringLiteral("代收货款最小为5元！"));
        QCOMPARE(f->RzNumericEdit1->value(), Currency());
        QCOMPARE(focused(), f->RzNumericEdit1);
        // 扣付 typed without an amount: said, and the focus goes on.
        clickInto(f->RzComboBox1);
        f->RzComboBox1->setEditText(QStringLiteral("扣付"));
        clickInto(f->RzEdit23);
        QCOMPARE(e.msgs.lastText(), QStringLiteral("扣付方式不允许代收款为0！"));
        QCOMPARE(focusControl(), f->RzEdit23);
        clickInto(f->RzComboBox1);
        // 回付 forces a receipt.
        f->RzComboBox1->setEditText(QStringLiteral("回付"));
        clickInto(f->RzEdit23);
        QVERIFY(f->RzCheckBox5->isChecked() && !f->RzCheckBox5->isEnabled());
        // Choosing another method leaves it so until the next reset.
        clickInto(f->RzComboBox1);
        f->RzComboBox1->setEditText(QStringLiteral("现付"));
        clickInto(f->RzEdit23);
        QVERIFY(f->RzCheckBox5->isChecked() && !f->RzCheckBox5->isEnabled());
        f->RzBitBtn3->click();
        QVERIFY(!f->RzCheckBox5->isChecked() && f->RzCheckBox5->isEnabled());
        QCOMPARE(f->RzComboBox1->currentText(), QStringLiteral("现付"));   // later resets choose the first
    }

    // 扣付 chosen while 代收货款 is 0: leaving the method with a click into
    // 代收货款 says so once and leaves the focus there, so the amount can be
    // entered; further clicks say nothing more. A click on 关闭 closes the
    // form without the message.
    void deductWithoutAmountLetsTheOperatorOn()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        clickInto(f->RzComboBox1);
        f->RzComboBox1->setEditText(QStringLiteral("扣付"));
        e.msgs.clear();
        QTest::mouseClick(f->RzNumericEdit1, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(e.msgs.texts(), QStringList{QStringLiteral("扣付方式不允许代收款为0！")});
        QCOMPARE(focused(), f->RzNumericEdit1);
        QTest::mouseClick(f->RzNumericEdit1, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(e.msgs.texts().size(), 1);
        QCOMPARE(focused(), f->RzNumericEdit1);
        f->RzNumericEdit1->selectAll();
        type(f->RzNumericEdit1, QStringLiteral("100"));
        QTest::mouseClick(f->RzEdit9, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(e.msgs.texts().size(), 1);
        QCOMPARE(f->RzNumericEdit1->value(), Currency::fromYuan(100));
        QCOMPARE(f->RzComboBox1->currentText(), QStringLiteral("扣付"));

        f->RzBitBtn3->click();
        clickInto(f->RzComboBox1);
        f->RzComboBox1->setEditText(QStringLiteral("扣付"));
        e.msgs.clear();
        QTest::mouseClick(f->RBBtn_close, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(e.msgs.texts(), QStringList());
        QVERIFY(!f->isVisible());
    }

    // An amount typed with a thousands group left short ("1,00" on the way
    // to "1,000") is refused when the operator leaves the box with Tab: one
    // message naming the field, the focus back in the box with the text
    // typed, and the amount is not read as 100; "1,000" then goes in.
    void unfinishedThousandsGroup()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        clickInto(f->RzNumericEdit1);
        type(f->RzNumericEdit1, QStringLiteral("1,00"));
        e.msgs.clear();
        QTest::keyClick(f->RzNumericEdit1, Qt::Key_Tab);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(e.msgs.texts(), QStringList{QStringLiteral("代收货款只能输入数字！")});
        QCOMPARE(focused(), f->RzNumericEdit1);
        QCOMPARE(f->RzNumericEdit1->text(), QStringLiteral("1,00"));
        QCOMPARE(f->RzNumericEdit1->value(), Currency());
        type(f->RzNumericEdit1, QStringLiteral("0"));
        e.msgs.clear();
        QTest::keyClick(f->RzNumericEdit1, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCOMPARE(e.msgs.texts(), QStringList());
        QVERIFY(focused() != f->RzNumericEdit1);
        QCOMPARE(f->RzNumericEdit1->value(), Currency::fromYuan(1000));
        QCOMPARE(f->RzNumericEdit1->text(), QStringLiteral("1,000.00"));
    }

    // Full-width digits and the full-width point typed (an input method
    // left in full-width mode) go into the amount and the pieces as numbers.
    void fullWidthTyped()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        clickInto(f->RzNumericEdit2);
        type(f->RzNumericEdit2, QStringLiteral("１２．５"));
        QCOMPARE(f->RzNumericEdit2->text(), QStringLiteral("12.5"));
        QCOMPARE(f->RzNumericEdit2->value(), Currency::fromString(QStringLiteral("12.5")));
        clickInto(f->RzNumericEdit5);
        type(f->RzNumericEdit5, QStringLiteral("１２"));
        QCOMPARE(f->RzNumericEdit5->text(), QStringLiteral("12"));
        // The sender's phone takes the full-width dash as "-".
        clickInto(f->RzEdit7);
        type(f->RzEdit7, QStringLiteral("０５７１－８８８８８８８８"));
        QCOMPARE(f->RzEdit7->text(), QStringLiteral("0571-88888888"));
        QCOMPARE(e.msgs.texts(), QStringList());
    }

    // A whole waybill by the keyboard, following the Enter table, then saved.
    void enterTableAndSave()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        type(f->RzEdit3, QStringLiteral("上海"));
        enter(f->RzEdit3);
        QCOMPARE(focused(), f->RzEdit5);
        enter(f->RzEdit5);
        QCOMPARE(focused(), f->RzEdit6);
        type(f->RzEdit6, QStringLiteral("张三"));
        enter(f->RzEdit6);
        QCOMPARE(focused(), f->RzEdit7);
        type(f->RzEdit7, QStringLiteral("13800000009"));
        enter(f->RzEdit7);
        QCOMPARE(focused(), f->RzEdit8);
        type(f->RzEdit8, QStringLiteral("13600000006"));
        enter(f->RzEdit8);
        QCOMPARE(focused(), f->RzEdit9);
        type(f->RzEdit9, QStringLiteral("李四"));
        enter(f->RzEdit9);
        QCOMPARE(focused(), f->RzNumericEdit1);
        enter(f->RzNumericEdit1);
        QCOMPARE(focused(), f->RzEdit16);
        QVERIFY(f->RzMemo1->isVisible());
        type(f->RzEdit16, QStringLiteral("0"));
        enter(f->RzEdit16);
        type(f->RzEdit17, QStringLiteral("1"));
        enter(f->RzEdit17);
        QCOMPARE(focused(), f->RzNumericEdit5);
        type(f->RzNumericEdit5, QStringLiteral("2"));
        enter(f->RzNumericEdit5);
        QCOMPARE(focusControl(), f->RzComboBox1);
        QCOMPARE(f->RzEdit23->text(), QStringLiteral("沪") + QDate::currentDate().toString(QStringLiteral("dd"))
                                          + QStringLiteral("-2-001"));
        QCOMPARE(f->RzComboBox1->currentText(), QString());
        f->RzComboBox1->setCurrentIndex(f->RzComboBox1->findText(QStringLiteral("双方付")));
        enter(f->RzComboBox1);
        QCOMPARE(focused(), f->RzNumericEdit6);     // no transit: on to the total freight
        type(f->RzNumericEdit6, QStringLiteral("101"));
        enter(f->RzNumericEdit6);
        QCOMPARE(focused(), f->RzNumericEdit7);     // 双方付: the sender's share
        QCOMPARE(f->RzNumericEdit7->value(), Currency::fromYuan(51));
        QCOMPARE(f->RzNumericEdit8->value(), Currency::fromYuan(50));
        f->RzNumericEdit7->selectAll();
        type(f->RzNumericEdit7, QStringLiteral("30"));
        enter(f->RzNumericEdit7);
        QCOMPARE(focused(), f->RzBitBtn2);
        QCOMPARE(f->RzNumericEdit8->value(), Currency::fromYuan(71));
        QCOMPARE(f->RzNumericEdit9->value(), Currency::fromYuan(30));
        QCOMPARE(f->RzLabel25->text(), QStringLiteral("（大写）：叁拾元整"));
        const QString tydh = f->RzEdit1->text();
        enter(f->RzBitBtn2);
        QTRY_COMPARE(e.msgs.lastText(), QStringLiteral("操作成功！"));
        // Saved, listed and reset.
        db::Query q(frm_dm->ADOC, QStringLiteral("select * from t_tyd"));
        q.open();
        QCOMPARE(q.recordCount(), 1);
        QCOMPARE(q.str(QStringLiteral("tydh")), tydh);
        QCOMPARE(q.str(QStringLiteral("recnet")), QStringLiteral("上海"));
        QCOMPARE(q.str(QStringLiteral("hwname")), QStringLiteral("电脑"));
        QCOMPARE(q.str(QStringLiteral("hwbz")), QStringLiteral("木箱"));
        QCOMPARE(q.money(QStringLiteral("sendyf")), Currency::fromYuan(30));
        QCOMPARE(q.money(QStringLiteral("recyf")), Currency::fromYuan(71));
        QCOMPARE(q.money(QStringLiteral("sendfytotel")), Currency::fromYuan(30));
        QCOMPARE(q.str(QStringLiteral("fyffs")), QStringLiteral("双方付"));
        QCOMPARE(f->DBGridEh1->rowCount(), 1);
        QCOMPARE(f->DBGridEh1->footerCellText(0), QStringLiteral("合计"));
        QCOMPARE(f->DBGridEh1->footerCellText(1), QStringLiteral("1"));
        QCOMPARE(f->DBGridEh1->footerCellText(2), QStringLiteral("2"));
        QCOMPARE(f->DBGridEh1->footerCellText(10), QStringLiteral("30.00"));
        QCOMPARE(f->RzEdit3->text(), QString());
        QCOMPARE(f->RzEdit1->text(), QString());
        QCOMPARE(focused(), f->RzEdit3);
        QCOMPARE(f->RzComboBox1->currentText(), QStringLiteral("现付"));
        QCOMPARE(count(QStringLiteral("select count(*) from t_paymentdetail where payje=30")), qint64(1));
    }

    void enterTransitAndPicker()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        // Enter in the date picker and the waybill number goes to the destination.
        f->RzCheckBox1->click();
        QVERIFY(f->RzDateTimePicker1->isEnabled());
        clickInto(f->RzDateTimePicker1);
        enter(focused());
        QCOMPARE(focused(), f->RzEdit3);
        clickInto(f->RzEdit1);
        enter(f->RzEdit1);
        QCOMPARE(focused(), f->RzEdit3);
        // With a transit destination, Enter in the method goes to the transfer fee.
        f->RzComboBox1->setEditText(QStringLiteral("现付"));
        clickInto(f->RzEdit4);
        f->RzEdit4->setEditText(QStringLiteral("广州"));
        clickInto(f->RzComboBox1);
        QVERIFY(f->RzNumericEdit11->isEnabled());
        enter(f->RzComboBox1);
        QCOMPARE(focused(), f->RzNumericEdit11);
        type(f->RzNumericEdit11, QStringLiteral("5"));
        enter(f->RzNumericEdit11);
        QCOMPARE(focused(), f->RzNumericEdit6);
        QCOMPARE(f->RzNumericEdit9->value(), Currency::fromYuan(5));   // 现付: the transfer fee is paid now
        enter(f->RzNumericEdit6);
        QCOMPARE(focused(), f->RzBitBtn2);
        // Emptying 转 sets the fee to 0 and disables it.
        clickInto(f->RzEdit4);
        f->RzEdit4->setEditText(QString());
        clickInto(f->RzEdit9);
        QCOMPARE(f->RzNumericEdit11->value(), Currency());
        QVERIFY(!f->RzNumericEdit11->isEnabled());
        // That runs no calculation: what is paid now keeps the old fee until
        // the next one (a save always calculates again).
        QCOMPARE(f->RzNumericEdit9->value(), Currency::fromYuan(5));
        // Nor does ticking 转入货.
        f->RzNumericEdit1->setValue(Currency::fromYuan(1000));
        f->RzComboBox1->setEditText(QStringLiteral("扣付"));
        f->RzNumericEdit6Exit();
        QCOMPARE(f->RzNumericEdit9->value(), Currency());
        f->RzNumericEdit6->setValue(Currency::fromYuan(999));
        f->RzNumericEdit6Exit();
        QCOMPARE(f->RzNumericEdit9->value(), Currency::fromYuan(1));   // 999 - (1000 - 2)
        f->RzCheckBox7->click();
        QCOMPARE(f->RzNumericEdit9->value(), Currency::fromYuan(1));
        f->RzNumericEdit6Exit();
        QCOMPARE(f->RzNumericEdit9->value(), Currency());             // transferred in: no handling fee
        f->RzCheckBox7->click();
        // Goods number: Enter goes to the total freight.
        clickInto(f->RzEdit23);
        enter(f->RzEdit23);
        QCOMPARE(focused(), f->RzNumericEdit6);
        // Delivery: ticking enables the fee.
        f->RzCheckBox2->click();
        QVERIFY(f->RzNumericEdit4->isEnabled() && f->RzLabel14->isEnabled());
        // A back date stays until the next reset, which puts the picker back to now.
        f->RzDateTimePicker1->setDate(QDate::currentDate().addMonths(-1));
        f->RzBitBtn3->click();
        QCOMPARE(f->RzDateTimePicker1->date(), QDate::currentDate());
        QVERIFY(f->RzDateTimePicker1->isEnabled());
        // The picker keeps the time of day.
        const QDateTime t(QDate(2024, 3, 14), QTime(9, 30, 15));
        f->RzDateTimePicker1->setDateTime(t);
        f->RzDateTimePicker1->setDate(QDate(2024, 3, 13));
        QCOMPARE(f->RzDateTimePicker1->dateTime(), QDateTime(QDate(2024, 3, 13), QTime(9, 30, 15)));
    }

    void saveChecksAndFailure()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        f->RzBitBtn2->click();
        QCOMPARE(e.msgs.lastText(), QStringLiteral("请输入或选择到货网点。"));
        QCOMPARE(focused(), f->RzEdit3);
        f->RzEdit3->setText(QStringLiteral("北京"));
        f->RzBitBtn2->click();
        QCOMPARE(e.msgs.lastText(), QStringLiteral("请输入发货人。"));
        QCOMPARE(focused(), f->RzEdit6);
        f->RzEdit6->setText(QStringLiteral("张三"));
        f->RzEdit7->setText(QStringLiteral("13800000001"));
        f->RzBitBtn2->click();
        QCOMPARE(e.msgs.lastText(), QStringLiteral("请输入货物件数。"));
        QCOMPARE(focused(), f->RzNumericEdit5);
        f->RzNumericEdit5->setIntValue(1);
        f->RzBitBtn2->click();
        QCOMPARE(e.msgs.lastText(), QStringLiteral("选择的运费付款方式不正确，请重新选择。"));
        QCOMPARE(focusControl(), f->RzComboBox1);
        f->RzComboBox1->setEditText(QStringLiteral("现付"));
        f->RzNumericEdit6->setValue(Currency::fromYuan(80));
        // A failing save keeps the entries and reports the failure.
        frm_dm->ADOC.execRaw(QStringLiteral("create trigger boom before insert on t_log begin select raise(abort,'x'); end"));
        e.msgs.clear();
        f->RzBitBtn2->click();
        QCOMPARE(e.msgs.texts(), QStringList{QStringLiteral("操作失败！")});
        QCOMPARE(f->RzEdit6->text(), QStringLiteral("张三"));
        QCOMPARE(f->RzNumericEdit9->value(), Currency::fromYuan(80));   // recalculated at the save
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd")), qint64(0));
        frm_dm->ADOC.execRaw(QStringLiteral("drop trigger boom"));
        f->RzBitBtn2->click();
        QCOMPARE(e.msgs.lastText(), QStringLiteral("操作成功！"));
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd where sendfytotel=80")), qint64(1));
        QCOMPARE(f->RzEdit6->text(), QString());
    }

    void listEditDeletePrint()
    {
        Env e;
        TFrm_tydinput *f = e.open();
        auto add = [&](const QString &dest, const QString &method, int freight) {
            f->RzBitBtn3->click();
            f->RzEdit3->setText(dest);
            clickInto(f->RzEdit6);       // leaving the destination proposes the number
            f->RzEdit6->setText(QStringLiteral("发货人"));
            f->RzEdit7->setText(QStringLiteral("13800000001"));
            clickInto(f->RzNumericEdit5);
            f->RzNumericEdit5->setIntValue(2);
            clickInto(f->RzEdit15);      // leaving the pieces proposes the goods number
            f->RzComboBox1->setEditText(method);
            f->RzNumericEdit6->setValue(Currency::fromYuan(freight));
            f->RzBitBtn2->click();
            QCOMPARE(e.msgs.lastText(), QStringLiteral("操作成功！"));
        };
        add(QStringLiteral("北京"), QStringLiteral("回付"), 100);
        add(QStringLiteral("上海"), QStringLiteral("现付"), 50);
        QCOMPARE(f->DBGridEh1->rowCount(), 2);
        type(f->RzEdit26, QStringLiteral("sh"));
        QCOMPARE(f->DBGridEh1->rowCount(), 1);
        enter(f->RzEdit26);
        QCOMPARE(focused(), f->RzEdit25);
        f->RzEdit26->clear();
        QCOMPARE(f->DBGridEh1->rowCount(), 2);

        // Load the 回付 waybill (北京, sorted after 上海).
        int row = -1;
        for (int r = 0; r < 2; ++r) {
            if (f->DBGridEh1->value(r, QStringLiteral("recnet")).toString() == QStringLiteral("北京"))
                row = r;
        }
        f->DBGridEh1->setCurrentRow(row);
        QVERIFY(f->LoadWaybillIntoForm());
        QVERIFY(f->editId() > 0);
        QCOMPARE(f->RzEdit3->text(), QStringLiteral("北京"));
        QCOMPARE(f->RzComboBox1->currentText(), QStringLiteral("回付"));
        QVERIFY(!f->RzCheckBox5->isEnabled());
        QCOMPARE(f->RzNumericEdit12->value(), Currency::fromYuan(100));   // deferred
        QCOMPARE(focused(), f->RzEdit3);
        f->grab().save(shotDir() + QStringLiteral("intake-edit.png"));
        const QString number = f->RzEdit1->text();
        clickInto(f->RzEdit6);
        QCOMPARE(f->RzEdit1->text(), number);   // edit mode: no new number
        clickInto(f->RzNumericEdit5);
        f->RzNumericEdit5->setIntValue(4);
        clickInto(f->RzEdit15);
        QVERIFY(f->RzEdit23->text().endsWith(QStringLiteral("-4-002")));
        f->RzEdit15->setText(QStringLiteral("改过"));
        f->RzBitBtn2->click();
        QCOMPARE(e.msgs.lastText(), QStringLiteral("操作成功！"));
        QCOMPARE(f->editId(), qint64(0));
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd where hwcontent='改过' and hwnum=4 and ifjs=0")), qint64(1));
        QCOMPARE(count(QStringLiteral("select count(*) from t_log where logcontent='修改托运单'")), qint64(1));

        // Loading a 现付 waybill afterwards enables 索要回单 again.
        for (int r = 0; r < 2; ++r) {
            if (f->DBGridEh1->value(r, QStringLiteral("recnet")).toString() == QStringLiteral("上海"))
                f->DBGridEh1->setCurrentRow(r);
        }
        QVERIFY(f->LoadWaybillIntoForm());
        QVERIFY(f->RzCheckBox5->isEnabled());

        // Printing needs a number.
        f->RzBitBtn3->click();
        f->RzBitBtn5Click();
        QCOMPARE(e.msgs.lastText(), QStringLiteral("没有选择托运单，无法打印！"));
        QCOMPARE(f->PopupMenu2->actions().size(), 9);
        QCOMPARE(f->N9->text(), QStringLiteral("预览条码格式"));

        // Deleting the selected row: No keeps it, Yes deletes it.
        const qint64 before = count(QStringLiteral("select count(*) from t_tyd where ifdel=0"));
        e.msgs.answers = {ui::IdNo};
        f->RzBitBtn4->click();
        QVERIFY(e.msgs.lastText().startsWith(QStringLiteral("确认要删除托运单号为")));
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd where ifdel=0")), before);
        f->RzBitBtn4->click();
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd where ifdel=0")), before - 1);
        QCOMPARE(f->DBGridEh1->rowCount(), 1);
        // Handed in: refused. The waybill gets a handed-in intake row of
        // its own, whatever its payment method wrote at saving.
        f->DBGridEh1->setCurrentRow(0);
        const qint64 id = f->DBGridEh1->currentId();
        fixture::execSql(e.d.dir.dbPath(), QStringLiteral(
            "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
            "values(3,%1,'托运单',1,1,'2024-01-05 09:00:00','',50,'收取货物','某人')").arg(id));
        QCOMPARE(count(QStringLiteral("select count(*) from t_paymentdetail where paymentid<>0 and xgid=") + QString::number(id)),
                 qint64(1));
        e.msgs.clear();
        f->RzBitBtn4->click();
        QCOMPARE(e.msgs.texts(), QStringList{QStringLiteral("单据已经交款，不能删除！")});
        QCOMPARE(count(QStringLiteral("select ifdel from t_tyd where id=") + QString::number(id)), qint64(0));
        // Loaded by another copy while listed here: refused like an edit.
        fixture::execSql(e.d.dir.dbPath(), QStringLiteral("delete from t_paymentdetail where paymentid=3"));
        fixture::execSql(e.d.dir.dbPath(), QStringLiteral("update t_tyd set hwstatus=36 where id=%1").arg(id));
        const QString tydh = f->DBGridEh1->value(0, QStringLiteral("tydh")).toString();
        e.msgs.clear();
        f->RzBitBtn4->click();
        QCOMPARE(e.msgs.texts(), (QStringList{QStringLiteral("确认要删除托运单号为") + tydh + QStringLiteral("的托运单吗？"),
                                              QStringLiteral("该托运单已经装车或已被删除，不能删除！")}));
        QCOMPARE(count(QStringLiteral("select ifdel from t_tyd where id=") + QString::number(id)), qint64(0));
        // Without an operator nothing is deleted.
        OperatorId = 0;
        f->RzBitBtn4->click();
        QCOMPARE(e.msgs.lastText(), QStringLiteral("您没有操作权限！"));
    }

    // The list the form shows: the undeleted stock waybills with a branch
    // row, by destination and then entry time, narrowed by both search boxes.
    void stockListOrderAndFilters()
    {
        Env e;
        fixture::execSql(e.d.dir.dbPath(), QStringLiteral(
            "insert into t_tyd(tydh,huono,recnet,hwstatus,ifdel,hwnum,sendyf,dshk,optime) values"
            "('A120','京1','北京',4,0,2,10.5,100,'2024-03-02 00:00:00'),"
            "('B777','京312','北京',4,0,3,20,0,'2024-03-01 00:00:00'),"
            "('C555','沪1','上海',4,0,1,5,50,'2024-03-01 00:00:00'),"
            "('D120','本1','本地网点',4,0,1,1,1,'2024-03-01 00:00:00'),"
            "('E120','x','北京',36,0,1,1,1,'2024-03-01 00:00:00'),"
            "('F120','x','北京',4,1,1,1,1,'2024-03-01 00:00:00'),"
            "('G120','x','广州',4,0,1,1,1,'2024-03-01 00:00:00')"));
        TFrm_tydinput *f = e.open();
        auto listed = [f] {
            QStringList out;
            for (const QVariant &v : f->DBGridEh1->shownValues(QStringLiteral("tydh")))
                out << v.toString();
            return out;
        };
        QCOMPARE(listed(), (QStringList{"C555", "B777", "A120", "D120"}));
        QCOMPARE(f->DBGridEh1->footerCellText(1), QStringLiteral("4"));
        QCOMPARE(f->DBGridEh1->footerCellText(2), QStringLiteral("7"));
        QCOMPARE(f->DBGridEh1->footerCellText(10), QStringLiteral("36.50"));
        QCOMPARE(f->DBGridEh1->footerCellText(11), QStringLiteral("151.00"));
        f->RzEdit25->setText(QStringLiteral(" 12 "));
        QCOMPARE(listed(), (QStringList{"B777", "A120", "D120"}));
        f->RzEdit26->setText(QStringLiteral("B"));      // both boxes: remote branches only
        QCOMPARE(listed(), (QStringList{"B777", "A120"}));
        f->RzEdit25->setText(QStringLiteral("120"));
        QCOMPARE(listed(), QStringList{"A120"});
        f->RzEdit25->clear();
        f->RzEdit26->setText(QStringLiteral("bj"));
        QCOMPARE(listed(), (QStringList{"B777", "A120"}));
        f->RzEdit26->setText(QStringLiteral("0003"));
        QCOMPARE(listed(), QStringList{"C555"});
    }

    void refusedWithoutBranches()
    {
        fixture::Database d(false);
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_netinfo(netno,netname,localnet) values('0001','本地网点',1)"));
        ui::MessageRecorder msgs;
        OpenWaybillIntake(nullptr);
        QCOMPARE(msgs.texts(), QStringList{QStringLiteral("系统至少设置一个网点！")});
    }
};

QTEST_MAIN(TestTydinput)
#include "tst_tydinput.moc"
