// The form base: Enter moves on or clicks, Esc closes, "|" and "^" refused,
// and the numeric edit's formats.
#include "platform/ui/Dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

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
};

QTEST_MAIN(TestDialog)
#include "tst_dialog.moc"
