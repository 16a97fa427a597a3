// The three business reports driven as the operator would: the period, the
// filters, the chart styles, the legend rule, the keys and the export; each
// report's charts rendered offscreen to PNG files.
#include "freight/queries/Rptday.h"
#include "freight/queries/Rptmonth.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "platform/ui/Chart.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Events.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QAbstractSeries>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPieSeries>
#include <QPushButton>
#include <QTableView>
#include <QScreen>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

using namespace common;

using namespace queries;

namespace {

using tsql::conn;

void add(const QString &optime, const QString &fyname, const QString &payje, int outgoings, int paymentid = 0)
{
    db::Query q(conn(), QStringLiteral("insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,"
                                       "payje,fyname,opername) values(:p,1,'托运单',:o,1,:t,'',:j,:f,'岱禾公司')"));
    q.bind(QStringLiteral("p"), paymentid);
    q.bind(QStringLiteral("o"), outgoings);
    q.bind(QStringLiteral("t"), optime);
    q.bind(QStringLiteral("j"), payje.toDouble());
    q.bind(QStringLiteral("f"), fyname);
    q.exec();
}

// May 2012 with three days, other months of 2012, one row of another year
// and one of today.
void fillCashBook()
{
    add(QStringLiteral("2012-05-06 00:00:00"), QStringLiteral("收取货物"), QStringLiteral("100.5"), 1, 3);
    add(QStringLiteral("2012-05-06 23:59:59"), QStringLiteral("收取货物"), QStringLiteral("20.25"), 1);
    add(QStringLiteral("2012-05-06 10:00:00"), QStringLiteral("收取货物"), QStringLiteral("-30"), 1);
    add(QStringLiteral("2012-05-06 09:00:00"), QStringLiteral("货物装车"), QStringLiteral("50"), -1, 3);
    add(QStringLiteral("2012-05-06 12:00:00"), QStringLiteral("运费结算"), QStringLiteral("12.3456"), 1);
    add(QStringLiteral("2012-05-07 00:00:00"), QStringLiteral("收取货物"), QStringLiteral("999"), 1);
    add(QStringLiteral("2012-05-20 14:00:00"), QStringLiteral("装车单结算"), QStringLiteral("200"), -1, 4);
    add(QStringLiteral("2012-05-31 23:59:59"), QStringLiteral("运费结算"), QStringLiteral("33.33"), 1);
    add(QStringLiteral("2012-06-01 00:00:00"), QStringLiteral("收取货物"), QStringLiteral("44"), 1);
    add(QStringLiteral("2012-02-29 23:59:59"), QStringLiteral("送货上门"), QStringLiteral("5"), 1);
    add(QStringLiteral("2012-12-31 23:59:59"), QStringLiteral("转出单结算"), QStringLiteral("10"), -1);
    add(QStringLiteral("2010-03-03 08:00:00"), QStringLiteral("收取货物"), QStringLiteral("1"), 1);
    add(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 08:00:00"),
        QStringLiteral("收取货物"), QStringLiteral("88"), 1);
}

QString shotDir()
{
    const QString d = QCoreApplication::applicationDirPath() + QStringLiteral("/../shots");
    QDir().mkpath(d);
    return d + u'/';
}

void shoot(QWidget *w, const QString &name)
{
    tevents::settle();   // the chart lays itself out on the next events
    QVERIFY(w->grab().save(shotDir() + name));
}

QStringList column(ui::ListGrid *g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << g->cellText(r, c);
    return out;
}

QStringList titles(ui::ListGrid *g)
{
    QStringList out;
    for (int c = 0; c < g->columnCount(); ++c)
        out << g->column(c).title;
    return out;
}

QStringList labels(const ui::Chart *chart, int series)
{
    QStringList out;
    for (const ui::ChartPoint &p : chart->points(series))
        out << p.label + u'=' + p.valueText;
    return out;
}

QList<int> activeSeries(const ui::Chart *chart)
{
    QList<int> out;
    for (int i = 0; i < chart->seriesCount(); ++i)
        if (chart->isActive(i)) {
            out << i;
            if (!chart->drawnSeries(i))
                out << -1;   // active but not drawn: shows up as a mismatch
        } else if (chart->drawnSeries(i)) {
            out << -2;
        }
    return out;
}

QWidget *focused() { return QApplication::focusWidget(); }

void enter(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

// Answers the next save dialog with a file name of the given type, noting the proposed name.
void answerSaveDialog(QString *proposed, int typeIndex, const QString &fileName)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=]() {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg) {
            QTimer::singleShot(10, *poll);
            return;
        }
        *proposed = dlg->selectedFiles().value(0);
        dlg->selectNameFilter(dlg->nameFilters().at(typeIndex));
        dlg->selectFile(fileName);
        QMetaObject::invokeMethod(dlg, "accept");
    };
    QTimer::singleShot(0, *poll);
}

QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray b = f.readAll();
    QString s = QString::fromUtf8(b);
    if (s.contains(QChar::ReplacementCharacter)) {
        QStringDecoder gbk("GBK");
        s = gbk.decode(b);
    }
    return s;
}

// A grid line at every whole step from 0 to 31: 32 fixed ticks, or labelled
// ticks every k steps with k - 1 minor ticks between.
bool gridEveryStep(const QValueAxis *a)
{
    if (a->min() != 0.0 || a->max() != 31.0)
        return false;
    if (a->tickType() == QValueAxis::TicksFixed)
        return a->tickCount() == 32 && a->minorTickCount() == 0;
    return a->tickAnchor() == 0.0 && a->tickInterval() == double(a->minorTickCount() + 1);
}


// The three reports for the redraw test: 0 daily, 1 monthly, 2 yearly.
std::unique_ptr<TRptForm> makeReport(int kind)
{
    std::unique_ptr<TRptForm> f;
    if (kind == 0)
        f = std::make_unique<TFrm_rptday>();
    else if (kind == 1)
        f = std::make_unique<TFrm_rptmonth>();
    else
        f = std::make_unique<TFrm_rptyear>();
    f->resize(1000, 640);
    f->show();
    return f;
}

// Period 0 or 1 of a report: 6 or 20 May 2012 (daily), May or February 2012
// (monthly), 2012 or 2010 (yearly).
void setPeriod(TRptForm *f, int kind, int period)
{
    if (kind == 0) {
        static_cast<TFrm_rptday *>(f)->DateTimePicker1->setDate(period == 0 ? QDate(2012, 5, 6) : QDate(2012, 5, 20));
        return;
    }
    auto *m = static_cast<TFrm_rptmonth *>(f);
    if (kind == 1) {
        m->RzComboBox2->setCurrentText(QStringLiteral("2012"));
        m->RzComboBox3->setCurrentText(period == 0 ? QStringLiteral("5月") : QStringLiteral("2月"));
    } else {
        m->RzComboBox2->setCurrentText(period == 0 ? QStringLiteral("2012") : QStringLiteral("2010"));
    }
}

// The chart as it stands on the screen (what was painted there, not a fresh
// rendering of the scene).
QImage chartImage(TRptForm *f)
{
    tevents::settle();   // the chart lays itself out and paints on the next events
    const QWidget *c = f->DBChart1;
    const QPoint at = c->mapTo(f, QPoint(0, 0));
    return f->screen()->grabWindow(f->winId(), at.x(), at.y(), c->width(), c->height()).toImage();
}

} // namespace

class TestRptWidgets : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9)); }
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        fixture::Database::login();
        fillCashBook();
    }
    void cleanup() { m_db.reset(); }

    void dailyOpensOnToday();
    void dailyDayFiltersAndStyles();
    void dailyLegendAndButtons();
    void dailyEnterKeys();
    void dailyExport();
    void monthlyReport();
    void monthlyFooterAndFilters();
    void monthlyEnterKeys();
    void yearlyReport();
    void emptyCashBook();
    void chartsRedrawCleanly_data();
    void chartsRedrawCleanly();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestRptWidgets::dailyOpensOnToday()
{
    TFrm_rptday f;
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("营业日报"));
    QVERIFY(f.minimumWidth() >= 575);
    QCOMPARE(f.DateTimePicker1->date(), QDate::currentDate());
    QCOMPARE(f.RzComboBox1->currentIndex(), 0);
    QCOMPARE(column(f.DBGridEh1, 0), QStringList{"收取货物"});
    QCOMPARE(column(f.DBGridEh1, 1), QStringList{"88.00"});
    QCOMPARE(f.DBChart1->title(), ChineseDayText(QDate::currentDate()) + QStringLiteral("饼状图"));
    QCOMPARE(activeSeries(f.DBChart1), QList<int>{TFrm_rptday::Series1});
    for (QCheckBox *b : f.ItemBoxes)
        QVERIFY(!b->isChecked());
    QVERIFY(!f.RzCheckBox1->isChecked());
}

void TestRptWidgets::dailyDayFiltersAndStyles()
{
    TFrm_rptday f;
    f.resize(1000, 640);
    f.show();
    f.DateTimePicker1->setDate(QDate(2012, 5, 6));
    ui::ListGrid *g = f.DBGridEh1;
    // The day's items, the correction row left out, expenses signed; the footer sums them.
    QCOMPARE(column(g, 0), (QStringList{"收取货物", "货物装车", "运费结算"}));
    QCOMPARE(column(g, 1), (QStringList{"120.75", "-50.00", "12.35"}));
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(1), QStringLiteral("83.10"));
    QCOMPARE(g->column(1).color, QColor(Qt::red));
    QVERIFY(g->column(1).bold);
    // The pie draws the size of each total; its marks are shown.
    QCOMPARE(labels(f.DBChart1, TFrm_rptday::Series1),
             (QStringList{"收取货物=120.75", "货物装车=50.00", "运费结算=12.35"}));
    QCOMPARE(f.DBChart1->markTexts(TFrm_rptday::Series1).size(), 3);
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年05月06日饼状图"));
    shoot(&f, QStringLiteral("rptday-pie.png"));

    // The bars take the pie's points; the style changes only the chart and its title.
    f.RzComboBox1->setCurrentIndex(1);
    QCOMPARE(activeSeries(f.DBChart1), QList<int>{TFrm_rptday::Series2});
    QCOMPARE(labels(f.DBChart1, TFrm_rptday::Series2), labels(f.DBChart1, TFrm_rptday::Series1));
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年05月06日竖向柱状图"));
    QCOMPARE(column(g, 1), (QStringList{"120.75", "-50.00", "12.35"}));
    shoot(&f, QStringLiteral("rptday-vbar.png"));
    f.RzComboBox1->setCurrentIndex(2);
    QCOMPARE(activeSeries(f.DBChart1), QList<int>{TFrm_rptday::Series3});
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年05月06日横向柱状图"));
    QVERIFY(f.DBChart1->legendShows(TFrm_rptday::Series3));
    shoot(&f, QStringLiteral("rptday-hbar.png"));

    // A new day keeps the style; its title follows the day.
    f.DateTimePicker1->setDate(QDate(2012, 5, 20));
    QCOMPARE(activeSeries(f.DBChart1), QList<int>{TFrm_rptday::Series3});
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年05月20日横向柱状图"));
    QCOMPARE(column(g, 1), QStringList{"-200.00"});
    QCOMPARE(g->footerCellText(1), QStringLiteral("-200.00"));

    // One item box; unticking every box shows all items again.
    f.DateTimePicker1->setDate(QDate(2012, 5, 6));
    QCheckBox *freight = f.ItemBoxes.at(6);
    QCOMPARE(freight->text(), QStringLiteral("运费结算"));
    freight->click();
    QCOMPARE(column(g, 0), QStringList{"运费结算"});
    freight->click();
    QCOMPARE(column(g, 0).size(), 3);
    // Handed-in rows only, then with "收取货物".
    f.RzCheckBox1->click();
    QCOMPARE(column(g, 1), (QStringList{"100.50", "-50.00"}));
    f.ItemBoxes.at(0)->click();
    QCOMPARE(column(g, 0), QStringList{"收取货物"});
    QCOMPARE(column(g, 1), QStringList{"100.50"});

    // A day without rows: an empty grid, a footer of 0.00 and an empty chart.
    f.DateTimePicker1->setDate(QDate(2012, 5, 8));
    QCOMPARE(g->rowCount(), 0);
    QCOMPARE(g->footerCellText(1), QStringLiteral("0.00"));
    QVERIFY(f.DBChart1->points(TFrm_rptday::Series1).empty());
}

void TestRptWidgets::dailyLegendAndButtons()
{
    TFrm_rptday f;
    f.resize(1200, 560);
    f.show();
    QApplication::processEvents();
    // "关闭" 81 pixels from the right edge, the hidden "查看" 88 pixels left of it.
    QCOMPARE(f.RzBitBtn1->x(), f.RzPanel3->width() - 81);
    QCOMPARE(f.RzBitBtn2->x(), f.RzBitBtn1->x() - 88);
    QVERIFY(!f.RzBitBtn2->isVisible());
    // A wide chart shows the pie in the legend, a narrow one does not.
    QVERIFY(f.DBChart1->width() - f.DBChart1->height() > 160);
    QVERIFY(f.DBChart1->showsInLegend(TFrm_rptday::Series1));
    QVERIFY(f.DBChart1->legendShows(TFrm_rptday::Series1));
    f.DateTimePicker1->setDate(QDate(2012, 5, 6));
    shoot(&f, QStringLiteral("rptday-pie-legend.png"));
    f.resize(620, 700);
    QApplication::processEvents();
    QVERIFY(f.DBChart1->width() - f.DBChart1->height() <= 160);
    QVERIFY(!f.DBChart1->showsInLegend(TFrm_rptday::Series1));
    QVERIFY(!f.DBChart1->legendShows(TFrm_rptday::Series1));
    QCOMPARE(f.RzBitBtn1->x(), f.RzPanel3->width() - 81);
    // The bars never show in the legend.
    f.RzComboBox1->setCurrentIndex(1);
    QVERIFY(!f.DBChart1->legendShows(TFrm_rptday::Series2));
    // Esc closes.
    f.RzComboBox1->setFocus();
    QTest::keyClick(f.RzComboBox1, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
}

void TestRptWidgets::dailyEnterKeys()
{
    TFrm_rptday f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.DateTimePicker1->setFocus();
    enter(f.DateTimePicker1);
    QCOMPARE(focused(), f.RzCheckBox1);
    enter(f.RzCheckBox1);
    QCOMPARE(focused(), f.RzComboBox1);
    enter(f.RzComboBox1);
    QCOMPARE(focused(), f.ItemBoxes.at(0));
    QCOMPARE(f.ItemBoxes.at(0)->text(), QStringLiteral("收取货物"));
    enter(f.ItemBoxes.at(0));
    QCOMPARE(focused(), f.ItemBoxes.at(1));
    QCheckBox *loadingList = f.ItemBoxes.at(14);
    QCOMPARE(loadingList->text(), QStringLiteral("装车单结算"));
    loadingList->setFocus();
    enter(loadingList);
    QCOMPARE(focused(), f.DateTimePicker1);
    // Enter moved the focus but ticked nothing.
    for (QCheckBox *b : f.ItemBoxes)
        QVERIFY(!b->isChecked());
}

void TestRptWidgets::dailyExport()
{
    ui::MessageRecorder rec;
    QTemporaryDir out;
    TFrm_rptday f;
    f.show();
    f.DateTimePicker1->setDate(QDate(2012, 5, 6));
    QString proposed;
    answerSaveDialog(&proposed, 3, out.filePath(QStringLiteral("day.csv")));
    f.N14Click();
    QVERIFY(proposed.endsWith(QStringLiteral("/2012年05月06日营业日报")));
    const QString text = readText(out.filePath(QStringLiteral("day.csv")));
    QVERIFY2(text.contains(QStringLiteral("货物装车")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("-50.00")) || text.contains(QStringLiteral("-50")), qPrintable(text));
    QVERIFY(rec.boxes.empty());
}

void TestRptWidgets::monthlyReport()
{
    TFrm_rptmonth f;
    f.resize(1100, 640);
    f.show();
    const QDate today = QDate::currentDate();
    QCOMPARE(f.windowTitle(), QStringLiteral("营业月报"));
    // The years of the cash book, the current one chosen; the current month.
    QStringList years;
    for (int i = 0; i < f.RzComboBox2->count(); ++i)
        years << f.RzComboBox2->itemText(i);
    QStringList expected{"2010", "2012", QString::number(today.year())};
    expected.removeDuplicates();
    expected.sort();
    QCOMPARE(years, expected);
    QCOMPARE(f.RzComboBox2->currentText(), QString::number(today.year()));
    QCOMPARE(f.RzComboBox3->count(), 12);
    QCOMPARE(f.RzComboBox3->currentText(), QString::number(today.month()) + QStringLiteral("月"));
    QCOMPARE(column(f.DBGridEh1, 0), QStringList{QString::number(today.day())});

    f.RzComboBox2->setCurrentText(QStringLiteral("2012"));
    f.RzComboBox3->setCurrentText(QStringLiteral("5月"));
    ui::ListGrid *g = f.DBGridEh1;
    QStringList cols{"日期"};
    cols << CashBookItem::All() << "金额合计";
    QCOMPARE(titles(g), cols);
    // Days with rows only; the first and last second of the month counted.
    QCOMPARE(column(g, 0), (QStringList{"6", "7", "20", "31"}));
    QCOMPARE(column(g, 1), (QStringList{"120.75", "999.00", "0.00", "0.00"}));
    QCOMPARE(column(g, 2), (QStringList{"-50.00", "0.00", "0.00", "0.00"}));
    QCOMPARE(column(g, 17), (QStringList{"83.10", "999.00", "-200.00", "33.33"}));
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(1), QStringLiteral("1119.75"));
    QCOMPARE(g->footerCellText(14), QStringLiteral("-200.00"));
    QCOMPARE(g->footerCellText(17), QStringLiteral("915.43"));
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年5月营业月报饼状图"));
    QCOMPARE(activeSeries(f.DBChart1), QList<int>{TFrm_rptmonth::Series1});
    QCOMPARE(labels(f.DBChart1, TFrm_rptmonth::Series1),
             (QStringList{"6=83.10", "7=999.00", "20=-200.00", "31=33.33"}));
    shoot(&f, QStringLiteral("rptmonth-pie.png"));

    // Bars and line on the bottom axis fixed from 0 to 31 in steps of 1.
    f.RzComboBox1->setCurrentIndex(1);
    QCOMPARE(activeSeries(f.DBChart1), QList<int>{TFrm_rptmonth::Series2});
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年5月营业月报柱状图"));
    QCOMPARE(f.DBChart1->markTexts(TFrm_rptmonth::Series2), (QStringList{"83.10", "999.00", "-200.00", "33.33"}));
    auto bottomAxis = [&f](int series) -> QValueAxis * {
        QAbstractSeries *s = f.DBChart1->drawnSeries(series);
        if (!s)
            return nullptr;
        for (QAbstractAxis *a : s->attachedAxes())
            if (a->alignment() == Qt::AlignBottom)
                return qobject_cast<QValueAxis *>(a);
        return nullptr;
    };
    QValueAxis *axis = bottomAxis(TFrm_rptmonth::Series2);
    QVERIFY(axis);
    QCOMPARE(axis->min(), 0.0);
    QCOMPARE(axis->max(), 31.0);
    QVERIFY(gridEveryStep(axis));
    QVERIFY(!f.DBChart1->legendShows(TFrm_rptmonth::Series2));
    shoot(&f, QStringLiteral("rptmonth-bar.png"));
    f.RzComboBox1->setCurrentIndex(2);
    QCOMPARE(activeSeries(f.DBChart1), QList<int>{TFrm_rptmonth::Series4});
    QCOMPARE(f.DBChart1->seriesTitle(TFrm_rptmonth::Series4), QStringLiteral("Series3"));
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年5月营业月报曲线图"));
    QVERIFY(f.DBChart1->markTexts(TFrm_rptmonth::Series4).isEmpty());
    QVERIFY(f.DBChart1->legendShows(TFrm_rptmonth::Series4));
    axis = bottomAxis(TFrm_rptmonth::Series4);
    QVERIFY(axis);
    QCOMPARE(axis->max(), 31.0);
    shoot(&f, QStringLiteral("rptmonth-line.png"));

    // The month changes, the style stays.
    f.RzComboBox3->setCurrentText(QStringLiteral("2月"));
    QCOMPARE(activeSeries(f.DBChart1), QList<int>{TFrm_rptmonth::Series4});
    QCOMPARE(column(g, 0), QStringList{"29"});
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年2月营业月报曲线图"));
    // Buttons and the legend rule as in the daily report.
    QCOMPARE(f.RzBitBtn1->x(), f.RzPanel3->width() - 81);
    QVERIFY(!f.RzBitBtn2->isVisible());
    QCOMPARE(f.DBChart1->showsInLegend(TFrm_rptmonth::Series1), f.DBChart1->width() - f.DBChart1->height() > 160);
}

void TestRptWidgets::monthlyFooterAndFilters()
{
    TFrm_rptmonth f;
    f.show();
    f.RzComboBox2->setCurrentText(QStringLiteral("2012"));
    f.RzComboBox3->setCurrentText(QStringLiteral("2月"));
    ui::ListGrid *g = f.DBGridEh1;
    // The sum column's footer has two digits before the point.
    QCOMPARE(g->footerCellText(17), QStringLiteral("05.00"));
    QCOMPARE(g->footerCellText(9), QStringLiteral("5.00"));
    // Handed-in collections only: the other item columns are 0.
    f.RzComboBox3->setCurrentText(QStringLiteral("5月"));
    f.RzCheckBox1->click();
    f.ItemBoxes.at(0)->click();
    QCOMPARE(column(g, 0), QStringList{"6"});
    QCOMPARE(column(g, 1), QStringList{"100.50"});
    for (int c = 2; c <= 16; ++c)
        QCOMPARE(g->cellText(0, c), QStringLiteral("0.00"));
    QCOMPARE(column(g, 17), QStringList{"100.50"});
    // An expense item alone: a negative sum, signed in the footer.
    f.RzCheckBox1->click();
    f.ItemBoxes.at(0)->click();
    f.ItemBoxes.at(14)->click();   // 装车单结算
    QCOMPARE(column(g, 0), QStringList{"20"});
    QCOMPARE(g->footerCellText(17), QStringLiteral("-200.00"));
    QCOMPARE(labels(f.DBChart1, TFrm_rptmonth::Series1), QStringList{"20=-200.00"});
    shoot(&f, QStringLiteral("rptmonth-expense-pie.png"));
}

void TestRptWidgets::monthlyEnterKeys()
{
    TFrm_rptmonth f;
    f.show();
    QApplication::setActiveWindow(&f);
    f.RzComboBox2->setFocus();
    enter(f.RzComboBox2);
    QCOMPARE(focused(), f.RzComboBox3);
    enter(f.RzComboBox3);
    QCOMPARE(focused(), f.RzCheckBox1);
    enter(f.RzCheckBox1);
    QCOMPARE(focused(), f.RzComboBox1);
    enter(f.RzComboBox1);
    QCOMPARE(focused(), f.ItemBoxes.at(0));
    f.ItemBoxes.at(14)->setFocus();
    enter(f.ItemBoxes.at(14));
    QCOMPARE(focused(), f.RzComboBox2);

    TFrm_rptyear y;
    y.show();
    QApplication::setActiveWindow(&y);
    y.RzComboBox2->setFocus();
    enter(y.RzComboBox2);
    QCOMPARE(focused(), y.RzCheckBox1);
}

void TestRptWidgets::yearlyReport()
{
    TFrm_rptyear f;
    f.resize(1100, 640);
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("营业年报"));
    QVERIFY(!f.RzComboBox3);
    QCOMPARE(f.RzComboBox2->currentText(), QString::number(QDate::currentDate().year()));
    f.RzComboBox2->setCurrentText(QStringLiteral("2012"));
    ui::ListGrid *g = f.DBGridEh1;
    QCOMPARE(g->column(0).title, QStringLiteral("月份"));
    QCOMPARE(column(g, 0), (QStringList{"2", "5", "6", "12"}));
    QCOMPARE(column(g, 17), (QStringList{"5.00", "915.43", "44.00", "-10.00"}));
    QCOMPARE(g->footerCellText(17), QStringLiteral("954.43"));
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年营业年报饼状图"));
    shoot(&f, QStringLiteral("rptyear-pie.png"));
    // The months stand on the left part of the fixed 0 to 31 axis.
    f.RzComboBox1->setCurrentIndex(1);
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年营业年报柱状图"));
    std::vector<ui::ChartPoint> pts = f.DBChart1->points(TFrm_rptmonth::Series2);
    QCOMPARE(pts.size(), size_t(4));
    QCOMPARE(pts.front().x, 2.0);
    QCOMPARE(pts.back().x, 12.0);
    shoot(&f, QStringLiteral("rptyear-bar.png"));
    f.RzComboBox1->setCurrentIndex(2);
    QCOMPARE(f.DBChart1->title(), QStringLiteral("2012年营业年报曲线图"));
    shoot(&f, QStringLiteral("rptyear-line.png"));
}

void TestRptWidgets::emptyCashBook()
{
    db::Query(conn(), QStringLiteral("delete from t_paymentdetail")).exec();
    TFrm_rptmonth m;
    m.show();
    QCOMPARE(m.RzComboBox2->count(), 0);
    QCOMPARE(m.DBGridEh1->rowCount(), 0);
    QCOMPARE(m.DBGridEh1->footerCellText(17), QStringLiteral("00.00"));
    QVERIFY(m.DBChart1->points(TFrm_rptmonth::Series1).empty());
    m.RzComboBox1->setCurrentIndex(1);
    m.ItemBoxes.at(0)->click();
    QCOMPARE(m.DBGridEh1->rowCount(), 0);
    TFrm_rptyear y;
    y.show();
    QCOMPARE(y.RzComboBox2->count(), 0);
    QCOMPARE(y.DBGridEh1->rowCount(), 0);
    TFrm_rptday d;
    d.show();
    QCOMPARE(d.DBGridEh1->rowCount(), 0);
    QCOMPARE(d.DBGridEh1->footerCellText(1), QStringLiteral("0.00"));
    shoot(&d, QStringLiteral("rptday-empty.png"));
}

// Every change of style and every change of period from a bar or line chart
// draws the same picture as a report opened fresh on the same period and
// style: nothing of the previous chart (axis labels, grid lines) stays behind.
void TestRptWidgets::chartsRedrawCleanly_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("styles");   // the styles chosen in turn
    QTest::addColumn<bool>("periodChange");   // then the period changes
    const char *names[] = {"daily", "monthly", "yearly"};
    for (int kind = 0; kind < 3; ++kind) {
        for (int from = 0; from < 3; ++from)
            for (int to = 0; to < 3; ++to)
                if (from != to)
                    QTest::addRow("%s %d->%d", names[kind], from, to) << kind << QList<int>{from, to} << false;
        for (int style = 1; style < 3; ++style)
            QTest::addRow("%s %d then period", names[kind], style) << kind << QList<int>{style} << true;
        QTest::addRow("%s 1->2->1->2 then period", names[kind]) << kind << QList<int>{1, 2, 1, 2} << true;
    }
}

void TestRptWidgets::chartsRedrawCleanly()
{
    QFETCH(int, kind);
    QFETCH(QList<int>, styles);
    QFETCH(bool, periodChange);
    auto used = makeReport(kind);
    setPeriod(used.get(), kind, 0);
    for (int style : styles) {
        used->RzComboBox1->setCurrentIndex(style);
        chartImage(used.get());
    }
    if (periodChange)
        setPeriod(used.get(), kind, 1);
    const QImage after = chartImage(used.get());

    auto fresh = makeReport(kind);
    setPeriod(fresh.get(), kind, periodChange ? 1 : 0);
    fresh->RzComboBox1->setCurrentIndex(styles.last());
    // Both charts are looked at until they agree (both painted); a chart
    // that keeps something of its previous drawing never does.
    QImage redrawn = after, expected;
    // A timeout is left to the comparison below, which shows the difference.
    (void)QTest::qWaitFor([&] {
        redrawn = chartImage(used.get());
        expected = chartImage(fresh.get());
        return redrawn == expected;
    });
    QCOMPARE(redrawn.size(), expected.size());
    if (redrawn != expected) {
        const QString tag = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_').replace(u'>', u'_');
        redrawn.save(shotDir() + QStringLiteral("redraw-") + tag + QStringLiteral("-after.png"));
        expected.save(shotDir() + QStringLiteral("redraw-") + tag + QStringLiteral("-fresh.png"));
        QFAIL("the redrawn chart differs from one drawn fresh");
    }
}

QTEST_MAIN(TestRptWidgets)
#include "tst_rptwidgets.moc"
