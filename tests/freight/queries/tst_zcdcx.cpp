// The loading-list query and summary screens: defaults on opening, every
// filter rerunning the list, the vehicle picker, footers and the two-line
// titles.
#include "freight/masterdata/Clmng.h"
#include "freight/queries/Hzzcd.h"
#include "freight/queries/Zcdcx.h"
#include "freight/common/Globe.h"
#include "platform/text/Dates.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/freight/queries/tst_zcdcx_fixture.h"
#include "tests/support/Fixture.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace common;

namespace {

// Reads the cells of one field down the grid, by default the list-number field; the summary grid
// carries the same numbers under the field 装车单号, so its tests pass that name instead.
QStringList numbers(ui::ListGrid *g, const QString &field = QStringLiteral("zcdh"))
{
    return drive::column(g, field);
}

// Collects every entry text in the combo's own order; callers sort the result before comparing, so
// the load order of the entries is never asserted.
QStringList items(QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// The seeded lists moved into the current month, so that the default window
// (first of the month to today) holds them; the February one stays out.
void intoThisMonth()
{
    // Steps back to the first of the current month: on the 15th, addDays(1 - 15) moves back 14
    // days to day 1.
    const QDate first = QDate::currentDate().addDays(1 - QDate::currentDate().day());
    // Keeps each row's time of day, because substr from position 11 starts at the space after the
    // 10-character yyyy-MM-dd date. Only the date is replaced. The text comparison with
    // '2024-03-01' works because optime is ISO text, so the 2024-02-28 list is never moved.
    cjs::exec(QStringLiteral("update t_zcd set optime='%1' || substr(optime,11) where optime>='2024-03-01'")
                  .arg(first.toString(QStringLiteral("yyyy-MM-dd"))));
}

} // namespace

// The query screen and the summary screen are each checked against the lists from zcx::seed().
// Each test gets its own database through init() and loses it in cleanup(), so no seeded or moved
// row leaks into the next test.
class TestZcdcx : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        // Every test runs logged in as operator 7.
        fixture::Database::login(7, QStringLiteral("赵六"));
    }
    void cleanup() { m_db.reset(); }

    void queryOnShow();
    void queryFiltersRerun();
    void queryVehiclePicker();
    void summaryOnShow();
    void summaryFiltersRerun();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestZcdcx::queryOnShow()
{
    zcx::seed();
    intoThisMonth();
    TFrm_zcdcx f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("装车单查询"));
    const QDate today = QDate::currentDate();
    // The default window runs from the first of the current month to today, which is why
    // intoThisMonth() is needed before the screen opens.
    QCOMPARE(f.RzDateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(f.RzDateTimePicker2->date(), today);
    QStringList zcwd = items(f.RzComboBox1), dhwd = items(f.RzComboBox2);
    zcwd.sort();
    dhwd.sort();
    QCOMPARE(zcwd, (QStringList{"北京", "本地网点"}));
    QCOMPARE(dhwd, (QStringList{"上海", "北京", "本地网点"}));
    QCOMPARE(f.RzComboBox1->currentText(), QString());
    // ZC0228-1 is missing because it stays in February, outside the default window.
    QCOMPARE(numbers(f.DBGridEh1), (QStringList{"JZ0303-1", "ZC0302-1", "ZC0301-1", "ZC0301-2"}));
    ui::ListGrid *g = f.DBGridEh1;
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("stsstr"))), QStringLiteral("4"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("zcfff"))), QStringLiteral("1200.00"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("totelhs"))), QStringLiteral("10"));
    // 挂账 follows the settled flag; 状态 is "已装车" for every list.
    QCOMPARE(g->cellText(1, g->columnOf(QStringLiteral("gz"))), QStringLiteral("已结算"));
    QCOMPARE(g->cellText(2, g->columnOf(QStringLiteral("gz"))), QStringLiteral("未结算"));
    QCOMPARE(g->cellText(2, g->columnOf(QStringLiteral("stsstr"))), QStringLiteral("已装车"));
    // QTRY waits because the focus reaches the number edit only after the window has been shown
    // and activated.
    QTRY_VERIFY(f.RzEdit1->hasFocus());
}

void TestZcdcx::queryFiltersRerun()
{
    zcx::seed();
    intoThisMonth();
    TFrm_zcdcx f;
    f.show();
    // Typing goes to the focused widget, so the window must be active before drive::type is
    // called.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    drive::type(f.RzEdit1, QStringLiteral("0301"));
    QCOMPARE(numbers(f.DBGridEh1), (QStringList{"ZC0301-1", "ZC0301-2"}));
    f.RzEdit1->clear();
    f.RzComboBox2->setCurrentText(QStringLiteral("上海"));
    QCOMPARE(numbers(f.DBGridEh1), QStringList{"ZC0302-1"});
    // Index -1 clears the destination filter, so the next filter is checked on its own.
    f.RzComboBox2->setCurrentIndex(-1);
    f.RzComboBox1->setCurrentText(QStringLiteral("北京"));
    QCOMPARE(numbers(f.DBGridEh1), QStringList{"JZ0303-1"});
    f.RzComboBox1->setCurrentIndex(-1);
    // A typed plate number must be whole.
    drive::type(f.RzButtonEdit1, QStringLiteral("京B"));
    // A partial plate matches nothing: the grid is empty rather than narrowed.
    QVERIFY(f.DBGridEh1->isEmpty());
    drive::type(f.RzButtonEdit1, QStringLiteral("22222"));
    QCOMPARE(numbers(f.DBGridEh1), QStringList{"JZ0303-1"});
    f.RzButtonEdit1->clear();
    // The window moves with the dates.
    f.RzDateTimePicker1->setDate(QDate(2024, 2, 1));
    f.RzDateTimePicker2->setDate(QDate(2024, 2, 29));
    QCOMPARE(numbers(f.DBGridEh1), QStringList{"ZC0228-1"});
    // Enter moves on; from the second date back to 装车单号.
    f.RzDateTimePicker2->setFocus();
    QTest::keyClick(f.RzDateTimePicker2, Qt::Key_Return);
    QTRY_VERIFY(f.RzEdit1->hasFocus());
}

void TestZcdcx::queryVehiclePicker()
{
    zcx::seed();
    intoThisMonth();
    cjs::addVehicles();
    TFrm_zcdcx f;
    f.show();
    // The handler must be registered before the click, because the picker opens modally and blocks
    // until it closes. It waits for the three added vehicles, then double-clicks the row whose vin
    // is 京B22222.
    auto ran = drive::onModal<TFrm_clmng>([](TFrm_clmng *m) {
        QTRY_COMPARE(m->DBGridEh1->rowCount(), 3);
        drive::doubleClickRow(m->DBGridEh1, drive::column(m->DBGridEh1, QStringLiteral("vin")).indexOf(QStringLiteral("京B22222")));
    });
    QTest::mouseClick(f.RzButtonEdit1Btn, Qt::LeftButton);
    QVERIFY(ran->ran);
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("京B22222"));
    // The picked vehicle's id is kept next to the shown plate; here it is vehicle 2.
    QCOMPARE(f.RzButtonEdit1Tag, qint64(2));
    QCOMPARE(numbers(f.DBGridEh1), QStringList{"JZ0303-1"});
    // After a pick the focus moves on to the loading-branch combo.
    QCOMPARE(f.focusWidget(), f.RzComboBox1);
}

void TestZcdcx::summaryOnShow()
{
    const zcx::Seed s = zcx::seed();
    intoThisMonth();
    TFrm_hzzcd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("装车单汇总"));
    QCOMPARE(f.RzComboBox1->itemText(0), QStringLiteral("所有网点"));
    QCOMPARE(f.RzComboBox2->itemText(0), QStringLiteral("所有网点"));
    // Each combo starts with a 所有网点 entry, so the counts are one more than on the query screen: 2
    // + 1 = 3 loading branches and 3 + 1 = 4 destinations.
    QCOMPARE(f.RzComboBox1->count(), 3);
    QCOMPARE(f.RzComboBox2->count(), 4);
    QCOMPARE(f.RzComboBox1->currentIndex(), 0);
    QVERIFY(!f.RzBitBtn3->isVisible());
    const QDate today = QDate::currentDate();
    QCOMPARE(f.DateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(f.DateTimePicker2->date(), today);
    ui::ListGrid *g = f.DBGridEh1;
    // The summary shows three lists, not the four the query screen shows.
    QCOMPARE(numbers(g, QStringLiteral("装车单号")), (QStringList{"ZC0302-1", "ZC0301-1", "JZ0303-1"}));
    // The column title breaks onto two lines at the newline.
    QCOMPARE(g->column(g->columnOf(QStringLiteral("我方托运费"))).title, QStringLiteral("我方未结束\n托运费"));
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(1), QStringLiteral("3"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("总票数"))), QStringLiteral("9"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("未结束票数"))), QStringLiteral("7"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("我方托运费"))), QStringLiteral("200.00"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("对方代收款"))), QStringLiteral("500.00"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("对方等通知"))), QStringLiteral("1"));
    QCOMPARE(g->cellText(1, g->columnOf(QStringLiteral("我方代收款"))), QStringLiteral("0.00"));
    QCOMPARE(g->cellText(1, g->columnOf(QStringLiteral("对方票数"))), QStringLiteral("4"));
    g->setCurrentRow(1);
    // Selecting the second row makes zcdid the id of the seeded list l1, so the row order and the
    // hidden id match.
    QCOMPARE(g->currentValue(QStringLiteral("zcdid")).toLongLong(), s.l1);
    QTRY_VERIFY(f.RzComboBox1->hasFocus());
}

void TestZcdcx::summaryFiltersRerun()
{
    zcx::seed();
    intoThisMonth();
    TFrm_hzzcd f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    ui::ListGrid *g = f.DBGridEh1;
    f.RzComboBox1->setCurrentText(QStringLiteral("北京"));
    QCOMPARE(numbers(g, QStringLiteral("装车单号")), QStringList{"JZ0303-1"});
    // Index 0 is 所有网点, which lifts the branch filter again.
    f.RzComboBox1->setCurrentIndex(0);
    f.RzComboBox2->setCurrentText(QStringLiteral("上海"));
    QCOMPARE(numbers(g, QStringLiteral("装车单号")), QStringList{"ZC0302-1"});
    f.RzComboBox2->setCurrentIndex(0);
    drive::type(f.RzEdit1, QStringLiteral("0301"));
    QCOMPARE(numbers(g, QStringLiteral("装车单号")), QStringList{"ZC0301-1"});
    f.RzEdit1->clear();
    f.DateTimePicker1->setDate(QDate(2024, 2, 1));
    f.DateTimePicker2->setDate(QDate(2024, 2, 29));
    QCOMPARE(numbers(g, QStringLiteral("装车单号")), QStringList{"ZC0228-1"});
    // Enter cycles the filters and returns to 装车网点.
    f.RzComboBox1->setFocus();
    // Each Return is sent to whatever widget has the focus, and the focus must land on the next
    // widget of the list. The cycle ends back on the first combo, and QTRY waits for each move.
    for (QWidget *next : std::initializer_list<QWidget *>{f.RzComboBox2, f.RzEdit1, f.DateTimePicker1, f.DateTimePicker2,
                                                          f.RzComboBox1}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(next->hasFocus());
    }
}

// QTEST_MAIN builds the application object and runs each private slot in turn, with init() before
// and cleanup() after each test.
QTEST_MAIN(TestZcdcx)
#include "tst_zcdcx.moc"
