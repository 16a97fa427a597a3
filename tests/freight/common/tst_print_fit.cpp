// The nine delivered templates filled with the longest values the data
// allows: 18-digit waybill numbers, 20-character goods numbers, names as
// long as their columns hold, the longest cash-book remark and amounts of
// 13 digits before the point. Nothing printed may be cut by its box.
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Print.h"
#include "freight/settlement/CarjsoverOps.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/common/tst_print_fixture.h"
#include "tests/support/Fixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

using namespace common;

namespace {

// n characters cycling through a Chinese text.
QString chinese(int n)
{
    // chinese builds its result by appending the whole 21-character base until the length reaches
    // n, then keeping the first n characters. For n=25, two appends give 42 characters and
    // left(25) keeps 25. For n=10, one append is cut back to 10. For n of zero or less, the result
    // is empty.
    const QString base = QStringLiteral("鑫鼎盛繁荣物流货运集团有限责任公司豐饒贏駕");
    QString s;
    while (s.size() < n)
        s += base;
    return s.left(n);
}

// digits gives the first character followed by n-1 nines, so n characters for n of at least 1. For
// example, digits(20, u'1') is a 1 followed by nineteen 9s.
QString digits(int n, QChar first = u'9') { return QString(first) + QString(n - 1, u'9'); }

// The tests find waybills by their exact number. kWaybill1 is the one whose text nothingIsCut
// looks for in the printed objects.
const QString kWaybill1 = QStringLiteral("200199991231999991");   // 18 characters
const QString kWaybill2 = QStringLiteral("200199991231999992");
const QString kWaybill3 = QStringLiteral("200299991231999993");
// A waybill whose declared value and valuation fee stand at the money
// ceiling, at the greatest rate the settings hold.
const QString kWaybill4 = QStringLiteral("200299991231999994");
// valuationAtTheCeiling requires exactly one printed object containing "‰=", and that object must
// contain this whole string. Its three numbers match the smbz, bzfl and bzf values written for
// waybill 4.
const QString kCeilingValuation = QStringLiteral("99999999.99×2097151‰=99999999.99");
const QString kGoods = QStringLiteral("京31-9999999999-99999");      // 20 characters
const QString kMoney = QStringLiteral("9999999999999.99");        // 13 digits before the point
// The longest remark a waybill's cash-book row can get: every fee of the
// sender, each a difference to what was handed in before.
const QString kCashRemark = QStringLiteral("原单据已经交费，补差值。托运费-9999999999999.99+中转费-9999999999999.99"
                                           "+保值费-9999999999999.99+现付送货费-9999999999999.99+综合差值-9999999999999.99");

// All rows go to the database in one execSql call. The from or to net of each waybill is
// LocalNetName, so that global must be set before this runs.
void seedMaximalRows(const QString &dbPath)
{
    // The 10- and 25-character names and the 127-character remark fill their columns. The phone
    // number is 20 digits starting with 1.
    const QString name10 = chinese(10), name25 = chinese(25), remark = chinese(127);
    const QString phone = digits(20, u'1');
    // Each arg call fills the lowest remaining placeholders in order. After id takes %1, the
    // eight-argument call fills %2 to %9. kMoney then takes %10, getclass %11, name25 and remark
    // %12 and %13, flags %14, and name25 %15. Because %7 and %8 appear twice, the receiver gets
    // the same name and mobile as the sender, and %10 fills every money column.
    auto waybill = [&](int id, const QString &tydh, const QString &from, const QString &to, const QString &method,
                       int flags, int getclass) {
        return QStringLiteral(
                   "insert into t_tyd(id,tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,"
                   "recyf,dshk,smbz,bzf,bzfl,ifsend,sendfy,getclass,sendfytotel,hwstatus,hwname,hwbz,hwnum,hwcontent,"
                   "hwclass,getdatetime,operid,optime,ifdel,zzwd,zzfy,ifjs,opername,send2,ifsel,jsdate,overtime,sxf) values"
                   "(%1,'%2','%3','%4','%5','%6','%7','%8','%7','%8','%9',%10,%10,%10,%10,%10,2147483647,1,%10,%11,%10,2,"
                   "'%12','%12',2147483647,'%13',%14,'2024-12-31 23:59:59',1,'2024-12-31 23:59:59',0,'%15',%10,0,'%12',"
                   "%10,'0','','',%10);")
            .arg(id)
            .arg(tydh, kGoods, from, to, digits(10), name10, phone, method)
            .arg(kMoney)
            .arg(getclass)
            .arg(name25, remark)
            .arg(flags)
            .arg(name25);
    };
    // Waybills 1 and 2 leave the local net, and 3 arrives at it. Waybill 4 is then updated to the
    // valuation ceiling. The loading list, settlement and cash rows take %1 to %8. kMoney is used
    // for every amount, name25 for operator names, kCashRemark for the first cash row and a
    // 127-character text for the second.
    fixture::execSql(dbPath,
        waybill(1, kWaybill1, LocalNetName, chinese(10), QStringLiteral("回付"), 0x4 | 0x10 | 0x20 | 0x40 | 0x100 | 0x200 | 0x400 | 0x2000, 0)
        + waybill(2, kWaybill2, LocalNetName, chinese(10), QStringLiteral("双方付"), 0x4 | 0x100 | 0x2000, 1)
        + waybill(3, kWaybill3, chinese(10), LocalNetName, QStringLiteral("扣付"), 0x10 | 0x20 | 0x40, 0)
        + waybill(4, kWaybill4, LocalNetName, chinese(10), QStringLiteral("现付"), 0, 0)
        + QStringLiteral("update t_tyd set smbz=99999999.99,bzf=99999999.99,bzfl=2097151 where id=4;")
        + QStringLiteral(
              "insert into t_zcd(id,zcdh,zcwd,dhwd,vin,siji,dhr,totelnum,totelhs,zcfff,recff,status,clid,ifjs,jsdate,operid,"
              "optime,opername,ifsel) values(1,'%1','%2','%3','%4','%3','%3',2147483647,2147483647,%5,%5,0,1,0,'',1,"
              "'2024-12-31 23:59:59','%6','0');"
              "insert into t_zcdmx(tydid,zcdid) values(1,1);"
              "insert into t_zcdmx(tydid,zcdid) values(2,1);"
              "insert into t_calculate(id,opername,operid,optime,jsdno,jsdnum,custype,cusid,jsje,jsdtype,jsoutgo) values"
              "(1,'%6',1,'2024-12-31 23:59:59','%1',2,1,1,%5,1,1);"
              "insert into t_calculatemx(jsdid,jscusid) values(1,1);"
              "insert into t_calculatemx(jsdid,jscusid) values(1,2);"
              "insert into t_paymentdetail(id,paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername)"
              " values(1,0,1,'托运单',1,1,'2024-12-31 23:59:59','%7',%5,'收取货物','%6');"
              "insert into t_paymentdetail(id,paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername)"
              " values(2,0,1,'装车单',-1,1,'2024-12-31 23:59:59','%8',%5,'结算装车单','%6')")
              .arg(digits(20, u'2'), LocalNetName, chinese(10), QStringLiteral("京A") + digits(18, u'1'), kMoney, name25,
                   kCashRemark, chinese(127)));
}

} // namespace

// All data rows share one seeded database, one print host and one output directory, all set up
// once in initTestCase.
class TestPrintFit : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Database> m_db;
    // The global Frm_print points into m_host. cleanupTestCase clears it before resetting the
    // host, so the global never points at a destroyed object.
    std::unique_ptr<TFrm_print> m_host;
    // QTemporaryDir deletes its directory and the PDFs in it when it is destroyed.
    QTemporaryDir m_out;

private slots:
    void initTestCase()
    {
        // The order matters here. LocalNetName must be set before seeding, because the rows embed
        // it. Templates are installed before the host is built.
        m_db = std::make_unique<fixture::Database>();
        LocalNetName = chinese(10);
        seedMaximalRows(m_db->dir.dbPath());
        printfixture::installTemplates();
        m_host = std::make_unique<TFrm_print>();
        Frm_print = m_host.get();
        QVERIFY(m_out.isValid());
    }

    void cleanupTestCase()
    {
        Frm_print = nullptr;
        m_host.reset();
        m_db.reset();
    }

    // The data tags are the keys of the runs map in nothingIsCut. That map is read with at(), so a
    // tag without an entry throws std::out_of_range.
    void nothingIsCut_data()
    {
        QTest::addColumn<QString>("name");
        for (const char *n : {"托运单套打", "托运单平打", "托运单标签", "托运单条码", "装车单", "托运单列表", "交款清单",
                              "客户结算单", "车辆结算单"})
            QTest::newRow(n) << QString::fromUtf8(n);
    }

    void nothingIsCut()
    {
        QFETCH(QString, name);
        ui::MessageRecorder rec;
        TFrm_print &h = *m_host;
        const QString money = kMoney;
        // Every entry but the last calls a free print function and expects 0. The last one drives
        // the host step by step: BeginRun, open the slip query, set the memos to their longest
        // values, then FinishRun.
        const std::map<QString, std::function<void()>> runs = {
            {QStringLiteral("托运单套打"), [] { QCOMPARE(PrintWaybill(kWaybill1, 0, ReportAction::Print), 0); }},
            {QStringLiteral("托运单平打"), [] { QCOMPARE(PrintWaybill(kWaybill1, 1, ReportAction::Print), 0); }},
            {QStringLiteral("托运单标签"), [] { QCOMPARE(PrintWaybill(kWaybill1, 2, ReportAction::Print), 0); }},
            {QStringLiteral("托运单条码"), [] { QCOMPARE(PrintWaybill(kWaybill1, 7, ReportAction::Print), 0); }},
            {QStringLiteral("装车单"), [] { QCOMPARE(PrintLoadingList(1, ReportAction::Print), 0); }},
            {QStringLiteral("托运单列表"), [] {
                 QCOMPARE(PrintWaybillList(QStringLiteral("1,2,3,"), ReportAction::Print, QStringLiteral("order by optime")), 0);
             }},
            {QStringLiteral("交款清单"), [] { QCOMPARE(PrintPaymentList(QStringLiteral("1,2,"), ReportAction::Print), 0); }},
            {QStringLiteral("客户结算单"), [] { QCOMPARE(PrintCustomerSettlement(1, ReportAction::Print), 0); }},
            // The vehicle settlement slip as its posting prints it.
            {QStringLiteral("车辆结算单"), [&h, money] {
                 // A failing QVERIFY or QCOMPARE inside a lambda returns only from that lambda.
                 // Execution still reaches the reset of the print file and the checks that follow.
                 QVERIFY(h.BeginRun(QStringLiteral("车辆结算单.fr3"), h.frx_zcd));
                 common::OpenReportQuery(h.AQ_zcd, settlement::VehicleSlipQuery({1}));
                 h.SetReportMemoText(QStringLiteral("memo_vin"), QStringLiteral("京A") + digits(18, u'1'));
                 h.SetReportMemoText(QStringLiteral("memo_totlenum"), QStringLiteral("2147483647"));
                 h.SetReportMemoText(QStringLiteral("memo_ysje"), money);
                 h.SetReportMemoText(QStringLiteral("memo_gz"), QString());
                 h.SetReportMemoText(QStringLiteral("Date"), QStringLiteral("2024年12月31日"));
                 h.SetReportMemoText(QStringLiteral("memo_jstime"), QStringLiteral("2024年12月31日"));
                 h.FinishRun(ReportAction::Print);
             }},
        };
        // Each template prints to its own PDF named after its tag. The output target is cleared
        // afterwards so later prints do not write into this file.
        const QString pdf = m_out.filePath(name + QStringLiteral(".pdf"));
        report::setPrintToFile(pdf);
        runs.at(name)();
        report::setPrintToFile(QString());
        // rec collects every message box raised during the run. If any box appeared, the test
        // fails and lists the box texts.
        QVERIFY2(rec.boxes.empty(), qPrintable(rec.texts().join(u'\n')));
        QVERIFY(QFile::exists(pdf));
        printfixture::keep(pdf, QStringLiteral("最长-") + name + QStringLiteral(".pdf"));

        // The checks read the pages that the last print left prepared in the host's frxReport1.
        const report::PreparedReport &p = h.frxReport1.prepared();
        QVERIFY(!p.isEmpty());
        QStringList cut;
        // Each overflowing memo is reported with its page, name, box size and needed size, both in
        // millimetres to one decimal, and its text.
        for (const report::Overflow &o : report::overflowingMemos(p))
            cut << QStringLiteral("page %1 %2 (%3×%4 mm, needs %5×%6): %7")
                       .arg(o.page)
                       .arg(o.name)
                       .arg(o.rect.width(), 0, 'f', 1)
                       .arg(o.rect.height(), 0, 'f', 1)
                       .arg(o.needed.width(), 0, 'f', 1)
                       .arg(o.needed.height(), 0, 'f', 1)
                       .arg(o.text);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));

        // The whole numbers are there, each in one memo of its own.
        QStringList texts;
        for (const report::PreparedPage &pg : p.pages)
            for (const report::ReportObject &o : pg.objects)
                texts << o.text;
        // The payment list and the vehicle slip are exempt from this check. Every other template
        // needs at least one object whose text contains kWaybill1, since filter matches
        // substrings.
        if (name != u"交款清单" && name != u"车辆结算单")
            QVERIFY2(texts.filter(kWaybill1).size() > 0, qPrintable(texts.join(u'|')));
    }

    // The valuation text at the money ceiling is printed whole, in a box
    // that holds it, on every waybill print that shows it.
    void valuationAtTheCeiling_data()
    {
        // Only kinds 0, 1 and 7 are checked. The label kind 2, printed in nothingIsCut, is not
        // part of this check.
        QTest::addColumn<int>("kind");
        QTest::newRow("托运单套打") << 0;
        QTest::newRow("托运单平打") << 1;
        QTest::newRow("托运单条码") << 7;
    }

    void valuationAtTheCeiling()
    {
        QFETCH(int, kind);
        ui::MessageRecorder rec;
        // The file is named after the kind, for example ceiling-7.pdf, and is kept under a name
        // built from the data tag.
        const QString pdf = m_out.filePath(QStringLiteral("ceiling-%1.pdf").arg(kind));
        report::setPrintToFile(pdf);
        QCOMPARE(PrintWaybill(kWaybill4, kind, ReportAction::Print), 0);
        report::setPrintToFile(QString());
        QVERIFY2(rec.boxes.empty(), qPrintable(rec.texts().join(u'\n')));
        printfixture::keep(pdf, QStringLiteral("保值上限-") + QString::fromUtf8(QTest::currentDataTag()) + QStringLiteral(".pdf"));
        const report::PreparedReport &p = m_host->frxReport1.prepared();
        QStringList cut, shown;
        for (const report::Overflow &o : report::overflowingMemos(p))
            cut << o.name + QStringLiteral(": ") + o.text;
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u'\n')));
        // Only objects containing "‰=" are collected. A missing, repeated or split valuation text
        // makes the count differ from one and fails the test.
        for (const report::PreparedPage &pg : p.pages)
            for (const report::ReportObject &o : pg.objects)
                if (o.text.contains(QStringLiteral("‰=")))
                    shown << o.text;
        QVERIFY2(shown.size() == 1 && shown.first().contains(kCeilingValuation), qPrintable(shown.join(u'|')));
    }
};

// QTEST_MAIN supplies main and runs the private slots. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestPrintFit)
#include "tst_print_fit.moc"
