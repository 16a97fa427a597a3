// The vehicle trip statistics: the year's period windows, one row per branch,
// vehicle and period with the figures of both directions, the three filters,
// and the screen with its boxes, keys, rebuild and footers.
#include "freight/queries/Hzcctj.h"
#include "freight/common/Globe.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/freight/settlement/tst_carjs_fixture.h"
#include "tests/support/Fixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace common;

using namespace queries;

using cjs::List;

namespace {

// kLocal is passed to every rebuild as the local branch, and the other two are remote branches. A
// list between two remote branches counts in no row.
const QString kLocal = QStringLiteral("本地网点");
const QString kBeijing = QStringLiteral("北京");
const QString kShanghai = QStringLiteral("上海");

// One row as "netname|vin|clid|itemname|je1|num1|je2|num2|je3|num3".
QString line(const TripRow &r)
{
    // Numbers print without decimals, so a stored 450 reads as 450; the field order matches the
    // expected strings below.
    return QStringList{r.netname, r.vin, r.clid, r.itemname, QString::number(r.je1), QString::number(r.num1),
                       QString::number(r.je2), QString::number(r.num2), QString::number(r.je3), QString::number(r.num3)}
        .join(u'|');
}

// An empty filter reads every row of the statistics table in stored order.
QStringList table(const TripFilter &f = {})
{
    QStringList out;
    for (const TripRow &r : ReadTripStatistics(cjs::conn(), f))
        out << line(r);
    return out;
}

// The periods of the rows that count a list sent to 北京 (num1 > 0).
QStringList periodsCounted()
{
    QStringList out;
    for (const TripRow &r : ReadTripStatistics(cjs::conn(), {}))
        if (r.num1 > 0)
            out << r.itemname;
    return out;
}

QStringList items(QComboBox *c)
{
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
        l << c->itemText(i);
    return l;
}

// An empty string in any field leaves that condition out, as the no-condition row of filters_data
// shows.
TripFilter filterOf(const QString &branch, const QString &period, const QString &vin)
{
    TripFilter f;
    f.branch = branch;
    f.period = period;
    f.vin = vin;
    return f;
}

} // namespace

class TestHzcctj : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        // Each test starts on a fresh database and logs in through the fixture.
        fixture::Database::login();
    }
    void cleanup() { m_db.reset(); }

    void periods();
    void periodBoundaries_data();
    void periodBoundaries();
    void everyPairGetsThirteenRows();
    void figuresBothDirections();
    void noRemoteBranch();
    void filters_data();
    void filters();
    void failureKeepsTheTableAsItWas();
    void rebuildEqualsFiguresOneByOne();

    void screenOnShow();
    void screenRebuildAndFilters();
    void screenWithoutBranches();
    void footerCountsEachTripOnce_data();
    void footerCountsEachTripOnce();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestHzcctj::periods()
{
    // There are thirteen periods: the twelve months, then 合计 for the whole year.
    const std::vector<TripPeriod> p = TripPeriods(2024);
    QCOMPARE(int(p.size()), 13);
    QStringList names;
    for (const TripPeriod &x : p)
        names << x.name;
    QCOMPARE(names, TripPeriodNames());
    QCOMPARE(names.first(), QStringLiteral("1月"));
    QCOMPARE(names.at(11), QStringLiteral("12月"));
    QCOMPARE(names.last(), QStringLiteral("合计"));
    // The lambda writes .. for a window that includes its end and ..< for one that stops just
    // before it.
    auto window = [](const TripPeriod &x) {
        return x.from + (x.toInclusive ? QStringLiteral(" .. ") : QStringLiteral(" ..< ")) + x.to;
    };
    // January to November end just before the next month starts. December and 合计 end on the year's
    // last second, inclusive, so nothing of the next year is counted.
    QCOMPARE(window(p[0]), QStringLiteral("2024-01-01 00:00:00 ..< 2024-02-01 00:00:00"));
    QCOMPARE(window(p[1]), QStringLiteral("2024-02-01 00:00:00 ..< 2024-03-01 00:00:00"));
    QCOMPARE(window(p[10]), QStringLiteral("2024-11-01 00:00:00 ..< 2024-12-01 00:00:00"));
    QCOMPARE(window(p[11]), QStringLiteral("2024-12-01 00:00:00 .. 2024-12-31 23:59:59"));
    QCOMPARE(window(p[12]), QStringLiteral("2024-01-01 00:00:00 .. 2024-12-31 23:59:59"));
}

void TestHzcctj::periodBoundaries_data()
{
    QTest::addColumn<QString>("optime");
    QTest::addColumn<QStringList>("counted");
    QTest::newRow("first second of the year") << "2024-01-01 00:00:00" << QStringList{"1月", "合计"};
    QTest::newRow("last second of January") << "2024-01-31 23:59:59" << QStringList{"1月", "合计"};
    QTest::newRow("first of February") << "2024-02-01 00:00:00" << QStringList{"2月", "合计"};
    QTest::newRow("leap day") << "2024-02-29 12:00:00" << QStringList{"2月", "合计"};
    QTest::newRow("last second of November") << "2024-11-30 23:59:59" << QStringList{"11月", "合计"};
    QTest::newRow("first of December") << "2024-12-01 00:00:00" << QStringList{"12月", "合计"};
    QTest::newRow("last second of the year") << "2024-12-31 23:59:59" << QStringList{"12月", "合计"};
    QTest::newRow("first second of next year") << "2025-01-01 00:00:00" << QStringList{};
    QTest::newRow("last year") << "2023-12-31 23:59:59" << QStringList{};
    QTest::newRow("another year, same month") << "2023-06-15 10:00:00" << QStringList{};
}

void TestHzcctj::periodBoundaries()
{
    QFETCH(QString, optime);
    QFETCH(QStringList, counted);
    // Only vehicle 1 is kept, so the single branch gives 1 × 1 × 13 rows.
    cjs::addVehicles();
    cjs::exec(QStringLiteral("delete from t_carinfo where id<>1"));
    // A list with no other settings is sent from kLocal to kBeijing by vehicle 1. It counts in
    // num1 of its month and of 合计, or nowhere if it falls outside 2024.
    cjs::add(List().no(QStringLiteral("Z1")).at(optime));
    QCOMPARE(RebuildTripStatistics(cjs::conn(), 2024, {kBeijing}, kLocal), 13);
    // periodsCounted keeps the table's order, so the month comes before 合计.
    QCOMPARE(periodsCounted(), counted);
}

void TestHzcctj::everyPairGetsThirteenRows()
{
    cjs::addVehicles();
    // Rows of an earlier rebuild go first.
    cjs::exec(QStringLiteral("insert into t_cchzb(netname,vin,clid,itemname,je1,num1,je2,num2,je3,num3)"
                             " values('北京','旧','9','1月',5,1,0,0,5,1)"));
    // The return value is the number of rows written: 2 branches × 3 vehicles × 13 periods = 78.
    QCOMPARE(RebuildTripStatistics(cjs::conn(), 2024, {kShanghai, kBeijing}, kLocal), 2 * 3 * 13);
    const QStringList t = table();
    QCOMPARE(t.size(), 78);
    // Branch by branch in the order given, vehicle by vehicle (the one in use
    // too), period by period; zeros where nothing went.
    QCOMPARE(t.at(0), QStringLiteral("上海|京A11111|1|1月|0|0|0|0|0|0"));
    QCOMPARE(t.at(12), QStringLiteral("上海|京A11111|1|合计|0|0|0|0|0|0"));
    QCOMPARE(t.at(13), QStringLiteral("上海|京B22222|2|1月|0|0|0|0|0|0"));
    QCOMPARE(t.at(38), QStringLiteral("上海|沪C33333|3|合计|0|0|0|0|0|0"));
    QCOMPARE(t.at(39), QStringLiteral("北京|京A11111|1|1月|0|0|0|0|0|0"));
    QCOMPARE(t.at(77), QStringLiteral("北京|沪C33333|3|合计|0|0|0|0|0|0"));
    // The row with vin 旧 from before is gone, because a rebuild replaces the whole table.
    QVERIFY(!t.join(u'\n').contains(QStringLiteral("旧")));
    // clid is stored as text.
    QCOMPARE(cjs::rows(QStringLiteral("select distinct typeof(clid) from t_cchzb")), QStringList{"text"});
}

void TestHzcctj::figuresBothDirections()
{
    cjs::addVehicles();
    // Vehicle 1 in March: two lists sent to 北京, one received from 北京.
    cjs::add(List().no(QStringLiteral("S1")).at(QStringLiteral("2024-03-02 08:00:00")).fees(QStringLiteral("300"), QStringLiteral("200")));
    cjs::add(List().no(QStringLiteral("S2")).at(QStringLiteral("2024-03-20 08:00:00")).fees(QStringLiteral("150"), QStringLiteral("50")));
    cjs::add(List().no(QStringLiteral("R1")).from(kBeijing).to(kLocal).at(QStringLiteral("2024-03-05 08:00:00"))
                 .fees(QStringLiteral("999"), QStringLiteral("80")));
    // Vehicle 1 in May, from 上海: only the 上海 rows count it.
    cjs::add(List().no(QStringLiteral("R2")).from(kShanghai).to(kLocal).at(QStringLiteral("2024-05-05 08:00:00"))
                 .fees(QStringLiteral("1"), QStringLiteral("40")));
    // Between two other branches, and sent to 北京 by vehicle 2: not vehicle 1's.
    cjs::add(List().no(QStringLiteral("X1")).from(kBeijing).to(kShanghai).at(QStringLiteral("2024-03-06 08:00:00")));
    cjs::add(List().no(QStringLiteral("V2")).vehicle(2, QStringLiteral("京B22222")).at(QStringLiteral("2024-03-07 08:00:00"))
                 .fees(QStringLiteral("70"), QStringLiteral("0")));
    RebuildTripStatistics(cjs::conn(), 2024, {kBeijing, kShanghai}, kLocal);

    // Sent lists count their first fee in je1 and num1, and received lists their second fee in je2
    // and num2; je3 and num3 add both sides. For vehicle 1 at kBeijing in March: je1 = 300 + 150 =
    // 450 and num1 = 2, je2 = 80 from R1 and num2 = 1, so je3 = 530 and num3 = 3.
    QCOMPARE(table(filterOf(kBeijing, QStringLiteral("3月"), {})),
             (QStringList{"北京|京A11111|1|3月|450|2|80|1|530|3", "北京|京B22222|2|3月|70|1|0|0|70|1",
                          "北京|沪C33333|3|3月|0|0|0|0|0|0"}));
    // All of vehicle 1's kBeijing lists fall in March, so 合计 holds the same figures.
    QCOMPARE(table(filterOf(kBeijing, QStringLiteral("合计"), QStringLiteral("京A11111"))),
             QStringList{"北京|京A11111|1|合计|450|2|80|1|530|3"});
    QCOMPARE(table(filterOf(kShanghai, QStringLiteral("5月"), QStringLiteral("京A11111"))),
             QStringList{"上海|京A11111|1|5月|0|0|40|1|40|1"});
    // R1 comes from kBeijing and X1 runs between the two remote branches, so the kShanghai row for
    // March stays at zero.
    QCOMPARE(table(filterOf(kShanghai, QStringLiteral("3月"), QStringLiteral("京A11111"))),
             QStringList{"上海|京A11111|1|3月|0|0|0|0|0|0"});
    // Stored as whole numbers.
    QCOMPARE(cjs::rows(QStringLiteral("select je1, je3 from t_cchzb where netname='北京' and clid='1' and itemname='3月'")),
             QStringList{"450|530"});
}

void TestHzcctj::noRemoteBranch()
{
    cjs::addVehicles();
    cjs::add(List().no(QStringLiteral("S1")).at(QStringLiteral("2024-03-02 08:00:00")));
    RebuildTripStatistics(cjs::conn(), 2024, {kBeijing}, kLocal);
    // An empty branch list writes nothing, but it still clears the 39 rows of the previous
    // rebuild.
    QCOMPARE(RebuildTripStatistics(cjs::conn(), 2024, {}, kLocal), 0);
    QCOMPARE(cjs::count(QStringLiteral("t_cchzb")), 0);
    // No vehicle: no row either.
    cjs::exec(QStringLiteral("delete from t_carinfo"));
    QCOMPARE(RebuildTripStatistics(cjs::conn(), 2024, {kBeijing}, kLocal), 0);
}

void TestHzcctj::filters_data()
{
    QTest::addColumn<QString>("branch");
    QTest::addColumn<QString>("period");
    QTest::addColumn<QString>("vin");
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("je3");
    // S1 sends 450 to kBeijing in March with vehicle 1, and S2 sends 80 to kShanghai in April with
    // vehicle 2. Each list counts in its month and in 合计, so all 78 rows sum to 2 × 530 for je3.
    // One branch gives 39 rows, one period 6 rows and one vehicle 26 rows. The last case still
    // finds one row of zeros, because every combination has a row.
    QTest::newRow("no condition") << "" << "" << "" << 78 << qint64(2 * 530);
    QTest::newRow("branch") << "北京" << "" << "" << 39 << qint64(2 * 450);
    QTest::newRow("period") << "" << "合计" << "" << 6 << qint64(530);
    QTest::newRow("month") << "" << "3月" << "" << 6 << qint64(450);
    QTest::newRow("vehicle") << "" << "" << "京B22222" << 26 << qint64(2 * 80);
    QTest::newRow("all three") << "上海" << "4月" << "京B22222" << 1 << qint64(80);
    QTest::newRow("nothing matches") << "北京" << "4月" << "京B22222" << 1 << qint64(0);
}

void TestHzcctj::filters()
{
    QFETCH(QString, branch);
    QFETCH(QString, period);
    QFETCH(QString, vin);
    QFETCH(int, rows);
    QFETCH(qint64, je3);
    cjs::addVehicles();
    cjs::add(List().no(QStringLiteral("S1")).at(QStringLiteral("2024-03-02 08:00:00")).fees(QStringLiteral("450"), QStringLiteral("0")));
    cjs::add(List().no(QStringLiteral("S2")).to(kShanghai).vehicle(2, QStringLiteral("京B22222"))
                 .at(QStringLiteral("2024-04-02 08:00:00")).fees(QStringLiteral("80"), QStringLiteral("0")));
    RebuildTripStatistics(cjs::conn(), 2024, {kBeijing, kShanghai}, kLocal);
    const std::vector<TripRow> r = ReadTripStatistics(cjs::conn(), filterOf(branch, period, vin));
    QCOMPARE(int(r.size()), rows);
    qint64 sum = 0;
    for (const TripRow &x : r)
        sum += x.je3;
    QCOMPARE(sum, je3);
    // The grid's query takes the same condition.
    const ui::GridQuery q = TripStatisticsQuery(filterOf(branch, period, vin));
    // The grid's where clause is empty exactly when all three filters are.
    QCOMPARE(q.where.isEmpty(), branch.isEmpty() && period.isEmpty() && vin.isEmpty());
}

// The one grouped statement gives every row the figures of the query of one
// branch, vehicle and period: lists on the period edges, both directions,
// lists between two other branches, half-yuan amounts (to even), amounts
// with four decimals, NULL fees, a branch named twice.
void TestHzcctj::rebuildEqualsFiguresOneByOne()
{
    cjs::addVehicles();
    // The times include both edges of several months and one second on each side of the year; the
    // two outside 2024 must count nowhere.
    const QString times[] = {QStringLiteral("2024-01-01 00:00:00"), QStringLiteral("2024-01-31 23:59:59"),
                             QStringLiteral("2024-02-01 00:00:00"), QStringLiteral("2024-12-31 23:59:59"),
                             QStringLiteral("2025-01-01 00:00:00"), QStringLiteral("2023-12-31 23:59:59"),
                             QStringLiteral("2024-06-15 12:00:00"), QStringLiteral("2024-11-30 23:59:59"),
                             QStringLiteral("2024-12-01 00:00:00")};
    // The fees include a negative amount, amounts with four decimals and a value just under one
    // half.
    const QString fees[] = {QStringLiteral("100.5"), QStringLiteral("101.5"), QStringLiteral("0.4999"),
                            QStringLiteral("-2.5"), QStringLiteral("33.3333"), QStringLiteral("7.25")};
    // There are five distinct pairs of ends plus a repeat of the first written as literals;
    // kBeijing to kShanghai does not touch kLocal.
    const QString ends[][2] = {{kLocal, kBeijing}, {kBeijing, kLocal}, {kLocal, kShanghai},
                               {kShanghai, kLocal}, {kBeijing, kShanghai}, {QStringLiteral("本地网点"), QStringLiteral("北京")}};
    int n = 0;
    for (const QString &t : times)
        for (int e = 0; e < 6; ++e) {
            ++n;
            // n runs from 1 to 54, the vehicle cycles 2, 3, 1, and the fee pair shifts with n.
            // Every list carries vin x, while the expected rows use the vin from t_carinfo, so the
            // vin shown must come from the vehicle table.
            cjs::add(List().no(QStringLiteral("Z%1").arg(n)).at(t).from(ends[e][0]).to(ends[e][1])
                         .vehicle(1 + n % 3, QStringLiteral("x")).fees(fees[n % 6], fees[(n + 2) % 6]));
        }
    // Lists whose id is a multiple of 7 lose their first fee.
    cjs::exec(QStringLiteral("update t_zcd set zcfff=null where id % 7 = 0"));
    const QStringList branches = {kBeijing, kShanghai, kBeijing};
    // kBeijing named twice gets two full blocks: 3 branches × 3 vehicles × 13 periods = 117 rows.
    QCOMPARE(RebuildTripStatistics(cjs::conn(), 2024, branches, kLocal), 3 * 3 * 13);
    QStringList expected;
    db::Query v(cjs::conn(), QStringLiteral("select id, vin from t_carinfo order by id"));
    v.open();
    for (const QString &b : branches)
        for (v.first(); !v.eof(); v.next())
            for (const TripPeriod &p : TripPeriods(2024)) {
                // The expected rows are built in the table's order (branch, then vehicle by id,
                // then period), with one ReadTripFigures call per cell.
                const TripFigures f = ReadTripFigures(cjs::conn(), v.toInt64(QStringLiteral("id")), p, b, kLocal);
                expected << QStringList{b, v.str(QStringLiteral("vin")), v.str(QStringLiteral("id")), p.name,
                                        QString::number(f.je1), QString::number(f.num1), QString::number(f.je2),
                                        QString::number(f.num2), QString::number(f.je3()), QString::number(f.num3())}
                                .join(u'|');
            }
    QCOMPARE(table(), expected);
}

void TestHzcctj::failureKeepsTheTableAsItWas()
{
    cjs::addVehicles();
    // 39 rows: one branch × 3 vehicles × 13 periods.
    QCOMPARE(RebuildTripStatistics(cjs::conn(), 2024, {kBeijing}, kLocal), 39);
    const QStringList before = cjs::rows(QStringLiteral("select * from t_cchzb order by rowid"));
    // The trigger aborts any insert once the table holds 13 rows, so the two-branch rebuild fails
    // with db::DbError. Identical rows afterwards show that none of its deletes or inserts remain.
    cjs::exec(QStringLiteral("create trigger stop_cchzb before insert on t_cchzb when (select count(*) from t_cchzb)>=13"
                             " begin select raise(abort, 'disk full'); end"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, RebuildTripStatistics(cjs::conn(), 2024, {kBeijing, kShanghai}, kLocal));
    QCOMPARE(cjs::rows(QStringLiteral("select * from t_cchzb order by rowid")), before);
    // Once the trigger is dropped, a rebuild works again on the same connection.
    cjs::exec(QStringLiteral("drop trigger stop_cchzb"));
    QCOMPARE(RebuildTripStatistics(cjs::conn(), 2024, {kBeijing}, kLocal), 39);
    QCOMPARE(cjs::count(QStringLiteral("t_cchzb")), 39);
}

void TestHzcctj::screenOnShow()
{
    cjs::addVehicles();
    // Rows of the last rebuild stay, but the grid starts empty.
    cjs::exec(QStringLiteral("insert into t_cchzb(netname,vin,clid,itemname,je1,num1,je2,num2,je3,num3)"
                             " values('北京','京A11111','1','1月',5,1,0,0,5,1)"));
    TFrm_hzcctj f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(f.windowTitle(), QStringLiteral("出车统计汇总"));
    // Each box lists its all-entry first, then the remote branches, the period names or the
    // vehicles. No entry is chosen, and the grid stays closed until a query.
    QCOMPARE(items(f.RzComboBox1), (QStringList{"所有网点", "北京", "上海"}));
    QStringList periods{"全部"};
    periods << TripPeriodNames();
    QCOMPARE(items(f.RzComboBox2), periods);
    QCOMPARE(items(f.RzComboBox3), (QStringList{"所有车辆", "京A11111", "京B22222", "沪C33333"}));
    for (QComboBox *c : {f.RzComboBox1, f.RzComboBox2, f.RzComboBox3})
        QCOMPARE(c->currentIndex(), -1);
    QVERIFY(!f.DBGridEh1->isOpen());
    // Focus starts on the branch box.
    QTRY_VERIFY(f.RzComboBox1->hasFocus());
    // Enter goes round the three boxes.
    QTest::keyClick(f.RzComboBox1, Qt::Key_Return);
    QTRY_VERIFY(f.RzComboBox2->hasFocus());
    QTest::keyClick(f.RzComboBox2, Qt::Key_Return);
    QTRY_VERIFY(f.RzComboBox3->hasFocus());
    QTest::keyClick(f.RzComboBox3, Qt::Key_Return);
    QTRY_VERIFY(f.RzComboBox1->hasFocus());
    // 查询 shows the stored rows; the buttons sit 81 pixels apart from the right.
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    QCOMPARE(f.DBGridEh1->rowCount(), 1);
    QCOMPARE(f.RzBitBtn1->x() - f.RzBitBtn2->x(), 81);
    QCOMPARE(f.RzBitBtn2->x() - f.RzBitBtn3->x(), 81);
    QVERIFY(f.RzBitBtn1->geometry().right() > f.width() - 20);
    ui::ListGrid *g = f.DBGridEh1;
    // Column titles take two lines: the group name, then the figure.
    QCOMPARE(g->column(g->columnOf(QStringLiteral("je1"))).title, QStringLiteral("发车统计\n金额"));
    QCOMPARE(g->column(g->columnOf(QStringLiteral("num3"))).title, QStringLiteral("合计\n车次"));
    // Escape closes the form.
    QTest::keyClick(&f, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
}

void TestHzcctj::screenRebuildAndFilters()
{
    cjs::addVehicles();
    // The screen rebuilds for the current year, so the lists are dated in it; N1, on the next
    // year's first second, must not count.
    const int year = QDate::currentDate().year();
    auto at = [year](const char *rest) { return QString::number(year) + QString::fromLatin1(rest); };
    cjs::add(List().no(QStringLiteral("S1")).at(at("-12-31 23:59:59")).fees(QStringLiteral("300"), QStringLiteral("200")));
    cjs::add(List().no(QStringLiteral("R1")).from(kBeijing).to(kLocal).at(at("-03-05 08:00:00"))
                 .fees(QStringLiteral("999"), QStringLiteral("80")));
    cjs::add(List().no(QStringLiteral("N1")).at(QString::number(year + 1) + QStringLiteral("-01-01 00:00:00")));
    TFrm_hzcctj f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    // RzBitBtn2 rebuilds the table and shows it, and both buttons are enabled once it is done.
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    ui::ListGrid *g = f.DBGridEh1;
    QVERIFY(f.RzBitBtn2->isEnabled());
    QVERIFY(f.RzBitBtn3->isEnabled());
    QCOMPARE(g->rowCount(), 2 * 3 * 13);
    // With every period shown each list is in its month and in 合计; the
    // footer counts it once.
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    // Footer column 1 holds the row count. The footer amounts count each list once even though it
    // appears in its month and in 合计: je1 300 from S1, je2 80 from R1, je3 380 and num3 2.
    QCOMPARE(g->footerCellText(1), QStringLiteral("78"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("je1"))), QStringLiteral("300.00"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("num1"))), QStringLiteral("1"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("je2"))), QStringLiteral("80.00"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("je3"))), QStringLiteral("380.00"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("num3"))), QStringLiteral("2"));
    // The first row is kBeijing's first vehicle in January, with its zeros formatted to two
    // decimals.
    QCOMPARE(g->cellText(0, g->columnOf(QStringLiteral("vin"))), QStringLiteral("京A11111"));
    QCOMPARE(g->cellText(0, g->columnOf(QStringLiteral("netname"))), QStringLiteral("北京"));
    QCOMPARE(g->cellText(0, g->columnOf(QStringLiteral("itemname"))), QStringLiteral("1月"));
    QCOMPARE(g->cellText(0, g->columnOf(QStringLiteral("je1"))), QStringLiteral("0.00"));
    QCOMPARE(g->cellText(0, g->columnOf(QStringLiteral("num1"))), QStringLiteral("0"));

    // Each box filters as it changes; its first entry removes its condition.
    f.RzComboBox2->setCurrentText(QStringLiteral("合计"));
    // Only 合计 rows remain: 2 branches × 3 vehicles.
    QCOMPARE(g->rowCount(), 6);
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("je3"))), QStringLiteral("380.00"));
    f.RzComboBox1->setCurrentText(kBeijing);
    f.RzComboBox3->setCurrentText(QStringLiteral("京A11111"));
    // With all three boxes set, one row holds vehicle 1's figures for the year at kBeijing.
    QCOMPARE(g->rowCount(), 1);
    QCOMPARE(g->cellText(0, g->columnOf(QStringLiteral("je1"))), QStringLiteral("300.00"));
    QCOMPARE(g->cellText(0, g->columnOf(QStringLiteral("num2"))), QStringLiteral("1"));
    QCOMPARE(g->cellText(0, g->columnOf(QStringLiteral("je3"))), QStringLiteral("380.00"));
    f.RzComboBox2->setCurrentIndex(0);
    // Index 0, 全部, drops the period condition: 13 rows for that branch and vehicle.
    QCOMPARE(g->rowCount(), 13);
    f.RzComboBox2->setCurrentText(QStringLiteral("12月"));
    QCOMPARE(g->footerCellText(g->columnOf(QStringLiteral("je1"))), QStringLiteral("300.00"));
    // Back to all branches and vehicles in December gives 6 rows, and footer je1 is still 300 from
    // S1.
    f.RzComboBox1->setCurrentIndex(0);
    f.RzComboBox3->setCurrentIndex(0);
    QCOMPARE(g->rowCount(), 6);
    f.RzComboBox2->setCurrentIndex(-1);
    // Index -1, with nothing chosen, also drops the period condition, so all 78 rows show.
    QCOMPARE(g->rowCount(), 78);

    // A failing rebuild shows the error and gives the buttons back.
    cjs::exec(QStringLiteral("create trigger stop_cchzb before insert on t_cchzb"
                             " begin select raise(abort, 'disk full'); end"));
    // RzBitBtn2Click lets the DbError out to its caller.
    QVERIFY_THROWS_EXCEPTION(db::DbError, f.RzBitBtn2Click());
    QVERIFY(f.RzBitBtn2->isEnabled());
    QVERIFY(f.RzBitBtn3->isEnabled());
}

void TestHzcctj::screenWithoutBranches()
{
    cjs::addVehicles();
    // With no remote branches the branch box has only its first entry, and the rebuild writes no
    // rows, yet the grid opens with a zero footer.
    RemoteBranches.clear();
    TFrm_hzcctj f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QCOMPARE(items(f.RzComboBox1), QStringList{"所有网点"});
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(f.DBGridEh1->isOpen());
    QVERIFY(f.DBGridEh1->isEmpty());
    QCOMPARE(f.DBGridEh1->footerCellText(1), QStringLiteral("0"));
    QCOMPARE(f.DBGridEh1->footerCellText(f.DBGridEh1->columnOf(QStringLiteral("je1"))), QStringLiteral("0.00"));
    QCOMPARE(cjs::count(QStringLiteral("t_cchzb")), 0);
}

void TestHzcctj::footerCountsEachTripOnce_data()
{
    // The period chosen in 汇总时间 (-1: none chosen, as the form opens) and
    // the footer's 发车 and 合计 figures then.
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("je1");
    QTest::addColumn<QString>("num1");
    QTest::addColumn<QString>("je3");
    QTest::addColumn<QString>("num3");
    // -1 and 0 show all 78 rows; 3 is 3月, 13 is 合计 and 4 is 4月, and each of these shows 6 rows.
    QTest::newRow("as the form opens") << -1 << 2 * 3 * 13 << "700.00" << "2" << "700.00" << "2";
    QTest::newRow("全部") << 0 << 2 * 3 * 13 << "700.00" << "2" << "700.00" << "2";
    QTest::newRow("the month of both trips") << 3 << 2 * 3 << "700.00" << "2" << "700.00" << "2";
    QTest::newRow("合计") << 13 << 2 * 3 << "700.00" << "2" << "700.00" << "2";
    QTest::newRow("a month without trips") << 4 << 2 * 3 << "0.00" << "0" << "0.00" << "0";
}

// Two vehicles each made one trip this March, written by another copy of
// the program: 300.00 and 400.00. Whatever periods are shown, the footer
// says 700.00 and 2 trips.
void TestHzcctj::footerCountsEachTripOnce()
{
    QFETCH(int, period);
    QFETCH(int, rows);
    cjs::addVehicles();
    const QString march = QString::number(QDate::currentDate().year()) + QStringLiteral("-03-05 08:00:00");
    // OtherCopy writes to the same database file through its own connection, and the screen's
    // rebuild must see those lists.
    fixture::OtherCopy other(m_db->dir.dbPath());
    other.exec(QStringLiteral("insert into t_zcd(zcdh,zcwd,dhwd,vin,clid,zcfff,recff,ifjs,optime,status) values"
                              "('T1','本地网点','北京','京A11111',1,300,0,0,'%1',0),"
                              "('T2','本地网点','北京','京B22222',2,400,0,0,'%1',0)").arg(march));
    TFrm_hzcctj f;
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    // The period is chosen after the rebuild, then the query button reloads the grid.
    f.RzComboBox2->setCurrentIndex(period);
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    ui::ListGrid *g = f.DBGridEh1;
    QCOMPARE(g->rowCount(), rows);
    auto footer = [g](const char *field) { return g->footerCellText(g->columnOf(QString::fromLatin1(field))); };
    // Whether each trip shows once or twice among the rows, the footer reads 700.00 and 2, or
    // zeros for the month without trips.
    QTEST(footer("je1"), "je1");
    QTEST(footer("num1"), "num1");
    QTEST(footer("je3"), "je3");
    QTEST(footer("num3"), "num3");
    QCOMPARE(footer("je2"), QStringLiteral("0.00"));
    QCOMPARE(footer("num2"), QStringLiteral("0"));
    // Footer column 1 is the row count.
    QCOMPARE(g->footerCellText(1), QString::number(rows));
}

QTEST_MAIN(TestHzcctj)
#include "tst_hzcctj.moc"
