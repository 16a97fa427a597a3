// The delivered waybill list print with the values a branch office types
// every day: branches and names of four Chinese characters stand on one line
// (a row is one line of the paper), no column title is set smaller than its
// rows, and amounts up to 99,999,999.99 keep the rows' type size, their
// totals a readable one.
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Print.h"
#include "freight/common/PrintOps.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/common/tst_print_fixture.h"
#include "tests/support/Fixture.h"

#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

using namespace common;

namespace {

constexpr int Rows = 40;

// The template's memos of a band, by name: "托运单号" -> its object.
std::map<QString, report::ReportObject> bandMemos(const report::Band &band)
{
    std::map<QString, report::ReportObject> out;
    for (const report::ReportObject &o : band.objects)
        out[o.name] = o;
    return out;
}

} // namespace

class TestPrintList : public QObject {
    Q_OBJECT

    std::unique_ptr<fixture::Database> m_db;
    std::unique_ptr<TFrm_print> m_host;
    QTemporaryDir m_out;

private slots:
    void initTestCase()
    {
        m_db = std::make_unique<fixture::Database>();
        // A week of waybills from 上海浦东; the first carries the greatest
        // amount an entry takes in every fee, the others none, so that the
        // totals are 99,999,999.99 as well.
        QStringList values;
        for (int i = 1; i <= Rows; ++i) {
            const QString money = i == 1 ? QStringLiteral("99999999.99") : QStringLiteral("0");
            values << QStringLiteral("(%1,'2001100126121%2','京16-%3-%4','上海浦东','北京朝阳','张三服装','李四商行','精品服装',"
                                     "%5,'双方付',%6,%6,%6,%6,%6,%6,'2024-05-%7 08:00:00','2024-05-%7 08:00:00',0)")
                          .arg(i)
                          .arg(i, 5, 10, QLatin1Char('0'))
                          .arg(i % 9 + 1)
                          .arg(i, 3, 10, QLatin1Char('0'))
                          .arg(i % 5 + 1)
                          .arg(money)
                          .arg(i % 7 + 1, 2, 10, QLatin1Char('0'));
        }
        fixture::execSql(m_db->dir.dbPath(),
                         QStringLiteral("insert into t_tyd(id,tydh,huono,sendnet,recnet,vipname,recname,hwname,hwnum,fyffs,"
                                        "sendyf,recyf,dshk,bzf,sendfy,zzfy,getdatetime,optime,ifdel) values ")
                             + values.join(u','));
        printfixture::installTemplates();
        m_host = std::make_unique<TFrm_print>();
        Frm_print = m_host.get();
    }

    void cleanupTestCase()
    {
        Frm_print = nullptr;
        m_host.reset();
        m_db.reset();
    }

    void rowsAreOneLineAndAmountsReadable()
    {
        ui::MessageRecorder rec;
        TFrm_print &h = *m_host;
        const QString pdf = m_out.filePath(QStringLiteral("托运单列表.pdf"));
        report::setPrintToFile(pdf);
        QVERIFY(h.BeginRun(QStringLiteral("托运单列表.fr3"), h.frx_tyd));
        common::OpenReportQuery(h.AQ_tyd, {QStringLiteral("select * from v_tyd where id>=1 and id<=%1 order by id").arg(Rows), {}});
        h.FinishRun(ReportAction::Print);
        report::setPrintToFile(QString());
        QVERIFY2(rec.boxes.empty(), qPrintable(rec.texts().join(u'\n')));
        printfixture::keep(pdf, QStringLiteral("四字名称-托运单列表.pdf"));

        // The template as delivered: its rows' type size and row height.
        const report::Template &t = h.frxReport1.templ();
        QVERIFY(!t.pages.empty());
        const report::Band *header = nullptr, *data = nullptr, *footer = nullptr;
        for (const report::Band &b : t.pages.front().bands) {
            if (b.kind == report::BandKind::PageHeader)
                header = &b;
            else if (b.kind == report::BandKind::MasterData)
                data = &b;
            else if (b.kind == report::BandKind::Footer)
                footer = &b;
        }
        QVERIFY(header && data && footer);
        double rowSize = 0;
        for (const report::ReportObject &o : data->objects)
            rowSize = std::max(rowSize, o.font.size);
        QVERIFY(rowSize >= 7.5);
        for (const report::ReportObject &o : header->objects)
            QVERIFY2(o.font.size >= rowSize, qPrintable(o.name + u' ' + o.text));

        const report::PreparedReport &p = h.frxReport1.prepared();
        QVERIFY(!p.isEmpty());
        QVERIFY(report::overflowingMemos(p).empty());
        std::map<QString, QString> fieldOf;   // memo name -> the field it prints
        for (const report::ReportObject &o : data->objects)
            fieldOf[o.name] = o.text;
        const std::map<QString, report::ReportObject> headerMemos = bandMemos(*header);
        int rowsPrinted = 0;
        for (const report::PreparedPage &pg : p.pages) {
            for (const report::ReportObject &o : pg.objects) {
                const auto f = fieldOf.find(o.name);
                if (f != fieldOf.end()) {
                    // Every cell of a row: one line, in its designed height,
                    // at the rows' size (the greatest amount included).
                    QVERIFY2(qAbs(o.rect.height() - data->height) < 0.01,
                             qPrintable(QStringLiteral("%1 “%2” is %3 mm high").arg(f->second, o.text).arg(o.rect.height())));
                    QVERIFY2(o.font.size >= rowSize,
                             qPrintable(QStringLiteral("%1 “%2” is set in %3 pt").arg(f->second, o.text).arg(o.font.size)));
                    if (f->second.contains(QStringLiteral("发货人")))
                        ++rowsPrinted;
                } else if (headerMemos.count(o.name)) {
                    QVERIFY2(o.font.size >= rowSize, qPrintable(QStringLiteral("the title %1 is set in %2 pt").arg(o.text).arg(o.font.size)));
                }
            }
        }
        QCOMPARE(rowsPrinted, Rows);
        // The totals of 99,999,999.99 (set in bold) at 7 points or more,
        // the least that reads well on paper.
        QStringList totals;
        for (const report::PreparedPage &pg : p.pages)
            for (const report::ReportObject &o : pg.objects)
                if (o.text == u"99999999.99") {
                    totals << o.name;
                    QVERIFY2(o.font.size >= (fieldOf.count(o.name) ? rowSize : 7.0),
                             qPrintable(QStringLiteral("%1 is set in %2 pt").arg(o.name).arg(o.font.size)));
                }
        QCOMPARE(totals.size(), 12);   // six amounts of the first row, six totals
        const QString text = printfixture::pdfText(pdf);
        QVERIFY(text.contains(QStringLiteral("上海浦东")));
        QVERIFY(text.contains(QStringLiteral("张三服装")));
    }
};

QTEST_MAIN(TestPrintList)
#include "tst_print_list.moc"
