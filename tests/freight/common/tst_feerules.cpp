// The fee rules: handling and valuation fees, the row amounts, the refund
// items of a branch, capital money and the flag-bit SQL condition.
#include "freight/common/FeeRules.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "platform/db/Db.h"
#include "tests/support/Fixture.h"

#include <QTest>

using namespace text;

using namespace common;

namespace {

Currency yuan(const char *text) { return Currency::fromString(QString::fromLatin1(text)); }

void setCodFee(int mode, int rate, int threshold, int minimum)
{
    CodFeeMode = mode;
    CodFeeRate = rate;
    CodFeeThreshold = threshold;
    CodFeeMin = minimum;
}

void setValuationFee(int mode, int threshold, int minimum)
{
    ValuationFeeMode = mode;
    ValuationFeeThreshold = threshold;
    ValuationFeeMin = minimum;
}

// A stored or listed row by column name, as WaybillAmounts::fromRow and
// LoadingListAmounts::fromRow read it.
struct MapRow {
    // The columns by name; money reads through the text form, so an integer 0 and the text "0"
    // give the same amount.
    QVariantMap v;
    QVariant value(const QString &f) const { return v.value(f); }
    QString str(const QString &f) const { return v.value(f).toString(); }
    bool toBool(const QString &f) const { return v.value(f).toBool(); }
    // Returns qint64 through toLongLong, so a flag word is not cut to 32 bits on the way.
    qint64 toInt(const QString &f) const { return v.value(f).toLongLong(); }
    Currency money(const QString &f) const { return Currency::fromString(v.value(f).toString()); }
};

// The waybill as a posting list showed it: sent from the local branch, paid 回付, open (ifjs 0),
// flag bits 0x10, and a value in every money column, so that each row of
// sameAmountsOfAWaybill_data changes exactly one column away from this baseline.
MapRow shownWaybill()
{
    return {{{"sendnet", "本地网点"}, {"recnet", "北京"}, {"fyffs", "回付"}, {"ifjs", 0}, {"ifsend", 1},
             {"hwclass", 0x10}, {"hwstatus", 4}, {"sendyf", "100.25"}, {"recyf", "20"}, {"dshk", "500"},
             {"bzf", "3"}, {"zzfy", "8"}, {"sendfy", "15"}, {"sxf", "2"}}};
}

// The loading-list baseline: a distinct value in every compared column, which the data rows then
// change one at a time.
MapRow shownLoadingList()
{
    return {{{"zcwd", "本地网点"}, {"dhwd", "北京"}, {"ifjs", 0}, {"totelnum", 8}, {"totelhs", 2},
             {"zcfff", "300"}, {"recff", "200"}}};
}

// One posted line: the id FirstStaleLine's result is checked by, and the amounts it compares with
// the stored row of that id.
struct Line {
    qint64 id = 0;
    WaybillAmounts amounts;
};

} // namespace

class TestFeeRules : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls init before each test function, so every test starts with the local branch
    // named 本地网点 and no remote branches; the Cod and valuation fee globals are not reset here, so
    // each fee test sets all of them itself.
    void init()
    {
        LocalNetName = QStringLiteral("本地网点");
        RemoteBranches.clear();
    }

    // The stale-list rule of both postings: every figure a posting list
    // shows is compared; a change to any one of them is a change.
    void sameAmountsOfAWaybill_data()
    {
        // Each row replaces one column of the stored copy and says whether SameAmounts must still
        // find the shown and the stored amounts equal.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("same");
        QTest::newRow("sendnet") << "sendnet" << QVariant("上海") << false;
        QTest::newRow("recnet") << "recnet" << QVariant("上海") << false;
        QTest::newRow("fyffs") << "fyffs" << QVariant("挂账") << false;
        // Only the blanks around differ, and the expected true shows fyffs is compared trimmed;
        // every other row changes a value and must count as a change.
        QTest::newRow("fyffs with blanks around") << "fyffs" << QVariant(" 回付 ") << true;
        QTest::newRow("ifjs") << "ifjs" << QVariant(1) << false;
        // Going from 0x10 to 0x30 adds one flag bit, and that alone makes the amounts differ.
        QTest::newRow("hwclass") << "hwclass" << QVariant(0x30) << false;
        // One cent more is already a change.
        QTest::newRow("sendyf") << "sendyf" << QVariant("100.26") << false;
        QTest::newRow("recyf") << "recyf" << QVariant("27") << false;
        QTest::newRow("dshk") << "dshk" << QVariant("499.99") << false;
        QTest::newRow("bzf") << "bzf" << QVariant("4") << false;
        QTest::newRow("zzfy") << "zzfy" << QVariant("0") << false;
        QTest::newRow("sendfy") << "sendfy" << QVariant("15.01") << false;
        QTest::newRow("sxf") << "sxf" << QVariant("3") << false;
    }
    // Both sides come from the same baseline, so only the fetched column differs; the check runs
    // in both orders, and a against itself must stay equal so that a comparison failing on
    // everything cannot pass.
    void sameAmountsOfAWaybill()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        QFETCH(bool, same);
        const MapRow shown = shownWaybill();
        MapRow now = shown;
        now.v[column] = stored;
        const WaybillAmounts a = WaybillAmounts::fromRow(shown), b = WaybillAmounts::fromRow(now);
        QCOMPARE(SameAmounts(a, b), same);
        QCOMPARE(SameAmounts(b, a), same);
        QVERIFY(SameAmounts(a, a));
    }

    void sameAmountsOfALoadingList_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("zcwd") << "zcwd" << QVariant("北京");
        QTest::newRow("dhwd") << "dhwd" << QVariant("上海");
        QTest::newRow("ifjs") << "ifjs" << QVariant(1);
        QTest::newRow("totelnum") << "totelnum" << QVariant(9);
        QTest::newRow("totelhs") << "totelhs" << QVariant(3);
        QTest::newRow("zcfff") << "zcfff" << QVariant("300.01");
        QTest::newRow("recff") << "recff" << QVariant("199");
    }
    // Unlike fyffs on the waybill, no loading-list column is compared loosely, so each row expects
    // a difference in both directions, and a fresh read of the unchanged row must still equal the
    // first.
    void sameAmountsOfALoadingList()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, stored);
        const MapRow shown = shownLoadingList();
        MapRow now = shown;
        now.v[column] = stored;
        const LoadingListAmounts a = LoadingListAmounts::fromRow(shown), b = LoadingListAmounts::fromRow(now);
        QVERIFY(!SameAmounts(a, b));
        QVERIFY(!SameAmounts(b, a));
        QVERIFY(SameAmounts(a, LoadingListAmounts::fromRow(shown)));
    }

    void firstStaleLine_data()
    {
        // Three lines shown (ids 1, 2, 3); what happened to the stored rows,
        // and the id of the first line refused (0: none).
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<qint64>("refused");
        QTest::newRow("nothing") << "" << qint64(0);
        QTest::newRow("second gone") << "gone 2" << qint64(2);
        QTest::newRow("third changed") << "changed 3" << qint64(3);
        QTest::newRow("second not chosen") << "unchosen 2" << qint64(2);
        QTest::newRow("second gone, third changed") << "gone 2,changed 3" << qint64(2);
    }
    // Every line starts shown, stored with equal amounts and chosen; each entry of the row, such
    // as "gone 2", then removes the stored row, raises its sxf by one yuan, or drops it from the
    // chosen set.
    void firstStaleLine()
    {
        QFETCH(QString, meanwhile);
        QFETCH(qint64, refused);
        std::vector<Line> shown;
        QHash<qint64, Line> stored;
        QSet<qint64> chosen;
        for (qint64 id = 1; id <= 3; ++id) {
            const Line l{id, WaybillAmounts::fromRow(shownWaybill())};
            shown.push_back(l);
            stored.insert(id, l);
            chosen.insert(id);
        }
        // Entries are separated by commas; section 1 is the text after the first blank, so
        // "changed 3" gives id 3.
        for (const QString &what : meanwhile.split(u',', Qt::SkipEmptyParts)) {
            const qint64 id = what.section(u' ', 1).toLongLong();
            if (what.startsWith(u"gone"))
                stored.remove(id);
            else if (what.startsWith(u"changed"))
                stored[id].amounts.sxf += Currency::fromYuan(1);
            else
                chosen.remove(id);
        }
        // Ids are compared rather than pointers, with 0 standing for no refused line.
        const Line *got = FirstStaleLine(shown, chosen, stored);
        QCOMPARE(got ? got->id : qint64(0), refused);
    }

    void codHandlingFee_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("transferredIn");
        QTest::addColumn<qint64>("fee");
        // rate 2, minimum 2 throughout
        QTest::newRow("per thousand: 1000") << 0 << 500 << "1000" << false << qint64(2);
        // The fraction is dropped before thousands are counted: 1000.9 counts as 1000, one
        // thousand times rate 2 gives 2.
        QTest::newRow("per thousand: 1000.9 truncated") << 0 << 500 << "1000.9" << false << qint64(2);
        // In mode 0 any remainder opens a further thousand: 1001 is two thousands, 2 × 2 = 4.
        QTest::newRow("per thousand: 1001 starts a thousand") << 0 << 500 << "1001" << false << qint64(4);
        QTest::newRow("per thousand: 300 minimum") << 0 << 500 << "300" << false << qint64(2);
        QTest::newRow("per thousand: 0") << 0 << 500 << "0" << false << qint64(0);
        QTest::newRow("per thousand: transferred in") << 0 << 500 << "5000" << true << qint64(0);
        // Only a zero amount costs nothing; 0.5 opens no whole thousand once truncated, yet it is
        // not zero, so the minimum 2 is charged.
        QTest::newRow("per thousand: 0.5 takes the minimum") << 0 << 500 << "0.5" << false << qint64(2);
        // Mode 1 rounds at the threshold instead: 1499 is one thousand with 499 left over, below
        // 500, so 1 × 2 = 2, while 1500 reaches two thousands and gives 4.
        QTest::newRow("threshold: 1499") << 1 << 500 << "1499" << false << qint64(2);
        QTest::newRow("threshold: 1500") << 1 << 500 << "1500" << false << qint64(4);
        // 400 holds no whole thousand and stays below the threshold, so it counts as none and the
        // minimum 2 is charged.
        QTest::newRow("threshold: 400 minimum") << 1 << 500 << "400" << false << qint64(2);
        // Truncated to 2499: two thousands with 499 left over, below the threshold, so 2 × 2 = 4.
        QTest::newRow("threshold: 2499.99 truncated") << 1 << 500 << "2499.99" << false << qint64(4);
        // An unknown mode gives -1 yuan, but only for goods not transferred in: the transferred-in
        // case yields 0 whatever the mode, as the next row shows.
        QTest::newRow("unknown mode") << 3 << 500 << "1000" << false << qint64(-1);
        QTest::newRow("unknown mode, transferred in") << 3 << 500 << "1000" << true << qint64(0);
        // Beyond 32 bits: the fee stays exact.
        QTest::newRow("per thousand: 99999999999999") << 0 << 500 << "99999999999999" << false << qint64(200000000000);
        // 99999999.99 truncates to 99999999, which opens 100000 thousands; times rate 2 that is
        // 200000.
        QTest::newRow("per thousand: money ceiling") << 0 << 500 << "99999999.99" << false << qint64(200000);
    }
    void codHandlingFee()
    {
        QFETCH(int, mode);
        QFETCH(int, threshold);
        QFETCH(QString, amount);
        QFETCH(bool, transferredIn);
        QFETCH(qint64, fee);
        // Rate and minimum are fixed at 2 for every row; mode and threshold come from the row.
        setCodFee(mode, 2, threshold, 2);
        QCOMPARE(CodHandlingFee(Currency::fromString(amount), transferredIn), Currency::fromYuan(fee));
    }

    void valuationFee_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("value");
        QTest::addColumn<qint64>("rate");
        QTest::addColumn<qint64>("fee");
        // threshold 500, minimum 2
        QTest::newRow("value 0 ignores the minimum") << 0 << "0" << qint64(3) << qint64(0);
        QTest::newRow("unknown mode") << 7 << "100" << qint64(3) << qint64(-1);
        // Per thousand at the rate passed in: 2500 opens three thousands, 3 × 3 = 9.
        QTest::newRow("per thousand, own rate") << 0 << "2500" << qint64(3) << qint64(9);
        // 100 opens one thousand at rate 1, giving 1, which is raised to the minimum 2.
        QTest::newRow("per thousand, minimum") << 0 << "100" << qint64(1) << qint64(2);
        // Mode 1 with threshold 500: 2499 keeps two thousands (499 left over) and gives 2 × 3 = 6;
        // 2500 reaches three thousands and gives 9.
        QTest::newRow("threshold below") << 1 << "2499" << qint64(3) << qint64(6);
        QTest::newRow("threshold reached") << 1 << "2500" << qint64(3) << qint64(9);
        // 99999999999999 opens 100000000000 thousands, times rate 2.
        QTest::newRow("14 digits, beyond 32 bits") << 0 << "99999999999999" << qint64(2) << qint64(200000000000);
        // The greatest rate the settings can hold at the money ceiling.
        QTest::newRow("money ceiling, greatest rate") << 0 << "99999999.99" << qint64(2097151)
                                                      << qint64(209715100000);
    }
    // Threshold 500 and minimum 2 are fixed, the rate is an argument rather than a setting; the
    // ceiling row works out as 99999999.99 truncated, 100000 thousands × 2097151 = 209715100000.
    void valuationFee()
    {
        QFETCH(int, mode);
        QFETCH(QString, value);
        QFETCH(qint64, rate);
        QFETCH(qint64, fee);
        setValuationFee(mode, 500, 2);
        QCOMPARE(ValuationFee(Currency::fromString(value), rate), Currency::fromYuan(fee));
    }

    void senderSettlementAmount_data()
    {
        QTest::addColumn<QString>("sendnet");
        QTest::addColumn<QString>("fyffs");
        QTest::addColumn<bool>("ifjs");
        QTest::addColumn<int>("hwclass");
        QTest::addColumn<QString>("expected");
        // With sendyf 100, bzf 5, zzfy 20 and sendfy 10.5 below: bit 0x10 adds bzf, 100 + 5 = 105.
        QTest::newRow("回付, valuation deferred") << "本地网点" << "回付" << false << 0x10 << "105";
        // A settled waybill (ifjs true) owes nothing.
        QTest::newRow("回付, settled") << "本地网点" << "回付" << true << 0x10 << "0";
        // 0x70 adds bzf, zzfy and sendfy: 100 + 5 + 20 + 10.5 = 135.5; the blanks around 挂账 are
        // trimmed away.
        QTest::newRow("挂账, blanks around, all deferred") << "本地网点" << " 挂账 " << false << 0x70 << "135.5";
        // Without any of those bits only sendyf remains: 100.
        QTest::newRow("回付, nothing deferred") << "本地网点" << "回付" << false << 0 << "100";
        // 现付 owes nothing afterwards, whatever the bits.
        QTest::newRow("现付") << "本地网点" << "现付" << false << 0x70 << "0";
        // Only a waybill whose sendnet is the local branch owes anything here.
        QTest::newRow("another branch's waybill") << "北京" << "回付" << false << 0x10 << "0";
    }
    void senderSettlementAmount()
    {
        QFETCH(QString, sendnet);
        QFETCH(QString, fyffs);
        QFETCH(bool, ifjs);
        QFETCH(int, hwclass);
        QFETCH(QString, expected);
        // A default WaybillAmounts, so recyf, dshk and sxf stay unset and play no part in these
        // rows.
        WaybillAmounts w;
        w.sendnet = sendnet;
        w.recnet = QStringLiteral("北京");
        w.fyffs = fyffs;
        w.ifjs = ifjs;
        w.hwclass = hwclass;
        w.sendyf = yuan("100");
        w.bzf = yuan("5");
        w.zzfy = yuan("20");
        w.sendfy = yuan("10.5");
        QCOMPARE(SenderSettlementAmount(w), Currency::fromString(expected));
    }

    void codRefundAmount_data()
    {
        QTest::addColumn<int>("sfpra1");
        QTest::addColumn<QString>("recnet");
        QTest::addColumn<QString>("fyffs");
        QTest::addColumn<int>("hwclass");
        QTest::addColumn<QString>("expected");
        // dshk 1000, sxf 2, sendyf 50, recyf 30, zzfy 10, bzf 3, sendfy 4.5
        QTest::newRow("no items, 扣付, transit fee not deferred") << 0 << "北京" << "扣付" << 0 << "948";
        // 0x70 also takes zzfy 10, bzf 3 and sendfy 4.5: 948 − 17.5 = 930.5; recyf is not taken.
        QTest::newRow("no items, 扣付, every fee deferred") << 0 << "北京" << "扣付" << 0x70 << "930.5";
        // With the CodFee item sxf stays in the refund: 1000 − 50 = 950.
        QTest::newRow("branch keeps nothing of the fee") << RefundItems::CodFee << "北京" << "扣付" << 0 << "950";
        // PickupFreight adds recyf: 1000 − 2 + 30 = 1028, and 现付 takes no sendyf.
        QTest::newRow("pickup freight comes back") << RefundItems::PickupFreight << "北京" << "现付" << 0 << "1028";
        // The four Deducted items keep sendyf and every deferred fee in the refund, so only sxf is
        // taken: 998.
        QTest::newRow("deducted fees stay with the branch")
            << (RefundItems::DeductedFreight | RefundItems::DeductedTransferFee | RefundItems::DeductedValuationFee
                | RefundItems::DeductedDeliveryFee)
            << "北京" << "扣付" << 0x70 << "998";
        // 现付 takes only sxf even with every bit set.
        QTest::newRow("现付 deducts only the fee") << 0 << "北京" << "现付" << 0x70 << "998";
        // Goods whose recnet is the local branch give no refund.
        QTest::newRow("goods arriving here") << 0 << "本地网点" << "扣付" << 0 << "0";
        // A recnet missing from RemoteBranches has no items and is refunded as 北京 with none: 948.
        QTest::newRow("branch not in the list") << 0 << "广州" << "扣付" << 0 << "948";
        // The payment method is compared trimmed, as the settlement amount and
        // the print compare it.
        QTest::newRow("扣付 with blanks around") << 0 << "北京" << " 扣付\t" << 0x70 << "930.5";
    }
    void codRefundAmount()
    {
        QFETCH(int, sfpra1);
        QFETCH(QString, recnet);
        QFETCH(QString, fyffs);
        QFETCH(int, hwclass);
        QFETCH(QString, expected);
        // The single remote branch 北京 carries the row's sfpra1, the set the refund results vary
        // with; fcpra1 stays 0 so it adds no item.
        Tnetfk b;
        b.netname = QStringLiteral("北京");
        b.sfpra1 = sfpra1;
        b.fcpra1 = 0;
        RemoteBranches = {b};
        WaybillAmounts w;
        w.sendnet = LocalNetName;
        w.recnet = recnet;
        w.fyffs = fyffs;
        w.hwclass = hwclass;
        w.dshk = yuan("1000");
        w.sxf = yuan("2");
        w.sendyf = yuan("50");
        w.recyf = yuan("30");
        w.zzfy = yuan("10");
        w.bzf = yuan("3");
        w.sendfy = yuan("4.5");
        QCOMPARE(CodRefundAmount(w), Currency::fromString(expected));
    }

    // The SQL form of what the sender still owes gives what the C++ form
    // gives, for every row the table holds: one rule, two renderings.
    void senderSettlementSqlEqualsRule_data()
    {
        QTest::addColumn<QString>("sendnet");
        QTest::addColumn<QString>("fyffs");
        QTest::addColumn<QVariant>("ifjs");      // stored as bound: text stays text where it reads as no number
        QTest::addColumn<QVariant>("hwclass");
        QTest::addColumn<QString>("fees");   // sendyf recyf bzf zzfy sendfy; "-" stores NULL
        QTest::addColumn<QString>("expected");   // as stored, then read as open
        // Each expected pair is column a, with the settled flag as stored, then column b, with the
        // flag read as open; here 100 + bzf 5 = 105 both ways.
        QTest::newRow("回付, valuation deferred") << "本地网点" << "回付" << QVariant(0) << QVariant(0x10)
            << "100 0 5 20 10.5" << "105 105";
        // recyf counts too: 100 + 7.25 + 5 + 20 + 10.5 = 142.75.
        QTest::newRow("挂账, every fee deferred") << "本地网点" << "挂账" << QVariant(0) << QVariant(0x70)
            << "100 7.25 5 20 10.5" << "142.75 142.75";
        // Settled: column a is 0, while b ignores the flag and gives 100 + 5 + 20 + 10.5 = 135.5.
        QTest::newRow("settled") << "本地网点" << "回付" << QVariant(1) << QVariant(0x70) << "100 0 5 20 10.5" << "0 135.5";
        // Blanks and a tab are trimmed in SQL as in C++; 0x20 adds only zzfy: 120.
        QTest::newRow("blanks and tab around") << "本地网点" << " \t挂账 " << QVariant(0) << QVariant(0x20)
            << "100 0 5 20 10.5" << "120 120";
        // A leading full-width space is not trimmed, so the method no longer reads as 回付 and
        // nothing is owed.
        QTest::newRow("full-width space is no blank") << "本地网点" << "　回付" << QVariant(0) << QVariant(0x10)
            << "100 0 5 20 10.5" << "0 0";
        QTest::newRow("现付") << "本地网点" << "现付" << QVariant(0) << QVariant(0x70) << "100 0 5 20 10.5" << "0 0";
        // 扣付 gives 0 in both columns, like 现付.
        QTest::newRow("扣付 is not paid later here") << "本地网点" << "扣付" << QVariant(0) << QVariant(0x70)
            << "100 0 5 20 10.5" << "0 0";
        QTest::newRow("another branch") << "北京" << "回付" << QVariant(0) << QVariant(0x10) << "100 0 5 20 10.5" << "0 0";
        // sendnet is compared untrimmed, so a trailing blank makes it another branch.
        QTest::newRow("branch name with a blank") << "本地网点 " << "回付" << QVariant(0) << QVariant(0) << "100 0 0 0 0" << "0 0";
        // 0x2F0B has none of the bits 0x10, 0x20, 0x40, so only sendyf 100 is owed.
        QTest::newRow("other flags do not count") << "本地网点" << "回付" << QVariant(0) << QVariant(0x2F0B)
            << "100 0 5 20 10.5" << "100 100";
        // NULL fee columns read as 0: 100 + zzfy 20 = 120.
        QTest::newRow("NULL fees read as 0") << "本地网点" << "回付" << QVariant(0) << QVariant(0x70)
            << "100 - - 20 -" << "120 120";
        // All five columns count: 0.0001 + 0.0002 + 0.0003 + 0.0004 + 0.0005 = 0.0015, four
        // decimals kept.
        QTest::newRow("ten-thousandths stay exact") << "本地网点" << "回付" << QVariant(0) << QVariant(0x70) << "0.0001 0.0002 0.0003 0.0004 0.0005"
                                                    << "0.0015 0.0015";
        // Five times 99999999.99 = 499999999.95.
        QTest::newRow("at the money ceiling") << "本地网点" << "回付" << QVariant(0) << QVariant(0x70)
                                              << "99999999.99 99999999.99 99999999.99 99999999.99 99999999.99"
                                              << "499999999.95 499999999.95";
        // Settled flags and flag bits as stored by other programs: what
        // SQLite's comparison and `&` make of them, in SQL and in C++ alike.
        const QString fees = QStringLiteral("100 0 5 20 10.5");
        // The expected pairs show which stored flags count as settled: '', 'false', ' 1' and 0.4
        // give 0 in column a, while a stored 0 or NULL leaves the waybill open; flag bits are read
        // as their leading number, '16abc' as 0x10 (105) and 48.9 as 48 = 0x30 (125), while 'abc'
        // and NULL carry no bit (100).
        const struct {
            const char *name;
            QVariant ifjs, hwclass;
            const char *expected;
        } odd[] = {
            {"settled flag ''", QString(""), 0x70, "0 135.5"},
            {"settled flag 'false'", QStringLiteral("false"), 0x70, "0 135.5"},
            {"settled flag ' 1' (stored as 1)", QStringLiteral(" 1"), 0x70, "0 135.5"},
            {"settled flag ' 0' (stored as 0)", QStringLiteral(" 0"), 0x70, "135.5 135.5"},
            {"settled flag 0.4", 0.4, 0x70, "0 135.5"},
            {"settled flag NULL", QVariant(), 0x70, "135.5 135.5"},
            {"flag bits '16abc'", 0, QStringLiteral("16abc"), "105 105"},
            {"flag bits 48.9", 0, 48.9, "125 125"},
            {"flag bits 'abc'", 0, QStringLiteral("abc"), "100 100"},
            {"flag bits NULL", 0, QVariant(), "100 100"},
        };
        // Every odd row shares the local sender, 回付 and the same five fees, so only the flag
        // columns vary.
        for (const auto &o : odd)
            QTest::newRow(o.name) << "本地网点" << "回付" << o.ifjs << o.hwclass << fees << o.expected;
    }
    void senderSettlementSqlEqualsRule()
    {
        QFETCH(QString, sendnet);
        QFETCH(QString, fyffs);
        QFETCH(QVariant, ifjs);
        QFETCH(QVariant, hwclass);
        QFETCH(QString, fees);
        QFETCH(QString, expected);
        // The select below must find exactly one row, the one inserted here.
        fixture::Database d;
        const QStringList f = fees.split(u' ');
        db::Query ins(frm_dm->ADOC, QStringLiteral(
            "insert into t_tyd(tydh,sendnet,recnet,fyffs,ifjs,hwclass,sendyf,recyf,bzf,zzfy,sendfy) "
            "values('A',:sendnet,'北京',:fyffs,:ifjs,:hwclass,:f0,:f1,:f2,:f3,:f4)"));
        ins.bind(QStringLiteral("sendnet"), sendnet).bind(QStringLiteral("fyffs"), fyffs);
        // Each flag is bound by its QVariant type, so text stays text, a double stays a real and a
        // null stays NULL, as another program might have stored them; binding them all as numbers
        // would convert the odd rows before SQLite sees them.
        for (const auto &[name, v] : {std::pair{QStringLiteral("ifjs"), ifjs}, std::pair{QStringLiteral("hwclass"), hwclass}}) {
            if (v.isNull())
                ins.bindNull(name);
            else if (v.typeId() == QMetaType::QString)
                ins.bind(name, v.toString());
            else if (v.typeId() == QMetaType::Double)
                ins.bind(name, v.toDouble());
            else
                ins.bind(name, v.toLongLong());
        }
        // f0 to f4 are sendyf, recyf, bzf, zzfy and sendfy in that order; "-" stores NULL.
        for (int i = 0; i < 5; ++i) {
            const QString name = QStringLiteral("f%1").arg(i);
            if (f.at(i) == u"-")
                ins.bindNull(name);
            else
                ins.bind(name, Currency::fromString(f.at(i)));
        }
        ins.exec();
        // Both renderings in one select: a, the plain form, and b, the form for alias t with the
        // settled flag read as open; both use the :localnet parameter bound next.
        db::Query q(frm_dm->ADOC, QStringLiteral("select *, ") + SenderSettlementAmountSql() + QStringLiteral(" as a, ")
                                      + SenderSettlementAmountSql(QStringLiteral("t"), SettledFlag::ReadAsOpen)
                                      + QStringLiteral(" as b from t_tyd t"));
        q.bind(QStringLiteral("localnet"), LocalNetName);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        // The C++ rule reads the row back from the database, so it sees the stored values after
        // SQLite's conversion, not the bound ones.
        WaybillAmounts w = WaybillAmounts::fromRow(q);
        const QStringList want = expected.split(u' ');
        QCOMPARE(q.money(QStringLiteral("a")), Currency::fromString(want.at(0)));
        QCOMPARE(SenderSettlementAmount(w), Currency::fromString(want.at(0)));
        // Clearing ifjs in C++ is the counterpart of ReadAsOpen in SQL.
        w.ifjs = false;
        QCOMPARE(q.money(QStringLiteral("b")), Currency::fromString(want.at(1)));
        QCOMPARE(SenderSettlementAmount(w), Currency::fromString(want.at(1)));
        // The printed split adds up to the same amount for goods not returned.
        QCOMPARE(PrintedSettlementSplit(w).total(), SenderSettlementAmount(w));
    }

    // What this branch pays the vehicle, in SQL and in C++.
    void loadingListPayableSqlEqualsRule_data()
    {
        QTest::addColumn<QString>("zcwd");
        QTest::addColumn<QString>("dhwd");
        QTest::addColumn<QString>("expected");
        // zcfff 300.5, recff 20.25
        QTest::newRow("loaded here") << "本地网点" << "北京" << "300.5";
        // A list loaded here pays zcfff even when it also arrives here.
        QTest::newRow("loaded and arriving here") << "本地网点" << "本地网点" << "300.5";
        QTest::newRow("arriving here") << "北京" << "本地网点" << "20.25";
        QTest::newRow("neither") << "北京" << "上海" << "0";
        // A NULL loading branch is not the local one, so arrival alone decides: recff.
        QTest::newRow("no loading branch") << "-" << "本地网点" << "20.25";
        // Names are compared untrimmed: "本地网点 " is not the local branch and neither is 上海, so 0.
        QTest::newRow("name with a blank") << "本地网点 " << "上海" << "0";
    }
    void loadingListPayableSqlEqualsRule()
    {
        QFETCH(QString, zcwd);
        QFETCH(QString, dhwd);
        QFETCH(QString, expected);
        fixture::Database d;
        db::Query ins(frm_dm->ADOC, QStringLiteral("insert into t_zcd(zcdh,zcwd,dhwd,zcfff,recff) "
                                                   "values('Z',:zcwd,:dhwd,300.5,20.25)"));
        // "-" stores NULL.
        if (zcwd == u"-")
            ins.bindNull(QStringLiteral("zcwd"));
        else
            ins.bind(QStringLiteral("zcwd"), zcwd);
        ins.bind(QStringLiteral("dhwd"), dhwd);
        ins.exec();
        db::Query q(frm_dm->ADOC, QStringLiteral("select *, ") + LoadingListPayableSql() + QStringLiteral(" as a from t_zcd"));
        q.bind(QStringLiteral("localnet"), LocalNetName);
        q.open();
        QCOMPARE(q.money(QStringLiteral("a")), Currency::fromString(expected));
        // The C++ form takes the four values read back from the row and must agree with column a.
        QCOMPARE(LoadingListPayable(q.str(QStringLiteral("zcwd")), q.str(QStringLiteral("dhwd")),
                                    q.money(QStringLiteral("zcfff")), q.money(QStringLiteral("recff"))),
                 Currency::fromString(expected));
    }

    // The second argument picks the item set: true reads sfpra1, false reads fcpra1, as the
    // assertions on 北京 show; a branch not in the list, or an empty list, has no items at all.
    void branchRefundItem()
    {
        Tnetfk a;
        a.netname = QStringLiteral("北京");
        a.sfpra1 = RefundItems::CodFee;
        a.fcpra1 = RefundItems::PickupFreight;
        Tnetfk dup = a;
        dup.sfpra1 = RefundItems::PickupFreight;
        RemoteBranches = {a, dup};
        QVERIFY(BranchRefundItem(QStringLiteral("北京"), true, RefundItems::CodFee));
        QVERIFY(!BranchRefundItem(QStringLiteral("北京"), true, RefundItems::PickupFreight));   // first entry wins
        QVERIFY(BranchRefundItem(QStringLiteral("北京"), false, RefundItems::PickupFreight));
        QVERIFY(!BranchRefundItem(QStringLiteral("北京"), false, RefundItems::CodFee));
        QVERIFY(!BranchRefundItem(QStringLiteral("上海"), true, RefundItems::CodFee));
        RemoteBranches.clear();
        QVERIFY(!BranchRefundItem(QStringLiteral("北京"), true, RefundItems::CodFee));
    }

    void chineseCapital_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << "0" << "零元整";
        // The fraction is dropped, so any amount under one yuan reads as zero yuan.
        QTest::newRow("0.99") << "0.99" << "零元整";
        QTest::newRow("5") << "5" << "伍元整";
        QTest::newRow("10") << "10" << "壹拾元整";
        // A zero between digits is written as one 零.
        QTest::newRow("105") << "105" << "壹佰零伍元整";
        // A run of zeros inside the number gives a single 零, as 1010 and 10005 show.
        QTest::newRow("1010") << "1010" << "壹仟零壹拾元整";
        QTest::newRow("1000") << "1000" << "壹仟元整";
        QTest::newRow("1001") << "1001" << "壹仟零壹元整";
        QTest::newRow("10000") << "10000" << "壹万元整";
        QTest::newRow("10005") << "10005" << "壹万零伍元整";
        // 20030: 贰万, one 零 for the zero thousands and hundreds, then 叁拾.
        QTest::newRow("20030") << "20030" << "贰万零叁拾元整";
        QTest::newRow("12.7") << "12.7" << "壹拾贰元整";
        QTest::newRow("99999") << "99999" << "玖万玖仟玖佰玖拾玖元整";
        // Ten ten-thousands read as 壹拾万, with the 壹 written out as in 10.
        QTest::newRow("100000") << "100000" << "壹拾万元整";
        QTest::newRow("120305") << "120305" << "壹拾贰万零叁佰零伍元整";
        QTest::newRow("1000000") << "1000000" << "壹佰万元整";
        QTest::newRow("10000001") << "10000001" << "壹仟万零壹元整";
        QTest::newRow("12345678") << "12345678" << "壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元整";
        QTest::newRow("100000000") << "100000000" << "壹亿元整";
        QTest::newRow("100000001") << "100000001" << "壹亿零壹元整";
        // 105000000: the zero ten-millions after 亿 give one 零, then 伍佰万.
        QTest::newRow("105000000") << "105000000" << "壹亿零伍佰万元整";
        // No 零 after 万 when the thousands digit is set: 贰亿叁仟万肆仟.
        QTest::newRow("230004000") << "230004000" << "贰亿叁仟万肆仟元整";
        // A negative amount takes 负 before the digits; -0.5 drops to zero yuan and loses the sign.
        QTest::newRow("-12") << "-12" << "负壹拾贰元整";
        QTest::newRow("-0.5") << "-0.5" << "零元整";
    }
    void chineseCapital()
    {
        QFETCH(QString, amount);
        QFETCH(QString, text);
        QCOMPARE(AmountToChineseCapital(Currency::fromString(amount)), text);
    }

    // The condition is tested by the rows it selects, beside its text.
    void halfCondition()
    {
        // The text form wraps column and mask as a non-zero test, the form the rows below are
        // selected with.
        QCOMPARE(HalfCondition(QStringLiteral("hwclass"), 4, true), QStringLiteral("((hwclass & 4)<>0)"));
        fixture::Database d;
        // Classes with bit 4 alone, with other bits beside it, and without it; ids follow this
        // order, which is the order the selection returns.
        const int classes[] = {0, 4, 5, 0x10, 0x14, 0x2004, 0x2000, 0x8000};
        for (int c : classes) {
            db::Query ins(frm_dm->ADOC, QStringLiteral("insert into t_tyd(tydh,hwclass) values(:t,:c)"));
            ins.bind(QStringLiteral("t"), QString::number(c)).bind(QStringLiteral("c"), c).exec();
        }
        auto selected = [](int mask, bool set) {
            db::Query q(frm_dm->ADOC, QStringLiteral("select hwclass from t_tyd where ")
                                           + HalfCondition(QStringLiteral("hwclass"), mask, set)
                                           + QStringLiteral(" order by id"));
            q.open();
            QList<int> out;
            for (q.first(); !q.eof(); q.next())
                out << q.toInt(QStringLiteral("hwclass"));
            return out;
        };
        // Bit 4 set: 4, 5, 0x14 and 0x2004; the other four have it clear.
        QCOMPARE(selected(4, true), (QList<int>{4, 5, 0x14, 0x2004}));
        QCOMPARE(selected(4, false), (QList<int>{0, 0x10, 0x2000, 0x8000}));
        // Mask 0x2000 picks the two rows holding that bit, whatever else they hold.
        QCOMPARE(selected(0x2000, true), (QList<int>{0x2004, 0x2000}));
        // Bit 0x8000 clear: all eight but the 0x8000 row.
        QCOMPARE(selected(0x8000, false).size(), 7);
    }

    // The row forms read the same columns as the plain ones.
    void rowAmounts()
    {
        fixture::Database d;
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_tyd(tydh,sendnet,recnet,fyffs,ifjs,hwclass,sendyf,recyf,dshk,bzf,zzfy,sendfy,sxf) "
            "values('A','本地网点','北京','回付',0,16,100,0,0,5,0,0,0);"
            "insert into t_tyd(tydh,sendnet,recnet,fyffs,ifjs,hwclass,sendyf,recyf,dshk,bzf,zzfy,sendfy,sxf) "
            "values('B','本地网点','上海','扣付',1,0,50,0,1000,0,10,0,2)"));
        db::Query q(frm_dm->ADOC, QStringLiteral("select * from t_tyd order by tydh"));
        q.open();
        // Row A: 回付, flag 16 = 0x10, so sendyf 100 + bzf 5 = 105; its dshk of 0 refunds nothing.
        QCOMPARE(SenderSettlementAmount(q), yuan("105"));
        QCOMPARE(CodRefundAmount(q), Currency());
        q.next();
        // Row B has ifjs 1, settled, so the sender owes nothing.
        QCOMPARE(SenderSettlementAmount(q), Currency());
        // 上海 (fixture) has the refund items CodFee and DeductedFreight: nothing is taken off.
        QCOMPARE(CodRefundAmount(q), yuan("1000"));
    }
};

// No widgets are created in these tests, so QTEST_GUILESS_MAIN's core application suffices.
QTEST_GUILESS_MAIN(TestFeeRules)
#include "tst_feerules.moc"
