// The plain logic of the vehicle settlement: which loading lists the list
// offers, the marks, the amounts payable, and the posting with its refusals
// and rollback.
#include "freight/settlement/CarjsOps.h"
#include "freight/common/FeeRules.h"
#include "freight/settlement/CarjsoverOps.h"
#include "freight/common/Globe.h"
#include "tests/freight/settlement/tst_carjs_fixture.h"
#include "tests/support/Fixture.h"

#include <QTest>

using namespace text;

using namespace common;

using namespace settlement;

using cjs::List;

namespace {

// Maps each id to its list number in the order given, one query per id, so the tests can compare
// readable numbers rather than ids that depend on insertion order.
QStringList numbersOf(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids) {
        db::Query q(cjs::conn(), QStringLiteral("select zcdh from t_zcd where id=:id"));
        q.bind(QStringLiteral("id"), id);
        q.open();
        out << q.str(QStringLiteral("zcdh"));
    }
    return out;
}

// Lists of vehicle 1 (Z1..Z5 in time order, some filtered out for a
// reason), of vehicle 2 and one loaded elsewhere.
void seedLists()
{
    // Lists are inserted out of time order on purpose: Z2 goes in first, so a result of Z1, Z2,
    // Z3, Z4 shows that the list is sorted by loading time and not by id. Z2 goes to 上海 with
    // status 1, Z3 has status 2, and Z4 has status 7, which matches none of the three status
    // boxes.
    cjs::add(List().no(QStringLiteral("Z2")).at(QStringLiteral("2024-03-02 08:00:00")).to(QStringLiteral("上海")).withStatus(1));
    cjs::add(List().no(QStringLiteral("Z1")).at(QStringLiteral("2024-03-01 08:00:00")));
    cjs::add(List().no(QStringLiteral("Z3")).at(QStringLiteral("2024-03-03 08:00:00")).withStatus(2));
    cjs::add(List().no(QStringLiteral("Z4")).at(QStringLiteral("2024-03-04 08:00:00")).withStatus(7));
    // S1, O1 and V2 are the lists no filter may return: one already settled, one loaded at 北京 that
    // arrives here, and one of vehicle 2.
    cjs::add(List().no(QStringLiteral("S1")).at(QStringLiteral("2024-03-01 09:00:00")).settled());
    cjs::add(List().no(QStringLiteral("O1")).at(QStringLiteral("2024-03-01 10:00:00")).from(QStringLiteral("北京"))
                 .to(QStringLiteral("本地网点")));
    cjs::add(List().no(QStringLiteral("V2")).vehicle(2, QStringLiteral("京B22222")));
}

} // namespace

// Each test runs against its own fresh database, created in init and dropped in cleanup, so the
// rows one test seeds never reach another.
class TestCarjsOps : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        // The postings below record operator 7 and the name 赵六 from this login. Logging in again
        // before every test also undoes postingRefused setting OperatorId to 0.
        fixture::Database::login(7, QStringLiteral("赵六"));
    }
    void cleanup() { m_db.reset(); }

    void listedLists_data();
    void listedLists();
    void listRowsCarryMarkAndAmount();
    void marks();
    void idleVehicles();
    void roundingHalfEven_data();
    void roundingHalfEven();
    void postingLines();
    void postingWritesEverything();
    void postingRefused_data();
    void postingRefused();
    void databaseFailureRollsBack();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestCarjsOps::listedLists_data()
{
    QTest::addColumn<qint64>("vehicle");
    QTest::addColumn<QString>("destination");
    // An empty string ticks no box and lists every status, including Z4's 7. Any ticked box
    // restricts the list to those statuses only.
    QTest::addColumn<QString>("statuses");   // ticked boxes: "0", "1", "2"
    QTest::addColumn<QStringList>("expected");
    // Never: settled (S1), loaded elsewhere (O1), another vehicle's (V2).
    QTest::newRow("no vehicle") << qint64(0) << "北京" << "0" << QStringList{};
    QTest::newRow("every status") << qint64(1) << "" << "" << QStringList{"Z1", "Z2", "Z3", "Z4"};
    // A destination of only spaces acts like no destination at all, so it must be trimmed before
    // it is compared.
    QTest::newRow("blank destination") << qint64(1) << "  " << "" << QStringList{"Z1", "Z2", "Z3", "Z4"};
    QTest::newRow("destination") << qint64(1) << "上海" << "" << QStringList{"Z2"};
    QTest::newRow("loaded") << qint64(1) << "" << "0" << QStringList{"Z1"};
    QTest::newRow("signed and all signed") << qint64(1) << "" << "12" << QStringList{"Z2", "Z3"};
    QTest::newRow("all three boxes") << qint64(1) << "" << "012" << QStringList{"Z1", "Z2", "Z3"};
    // Filters intersect: Z1 goes to 北京 but has status 0, and Z2 has status 1 but goes to 上海, so
    // neither passes both.
    QTest::newRow("destination and status") << qint64(1) << "北京" << "1" << QStringList{};
    QTest::newRow("other vehicle") << qint64(2) << "" << "" << QStringList{"V2"};
    // The destination is bound as a value, so a typed quote matches no list instead of widening
    // the condition.
    QTest::newRow("typed quote") << qint64(1) << "北京' or '1'='1" << "" << QStringList{};
}

void TestCarjsOps::listedLists()
{
    QFETCH(qint64, vehicle);
    QFETCH(QString, destination);
    QFETCH(QString, statuses);
    QFETCH(QStringList, expected);
    seedLists();
    VehicleListFilter f;
    f.vehicleId = vehicle;
    f.destination = destination;
    // Each status box is ticked by the presence of its digit in the row's string, so "012" sets
    // all three flags.
    f.loaded = statuses.contains(u'0');
    f.signedFor = statuses.contains(u'1');
    f.allSignedFor = statuses.contains(u'2');
    QCOMPARE(numbersOf(ReadVehicleSettlementIds(cjs::conn(), f)), expected);
}

void TestCarjsOps::listRowsCarryMarkAndAmount()
{
    cjs::add(List().no(QStringLiteral("Z1")).fees(QStringLiteral("300.5"), QStringLiteral("200")).marked());
    // The mark "x" is stored as text. The expected row shows that it reads back as the integer 0,
    // because only "1" counts as marked.
    cjs::add(List().no(QStringLiteral("Z2")).at(QStringLiteral("2024-03-02 08:00:00")).fees(QStringLiteral("0"), QStringLiteral("50"))
                 .marked(QStringLiteral("x")));
    VehicleListFilter f;
    f.vehicleId = 1;
    // The grid query comes as separate select and where parts. The test wraps them in a subquery
    // so it can project a few columns and impose its own order.
    ui::GridQuery gq = VehicleSettlementQuery(f);
    QString sql = QStringLiteral("select zcdh, \"select\", ysje, typeof(\"select\") as t from (") + gq.select
                  + QStringLiteral(" where ") + gq.where + QStringLiteral(") order by optime");
    db::Query q(cjs::conn(), sql);
    // The where part expects exactly these parameter names, so they are bound here by hand, as the
    // grid would bind them.
    q.bind(QStringLiteral("clid"), qint64(1)).bind(QStringLiteral("localnet"), LocalNetName);
    q.open();
    QStringList got;
    for (q.first(); !q.eof(); q.next())
        got << q.str(QStringLiteral("zcdh")) + u'|' + q.str(QStringLiteral("select")) + u'|'
                   + q.money(QStringLiteral("ysje")).toString(2) + u'|' + q.str(QStringLiteral("t"));
    // The mark reads back as an integer; only "1" marks. A list loaded here
    // pays the loading side's fee, even when it is 0.
    QCOMPARE(got, (QStringList{"Z1|1|300.50|integer", "Z2|0|0.00|integer"}));
    // A list arriving here pays the unloading side's fee; one neither loaded
    // nor arriving here pays nothing.
    QCOMPARE(LoadingListPayable(QStringLiteral("北京"), LocalNetName, Currency::fromYuan(300), Currency::fromYuan(200)),
             Currency::fromYuan(200));
    // Neither end is the local branch, so the result is an empty Currency, which the listing shows
    // as 0.00.
    QCOMPARE(LoadingListPayable(QStringLiteral("北京"), QStringLiteral("上海"), Currency::fromYuan(300),
                                Currency::fromYuan(200)),
             Currency());
    QCOMPARE(LoadingListStatusText(0), QStringLiteral("已装车"));
    QCOMPARE(LoadingListStatusText(1), QStringLiteral("已签收"));
    QCOMPARE(LoadingListStatusText(2), QStringLiteral("全部签收"));
    // A status outside 0 to 2 has no text, as with Z4's 7 in the seed.
    QCOMPARE(LoadingListStatusText(3), QString());
}

void TestCarjsOps::marks()
{
    const qint64 z1 = cjs::add(List().no(QStringLiteral("Z1")).marked());
    cjs::add(List().no(QStringLiteral("S1")).settled().marked());
    cjs::add(List().no(QStringLiteral("V2")).vehicle(2, QStringLiteral("京B22222")).marked());
    const QString marks = QStringLiteral("select ifsel from t_zcd order by id");
    // Opening unmarks the unsettled lists only.
    ResetUnsettledLoadingListMarks(cjs::conn());
    QCOMPARE(cjs::rows(marks), (QStringList{"0", "1", "0"}));
    // "全选" / "全不选" reach every list of the table.
    SetAllLoadingListMarks(cjs::conn(), true);
    QCOMPARE(cjs::rows(marks), (QStringList{"1", "1", "1"}));
    SetAllLoadingListMarks(cjs::conn(), false);
    QCOMPARE(cjs::rows(marks), (QStringList{"0", "0", "0"}));
    // A toggle turns one list over; anything but "1" counts as unmarked.
    ToggleLoadingListMark(cjs::conn(), z1);
    QCOMPARE(cjs::rows(marks), (QStringList{"1", "0", "0"}));
    ToggleLoadingListMark(cjs::conn(), z1);
    QCOMPARE(cjs::rows(marks), (QStringList{"0", "0", "0"}));
    // A null mark is not "1", so the toggle treats it as unmarked and turns it to 1.
    cjs::exec(QStringLiteral("update t_zcd set ifsel=null where id=%1").arg(z1));
    ToggleLoadingListMark(cjs::conn(), z1);
    QCOMPARE(cjs::rows(marks), (QStringList{"1", "0", "0"}));
}

void TestCarjsOps::idleVehicles()
{
    cjs::addVehicles();
    auto plates = [](const QString &text) {
        // The search text travels in the query's own params under "p". The test binds the idle
        // status 0 itself, which keeps vehicle 3 (status 1) out of every result.
        const ui::GridQuery g = IdleVehicleQuery(text);
        db::Query q(cjs::conn(), QStringLiteral("select vin from (") + g.select + QStringLiteral(" where ") + g.where
                                     + QStringLiteral(") order by id"));
        q.bind(QStringLiteral("idle"), 0).bind(QStringLiteral("p"), g.params.value(QStringLiteral("p")).toString());
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.str(QStringLiteral("vin"));
        return out;
    };
    QCOMPARE(plates(QString()), (QStringList{"京A11111", "京B22222"}));
    // Surrounding spaces are trimmed before matching, and "002" finds vehicle 2 by its car number.
    QCOMPARE(plates(QStringLiteral(" 002 ")), QStringList{"京B22222"});
    // Lowercase "a1" finds the plate 京A11111, so the match ignores ASCII case.
    QCOMPARE(plates(QStringLiteral("a1")), QStringList{"京A11111"});
    // The vehicle in use is never offered, however it is searched.
    QCOMPARE(plates(QStringLiteral("沪C")), QStringList{});
}

void TestCarjsOps::roundingHalfEven_data()
{
    // The fee text rounds to whole yuan, half to even. 150.5 goes down to 150 and 151.5 up to 152,
    // while the halves -2.5 and -3.5 go to -2 and -4.
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << "150" << "运输费150";
    QTest::newRow("half down to even") << "150.5" << "运输费150";
    QTest::newRow("half up to even") << "151.5" << "运输费152";
    // 150.4999 and 150.5001 land on different sides of the half, so the amount keeps at least four
    // decimals and exact halves are told apart from near halves.
    QTest::newRow("below half") << "150.4999" << "运输费150";
    QTest::newRow("above half") << "150.5001" << "运输费151";
    QTest::newRow("small") << "0.5" << "运输费0";
    QTest::newRow("negative half") << "-2.5" << "运输费-2";
    QTest::newRow("negative") << "-3.5" << "运输费-4";
}

void TestCarjsOps::roundingHalfEven()
{
    QFETCH(QString, amount);
    QFETCH(QString, text);
    QCOMPARE(TransportFeeText(Currency::fromString(amount)), text);
}

void TestCarjsOps::postingLines()
{
    const qint64 z2 = cjs::add(List().no(QStringLiteral("Z2")).at(QStringLiteral("2024-03-02 08:00:00")));
    const qint64 z1 = cjs::add(List().no(QStringLiteral("Z1")).fees(QStringLiteral("99.99"), QStringLiteral("1")));
    const qint64 s1 = cjs::add(List().no(QStringLiteral("S1")).settled());
    const qint64 o1 = cjs::add(List().no(QStringLiteral("O1")).from(QStringLiteral("北京")).fees(QStringLiteral("5"), QStringLiteral("7")));
    // The ids are passed unordered, with the settled S1 and the unknown 999 mixed in. Only
    // unsettled existing lists come back, sorted by time.
    const auto lines = ReadVehicleSettlementLines(cjs::conn(), {z2, s1, z1, o1, 999});
    QStringList got;
    for (const VehicleSettlementLine &l : lines)
        got << l.zcdh + u'|' + l.ysje.toString(2);
    // Settled lists and unknown ids are left out; time order. A list loaded
    // elsewhere and not arriving here pays this branch nothing (the posting
    // refuses it: it is not loaded here).
    QCOMPARE(got, (QStringList{"Z1|99.99", "O1|0.00", "Z2|300.00"}));
    const VehicleSettlementTotals t = TotalsOf(lines);
    QCOMPARE(t.count, 3);
    // The total is 99.99 + 0 + 300 = 399.99 over three lines, and the zero-amount O1 still counts
    // as a line.
    QCOMPARE(t.amount.toString(2), QStringLiteral("399.99"));
    // No ids means no lines, without any query error.
    QVERIFY(ReadVehicleSettlementLines(cjs::conn(), {}).empty());
}

void TestCarjsOps::postingWritesEverything()
{
    // The three fees 150.5, 0 and 151.5 cover a whole amount, a zero and both rounding directions.
    // Z4 is never chosen and must stay untouched.
    const qint64 z1 = cjs::add(List().no(QStringLiteral("Z1")).fees(QStringLiteral("150.5"), QStringLiteral("9")));
    const qint64 z2 = cjs::add(List().no(QStringLiteral("Z2")).at(QStringLiteral("2024-03-02 08:00:00"))
                                   .fees(QStringLiteral("0"), QStringLiteral("20")));
    const qint64 z3 = cjs::add(List().no(QStringLiteral("Z3")).at(QStringLiteral("2024-03-03 08:00:00"))
                                   .fees(QStringLiteral("151.5"), QStringLiteral("0")));
    const qint64 other = cjs::add(List().no(QStringLiteral("Z4")).at(QStringLiteral("2024-03-04 08:00:00")));
    VehicleSettlementInput in;
    in.custype = 2;
    in.cusid = 1;
    in.chosen = {z1, z2, z3};
    in.lines = ReadVehicleSettlementLines(cjs::conn(), {z1, z2, z3});
    in.time = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    const qint64 id = PostVehicleSettlement(cjs::conn(), in);
    QVERIFY(id > 0);

    // The header sums the payable amounts: 150.5 + 0 + 151.5 = 302 over 3 lists. The number field
    // stays empty, and the customer type and id come from the input.
    QCOMPARE(cjs::rows(QStringLiteral("select id, opername, operid, optime, jsdno, jsdnum, custype, cusid, jsje, jsoutgo, jsdtype "
                                      "from t_calculate")),
             QStringList{QStringLiteral("%1|赵六|7|2024-03-05 14:30:15||3|2|1|302|1|2").arg(id)});
    // There is one detail row per chosen list, in the order of the lines, each pointing at the new
    // header id.
    QCOMPARE(cjs::rows(QStringLiteral("select jsdid, jscusid from t_calculatemx order by id")),
             (QStringList{QStringLiteral("%1|%2").arg(id).arg(z1), QStringLiteral("%1|%2").arg(id).arg(z2),
                          QStringLiteral("%1|%2").arg(id).arg(z3)}));
    // Every list carries the header's time to the second; the others stay.
    QCOMPARE(cjs::listStates(), (QStringList{"Z1|1|2024年03月05日14时30分15秒|0", "Z2|1|2024年03月05日14时30分15秒|0",
                                             "Z3|1|2024年03月05日14时30分15秒|0", "Z4|0||0"}));
    Q_UNUSED(other);
    // One expense per list with an amount; Z2's 0 writes none.
    QCOMPARE(cjs::rows(QStringLiteral("select paymentid, xgid, xgtype, payje, outgoings, operid, opername, fyname, jkcontent "
                                      "from t_paymentdetail order by id")),
             (QStringList{QStringLiteral("0|%1|装车单|150.5|-1|7|赵六|装车单结算|运输费150").arg(z1),
                          QStringLiteral("0|%1|装车单|151.5|-1|7|赵六|装车单结算|运输费152").arg(z3)}));
    // The signed expenses add up to the header amount with its sign reversed: -(150.5 + 151.5) =
    // -302.
    QCOMPARE(cjs::rows(QStringLiteral("select sum(payje*outgoings) from t_paymentdetail")), QStringList{"-302"});
    QCOMPARE(cjs::rows(QStringLiteral("select xgid, xgtype, operid, opername, logcontent from t_log")),
             QStringList{QStringLiteral("%1|结算单|7|赵六|装车单结算").arg(id)});
    QCOMPARE(cjs::count(QStringLiteral("t_hwstatus")), 0);
    // The posting commits its own transaction before returning.
    QVERIFY(!cjs::conn().inTransaction());

    // An empty list writes nothing.
    in.lines.clear();
    // in.chosen still holds three ids here. Empty lines return 0 rather than a refusal, so the
    // empty check comes before the count comparison. The counts are still those of the first
    // posting.
    QCOMPARE(PostVehicleSettlement(cjs::conn(), in), qint64(0));
    QCOMPARE(cjs::writtenCounts(), QStringLiteral("1 3 2 1 0"));
}

void TestCarjsOps::postingRefused_data()
{
    // Holds SQL run after the lines are read, simulating a change made by someone else before
    // posting. The keywords "stray" and "unchosen" instead alter the chosen ids.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("withOperator");
    QTest::addColumn<QString>("message");
    QTest::newRow("no operator") << "" << false << "您没有操作权限！";
    QTest::newRow("settled meanwhile") << "update t_zcd set ifjs=1 where zcdh='Z2'" << true
                                       << "装车单号为Z2的装车单已经结算，不能重复结算！";
    // Any change to a shown column refuses the list, even one that leaves the amount payable
    // unchanged.
    QTest::newRow("fee changed") << "update t_zcd set zcfff=301 where zcdh='Z1'" << true
                                 << "装车单号为Z1的装车单已被删除或修改，不能结算，请重新选择！";
    // The list shows both fees, the destination and the counts: a change to
    // any of them is refused, not only one that changes the amount payable.
    QTest::newRow("unloading fee changed") << "update t_zcd set recff=201 where zcdh='Z1'" << true
                                           << "装车单号为Z1的装车单已被删除或修改，不能结算，请重新选择！";
    QTest::newRow("destination changed") << "update t_zcd set dhwd='上海' where zcdh='Z2'" << true
                                         << "装车单号为Z2的装车单已被删除或修改，不能结算，请重新选择！";
    QTest::newRow("pieces changed") << "update t_zcd set totelnum=9 where zcdh='Z2'" << true
                                    << "装车单号为Z2的装车单已被删除或修改，不能结算，请重新选择！";
    QTest::newRow("deleted") << "delete from t_zcd where zcdh='Z2'" << true
                             << "装车单号为Z2的装车单已被删除或修改，不能结算，请重新选择！";
    QTest::newRow("another vehicle's list") << "update t_zcd set clid=2 where zcdh='Z2'" << true
                                            << "装车单号为Z2的装车单已被删除或修改，不能结算，请重新选择！";
    QTest::newRow("loaded at another branch") << "update t_zcd set zcwd='北京' where zcdh='Z1'" << true
                                              << "装车单号为Z1的装车单已被删除或修改，不能结算，请重新选择！";
    // A chosen id beyond the listed ones (a stray id, or a list that left
    // the posting list).
    QTest::newRow("a chosen id that is not listed") << "stray" << true
        << "选择了3张装车单，能结算的只有2张，有装车单已经结算、删除或不属于该车辆，请重新选择！";
    QTest::newRow("a listed list nobody chose") << "unchosen" << true
        << "选择了1张装车单，能结算的只有2张，有装车单已经结算、删除或不属于该车辆，请重新选择！";
}

void TestCarjsOps::postingRefused()
{
    QFETCH(QString, meanwhile);
    QFETCH(bool, withOperator);
    QFETCH(QString, message);
    const qint64 z1 = cjs::add(List().no(QStringLiteral("Z1")));
    const qint64 z2 = cjs::add(List().no(QStringLiteral("Z2")).at(QStringLiteral("2024-03-02 08:00:00")));
    VehicleSettlementInput in;
    in.cusid = 1;
    in.chosen = {z1, z2};
    // Lines are read before the change, so they stand for what the screen showed. The posting has
    // to notice that the database no longer agrees.
    in.lines = ReadVehicleSettlementLines(cjs::conn(), {z1, z2});
    in.time = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    if (meanwhile == u"stray")
        in.chosen << z2 + 1000;
    else if (meanwhile == u"unchosen")
        in.chosen = {z1};
    else if (!meanwhile.isEmpty())
        cjs::exec(meanwhile);
    if (!withOperator)
        OperatorId = 0;
    const QStringList before = cjs::listStates();
    QString got;
    // If nothing is thrown, got stays empty and the comparison with the expected message fails.
    try {
        PostVehicleSettlement(cjs::conn(), in);
    } catch (const VehicleSettlementRefused &r) {
        got = r.message();
    }
    QCOMPARE(got, message);
    // A refusal writes nothing and changes no list; it comes before any write, or is fully undone.
    QCOMPARE(cjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
    QCOMPARE(cjs::listStates(), before);
    QVERIFY(!cjs::conn().inTransaction());
}

void TestCarjsOps::databaseFailureRollsBack()
{
    const qint64 z1 = cjs::add(List().no(QStringLiteral("Z1")));
    const qint64 z2 = cjs::add(List().no(QStringLiteral("Z2")).at(QStringLiteral("2024-03-02 08:00:00")));
    // The log row is the last write: everything before it must go as well.
    cjs::exec(QStringLiteral("create trigger fail_log before insert on t_log begin select raise(abort,'io'); end"));
    VehicleSettlementInput in;
    in.cusid = 1;
    in.chosen = {z1, z2};
    in.lines = ReadVehicleSettlementLines(cjs::conn(), {z1, z2});
    in.time = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    const QStringList before = cjs::listStates();
    // The database error reaches the caller as db::DbError, not as a refusal.
    QVERIFY_THROWS_EXCEPTION(db::DbError, PostVehicleSettlement(cjs::conn(), in));
    QCOMPARE(cjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
    QCOMPARE(cjs::listStates(), before);
    QVERIFY(!cjs::conn().inTransaction());
    // The next settlement works once the fault is gone.
    cjs::exec(QStringLiteral("drop trigger fail_log"));
    // The same input is reused: after the rollback, both lists are unsettled and unchanged, so the
    // lines read earlier still match.
    QVERIFY(PostVehicleSettlement(cjs::conn(), in) > 0);
    // Two lists at the default 300 each give one header, two details, two expenses and one log
    // entry.
    QCOMPARE(cjs::writtenCounts(), QStringLiteral("1 2 2 1 0"));
}

// Builds the test runner that executes every private slot of TestCarjsOps, with init and cleanup
// around each one.
QTEST_MAIN(TestCarjsOps)
#include "tst_carjsops.moc"
