// The nine delivered templates printed through the report host into PDF:
// the values of the fixture rows, the capital-money text, the memos the
// callers fill, and the bar code of the bar-code layout.
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Print.h"
#include "freight/settlement/CarjsoverOps.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/common/tst_print_fixture.h"
#include "tests/support/Fixture.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace common;

// Each test prints through the same report host, installed as the global Frm_print, into PDFs
// under m_out, then checks the text that pdftotext extracts with every blank removed. The fixture
// rows fix every expected value.
class TestPrintTemplates : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Database> m_db;
    // The host the print functions reach through Frm_print; vehicleSlip drives it directly, and
    // memosOfTheCallers borrows its frx_tyd and frx_zcd datasets.
    std::unique_ptr<TFrm_print> m_host;
    // Holds every PDF of the run; they are deleted with the object unless keep copies them to
    // REPORT_RENDER_DIR.
    QTemporaryDir m_out;

    // Expected text for slips stamped with the day they are printed, such as the vehicle slip's
    // Date and memo_jstime and the loading list's print time.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")); }

    // Prints at once into a PDF; returns its path.
    QString printed(const QString &name, const std::function<void()> &run)
    {
        const QString path = m_out.filePath(name + QStringLiteral(".pdf"));
        // An old file is removed first, so the later "nothing was printed" check can only pass on
        // a file written by this run.
        QFile::remove(path);
        // Every print started inside run goes to this path instead of a printer.
        report::setPrintToFile(path);
        run();
        // Cleared after run so later prints are not redirected. A failing QCOMPARE inside the
        // lambda only returns from the lambda, so this line still runs.
        report::setPrintToFile(QString());
        printfixture::keep(path, name + QStringLiteral(".pdf"));
        return path;
    }

    // The vehicle settlement slip as the vehicle settlement posting prints it.
    static void vehicleSlip(TFrm_print &h)
    {
        // If the template cannot be opened, nothing is printed, and the caller's file check fails.
        if (!h.BeginRun(QStringLiteral("车辆结算单.fr3"), h.frx_zcd))
            return;
        // Loading list 1 of the fixture, carrying waybills 1 and 2.
        common::OpenReportQuery(h.AQ_zcd, settlement::VehicleSlipQuery({1}));
        // These memo values match what the posting fills in. The 300.00 is the loading list's
        // freight (zcfff 300), and the expected list checks both it and the plate.
        h.SetReportMemoText(QStringLiteral("memo_vin"), QStringLiteral("京A12345"));
        h.SetReportMemoText(QStringLiteral("memo_totlenum"), QStringLiteral("1"));
        h.SetReportMemoText(QStringLiteral("memo_ysje"), QStringLiteral("300.00"));
        h.SetReportMemoText(QStringLiteral("memo_gz"), QString());
        // Both dates are today, which is why the expected list for this slip contains today().
        h.SetReportMemoText(QStringLiteral("Date"), today());
        h.SetReportMemoText(QStringLiteral("memo_jstime"), today());
        h.FinishRun(ReportAction::Print);
    }

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<fixture::Database>();
        // The rows must be in place before any print opens its query, and the templates must be
        // copied into AppDir/report before the host loads them.
        printfixture::seedRows(m_db->dir.dbPath());
        printfixture::installTemplates();
        m_host = std::make_unique<TFrm_print>();
        // The free print functions such as PrintWaybill find the host only through this global.
        Frm_print = m_host.get();
        QVERIFY(m_out.isValid());
    }

    void cleanupTestCase()
    {
        // The global is cleared before the host is destroyed, so it never points at a deleted
        // object.
        Frm_print = nullptr;
        m_host.reset();
        m_db.reset();
    }

    // Each row names a layout and the fragments its PDF must contain. Blanks are removed from the
    // PDF text, so the date and time 2024-01-05 18:01 are written as "2024-01-0518:01".
    void templates_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("expected");
        // Waybill 1 as every full waybill layout shows it. "1000×2‰=2" is valuation smbz 1000 at
        // rate bzfl 2 giving fee 2. The capital-money text spells out the total of 12345.00.
        const QStringList waybill = {
            QStringLiteral("BD240105001"), QStringLiteral("京-0105-5"), QStringLiteral("本地网点"), QStringLiteral("北京"),
            QStringLiteral("张三丰"), QStringLiteral("13800001111"), QStringLiteral("李四海"), QStringLiteral("13900002222"),
            QStringLiteral("五金配件"), QStringLiteral("纸箱"), QStringLiteral("回付"), QStringLiteral("120.00"),
            QStringLiteral("12345.00"), QStringLiteral("1000×2‰=2"), QStringLiteral("送货30.00"),
            QStringLiteral("壹万贰仟叁佰肆拾伍元整"), QStringLiteral("等通知；回单"), QStringLiteral("轻拿轻放"),
            QStringLiteral("王五"), QStringLiteral("2024-01-05")};
        // The plain layout also prints its title and a line for the receiver's signature, which
        // the pre-printed form leaves out.
        QTest::newRow("套打") << QStringLiteral("托运单套打") << waybill;
        QTest::newRow("平打") << QStringLiteral("托运单平打") << (QStringList(waybill) << QStringLiteral("货物托运单")
                                                                                  << QStringLiteral("收货人签字"));
        QTest::newRow("条码") << QStringLiteral("托运单条码") << (QStringList(waybill) << QStringLiteral("货物托运单"));
        // The label carries only the destination, numbers, receiver, branch and the piece count
        // hwnum 5.
        QTest::newRow("标签") << QStringLiteral("托运单标签")
                              << QStringList{QStringLiteral("北京"), QStringLiteral("京-0105-5"), QStringLiteral("BD240105001"),
                                             QStringLiteral("李四海"), QStringLiteral("13900002222"), QStringLiteral("件数：5"),
                                             QStringLiteral("本地网点")};
        // Totals of loading list 1: 8 pieces over 2 waybills. 80.50 is waybill 2's fee paid on
        // pickup, and 12345.00 is waybill 1's COD.
        QTest::newRow("装车单") << QStringLiteral("装车单")
                                << QStringList{QStringLiteral("装车单"), QStringLiteral("ZC0001-240105"), QStringLiteral("本地网点"),
                                               QStringLiteral("京A12345"), QStringLiteral("赵六"), QStringLiteral("钱七"),
                                               QStringLiteral("300.00"), QStringLiteral("200.00"), QStringLiteral("2024年01月05日"),
                                               today(), QStringLiteral("BD240105001"), QStringLiteral("BD240105002"),
                                               QStringLiteral("总件数：8"), QStringLiteral("总票数：2"), QStringLiteral("80.50"),
                                               QStringLiteral("12345.00"), QStringLiteral("第1页/共1页")};
        // Totals of the three waybills: 140.50 = 80.50 + 60 (recyf), and 12845.00 = 12345 + 500
        // (COD). Waybill 3's 2024-01-04 must also appear.
        QTest::newRow("托运单列表") << QStringLiteral("托运单列表")
                                    << QStringList{QStringLiteral("托运单列表"), QStringLiteral("BD240105001"),
                                                   QStringLiteral("BD240105002"), QStringLiteral("JD240104009"),
                                                   QStringLiteral("共3票"), QStringLiteral("140.50"), QStringLiteral("12845.00"),
                                                   QStringLiteral("2024-01-04")};
        // Cash-book rows 1 and 2 net to 120 − 300 = −180.00; the expense is printed negative.
        QTest::newRow("交款清单") << QStringLiteral("交款清单")
                                  << QStringList{QStringLiteral("交款清单"), QStringLiteral("收入"), QStringLiteral("支出"),
                                                 QStringLiteral("120.00"), QStringLiteral("-300.00"), QStringLiteral("-180.00"),
                                                 QStringLiteral("共2笔"), QStringLiteral("收取货物"), QStringLiteral("货物装车"),
                                                 QStringLiteral("2024-01-0518:01")};
        // Settlement 1 totals jsje 172.50. For waybill 1 it shows freight 120.00 plus valuation
        // fee 2.00, giving 122.00.
        QTest::newRow("客户结算单") << QStringLiteral("客户结算单")
                                    << QStringList{QStringLiteral("客户结算单"), QStringLiteral("BD240105001"),
                                                   QStringLiteral("172.50"), QStringLiteral("2024年01月06日"), today(),
                                                   QStringLiteral("120.00"), QStringLiteral("2.00"), QStringLiteral("122.00"),
                                                   QStringLiteral("李四海")};
        // The loading list's ifjs is 0, so the slip shows it as not settled.
        QTest::newRow("车辆结算单") << QStringLiteral("车辆结算单")
                                    << QStringList{QStringLiteral("车辆结算单"), QStringLiteral("京A12345"),
                                                   QStringLiteral("ZC0001-240105"), QStringLiteral("300.00"),
                                                   QStringLiteral("未结算"), QStringLiteral("赵六"), today(),
                                                   QStringLiteral("总车数：1")};
    }

    void templates()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, expected);
        ui::MessageRecorder rec;
        TFrm_print &h = *m_host;
        // Each layout is reached through its own entry point; a name with no entry here makes
        // runs.at throw. Layout codes 0, 1, 2 and 7 pick the pre-printed, plain, label and
        // bar-code templates of waybill 1.
        const std::map<QString, std::function<void()>> runs = {
            {QStringLiteral("托运单套打"), [] { QCOMPARE(PrintWaybill(QStringLiteral("BD240105001"), 0, ReportAction::Print), 0); }},
            {QStringLiteral("托运单平打"), [] { QCOMPARE(PrintWaybill(QStringLiteral("BD240105001"), 1, ReportAction::Print), 0); }},
            {QStringLiteral("托运单标签"), [] { QCOMPARE(PrintWaybill(QStringLiteral("BD240105001"), 2, ReportAction::Print), 0); }},
            {QStringLiteral("托运单条码"), [] { QCOMPARE(PrintWaybillById(1, 7, ReportAction::Print), 0); }},
            {QStringLiteral("装车单"), [] { QCOMPARE(PrintLoadingList(1, ReportAction::Print), 0); }},
            {QStringLiteral("托运单列表"), [] {
                 // Ids are passed as a comma-ended list, and the order clause is appended as
                 // given.
                 QCOMPARE(PrintWaybillList(QStringLiteral("1,2,3,"), ReportAction::Print, QStringLiteral(" order by optime")), 0);
             }},
            {QStringLiteral("交款清单"), [] { QCOMPARE(PrintPaymentList(QStringLiteral("1,2,"), ReportAction::Print), 0); }},
            {QStringLiteral("客户结算单"), [] { QCOMPARE(PrintCustomerSettlement(1, ReportAction::Print), 0); }},
            {QStringLiteral("车辆结算单"), [&h] { vehicleSlip(h); }},
        };
        const QString pdf = printed(name, runs.at(name));
        // MessageRecorder captures every message box the print raised; any box fails the row and
        // shows its text.
        QVERIFY2(rec.boxes.empty(), qPrintable(rec.texts().join(u'\n')));
        QVERIFY2(QFile::exists(pdf), "nothing was printed");
        const QString text = printfixture::pdfText(pdf);
        for (const QString &e : expected)
            QVERIFY2(text.contains(e), qPrintable(QStringLiteral("“%1” not in: %2").arg(e, text)));
        // No expression is left unevaluated.
        QVERIFY2(!text.contains(u'[') && !text.contains(QStringLiteral("frxtyddataset")), qPrintable(text));
    }

    void barcodeLayoutCarriesTheNumber()
    {
        ui::MessageRecorder rec;
        // The bar-code layout is printed for waybill 2, which differs from the waybill the
        // templates rows print.
        const QString pdf = printed(QStringLiteral("条码解码"),
                                    [] { QCOMPARE(PrintWaybill(QStringLiteral("BD240105002"), 7, ReportAction::Print), 0); });
        // Page 1 must decode to exactly this one number. Another code, or none, fails the
        // comparison.
        QCOMPARE(printfixture::pdfBarcodes(pdf), QStringList{QStringLiteral("BD240105002")});
    }

    // Every memo the callers fill is in its template, and the text set
    // reaches the page.
    void memosOfTheCallers_data()
    {
        // One row per template whose memos the program fills in itself rather than from a dataset.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("memos");
        QTest::newRow("装车单") << QStringLiteral("装车单.fr3")
                                << QStringList{QStringLiteral("Memo_zcwd"), QStringLiteral("Memo_dhwd"), QStringLiteral("Memo_dhr"),
                                               QStringLiteral("Memo_vin"), QStringLiteral("Memo_siji"), QStringLiteral("Memo_totelnum"),
                                               QStringLiteral("Memo_zcff"), QStringLiteral("Memo_dhff"), QStringLiteral("Memo_totelps"),
                                               QStringLiteral("Memo_zcdh"), QStringLiteral("Memo_ptime"), QStringLiteral("Memo_zctime")};
        QTest::newRow("客户结算单") << QStringLiteral("客户结算单.fr3")
                                    << QStringList{QStringLiteral("memo_ysje"), QStringLiteral("memo_gz"), QStringLiteral("Date"),
                                                   QStringLiteral("memo_jstime")};
        QTest::newRow("车辆结算单") << QStringLiteral("车辆结算单.fr3")
                                    << QStringList{QStringLiteral("memo_vin"), QStringLiteral("memo_totlenum"),
                                                   QStringLiteral("memo_ysje"), QStringLiteral("memo_gz"), QStringLiteral("Date"),
                                                   QStringLiteral("memo_jstime")};
    }

    // The template is loaded into a standalone report, not the host. Each memo is set to "标记" plus
    // its own name, and the prepared pages must carry that exact text.
    void memosOfTheCallers()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, memos);
        ui::MessageRecorder rec;
        report::Report r;
        QVERIFY(r.LoadFromFile(TFrm_print::TemplatePath(file)));
        for (const QString &m : memos) {
            // FindObject is only dereferenced after it has returned non-null; the memo must be of
            // memo kind for SetMemoText to apply.
            QVERIFY2(r.FindObject(m) && r.FindObject(m)->kind == report::ObjectKind::Memo, qPrintable(m));
            QVERIFY(r.SetMemoText(m, QStringLiteral("标记") + m));
        }
        // The host's two datasets are registered with this report before it is prepared.
        r.DataSets().Add(&m_host->frx_tyd);
        r.DataSets().Add(&m_host->frx_zcd);
        QVERIFY(r.PrepareReport());
        QStringList texts;
        for (const auto &p : r.prepared().pages)
            for (const auto &o : p.objects)
                texts << o.text;
        for (const QString &m : memos)
            QVERIFY2(texts.contains(QStringLiteral("标记") + m), qPrintable(m));
    }
};

// Runs every private slot in declaration order; templates and memosOfTheCallers run once for each
// data row.
QTEST_MAIN(TestPrintTemplates)
#include "tst_print_templates.moc"
