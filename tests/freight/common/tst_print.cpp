// The report host: calculated fields of the three queries and what the
// print functions return and show.
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Print.h"
#include "platform/db/Db.h"
#include "platform/report/Designer.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/common/tst_print_fixture.h"
#include "tests/support/Fixture.h"

#include <QApplication>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace text;

using namespace common;

using Money = QString;   // amounts in the tables are written as text: exact

// Drives the print host against a fixture database in two ways. Some tests open AQ_tyd, AQ_zcd or
// AQ_jkd by hand and read the calculated fields through the frx_ datasets. Others call the Print
// functions and check the return code, the message boxes recorded and whether out.pdf was written.
// The codes these tests show are 0 for done, 1 for an unknown layout, 2 for missing templates, 3
// for a waybill number that is absent or not unique, and 4 for no single row.
class TestPrint : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Database> m_db;
    // Owned here. The global Frm_print points at it from initTestCase until cleanupTestCase, so
    // the Print functions work on this very host.
    std::unique_ptr<TFrm_print> m_host;
    // Print output is redirected into this directory, and the tests that must not print check that
    // out.pdf is still absent.
    QTemporaryDir m_out;

    // Gives two-decimal text only for a Currency value. Null gives an empty string, and any other
    // type gives a "not money:" text, so a field that comes back as a double or a string fails the
    // comparison instead of matching by chance.
    static QString money(const QVariant &v)
    {
        if (v.metaType() == QMetaType::fromType<Currency>())
            return v.value<Currency>().toString(2);
        return v.isNull() ? QString() : QStringLiteral("not money: ") + v.toString();
    }

    // Inserts one waybill with the given columns over a neutral row and opens it in AQ_tyd.
    void openWaybill(const QVariantMap &cols)
    {
        // The table is emptied first so the query opened below holds exactly this one row, which
        // the recordCount check at the end confirms.
        fixture::execSql(m_db->dir.dbPath(), QStringLiteral("delete from t_tyd"));
        // The neutral row is a local sender, 北京 as receiver, 现付, no transit net and every flag
        // zero. Keys from cols then replace these values one by one.
        QVariantMap row = {{QStringLiteral("tydh"), QStringLiteral("T1")}, {QStringLiteral("sendnet"), LocalNetName},
                           {QStringLiteral("recnet"), QStringLiteral("北京")}, {QStringLiteral("fyffs"), QStringLiteral("现付")},
                           {QStringLiteral("ifjs"), 0}, {QStringLiteral("hwclass"), 0}, {QStringLiteral("ifsend"), 0},
                           {QStringLiteral("smbz"), 0}, {QStringLiteral("zzwd"), QString()}, {QStringLiteral("getclass"), 0},
                           {QStringLiteral("ifdel"), 0}};
        for (auto it = cols.begin(); it != cols.end(); ++it)
            row[it.key()] = it.value();
        // QVariantMap iterates in key order, so the column names and their :name parameters come
        // out in the same order.
        QStringList names, params;
        for (auto it = row.begin(); it != row.end(); ++it) {
            names << it.key();
            params << u':' + it.key();
        }
        // Only column names go into the SQL text; every value is bound below.
        db::Query ins(frm_dm->ADOC, QStringLiteral("insert into t_tyd(%1) values(%2)").arg(names.join(u','), params.join(u',')));
        for (auto it = row.begin(); it != row.end(); ++it) {
            // Strings are bound as text. Doubles go through four-decimal text into Currency, so
            // 100.25 is stored as an exact decimal and not a binary double. Any other type is
            // bound as an int.
            if (it.value().typeId() == QMetaType::QString)
                ins.bind(it.key(), it.value().toString());
            else if (it.value().typeId() == QMetaType::Double)
                ins.bind(it.key(), Currency::fromString(QString::number(it.value().toDouble(), 'f', 4)));
            else
                ins.bind(it.key(), it.value().toInt());
        }
        ins.exec();
        // The query is rebound and reopened after each insert so frx_tyd computes its calculated
        // fields again from the new row.
        m_host->AQ_tyd.setConnection(&frm_dm->ADOC);
        m_host->AQ_tyd.setSql(QStringLiteral("select * from t_tyd"));
        m_host->AQ_tyd.open();
        QCOMPARE(m_host->AQ_tyd.recordCount(), 1);
    }

    // Reads a plain column or a calculated field from row 0 of frx_tyd, the report dataset over
    // AQ_tyd.
    QVariant tyd(const QString &alias) { return m_host->frx_tyd.value(0, alias); }

    static QVariantMap amounts(const QString &spec)
    {
        // "sendyf=20 recyf=10 ..." -> columns (money as doubles of exact decimals)
        QVariantMap m;
        // SkipEmptyParts lets doubled spaces in a spec pass without making empty keys.
        for (const QString &kv : spec.split(u' ', Qt::SkipEmptyParts)) {
            const int eq = int(kv.indexOf(u'='));
            // Values become doubles on purpose, so openWaybill binds them as Currency; for example
            // "sendyf=100.25" gives 100.25.
            m[kv.left(eq)] = kv.mid(eq + 1).toDouble();
        }
        return m;
    }

private slots:
    // The order matters: the database comes first, the templates are installed, the host is built,
    // and only then is Frm_print pointed at it.
    void initTestCase()
    {
        m_db = std::make_unique<fixture::Database>();
        printfixture::installTemplates();
        m_host = std::make_unique<TFrm_print>();
        Frm_print = m_host.get();
        QVERIFY(m_out.isValid());
    }

    // The global pointer is cleared before the host is destroyed, so it never points at freed
    // memory; the database goes last.
    void cleanupTestCase()
    {
        Frm_print = nullptr;
        m_host.reset();
        m_db.reset();
    }

    // Runs before every test: printing goes to out.pdf, and any file left by an earlier test is
    // removed so each existence check sees only this test's output.
    void init() { report::setPrintToFile(m_out.filePath(QStringLiteral("out.pdf"))); QFile::remove(m_out.filePath(QStringLiteral("out.pdf"))); }

    // The origin-side settlement amounts of a waybill.
    void settlementRules_data()
    {
        QTest::addColumn<QString>("sendnet");
        QTest::addColumn<int>("ifjs");
        QTest::addColumn<QString>("fyffs");
        QTest::addColumn<int>("hwclass");
        QTest::addColumn<QString>("cols");
        QTest::addColumn<QStringList>("expected");   // 托运费, 保值费, 中转费, 送货费, 小计
        const QString here = QStringLiteral("本地网点");
        // With 0x4 and 提付, the fee is twice recyf: 2 × 50 = 100, and the subtotal is also 100.
        QTest::newRow("原返 提付 运费两倍") << here << 0 << QStringLiteral("提付") << 0x4 << QStringLiteral("sendyf=0 recyf=50")
                                    << QStringList{"100.00", "0.00", "0.00", "0.00", "100.00"};
        // 双方付 with 0x4 gives 10 + 2 × 15 = 40. The 送货费 is returned as -4, so the subtotal is 40 +
        // 2 + 3 - 4 = 41.
        QTest::newRow("原返 双方付") << here << 0 << QStringLiteral("双方付") << 0x4
                               << QStringLiteral("sendyf=10 recyf=15 bzf=2 zzfy=3 sendfy=4")
                               << QStringList{"40.00", "2.00", "3.00", "-4.00", "41.00"};
        // 现付 keeps sendyf as it is, 30, and the delivery fee comes back negative: 30 + 3 + 5 - 10
        // = 28.
        QTest::newRow("原返 现付 送货费退回") << here << 0 << QStringLiteral("现付") << 0x4
                                     << QStringLiteral("sendyf=30 bzf=3 zzfy=5 sendfy=10")
                                     << QStringList{"30.00", "3.00", "5.00", "-10.00", "28.00"};
        // 扣付 with 0x4 and all three fee flags doubles everything: 2 × (20 + 10) = 60, bzf 6 and
        // zzfy 10. The 送货费 is 0, and the subtotal is 76.
        QTest::newRow("原返 扣付 费用挂账翻倍") << here << 0 << QStringLiteral("扣付") << (0x4 | 0x10 | 0x20 | 0x40)
                                       << QStringLiteral("sendyf=20 recyf=10 bzf=3 zzfy=5 sendfy=10")
                                       << QStringList{"60.00", "6.00", "10.00", "0.00", "76.00"};
        // 挂账 with 0x4 doubles sendyf to 40. The delivery fee, whose 0x40 flag is not set, is
        // returned as -10: 40 + 3 + 5 - 10 = 38.
        QTest::newRow("原返 挂账 送货费未挂账") << here << 0 << QStringLiteral("挂账") << 0x4
                                       << QStringLiteral("sendyf=20 bzf=3 zzfy=5 sendfy=10")
                                       << QStringList{"40.00", "3.00", "5.00", "-10.00", "38.00"};
        // A payment kind outside the handled ones, here 到付, gives zero in every field.
        QTest::newRow("原返 其他付款方式") << here << 0 << QStringLiteral("到付") << 0x4 << QStringLiteral("sendyf=20 bzf=3")
                                   << QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"};
        // Without 0x4, 回付 adds the two freights, 100 + 20 = 120. 0x10 keeps bzf 5, the missing
        // 0x20 drops zzfy, and 0x40 counts sendfy 9 as positive: 134.
        QTest::newRow("回付 保值送货挂账") << here << 0 << QStringLiteral("回付") << (0x10 | 0x40)
                                   << QStringLiteral("sendyf=100 recyf=20 bzf=5 zzfy=7 sendfy=9")
                                   << QStringList{"120.00", "5.00", "0.00", "9.00", "134.00"};
        // The payment kind is matched after trimming its spaces. 0x20 alone keeps zzfy 7 next to
        // 100.25, for 107.25.
        QTest::newRow("挂账 两边有空格") << here << 0 << QStringLiteral(" 挂账 ") << 0x20
                                  << QStringLiteral("sendyf=100.25 zzfy=7")
                                  << QStringList{"100.25", "0.00", "7.00", "0.00", "107.25"};
        // A waybill already settled (ifjs 1) gives zeros even with a payment kind and flag that
        // would count.
        QTest::newRow("已结算") << here << 1 << QStringLiteral("回付") << 0x10 << QStringLiteral("sendyf=100 bzf=5")
                             << QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"};
        // A waybill sent from another net settles nothing here, and the test body also checks its
        // refund is zero.
        QTest::newRow("外网点发出") << QStringLiteral("北京") << 0 << QStringLiteral("回付") << 0x10 << QStringLiteral("sendyf=100 bzf=5")
                               << QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"};
        // 现付 with no flags set gives zero in every field.
        QTest::newRow("现付 不结算") << here << 0 << QStringLiteral("现付") << 0 << QStringLiteral("sendyf=100")
                                << QStringList{"0.00", "0.00", "0.00", "0.00", "0.00"};
    }

    void settlementRules()
    {
        QFETCH(QString, sendnet);
        QFETCH(int, ifjs);
        QFETCH(QString, fyffs);
        QFETCH(int, hwclass);
        QFETCH(QString, cols);
        QFETCH(QStringList, expected);
        QVariantMap row = amounts(cols);
        row[QStringLiteral("sendnet")] = sendnet;
        row[QStringLiteral("ifjs")] = ifjs;
        row[QStringLiteral("fyffs")] = fyffs;
        row[QStringLiteral("hwclass")] = hwclass;
        openWaybill(row);
        // The five calculated fields, read in the same order as the expected column.
        const QStringList got = {money(tyd(QStringLiteral("结算托运费"))), money(tyd(QStringLiteral("结算保值费"))),
                                 money(tyd(QStringLiteral("结算中转费"))), money(tyd(QStringLiteral("结算送货费"))),
                                 money(tyd(QStringLiteral("结算小计")))};
        QCOMPARE(got, expected);
        if (sendnet != LocalNetName)
            QCOMPARE(money(tyd(QStringLiteral("返款金额"))), QStringLiteral("0.00"));
    }

    // The COD amount to pay out, the refund amount and the written-off total, exact.
    void amounts_data()
    {
        QTest::addColumn<QString>("fyffs");
        QTest::addColumn<int>("hwclass");
        QTest::addColumn<QString>("recnet");
        QTest::addColumn<QString>("cols");
        QTest::addColumn<QString>("payOut");     // 应发金额
        QTest::addColumn<QString>("refund");     // 返款金额
        QTest::addColumn<QString>("written");    // 核销合计
        // 扣付 with every fee flag: 1000 - 2 - 50 - 3 - 4 - 6 = 935 is paid out and refunded, while
        // the written-off total stays at the full 1000.
        QTest::newRow("扣付 全部挂账") << QStringLiteral("扣付") << (0x10 | 0x20 | 0x40) << QStringLiteral("广州")
                                 << QStringLiteral("dshk=1000 sxf=2 sendyf=50 bzf=3 zzfy=4 sendfy=6")
                                 << QStringLiteral("935.00") << QStringLiteral("935.00") << QStringLiteral("1000.00");
        // Without the flags, only sxf and sendyf are taken off: 1000 - 2 - 50 = 948. zzfy 10 stays
        // out of the sum.
        QTest::newRow("无返款项目的网点") << QStringLiteral("扣付") << 0 << QStringLiteral("广州")
                                   << QStringLiteral("dshk=1000 sxf=2 sendyf=50 zzfy=10")
                                   << QStringLiteral("948.00") << QStringLiteral("948.00") << QStringLiteral("1000.00");
        // 提付 to 北京: the fee is kept back from the payout, 1000 - 2 = 998. The refund is the whole
        // 1000, and the written-off total adds recyf and send2: 1000 + 30 + 5 = 1035.
        QTest::newRow("网点留手续费") << QStringLiteral("提付") << 0 << QStringLiteral("北京")
                                 << QStringLiteral("dshk=1000 sxf=2 recyf=30 send2=5")
                                 << QStringLiteral("998.00") << QStringLiteral("1000.00") << QStringLiteral("1035.00");
        // A negative send2 is left out, so the written-off total is 20 + 10 = 30 and not 27.
        QTest::newRow("负的send2不计") << QStringLiteral("提付") << 0 << QStringLiteral("北京")
                                  << QStringLiteral("dshk=20 recyf=10 send2=-3")
                                  << QStringLiteral("20.00") << QStringLiteral("20.00") << QStringLiteral("30.00");
        // Seven significant digits would lose the cents here.
        QTest::newRow("大额不失精度") << QStringLiteral("现付") << 0 << QStringLiteral("北京")
                                 << QStringLiteral("dshk=1234567.89 sxf=0.01 recyf=0.02")
                                 << QStringLiteral("1234567.88") << QStringLiteral("1234567.89") << QStringLiteral("1234567.91");
    }

    void amounts()
    {
        QFETCH(QString, fyffs);
        QFETCH(int, hwclass);
        QFETCH(QString, recnet);
        QFETCH(QString, cols);
        QFETCH(QString, payOut);
        QFETCH(QString, refund);
        QFETCH(QString, written);
        QVariantMap row = amounts(cols);
        row[QStringLiteral("fyffs")] = fyffs;
        row[QStringLiteral("hwclass")] = hwclass;
        row[QStringLiteral("recnet")] = recnet;
        openWaybill(row);
        QCOMPARE(money(tyd(QStringLiteral("应发金额"))), payOut);
        QCOMPARE(money(tyd(QStringLiteral("返款金额"))), refund);
        QCOMPARE(money(tyd(QStringLiteral("核销合计"))), written);
        // Whenever sxf holds a value, the 代收款手续费 field must show that same amount.
        if (!tyd(QStringLiteral("sxf")).isNull())
            QCOMPARE(money(tyd(QStringLiteral("代收款手续费"))), money(tyd(QStringLiteral("sxf"))));
    }

    // The texts of a waybill row.
    void texts_data()
    {
        QTest::addColumn<QVariantMap>("cols");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // Builds a QVariantMap from brace pairs so each row's columns fit on one line.
        const auto m = [](std::initializer_list<std::pair<QString, QVariant>> l) {
            QVariantMap r;
            for (const auto &[k, v] : l) r[k] = v;
            return r;
        };
        QTest::newRow("不保值") << m({{"smbz", 0.0}}) << QStringLiteral("保值字符串") << QStringLiteral("不保值");
        // The insured text is amount×rate‰=fee, with each number free of trailing zeros: 1000, 2
        // and 2.0 give 1000×2‰=2.
        QTest::newRow("保值") << m({{"smbz", 1000.0}, {"bzfl", 2}, {"bzf", 2.0}}) << QStringLiteral("保值字符串")
                            << QStringLiteral("1000×2‰=2");
        QTest::newRow("保值 小数") << m({{"smbz", 2500.5}, {"bzfl", 3}, {"bzf", 7.5}}) << QStringLiteral("保值字符串")
                               << QStringLiteral("2500.5×3‰=7.5");
        // Up to the money ceiling and the greatest rate the fee stays whole;
        // only what no box can enter is still cut, at 40 GBK bytes.
        QTest::newRow("保值 上限完整") << m({{"smbz", 99999999.99}, {"bzfl", 2097151}, {"bzf", 99999999.99}})
                                 << QStringLiteral("保值字符串") << QStringLiteral("99999999.99×2097151‰=99999999.99");
        // At 25 characters this is past 20 bytes and still stays whole.
        QTest::newRow("保值 超过20字节完整") << m({{"smbz", 12345678.9}, {"bzfl", 10}, {"bzf", 123456.79}})
                                    << QStringLiteral("保值字符串") << QStringLiteral("12345678.9×10‰=123456.79");
        // The expected text is exactly 40 GBK bytes when × and ‰ take two bytes each: 15 + 2 + 7 +
        // 2 + 1 + 13. So the cut drops the fee's last two digits and keeps its point.
        QTest::newRow("超过40字节截断") << m({{"smbz", 999999999999.99}, {"bzfl", 2097151}, {"bzf", 999999999999.99}})
                                 << QStringLiteral("保值字符串") << QStringLiteral("999999999999.99×2097151‰=999999999999.");
        // A whole amount still ends in 元整 after the digits are written out.
        QTest::newRow("大写金额不丢整") << m({{"sendfytotel", 12345.0}}) << QStringLiteral("费用大写")
                                 << QStringLiteral("壹万贰仟叁佰肆拾伍元整");
        // The flags 0x100, 0x400 and 0x2000 give their words in that fixed order, joined by a
        // full-width semicolon.
        QTest::newRow("其他 等通知和回单") << m({{"hwclass", 0x100 | 0x2000}}) << QStringLiteral("其他") << QStringLiteral("等通知；回单");
        QTest::newRow("其他 三项") << m({{"hwclass", 0x100 | 0x400 | 0x2000}}) << QStringLiteral("其他")
                               << QStringLiteral("等通知；提必付；回单");
        QTest::newRow("其他 提必付") << m({{"hwclass", 0x400}}) << QStringLiteral("其他") << QStringLiteral("提必付");
        // 0x10 sets none of the three flags, so the text is empty.
        QTest::newRow("其他 无") << m({{"hwclass", 0x10}}) << QStringLiteral("其他") << QString();
        // 0x300 is 0x100 with 0x200 added, and the added bit turns 等通知 into 等通知已收到.
        QTest::newRow("等通知 已收到") << m({{"hwclass", 0x300}}) << QStringLiteral("等通知") << QStringLiteral("等通知已收到");
        QTest::newRow("送货") << m({{"ifsend", 1}, {"sendfy", 30.0}}) << QStringLiteral("送货字符串") << QStringLiteral("送货30.00");
        // With ifsend 0 the text is empty, even though a delivery fee is set.
        QTest::newRow("不送货") << m({{"ifsend", 0}, {"sendfy", 30.0}}) << QStringLiteral("送货字符串") << QString();
        QTest::newRow("是否送货") << m({{"ifsend", 1}}) << QStringLiteral("是否送货") << QStringLiteral("√");
        QTest::newRow("中转") << m({{"zzwd", QStringLiteral("广州")}}) << QStringLiteral("是否中转") << QStringLiteral("√");
        // An empty zzwd leaves the transit mark blank.
        QTest::newRow("不中转") << m({{"zzwd", QString()}}) << QStringLiteral("是否中转") << QString();
        QTest::newRow("货物来源") << m({{"getclass", 1}}) << QStringLiteral("货物来源") << QStringLiteral("转入");
        QTest::newRow("回单 需要") << m({{"hwclass", 0x2000}}) << QStringLiteral("回单") << QStringLiteral("需要");
        // 0x3000 is 0x2000 with 0x1000 added, which turns 需要 into 已收.
        QTest::newRow("回单 已收") << m({{"hwclass", 0x3000}}) << QStringLiteral("回单") << QStringLiteral("已收");
    }

    void texts()
    {
        QFETCH(QVariantMap, cols);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        openWaybill(cols);
        QCOMPARE(tyd(field).toString(), expected);
        // None of these rows has a freight column set, so the total still comes back as Currency
        // 0.00.
        QCOMPARE(money(tyd(QStringLiteral("总运费"))), QStringLiteral("0.00"));
        QVERIFY(tyd(QStringLiteral("合计")).isNull());   // never set
    }

    void loadingListFields_data()
    {
        QTest::addColumn<QString>("zcwd");
        QTest::addColumn<QString>("dhwd");
        QTest::addColumn<int>("ifjs");
        QTest::addColumn<QString>("zcfff");
        QTest::addColumn<QString>("recff");
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("status");
        // The local net loads the goods, so zcfff counts and the whole number 300 is read back.
        QTest::newRow("本地装车") << "本地网点" << "北京" << 0 << "300" << "200" << qint64(300) << "未结算";
        // Halves round to even: 300.5 gives 300, and 301.5 on the next row gives 302.
        QTest::newRow("半数舍入到偶数") << "本地网点" << "北京" << 0 << "300.5" << "0" << qint64(300) << "未结算";
        QTest::newRow("半数进位到偶数") << "本地网点" << "北京" << 0 << "301.5" << "0" << qint64(302) << "未结算";
        // Arriving at the local net, recff counts instead: 200.
        QTest::newRow("本地到货") << "北京" << "本地网点" << 0 << "300" << "200" << qint64(200) << "未结算";
        // A settled list gives 0 and the status 已结算.
        QTest::newRow("已结算") << "本地网点" << "北京" << 1 << "300" << "200" << qint64(0) << "已结算";
        // Neither end is the local net, so the amount is 0 while the list is still 未结算.
        QTest::newRow("与本地无关") << "北京" << "上海" << 0 << "300" << "200" << qint64(0) << "未结算";
    }

    void loadingListFields()
    {
        QFETCH(QString, zcwd);
        QFETCH(QString, dhwd);
        QFETCH(int, ifjs);
        QFETCH(QString, zcfff);
        QFETCH(QString, recff);
        QFETCH(qint64, amount);
        QFETCH(QString, status);
        fixture::execSql(m_db->dir.dbPath(), QStringLiteral("delete from t_zcd"));
        db::Query ins(frm_dm->ADOC, QStringLiteral("insert into t_zcd(zcdh,zcwd,dhwd,ifjs,zcfff,recff) values('Z',:a,:b,:c,:d,:e)"));
        ins.bind(QStringLiteral("a"), zcwd).bind(QStringLiteral("b"), dhwd).bind(QStringLiteral("c"), ifjs);
        // The amounts are bound as Currency from text, so 300.5 reaches the table exactly.
        ins.bind(QStringLiteral("d"), Currency::fromString(zcfff)).bind(QStringLiteral("e"), Currency::fromString(recff));
        ins.exec();
        m_host->AQ_zcd.setConnection(&frm_dm->ADOC);
        m_host->AQ_zcd.setSql(QStringLiteral("select * from t_zcd"));
        m_host->AQ_zcd.open();
        // 结算运费 is read as a whole number, which is where the half-to-even rounding shows.
        QCOMPARE(m_host->frx_zcd.value(0, QStringLiteral("结算运费")).toLongLong(), amount);
        QCOMPARE(m_host->frx_zcd.value(0, QStringLiteral("结算状态")).toString(), status);
        QVERIFY(!m_host->frx_zcd.hasAlias(QStringLiteral("status")));   // hidden by "-"
        // Like status, the id column is not exposed as an alias of frx_zcd.
        QVERIFY(!m_host->frx_zcd.hasAlias(QStringLiteral("id")));
    }

    void cashBookFields()
    {
        // Rows 1, 2 and 3 cover outgoings of 1, -1 and 0. The third has a nonzero payje, to show
        // that an unknown kind gives zero.
        fixture::execSql(m_db->dir.dbPath(), QStringLiteral(
            "delete from t_paymentdetail;"
            "insert into t_paymentdetail(id,outgoings,payje,fyname) values(1,1,120.5,'收取货物');"
            "insert into t_paymentdetail(id,outgoings,payje,fyname) values(2,-1,300,'货物装车');"
            "insert into t_paymentdetail(id,outgoings,payje,fyname) values(3,0,7,'x')"));
        m_host->AQ_jkd.setConnection(&frm_dm->ADOC);
        m_host->AQ_jkd.setSql(QStringLiteral("select * from t_paymentdetail order by id"));
        m_host->AQ_jkd.open();
        const QStringList kinds = {m_host->frx_jkd.value(0, QStringLiteral("收支类型")).toString(),
                                   m_host->frx_jkd.value(1, QStringLiteral("收支类型")).toString(),
                                   m_host->frx_jkd.value(2, QStringLiteral("收支类型")).toString()};
        // Row 1 is 收入 with 120.50 kept, row 2 is 支出 with 300 negated to -300.00, and row 3 is 未知
        // with 0.00 even though payje is 7.
        QCOMPARE(kinds, (QStringList{QStringLiteral("收入"), QStringLiteral("支出"), QStringLiteral("未知")}));
        QCOMPARE(money(m_host->frx_jkd.value(0, QStringLiteral("收支金额"))), QStringLiteral("120.50"));
        QCOMPARE(money(m_host->frx_jkd.value(1, QStringLiteral("收支金额"))), QStringLiteral("-300.00"));
        QCOMPARE(money(m_host->frx_jkd.value(2, QStringLiteral("收支金额"))), QStringLiteral("0.00"));
    }

    void idLists_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("bound");
        // A trailing comma is optional; "7,9," and "7,9" bind the same array.
        QTest::newRow("逗号结尾") << "7,9," << "[7,9]";
        QTest::newRow("最后一段无逗号") << "7,9" << "[7,9]";
        // Every segment that is not a plain integer is dropped whole, so only 7 and 9 survive.
        QTest::newRow("非数字被丢弃") << "7,abc,9,1 or 1=1,0);drop table t_tyd;--," << "[7,9]";
        QTest::newRow("空") << "" << "[]";
    }

    // An id list reaches the print's SQL only as integers in one bound
    // value: the SQL text is the same whatever the list holds.
    void idLists()
    {
        QFETCH(QString, list);
        QFETCH(QString, bound);
        // The SQL must equal the text built for an empty list, with exactly one parameter whose
        // value is the integer array.
        const common::ReportQuery q = common::WaybillListQuery(list, QString());
        QCOMPARE(q.sql, common::WaybillListQuery(QString(), QString()).sql);
        QCOMPARE(q.params.size(), size_t(1));
        QCOMPARE(q.params.at(0).second.toString(), bound);
        // The same array also comes from IdArray over ParseIdList called directly.
        QCOMPARE(db::IdArray(ParseIdList(list)), bound);
    }

    void waybillListSelectsTheListedRows()
    {
        ui::MessageRecorder rec;
        // Ids 7 and 9 are listed and 8 is not. Their optime values put 9 (January 2) before 7
        // (January 3).
        fixture::execSql(m_db->dir.dbPath(), QStringLiteral(
            "delete from t_tyd;"
            "insert into t_tyd(id,tydh,optime) values(7,'A7','2024-01-03 00:00:00');"
            "insert into t_tyd(id,tydh,optime) values(8,'A8','2024-01-01 00:00:00');"
            "insert into t_tyd(id,tydh,optime) values(9,'A9','2024-01-02 00:00:00')"));
        // With "order by optime", two rows come back, 9 and then 7.
        QCOMPARE(PrintWaybillList(QStringLiteral("7,9,"), 0, QStringLiteral("order by optime")), 0);
        QCOMPARE(m_host->AQ_tyd.recordCount(), 2);
        QCOMPARE(m_host->AQ_tyd.value(0, QStringLiteral("id")).toInt(), 9);
        QCOMPARE(m_host->AQ_tyd.value(1, QStringLiteral("id")).toInt(), 7);
        QVERIFY(m_host->frxReport1.isPrepared());
        // A tail that is not the fixed order never reaches the SQL.
        QCOMPARE(PrintWaybillList(QStringLiteral("7,9,"), 0, QStringLiteral("order by optime; delete from t_tyd")), 0);
        QCOMPARE(m_host->AQ_tyd.recordCount(), 2);
        // The query that ran holds no trace of the appended statement.
        QVERIFY(!m_host->AQ_tyd.query()->sql().contains(QStringLiteral("delete")));
        QVERIFY(rec.boxes.empty());
    }

    // The loading list prints its waybills in the order they were loaded,
    // with its header in the memos.
    void loadingListRowsAndHeader()
    {
        ui::MessageRecorder rec;
        // Only the detail rows of list 3 count, so waybill 8, which belongs to list 4, is left
        // out. The detail rows put 9 ahead of 7.
        fixture::execSql(m_db->dir.dbPath(), QStringLiteral(
            "delete from t_tyd; delete from t_zcd; delete from t_zcdmx;"
            "insert into t_tyd(id,tydh) values(7,'A7'),(8,'A8'),(9,'A9');"
            "insert into t_zcd(id,zcdh,zcwd,dhwd,vin,zcfff,recff,totelnum,totelhs,optime) "
            "values(3,'Z3','本地网点','北京','京A11111',150.5,20,12,3,'2024-03-01 08:00:00');"
            "insert into t_zcdmx(zcdid,tydid) values(3,9),(3,7),(4,8)"));
        QCOMPARE(PrintLoadingList(3, 0), 0);
        // Two rows, in detail-row order: A9 and then A7.
        QCOMPARE(m_host->AQ_tyd.recordCount(), 2);
        QCOMPARE(m_host->AQ_tyd.value(0, QStringLiteral("tydh")).toString(), QStringLiteral("A9"));
        QCOMPARE(m_host->AQ_tyd.value(1, QStringLiteral("tydh")).toString(), QStringLiteral("A7"));
        QCOMPARE(m_host->frxReport1.memoText(QStringLiteral("Memo_zcdh")), QStringLiteral("Z3"));
        // The list header reaches the memos as two-decimal money and as a date written with 年, 月
        // and 日.
        QCOMPARE(m_host->frxReport1.memoText(QStringLiteral("Memo_zcff")), QStringLiteral("150.50"));
        QCOMPARE(m_host->frxReport1.memoText(QStringLiteral("Memo_dhff")), QStringLiteral("20.00"));
        QCOMPARE(m_host->frxReport1.memoText(QStringLiteral("Memo_zctime")), QStringLiteral("2024年03月01日"));
        QVERIFY(rec.boxes.empty());
    }

    void waybillReturnCodes()
    {
        ui::MessageRecorder rec;
        // Three rows share the number DUP: 10 deleted, 12 and 11 live. GONE exists only as deleted
        // row 20.
        fixture::execSql(m_db->dir.dbPath(), QStringLiteral(
            "delete from t_tyd;"
            "insert into t_tyd(id,tydh,ifdel) values(10,'DUP',1);"
            "insert into t_tyd(id,tydh,ifdel) values(12,'DUP',0);"
            "insert into t_tyd(id,tydh,ifdel) values(11,'DUP',0);"
            "insert into t_tyd(id,tydh,ifdel) values(20,'GONE',1)"));
        // An unknown layout touches nothing.
        m_host->frxReport1.Clear();
        // The loading-list layout is loaded first, so the check below can show it was not replaced
        // by the failed call.
        m_host->frxReport1.LoadFromFile(TFrm_print::TemplatePath(QStringLiteral("装车单.fr3")));
        // Layout 3 is unknown: the call returns 1, shows its message and leaves the loaded
        // template alone.
        QCOMPARE(PrintWaybill(QStringLiteral("DUP"), 3, ReportAction::Preview), 1);
        QCOMPARE(rec.lastText(), QStringLiteral("打印方式错误，请重装软件！"));
        QCOMPARE(m_host->frxReport1.templ().name, QStringLiteral("装车单"));
        // A live waybill before a deleted one, then the lowest id.
        QCOMPARE(PrintWaybill(QStringLiteral("DUP"), 0, 0), 0);
        // Of the live rows 11 and 12, the lower id, 11, is the one printed.
        QCOMPARE(m_host->AQ_tyd.value(0, QStringLiteral("id")).toInt(), 11);
        QVERIFY(m_host->frxReport1.isPrepared());
        // A deleted waybill still prints when it is the only one.
        QCOMPARE(PrintWaybill(QStringLiteral("gone"), 1, 0), 0);
        QCOMPARE(m_host->AQ_tyd.value(0, QStringLiteral("id")).toInt(), 20);
        // By id: that very row.
        QCOMPARE(PrintWaybillById(12, 2, 0), 0);
        QCOMPARE(m_host->AQ_tyd.value(0, QStringLiteral("id")).toInt(), 12);
        rec.clear();
        // An unknown id returns 4 and shows no message box.
        QCOMPARE(PrintWaybillById(999, 0, ReportAction::Print), 4);
        QVERIFY(rec.boxes.empty());
        // Layout 7 is not one of those used above, yet the missing number is what is reported,
        // with 3. Nothing is prepared and no file is written.
        QCOMPARE(PrintWaybill(QStringLiteral("NONE"), 7, ReportAction::Print), 3);
        QCOMPARE(rec.lastText(), QStringLiteral("托运单不止一个或者不存在！"));
        QVERIFY(!m_host->frxReport1.isPrepared());
        QVERIFY(!QFile::exists(m_out.filePath(QStringLiteral("out.pdf"))));
    }

    void settlementSlipShowsTheSettledAmounts()
    {
        // A posted settlement has closed its waybills (ifjs 1); its slip,
        // reprinted later, still shows what each waybill was settled for.
        ui::MessageRecorder rec;
        // Waybill 31 is 回付 with hwclass 80, which is 0x50 (0x40 and 0x10): 100 + 5 + 8 = 113, with
        // zzfy left out. Waybill 32 is 挂账 without flags: 40 + 10 = 50. Together they make the
        // slip's jsje of 163.
        fixture::execSql(m_db->dir.dbPath(), QStringLiteral(
            "delete from t_tyd; delete from t_calculate; delete from t_calculatemx;"
            "insert into t_tyd(id,tydh,sendnet,recnet,fyffs,sendyf,recyf,bzf,zzfy,sendfy,hwclass,ifjs,ifdel,optime) "
            "values(31,'S31','本地网点','北京','回付',100,0,5,3,8,80,1,0,'2024-03-01 09:00:00');"
            "insert into t_tyd(id,tydh,sendnet,recnet,fyffs,sendyf,recyf,bzf,zzfy,sendfy,hwclass,ifjs,ifdel,optime) "
            "values(32,'S32','本地网点','上海','挂账',40,10,0,0,0,0,1,0,'2024-03-02 09:00:00');"
            "insert into t_calculate(id,opername,operid,optime,jsdtype,jsje) values(6,'王五',1,'2024-03-05 10:00:00',1,163);"
            "insert into t_calculatemx(jsdid,jscusid) values(6,31);"
            "insert into t_calculatemx(jsdid,jscusid) values(6,32)"));
        QCOMPARE(PrintCustomerSettlement(6, ReportAction::Print), 0);
        QCOMPARE(m_host->AQ_tyd.recordCount(), 2);
        // Both waybills have ifjs 1, which zeroes the fields in settlementRules, yet the slip
        // still shows 113 and 50.
        QCOMPARE(money(m_host->frx_tyd.value(0, QStringLiteral("结算小计"))), QStringLiteral("113.00"));
        QCOMPARE(money(m_host->frx_tyd.value(1, QStringLiteral("结算小计"))), QStringLiteral("50.00"));
        QVERIFY(rec.boxes.empty());
    }

    void missingTemplates()
    {
        ui::MessageRecorder rec;
        const QString moved = AppDir + QStringLiteral("moved");
        // Renaming the report directory makes every template lookup fail. It is renamed back at
        // the end of the test.
        QDir().rename(AppDir + QStringLiteral("report"), moved);
        const QString msg = QStringLiteral("报表不存在，请重新安装软件！");
        // Returns 2 with the reinstall message.
        QCOMPARE(PrintWaybill(QStringLiteral("DUP"), 0, ReportAction::Print), 2);
        QCOMPARE(rec.lastText(), msg);
        rec.clear();
        QCOMPARE(PrintLoadingList(1, ReportAction::Print), 2);
        QCOMPARE(PrintWaybillList(QStringLiteral("1,"), ReportAction::Print, QString()), 2);
        QCOMPARE(PrintPaymentList(QStringLiteral("1,"), ReportAction::Print), 2);
        QCOMPARE(PrintCustomerSettlement(1, ReportAction::Print), 2);
        // After the clear, the four other print functions each add exactly one copy of the same
        // message.
        QCOMPARE(rec.texts(), QStringList(4, msg));
        QDir().rename(moved, AppDir + QStringLiteral("report"));
        QVERIFY(!QFile::exists(m_out.filePath(QStringLiteral("out.pdf"))));
    }

    void noSingleRowGivesFour()
    {
        ui::MessageRecorder rec;
        // The tables are emptied so no loading list or settlement can be found.
        fixture::execSql(m_db->dir.dbPath(), QStringLiteral("delete from t_zcd; delete from t_calculate"));
        // A missing row returns 4 silently for both Print and Preview, and nothing is prepared or
        // written.
        QCOMPARE(PrintLoadingList(5, ReportAction::Print), 4);
        QCOMPARE(PrintLoadingList(5, ReportAction::Preview), 4);
        QCOMPARE(PrintCustomerSettlement(5, ReportAction::Print), 4);
        QVERIFY(rec.boxes.empty());
        QVERIFY(!m_host->frxReport1.isPrepared());
        QVERIFY(!QFile::exists(m_out.filePath(QStringLiteral("out.pdf"))));
    }

    void printAtOnceWithoutPrinter()
    {
        // The check only means something on a machine with no printer, so it is skipped elsewhere.
        if (!QPrinterInfo::availablePrinters().isEmpty())
            QSKIP("a printer is installed here");
        ui::MessageRecorder rec;
        // Both the file redirection and the environment variable are cleared so the print goes the
        // real printer way.
        report::setPrintToFile(QString());
        qputenv("FREIGHT_PRINT_TO_FILE", QByteArray());
        fixture::execSql(m_db->dir.dbPath(), QStringLiteral("delete from t_tyd; insert into t_tyd(id,tydh) values(1,'P1')"));
        // The call still returns 0; the missing printer shows up only as one message box
        // containing 没有可用的打印机.
        QCOMPARE(PrintWaybill(QStringLiteral("P1"), 1, ReportAction::Print), 0);
        QCOMPARE(rec.boxes.size(), size_t(1));
        QVERIFY2(rec.lastText().contains(QStringLiteral("没有可用的打印机")), qPrintable(rec.lastText()));
    }

    void designPreparesFirst()
    {
        ui::MessageRecorder rec;
        fixture::execSql(m_db->dir.dbPath(), QStringLiteral("delete from t_tyd; insert into t_tyd(id,tydh) values(1,'P1')"));
        bool designerSeen = false;
        // Design opens a modal designer that blocks the call. A zero-delay timer runs inside that
        // modal loop, records whether the active modal widget is the designer, and rejects it so
        // the call can return.
        QTimer::singleShot(0, this, [&] {
            auto *w = qobject_cast<report::DesignerWindow *>(QApplication::activeModalWidget());
            designerSeen = w != nullptr;
            if (w)
                w->reject();
        });
        QCOMPARE(PrintWaybill(QStringLiteral("P1"), 0, ReportAction::Design), 0);
        QVERIFY(designerSeen);
        // The report is prepared before the designer opens, and it is still prepared after the
        // designer closes.
        QVERIFY(m_host->frxReport1.isPrepared());
        QVERIFY(rec.boxes.empty());
    }
};

QTEST_MAIN(TestPrint)
#include "tst_print.moc"
