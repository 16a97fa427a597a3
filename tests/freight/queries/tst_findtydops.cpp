// The waybill search's list query: each filter, their combinations, the
// order, and that typed text never becomes SQL.
#include "freight/queries/FindtydOps.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "platform/ui/ListGrid.h"
#include "tests/freight/queries/tst_findtyd_fixture.h"
#include "tests/support/Fixture.h"

#include <QTest>

using namespace text;

using namespace common;

using queries::WaybillSearchFilter;

// Registers the filter type so QTest data rows can carry it in a column.
Q_DECLARE_METATYPE(WaybillSearchFilter)

namespace {

// Bounds of the March window; the seed rows sit on or one second outside them.
const QDate March1(2024, 3, 1);
const QDate March31(2024, 3, 31);

// The waybills the cases read: tydh and what sets each apart.
//   A  现付  本地网点→北京  03-05  status 4, remark "易碎"
//   B  提付  本地网点→上海  03-01 00:00:00, closed 03-10, delivered, transferred in, COD 100, valuation 2, via 天津
//   C  回付  本地网点→北京  03-31 23:59:59, status 36, unsettled, COD 50, valuation 5, member 101, goods "电器", via 天津
//   D  挂账  北京→本地网点  02-29 23:59:59, status 4, sender phone 13611112222
//   E  现付  deleted, remark "易碎"
//   F  双方付 上海→北京    04-01 00:00:00, closed 03-31 23:59:59
//   G  扣付  本地网点→北京  03-10, closed 04-01, delivered, COD 100.01
void addWaybills()
{
    using qfx::Waybill;
    // A keeps the defaults apart from its number and goods number: 本地网点 to 北京, status 4, settled
    // and not delivered.
    qfx::add(Waybill().no(QStringLiteral("A001")).goodsNo(QStringLiteral("京05-1-001")).received(QStringLiteral("2024-03-05 10:00:00"))
                 .paid(QStringLiteral("现付")));
    {
        // B is received at exactly 03-01 00:00:00 to test the inclusive window start, and its end
        // time 03-10 08:00 lies inside the end window. source(1) makes it the only 转入 row, and
        // delivered() puts it under 发货方指定送货.
        Waybill b = Waybill().no(QStringLiteral("B002")).goodsNo(QStringLiteral("沪01-2-001")).to(QStringLiteral("上海"))
                        .paid(QStringLiteral("提付")).received(QStringLiteral("2024-03-01 00:00:00")).status(80)
                        .ended(QStringLiteral("2024年03月10日08时00分00秒")).delivered().source(1)
                        .cod(Currency::fromYuan(100)).valuation(Currency::fromYuan(1000), 2, Currency::fromYuan(2))
                        .transfer(QStringLiteral("天津"), Currency::fromYuan(5));
        // recname has no setter, so it is set on the field; the fuzzy receiver-name case finds B
        // by it alone.
        b.recname = QStringLiteral("赵六");
        qfx::add(b);
    }
    {
        // C is received at 03-31 23:59:59 to test the inclusive window end. Its fee of 5 is the
        // upper bound of the valuation case, member 101 is the customer case, and status 36 is
        // left out by the {4, 80} status case.
        Waybill c = Waybill().no(QStringLiteral("C003")).goodsNo(QStringLiteral("京31-1-001")).paid(QStringLiteral("回付"))
                        .received(QStringLiteral("2024-03-31 23:59:59")).status(36).unsettled()
                        .cod(Currency::fromYuan(50)).valuation(Currency::fromYuan(2500), 2, Currency::fromYuan(5))
                        .customer(QStringLiteral("101"), QStringLiteral("张三")).transfer(QStringLiteral("天津"), Currency());
        c.hwname = QStringLiteral("电器");
        qfx::add(c);
    }
    {
        // D is received one second before March and is the only waybill sent from 北京. Its unique
        // sender phone is what the fuzzy phone case finds.
        Waybill d = Waybill().no(QStringLiteral("D004")).goodsNo(QStringLiteral("本29-1-001")).from(QStringLiteral("北京"))
                        .to(QStringLiteral("本地网点")).paid(QStringLiteral("挂账")).received(QStringLiteral("2024-02-29 23:59:59"))
                        .unsettled();
        d.vipmobile = QStringLiteral("13611112222");
        qfx::add(d);
    }
    {
        // E matches several filters but is deleted, so every list leaves it out; it still counts
        // in the seven rows typedTextStaysText checks.
        Waybill e = Waybill().no(QStringLiteral("E005")).goodsNo(QStringLiteral("京05-1-002")).received(QStringLiteral("2024-03-05 11:00:00"))
                        .deleted();
        e.hwcontent = QStringLiteral("易碎");
        qfx::add(e);
    }
    // F is received at 04-01 00:00:00, just after March, and ends at exactly 03-31 23:59:59, the
    // top of the end window.
    qfx::add(Waybill().no(QStringLiteral("F006")).goodsNo(QStringLiteral("京01-1-001")).from(QStringLiteral("上海"))
                 .paid(QStringLiteral("双方付")).received(QStringLiteral("2024-04-01 00:00:00")).status(80)
                 .ended(QStringLiteral("2024年03月31日23时59分59秒")));
    // G's COD of 10001 cents sits one cent above 100, and its end time 04-01 00:00:00 falls just
    // past the end window.
    qfx::add(Waybill().no(QStringLiteral("G007")).goodsNo(QStringLiteral("京10-1-001")).paid(QStringLiteral("扣付"))
                 .received(QStringLiteral("2024-03-10 09:00:00")).status(80).ended(QStringLiteral("2024年04月01日00时00分00秒"))
                 .delivered().cod(Currency::fromCents(10001)));
    // The remark of A is set apart so that only A and the deleted E carry it.
    qfx::exec(QStringLiteral("update t_tyd set hwcontent='易碎' where tydh='A001'"));
}

// Opens the grid with the production columns and query and returns the tydh values in shown order,
// so each case checks both membership and order.
QStringList listed(const WaybillSearchFilter &f)
{
    ui::ListGrid g;
    g.setColumns(queries::WaybillSearchColumns());
    g.open(qfx::conn(), queries::WaybillSearchQuery(f));
    QStringList out;
    for (const QVariant &v : g.shownValues(QStringLiteral("tydh")))
        out << v.toString();
    return out;
}

// March as the receiving window, as the form opens (apart from the month).
WaybillSearchFilter march()
{
    // The month is fixed to March, so the cases do not depend on the current date.
    WaybillSearchFilter f;
    f.receivedWindow = true;
    f.receivedFrom = March1;
    f.receivedTo = March31;
    return f;
}

WaybillSearchFilter anyTime()
{
    // A default filter has no receiving window and is collapsed, so only the fuzzy text, branch,
    // transfer and method filters apply.
    return WaybillSearchFilter();
}

WaybillSearchFilter expandedAnyTime()
{
    // expanded turns on the extra filters; the collapsed case shows they are ignored without it.
    WaybillSearchFilter f;
    f.expanded = true;
    return f;
}

} // namespace

class TestFindtydOps : public QObject {
    Q_OBJECT
private slots:
    // One set of waybills for every case; the cases that change a row put it back.
    void initTestCase()
    {
        // The database must exist before login and before the rows are written; cleanupTestCase
        // drops it by resetting m_db.
        m_db = std::make_unique<fixture::Database>();
        fixture::Database::login();
        addWaybills();
    }
    void cleanupTestCase() { m_db.reset(); }

    void filters_data();
    void filters();
    void typedTextStaysText_data();
    void typedTextStaysText();
    void orderTailAndWindows();
    void choicesOffered();
    void customerLookup();
    void statusAndRowTexts();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestFindtydOps::filters_data()
{
    QTest::addColumn<WaybillSearchFilter>("filter");
    QTest::addColumn<QStringList>("expected");
    // The waybill numbers are ASCII, so Latin-1 conversion is enough.
    auto rows = [](std::initializer_list<const char *> l) {
        QStringList s;
        for (const char *t : l)
            s << QString::fromLatin1(t);
        return s;
    };

    // Order: sending branch, destination branch ("上" < "北" < "本" in text order), receiving time.
    QTest::newRow("opening window: March, not deleted") << march() << rows({"B002", "A001", "G007", "C003"});
    // F, sent from 上海, and D, sent from 北京, each lead their own sending-branch group ahead of the
    // 本地网点 rows.
    QTest::newRow("no window: every live waybill") << anyTime() << rows({"F006", "D004", "B002", "A001", "G007", "C003"});

    auto fuzzy = [](const QString &t) { WaybillSearchFilter f; f.fuzzy = t; return f; };
    QTest::newRow("fuzzy remark, deleted left out") << fuzzy(QStringLiteral("易碎")) << rows({"A001"});
    // The leading and trailing blanks are trimmed and lowercase a00 still matches A001.
    QTest::newRow("fuzzy waybill number, any case") << fuzzy(QStringLiteral(" a00 ")) << rows({"A001"});
    QTest::newRow("fuzzy goods number") << fuzzy(QStringLiteral("沪01")) << rows({"B002"});
    QTest::newRow("fuzzy receiver name") << fuzzy(QStringLiteral("赵六")) << rows({"B002"});
    QTest::newRow("fuzzy sender phone") << fuzzy(QStringLiteral("1361111")) << rows({"D004"});
    // 张三 is every waybill's default sender name, so all live rows match.
    QTest::newRow("fuzzy sender name") << fuzzy(QStringLiteral("张三")) << rows({"F006", "D004", "B002", "A001", "G007", "C003"});
    QTest::newRow("fuzzy goods name") << fuzzy(QStringLiteral("电器")) << rows({"C003"});
    QTest::newRow("fuzzy packing") << fuzzy(QStringLiteral("纸箱")) << rows({"F006", "D004", "B002", "A001", "G007", "C003"});
    QTest::newRow("fuzzy receiver phone") << fuzzy(QStringLiteral("13900000001")) << rows({"F006", "D004", "B002", "A001", "G007", "C003"});
    // Blanks trim to an empty text, which adds no condition.
    QTest::newRow("fuzzy blanks only: no filter") << fuzzy(QStringLiteral("  ")) << rows({"F006", "D004", "B002", "A001", "G007", "C003"});

    WaybillSearchFilter f = anyTime();
    f.sendnet = QStringLiteral("北京");
    QTest::newRow("sending branch") << f << rows({"D004"});
    f = anyTime();
    f.recnet = QStringLiteral(" 北京 ");
    // A, C, F and G go to 北京; B goes to 上海 and D to 本地网点.
    QTest::newRow("destination branch, trimmed") << f << rows({"F006", "A001", "G007", "C003"});
    f = anyTime();
    f.zzwd = QStringLiteral("天津");
    QTest::newRow("transfer destination") << f << rows({"B002", "C003"});

    f = anyTime();
    f.methods = QStringList{QStringLiteral("现付"), QStringLiteral("提付")};
    // The methods are ORed: 现付 gives A and 提付 gives B.
    QTest::newRow("现付 or 提付") << f << rows({"B002", "A001"});
    f.methods = QStringList{QStringLiteral("挂账")};
    QTest::newRow("挂账 alone") << f << rows({"D004"});

    f = march();
    f.receivedFrom = QDate(2024, 3, 5);
    f.receivedTo = QDate(2024, 3, 10);
    // The 10th counts as a whole day, so G at 03-10 09:00 is inside.
    QTest::newRow("receiving window 5th to 10th") << f << rows({"A001", "G007"});
    f.receivedFrom = f.receivedTo = March1;
    QTest::newRow("window start at 00:00:00 included") << f << rows({"B002"});
    f.receivedFrom = f.receivedTo = March31;
    QTest::newRow("window end at 23:59:59 included") << f << rows({"C003"});
    f.receivedFrom = March31;
    f.receivedTo = March1;
    // The bounds are not swapped, so a reversed window matches nothing.
    QTest::newRow("window upside down: nothing") << f << QStringList();

    f = anyTime();
    f.endWindow = true;
    f.endFrom = QDate(2024, 3, 10);
    f.endTo = March31;
    // Compared as 年月日 texts: B at 03-10 08:00 is after the 03-10 00:00:00 bound and F at 03-31
    // 23:59:59 equals the top, while G at 04-01 00:00:00 is past it.
    QTest::newRow("end window, text bounds inclusive") << f << rows({"F006", "B002"});

    f = march();
    f.statuses = {80};
    f.settledOnly = true;
    f.homeDelivery = true;
    f.collected = true;
    f.codFrom = Currency::fromYuan(50);
    f.customerId = 7;
    f.customerNo = QStringLiteral("999");
    // Collapsed, so the same four rows as the plain March window come back.
    QTest::newRow("collapsed: the extra filters do nothing") << f << rows({"B002", "A001", "G007", "C003"});

    f = expandedAnyTime();
    QTest::newRow("expanded, nothing set") << f << rows({"F006", "D004", "B002", "A001", "G007", "C003"});
    f.statuses = {4, 80};
    // C, with status 36, is the only live row left out.
    QTest::newRow("待装车 or 已结束") << f << rows({"F006", "D004", "B002", "A001", "G007"});
    f.statuses = {6};
    QTest::newRow("已装车 alone: none written") << f << QStringList();

    f = march();
    f.expanded = true;
    f.settledOnly = true;
    // C is unsettled; D is unsettled as well but already outside March.
    QTest::newRow("发货方已结算") << f << rows({"B002", "A001", "G007"});

    f = march();
    f.expanded = true;
    f.homeDelivery = true;
    // ifsend 1 means B and G; ifsend 0 means A and C, the 客户自提 rows.
    QTest::newRow("发货方指定送货") << f << rows({"B002", "G007"});
    f.homeDelivery = false;
    f.selfPickup = true;
    QTest::newRow("客户自提") << f << rows({"A001", "C003"});
    f.homeDelivery = true;
    // Ticking both boxes gives their union, which here equals no delivery filter.
    QTest::newRow("both delivery boxes: both kinds") << f << rows({"B002", "A001", "G007", "C003"});

    f = march();
    f.expanded = true;
    f.collected = true;
    // A, G and C have getclass 0; B, with getclass 1, is the only 转入 row.
    QTest::newRow("收取") << f << rows({"A001", "G007", "C003"});
    f.collected = false;
    f.transferredIn = true;
    QTest::newRow("转入") << f << rows({"B002"});

    f = march();
    f.expanded = true;
    f.codFrom = Currency::fromYuan(50);
    // A lower bound with the upper left at zero gives the empty range 50..0, not an open-ended
    // one.
    QTest::newRow("COD 50 to 0: nothing") << f << QStringList();
    f.codFrom = Currency();
    f.codTo = Currency::fromYuan(100);
    // Both bounds are inclusive: A (0), C (50) and B (100) are in, and G (100.01) is out.
    QTest::newRow("COD 0 to 100: zero included, 100.01 not") << f << rows({"B002", "A001", "C003"});
    f.codFrom = f.codTo = Currency::fromCents(10001);
    // Amounts compare exactly to the cent.
    QTest::newRow("COD exactly 100.01") << f << rows({"G007"});

    f = march();
    f.expanded = true;
    f.valuationFrom = Currency::fromYuan(2);
    f.valuationTo = Currency::fromYuan(5);
    // Fees are B 2, C 5, A 0 and G 0; the declared values 1000 and 2500 play no part.
    QTest::newRow("valuation fee 2 to 5") << f << rows({"B002", "C003"});

    f = march();
    f.expanded = true;
    f.customerId = 12;
    f.customerNo = QStringLiteral(" 101 ");
    // The customer number is trimmed and matched only while customerId is nonzero; only C has
    // member 101.
    QTest::newRow("customer chosen") << f << rows({"C003"});
    f.customerId = 0;
    QTest::newRow("customer text without a choice: no filter") << f << rows({"B002", "A001", "G007", "C003"});

    f = anyTime();
    f.orderByEndTime = true;
    // sendnet and recnet still lead the order, so only the 本地网点→北京 group is reordered: A and C
    // have empty end times and sort ahead of G.
    QTest::newRow("by end time: empty first") << f << rows({"F006", "D004", "B002", "A001", "C003", "G007"});
    f.descending = true;
    // Only the end-time key is reversed, so the branch groups keep their ascending order and G
    // moves to the front of its group.
    QTest::newRow("by end time descending: empty last") << f << rows({"F006", "D004", "B002", "G007", "A001", "C003"});
    f.orderByEndTime = false;
    // Within the 本地网点→北京 group: C (03-31), G (03-10), A (03-05).
    QTest::newRow("by receiving time descending") << f << rows({"F006", "D004", "B002", "C003", "G007", "A001"});

    f = march();
    f.recnet = QStringLiteral("北京");
    f.methods = QStringList{QStringLiteral("现付"), QStringLiteral("回付")};
    // G is also a March 北京 waybill but is paid 扣付, so only A (现付) and C (回付) remain.
    QTest::newRow("destination, methods and window together") << f << rows({"A001", "C003"});
    f.fuzzy = QStringLiteral("电");
    // 电 matches C's goods name 电器.
    QTest::newRow("and a fuzzy text") << f << rows({"C003"});
}

void TestFindtydOps::filters()
{
    QFETCH(WaybillSearchFilter, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(listed(filter), expected);
}

void TestFindtydOps::typedTextStaysText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("quote") << QStringLiteral("A001'");
    QTest::newRow("statement") << QStringLiteral("x'); delete from t_tyd; --");
    QTest::newRow("condition") << QStringLiteral("' or 1=1 or tydh like '");
}

void TestFindtydOps::typedTextStaysText()
{
    QFETCH(QString, text);
    WaybillSearchFilter f;
    f.fuzzy = text;
    // The quote and SQL-like text only ever match as plain text, and no waybill contains them.
    QCOMPARE(listed(f), QStringList());
    f = WaybillSearchFilter();
    f.recnet = text;
    f.sendnet = text;
    f.zzwd = text;
    f.expanded = true;
    // A nonzero customerId is needed for customerNo to be used at all.
    f.customerId = 1;
    f.customerNo = text;
    QCOMPARE(listed(f), QStringList());
    db::Query q(qfx::conn(), QStringLiteral("select count(*) as n from t_tyd"));
    q.open();
    // Seven rows, the six live ones plus deleted E, show that no typed statement ran.
    QCOMPARE(q.toInt(QStringLiteral("n")), 7);
}

void TestFindtydOps::orderTailAndWindows()
{
    QCOMPARE(queries::WaybillListOrderTail(false, false), QStringLiteral(" order by sendnet,recnet,getdatetime"));
    QCOMPARE(queries::WaybillListOrderTail(true, true), QStringLiteral(" order by sendnet,recnet,overtime desc"));
    QCOMPARE(queries::EndTimeFrom(QDate(2024, 3, 9)), QStringLiteral("2024年03月09日00时00分00秒"));
    QCOMPARE(queries::EndTimeTo(QDate(2024, 12, 31)), QStringLiteral("2024年12月31日23时59分59秒"));
    // The window binds texts, never date-time values.
    const ui::GridQuery q = queries::WaybillSearchQuery(march());
    QCOMPARE(q.params.value(QStringLiteral("gfrom")).toString(), QStringLiteral("2024-03-01 00:00:00"));
    QCOMPARE(q.params.value(QStringLiteral("gto")).toString(), QStringLiteral("2024-03-31 23:59:59"));
}

void TestFindtydOps::choicesOffered()
{
    QCOMPARE(queries::BranchChoices(),
             (QStringList{QStringLiteral("本地网点"), QStringLiteral("北京"), QStringLiteral("上海")}));
    // Every transfer destination of the live waybills once, an empty one for those without.
    qfx::exec(QStringLiteral("update t_tyd set zzwd=null where tydh='F006'"));
    qfx::exec(QStringLiteral("update t_tyd set zzwd='郑州' where tydh='E005'"));
    // Waybills without a destination, F's null among them, give one empty entry; 天津 from B and C
    // appears once; 郑州 is left out because only the deleted E has it.
    QCOMPARE(queries::TransferDestinations(qfx::conn()), (QStringList{QString(), QStringLiteral("天津")}));
    qfx::exec(QStringLiteral("update t_tyd set zzwd='' where tydh in ('F006','E005')"));
}

void TestFindtydOps::customerLookup()
{
    qfx::exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vippra) values('101','张三','13800000001',3)"));
    queries::CustomerMatch m;
    // The number is trimmed before lookup.
    QVERIFY(queries::FindCustomerByNo(qfx::conn(), QStringLiteral(" 101 "), &m));
    QCOMPARE(m.vipname, QStringLiteral("张三"));
    QCOMPARE(m.vippra, 3);
    QVERIFY(m.id > 0);
    // A prefix of an existing number does not match, so the lookup is exact.
    QVERIFY(!queries::FindCustomerByNo(qfx::conn(), QStringLiteral("10"), &m));
    QVERIFY(!queries::FindCustomerByNo(qfx::conn(), QStringLiteral("101' or '1'='1"), &m));
    // The customer row is removed so the shared database is left as the other cases expect.
    qfx::exec(QStringLiteral("delete from t_vip"));
}

void TestFindtydOps::statusAndRowTexts()
{
    // The computed columns of the grid: status, delivery mode and source.
    qfx::exec(QStringLiteral("update t_tyd set hwclass=8256, hwstatus=4 where tydh='A001'"));   // 0x2000 + 0x40
    // A's flags and status are changed here to check the combined status text, and are reset to 0
    // at the end because the cases share rows.
    WaybillSearchFilter f;
    f.fuzzy = QStringLiteral("B002");
    ui::ListGrid g;
    g.setColumns(queries::WaybillSearchColumns());
    g.open(qfx::conn(), queries::WaybillSearchQuery(f));
    // Columns are found by name, so the checks do not depend on column order.
    const int status = g.columnOf(QStringLiteral("stsstr"));
    const int delivery = g.columnOf(QStringLiteral("sendhstr"));
    const int source = g.columnOf(QStringLiteral("laiyuan"));
    // B has status 80, ifsend 1 and getclass 1.
    QCOMPARE(g.cellText(0, status), QStringLiteral("已结束"));
    QCOMPARE(g.cellText(0, delivery), QStringLiteral("发货方要求"));
    QCOMPARE(g.cellText(0, source), QStringLiteral("转入"));
    // Stored as 2024-03-01 00:00:00, but shown in the 年月日 form.
    QCOMPARE(g.cellText(0, g.columnOf(QStringLiteral("getdatetime"))), QStringLiteral("2024年03月01日00时00分00秒"));
    QCOMPARE(g.cellText(0, g.columnOf(QStringLiteral("提货时间"))), QString());
    f.fuzzy = QStringLiteral("A001");
    g.open(qfx::conn(), queries::WaybillSearchQuery(f));
    // The status name is followed by texts taken from the flag bits set in hwclass.
    QCOMPARE(g.cellText(0, status), QStringLiteral("待装车，送货费挂账，要回单"));
    // A has ifsend 0 and getclass 0.
    QCOMPARE(g.cellText(0, delivery), QStringLiteral("自提货"));
    QCOMPARE(g.cellText(0, source), QStringLiteral("收取"));

    // Footer: count and exact sums of the whole list.
    g.open(qfx::conn(), queries::WaybillSearchQuery(march()));
    QCOMPARE(g.footerCellText(g.columnOf(QStringLiteral("tydh"))), QStringLiteral("合计"));
    QCOMPARE(g.footerCellText(g.columnOf(QStringLiteral("huono"))), QStringLiteral("4"));
    // The four March rows sum to 100 + 0 + 100.01 + 50 = 250.01, which is 25001 cents.
    QCOMPARE(g.footerSum(QStringLiteral("dshk")), Currency::fromCents(25001));
    QCOMPARE(g.footerCellText(g.columnOf(QStringLiteral("dshk"))), QStringLiteral("250.01"));
    // Restores A so any later use of the shared rows sees its original flags.
    qfx::exec(QStringLiteral("update t_tyd set hwclass=0 where tydh='A001'"));
}

// Provides main, creating the QApplication the grids need.
QTEST_MAIN(TestFindtydOps)
#include "tst_findtydops.moc"
