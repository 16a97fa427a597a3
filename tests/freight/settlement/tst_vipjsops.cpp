// The freight settlement without windows: which waybills the list offers,
// the id lists, the cash-book entry of a waybill, the posting with its rows,
// refusals and rollback, and the header of the settlement view.
#include "freight/settlement/ViewvipjsOps.h"
#include "freight/settlement/VipjsOps.h"
#include "freight/settlement/VipjsoverOps.h"
#include "freight/common/Globe.h"
#include "freight/common/Print.h"
#include "tests/freight/settlement/tst_vipjs_fixture.h"
#include "tests/support/Fixture.h"

#include <QTest>

using namespace text;

using namespace common;

using namespace settlement;

using fjs::Waybill;

namespace {

// Maps ids back to waybill numbers, keeping the order of the ids. This lets the tests compare
// ordering and filtering by readable numbers. Each id costs one query.
QStringList tydhOf(const QList<qint64> &ids)
{
    QStringList out;
    for (qint64 id : ids) {
        db::Query q(fjs::conn(), QStringLiteral("select tydh from t_tyd where id=:id"));
        q.bind(QStringLiteral("id"), id);
        q.open();
        out << q.str(QStringLiteral("tydh"));
    }
    return out;
}

// The lines are read from the database at the moment of the call. A change made afterwards
// therefore leaves the input stale, which the refusal tests rely on. The fixed time shows up later
// as the header's optime and the waybills' overtime.
FreightSettlementInput inputFor(const QList<qint64> &ids, int custype = 0, qint64 cusid = 0)
{
    FreightSettlementInput in;
    in.custype = custype;
    in.cusid = cusid;
    in.chosen = ids;
    in.lines = ReadFreightLines(fjs::conn(), ids);
    in.time = QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15));
    return in;
}

} // namespace

// Each slot gets its own fresh database from init. Data-driven slots run once per row of their
// _data function.
class TestVipjsOps : public QObject {
    Q_OBJECT
private slots:
    // Logging in as operator 7, 赵六, is what gives the posted rows operid 7 and opername 赵六.
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(7, QStringLiteral("赵六")); }
    void cleanup() { m_db.reset(); }

    void candidates_data();
    void candidates();
    void chosenListIsThisBranchOnly();
    void destinationsFromLoadingLists();
    void idLists();
    void cashBookEntry_data();
    void cashBookEntry();
    void postingList();
    void postingWritesTheSettlement();
    void postingWithoutCustomerOrLaterPaid();
    void refusedWhenChangedMeanwhile_data();
    void refusedWhenChangedMeanwhile();
    void refusedWithoutOperator();
    void refusedStrayOrForeign_data();
    void refusedStrayOrForeign();
    void aLargeChoiceIsSettledWhole();
    void rollbackOnFailure_data();
    void rollbackOnFailure();
    void amountsAreExact();
    void settlementView_data();
    void settlementView();

private:
    std::unique_ptr<fixture::Database> m_db;
};

// All rows share the same eight waybills inserted in candidates(). Only the filter fields change
// from row to row.
void TestVipjsOps::candidates_data()
{
    QTest::addColumn<qint64>("customer");
    QTest::addColumn<QString>("customerNo");
    QTest::addColumn<QString>("destination");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("chosen");
    QTest::addColumn<QStringList>("expected");

    // An empty chosen list, so no waybill is excluded for having been chosen already.
    const QStringList none;
    // Later-paid waybills of this branch, loaded, unsettled, undeleted; in optime order.
    QTest::newRow("all") << qint64(0) << QString() << QString() << QString() << none
                         << QStringList{"A1", "A2", "A3", "A4"};
    // The customer condition only counts while a member is chosen (id > 0).
    QTest::newRow("customer") << qint64(5) << QStringLiteral("101") << QString() << QString() << none
                              << QStringList{"A1", "A3"};
    // With customer id 0 the number "101" is ignored, so all four candidates stay.
    QTest::newRow("customer number without a member") << qint64(0) << QStringLiteral("101") << QString() << QString()
                                                      << none << QStringList{"A1", "A2", "A3", "A4"};
    // The number is matched after trimming. A2 is found although it is 挂账 and at status 6, so both
    // count as candidates.
    QTest::newRow("customer trimmed") << qint64(5) << QStringLiteral(" 102 ") << QString() << QString() << none
                                      << QStringList{"A2"};
    QTest::newRow("destination") << qint64(0) << QString() << QStringLiteral("上海") << QString() << none
                                 << QStringList{"A3"};
    // Lower-case "a2" finds A2, so the search ignores ASCII letter case.
    QTest::newRow("search waybill number") << qint64(0) << QString() << QString() << QStringLiteral("a2") << none
                                           << QStringList{"A2"};
    QTest::newRow("search goods number") << qint64(0) << QString() << QString() << QStringLiteral("沪-") << none
                                         << QStringList{"A3"};
    // Every row carries operator 王五 from fjs::add. Because only A4 matches, the search looks at
    // the receiver name and not at the operator.
    QTest::newRow("search receiver") << qint64(0) << QString() << QString() << QStringLiteral("王") << none
                                     << QStringList{"A4"};
    // "7777" is a substring of A4's receiver phone 13977778888.
    QTest::newRow("search receiver phone") << qint64(0) << QString() << QString() << QStringLiteral("7777") << none
                                           << QStringList{"A4"};
    // Wildcards typed by the operator are plain characters of the parameter, not SQL.
    QTest::newRow("search quote") << qint64(0) << QString() << QString() << QStringLiteral("' or 1=1 --") << none
                                  << QStringList();
    // Chosen waybills are left out of the candidate list; the rest keep their optime order.
    QTest::newRow("chosen are not candidates") << qint64(0) << QString() << QString() << QString()
                                               << QStringList{"A1", "A4"} << QStringList{"A2", "A3"};
    // Customer 101, destination 北京 and search "A" leave A1 and A3; A3 is also chosen, so only A1
    // remains.
    QTest::newRow("all filters") << qint64(5) << QStringLiteral("101") << QStringLiteral("北京")
                                 << QStringLiteral("A") << QStringList{"A3"} << QStringList{"A1"};
}

void TestVipjsOps::candidates()
{
    QFETCH(qint64, customer);
    QFETCH(QString, customerNo);
    QFETCH(QString, destination);
    QFETCH(QString, search);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, expected);

    QHash<QString, qint64> ids;
    // Keeps each waybill's id under its number, so the chosen numbers of a row can be turned into
    // ids.
    auto put = [&](const Waybill &w) { ids[w.tydh] = fjs::add(w); };
    // Inserted out of optime order, so an ordering by id would give A3, A1, A2, A4 and fail the
    // expected A1..A4.
    put(Waybill().no(QStringLiteral("A3")).customer(QStringLiteral("101"), QStringLiteral("张三"))
            .to(QStringLiteral("上海")).goodsNo(QStringLiteral("沪-3")).at(QStringLiteral("2024-03-01 11:00:00")));
    put(Waybill().no(QStringLiteral("A1")).at(QStringLiteral("2024-03-01 09:00:00")));
    put(Waybill().no(QStringLiteral("A2")).paid(QStringLiteral("挂账")).customer(QStringLiteral("102"), QStringLiteral("李四"))
            .status(6).at(QStringLiteral("2024-03-01 10:00:00")));
    put(Waybill().no(QStringLiteral("A4")).customer(QStringLiteral("103"), QStringLiteral("孙七"))
            .receiver(QStringLiteral("王五"), QStringLiteral("13977778888")).at(QStringLiteral("2024-03-01 12:00:00")));
    // Never candidates: not yet loaded, settled, deleted, sent by another branch.
    put(Waybill().no(QStringLiteral("N1")).status(4));
    put(Waybill().no(QStringLiteral("N2")).settled());
    put(Waybill().no(QStringLiteral("N3")).deleted());
    put(Waybill().no(QStringLiteral("N4")).from(QStringLiteral("北京")).to(QStringLiteral("本地网点")));

    FreightCandidateFilter f;
    f.customerId = customer;
    f.customerNo = customerNo;
    f.destination = destination;
    f.search = search;
    for (const QString &t : chosen)
        f.chosen << ids.value(t);
    // The result is compared as waybill numbers, which checks both the filtering and the order.
    QCOMPARE(tydhOf(ReadFreightCandidates(fjs::conn(), f)), expected);
}

// Only waybills sent by this branch are kept, ordered by optime and not by the order of the ids
// passed.
void TestVipjsOps::chosenListIsThisBranchOnly()
{
    const qint64 a = fjs::add(Waybill().no(QStringLiteral("A1")).at(QStringLiteral("2024-03-02 09:00:00")));
    const qint64 b = fjs::add(Waybill().no(QStringLiteral("A2")).at(QStringLiteral("2024-03-01 09:00:00")));
    const qint64 other = fjs::add(Waybill().no(QStringLiteral("X")).from(QStringLiteral("上海")));
    // A2 is a day earlier than A1, so it comes first; X, sent from 上海, is dropped.
    QCOMPARE(tydhOf(ReadFreightChosen(fjs::conn(), {a, other, b})), (QStringList{"A2", "A1"}));
    QVERIFY(ReadFreightChosen(fjs::conn(), {}).isEmpty());
    // An empty list becomes the condition 1=2, which no row satisfies.
    QCOMPARE(FreightChosenQuery({}).where, QStringLiteral("1=2"));
}

void TestVipjsOps::destinationsFromLoadingLists()
{
    fjs::exec(QStringLiteral("insert into t_zcd(zcdh,zcwd,dhwd) values('Z1','本地网点','北京'),('Z2','本地网点','上海'),"
                             "('Z3','本地网点','北京')"));
    // 北京 appears on two loading lists but must be returned once. The names are sorted first, so
    // the comparison does not depend on the order the function returns.
    QStringList names = LoadingDestinations(fjs::conn());
    names.sort();
    QCOMPARE(names, (QStringList{"上海", "北京"}));
}

void TestVipjsOps::idLists()
{
    // Every id is followed by a comma, including the last; an empty list gives an empty string.
    QCOMPARE(FormatIdList({12, 15}), QStringLiteral("12,15,"));
    QCOMPARE(FormatIdList({}), QString());
    // The ids reach the SQL as one bound array, never as SQL text.
    QCOMPARE(db::IdArray({3, 4}), QStringLiteral("[3,4]"));
    QCOMPARE(db::IdArray({}), QStringLiteral("[]"));
    // The lines condition is built without any id in its text.
    QVERIFY(!FreightLinesCondition().contains(QLatin1String("3")));
}

// Each row describes one waybill's amounts. The expected text lists freight, then each fee that is
// added.
void TestVipjsOps::cashBookEntry_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("sendyf");
    QTest::addColumn<QString>("recyf");
    QTest::addColumn<QString>("bzf");
    QTest::addColumn<QString>("zzfy");
    QTest::addColumn<QString>("sendfy");
    QTest::addColumn<int>("flags");
    QTest::addColumn<bool>("entry");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("text");

    // Freight 100 + 0 = 100 and the 0x10 bit adds the valuation fee 5, giving 105.00. The transfer
    // fee 3 is not added without its bit.
    QTest::newRow("valuation on account, transfer not") << "回付" << "100" << "0" << "5" << "3" << "0" << 0x10 << true
                                                        << "105.00" << "托运费100.00+保值费5.00";
    // Freight 80 + 20 = 100, and 0x70 adds 2.5 + 10 + 30, giving 142.50.
    QTest::newRow("all three on account") << "挂账" << "80" << "20" << "2.5" << "10" << "30" << 0x70 << true
                                          << "142.50" << "托运费100.00+保值费2.50+中转费10.00+送货费30.00";
    // A fee whose bit is set but whose amount is zero is left out of the text.
    QTest::newRow("flag set, fee zero") << "回付" << "50" << "0" << "0" << "0" << "0" << 0x70 << true << "50.00"
                                        << "托运费50.00";
    // 0x4 is none of the bits that add a fee, so only the freight 50 counts.
    QTest::newRow("fees without flags") << "挂账" << "50" << "0" << "5" << "3" << "8" << 0x4 << true << "50.00"
                                        << "托运费50.00";
    // " 回付 " is trimmed before the method is compared; 12.34 + 0.01 gives 12.35.
    QTest::newRow("method trimmed") << " 回付 " << "12.34" << "0.01" << "0" << "0" << "0" << 0 << true << "12.35"
                                    << "托运费12.35";
    // A later-paid waybill owing nothing still gets an entry of 0.00.
    QTest::newRow("nothing owed") << "回付" << "0" << "0" << "0" << "0" << "0" << 0 << true << "0.00" << "托运费0.00";
    // Paid on pickup and paid now give no cash-book entry at all, whatever the amounts.
    QTest::newRow("paid on pickup") << "提付" << "0" << "60" << "0" << "0" << "0" << 0 << false << "" << "";
    QTest::newRow("paid now") << "现付" << "60" << "0" << "0" << "0" << "0" << 0x10 << false << "" << "";
}

void TestVipjsOps::cashBookEntry()
{
    QFETCH(QString, method);
    QFETCH(QString, sendyf);
    QFETCH(QString, recyf);
    QFETCH(QString, bzf);
    QFETCH(QString, zzfy);
    QFETCH(QString, sendfy);
    QFETCH(int, flags);
    QFETCH(bool, entry);
    QFETCH(QString, amount);
    QFETCH(QString, text);
    WaybillAmounts w;
    w.fyffs = method;
    w.sendyf = Currency::fromString(sendyf);
    w.recyf = Currency::fromString(recyf);
    w.bzf = Currency::fromString(bzf);
    w.zzfy = Currency::fromString(zzfy);
    w.sendfy = Currency::fromString(sendfy);
    w.hwclass = flags;
    const auto e = FreightCashBookEntry(w);
    QCOMPARE(e.has_value(), entry);
    if (e) {
        // Amounts are compared with two decimals.
        QCOMPARE(e->amount.toString(2), amount);
        QCOMPARE(e->text, text);
    }
}

// The ids come as text with a trailing comma, as FormatIdList writes them. The deleted B3 is
// dropped, and the lines come in optime order, not in the order of the ids.
void TestVipjsOps::postingList()
{
    const qint64 late = fjs::add(Waybill().no(QStringLiteral("B2")).at(QStringLiteral("2024-03-01 12:00:00"))
                                     .freight(QStringLiteral("100")).fees(QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"))
                                     .flags(0x10));
    const qint64 early = fjs::add(Waybill().no(QStringLiteral("B1")).paid(QStringLiteral("挂账"))
                                      .freight(QStringLiteral("20.5"), QStringLiteral("30")).at(QStringLiteral("2024-03-01 08:00:00")));
    const qint64 gone = fjs::add(Waybill().no(QStringLiteral("B3")).deleted());
    const auto lines = ReadFreightLines(fjs::conn(), ParseIdList(QStringLiteral("%1,%2,%3,").arg(late).arg(gone).arg(early)));
    QCOMPARE(int(lines.size()), 2);
    QCOMPARE(lines[0].tydh, QStringLiteral("B1"));
    QCOMPARE(lines[1].tydh, QStringLiteral("B2"));
    // B1: 20.5 + 30 = 50.50. B2: 100 plus the valuation fee 5 under bit 0x10 = 105.00; its
    // transfer fee 3 is not added.
    QCOMPARE(lines[0].settlement.toString(2), QStringLiteral("50.50"));
    QCOMPARE(lines[1].settlement.toString(2), QStringLiteral("105.00"));
    // Totals over the two lines: 50.50 + 105.00 = 155.50.
    const FreightTotals t = TotalsOf(lines);
    QCOMPARE(t.count, 2);
    QCOMPARE(t.amount.toString(2), QStringLiteral("155.50"));
}

// C1 owes 105 (100 + valuation fee 5). C2 owes 65: freight 40 + 10 plus the delivery fee 15 under
// bit 0x40. The header total is therefore 170. C3 is not chosen and must stay as it was.
void TestVipjsOps::postingWritesTheSettlement()
{
    fjs::exec(QStringLiteral("insert into t_vip(id,vipno,vipname) values(5,'101','张三')"));
    const qint64 a = fjs::add(Waybill().no(QStringLiteral("C1")).at(QStringLiteral("2024-03-01 09:00:00"))
                                  .freight(QStringLiteral("100")).fees(QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("0"))
                                  .flags(0x10));
    const qint64 b = fjs::add(Waybill().no(QStringLiteral("C2")).paid(QStringLiteral("挂账")).status(6)
                                  .at(QStringLiteral("2024-03-01 10:00:00")).freight(QStringLiteral("40"), QStringLiteral("10"))
                                  .fees(QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("15")).flags(0x40));
    const qint64 untouched = fjs::add(Waybill().no(QStringLiteral("C3")));

    // custype 1 with cusid 5 points at the t_vip row inserted above. The ids are passed as {b, a}.
    const qint64 id = PostFreightSettlement(fjs::conn(), inputFor({b, a}, 1, 5));
    QVERIFY(id > 0);

    // jsdno stays empty; optime is the fixed input time; jsdtype and jsoutgo are 1.
    QCOMPARE(fjs::rows(QStringLiteral("select id, opername, operid, optime, jsdno, jsdnum, custype, cusid, jsje, jsdtype, jsoutgo "
                                      "from t_calculate")),
             QStringList{QStringLiteral("%1|赵六|7|2024-03-05 14:30:15||2|1|5|170|1|1").arg(id)});
    // Detail rows come in the lines' optime order, a before b, although the input listed b first.
    QCOMPARE(fjs::rows(QStringLiteral("select jsdid, jscusid from t_calculatemx order by id")),
             (QStringList{QStringLiteral("%1|%2").arg(id).arg(a), QStringLiteral("%1|%2").arg(id).arg(b)}));
    QCOMPARE(fjs::rows(QStringLiteral("select paymentid, xgid, xgtype, payje, outgoings, operid, opername, fyname, jkcontent "
                                      "from t_paymentdetail order by id")),
             (QStringList{QStringLiteral("0|%1|托运单|105|1|7|赵六|运费结算|托运费100.00+保值费5.00").arg(a),
                          QStringLiteral("0|%1|托运单|65|1|7|赵六|运费结算|托运费50.00+送货费15.00").arg(b)}));
    // Both settled waybills get ifjs 1, status 80 and the input time written as 年月日时分秒 in
    // overtime. C2 started at status 6 and is settled just the same.
    QCOMPARE(fjs::waybillStates(),
             (QStringList{"C1|1|80|2024年03月05日14时30分15秒", "C2|1|80|2024年03月05日14时30分15秒", "C3|0|36|"}));
    QCOMPARE(fjs::rows(QStringLiteral("select tydid, xgid, xgtype, operid, opername, status, hscontent from t_hwstatus order by id")),
             (QStringList{QStringLiteral("%1|%2|结算单|7|赵六|运费结算|").arg(a).arg(id),
                          QStringLiteral("%1|%2|结算单|7|赵六|运费结算|").arg(b).arg(id)}));
    // One log row for the whole settlement, pointing at the header id.
    QCOMPARE(fjs::rows(QStringLiteral("select xgid, xgtype, operid, opername, logcontent from t_log")),
             QStringList{QStringLiteral("%1|结算单|7|赵六|运费结算").arg(id)});
    Q_UNUSED(untouched);

    // Settled waybills are no longer candidates; posting them again is refused.
    QCOMPARE(tydhOf(ReadFreightCandidates(fjs::conn(), {})), QStringList{"C3"});
    FreightSettlementInput again = inputFor({a});
    // The refusal happens before anything is written, so t_calculate keeps only the first header.
    QVERIFY_THROWS_EXCEPTION(FreightSettlementRefused, PostFreightSettlement(fjs::conn(), again));
    QCOMPARE(fjs::count(QStringLiteral("t_calculate")), 1);
}

// The header total is 0 although D1 carries a receiver freight of 60. FreightCashBookEntry gives
// D2 an entry of 0.00, yet no t_paymentdetail row is written. Both waybills still get detail,
// status and settled rows.
void TestVipjsOps::postingWithoutCustomerOrLaterPaid()
{
    // A waybill left unsettled although paid on pickup, and a later-paid one owing nothing.
    const qint64 a = fjs::add(Waybill().no(QStringLiteral("D1")).paid(QStringLiteral("提付")).freight(QStringLiteral("0"), QStringLiteral("60")));
    const qint64 b = fjs::add(Waybill().no(QStringLiteral("D2")).freight(QStringLiteral("0")));
    const qint64 id = PostFreightSettlement(fjs::conn(), inputFor({a, b}));
    QCOMPARE(fjs::rows(QStringLiteral("select jsdnum, custype, cusid, jsje from t_calculate")), QStringList{"2|0|0|0"});
    QCOMPARE(fjs::count(QStringLiteral("t_calculatemx")), 2);
    QCOMPARE(fjs::count(QStringLiteral("t_paymentdetail")), 0);
    QCOMPARE(fjs::count(QStringLiteral("t_hwstatus")), 2);
    QCOMPARE(fjs::rows(QStringLiteral("select xgid from t_log")), QStringList{QString::number(id)});
    QCOMPARE(fjs::rows(QStringLiteral("select ifjs, hwstatus from t_tyd order by id")), (QStringList{"1|80", "1|80"}));
}

// Each row changes E2 after the input was built. 16 is the 0x10 bit, which would add E2's
// valuation fee 5 and change its amount.
void TestVipjsOps::refusedWhenChangedMeanwhile_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("settled") << "update t_tyd set ifjs=1 where tydh='E2'";
    QTest::newRow("deleted") << "update t_tyd set ifdel=1 where tydh='E2'";
    QTest::newRow("removed") << "delete from t_tyd where tydh='E2'";
    QTest::newRow("freight changed") << "update t_tyd set sendyf=120 where tydh='E2'";
    QTest::newRow("method changed") << "update t_tyd set fyffs='现付' where tydh='E2'";
    QTest::newRow("fee flag changed") << "update t_tyd set hwclass=16 where tydh='E2'";
}

void TestVipjsOps::refusedWhenChangedMeanwhile()
{
    QFETCH(QString, meanwhile);
    const qint64 a = fjs::add(Waybill().no(QStringLiteral("E1")).at(QStringLiteral("2024-03-01 09:00:00")));
    const qint64 b = fjs::add(Waybill().no(QStringLiteral("E2")).at(QStringLiteral("2024-03-01 10:00:00"))
                                  .fees(QStringLiteral("5"), QStringLiteral("0"), QStringLiteral("0")));
    const FreightSettlementInput in = inputFor({a, b});
    // Another copy of the program changes the waybill after it was listed.
    fixture::execSql(m_db->dir.dbPath(), meanwhile);
    // The state after the outside change, so the check below proves the posting itself left the
    // waybills untouched.
    const QStringList before = fjs::waybillStates();
    try {
        PostFreightSettlement(fjs::conn(), in);
        QFAIL("the posting went through");
    } catch (const FreightSettlementRefused &r) {
        // The message names the waybill that no longer matches its listed line.
        QCOMPARE(r.message(), QStringLiteral("托运单号为E2的托运单已经结算、删除或修改，不能结算，请重新选择！"));
    }
    QCOMPARE(fjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
    QCOMPARE(fjs::waybillStates(), before);
    // A refused posting must leave no transaction open on the shared connection.
    QVERIFY(!fjs::conn().inTransaction());
}

// OperatorId is cleared after the input is built, so the lines are valid and only the missing
// operator is refused.
void TestVipjsOps::refusedWithoutOperator()
{
    const qint64 a = fjs::add(Waybill().no(QStringLiteral("F1")));
    const FreightSettlementInput in = inputFor({a});
    OperatorId = 0;
    try {
        PostFreightSettlement(fjs::conn(), in);
        QFAIL("the posting went through");
    } catch (const FreightSettlementRefused &r) {
        QCOMPARE(r.message(), QStringLiteral("您没有操作权限！"));
    }
    QCOMPARE(fjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
    QCOMPARE(fjs::waybillStates(), QStringList{"F1|0|36|"});
}

// Messages for X1 name the waybill. The count messages give the number of chosen ids first and the
// number of lines found second.
void TestVipjsOps::refusedStrayOrForeign_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");
    const QString other = QStringLiteral("托运单号为X1的托运单已经结算、删除或修改，不能结算，请重新选择！");
    QTest::newRow("another branch's waybill") << "foreign" << other;
    // Status 4 is the same value the candidate test uses for a waybill not yet loaded.
    QTest::newRow("not loaded yet") << "stock" << other;
    // b + 1000 is an id with no waybill, so 2 ids are chosen and 1 line is found.
    QTest::newRow("a chosen id that is no waybill")
        << "stray" << "选择了2张托运单，能结算的只有1张，有托运单已经结算、删除或不属于本网点，请重新选择！";
    // chosen holds only a while the lines still hold a and b: 1 chosen, 2 found.
    QTest::newRow("a listed waybill nobody chose")
        << "unchosen" << "选择了1张托运单，能结算的只有2张，有托运单已经结算、删除或不属于本网点，请重新选择！";
}

void TestVipjsOps::refusedStrayOrForeign()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    const qint64 a = fjs::add(Waybill().no(QStringLiteral("A1")).at(QStringLiteral("2024-03-01 09:00:00")));
    Waybill x = Waybill().no(QStringLiteral("X1")).at(QStringLiteral("2024-03-01 10:00:00"));
    if (kind == u"foreign")
        x.from(QStringLiteral("上海"));
    if (kind == u"stock")
        x.status(4);
    const qint64 b = fjs::add(x);
    FreightSettlementInput in = inputFor({a, b});
    if (kind == u"stray")
        in = inputFor({a, b + 1000});
    if (kind == u"unchosen")
        in.chosen = {a};
    const QStringList before = fjs::waybillStates();
    try {
        PostFreightSettlement(fjs::conn(), in);
        QFAIL("the posting went through");
    } catch (const FreightSettlementRefused &r) {
        QCOMPARE(r.message(), message);
    }
    QCOMPARE(fjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
    QCOMPARE(fjs::waybillStates(), before);
}

// Ten thousand waybills of the default 100 each must give one header of 10000 lines and 1000000,
// while F0 keeps ifjs 0 and status 36.
void TestVipjsOps::aLargeChoiceIsSettledWhole()
{
    // Another branch's open waybill with the smallest id: no part of the
    // choice may ever reach it.
    const qint64 foreign = fjs::add(Waybill().no(QStringLiteral("F0")).from(QStringLiteral("上海")));
    QList<qint64> ids;
    {
        // The ten thousand inserts are wrapped in one transaction that is committed before the
        // input is read.
        db::Transaction t(fjs::conn());
        for (int i = 0; i < 10000; ++i)
            ids << fjs::add(Waybill().no(QStringLiteral("L%1").arg(i, 5, 10, QLatin1Char('0'))));
        t.commit();
    }
    const FreightSettlementInput in = inputFor(ids);
    QCOMPARE(int(in.lines.size()), 10000);
    const qint64 id = PostFreightSettlement(fjs::conn(), in);
    QCOMPARE(fjs::rows(QStringLiteral("select jsdnum, jsje from t_calculate")), QStringList{"10000|1000000"});
    QCOMPARE(fjs::count(QStringLiteral("t_calculatemx")), 10000);
    QCOMPARE(fjs::rows(QStringLiteral("select count(*) from t_tyd where ifjs=1 and hwstatus=80")), QStringList{"10000"});
    QCOMPARE(fjs::rows(QStringLiteral("select ifjs, hwstatus from t_tyd where id=%1").arg(foreign)), QStringList{"0|36"});
    QVERIFY(id > 0);
}

// Each row names the table and event on which the trigger aborts, covering every step of the
// posting.
void TestVipjsOps::rollbackOnFailure_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("header") << "before insert on t_calculate";
    QTest::newRow("detail line") << "before insert on t_calculatemx";
    QTest::newRow("cash book") << "before insert on t_paymentdetail";
    QTest::newRow("waybill update") << "before update on t_tyd";
    QTest::newRow("history") << "before insert on t_hwstatus";
    QTest::newRow("log, the last row") << "before insert on t_log";
}

void TestVipjsOps::rollbackOnFailure()
{
    QFETCH(QString, trigger);
    const qint64 a = fjs::add(Waybill().no(QStringLiteral("G1")).at(QStringLiteral("2024-03-01 09:00:00")));
    const qint64 b = fjs::add(Waybill().no(QStringLiteral("G2")).paid(QStringLiteral("挂账")).at(QStringLiteral("2024-03-01 10:00:00")));
    // The trigger aborts the statement with the message 'disk full', which surfaces as
    // db::DbError.
    fjs::exec(QStringLiteral("create trigger fail_here ") + trigger + QStringLiteral(" begin select raise(abort, 'disk full'); end"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, PostFreightSettlement(fjs::conn(), inputFor({a, b})));
    // Whatever step failed, nothing written earlier in the posting remains, and both waybills keep
    // ifjs 0 and status 36.
    QCOMPARE(fjs::writtenCounts(), QStringLiteral("0 0 0 0 0"));
    QCOMPARE(fjs::waybillStates(), (QStringList{"G1|0|36|", "G2|0|36|"}));
    QVERIFY(!fjs::conn().inTransaction());
    // Once the failure is gone the same waybills settle normally.
    fjs::exec(QStringLiteral("drop trigger fail_here"));
    QVERIFY(PostFreightSettlement(fjs::conn(), inputFor({a, b})) > 0);
    // Both G waybills owe the default freight 100, so each gets a cash-book row: "1 2 2 2 1".
    QCOMPARE(fjs::writtenCounts(), QStringLiteral("1 2 2 2 1"));
}

void TestVipjsOps::amountsAreExact()
{
    // Amounts that single precision would bend (12345.67 -> 12345.6699).
    QList<qint64> ids;
    // H2 owes 0.1 + 0.2 = 0.3000, and H3 owes 99999.99 + 0.01 = 100000.0000 through bit 0x10. With
    // H1's 12345.67 the header total is 112345.97.
    ids << fjs::add(Waybill().no(QStringLiteral("H1")).freight(QStringLiteral("12345.67")));
    ids << fjs::add(Waybill().no(QStringLiteral("H2")).freight(QStringLiteral("0.1"), QStringLiteral("0.2")));
    ids << fjs::add(Waybill().no(QStringLiteral("H3")).paid(QStringLiteral("挂账")).freight(QStringLiteral("99999.99"))
                        .fees(QStringLiteral("0.01"), QStringLiteral("0"), QStringLiteral("0")).flags(0x10));
    PostFreightSettlement(fjs::conn(), inputFor(ids));
    db::Query q(fjs::conn(), QStringLiteral("select jsje from t_calculate"));
    q.open();
    // Four decimals are compared, so any binary rounding would show.
    QCOMPARE(q.money(QStringLiteral("jsje")).toString(4), QStringLiteral("112345.9700"));
    db::Query p(fjs::conn(), QStringLiteral("select payje from t_paymentdetail order by id"));
    p.open();
    QStringList amounts;
    // Walks every cash-book row in id order, one per waybill.
    for (p.first(); !p.eof(); p.next())
        amounts << p.money(QStringLiteral("payje")).toString(4);
    QCOMPARE(amounts, (QStringList{"12345.6700", "0.3000", "100000.0000"}));
}

// Each row fills these columns of t_calculate id 4. jsdtype 1, 2, 3 and 5 and custype 0 to 3 are
// the kinds the expected texts name.
void TestVipjsOps::settlementView_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("expected");
    // row: jsdtype, custype, cusid, jsje, jsoutgo, jsdnum, optime
    QTest::newRow("freight settlement without customer") << "1,0,0,172.5,1,3,'2024-03-05 14:30:15'"
                                                         << "托运单结算|托运单|3|172.50|2024年03月05日|赵六";
    QTest::newRow("customer") << "1,1,5,40,1,1,'2024-03-05 14:30:15'"
                              << "托运单结算|客户，客户姓名：张三(101)|1|40.00|2024年03月05日|赵六";
    // cusid 99 has no customer, so only the kind 客户 is shown.
    QTest::newRow("customer gone") << "1,1,99,40,1,1,'2024-03-05 14:30:15'" << "托运单结算|客户|1|40.00|2024年03月05日|赵六";
    // custype 0 with cusid 1 shows waybill V1, the only waybill inserted and so, in a fresh
    // database, the row with id 1.
    QTest::newRow("waybill counterpart") << "1,0,1,40,1,1,'2024-03-05 14:30:15'"
                                         << "托运单结算|托运单，托运单号：V1|1|40.00|2024年03月05日|赵六";
    // The vehicle shows its vin column followed by carno in parentheses: 京A12345(7).
    QTest::newRow("vehicle") << "2,2,3,300,1,2,'2024-03-06 08:00:00'"
                             << "装车单结算|车辆，车牌照：京A12345(7)|2|300.00|2024年03月06日|赵六";
    QTest::newRow("logistics company") << "5,3,2,10,1,1,'2024-03-06 08:00:00'"
                                       << "转出单结算|物流公司，公司名称：顺达物流(G2)|1|10.00|2024年03月06日|赵六";
    // jsoutgo -1 turns 25.5 into -25.50.
    QTest::newRow("negated amount") << "3,0,0,25.5,-1,1,'2024-03-06 08:00:00'"
                                    << "送货单结算|托运单|1|-25.50|2024年03月06日|赵六";
    // Unknown kinds give empty texts, and an empty optime gives an empty time. Count, amount and
    // operator are still shown.
    QTest::newRow("unknown kinds") << "9,8,1,1,1,1,''" << "||1|1.00||赵六";
}

void TestVipjsOps::settlementView()
{
    QFETCH(QString, row);
    QFETCH(QString, expected);
    // The three counterpart tables get one row each, at the ids the data rows refer to.
    fjs::exec(QStringLiteral("insert into t_vip(id,vipno,vipname) values(5,'101','张三')"));
    fjs::exec(QStringLiteral("insert into t_carinfo(id,carno,vin) values(3,'7','京A12345')"));
    fjs::exec(QStringLiteral("insert into t_transitcompany(id,companyname,companyno) values(2,'顺达物流','G2')"));
    fjs::add(Waybill().no(QStringLiteral("V1")));
    fjs::exec(QStringLiteral("insert into t_calculate(id,opername,jsdtype,custype,cusid,jsje,jsoutgo,jsdnum,optime) values(4,'赵六',")
              + row + u')');
    // The amount is shown with two decimals and the time as a 年月日 date without the hour.
    const SettlementView v = ReadSettlementView(fjs::conn(), 4);
    QVERIFY(v.found);
    QCOMPARE(QStringList({v.kindText, v.counterpart, v.count, v.amount, v.time, v.operatorName}).join(u'|'), expected);

    // No settlement has id 5: found is false and every text field is empty.
    const SettlementView none = ReadSettlementView(fjs::conn(), 5);
    QVERIFY(!none.found);
    QCOMPARE(QStringList({none.kindText, none.counterpart, none.count, none.amount, none.time, none.operatorName}).join(QString()),
             QString());
}

QTEST_MAIN(TestVipjsOps)
#include "tst_vipjsops.moc"
