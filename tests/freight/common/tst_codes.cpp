// The display texts of coded values and the decoding of the settings row.
#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "freight/common/SettingsPacking.h"
#include "platform/db/Db.h"
#include "tests/support/Fixture.h"

#include <QTest>

using namespace common;

// Checks the display texts built from coded values, the payment method sets, and the decoding of
// the settings row into globals.
class TestCodes : public QObject {
    Q_OBJECT
private slots:
    void goodsStatusText_data()
    {
        QTest::addColumn<bool>("ifdel");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QString>("text");
        // The deleted flag overrides the status and the flags.
        QTest::newRow("deleted wins") << true << 80 << 0x2000 << "已删除";
        // Suffixes follow the status text in a fixed order, joined with "，".
        QTest::newRow("flags in order") << false << 4 << (0x2000 | 0x40) << "待装车，送货费挂账，要回单";
        // Status 36 with 0x100 gets no notice suffix, while statuses 4 and 6 do; 0x100 means
        // waiting and 0x300 means received.
        QTest::newRow("notice only up to 6") << false << 36 << 0x100 << "待结束";
        QTest::newRow("notice waiting") << false << 4 << 0x100 << "待装车，等通知";
        QTest::newRow("notice received") << false << 6 << 0x300 << "已装车，收到通知";
        // An unmapped status gives an empty text, but the suffixes still follow with their
        // separator.
        QTest::newRow("unknown status") << false << 5 << 0x10 << "，保值费挂账";
        QTest::newRow("all suffixes") << false << 80 << (0x4 | 0x10 | 0x20 | 0x40 | 0x400 | 0x1000 | 0x2000) << "已结束，原返，保值费挂账，中转费挂账，送货费挂账，提必付，已回单";
        // 0x10000 is above every flag mapped here, so only the status text remains.
        QTest::newRow("high bits ignored") << false << 2 << 0x10000 << "已收货";
    }
    void goodsStatusText()
    {
        QFETCH(bool, ifdel);
        QFETCH(int, status);
        QFETCH(int, flags);
        QFETCH(QString, text);
        QCOMPARE(GoodsStatusText(ifdel, status, flags), text);
    }
    void otherTexts()
    {
        QCOMPARE(GoodsSourceText(0), QStringLiteral("收取"));
        QCOMPARE(GoodsSourceText(2), QStringLiteral("客户下单"));
        QCOMPARE(GoodsSourceText(3), QString());
        QCOMPARE(ReceiptText(0x2000), QStringLiteral("需要"));
        // 0x2000 alone means a receipt is needed, and 0x3000 means it was received; 0x1000 alone
        // maps to nothing.
        QCOMPARE(ReceiptText(0x3000), QStringLiteral("已收"));
        QCOMPARE(ReceiptText(0x1000), QString());
        QCOMPARE(CashDirectionName(2), QStringLiteral("未知"));
        QCOMPARE(CashBookItem::All().size(), 16);
        QCOMPARE(DocumentType::LogFilterTexts().last(), QStringLiteral("托运单"));
        QVERIFY(PaymentMethod::SettledOnSave(QStringLiteral(" 扣付 ")));
        QVERIFY(!PaymentMethod::SettledOnSave(QStringLiteral("挂账")));
    }
    void paymentMethodSets_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("settledOnSave");
        QTest::addColumn<bool>("defersFreight");
        QTest::addColumn<bool>("collectedBySettlement");
        QTest::newRow("现付") << "现付" << true << false << false;
        QTest::newRow("提付") << "提付" << true << false << false;
        QTest::newRow("双方付") << "双方付" << true << false << false;
        QTest::newRow("扣付 is settled and defers") << "扣付" << true << true << false;
        QTest::newRow("回付") << "回付" << false << true << true;
        QTest::newRow("挂账") << "挂账" << false << true << true;
        // ASCII blanks around the name are trimmed before matching.
        QTest::newRow("blanks trimmed") << " \t挂账\r\n" << false << true << true;
        // The row expects a leading U+3000 to make the name match no set.
        QTest::newRow("full-width space kept") << QStringLiteral("\u3000回付") << false << false << false;
        QTest::newRow("empty") << "" << false << false << false;
        QTest::newRow("unknown") << "月结" << false << false << false;
    }
    void paymentMethodSets()
    {
        QFETCH(QString, method);
        QFETCH(bool, settledOnSave);
        QFETCH(bool, defersFreight);
        QFETCH(bool, collectedBySettlement);
        QCOMPARE(PaymentMethod::SettledOnSave(method), settledOnSave);
        QCOMPARE(PaymentMethod::DefersFreight(method), defersFreight);
        QCOMPARE(PaymentMethod::CollectedBySettlement(method), collectedBySettlement);
    }
    void rowForms()
    {
        fixture::ProgramDir dir;
        // hwclass 8256 is 0x2040, the same flags as the "flags in order" row, so the same text
        // comes back; getclass 1 reads as 转入.
        fixture::execSql(dir.dbPath(), QStringLiteral("insert into t_tyd(hwstatus,hwclass,getclass) values(4,8256,1);"
                                                      "insert into t_tyd(tydh) values('x')"));
        db::Connection c(QStringLiteral("codes"));
        c.open(dir.dbPath());
        db::Query q(c, QStringLiteral("select * from t_tyd order by id"));
        q.open();
        QCOMPARE(GoodsStatusText(q), QStringLiteral("待装车，送货费挂账，要回单"));
        QCOMPARE(GoodsSourceText(q), QStringLiteral("转入"));
        QCOMPARE(ReceiptText(q), QStringLiteral("需要"));
        // The second row leaves these columns NULL: the status text is empty, and the source reads
        // as 0, 收取.
        q.next();   // all NULL
        QCOMPARE(GoodsStatusText(q), QString());
        QCOMPARE(GoodsSourceText(q), QStringLiteral("收取"));
    }
    void decodeSettings_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("bitpra1");
        QTest::addColumn<QList<int>>("expected");   // CodFeeRate, threshold, min, mode, layout, deferred
        // 2548 = 2×1024 + 500 and 1026 = 1×1024 + 2; bitpra1 0x2141 gives layout 1 from the bits
        // above bit 12 and deferred 0x141 from the low nine bits.
        QTest::newRow("defaults") << 2548 << 1026 << 0x2141 << QList<int>{2, 500, 2, 1, 1, 0x141};
        // Truncating division and remainder by 1024 give these values: -1 gives 0 and -1, and
        // 0xE000 gives layout 7 with no deferred bits.
        QTest::newRow("negative") << -1 << 0 << 0xE000 << QList<int>{0, -1, 0, 0, 7, 0};
    }
    void decodeSettings()
    {
        QFETCH(int, rate);
        QFETCH(int, min);
        QFETCH(int, bitpra1);
        QFETCH(QList<int>, expected);
        SettingsRow r;
        r.collmonperrate = rate;
        r.collmonmin = min;
        r.bitpra1 = bitpra1;
        const DecodedSettings d = DecodeSettingsRow(r);
        QCOMPARE((QList<int>{d.CodFeeRate, d.CodFeeThreshold, d.CodFeeMin, d.CodFeeMode, d.layout, d.deferred}), expected);
    }
    // Each deferred-fee bit of the settings row sets its own switch, the one
    // its caption names, and comes back as the same bit.
    void deferredFeeSwitches_data()
    {
        QTest::addColumn<int>("bit");
        QTest::addColumn<QString>("caption");
        const QStringList captions = DeferredFeeRules::Captions();
        // Row i sets only bit i, named by caption i; nine bits cover the nine switches.
        for (int i = 0; i < 9; ++i)
            QTest::newRow(qPrintable(captions[i])) << (1 << i) << captions[i];
    }
    void deferredFeeSwitches()
    {
        QFETCH(int, bit);
        QFETCH(QString, caption);
        DecodedSettings d;
        d.deferred = bit;
        ApplySettings(d);
        const QList<QPair<QString, bool>> switches = {
            {"保值费回付", ValuationOnReturn},  {"中转费回付", TransferOnReturn},  {"送货费回付", DeliveryOnReturn},
            {"保值费扣付", ValuationOnDeduct},  {"中转费扣付", TransferOnDeduct},  {"送货费扣付", DeliveryOnDeduct},
            {"保值费挂账", ValuationOnAccount}, {"中转费挂账", TransferOnAccount}, {"送货费挂账", DeliveryOnAccount}};
        // Exactly the switch whose name equals the caption is on; all the others are off.
        for (const auto &[name, on] : switches)
            QCOMPARE(on, name == caption);
        QCOMPARE(CurrentDeferredBits(), bit);
        // All sets every switch, which packs back to 0x1FF.
        d.deferred = DeferredFeeRules::All;
        ApplySettings(d);
        QCOMPARE(CurrentDeferredBits(), 0x1FF);
    }
    void settingsGlobals()
    {
        fixture::Database fx;
        // bitpra1 0x2141: 保值费回付, 保值费挂账, 送货费挂账 and layout 1.
        db::Query(fx.dm->ADOC, QStringLiteral("update t_setting set bitpra1=8513, bitpra2=1026, yffs=null")).exec();
        DecodeSettings();
        QVERIFY(ValuationOnReturn && ValuationOnAccount && DeliveryOnAccount);
        QVERIFY(!TransferOnReturn && !DeliveryOnReturn && !ValuationOnDeduct && !TransferOnAccount);
        QCOMPARE(WaybillPrintStyle, 1);
        QVERIFY(AutoPrintLoadingListOnLoad && AutoPrintLoadingListSettlement && !AutoPrintWaybillOnSave);
        QVERIFY(!AllowPayNow && !AllowOnAccount);   // NULL decodes to nothing allowed
        QCOMPARE(CurrentDeferredBits(), 0x141);
        QCOMPARE(CurrentAutoPrintBits(), 0x402);
        QCOMPARE(CompanyShortName, QStringLiteral("岱禾"));
        QCOMPARE(CodFeeRate, 2);
        QCOMPARE(CodFeeThreshold, 500);
    }
    void remoteBranchesReload()
    {
        fixture::Database fx;
        // The fixture database holds two remote branches, with 北京 first.
        QCOMPARE(RemoteBranches.size(), size_t(2));
        QCOMPARE(RemoteBranches[0].netname, QStringLiteral("北京"));
        QCOMPARE(RemoteBranches[1].sfpra1, 3);
        db::Query(fx.dm->ADOC, QStringLiteral("insert into t_netinfo(netname,localnet) values('广州',0)")).exec();
        // Reloading rebuilds the list from the table: the inserted 广州 makes three, and the local
        // name is unchanged.
        LoadRemoteBranches();
        QCOMPARE(RemoteBranches.size(), size_t(3));
        QCOMPARE(LocalNetName, QStringLiteral("本地网点"));
    }
};

QTEST_GUILESS_MAIN(TestCodes)
#include "tst_codes.moc"
