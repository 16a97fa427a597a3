// The monthly and yearly reports read the daily summary t_paymentsum that
// triggers keep with every cash-book row; their rows must stay exactly those
// of the reports' query over the cash book itself: after inserts, the
// hand-in's update of paymentid, edits and deletes, for every month of the
// year, with and without the hand-in and item filters, at the day and month
// edges (23:59:59 / 00:00:00, 29 February, 31 December), with negative
// amounts, NULL directions, case variants of an item, and time stamps
// outside the stored form.
#include "freight/queries/RptmonthOps.h"
#include "freight/common/Codes.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace text;

using namespace common;

using namespace queries;

namespace {

QString show(const std::vector<PeriodRow> &rows)
{
    QStringList out;
    for (const PeriodRow &r : rows) {
        QStringList f{QString::number(r.period)};
        for (const Currency &c : r.items)
            f << c.toPlainString();
        out << f.join(u',');
    }
    return out.join(u'\n');
}

void addRow(const QString &optime, const QString &fyname, double payje, const QVariant &outgoings, int paymentid)
{
    db::Query q(tsql::conn(), QStringLiteral("insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,"
                                             "payje,fyname,opername) values(:p,1,'托运单',:o,1,:t,:j,:f,'a')"));
    q.bind(QStringLiteral("p"), paymentid);
    if (outgoings.isNull())
        q.bindNull(QStringLiteral("o"));
    else
        q.bind(QStringLiteral("o"), outgoings.toInt());
    q.bind(QStringLiteral("t"), optime);
    q.bind(QStringLiteral("j"), payje);
    if (fyname.isNull())
        q.bindNull(QStringLiteral("f"));
    else
        q.bind(QStringLiteral("f"), fyname);
    q.exec();
}

// Every filter the reports offer that matters here.
std::vector<ReportFilter> filters()
{
    std::vector<ReportFilter> out(4);
    out[1].handedInOnly = true;
    out[2].items = {CashBookItem::CollectGoods, CashBookItem::LoadGoods};
    out[3].handedInOnly = true;
    out[3].items = {CashBookItem::SettleFreight};
    return out;
}

// The reports of 2024 (a leap year) from the summary and from the cash book.
void compareAll(int year = 2024)
{
    for (const ReportFilter &f : filters()) {
        QCOMPARE(show(YearlyRows(tsql::conn(), year, f)), show(YearlyRowsFromCashBook(tsql::conn(), year, f)));
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(show(MonthlyRows(tsql::conn(), year, m, f)), show(MonthlyRowsFromCashBook(tsql::conn(), year, m, f)));
    }
}

// The year list as the reports' own query over the cash book gives it.
QStringList yearsOfCashBook()
{
    QStringList out;
    for (const QString &y : tsql::rows(QStringLiteral("select substr(optime,1,4) from t_paymentdetail where optime is not "
                                                      "null and optime<>'' group by substr(optime,1,4) order by 1")))
        if (ParseYear(y))
            out << y;
    return out;
}

} // namespace

class TestRptSummary : public QObject {
    Q_OBJECT
private slots:
    void init() { m_db = std::make_unique<fixture::Database>(); }
    void cleanup() { m_db.reset(); }

    void edgesOfDaysAndMonths()
    {
        const QString c = CashBookItem::CollectGoods, l = CashBookItem::LoadGoods;
        addRow(QStringLiteral("2024-01-31 23:59:59"), c, 10.5, 1, 0);
        addRow(QStringLiteral("2024-02-01 00:00:00"), c, 3.25, 1, 2);
        addRow(QStringLiteral("2024-02-29 23:59:59"), l, 7, -1, 0);
        addRow(QStringLiteral("2024-03-01 00:00:00"), l, 1.0001, -1, 3);
        addRow(QStringLiteral("2024-12-31 23:59:59"), CashBookItem::SettleFreight, 100, 1, 4);
        addRow(QStringLiteral("2025-01-01 00:00:00"), CashBookItem::SettleFreight, 100, 1, 4);
        addRow(QStringLiteral("2023-12-31 23:59:59"), c, 5, 1, 0);
        addRow(QStringLiteral("2024-05-06 12:00:00"), c, -20, 1, 0);       // a correction: never counts
        addRow(QStringLiteral("2024-05-07 12:00:00"), c, 0, 1, 0);         // zero: never counts
        addRow(QStringLiteral("2024-05-08 12:00:00"), c, 4, QVariant(), 0);  // no direction: the day shows 0
        addRow(QStringLiteral("2024-05-09 12:00:00"), QStringLiteral("其他"), 9, 1, 0);   // not a report column
        addRow(QStringLiteral("2024-05-10 12:00:00"), QString(), 9, 1, 0);              // no item
        compareAll();
        // Spot checks against the figures themselves.
        const std::vector<PeriodRow> feb = MonthlyRows(tsql::conn(), 2024, 2, {});
        QCOMPARE(int(feb.size()), 2);
        QCOMPARE(feb[0].period, 1);
        QCOMPARE(feb[0].items[0], Currency::fromString(QStringLiteral("3.25")));
        QCOMPARE(feb[1].period, 29);
        QCOMPARE(feb[1].items[1], Currency::fromYuan(-7));
        const std::vector<PeriodRow> may = MonthlyRows(tsql::conn(), 2024, 5, {});
        QCOMPARE(int(may.size()), 3);   // the 8th (0.00), the 9th and the 10th; not the 6th or the 7th
        QCOMPARE(may[0].period, 8);
        QCOMPARE(may[0].total(), Currency());
        const std::vector<PeriodRow> dec = YearlyRows(tsql::conn(), 2024, {});
        QCOMPARE(dec.back().period, 12);
        QCOMPARE(dec.back().items[size_t(CashBookItem::All().indexOf(CashBookItem::SettleFreight))], Currency::fromYuan(100));
        QCOMPARE(ReportYears(tsql::conn()), (QStringList{"2023", "2024", "2025"}));
    }

    void followsHandInEditsAndDeletes()
    {
        QRandomGenerator rnd(15);
        const QStringList items = CashBookItem::All();
        tsql::exec(QStringLiteral("begin"));
        for (int i = 0; i < 600; ++i) {
            const QDate d = QDate(2024, 1, 1).addDays(int(rnd.bounded(366)));
            const int secs = rnd.bounded(3) == 0 ? (rnd.bounded(2) ? 0 : 86399) : int(rnd.bounded(86400));
            const QString t = d.toString(QStringLiteral("yyyy-MM-dd ")) + QTime(0, 0).addSecs(secs).toString(QStringLiteral("HH:mm:ss"));
            const double amount = (int(rnd.bounded(20000)) - 2000) / 100.0;
            addRow(t, items.at(int(rnd.bounded(16))), amount, rnd.bounded(2) ? 1 : -1, rnd.bounded(3) == 0 ? 7 : 0);
        }
        tsql::exec(QStringLiteral("commit"));
        compareAll();
        // The hand-in gives open rows a slip id; a later edit changes
        // amounts, items, times and directions; rows are deleted.
        tsql::exec(QStringLiteral("update t_paymentdetail set paymentid=9 where paymentid=0 and id%2=0"));
        compareAll();
        tsql::exec(QStringLiteral("update t_paymentdetail set payje=payje+1.5, optime=replace(optime,'-03-','-04-') where id%5=0"));
        tsql::exec(QStringLiteral("update t_paymentdetail set fyname='运费结算', outgoings=-outgoings where id%7=0"));
        compareAll();
        tsql::exec(QStringLiteral("delete from t_paymentdetail where id%3=0"));
        compareAll();
        QCOMPARE(ReportYears(tsql::conn()), yearsOfCashBook());
        tsql::exec(QStringLiteral("delete from t_paymentdetail"));
        compareAll();
        QCOMPARE(ReportYears(tsql::conn()), QStringList{});
        QCOMPARE(tsql::value(QStringLiteral("select count(*) from t_paymentsum where nall<>0 or n<>0 or total<>0")),
                 QStringLiteral("0"));
    }

    void fillingAnOldCashBookGivesWhatTheTriggersKeep()
    {
        // An office's existing cash book gets its summary by the schema's
        // filling statement: the same rows the triggers keep.
        QRandomGenerator rnd(7);
        const QStringList items = CashBookItem::All();
        for (int i = 0; i < 300; ++i) {
            const QDate d = QDate(2023, 11, 1).addDays(int(rnd.bounded(120)));
            const QString t = i % 50 == 0 ? QStringLiteral("odd") : d.toString(QStringLiteral("yyyy-MM-dd 12:00:00"));
            addRow(t, i % 40 == 0 ? QStringLiteral("aBc") : items.at(int(rnd.bounded(16))), (int(rnd.bounded(5000)) - 500) / 100.0,
                   i % 30 == 0 ? QVariant() : QVariant(rnd.bounded(2) ? 1 : -1), rnd.bounded(2) ? 3 : 0);
        }
        addRow(QStringLiteral("2024-01-02 12:00:00"), QStringLiteral("ABC"), 5, 1, 0);
        const QString kept = QStringLiteral("select day,yr,upper(fyname),handed,nall,n,total from t_paymentsum where nall>0 order by 1,2,3,4");
        const QStringList byTriggers = tsql::rows(kept);
        QFile f(QStringLiteral(SCHEMA_SQL));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString schema = QString::fromUtf8(f.readAll());
        const qsizetype from = schema.lastIndexOf(QStringLiteral("INSERT INTO t_paymentsum(day, yr, fyname, handed, nall, n, total)\nSELECT"));
        QVERIFY(from > 0);
        const QString fill = schema.mid(from, schema.indexOf(u';', from) - from);
        tsql::exec(QStringLiteral("delete from t_paymentsum"));
        tsql::exec(fill);
        QCOMPARE(tsql::rows(kept), byTriggers);
        tsql::exec(fill);   // a second run adds nothing
        QCOMPARE(tsql::rows(kept), byTriggers);
        compareAll(2023);
        compareAll(2024);
    }

    void itemCaseVariantsCountAsTheItem()
    {
        // Item names compare without case in the cash book, so they do in
        // the summary too.
        addRow(QStringLiteral("2024-06-01 08:00:00"), QStringLiteral("Abc"), 1, 1, 0);
        addRow(QStringLiteral("2024-06-01 09:00:00"), QStringLiteral("aBC"), 2, 1, 0);
        addRow(QStringLiteral("2024-06-02 09:00:00"), CashBookItem::CollectGoods, 2, 1, 0);
        ReportFilter f;
        f.items = {QStringLiteral("ABC")};
        QCOMPARE(show(MonthlyRows(tsql::conn(), 2024, 6, f)), show(MonthlyRowsFromCashBook(tsql::conn(), 2024, 6, f)));
        QCOMPARE(int(MonthlyRows(tsql::conn(), 2024, 6, f).size()), 1);
        compareAll();
    }

    void timeStampsOutsideTheStoredForm_data()
    {
        QTest::addColumn<QString>("optime");
        QTest::newRow("no time") << "2024-07-15";
        QTest::newRow("hour 24") << "2024-07-15 24:00:00";
        QTest::newRow("T separator") << "2024-07-15T10:00:00";
        QTest::newRow("milliseconds") << "2024-07-31 23:59:59.500";
        QTest::newRow("one-digit day") << "2024-07-5 10:00:00";
        QTest::newRow("garbage") << "x";
    }
    void timeStampsOutsideTheStoredForm()
    {
        QFETCH(QString, optime);
        addRow(QStringLiteral("2024-07-15 10:00:00"), CashBookItem::CollectGoods, 1, 1, 0);
        addRow(optime, CashBookItem::CollectGoods, 2, 1, 0);
        compareAll();
        QCOMPARE(ReportYears(tsql::conn()), yearsOfCashBook());
        // Once such a row is gone, the summary serves again and agrees.
        tsql::exec(QStringLiteral("delete from t_paymentdetail where id=2"));
        QCOMPARE(tsql::value(QStringLiteral("select count(*) from t_paymentsum where day='' and n>0")), QStringLiteral("0"));
        compareAll();
    }

private:
    std::unique_ptr<fixture::Database> m_db;
};

QTEST_MAIN(TestRptSummary)
#include "tst_rptsummary.moc"
