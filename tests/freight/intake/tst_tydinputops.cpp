// Waybill intake without the window: fee calculation, numbers, the checks,
// the one-transaction save with its cash-book differences, the stock list
// and deleting.
#include "freight/intake/TydinputOps.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "platform/db/Db.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListGrid.h"
#include "tests/support/Fixture.h"

#include <QTest>

using namespace text;

using namespace common;

using namespace intake;

namespace {

// Builds money from an ASCII literal such as "10.5"; the test data holds only digits and a point,
// so Latin-1 decoding is enough.
Currency Y(const char *t) { return Currency::fromString(QString::fromLatin1(t)); }

// Sets each of the nine deferred-fee globals from its own bit of the mask, so setRules(0) clears
// them all and a data row's rules value decides exactly which fees are deferred for that row.
void setRules(int bits)
{
    ValuationOnReturn = bits & DeferredFeeRules::ValuationOnReturn;
    TransferOnReturn = bits & DeferredFeeRules::TransferOnReturn;
    DeliveryOnReturn = bits & DeferredFeeRules::DeliveryOnReturn;
    ValuationOnDeduct = bits & DeferredFeeRules::ValuationOnDeduct;
    TransferOnDeduct = bits & DeferredFeeRules::TransferOnDeduct;
    DeliveryOnDeduct = bits & DeferredFeeRules::DeliveryOnDeduct;
    ValuationOnAccount = bits & DeferredFeeRules::ValuationOnAccount;
    TransferOnAccount = bits & DeferredFeeRules::TransferOnAccount;
    DeliveryOnAccount = bits & DeferredFeeRules::DeliveryOnAccount;
}

// Sets all six payment-method permissions at once; allowAll(false) followed by switching single
// flags back on is how paymentMethodList builds a partial set.
void allowAll(bool on = true)
{
    AllowPayNow = AllowPayOnPickup = AllowSplitPay = AllowDeductFromCod = AllowPayOnReturn = AllowOnAccount = on;
}

// Fee parameters of the tests: both fees per started thousand, rate 2,
// minimum 2 for the handling fee, no minimum for the valuation fee.
void feeParameters()
{
    CodFeeMode = 0;
    CodFeeRate = 2;
    CodFeeThreshold = 500;
    // With rate 2 per started thousand and this minimum, an amount of 102 and one of 1000 each
    // cost a handling fee of 2, which is the sxf the save tests expect.
    CodFeeMin = 2;
    ValuationFeeMode = 0;
    ValuationFeeRate = 2;
    ValuationFeeThreshold = 500;
    ValuationFeeMin = 0;
}

// Reads the first column of the opened result by its name, so it suits single-value statements
// such as select count(*).
qint64 count(const QString &sql)
{
    db::Query q(frm_dm->ADOC, sql);
    q.open();
    return q.toInt64(q.fieldNames().value(0));
}

// Parses only the fixed "yyyy-MM-dd HH:mm:ss" form; other text gives an invalid QDateTime, which
// would quietly change the numbering and dating checks.
QDateTime at(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Writes a bare waybill row straight into t_tyd, bypassing SaveWaybill, so the numbering tests can
// seed any number, time, branches and deleted flag; recnet comes before sendnet among the
// parameters.
void addWaybill(const QString &tydh, const QString &huono, const char *when, const QString &recnet = QStringLiteral("北京"),
                const QString &sendnet = QStringLiteral("本地网点"), int ifdel = 0)
{
    // The status column is fixed at 4, the status saveNewPayNow finds on a waybill SaveWaybill has
    // just stored.
    db::Query q(frm_dm->ADOC, QStringLiteral("insert into t_tyd(tydh,huono,sendnet,recnet,getdatetime,ifdel,hwstatus) "
                                             "values(:t,:h,:s,:r,:g,:d,4)"));
    q.bind(QStringLiteral("t"), tydh)
        .bind(QStringLiteral("h"), huono)
        .bind(QStringLiteral("s"), sendnet)
        .bind(QStringLiteral("r"), recnet)
        .bind(QStringLiteral("g"), QString::fromLatin1(when))
        .bind(QStringLiteral("d"), ifdel);
    q.exec();
}

// A complete new "现付" waybill: freight 100, valuation fee 2, delivery fee 10.50.
WaybillEntry payNowEntry()
{
    // The figures agree as recalculated() leaves them: paid now is 100 + 2 + 10.50 = 112.50, cut
    // to the whole yuan 112 (see the "whole yuan paid now" fee row).
    WaybillEntry w;
    w.tydh = QStringLiteral("T1");
    w.huono = QStringLiteral("京14-3-001");
    w.sendnet = QStringLiteral("本地网点");
    w.recnet = QStringLiteral("北京");
    w.vipname = QStringLiteral("张三");
    w.vipmobile = QStringLiteral("13800000001");
    w.recname = QStringLiteral("李四");
    w.recmobile = QStringLiteral("13900000002");
    w.fyffs = PaymentMethod::PayNow;
    w.totalFreight = Y("100");
    w.sendyf = Y("100");
    w.smbz = Y("1000");
    // Rate 2 on the declared value 1000 gives the valuation fee 2 stored in bzf.
    w.bzfl = 2;
    w.bzf = Y("2");
    w.ifsend = true;
    w.sendfy = Y("10.5");
    w.sendfytotel = Y("112");
    w.hwname = QStringLiteral("电脑");
    w.hwbz = QStringLiteral("纸箱");
    w.hwnum = 3;
    w.getdatetime = at("2024-03-14 09:30:00");
    return w;
}

// The entry with its fees recalculated as the form does before saving.
WaybillEntry recalculated(WaybillEntry w)
{
    // Runs the form's three steps: copy the fee fields out, calculate, write the results back; the
    // entry is taken by value, so the caller's copy keeps its typed figures.
    ApplyFees(w, CalculateFees(FeeFieldsOf(w)));
    return w;
}

// One cash-book row of a waybill: its amount, the memo read from jkcontent and paymentid, which is
// 0 until the tests mark the row handed in by setting it non-zero.
struct CashRow {
    Currency payje;
    QString memo;
    int paymentid;
};
QList<CashRow> cashRows(qint64 id)
{
    // Ordered by id, so index 0 is the first row booked and difference rows follow it.
    db::Query q(frm_dm->ADOC, QStringLiteral("select * from t_paymentdetail where xgid=:id order by id"));
    q.bind(QStringLiteral("id"), id);
    q.open();
    QList<CashRow> out;
    for (q.first(); !q.eof(); q.next())
        out << CashRow{q.money(QStringLiteral("payje")), q.str(QStringLiteral("jkcontent")), q.toInt(QStringLiteral("paymentid"))};
    return out;
}

// A database as the fixture makes it, with the fee parameters, rules and
// payment methods of these tests (the fixture's loading overwrites them).
struct Setup {
    // The fixture database is a member, so it is built, and loads its settings, before the
    // constructor body resets the globals; it lives for the scope of the test function.
    fixture::Database d;
    Setup()
    {
        feeParameters();
        setRules(0);
        allowAll();
    }
};

} // namespace

// Each private slot is one test; init() runs before each, and every database test makes its own
// Setup, so no rows carry over between test functions.
class TestTydinputOps : public QObject {
    Q_OBJECT
private slots:
    // Qt calls this before every test function, including the fee tests that open no database, so
    // rule and permission changes made by one test never reach the next.
    void init()
    {
        feeParameters();
        setRules(0);
        allowAll();
    }

    // ------------------------------------------------------------ fees

    void fees_data()
    {
        // F is the freight, S and R the sender and receiver shares, D the delivery fee, T the
        // transfer fee and C the collect-on-delivery amount; expP is what is paid now, expH what
        // is deferred, messages the number of notices.
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("rules");        // DeferredFeeRules bits
        QTest::addColumn<QString>("F");
        QTest::addColumn<QString>("S");
        QTest::addColumn<QString>("R");
        QTest::addColumn<int>("valuationRate");   // declared value 1000 at this rate gives V
        QTest::addColumn<QString>("D");
        QTest::addColumn<QString>("T");
        QTest::addColumn<QString>("C");
        QTest::addColumn<bool>("waitForNotice");
        QTest::addColumn<QString>("expS");
        QTest::addColumn<QString>("expR");
        QTest::addColumn<QString>("expC");
        QTest::addColumn<QString>("expP");
        QTest::addColumn<QString>("expH");
        QTest::addColumn<int>("messages");

        // 现付: 100 freight + 2 valuation + 10.50 delivery = 112.50, paid now as 112.
        QTest::newRow("现付") << "现付" << 0 << "100" << "0" << "0" << 2 << "10.50" << "0" << "0" << false
                            << "100" << "0" << "0" << "112" << "0" << 0;
        // 提付 moves the freight to the receiver share, so only the fees are paid now: 2 + 10.50 =
        // 12.50, cut to 12.
        QTest::newRow("提付") << "提付" << 0 << "100" << "0" << "0" << 2 << "10.50" << "0" << "0" << false
                            << "0" << "100" << "0" << "12" << "0" << 0;
        // With no shares typed the freight is halved and the odd yuan goes to the sender: 101
        // gives 51 and 50, and the sender's 51 is paid now.
        QTest::newRow("双方付 halves, odd yuan to the sender") << "双方付" << 0 << "101" << "0" << "0" << 0 << "0" << "0"
                                                             << "0" << false << "51" << "50" << "0" << "51" << "0" << 0;
        // A typed sender share below the freight is kept and the receiver gets the rest, 101 - 30
        // = 71, replacing the typed 50.
        QTest::newRow("双方付 keeps the typed sender share") << "双方付" << 0 << "101" << "30" << "50" << 0 << "0" << "0"
                                                           << "0" << false << "30" << "71" << "0" << "30" << "0" << 0;
        // The receiver share follows a freight change: 80 - 30 = 50, not the stale 71.
        QTest::newRow("双方付 after the freight changed") << "双方付" << 0 << "80" << "30" << "71" << 0 << "0" << "0"
                                                        << "0" << false << "30" << "50" << "0" << "30" << "0" << 0;
        // A sender share above the freight cannot stand, so the freight is halved instead: 80
        // gives 40 and 40.
        QTest::newRow("双方付 sender share above the freight") << "双方付" << 0 << "80" << "120" << "50" << 0 << "0"
                                                             << "0" << "0" << false << "40" << "40" << "0" << "40"
                                                             << "0" << 0;
        // A sender share equal to the freight, as 现付 leaves it, is halved too, as is the zero
        // sender share 提付 leaves in the next row.
        QTest::newRow("双方付 from 现付") << "双方付" << 0 << "100" << "100" << "0" << 0 << "0" << "0" << "0" << false
                                       << "50" << "50" << "0" << "50" << "0" << 0;
        QTest::newRow("双方付 from 提付") << "双方付" << 0 << "100" << "0" << "100" << 0 << "0" << "0" << "0" << false
                                       << "50" << "50" << "0" << "50" << "0" << 0;
        // With ValuationOnReturn set, rate 3 on 1000 gives a valuation fee of 3 that joins the
        // freight in H, 100 + 3 = 103, while the delivery fee 5 is paid now.
        QTest::newRow("回付, valuation fee deferred")
            << "回付" << DeferredFeeRules::ValuationOnReturn << "100" << "0" << "0" << 3 << "5" << "0" << "0" << false
            << "100" << "0" << "0" << "5" << "103" << 0;
        // A collect-on-delivery amount of 20 is reset to 0 for 回付 with one message; every other
        // result equals the previous row.
        QTest::newRow("回付 corrects the collect-on-delivery amount")
            << "回付" << DeferredFeeRules::ValuationOnReturn << "100" << "0" << "0" << 3 << "5" << "0" << "20" << false
            << "100" << "0" << "0" << "5" << "103" << 1;
        // 挂账 defers the freight, and fees paid now are cut to whole yuan one by one: 2.50 and 2.50
        // give 2 + 2 = 4, where the next row pays 100 + 2.50 + 2.50 = 105 whole.
        QTest::newRow("挂账 truncates after each fee") << "挂账" << 0 << "100" << "0" << "0" << 0 << "2.50" << "2.50"
                                                     << "0" << false << "100" << "0" << "0" << "4" << "100" << 0;
        QTest::newRow("现付 with the same fees") << "现付" << 0 << "100" << "0" << "0" << 0 << "2.50" << "2.50" << "0"
                                               << false << "100" << "0" << "0" << "105" << "0" << 0;
        // With all three fees deferred as well, nothing is paid now and H also adds whole yuan per
        // fee: 100 + 3 + 2 + 2 = 107, not 108.
        QTest::newRow("挂账, every fee deferred")
            << "挂账"
            << (DeferredFeeRules::ValuationOnAccount | DeferredFeeRules::DeliveryOnAccount
                | DeferredFeeRules::TransferOnAccount)
            << "100" << "0" << "0" << 3 << "2.50" << "2.50" << "0" << false << "100" << "0" << "0" << "0" << "107" << 0;
        // 扣付 caps the deferred part at what the amount covers after its handling fee: 50 less 2
        // leaves 48.
        QTest::newRow("扣付 capped by the amount") << "扣付" << 0 << "100" << "0" << "0" << 3 << "0" << "0" << "50"
                                                 << false << "100" << "0" << "50" << "52" << "48" << 0;
        // Within the cap the freight and both deducted fees are deferred, 100 + 3 + 7 = 110, well
        // under 500 less its handling fee 2; only the delivery fee 5 is paid now.
        QTest::newRow("扣付 within the amount, fees deducted")
            << "扣付" << (DeferredFeeRules::ValuationOnDeduct | DeferredFeeRules::TransferOnDeduct) << "100" << "0"
            << "0" << 3 << "5" << "7" << "500" << false << "100" << "0" << "500" << "5" << "110" << 0;
        // At exactly the cap (H = C - K = 100) the deferred part is deducted in
        // full and the delivery fee stays paid now.
        QTest::newRow("扣付 at exactly the cap") << "扣付" << 0 << "100" << "0" << "0" << 0 << "5" << "0" << "102"
                                               << false << "100" << "0" << "102" << "5" << "100" << 0;
        // 等通知 clears the collect-on-delivery amount with one message; the cap then falls to 0, so
        // nothing is deferred and the whole 100 is paid now.
        QTest::newRow("等通知 clears the amount, then the cap")
            << "扣付" << 0 << "100" << "0" << "0" << 0 << "0" << "0" << "100" << true << "100" << "0" << "0" << "100"
            << "0" << 1;
        // Paid-now totals are cut, not rounded: 99.99 gives 99, while the sender share keeps its
        // cents.
        QTest::newRow("whole yuan paid now") << "现付" << 0 << "99.99" << "0" << "0" << 0 << "0" << "0" << "0" << false
                                             << "99.99" << "0" << "0" << "99" << "0" << 0;
        // With no method, or one not in the list, the typed shares stay as they are and both
        // totals are 0; V is still worked out, as the check after the call shows for every row.
        QTest::newRow("no method") << "" << 0 << "100" << "30" << "20" << 2 << "5" << "0" << "0" << false << "30"
                                   << "20" << "0" << "0" << "0" << 0;
        QTest::newRow("unknown method") << "月结" << 0 << "100" << "30" << "20" << 2 << "5" << "0" << "0" << false
                                        << "30" << "20" << "0" << "0" << "0" << 0;
    }
    void fees()
    {
        QFETCH(QString, method);
        QFETCH(int, rules);
        QFETCH(QString, F);
        QFETCH(QString, S);
        QFETCH(QString, R);
        QFETCH(int, valuationRate);
        QFETCH(QString, D);
        QFETCH(QString, T);
        QFETCH(QString, C);
        QFETCH(bool, waitForNotice);
        setRules(rules);
        FeeFields f;
        f.method = method;
        f.F = Currency::fromString(F);
        f.S = Currency::fromString(S);
        f.R = Currency::fromString(R);
        // Every row types 77 here and every row expects the rule's result in V, so a typed
        // valuation fee never survives the calculation.
        f.V = Y("77");   // typed over; the rule replaces it
        // Rows with rate 0 also leave the declared value empty, so V must come out as 0.
        f.declaredValue = valuationRate ? Y("1000") : Currency();
        f.rate = Currency::fromYuan(valuationRate);
        f.D = Currency::fromString(D);
        f.T = Currency::fromString(T);
        f.C = Currency::fromString(C);
        f.waitForNotice = waitForNotice;
        const FeeOutcome o = CalculateFees(f);
        // A declared value of 1000 at rate r per started thousand gives exactly r, e.g. 3 in the
        // 回付 rows.
        QCOMPARE(o.fields.V, Currency::fromYuan(valuationRate));
        QTEST(o.fields.S.toPlainString(), "expS");
        QTEST(o.fields.R.toPlainString(), "expR");
        QTEST(o.fields.C.toPlainString(), "expC");
        QTEST(o.P.toPlainString(), "expP");
        QTEST(o.H.toPlainString(), "expH");
        QTEST(int(o.messages.size()), "messages");
        // Both captions are the fixed prefix followed by the total in Chinese capitals.
        QCOMPARE(o.pCaption, QStringLiteral("（大写）：") + AmountToChineseCapital(o.P));
        QCOMPARE(o.hCaption, QStringLiteral("（大写）：") + AmountToChineseCapital(o.H));
    }

    void feeMessagesAndBoxes()
    {
        FeeFields f;
        f.method = PaymentMethod::PayNow;
        f.C = Y("100");
        // 等通知 with an amount to collect yields a refusal message, here under 现付; the sender box
        // stays enabled but read-only and the receiver box is disabled.
        f.waitForNotice = true;
        FeeOutcome o = CalculateFees(f);
        QCOMPARE(o.messages, QStringList{QStringLiteral("等通知方式不允许有代收货款！")});
        QVERIFY(o.sBox.enabled && o.sBox.readOnly && !o.rBox.enabled && o.rBox.readOnly);

        // Resetting to {} clears every field, so the 回付 case starts from defaults.
        f = {};
        f.method = PaymentMethod::PayOnReturn;
        f.C = Y("5");
        o = CalculateFees(f);
        QCOMPARE(o.messages, QStringList{QStringLiteral("回付方式不允许有代收货款，系统自动更正为0。")});

        // 双方付 makes both shares editable; the other fields are still those of the 回付 case.
        f.method = PaymentMethod::SplitPay;
        o = CalculateFees(f);
        QVERIFY(o.sBox.enabled && !o.sBox.readOnly && o.rBox.enabled && !o.rBox.readOnly);
        // 提付 disables the sender box and leaves the receiver box enabled but read-only.
        f.method = PaymentMethod::PayOnPickup;
        o = CalculateFees(f);
        QVERIFY(!o.sBox.enabled && o.rBox.enabled && o.rBox.readOnly);
        // An unknown method makes both read-only and leaves their enabled state.
        f.method = QStringLiteral("x");
        o = CalculateFees(f);
        QVERIFY(o.sBox.readOnly && o.rBox.readOnly && !o.sBox.enabledChanged && !o.rBox.enabledChanged);
        // With nothing set the paid-now total is 0 and its caption reads zero yuan.
        QCOMPARE(o.pCaption, QStringLiteral("（大写）：零元整"));
    }

    // ------------------------------------------------------------ payment-method list

    void paymentMethodList()
    {
        // With only three methods allowed the list keeps the fixed order and drops the others; 回付
        // is offered only without an amount to collect and 扣付 only with one.
        allowAll(false);
        AllowPayNow = AllowPayOnReturn = AllowOnAccount = true;
        QCOMPARE(PaymentMethodList(Currency()), (QStringList{"现付", "回付", "挂账"}));
        QCOMPARE(PaymentMethodList(Y("100")), (QStringList{"现付", "挂账"}));
        allowAll();
        QCOMPARE(PaymentMethodList(Currency()), (QStringList{"现付", "提付", "双方付", "回付", "挂账"}));
        QCOMPARE(PaymentMethodList(Y("100")), (QStringList{"现付", "提付", "双方付", "扣付", "挂账"}));
    }

    // ------------------------------------------------------------ numbers

    void waybillNumber()
    {
        // The login made here supplies the operator details the proposal is built from; with no
        // waybills counted the serial starts at 0001.
        Setup s;
        fixture::Database::login(1, QStringLiteral("岱禾公司"), QStringLiteral("01"));
        auto &c = frm_dm->ADOC;
        const QDateTime entry = at("2024-03-14 10:00:00");
        QCOMPARE(MakeWaybillNumber(c, entry), QStringLiteral("0001012403140001"));
        // Last month, another branch and a typed number ending in letters do not count.
        addWaybill(QStringLiteral("0001012402280077"), {}, "2024-02-28 10:00:00");
        // The sender branch is the last argument, so this row is sent from 北京, another branch, and
        // is not counted.
        addWaybill(QStringLiteral("0002012403010099"), {}, "2024-03-01 10:00:00", QStringLiteral("本地网点"), QStringLiteral("北京"));
        addWaybill(QStringLiteral("手写ABCD"), {}, "2024-03-02 10:00:00");
        QCOMPARE(MakeWaybillNumber(c, entry), QStringLiteral("0001012403140001"));
        // Another operator's and a deleted waybill count.
        addWaybill(QStringLiteral("0001022403020041"), {}, "2024-03-02 10:00:00", QStringLiteral("北京"),
                   QStringLiteral("本地网点"), 1);
        // A deleted waybill of another operator still holds its serial: the highest counted is
        // 0041, so the proposal is 0042.
        QCOMPARE(MakeWaybillNumber(c, entry), QStringLiteral("0001012403140042"));
        // A back-dated waybill counts from the first of its own month to today.
        QCOMPARE(MakeWaybillNumber(c, at("2024-02-10 08:00:00")), QStringLiteral("0001012402100078"));
        // After the 9999th waybill the proposals never repeat a number.
        addWaybill(QStringLiteral("0001012403149999"), {}, "2024-03-14 11:00:00");
        const QString n10000 = MakeWaybillNumber(c, entry);
        QCOMPARE(n10000, QStringLiteral("00010124031410000"));
        addWaybill(n10000, {}, "2024-03-14 11:05:00");
        QCOMPARE(MakeWaybillNumber(c, entry), QStringLiteral("00010124031410001"));
        // A proposal some waybill already holds (typed by hand) is skipped.
        addWaybill(QStringLiteral("0001012404010001"), {}, "2024-03-31 23:00:00", QStringLiteral("北京"), QStringLiteral("上海"));
        QCOMPARE(MakeWaybillNumber(c, at("2024-04-01 08:00:00")), QStringLiteral("0001012404010002"));
    }

    void goodsNumber()
    {
        Setup s;
        auto &c = frm_dm->ADOC;
        const QDateTime entry = at("2024-03-14 10:00:00");
        // The destination is trimmed and its short name becomes the prefix; after it come the day
        // of the month, the number passed last and a three-digit serial.
        QCOMPARE(MakeGoodsNumber(c, QStringLiteral(" 北京 "), entry, 3), QStringLiteral("京14-3-001"));
        addWaybill(QStringLiteral("a"), QStringLiteral("京14-3-001"), "2024-03-14 00:00:00");
        addWaybill(QStringLiteral("b"), QStringLiteral("京14-2-007"), "2024-03-14 23:59:59", QStringLiteral("北京"),
                   QStringLiteral("本地网点"), 1);
        addWaybill(QStringLiteral("c"), QStringLiteral("京13-1-050"), "2024-03-13 23:59:59");
        addWaybill(QStringLiteral("d"), QStringLiteral("沪14-1-090"), "2024-03-14 12:00:00", QStringLiteral("上海"));
        addWaybill(QStringLiteral("e"), QStringLiteral("手写货号"), "2024-03-14 12:00:00");
        // Serials are counted per prefix and day, deleted rows included and whatever middle number
        // they carry: 001 and the deleted 007 give 008; the previous day's 050 and the typed text
        // do not count.
        QCOMPARE(MakeGoodsNumber(c, QStringLiteral("北京"), entry, 5), QStringLiteral("京14-5-008"));
        // 上海 keeps its own series, so 090 gives 091.
        QCOMPARE(MakeGoodsNumber(c, QStringLiteral("上海"), entry, 1), QStringLiteral("沪14-1-091"));
        // A branch with no rows that day starts at 001.
        QCOMPARE(MakeGoodsNumber(c, QStringLiteral("本地网点"), entry, 2), QStringLiteral("本14-2-001"));
        // No destination yet: no prefix, counting the rows without one.
        QCOMPARE(MakeGoodsNumber(c, QString(), entry, 2), QStringLiteral("14-2-001"));
        // The serial is a plain number: beyond 255 it goes on.
        addWaybill(QStringLiteral("f"), QStringLiteral("京14-1-256"), "2024-03-14 13:00:00");
        // The serial is not limited to a byte: 256 gives 257, and 999 gives 1000 with no cut back
        // to three digits.
        QCOMPARE(MakeGoodsNumber(c, QStringLiteral("北京"), entry, 1), QStringLiteral("京14-1-257"));
        addWaybill(QStringLiteral("g"), QStringLiteral("京14-1-999"), "2024-03-14 13:00:00");
        QCOMPARE(MakeGoodsNumber(c, QStringLiteral("北京"), entry, 1), QStringLiteral("京14-1-1000"));
        // The whole numeric tail counts: after 1000 comes 1001, never 1000 again.
        addWaybill(QStringLiteral("h"), QStringLiteral("京14-1-1000"), "2024-03-14 13:10:00");
        QCOMPARE(MakeGoodsNumber(c, QStringLiteral("北京"), entry, 1), QStringLiteral("京14-1-1001"));
        addWaybill(QStringLiteral("i"), QStringLiteral("京14-1-1001"), "2024-03-14 13:20:00");
        // The middle number does not split the series: with 4 in the middle the next serial is
        // still 1002.
        QCOMPARE(MakeGoodsNumber(c, QStringLiteral("北京"), entry, 4), QStringLiteral("京14-4-1002"));
        // A typed goods number ending in a run of digits too long for a serial is passed over.
        addWaybill(QStringLiteral("j"), QStringLiteral("京12345678901234567890"), "2024-03-14 13:30:00");
        // A twenty-digit tail is not read as a serial, so the highest stays 1001.
        QCOMPARE(MakeGoodsNumber(c, QStringLiteral("北京"), entry, 1), QStringLiteral("京14-1-1002"));
    }

    // ------------------------------------------------------------ checks

    void validationOrder()
    {
        Setup s;
        auto &d = s.d;
        // Member 7 exists while the entry names member 8, which drives the last two checks.
        fixture::execSql(d.dir.dbPath(), QStringLiteral("insert into t_vip(vipno,vipname,vippra) values('7','王五',0)"));
        auto &c = frm_dm->ADOC;
        WaybillEntry w;
        w.fyffs = QStringLiteral("月结");
        w.vipno = QStringLiteral("8");
        auto expect = [&](const char *message, Field focus) {
            const Check k = ValidateWaybill(c, w);
            QCOMPARE(k.message, QString::fromUtf8(message));
            QCOMPARE(int(k.focus), int(focus));
        };
        // Without a login the permission check comes first, with no field to focus.
        expect("您没有操作权限！", Field::None);
        fixture::Database::login();
        expect("请输入或选择到货网点。", Field::Destination);
        w.recnet = QStringLiteral("北京");
        // A name of spaces counts as empty.
        w.vipname = QStringLiteral("  ");
        expect("请输入发货人。", Field::Sender);
        w.vipname = QStringLiteral("张三");
        expect("请输入发货电话。", Field::SenderPhone);
        w.vipmobile = QStringLiteral("13800000001");
        expect("请输入货物件数。", Field::Pieces);
        w.hwnum = 2;
        // 月结 is no known method.
        expect("选择的运费付款方式不正确，请重新选择。", Field::Method);
        // The method is trimmed before it is matched, so " 扣付 " counts as 扣付 and is refused only
        // while that method is forbidden.
        w.fyffs = QStringLiteral(" 扣付 ");
        AllowDeductFromCod = false;
        expect("选择的运费付款方式被禁止，请重新选择。", Field::Method);
        AllowDeductFromCod = true;
        // 扣付 without an amount to deduct from, even with nothing to deduct.
        expect("扣付方式不允许代收款为0！", Field::Cod);
        // 扣付: freight 100 + deducted transfer fee 8 + handling fee 2 = 110.
        TransferOnDeduct = true;
        w.totalFreight = Y("100");
        w.zzfy = Y("8");
        w.bzf = Y("3");      // not deducted: no rule
        w.dshk = Y("109.99");
        // One cent short of 110 is refused; 110 itself passes on to the member checks.
        expect("代收货款太少，不能选择扣付！", Field::Cod);
        w.dshk = Y("110");
        expect("会员编号没找到。", Field::MemberNo);
        w.vipno = QStringLiteral("7");
        // The number is found but the stored name differs from the sender, so number and name must
        // match.
        expect("会员编号与会员名称不一致。", Field::MemberNo);
        w.vipname = QStringLiteral("王五");
        QVERIFY(ValidateWaybill(c, w).ok());
        // An empty member number skips the member checks.
        w.vipno.clear();
        QVERIFY(ValidateWaybill(c, w).ok());
    }

    // Every number field of the entry at its bounds.
    void bounds_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");   // empty: within the range
        // Each money field's message is its caption followed by this shared range text.
        const QString money = QStringLiteral("必须在 0.00 到 99,999,999.99 之间！");
        struct M { Field f; const char *caption; };
        for (const M m : {M{Field::Freight, "总运费"}, M{Field::DeclaredValue, "声明价值"}, M{Field::Cod, "代收货款"},
                          M{Field::DeliveryFee, "送货费"}, M{Field::TransferFee, "中转费"},
                          M{Field::SenderFreight, "现付运费"}, M{Field::PickupFreight, "提付运费"},
                          M{Field::ValuationFee, "保值费用"}}) {
            const QString caption = QString::fromUtf8(m.caption);
            auto row = [&](const char *what) { return qPrintable(caption + u' ' + QString::fromLatin1(what)); };
            // Five rows per money field: one cent below zero, zero, the ceiling, one cent above it
            // and a 14-digit value, which Currency holds but the check refuses.
            QTest::newRow(row("negative")) << int(m.f) << "-0.01" << caption + money;
            QTest::newRow(row("zero")) << int(m.f) << "0" << "";
            QTest::newRow(row("ceiling")) << int(m.f) << "99999999.99" << "";
            QTest::newRow(row("one above")) << int(m.f) << "100000000" << caption + money;
            QTest::newRow(row("14 digits")) << int(m.f) << "99999999999999" << caption + money;
        }
        // Pieces and rate are whole numbers with their own ranges and messages.
        const QString pieces = QStringLiteral("货物件数必须在 0 到 999,999 之间！");
        QTest::newRow("货物件数 negative") << int(Field::Pieces) << "-3" << pieces;
        QTest::newRow("货物件数 ceiling") << int(Field::Pieces) << "999999" << "";
        QTest::newRow("货物件数 one above") << int(Field::Pieces) << "1000000" << pieces;
        const QString rate = QStringLiteral("保值比率必须在 0 到 2,097,151 之间！");
        QTest::newRow("保值比率 negative") << int(Field::Rate) << "-1" << rate;
        QTest::newRow("保值比率 zero") << int(Field::Rate) << "0" << "";
        QTest::newRow("保值比率 ceiling") << int(Field::Rate) << "2097151" << "";
        QTest::newRow("保值比率 one above") << int(Field::Rate) << "2097152" << rate;
    }
    void bounds()
    {
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        Setup s;
        fixture::Database::login();
        // Starts from a complete, valid entry so only the field under test can fail.
        WaybillEntry w = payNowEntry();
        w.zzwd = QStringLiteral("广州");
        const Currency v = Currency::fromString(value);
        switch (Field(field)) {
        case Field::Freight: w.totalFreight = v; break;
        case Field::DeclaredValue: w.smbz = v; break;
        case Field::Cod: w.dshk = v; break;
        case Field::DeliveryFee: w.sendfy = v; break;
        case Field::TransferFee: w.zzfy = v; break;
        case Field::SenderFreight: w.sendyf = v; break;
        case Field::PickupFreight: w.recyf = v; break;
        case Field::ValuationFee: w.bzf = v; break;
        // Whole-number fields take the value's whole yuan, so "-3" gives -3 pieces.
        case Field::Pieces: w.hwnum = v.truncYuan(); break;
        case Field::Rate: w.bzfl = v.truncYuan(); break;
        default: QFAIL("no such field");
        }
        // CheckBounds alone decides the message; an empty one means the value is in range and the
        // test ends there.
        const Check b = CheckBounds(w);
        QCOMPARE(b.message, message);
        if (message.isEmpty())
            return;
        QCOMPARE(b.focus, Field(field));
        // The checks before saving refuse it with the same message, and a
        // save that skips them still writes nothing.
        QCOMPARE(ValidateWaybill(frm_dm->ADOC, w).message, message);
        // SaveWaybill called without validating first must still refuse the entry and leave all
        // four tables empty.
        const SaveResult r = SaveWaybill(frm_dm->ADOC, w, 0, {}, QString());
        QCOMPARE(int(r.kind), int(SaveResult::Invalid));
        QCOMPARE(r.check.message, message);
        for (const char *t : {"t_tyd", "t_paymentdetail", "t_hwstatus", "t_log"})
            QCOMPARE(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), qint64(0));
    }

    // A 14-digit declared value: the fee is exact in 64 bits, and the value
    // itself is refused before anything is stored.
    void declaredValueBeyond32Bits()
    {
        FeeFields f;
        f.method = PaymentMethod::PayNow;
        f.F = Y("100");
        // 99,999,999,999,999 spans 100,000,000,000 started thousands, so rate 2 gives a fee of
        // 200,000,000,000, which needs 64-bit arithmetic.
        f.declaredValue = Y("99999999999999");
        f.rate = Currency::fromYuan(2);
        const FeeOutcome o = CalculateFees(f);
        QCOMPARE(o.fields.V, Currency::fromYuan(200000000000));
        // Paid now is that fee plus the freight 100.
        QCOMPARE(o.P, Currency::fromYuan(200000000100));
        QCOMPARE(o.pCaption, QStringLiteral("（大写）：贰仟亿零壹佰元整"));
        // At the ceiling the fee and what is paid now are still exact.
        f.declaredValue = MoneyCeiling;
        // At the ceiling 99,999,999.99 there are 100,000 started thousands: a fee of 200,000 plus
        // the freight 100 gives 200,100.
        QCOMPARE(CalculateFees(f).P, Currency::fromYuan(200100));
    }

    // 扣付 with the collect-on-delivery amount exactly at the cap: the save
    // goes on and the delivery fee, paid now, is booked in the cash book.
    void deductAtExactCap()
    {
        Setup s;
        fixture::Database::login();
        WaybillEntry w = payNowEntry();
        w.fyffs = PaymentMethod::DeductFromCod;
        w.totalFreight = Y("100");
        // No valuation fee, so 102 less its handling fee 2 leaves exactly the freight 100 to
        // deduct.
        w.smbz = Currency();
        w.sendfy = Y("5");
        w.dshk = Y("102");
        w = recalculated(w);
        // Only the delivery fee 5 is paid now.
        QCOMPARE(w.sendfytotel, Y("5"));
        QVERIFY(ValidateWaybill(frm_dm->ADOC, w).ok());
        const SaveResult r = SaveWaybill(frm_dm->ADOC, w, 0, {}, QString());
        QCOMPARE(int(r.kind), int(SaveResult::Saved));
        const QList<CashRow> cash = cashRows(r.id);
        QCOMPARE(cash.size(), 1);
        QCOMPARE(cash[0].payje, Y("5"));
        // The freight shows as 0.00 since it is taken from the amount collected, not handed in at
        // intake.
        QCOMPARE(cash[0].memo, QStringLiteral("托运费0.00+现付送货费5.00"));
        // One yuan less and 扣付 is refused.
        w.dshk = Y("101.99");
        // 101.99 still costs a handling fee of 2, leaving 99.99, one cent under the freight.
        QCOMPARE(ValidateWaybill(frm_dm->ADOC, recalculated(w)).message, QStringLiteral("代收货款太少，不能选择扣付！"));
    }

    // The transit destination goes into the GBK file "rarezi.ini": a text GBK
    // cannot hold is refused, never stored changed.
    void transitMustFitGbk_data()
    {
        QTest::addColumn<QString>("zzwd");
        QTest::addColumn<bool>("ok");
        QTest::newRow("Chinese") << QStringLiteral("东莞") << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("emoji") << QStringLiteral("东莞😀") << false;
        QTest::newRow("CJK Extension B") << QStringLiteral("东\U00020000莞") << false;
    }
    void transitMustFitGbk()
    {
        QFETCH(QString, zzwd);
        QFETCH(bool, ok);
        Setup s;
        fixture::Database::login();
        // TransitBranches is a global list; clearing it lets the test see that a refused entry
        // adds nothing.
        TransitBranches.clear();
        WaybillEntry w = recalculated(payNowEntry());
        w.zzwd = zzwd;
        const Check k = ValidateWaybill(frm_dm->ADOC, w);
        QCOMPARE(k.ok(), ok);
        if (!ok) {
            QCOMPARE(k.focus, Field::Transit);
            // The message comes from the GBK helper, given the field caption and the text.
            QCOMPARE(k.message, gbk::unencodableMessage(QStringLiteral("中转地"), zzwd));
            QVERIFY(TransitBranches.isEmpty());
        }
    }

    // ------------------------------------------------------------ saving

    void saveNewPayNow()
    {
        Setup s;
        // Operator id 3 is logged in, and the waybill and cash-book rows must both carry it.
        fixture::Database::login(3, QStringLiteral("小王"), QStringLiteral("02"));
        auto &c = frm_dm->ADOC;
        TransitBranches.clear();
        WaybillEntry w = recalculated(payNowEntry());
        QCOMPARE(w.sendfytotel, Y("112"));
        // A blank transit destination counts as none, so the typed transfer fee 9 is stored as 0.
        w.zzwd = QStringLiteral("  ");
        w.zzfy = Y("9");   // no transit destination: stored as 0
        // The last argument is the number proposed to the form; here it equals the entry's own
        // number.
        const SaveResult r = SaveWaybill(c, w, 0, {}, QStringLiteral("T1"));
        QCOMPARE(int(r.kind), int(SaveResult::Saved));
        QVERIFY(r.id > 0);
        QCOMPARE(r.tydh, QStringLiteral("T1"));
        db::Query q(c, QStringLiteral("select * from t_tyd where id=:id"));
        q.bind(QStringLiteral("id"), r.id);
        q.open();
        QCOMPARE(q.recordCount(), 1);
        // The new row has status 4, is not deleted and is marked settled, as 现付 is paid at intake.
        QCOMPARE(q.toInt(QStringLiteral("hwstatus")), 4);
        QCOMPARE(q.toBool(QStringLiteral("ifjs")), true);
        QCOMPARE(q.toBool(QStringLiteral("ifdel")), false);
        QCOMPARE(q.money(QStringLiteral("sendfytotel")), Y("112"));
        QCOMPARE(q.money(QStringLiteral("zzfy")), Currency());
        // With no amount to collect the handling fee sxf is 0.
        QCOMPARE(q.money(QStringLiteral("sxf")), Currency());
        QCOMPARE(q.money(QStringLiteral("sendfy")), Y("10.5"));
        QCOMPARE(q.toInt(QStringLiteral("operid")), 3);
        QCOMPARE(q.str(QStringLiteral("opername")), QStringLiteral("小王"));
        // Both the operation time and the receipt time are the entry's getdatetime.
        QCOMPARE(q.str(QStringLiteral("optime")), QStringLiteral("2024-03-14 09:30:00"));
        QCOMPARE(q.str(QStringLiteral("getdatetime")), QStringLiteral("2024-03-14 09:30:00"));
        QCOMPARE(q.toInt(QStringLiteral("getclass")), 0);
        QCOMPARE(q.toInt(QStringLiteral("hwclass")), 0);
        const QList<CashRow> cash = cashRows(r.id);
        QCOMPARE(cash.size(), 1);
        QCOMPARE(cash[0].payje, Y("112"));
        // The memo lists each part paid now; with no transit destination no transfer fee appears
        // in it.
        QCOMPARE(cash[0].memo, QStringLiteral("托运费100.00+保值费2.00+现付送货费10.50"));
        // The cash-book row is tied to the waybill, not yet handed in (paymentid 0), and carries
        // the operator.
        QCOMPARE(count(QStringLiteral("select count(*) from t_paymentdetail where xgtype='托运单' and fyname='收取货物' "
                                      "and outgoings=1 and paymentid=0 and operid=3")), qint64(1));
        // One status-history row and one log row are written for the intake, tied to the new
        // waybill.
        QCOMPARE(count(QStringLiteral("select count(*) from t_hwstatus where status='录入托运单' and xgtype='托运单' "
                                      "and tydid=xgid and hscontent=''")), qint64(1));
        QCOMPARE(count(QStringLiteral("select count(*) from t_log where logcontent='录入托运单' and xgtype='托运单'")), qint64(1));
        // Phone book: both numbers added.
        QCOMPARE(count(QStringLiteral("select count(*) from t_shrinfo where mobile='13900000002' and name='李四'")), qint64(1));
        QCOMPARE(count(QStringLiteral("select count(*) from t_shrinfo where mobile='13800000001' and name='张三'")), qint64(1));
        // A blank transit destination adds nothing to TransitBranches.
        QVERIFY(TransitBranches.isEmpty());
    }

    // Each method's settled flag, flags and cash-book row.
    void saveByMethod_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<int>("rules");
        QTest::addColumn<QString>("cod");
        QTest::addColumn<bool>("ifjs");
        QTest::addColumn<int>("hwclass");
        // Empty means no cash-book row is expected; for 现付 the row is 100 + 5 + 2 + 10.50 =
        // 117.50, booked as 117.
        QTest::addColumn<QString>("payje");    // empty: no cash-book row
        QTest::addColumn<QString>("memo");
        // freight 100, valuation fee 2, delivery fee 10.50, transfer fee 5 to 广州
        QTest::newRow("现付") << "现付" << 0 << "0" << true << 0 << "117"
                            << "托运费100.00+中转费5.00+保值费2.00+现付送货费10.50";
        // 提付: 0 + 5 + 2 + 10.50 = 17.50, booked as 17.
        QTest::newRow("提付") << "提付" << 0 << "0" << true << 0 << "17"
                            << "托运费0.00+中转费5.00+保值费2.00+现付送货费10.50";
        // 双方付: the sender half 50 + 5 + 2 + 10.50 = 67.50, booked as 67.
        QTest::newRow("双方付") << "双方付" << 0 << "0" << true << 0 << "67"
                             << "托运费50.00+中转费5.00+保值费2.00+现付送货费10.50";
        // 回付 is not settled at intake; with the valuation fee deferred it leaves the row: 5 +
        // 10.50 = 15.50 gives 15.
        QTest::newRow("回付, valuation deferred") << "回付" << DeferredFeeRules::ValuationOnReturn << "0" << false
                                               << (WaybillFlags::ValuationFeeOnAccount | WaybillFlags::ReceiptRequired)
                                               << "15" << "托运费0.00+中转费5.00+现付送货费10.50";
        QTest::newRow("回付, nothing deferred") << "回付" << 0 << "0" << false << int(WaybillFlags::ReceiptRequired)
                                             << "17" << "托运费0.00+中转费5.00+保值费2.00+现付送货费10.50";
        // 挂账 with every fee deferred pays nothing now, so no cash-book row is written and the
        // three fee flags are set.
        QTest::newRow("挂账, everything deferred")
            << "挂账"
            << (DeferredFeeRules::ValuationOnAccount | DeferredFeeRules::DeliveryOnAccount
                | DeferredFeeRules::TransferOnAccount)
            << "0" << false
            << (WaybillFlags::ValuationFeeOnAccount | WaybillFlags::DeliveryFeeOnAccount
                | WaybillFlags::TransferFeeOnAccount)
            << "" << "";
        // 扣付 with the delivery fee deducted pays only 5 + 2 = 7 now; the amount 1000 brings a
        // handling fee of 2.
        QTest::newRow("扣付, delivery deducted") << "扣付" << DeferredFeeRules::DeliveryOnDeduct << "1000" << true
                                              << int(WaybillFlags::DeliveryFeeOnAccount) << "7"
                                              << "托运费0.00+中转费5.00+保值费2.00";
    }
    void saveByMethod()
    {
        QFETCH(QString, method);
        QFETCH(int, rules);
        QFETCH(QString, cod);
        QFETCH(bool, ifjs);
        QFETCH(int, hwclass);
        QFETCH(QString, payje);
        QFETCH(QString, memo);
        Setup s;
        fixture::Database::login();
        // The rules are set after Setup, whose constructor clears them.
        setRules(rules);
        WaybillEntry w = payNowEntry();
        w.fyffs = method;
        w.zzwd = QStringLiteral("广州");
        w.zzfy = Y("5");
        w.dshk = Currency::fromString(cod);
        w.receiptRequired = method == PaymentMethod::PayOnReturn;   // the form forces it for 回付
        w = recalculated(w);
        QVERIFY2(ValidateWaybill(frm_dm->ADOC, w).ok(), qPrintable(ValidateWaybill(frm_dm->ADOC, w).message));
        // Cleared just before the save, so the final check sees only the destination this save
        // adds.
        TransitBranches.clear();
        const SaveResult r = SaveWaybill(frm_dm->ADOC, w, 0, {}, w.tydh);
        QCOMPARE(int(r.kind), int(SaveResult::Saved));
        db::Query q(frm_dm->ADOC, QStringLiteral("select * from t_tyd where id=:id"));
        q.bind(QStringLiteral("id"), r.id);
        q.open();
        QCOMPARE(q.toBool(QStringLiteral("ifjs")), ifjs);
        QCOMPARE(q.toInt(QStringLiteral("hwclass")), hwclass);
        QCOMPARE(q.str(QStringLiteral("fyffs")), method);
        QCOMPARE(q.money(QStringLiteral("zzfy")), Y("5"));
        // sxf is 2 for the 1000 amount and 0 without one.
        QCOMPARE(q.money(QStringLiteral("sxf")), Currency::fromYuan(cod == "0" ? 0 : 2));
        const QList<CashRow> cash = cashRows(r.id);
        if (payje.isEmpty()) {
            QCOMPARE(cash.size(), 0);
        } else {
            QCOMPARE(cash.size(), 1);
            QCOMPARE(cash[0].payje, Currency::fromString(payje));
            QCOMPARE(cash[0].memo, memo);
        }
        // After a successful save the transit destination has been added to TransitBranches.
        QCOMPARE(TransitBranches, QStringList{QStringLiteral("广州")});
    }

    void saveFlagsAndSource()
    {
        Setup s;
        fixture::Database::login();
        WaybillEntry w = recalculated(payNowEntry());
        // Three of these flags go into hwclass; transferredIn goes into getclass as 1 instead.
        w.mustPayOnPickup = true;
        w.waitForNotice = true;
        w.receiptRequired = true;
        w.transferredIn = true;
        w.ifsend = false;     // the delivery fee is stored as 0
        const SaveResult r = SaveWaybill(frm_dm->ADOC, w, 0, {}, QString());
        QCOMPARE(int(r.kind), int(SaveResult::Saved));
        db::Query q(frm_dm->ADOC, QStringLiteral("select * from t_tyd"));
        q.open();
        QCOMPARE(q.toInt(QStringLiteral("hwclass")),
                 WaybillFlags::MustPayOnPickup | WaybillFlags::WaitForNotice | WaybillFlags::ReceiptRequired);
        QCOMPARE(q.toInt(QStringLiteral("getclass")), 1);
        QCOMPARE(q.money(QStringLiteral("sendfy")), Currency());
        QCOMPARE(q.toBool(QStringLiteral("ifsend")), false);
    }

    // 112 handed in; an edit raising the delivery fee books 10, a later one
    // lowering the fees books -12.
    void editDifferences()
    {
        Setup s;
        auto &d = s.d;
        fixture::Database::login();
        auto &c = frm_dm->ADOC;
        // The first save books one row of 112, not yet handed in.
        const SaveResult first = SaveWaybill(c, recalculated(payNowEntry()), 0, {}, QString());
        QCOMPARE(int(first.kind), int(SaveResult::Saved));

        // Not handed in yet: the open row is replaced by one for the full amount.
        LoadedWaybill l;
        // ReadWaybill fills the entry and the previous fee values the next save compares against.
        QVERIFY(ReadWaybill(c, first.id, &l));
        QCOMPARE(l.previous.sendyf, Y("100"));
        QCOMPARE(l.previous.bzf, Y("2"));
        QCOMPARE(l.previous.sendfy, Y("10.5"));
        l.entry.hwcontent = QStringLiteral("改了备注");
        // While the row is not handed in, an edit replaces it with one for the full new amount, so
        // there is still one row of 112 and one edit entry each in history and log.
        SaveResult r = SaveWaybill(c, recalculated(l.entry), l.id, l.previous, QString());
        QCOMPARE(int(r.kind), int(SaveResult::Saved));
        QList<CashRow> cash = cashRows(first.id);
        QCOMPARE(cash.size(), 1);
        QCOMPARE(cash[0].payje, Y("112"));
        QCOMPARE(cash[0].memo, QStringLiteral("托运费100.00+保值费2.00+现付送货费10.50"));
        QCOMPARE(count(QStringLiteral("select count(*) from t_hwstatus where status='托运单修改'")), qint64(1));
        QCOMPARE(count(QStringLiteral("select count(*) from t_log where logcontent='修改托运单'")), qint64(1));

        // Handed in.
        fixture::execSql(d.dir.dbPath(), QStringLiteral("update t_paymentdetail set paymentid=5"));
        QVERIFY(ReadWaybill(c, first.id, &l));
        l.entry.sendfy = Y("20.5");
        WaybillEntry e = recalculated(l.entry);
        // 100 + 2 + 20.50 = 122.50, cut to 122.
        QCOMPARE(e.sendfytotel, Y("122"));
        r = SaveWaybill(c, e, l.id, l.previous, QString());
        QCOMPARE(int(r.kind), int(SaveResult::Saved));
        cash = cashRows(first.id);
        QCOMPARE(cash.size(), 2);
        // The difference 122 - 112 = 10 is booked as a new open row; the handed-in row stays.
        QCOMPARE(cash[1].payje, Y("10"));
        QCOMPARE(cash[1].paymentid, 0);
        QCOMPARE(cash[1].memo, QStringLiteral("原单据已经交费，补差值。托运费0.00+保值费0.00+现付送货费10.00+综合差值-0.50"));

        // Lowered: no valuation, no delivery. The open row of 10 goes, -12 is booked.
        QVERIFY(ReadWaybill(c, first.id, &l));
        l.entry.smbz = Currency();
        l.entry.ifsend = false;
        l.entry.sendfy = Currency();
        e = recalculated(l.entry);
        // Only the freight is left, 100.
        QCOMPARE(e.sendfytotel, Y("100"));
        r = SaveWaybill(c, e, l.id, l.previous, QString());
        QCOMPARE(int(r.kind), int(SaveResult::Saved));
        cash = cashRows(first.id);
        QCOMPARE(cash.size(), 2);
        QCOMPARE(cash[0].payje, Y("112"));
        // The open row of 10 goes, and the new difference is taken against the handed-in 112: 100
        // - 112 = -12.
        QCOMPARE(cash[1].payje, Y("-12"));
        QCOMPARE(cash[1].memo, QStringLiteral("原单据已经交费，补差值。托运费0.00+综合差值-10.50"));
    }

    void phoneBook()
    {
        Setup s;
        auto &d = s.d;
        fixture::Database::login();
        fixture::execSql(d.dir.dbPath(), QStringLiteral("insert into t_shrinfo(mobile,name) values('13900000002','老李')"));
        WaybillEntry w = recalculated(payNowEntry());
        // The receiver number is trimmed before the lookup, so it matches the existing entry.
        w.recmobile = QStringLiteral(" 13900000002 ");
        QCOMPARE(int(SaveWaybill(frm_dm->ADOC, w, 0, {}, QString()).kind), int(SaveResult::Saved));
        // The existing entry keeps its name and no second row is added for the number.
        QCOMPARE(count(QStringLiteral("select count(*) from t_shrinfo where mobile='13900000002'")), qint64(1));
        QCOMPARE(count(QStringLiteral("select count(*) from t_shrinfo where name='老李'")), qint64(1));
        bool found = false;
        QCOMPARE(FindReceiverName(frm_dm->ADOC, QStringLiteral("13900000002"), &found), QStringLiteral("老李"));
        QVERIFY(found);
        // A number not in the book sets found to false.
        FindReceiverName(frm_dm->ADOC, QStringLiteral("13000000000"), &found);
        QVERIFY(!found);
        // The same number for sender and receiver is stored once.
        w.tydh = QStringLiteral("T2");
        // With one number for both parties a single row is stored, under the receiver's name.
        w.recmobile = w.vipmobile = QStringLiteral("13700000007");
        QCOMPARE(int(SaveWaybill(frm_dm->ADOC, w, 0, {}, QString()).kind), int(SaveResult::Saved));
        QCOMPARE(count(QStringLiteral("select count(*) from t_shrinfo where mobile='13700000007' and name='李四'")), qint64(1));
    }

    // A failure anywhere in the save leaves nothing of it.
    void rollbackLeavesNothing()
    {
        Setup s;
        fixture::Database::login();
        auto &c = frm_dm->ADOC;
        TransitBranches.clear();
        // The trigger makes the log insert fail, which shares one transaction with the other
        // writes.
        c.execRaw(QStringLiteral("create trigger boom before insert on t_log begin select raise(abort,'boom'); end"));
        WaybillEntry w = recalculated(payNowEntry());
        w.zzwd = QStringLiteral("广州");
        SaveResult r = SaveWaybill(c, w, 0, {}, QString());
        QCOMPARE(int(r.kind), int(SaveResult::Failed));
        // Every table the save writes to is empty again, the phone book included.
        for (const char *t : {"t_tyd", "t_shrinfo", "t_paymentdetail", "t_hwstatus", "t_log"})
            QCOMPARE(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), qint64(0));
        // The in-memory branch list is not updated when the save fails.
        QVERIFY(TransitBranches.isEmpty());
        // No transaction is left open for the next statement.
        QVERIFY(!c.inTransaction());

        // An edit that fails keeps the stored row and its cash-book row.
        c.execRaw(QStringLiteral("drop trigger boom"));
        // With the trigger gone the same entry saves.
        r = SaveWaybill(c, w, 0, {}, QString());
        QCOMPARE(int(r.kind), int(SaveResult::Saved));
        // The trigger is put back so the edit fails at its log insert.
        c.execRaw(QStringLiteral("create trigger boom before insert on t_log begin select raise(abort,'boom'); end"));
        LoadedWaybill l;
        QVERIFY(ReadWaybill(c, r.id, &l));
        l.entry.recname = QStringLiteral("别人");
        l.entry.sendyf = l.entry.totalFreight = Y("300");
        // The edit changes the receiver and raises the freight to 300; both are rolled back.
        QCOMPARE(int(SaveWaybill(c, recalculated(l.entry), l.id, l.previous, QString()).kind), int(SaveResult::Failed));
        QVERIFY(ReadWaybill(c, r.id, &l));
        QCOMPARE(l.entry.recname, QStringLiteral("李四"));
        // The cash-book row stays single at 112.
        QCOMPARE(cashRows(r.id).size(), 1);
        QCOMPARE(cashRows(r.id)[0].payje, Y("112"));
    }

    void waybillNumberAtSave()
    {
        Setup s;
        fixture::Database::login(1, QStringLiteral("岱禾公司"), QStringLiteral("01"));
        auto &c = frm_dm->ADOC;
        WaybillEntry w = recalculated(payNowEntry());
        // With no waybills yet the first proposal has serial 0001.
        const QString proposal = MakeWaybillNumber(c, w.getdatetime);
        QCOMPARE(proposal, QStringLiteral("0001012403140001"));
        // Someone else saved the same proposal first: it is formed again.
        addWaybill(proposal, {}, "2024-03-14 09:00:00");
        w.tydh = proposal;
        // The entry's number equals the proposal it was given, so the save forms a new number
        // instead of refusing and returns it in r.tydh.
        SaveResult r = SaveWaybill(c, w, 0, {}, proposal);
        QCOMPARE(int(r.kind), int(SaveResult::Saved));
        QCOMPARE(r.tydh, QStringLiteral("0001012403140002"));
        // A typed number another waybill holds is refused, nothing written.
        const qint64 before = count(QStringLiteral("select count(*) from t_tyd"));
        w.tydh = QStringLiteral("0001012403140002");
        // Here the entry's number differs from the proposal passed, so it counts as typed and the
        // clash is refused rather than renumbered.
        r = SaveWaybill(c, w, 0, {}, QStringLiteral("0001012403140003"));
        QCOMPARE(int(r.kind), int(SaveResult::NumberTaken));
        QCOMPARE(r.check.message, QStringLiteral("托运单号已经存在！"));
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd")), before);
        QVERIFY(!c.inTransaction());
        // An empty number gets one.
        w.tydh = QStringLiteral("  ");
        // A blank number with no proposal gets the next free one, 0003.
        r = SaveWaybill(c, w, 0, {}, QString());
        QCOMPARE(r.tydh, QStringLiteral("0001012403140003"));
        // Editing keeps its own number; taking another's is refused.
        LoadedWaybill l;
        QVERIFY(ReadWaybill(c, r.id, &l));
        // Saving an edit with its own number unchanged is no clash.
        QCOMPARE(int(SaveWaybill(c, l.entry, l.id, l.previous, QString()).kind), int(SaveResult::Saved));
        l.entry.tydh = proposal;
        // Taking another waybill's number in an edit is refused like a typed clash.
        QCOMPARE(int(SaveWaybill(c, l.entry, l.id, l.previous, QString()).kind), int(SaveResult::NumberTaken));
        // An edit that empties the number is refused; the stored row keeps its number.
        const qint64 history = count(QStringLiteral("select count(*) from t_hwstatus"));
        // A null and a blank number are both refused with the same message and focus.
        for (const QString &empty : {QString(), QStringLiteral("   ")}) {
            l.entry.tydh = empty;
            const SaveResult e = SaveWaybill(c, l.entry, l.id, l.previous, QString());
            QCOMPARE(int(e.kind), int(SaveResult::Invalid));
            QCOMPARE(e.check.message, EmptyWaybillNumberText);
            QCOMPARE(e.check.focus, Field::WaybillNo);
        }
        QVERIFY(ReadWaybill(c, r.id, &l));
        QCOMPARE(l.entry.tydh, QStringLiteral("0001012403140003"));
        // The refused edits wrote no status-history row.
        QCOMPARE(count(QStringLiteral("select count(*) from t_hwstatus")), history);
        QVERIFY(!c.inTransaction());
    }

    void editOnlyInStock()
    {
        Setup s;
        auto &d = s.d;
        fixture::Database::login();
        auto &c = frm_dm->ADOC;
        const SaveResult r = SaveWaybill(c, recalculated(payNowEntry()), 0, {}, QString());
        LoadedWaybill l;
        QVERIFY(ReadWaybill(c, r.id, &l));
        // Moving the stored status away from 4 makes the edit refused.
        fixture::execSql(d.dir.dbPath(), QStringLiteral("update t_tyd set hwstatus=36"));
        SaveResult e = SaveWaybill(c, l.entry, l.id, l.previous, QString());
        QCOMPARE(int(e.kind), int(SaveResult::NotInStock));
        QCOMPARE(e.check.message, NotInStockText);
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd where hwstatus=36")), qint64(1));
        // Only the intake's log row exists; the refused edit wrote none.
        QCOMPARE(count(QStringLiteral("select count(*) from t_log")), qint64(1));
        // A deleted waybill is refused too, even with status 4.
        fixture::execSql(d.dir.dbPath(), QStringLiteral("update t_tyd set hwstatus=4, ifdel=1"));
        e = SaveWaybill(c, l.entry, l.id, l.previous, QString());
        QCOMPARE(int(e.kind), int(SaveResult::NotInStock));
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd where ifdel=1")), qint64(1));
    }

    // ------------------------------------------------------------ stock list and deleting

    void stockList()
    {
        Setup s;
        auto &d = s.d;
        // Of these seven rows E120 has another status, F120 is deleted and G120 goes to 广州; only
        // the other four appear in the unfiltered list.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_tyd(tydh,huono,recnet,hwstatus,ifdel,hwnum,sendyf,dshk,optime) values"
            "('A120','京1','北京',4,0,2,10.5,100,'2024-03-02 00:00:00'),"
            "('B777','京312','北京',4,0,3,20,0,'2024-03-01 00:00:00'),"
            "('C555','沪1','上海',4,0,1,5,50,'2024-03-01 00:00:00'),"
            "('D120','本1','本地网点',4,0,1,1,1,'2024-03-01 00:00:00'),"
            "('E120','x','北京',36,0,1,1,1,'2024-03-01 00:00:00'),"
            "('F120','x','北京',4,1,1,1,1,'2024-03-01 00:00:00'),"
            "('G120','x','广州',4,0,1,1,1,'2024-03-01 00:00:00')"));
        // The list as the form's grid opens it, with the form's footer sums.
        ui::ListGrid grid;
        grid.setColumns({
            ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号")).textFooter(QStringLiteral("合计")),
            ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号")).countFooter(),
            ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数")).sumFooter(),
            ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("发方运费合计")).withFormat(QStringLiteral("0.00")).sumFooter(),
            ui::GridColumn(QStringLiteral("dshk"), QStringLiteral("代收货款")).withFormat(QStringLiteral("0.00")).sumFooter(),
        });
        // Opens the grid with the query for a filter and returns the waybill numbers in shown
        // order; the footers then reflect that result.
        auto rows = [&](const StockFilter &f) {
            grid.open(frm_dm->ADOC, StockListQuery(f));
            QStringList out;
            for (const QVariant &v : grid.shownValues(QStringLiteral("tydh")))
                out << v.toString();
            return out;
        };
        QCOMPARE(rows({}), (QStringList{"C555", "B777", "A120", "D120"}));   // by recnet, then optime
        QCOMPARE(grid.footerCellText(1), QStringLiteral("4"));
        // Pieces 2 + 3 + 1 + 1 = 7.
        QCOMPARE(grid.footerCellText(2), QStringLiteral("7"));
        // Freight 10.50 + 20 + 5 + 1 = 36.50; amounts to collect 100 + 0 + 50 + 1 = 151.
        QCOMPARE(grid.footerSum(QStringLiteral("sendyf")), Y("36.5"));
        QCOMPARE(grid.footerSum(QStringLiteral("dshk")), Y("151"));
        // The first filter is trimmed and matches the waybill or goods number: A120 and D120 by
        // number, B777 by its goods number 京312.
        QCOMPARE(rows({QStringLiteral(" 12 "), {}}), (QStringList{"B777", "A120", "D120"}));
        // The second filter picks the destination branch; bj gives the two 北京 rows, with freight
        // 10.50 + 20 = 30.50.
        QCOMPARE(rows({{}, QStringLiteral("bj")}), (QStringList{"B777", "A120"}));
        QCOMPARE(grid.footerSum(QStringLiteral("sendyf")), Y("30.5"));
        QCOMPARE(rows({{}, QStringLiteral("0003")}), (QStringList{"C555"}));
        // Part of a branch name also matches.
        QCOMPARE(rows({{}, QStringLiteral("本地")}), (QStringList{"D120"}));
        // Both filters apply together.
        QCOMPARE(rows({QStringLiteral("120"), QStringLiteral("B")}), (QStringList{"A120"}));   // BDWD is local
        // Typed text is a bound value: a quote or a wildcard of its own matches only itself.
        QCOMPARE(rows({QStringLiteral("' or 1=1 --"), {}}), QStringList{});
        // A lone quote as destination matches no branch.
        QCOMPARE(rows({{}, QStringLiteral("'")}), QStringList{});
    }

    // Two branch rows named 北京 (old or imported data): every stock waybill
    // is listed once and the footers count it once, whichever of the two
    // rows the typed destination matches.
    void stockListWithARepeatedBranchName()
    {
        Setup s;
        auto &d = s.d;
        // Adds a second branch row named 北京 with its own mnemonic and number.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_netinfo(netno,netname,netshotname,Mnemoniccode,localnet) values('0009','北京','京','PK',0);"
            "insert into t_tyd(tydh,huono,recnet,hwstatus,ifdel,hwnum,sendyf,optime) values"
            "('A1','京1','北京',4,0,2,10,'2024-03-01 00:00:00'),"
            "('A2','京2','北京',4,0,3,20,'2024-03-02 00:00:00'),"
            "('A3','京3','北京',4,0,4,30,'2024-03-03 00:00:00'),"
            "('C1','沪1','上海',4,0,1,5,'2024-03-01 00:00:00')"));
        ui::ListGrid grid;
        grid.setColumns({
            ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号")).textFooter(QStringLiteral("合计")),
            ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号")).countFooter(),
            ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数")).sumFooter(),
            ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("发方运费合计")).withFormat(QStringLiteral("0.00")).sumFooter(),
        });
        auto rows = [&](const StockFilter &f) {
            grid.open(frm_dm->ADOC, StockListQuery(f));
            QStringList out;
            for (const QVariant &v : grid.shownValues(QStringLiteral("tydh")))
                out << v.toString();
            return out;
        };
        QCOMPARE(rows({}), (QStringList{"C1", "A1", "A2", "A3"}));
        // Four rows, not seven: the repeated name does not double the 北京 waybills.
        QCOMPARE(grid.rowCount(), 4);
        QCOMPARE(grid.footerCellText(1), QStringLiteral("4"));
        // Pieces 1 + 2 + 3 + 4 = 10; freight 5 + 10 + 20 + 30 = 65.
        QCOMPARE(grid.footerCellText(2), QStringLiteral("10"));
        QCOMPARE(grid.footerSum(QStringLiteral("sendyf")), Y("65"));
        // By the first row's mnemonic, the second row's and the second row's number.
        for (const QString &typed : {QStringLiteral("bj"), QStringLiteral("pk"), QStringLiteral("0009")}) {
            // Each filter gives the three 北京 waybills once: pieces 9, freight 60.
            QCOMPARE(rows({{}, typed}), (QStringList{"A1", "A2", "A3"}));
            QCOMPARE(grid.footerCellText(2), QStringLiteral("9"));
            QCOMPARE(grid.footerSum(QStringLiteral("sendyf")), Y("60"));
        }
        // Both filters together still list each waybill once.
        QCOMPARE(rows({QStringLiteral("A"), QStringLiteral("pk")}), (QStringList{"A1", "A2", "A3"}));
    }

    void loadForEditing()
    {
        Setup s;
        auto &d = s.d;
        // The row stores 回付, a transfer fee 7 with no destination, a delivery fee 9 with ifsend 0,
        // and getclass 1.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_tyd(tydh,fyffs,sendyf,recyf,zzwd,zzfy,ifsend,sendfy,bzf,hwclass,getclass,getdatetime) values"
            "('A','回付',100,0,'',7,0,9,2,9472,1,'2024-03-02 08:09:10')"));
        db::Query q(frm_dm->ADOC, QStringLiteral("select * from t_tyd"));
        q.open();
        // LoadWaybill reads the current row of an opened query.
        const LoadedWaybill l = LoadWaybill(q);
        QCOMPARE(l.entry.zzfy, Currency());          // no transit destination
        QCOMPARE(l.entry.sendfy, Currency());        // not delivered
        QCOMPARE(l.entry.totalFreight, Y("100"));
        QVERIFY(l.entry.mustPayOnPickup && l.entry.waitForNotice && l.entry.receiptRequired);   // 0x2500
        // getclass 1 loads as transferredIn.
        QVERIFY(l.entry.transferredIn);
        QCOMPARE(l.entry.getdatetime, at("2024-03-02 08:09:10"));
        QCOMPARE(l.previous.sendyf, Currency());     // 回付: the freight was not paid
        // The previous values keep the stored 7 and 9 although the entry shows 0 for both, so a
        // later save's differences start from the stored figures.
        QCOMPARE(l.previous.zzfy, Y("7"));
        QCOMPARE(l.previous.sendfy, Y("9"));
        QCOMPARE(l.previous.bzf, Y("2"));
    }

    void deleting()
    {
        Setup s;
        auto &d = s.d;
        fixture::Database::login();
        auto &c = frm_dm->ADOC;
        const SaveResult a = SaveWaybill(c, recalculated(payNowEntry()), 0, {}, QString());
        WaybillEntry w = recalculated(payNowEntry());
        w.tydh = QStringLiteral("T2");
        const SaveResult b = SaveWaybill(c, w, 0, {}, QString());
        // Marks b's cash-book row handed in.
        fixture::execSql(d.dir.dbPath(), QStringLiteral("update t_paymentdetail set paymentid=9 where xgid=")
                                             + QString::number(b.id));
        QVERIFY(!IntakeHandedIn(c, a.id));
        QVERIFY(IntakeHandedIn(c, b.id));
        // A waybill whose intake is handed in is not deleted.
        QCOMPARE(int(DeleteWaybill(c, b.id)), int(DeleteResult::HandedIn));
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd where ifdel=1")), qint64(0));
        // Deleting sets ifdel, keeps status 4 and removes the open cash-book row.
        QCOMPARE(int(DeleteWaybill(c, a.id)), int(DeleteResult::Deleted));
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd where ifdel=1 and hwstatus=4")), qint64(1));
        QCOMPARE(cashRows(a.id).size(), 0);
        QCOMPARE(cashRows(b.id).size(), 1);
        {
            ui::ListGrid listed;
            // Only b remains in the stock list.
            listed.open(c, StockListQuery({}));
            QCOMPARE(listed.rowCount(), 1);
        }
        // The number stays taken.
        QVERIFY(WaybillNumberTaken(c, QStringLiteral("T1")));
        // A failing delete leaves everything.
        c.execRaw(QStringLiteral("create trigger boom before delete on t_paymentdetail begin select raise(abort,'x'); end"));
        // paymentid 0 lets b pass the handed-in check, so the delete reaches the cash-book removal
        // the trigger aborts.
        fixture::execSql(d.dir.dbPath(), QStringLiteral("update t_paymentdetail set paymentid=0"));
        QCOMPARE(int(DeleteWaybill(c, b.id)), int(DeleteResult::Failed));
        // Only a stays deleted.
        QCOMPARE(count(QStringLiteral("select count(*) from t_tyd where ifdel=1")), qint64(1));
    }

    // ------------------------------------------------------------ quick codes and members

    void quickCodes()
    {
        // Ten entries with ids 0 to 9 as codes; 3 is blank and 5, 6, 7 and 9 are empty.
        std::vector<Thwname> names(10);
        for (int i = 0; i < 10; ++i)
            names[size_t(i)].id = i;
        names[0].name = QStringLiteral("电脑");
        names[1].name = QStringLiteral("服装");
        names[2].name = QStringLiteral("灯具");
        names[3].name = QStringLiteral("  ");
        names[4].name = QStringLiteral("五金配件箱");
        names[8].name = QStringLiteral("书");
        const QStringList legend = QuickCodeLegend(names);
        // Blank names are left out; each entry is "code=name" padded with ideographic spaces to
        // four characters, a five-character name gets none, and these five entries take two lines.
        QCOMPARE(legend, (QStringList{QStringLiteral("0=电脑　　1=服装　　2=灯具　　"),
                                      QStringLiteral("4=五金配件箱8=书　　　")}));
        bool replaced = false;
        // A single code digit, after trimming, is replaced by its name.
        QCOMPARE(ApplyQuickCode(QStringLiteral(" 2 "), names, &replaced), QStringLiteral("灯具"));
        QVERIFY(replaced);
        // A code whose name is empty is still replaced, giving empty text.
        QCOMPARE(ApplyQuickCode(QStringLiteral("7"), names, &replaced), QString());
        QVERIFY(replaced);
        // Two digits are no code: the text stays and replaced is false.
        QCOMPARE(ApplyQuickCode(QStringLiteral("12"), names, &replaced), QStringLiteral("12"));
        QVERIFY(!replaced);
        // Other text passes through unchanged.
        QCOMPARE(ApplyQuickCode(QStringLiteral("电器"), names, &replaced), QStringLiteral("电器"));
        // With no names at all the legend is empty.
        QVERIFY(QuickCodeLegend(std::vector<Thwname>(10)).isEmpty());
    }

    void members()
    {
        Setup s;
        auto &d = s.d;
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_vip(vipno,vipname,vipmobile,vippra) values('5','甲','010-1,13800000005',2);"
            "insert into t_vip(vipno,vipname,vippra) values('6','乙',2);"
            "insert into t_vip(vipno,vipname,vippra) values('6','丙',0)"));
        // The member number is trimmed before the lookup.
        MemberRow m = FindMember(frm_dm->ADOC, QStringLiteral(" 5 "));
        QVERIFY(m.found);
        QCOMPARE(m.vipname, QStringLiteral("甲"));
        QCOMPARE(m.vippra, 2);
        QVERIFY(!FindMember(frm_dm->ADOC, QStringLiteral("9")).found);
        QVERIFY(MemberAlwaysWantsReceipt(frm_dm->ADOC, QStringLiteral("5")));
        QVERIFY(!MemberAlwaysWantsReceipt(frm_dm->ADOC, QStringLiteral("6")));   // two rows
        // Of the two rows numbered 6, FindMember returns the one inserted first.
        QCOMPARE(FindMember(frm_dm->ADOC, QStringLiteral("6")).vipname, QStringLiteral("乙"));
    }
};

// QTEST_MAIN builds main() to run each private slot; the moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestTydinputOps)
#include "tst_tydinputops.moc"
