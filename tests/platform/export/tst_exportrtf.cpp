// The waybill search's list exported as .rtf and laid out by LibreOffice
// Writer as an operator opens it: a remark as long as the entry box takes
// stays on the page, wrapped in its cell; goods numbers with their branch
// prefix, waybill and phone numbers stand whole; a list too wide for an
// upright page but not for one on its side goes on its side in one band; the
// title row of every band is the table's heading.
#include "freight/queries/FindtydOps.h"
#include "platform/db/Db.h"
#include "platform/export/Export.h"
#include "platform/ui/ListGrid.h"
#include "tests/platform/export/office.h"
#include "tests/support/Fixture.h"

#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

using namespace common;

namespace {

// n characters cycling through Chinese characters that no other text of
// the list uses, so that the remark's words can be picked out of the page.
QString remarkText(int n)
{
    const QString base = QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑寅卯辰巳午未申酉戌亥");
    QString s;
    while (s.size() < n)
        s += base;
    return s.left(n);
}

// The longest remark the entry box takes: 127 Chinese characters.
const QString LongRemark = remarkText(127);
const QString Goods = QStringLiteral("京16-1-005");
const QString Goods2 = QStringLiteral("沪16-12-1005");
// A remark that names goods numbers between Chinese words, as long as the
// entry box takes (254 bytes in the system code page) and so wrapped over
// lines of its cell, wherever they happen to end.
QString namingRemark()
{
    auto bytes = [](const QString &s) {
        int n = 0;
        for (QChar ch : s)
            n += ch.unicode() < 0x80 ? 1 : 2;
        return n;
    };
    QString s;
    for (int k = 1;; k = k % 6 + 1) {
        const QString unit = QStringLiteral("请核对货号的").left(k) + Goods;
        if (bytes(s + unit) > 254)
            return s;
        s += unit;
    }
}

const QStringList Waybills = {QStringLiteral("200110012612160001"), QStringLiteral("200110012612160002"),
                              QStringLiteral("200110012612160003")};

// Points of the page's margin (the export's half inch).
constexpr double Margin = 36;

} // namespace

class TestExportRtf : public QObject {
    Q_OBJECT

    fixture::ProgramDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    QTemporaryDir m_out;
    office::Office m_office;

    // Exports the grid as .rtf and returns Writer's PDF of it.
    QString writerPdf(const ui::ListGrid &grid, const QString &name)
    {
        const QString rtf = m_out.filePath(name + QStringLiteral(".rtf"));
        exporter::writeTable(rtf, exporter::FileType::Rtf, exporter::gridTable(grid, name));
        office::keep(rtf, name + QStringLiteral(".rtf"));
        const QString pdf = m_office.convert(rtf, QStringLiteral("pdf"), {}, QStringLiteral(".pdf"),
                                             m_out.filePath(QStringLiteral("pdf")));
        office::keep(pdf, name + QStringLiteral(".pdf"));
        return pdf;
    }

    void openSearch(ui::ListGrid &g, std::vector<ui::GridColumn> cols)
    {
        g.setColumns(std::move(cols));
        ui::GridQuery q = queries::WaybillSearchQuery({});
        q.orderBy = QStringLiteral("id");
        g.open(*m_conn, q);
        QCOMPARE(g.rowCount(), int(Waybills.size()));
    }

    static int count(const office::PdfPages &p, int page, const QString &text)
    {
        return int(std::count_if(p.words.begin(), p.words.end(),
                                 [&](const office::PdfWord &w) { return w.page == page && w.text == text; }));
    }

private slots:
    void initTestCase()
    {
        if (!m_office.available())
            QSKIP("LibreOffice (soffice) is not installed: scripts/deps installs libreoffice-writer, which lays out "
                  "the .rtf as a word processor does");
        const QStringList goods = {Goods, Goods2, QStringLiteral("京A12345")};
        const QStringList remarks = {LongRemark, namingRemark(), QStringLiteral("轻放")};
        QStringList rows;
        for (int i = 0; i < Waybills.size(); ++i)
            rows << QStringLiteral("(%1,'%2','%3','上海浦东','北京朝阳','张三服装','021%4','李四商行','0755%5',120.5,'%6',"
                                   "'2024-05-06 07:08:09',0)")
                        .arg(i + 1)
                        .arg(Waybills.at(i), goods.at(i))
                        .arg(12345670 + i)
                        .arg(1234560 + i)
                        .arg(remarks.at(i));
        fixture::execSql(m_dir.dbPath(),
                         QStringLiteral("insert into t_tyd(id,tydh,huono,sendnet,recnet,vipname,vipmobile,recname,recmobile,"
                                        "sendyf,hwcontent,getdatetime,ifdel) values ")
                             + rows.join(u','));
        m_conn = std::make_unique<db::Connection>(QStringLiteral("export_rtf"));
        m_conn->open(m_dir.dbPath());
    }

    // Every column of the search: the list goes over bands of landscape
    // pages. The remark is wrapped inside its cell, whole and on the page;
    // the goods numbers, waybill and phone numbers stand whole as words,
    // also where a goods number stands inside a wrapped remark.
    void longRemarkStaysOnThePage()
    {
        ui::ListGrid g;
        openSearch(g, queries::WaybillSearchColumns());
        const QString pdf = writerPdf(g, QStringLiteral("remark"));
        QVERIFY2(!pdf.isEmpty(), "Writer wrote no PDF");
        const office::PdfPages p = office::pdfPages(pdf);
        QVERIFY(p.count >= 2);
        QVERIFY2(p.width > p.height, "the wide list is not on landscape pages");

        // Nothing is set beyond the text area.
        for (const office::PdfWord &w : p.words)
            QVERIFY2(w.x0 >= Margin - 4 && w.x1 <= p.width - Margin + 1,
                     qPrintable(QStringLiteral("page %1: “%2” at %3–%4 pt on a page %5 pt wide")
                                    .arg(w.page + 1).arg(w.text).arg(w.x0).arg(w.x1).arg(p.width)));

        // The remark, read line by line out of its cell, is all there.
        std::vector<office::PdfWord> remark;
        for (const office::PdfWord &w : p.words)
            if (!w.text.isEmpty() && std::all_of(w.text.begin(), w.text.end(), [](QChar ch) { return LongRemark.contains(ch); }))
                remark.push_back(w);
        std::sort(remark.begin(), remark.end(), [](const office::PdfWord &a, const office::PdfWord &b) {
            return std::tie(a.page, a.y0, a.x0) < std::tie(b.page, b.y0, b.x0);
        });
        QString read;
        for (const office::PdfWord &w : remark)
            read += w.text;
        QCOMPARE(read, LongRemark);
        QVERIFY2(remark.size() > 1, "the remark is not wrapped");

        // Whole words: the goods numbers in their column, the goods numbers
        // named inside the wrapped remark, waybill and phone numbers.
        auto total = [&](const QString &text) {
            int n = 0;
            for (int page = 0; page < p.count; ++page)
                n += count(p, page, text);
            return n;
        };
        QCOMPARE(total(Goods2), 1);
        QCOMPARE(total(QStringLiteral("京A12345")), 1);
        const int named = int(namingRemark().count(Goods));
        QVERIFY(named >= 8);
        // Words of the remark around a goods number may stand beside it
        // without a blank: a goods number is whole when a word holds it.
        int whole = 0;
        for (const office::PdfWord &w : p.words)
            whole += int(w.text.count(Goods));
        QCOMPARE(whole, named + 1);
        for (const office::PdfWord &w : p.words)
            QVERIFY2(!w.text.endsWith(QStringLiteral("京")) && !w.text.endsWith(u'-')
                         && !w.text.startsWith(QStringLiteral("16-")) && !w.text.startsWith(QStringLiteral("005")),
                     qPrintable(QStringLiteral("a goods number is broken at “%1”").arg(w.text)));
        for (int r = 0; r < g.rowCount(); ++r)
            for (const char *field : {"tydh", "vipmobile", "recmobile"})
                QVERIFY2(total(g.cellText(r, g.columnOf(QString::fromLatin1(field)))) >= 1,
                         qPrintable(g.cellText(r, g.columnOf(QString::fromLatin1(field)))));
    }

    // Wider than the text of an upright page, narrower than one on its
    // side: one band of landscape pages at the grid's ten points.
    void listBetweenThePagesGoesLandscape()
    {
        ui::ListGrid g;
        std::vector<ui::GridColumn> cols = queries::WaybillSearchColumns();
        cols.resize(9);
        openSearch(g, cols);
        int px = 0;
        for (int c = 0; c < g.columnCount(); ++c)
            px += g.view()->horizontalHeader()->sectionSize(c);
        // A pixel of the grid is three quarters of a point on paper: the
        // text area is 523 pt upright, 770 pt on its side.
        QVERIFY2(px * 0.75 > 540 && px * 0.75 < 740, qPrintable(QString::number(px)));
        const QString pdf = writerPdf(g, QStringLiteral("landscape"));
        QVERIFY2(!pdf.isEmpty(), "Writer wrote no PDF");
        const office::PdfPages p = office::pdfPages(pdf);
        QCOMPARE(p.count, 1);
        QVERIFY2(p.width > p.height, qPrintable(QStringLiteral("%1 x %2").arg(p.width).arg(p.height)));
        for (int c = 0; c < g.columnCount(); ++c)
            QVERIFY2(count(p, 0, g.column(c).title) == 1, qPrintable(g.column(c).title));
        for (const QString &w : Waybills) {
            const auto it = std::find_if(p.words.begin(), p.words.end(), [&](const office::PdfWord &x) { return x.text == w; });
            QVERIFY2(it != p.words.end(), qPrintable(w));
            QCOMPARE(qRound((it->y1 - it->y0) / 1.3), 10);
        }
    }

    // The title row of every band of columns is marked as the table's
    // heading, which Word repeats at the top of every page of the band
    // (LibreOffice Writer 7.4 does not read the mark), and no other row is.
    void titleRowIsTheHeadingOfEveryBand()
    {
        ui::ListGrid g;
        openSearch(g, queries::WaybillSearchColumns());
        const QString path = m_out.filePath(QStringLiteral("headings.rtf"));
        exporter::writeTable(path, exporter::FileType::Rtf, exporter::gridTable(g, QStringLiteral("headings")));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString rtf = QString::fromLatin1(f.readAll());
        const QStringList bands = rtf.split(QStringLiteral("\\page"));
        QVERIFY2(bands.size() >= 2, "the widest list is on one band");
        for (qsizetype b = 0; b < bands.size(); ++b) {
            const QStringList rows = bands.at(b).split(QStringLiteral("\\trowd")).mid(1);
            // The titles, the three waybills and the footer.
            QCOMPARE(rows.size(), Waybills.size() + 2);
            QVERIFY2(rows.front().contains(QStringLiteral("\\trhdr")), qPrintable(QString::number(b + 1)));
            // The first column's title leads every band.
            QVERIFY(rows.front().contains(QStringLiteral("\\u25176?\\u-28720?\\u21333?\\u21495?")));   // 托运单号
            for (qsizetype r = 1; r < rows.size(); ++r)
                QVERIFY2(!rows.at(r).contains(QStringLiteral("\\trhdr")), qPrintable(QStringLiteral("band %1 row %2").arg(b + 1).arg(r)));
        }
    }
};

QTEST_MAIN(TestExportRtf)
#include "tst_exportrtf.moc"
