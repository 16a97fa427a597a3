// The goods-status details without a window: what each side still owes and
// why, the money and goods boxes, the reset, and the history and cash-book
// rows of a waybill.
#include "freight/queries/HwstatusOps.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "platform/ui/ListGrid.h"
#include "tests/freight/queries/tst_findtyd_fixture.h"
#include "tests/support/Fixture.h"

#include <QTest>

using namespace text;

using namespace common;

using queries::StatusWaybill;

// Registers StatusWaybill with Qt's meta-type system so that QTest::addColumn and QFETCH can carry
// whole waybills as rows of test data.
Q_DECLARE_METATYPE(StatusWaybill)

namespace {

// The branch that every call treats as the current one; a waybill counts as sent from here,
// arriving here or passing through by comparing sendnet and recnet with it.
const QString Local = QStringLiteral("本地网点");

// Whole-yuan shorthand so the tables stay readable; cent and sub-cent amounts use
// Currency::fromCents or fromString directly.
Currency yuan(int v) { return Currency::fromYuan(v); }

// A waybill of this branch to 北京.
StatusWaybill waybill(const QString &fyffs, int hwclass = 0, bool ifjs = false, int hwstatus = 36)
{
    StatusWaybill w;
    w.tydh = QStringLiteral("0001012403050001");
    w.sendnet = Local;
    w.recnet = QStringLiteral("北京");
    w.fyffs = fyffs;
    w.hwclass = hwclass;
    w.ifjs = ifjs;
    w.hwstatus = hwstatus;
    return w;
}

// Takes the waybill by value and returns the changed copy, so calls can be nested as
// fees(waybill(...), ...) without a named variable.
StatusWaybill fees(StatusWaybill w, int sendyf, int recyf, int bzf, int zzfy, int sendfy, bool ifsend = false)
{
    w.sendyf = yuan(sendyf);
    w.recyf = yuan(recyf);
    w.bzf = yuan(bzf);
    w.zzfy = yuan(zzfy);
    w.sendfy = yuan(sendfy);
    w.ifsend = ifsend;
    return w;
}

} // namespace

// Each slot drives the plain, window-free functions in queries and checks the boxes they fill by
// box name; the last two slots open a fixture database.
class TestHwstatusOps : public QObject {
    Q_OBJECT
private slots:
    void senderReceivable_data();
    void senderReceivable();
    void receiverReceivable_data();
    void receiverReceivable();
    void onAccountItems_data();
    void onAccountItems();
    void boxesOfAWaybill();
    void memberNumberSide_data();
    void memberNumberSide();
    void deliveryRule_data();
    void deliveryRule();
    void colours();
    void reset();
    void searchText();
    void historyAndCashBookRows();
    void bothReadersAgree();
};

void TestHwstatusOps::senderReceivable_data()
{
    QTest::addColumn<StatusWaybill>("w");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("items");
    QTest::addColumn<QStringList>("red");
    // Flags are combined with | into hwclass; the expected items show which fees each flag moves
    // into the sender's amount.
    const int RTO = WaybillFlags::ReturnToOrigin, VOA = WaybillFlags::ValuationFeeOnAccount,
              TOA = WaybillFlags::TransferFeeOnAccount, DOA = WaybillFlags::DeliveryFeeOnAccount;
    // Fee boxes that may turn red: 14 valuation, 20 transfer, 21 freight, 35 delivery, going by
    // the fees each row names for them.
    const QString b14 = QStringLiteral("RzEdit14"), b20 = QStringLiteral("RzEdit20"), b21 = QStringLiteral("RzEdit21"),
                  b35 = QStringLiteral("RzEdit35");

    QTest::newRow("现付 settled, kept in stock: nothing owed")
        << fees(waybill(QStringLiteral("现付"), 0, true, 4), 30, 0, 2, 0, 0) << "0.00" << QString() << QStringList();
    QTest::newRow("现付 settled and closed")
        << fees(waybill(QStringLiteral("现付"), 0, true, 80), 30, 0, 2, 0, 0) << "0.00" << QString() << QStringList();
    // 30 freight + 2 valuation + 10 delivery = 42; the 5 transfer fee is left out because its flag
    // is not set.
    QTest::newRow("回付 unsettled, valuation and delivery on account")
        << fees(waybill(QStringLiteral("回付"), VOA | DOA, false, 36), 30, 0, 2, 5, 10) << "42.00"
        << QStringLiteral("保值费;托运费;送货费;") << QStringList{b14, b21, b35};
    // With the status closed, the amount is still reported, but the item text and the red boxes
    // are dropped.
    QTest::newRow("the same closed but unsettled: amount without items")
        << fees(waybill(QStringLiteral("回付"), VOA | DOA, false, 80), 30, 0, 2, 5, 10) << "42.00" << QString()
        << QStringList();
    // 30 freight + 5 transfer = 35; the 2 valuation fee and the 10 delivery fee stay out because
    // only TOA is set.
    QTest::newRow("挂账 with the transfer fee on account")
        << fees(waybill(QStringLiteral("挂账"), TOA), 30, 0, 2, 5, 10) << "35.00" << QStringLiteral("中转费;托运费;")
        << QStringList{b20, b21};
    QTest::newRow("扣付 settled: nothing")
        << fees(waybill(QStringLiteral("扣付"), VOA, true), 30, 0, 2, 5, 10) << "0.00" << QString() << QStringList();
    QTest::newRow("回付 without any freight")
        << fees(waybill(QStringLiteral("回付")), 0, 0, 0, 0, 0) << "0.00" << QString() << QStringList();

    // Return trip: 2 × 20 pickup freight − 8 delivery = 32, and the deduction shows up as its own
    // 扣送货费 item.
    QTest::newRow("return trip 提付: twice the pickup freight less the delivery fee")
        << fees(waybill(QStringLiteral("提付"), RTO), 0, 20, 0, 0, 8) << "32.00"
        << QStringLiteral("返程托运费;扣送货费;") << QStringList{b21, b35};
    QTest::newRow("return trip 双方付, delivery fee on account: not deducted")
        << fees(waybill(QStringLiteral("双方付"), RTO | DOA), 10, 20, 2, 0, 8) << "52.00"
        << QStringLiteral("返程托运费;返程保值费;") << QStringList{b21, b14};
    // 30 + 2 + 5 − 10 = 27: under 现付 each fee counts once, and the delivery fee is subtracted
    // without an item being named.
    QTest::newRow("return trip 现付: delivery fee deducted without an item")
        << fees(waybill(QStringLiteral("现付"), RTO), 30, 0, 2, 5, 10) << "27.00"
        << QStringLiteral("返程托运费;返程保值费;返程中转费;") << QStringList{b21, b14, b20, b35};
    // 2 × 30 freight + 2 × 2 valuation + 5 transfer − 10 delivery = 59; both freight and valuation
    // are doubled, because of 回付 and VOA.
    QTest::newRow("return trip 回付, valuation on account counted twice")
        << fees(waybill(QStringLiteral("回付"), RTO | VOA), 30, 0, 2, 5, 10, true) << "59.00"
        << QStringLiteral("返程保值费;返程中转费;返程托运费;扣送货费;") << QStringList{b14, b20, b21, b35};
    // 2 × 30 freight + 2 valuation + 2 × 5 transfer = 72; with ifsend false the 10 delivery fee is
    // not subtracted.
    QTest::newRow("return trip 挂账, no home delivery: nothing deducted")
        << fees(waybill(QStringLiteral("挂账"), RTO | TOA), 30, 0, 2, 5, 10, false) << "72.00"
        << QStringLiteral("返程保值费;返程中转费;返程托运费;") << QStringList{b14, b20, b21};
    QTest::newRow("return trip already settled")
        << fees(waybill(QStringLiteral("提付"), RTO, true), 0, 20, 0, 0, 8) << "0.00" << QString() << QStringList();
    // Only the sending side changes: once sendnet is not Local, a return trip gives nothing, even
    // though it is otherwise identical to row 105.
    StatusWaybill away = fees(waybill(QStringLiteral("提付"), RTO), 0, 20, 0, 0, 8);
    away.sendnet = QStringLiteral("北京");
    QTest::newRow("return trip sent elsewhere") << away << "0.00" << QString() << QStringList();
    StatusWaybill incoming = fees(waybill(QStringLiteral("回付"), VOA), 30, 0, 2, 0, 0);
    incoming.sendnet = QStringLiteral("北京");
    incoming.recnet = Local;
    QTest::newRow("sent elsewhere") << incoming << "0.00" << QString() << QStringList();
}

void TestHwstatusOps::senderReceivable()
{
    QFETCH(StatusWaybill, w);
    QFETCH(QString, amount);
    QFETCH(QString, items);
    QFETCH(QStringList, red);
    // SenderReceivable returns the amount, the item text and the list of boxes to colour red; the
    // same waybill is then run through WaybillDetails, which must agree.
    const queries::Receivable r = queries::SenderReceivable(w, Local);
    QCOMPARE(r.amount.toString(2), amount);
    QCOMPARE(r.items, items);
    QCOMPARE(r.highlighted, red);

    // The form's boxes: the amount, the items and the red fee boxes.
    const queries::StatusDetails d = queries::WaybillDetails(w, Local);
    QCOMPARE(d.text.value(QStringLiteral("RzEdit26")), amount);
    QCOMPARE(d.text.value(QStringLiteral("RzEdit16")), items);
    for (const char *box : {"RzEdit14", "RzEdit20", "RzEdit21", "RzEdit35"}) {
        const QString name = QString::fromLatin1(box);
        QCOMPARE(d.color.value(name), red.contains(name) ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
}

void TestHwstatusOps::receiverReceivable_data()
{
    QTest::addColumn<int>("hwclass");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("items");
    // 100 collection + 20 pickup freight + 6 receiver delivery = 126. The receiver's items use
    // full-width semicolons, unlike the sender's items.
    QTest::newRow("cod, pickup freight and delivery fee") << 0 << "126.00" << QStringLiteral("代收货款；提付运费；");
    // The waybill is settled (ifjs true) in every row, yet the first row still owes 126, so the
    // settled flag does not clear the receiver's amount.
    QTest::newRow("return trip: nothing") << WaybillFlags::ReturnToOrigin << "0.00" << QString();
    // Bit 0x2 on its own leaves the result unchanged, but together with 0x8 it clears both the
    // amount and the items.
    QTest::newRow("bits 0x2 and 0x8 together: nothing") << 0xA << "0.00" << QString();
    QTest::newRow("bit 0x2 alone counts as usual") << 0x2 << "126.00" << QStringLiteral("代收货款；提付运费；");
}

void TestHwstatusOps::receiverReceivable()
{
    QFETCH(int, hwclass);
    QFETCH(QString, amount);
    QFETCH(QString, items);
    StatusWaybill w = waybill(QStringLiteral("提付"), hwclass, true, 4);
    w.dshk = yuan(100);
    w.recyf = yuan(20);
    w.send2 = yuan(6);
    const queries::StatusDetails d = queries::WaybillDetails(w, Local);
    QCOMPARE(d.text.value(QStringLiteral("RzEdit25")), amount);
    QCOMPARE(d.text.value(QStringLiteral("RzEdit33")), items);
    const QColor blue(0, 0, 255), black(0, 0, 0);
    // The collection box (13) and the freight box (27) turn blue only when something is owed; box
    // 24 stays black in every case.
    QCOMPARE(d.color.value(QStringLiteral("RzEdit13")), items.isEmpty() ? black : blue);
    QCOMPARE(d.color.value(QStringLiteral("RzEdit27")), items.isEmpty() ? black : blue);
    QCOMPARE(d.color.value(QStringLiteral("RzEdit24")), black);

    // Only what is there is named.
    w.dshk = Currency();
    QCOMPARE(queries::ReceiverReceivable(w).items, items.isEmpty() ? QString() : QStringLiteral("提付运费；"));
}

void TestHwstatusOps::onAccountItems_data()
{
    QTest::addColumn<QString>("fyffs");
    QTest::addColumn<int>("hwclass");
    QTest::addColumn<QString>("items");
    // 0x50 is read as valuation and delivery on account, going by the row name; every item gets
    // either 挂账 or 不挂账.
    QTest::newRow("回付, valuation and delivery") << QStringLiteral("回付") << 0x50
                                                   << QStringLiteral("运费挂账;保值费挂账;中转费不挂账;送货费挂账;");
    QTest::newRow("扣付, transfer") << QStringLiteral("扣付") << 0x20 << QStringLiteral("运费挂账;保值费不挂账;中转费挂账;送货费不挂账;");
    QTest::newRow("挂账, none") << QStringLiteral("挂账") << 0 << QStringLiteral("运费挂账;保值费不挂账;中转费不挂账;送货费不挂账;");
    // Under 现付 and 双方付 the box stays empty even with every flag bit set, so it is filled only for
    // the on-account payment modes.
    QTest::newRow("现付: empty") << QStringLiteral("现付") << 0x70 << QString();
    QTest::newRow("双方付: empty") << QStringLiteral("双方付") << 0x70 << QString();
}

void TestHwstatusOps::onAccountItems()
{
    QFETCH(QString, fyffs);
    QFETCH(int, hwclass);
    QFETCH(QString, items);
    QCOMPARE(queries::WaybillDetails(waybill(fyffs, hwclass), Local).text.value(QStringLiteral("RzEdit31")), items);
}

void TestHwstatusOps::boxesOfAWaybill()
{
    // 回付 with flag 0x10, unsettled, status 36; freight 30 and pickup freight 12, valuation 2,
    // transfer 5, and no sender delivery fee.
    StatusWaybill w = fees(waybill(QStringLiteral("回付"), 0x10, false, 36), 30, 12, 2, 5, 0);
    w.huono = QStringLiteral("京05-3-001");
    w.optime = QStringLiteral("2024-03-05 10:11:12");
    w.getclass = 1;
    w.hwname = QStringLiteral("五金");
    w.hwbz = QStringLiteral("纸箱");
    w.hwnum = 3;
    w.vipname = QStringLiteral("张三");
    w.vipmobile = QStringLiteral("13800000001");
    w.recname = QStringLiteral("李四");
    w.recmobile = QStringLiteral("13900000001");
    w.hwcontent = QStringLiteral("易碎");
    w.smbz = yuan(1000);
    w.bzfl = 2;
    w.zzwd = QStringLiteral("天津");
    w.zzfy = Currency::fromCents(550);
    w.dshk = Currency::fromCents(12345);
    w.sxf = Currency::fromCents(123);
    const queries::StatusDetails d = queries::WaybillDetails(w, Local);
    auto t = [&d](const char *box) { return d.text.value(QString::fromLatin1(box)); };
    QCOMPARE(t("RzEdit2"), w.tydh);
    QCOMPARE(t("RzEdit3"), QStringLiteral("京05-3-001"));
    // Only the date part of optime is shown, in 年月日 form; the time is dropped.
    QCOMPARE(t("RzEdit4"), QStringLiteral("2024年03月05日"));
    QCOMPARE(t("RzEdit6"), Local);
    QCOMPARE(t("RzEdit10"), QStringLiteral("北京"));
    QCOMPARE(t("RzEdit5"), QStringLiteral("转入"));
    QCOMPARE(t("RzEdit17"), QStringLiteral("五金"));
    QCOMPARE(t("RzEdit18"), QStringLiteral("纸箱"));
    QCOMPARE(t("RzEdit19"), QStringLiteral("3"));
    QCOMPARE(t("RzEdit7"), QStringLiteral("张三"));
    QCOMPARE(t("RzEdit8"), QStringLiteral("13800000001"));
    QCOMPARE(t("RzEdit11"), QStringLiteral("李四"));
    QCOMPARE(t("RzEdit12"), QStringLiteral("13900000001"));
    QCOMPARE(t("RzEdit29"), QStringLiteral("待结束，保值费挂账"));
    QCOMPARE(t("RzEdit30"), QStringLiteral("易碎"));
    QCOMPARE(t("RzEdit22"), QStringLiteral("回付"));
    // 30 sender freight + 12 pickup freight = 42, with the two parts shown separately in boxes 23
    // and 27.
    QCOMPARE(t("RzEdit21"), QStringLiteral("42.00"));
    QCOMPARE(t("RzEdit23"), QStringLiteral("30.00"));
    QCOMPARE(t("RzEdit27"), QStringLiteral("12.00"));
    // The transfer destination followed by the fee as a plain number.
    QCOMPARE(t("RzEdit20"), QStringLiteral("天津5.5"));
    // Declared value × rate in per mille: 1000.00 × 2‰ = 2.00.
    QCOMPARE(t("RzEdit14"), QStringLiteral("1000.00×2‰＝2.00"));
    QCOMPARE(t("RzEdit13"), QStringLiteral("123.45"));
    // The handling fee shows its cents: 123 cents becomes 1.23.
    QCOMPARE(t("RzEdit34"), QStringLiteral("1.23"));
    QCOMPARE(t("RzEdit28"), QStringLiteral("发货方未结算"));
    // 30 + 2 (valuation on account); the transfer fee is not.
    QCOMPARE(t("RzEdit26"), QStringLiteral("32.00"));

    // Second fill: clearing the transfer destination empties box 20 even though the 5.5 fee is
    // still set, and marking the waybill deleted replaces the status text in box 29.
    w.zzwd.clear();
    w.ifjs = true;
    w.ifdel = true;
    const queries::StatusDetails e = queries::WaybillDetails(w, Local);
    QCOMPARE(e.text.value(QStringLiteral("RzEdit20")), QString());
    QCOMPARE(e.text.value(QStringLiteral("RzEdit28")), QStringLiteral("发货方已结算"));
    QCOMPARE(e.text.value(QStringLiteral("RzEdit29")), QStringLiteral("已删除"));
    // With a destination but a zero fee, the fee is still appended, as "0" without decimals.
    w.zzwd = QStringLiteral("天津");
    w.zzfy = Currency();
    QCOMPARE(queries::WaybillDetails(w, Local).text.value(QStringLiteral("RzEdit20")), QStringLiteral("天津0"));
}

void TestHwstatusOps::memberNumberSide_data()
{
    QTest::addColumn<QString>("sendnet");
    QTest::addColumn<QString>("recnet");
    QTest::addColumn<QString>("vipno");
    QTest::addColumn<QString>("senderBox");
    QTest::addColumn<QString>("receiverBox");
    QTest::newRow("sent from here") << Local << QStringLiteral("北京") << QStringLiteral("101") << QStringLiteral("101") << QString();
    // A vipno of "0" is treated as no member, so both boxes stay empty.
    QTest::newRow("sent from here, no member") << Local << QStringLiteral("北京") << QStringLiteral("0") << QString() << QString();
    // The member number goes to the sender box when sendnet is Local and to the receiver box when
    // recnet is Local; a waybill passing through fills neither.
    QTest::newRow("arriving here") << QStringLiteral("北京") << Local << QStringLiteral("101") << QString() << QStringLiteral("101");
    QTest::newRow("passing through") << QStringLiteral("北京") << QStringLiteral("上海") << QStringLiteral("101") << QString() << QString();
}

void TestHwstatusOps::memberNumberSide()
{
    QFETCH(QString, sendnet);
    QFETCH(QString, recnet);
    QFETCH(QString, vipno);
    QFETCH(QString, senderBox);
    QFETCH(QString, receiverBox);
    StatusWaybill w = waybill(QStringLiteral("现付"));
    w.sendnet = sendnet;
    w.recnet = recnet;
    w.vipno = vipno;
    const queries::StatusDetails d = queries::WaybillDetails(w, Local);
    QCOMPARE(d.text.value(QStringLiteral("RzEdit9")), senderBox);
    QCOMPARE(d.text.value(QStringLiteral("RzEdit32")), receiverBox);
}

void TestHwstatusOps::deliveryRule_data()
{
    QTest::addColumn<bool>("ifsend");
    QTest::addColumn<int>("send2");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("senderPays");
    QTest::addColumn<QString>("receiverPays");
    // The sender's 10 delivery fee appears in box 35 only when ifsend is set; send2 goes to box 24
    // whatever ifsend is.
    QTest::newRow("home delivery") << true << 6 << QStringLiteral("送货上门") << "10.00" << "6.00";
    QTest::newRow("receiver pays the delivery") << false << 6 << QStringLiteral("送货上门") << "0.00" << "6.00";
    // 客户提货 only when there is neither home delivery nor a receiver delivery fee; either one alone
    // gives 送货上门.
    QTest::newRow("pickup") << false << 0 << QStringLiteral("客户提货") << "0.00" << "0.00";
}

void TestHwstatusOps::deliveryRule()
{
    QFETCH(bool, ifsend);
    QFETCH(int, send2);
    QFETCH(QString, mode);
    QFETCH(QString, senderPays);
    QFETCH(QString, receiverPays);
    // Settled 现付 with no collection and no pickup freight, so the receiver owes exactly send2; box
    // 25 should equal it.
    StatusWaybill w = fees(waybill(QStringLiteral("现付"), 0, true, 4), 30, 0, 0, 0, 10, ifsend);
    w.send2 = yuan(send2);
    const queries::StatusDetails d = queries::WaybillDetails(w, Local);
    QCOMPARE(d.text.value(QStringLiteral("RzEdit15")), mode);
    QCOMPARE(d.text.value(QStringLiteral("RzEdit35")), senderPays);
    QCOMPARE(d.text.value(QStringLiteral("RzEdit24")), receiverPays);
    // The receiver's delivery fee is part of what the receiver owes.
    QCOMPARE(d.text.value(QStringLiteral("RzEdit25")), yuan(send2).toString(2));
}

void TestHwstatusOps::colours()
{
    // A later fill starts from black: no red left over from the previous waybill.
    const StatusWaybill owing = fees(waybill(QStringLiteral("回付"), 0x50, false, 36), 30, 0, 2, 5, 10);
    const StatusWaybill settled = fees(waybill(QStringLiteral("现付"), 0, true, 80), 30, 0, 2, 5, 10);
    // The owing waybill turns box 35 red; the settled fill checked next must not carry that red
    // over.
    QCOMPARE(queries::WaybillDetails(owing, Local).color.value(QStringLiteral("RzEdit35")), QColor(255, 0, 0));
    const queries::StatusDetails d = queries::WaybillDetails(settled, Local);
    for (const char *box : {"RzEdit13", "RzEdit14", "RzEdit20", "RzEdit21", "RzEdit24", "RzEdit27", "RzEdit35"})
        QCOMPARE(d.color.value(QString::fromLatin1(box)), QColor(0, 0, 0));
    // Box 26 is red even for a settled waybill; the reset below keeps it red as well.
    QCOMPARE(d.color.value(QStringLiteral("RzEdit26")), QColor(255, 0, 0));
}

void TestHwstatusOps::reset()
{
    const queries::StatusDetails d = queries::ClearedDetails();
    // The "<missing>" default tells an absent key apart from one that is present with empty text,
    // so every text box must be present and blank.
    for (int n : {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16, 17, 18, 19, 22, 28, 29, 30, 31, 32, 33})
        QCOMPARE(d.text.value(QStringLiteral("RzEdit%1").arg(n), QStringLiteral("<missing>")), QString());
    // Money boxes reset to "0", not to an empty string or "0.00".
    for (int n : {13, 14, 20, 21, 23, 24, 25, 26, 27, 34, 35})
        QCOMPARE(d.text.value(QStringLiteral("RzEdit%1").arg(n)), QStringLiteral("0"));
    for (int n : {13, 14, 15, 20, 21, 27})
        QCOMPARE(d.color.value(QStringLiteral("RzEdit%1").arg(n)), QColor(0, 0, 0));
    QCOMPARE(d.color.value(QStringLiteral("RzEdit26")), QColor(255, 0, 0));
}

void TestHwstatusOps::searchText()
{
    // The text is trimmed before it is measured and needs at least four characters; 京 counts as
    // one, so "京05-" is enough but "京05" is not.
    QVERIFY(!queries::LongEnoughToSearch(QStringLiteral("123")));
    QVERIFY(!queries::LongEnoughToSearch(QStringLiteral(" 123 ")));
    QVERIFY(queries::LongEnoughToSearch(QStringLiteral("1234")));
    QVERIFY(!queries::LongEnoughToSearch(QStringLiteral("京05")));
    QVERIFY(queries::LongEnoughToSearch(QStringLiteral("京05-")));
    // The parameter holds the trimmed text wrapped in % on both sides, so it matches anywhere in
    // the searched field.
    const ui::GridQuery q = queries::GoodsStatusSearchQuery(QStringLiteral(" 1234 "));
    QCOMPARE(q.params.value(QStringLiteral("p")).toString(), QStringLiteral("%1234%"));
}

void TestHwstatusOps::historyAndCashBookRows()
{
    fixture::Database db;
    fixture::Database::login();
    const qint64 id = qfx::add(qfx::Waybill());
    // A second waybill whose history and cash rows must not show up in id's grids.
    const qint64 other = qfx::add(qfx::Waybill().no(QStringLiteral("0001012403050002")));
    qfx::addHistory(id, QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("录入托运单"), QStringLiteral("托运单"), id);
    // This row and the next share the same second; the expected order relies on the one added
    // later being shown first.
    qfx::addHistory(id, QStringLiteral("2024-03-06 08:00:00"), QStringLiteral("已装车"), QStringLiteral("装车单"), 5);
    qfx::addHistory(id, QStringLiteral("2024-03-06 08:00:00"), QStringLiteral("运费结算"), QStringLiteral("结算单"), 9, QStringLiteral("现结"));
    qfx::addHistory(other, QStringLiteral("2024-03-07 08:00:00"), QStringLiteral("录入托运单"), QStringLiteral("托运单"), other);

    ui::ListGrid h;
    h.setColumns(queries::HistoryColumns());
    // Only id's three rows come back; the row for other is filtered out by HistoryQuery(id).
    h.open(qfx::conn(), queries::HistoryQuery(id));
    // Newest first; of two at the same second the later one first.
    QCOMPARE(h.shownValues(QStringLiteral("status")),
             (QVariantList{QStringLiteral("运费结算"), QStringLiteral("已装车"), QStringLiteral("录入托运单")}));
    // The row on the 6th is the newest, and only its date is shown, in 年月日 form.
    QCOMPARE(h.cellText(0, h.columnOf(QStringLiteral("optime"))), QStringLiteral("2024年03月06日"));

    // The fifth argument is a sign that is applied to the amount: 1 for money in, -1 for money
    // out.
    qfx::addCash(id, QStringLiteral("托运单"), QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("收取货物"), 1,
                 Currency::fromCents(3010));
    qfx::addCash(id, QStringLiteral("托运单"), QStringLiteral("2024-03-08 14:30:00"), QStringLiteral("托运单修改"), -1,
                 Currency::fromCents(1005));
    qfx::addCash(id, QStringLiteral("装车单"), QStringLiteral("2024-03-06 08:00:00"), QStringLiteral("货物装车"), -1, yuan(99));
    qfx::addCash(other, QStringLiteral("托运单"), QStringLiteral("2024-03-05 10:00:00"), QStringLiteral("收取货物"), 1, yuan(77));
    ui::ListGrid c;
    c.setColumns(queries::CashBookColumns());
    c.open(qfx::conn(), queries::CashBookQuery(id));
    // Of the three rows for id, the 装车单 one is excluded along with other's row, leaving the two
    // 托运单 rows.
    QCOMPARE(c.rowCount(), 2);
    const int signedCol = c.columnOf(QStringLiteral("实际收支"));
    // The newest row (8 March) comes first: -1 × 10.05 = -10.05, then 1 × 30.10 = 30.10.
    QCOMPARE(c.cellText(0, signedCol), QStringLiteral("-10.05"));
    QCOMPARE(c.cellText(1, signedCol), QStringLiteral("30.10"));
    // The time of a cash row is shown down to the hour, as 月日时.
    QCOMPARE(c.cellText(0, c.columnOf(QStringLiteral("optime"))), QStringLiteral("03月08日14时"));
    // Footer sum of the signed column: 30.10 − 10.05 = 20.05; the xgtype footer shows 2, matching
    // the two rows, and fyname carries the 合计 label.
    QCOMPARE(c.footerCellText(signedCol), QStringLiteral("20.05"));
    QCOMPARE(c.footerCellText(c.columnOf(QStringLiteral("xgtype"))), QStringLiteral("2"));
    QCOMPARE(c.footerCellText(c.columnOf(QStringLiteral("fyname"))), QStringLiteral("合计"));
}

// The form reads the waybill from its list's current row, the plain logic
// from a dataset: both go through the one reader of a waybill row and give
// the same exact amounts.
void TestHwstatusOps::bothReadersAgree()
{
    fixture::Database db;
    fixture::Database::login();
    // The raw values reach past the form's usual cases: padded text, sub-cent and four-decimal
    // amounts, a null fee, a very large amount and null text.
    db::Query ins(qfx::conn(), QStringLiteral(
        "insert into t_tyd(tydh,huono,sendnet,recnet,vipno,vipname,fyffs,sendyf,recyf,dshk,smbz,bzf,sendfy,send2,zzfy,"
        "sxf,hwnum,hwstatus,hwclass,getclass,bzfl,ifdel,ifjs,ifsend,optime,zzwd,hwname) values("
        "'0001012403050009','京-9','本地网点','北京','101','张三',' 回付 ',12345678.9999,0.1,0.0001,7.5,null,3.3333,"
        "0.3,99999999.99,1.05,3,36,80,1,2,0,0,1,'2024-03-05 10:00:00',null,'五金')"));
    const qint64 id = ins.insert();

    db::Query q(qfx::conn(), QStringLiteral("select * from t_tyd where id=:id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    // a reads the row straight from the query; b reads the grid's current row through a lookup by
    // field name. Both must yield identical fields.
    const StatusWaybill a = queries::StatusWaybillFrom(q);
    ui::ListGrid g;
    g.setColumns(queries::StatusWaybillColumns());
    g.open(qfx::conn(), queries::WaybillByIdQuery(id));
    const StatusWaybill b = queries::StatusWaybillFrom([&g](const QString &f) { return g.currentValue(f); });

    for (const StatusWaybill &w : {a, b}) {
        QCOMPARE(w.id, id);
        // The payment mode is kept with its padding, not trimmed on reading.
        QCOMPARE(w.fyffs, QStringLiteral(" 回付 "));
        QCOMPARE(w.sendyf, Currency::fromString(QStringLiteral("12345678.9999")));
        QCOMPARE(w.recyf, Currency::fromString(QStringLiteral("0.1")));
        // 0.0001 becomes one raw unit, so both readers keep four decimal places rather than
        // rounding to cents.
        QCOMPARE(w.dshk, Currency::fromRaw(1));
        QCOMPARE(w.smbz, Currency::fromString(QStringLiteral("7.5")));
        QCOMPARE(w.bzf, Currency());
        QCOMPARE(w.sendfy, Currency::fromString(QStringLiteral("3.3333")));
        QCOMPARE(w.send2, Currency::fromString(QStringLiteral("0.3")));
        // 99999999.99 compares equal to MoneyCeiling through both readers.
        QCOMPARE(w.zzfy, MoneyCeiling);
        QCOMPARE(w.sxf, Currency::fromString(QStringLiteral("1.05")));
        QCOMPARE(w.hwclass, 80);
        QCOMPARE(w.hwstatus, 36);
        QVERIFY(w.ifsend && !w.ifjs && !w.ifdel);
        QCOMPARE(w.zzwd, QString());
    }
    // The derived amounts and on-account items must match too, not only the raw fields.
    QCOMPARE(queries::AmountsOf(a).sendyf, queries::AmountsOf(b).sendyf);
    QCOMPARE(queries::OnAccountItems(a), queries::OnAccountItems(b));
}

QTEST_MAIN(TestHwstatusOps)
#include "tst_hwstatusops.moc"
