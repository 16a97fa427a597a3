// The waybill search's list exported and opened the way an operator opens
// it: LibreOffice Calc reads the .htm, .csv and .txt files, Writer lays out
// the .rtf. Calc's reading is converted headless to CSV that quotes every
// text cell, so a text tells from a number and a formula shows its result.
#include "freight/queries/FindtydOps.h"
#include "platform/db/Db.h"
#include "platform/export/Export.h"
#include "platform/ui/ListGrid.h"
#include "tests/platform/export/office.h"
#include "tests/support/Fixture.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace common;

namespace {

using CalcCell = office::CsvCell;
using CalcRow = office::CsvRow;

// The waybills: six numbers that a spreadsheet's doubles cannot tell apart,
// two with leading zeros, phone numbers with leading zeros, texts that look
// like formulas, and amounts.
const QStringList Waybills = {
    QStringLiteral("200110012612160001"), QStringLiteral("200110012612160002"), QStringLiteral("200110012612160003"),
    QStringLiteral("200110012612160004"), QStringLiteral("200110012612160005"), QStringLiteral("200110012612160006"),
    QStringLiteral("012345678901234567"), QStringLiteral("000110012612160002"),
};

// A phone number with a leading zero that a spreadsheet would read as the
// number 2088886666.
const QString ZeroPhone = QStringLiteral("02088886666");

} // namespace

class TestExportSpreadsheet : public QObject {
    Q_OBJECT

    fixture::ProgramDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<ui::ListGrid> m_grid;
    QTemporaryDir m_out;
    office::Office m_office;

    int col(const QString &field) const
    {
        for (int c = 0; c < m_grid->columnCount(); ++c)
            if (m_grid->column(c).field == field)
                return c;
        return -1;
    }

    QString exportAs(exporter::FileType type, const QString &extension)
    {
        const QString path = m_out.filePath(QStringLiteral("托运单查找") + extension);
        // What the export command writes once the file is chosen.
        exporter::writeTable(path, type, exporter::gridTable(*m_grid, QFileInfo(path).completeBaseName()));
        office::keep(path, QFileInfo(path).fileName());
        return path;
    }

    QString convert(const QString &input, const QString &to, const QString &inFilter, const QString &outExtension)
    {
        return m_office.convert(input, to, inFilter, outExtension, m_out.filePath(QStringLiteral("converted")));
    }

    static QString run(const QString &program, const QStringList &args) { return office::run(program, args); }

    // Calc's view of an exported file, as CSV quoting every text cell.
    std::vector<CalcRow> readWithCalc(const QString &input, const QString &inFilter)
    {
        const QString csv = convert(input, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true"),
                                    inFilter, QStringLiteral(".csv"));
        QFile f(csv);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return office::parseCsv(QString::fromUtf8(f.readAll()));
    }

    // A text that looks like a formula opens as that text. guard is what
    // stands before it: the apostrophe of the formats that have no text type
    // (.csv, .txt), nothing where the cell is typed text (.htm).
    void checkFormulaTextsAreTexts(const std::vector<CalcRow> &rows, const QString &guard)
    {
        const int sender = col(QStringLiteral("vipname")), remark = col(QStringLiteral("hwcontent"));
        QVERIFY(sender >= 0 && remark >= 0);
        // The row of the first waybill holds "=2*3" and "=1+2"; others "@SUM(1)" and "-急件-".
        QVERIFY(rows.size() > 2);
        const CalcRow &r = rows.at(1);
        QVERIFY2(r.at(sender).isText, qPrintable(r.at(sender).text));
        QCOMPARE(r.at(sender).text, guard + QStringLiteral("=2*3"));
        QVERIFY(r.at(remark).isText);
        QCOMPARE(r.at(remark).text, guard + QStringLiteral("=1+2"));
        QVERIFY(rows.at(2).at(sender).isText);
        QCOMPARE(rows.at(2).at(sender).text, guard + QStringLiteral("@SUM(1)"));
        QVERIFY(rows.at(2).at(remark).isText);
        QCOMPARE(rows.at(2).at(remark).text, guard + QStringLiteral("-急件-"));
        QCOMPARE(rows.at(3).at(remark).text, QStringLiteral("易碎 =勿压"));   // only a leading sign counts
    }

    // Waybill and phone numbers open whole, as texts.
    void checkIdentifiersWhole(const std::vector<CalcRow> &rows)
    {
        QCOMPARE(int(rows.size()), 1 + m_grid->rowCount() + 1);
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            const CalcRow &row = rows.at(size_t(r) + 1);
            for (const char *field : {"tydh", "vipmobile", "recmobile"}) {
                const int c = col(QString::fromLatin1(field));
                QVERIFY2(row.at(size_t(c)).isText, qPrintable(row.at(size_t(c)).text));
                QCOMPARE(row.at(size_t(c)).text, m_grid->cellText(r, c));
            }
        }
        const int tydh = col(QStringLiteral("tydh")), phone = col(QStringLiteral("vipmobile"));
        QCOMPARE(rows.at(Waybills.indexOf(QStringLiteral("012345678901234567")) + 1).at(tydh).text,
                 QStringLiteral("012345678901234567"));
        QCOMPARE(rows.at(Waybills.indexOf(QStringLiteral("000110012612160002")) + 1).at(tydh).text,
                 QStringLiteral("000110012612160002"));
        QCOMPARE(rows.at(3).at(phone).text, ZeroPhone);
    }

    // Amounts are numbers, as the grid shows them; the footer is there.
    void checkAmountsAndFooter(const std::vector<CalcRow> &rows)
    {
        QCOMPARE(int(rows.size()), 1 + int(Waybills.size()) + 1);
        const int sendyf = col(QStringLiteral("sendyf")), dshk = col(QStringLiteral("dshk"));
        const int tydh = col(QStringLiteral("tydh")), huono = col(QStringLiteral("huono"));
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            for (int c : {sendyf, dshk}) {
                const CalcCell &cell = rows.at(size_t(r) + 1).at(size_t(c));
                QVERIFY2(!cell.isText, qPrintable(cell.text));
                QCOMPARE(cell.text.toDouble(), m_grid->cellText(r, c).toDouble());
            }
        }
        const CalcRow &footer = rows.back();
        QCOMPARE(footer.at(tydh).text, QStringLiteral("合计"));
        QVERIFY(!footer.at(huono).isText);
        QCOMPARE(footer.at(huono).text, QString::number(Waybills.size()));
        QVERIFY(!footer.at(sendyf).isText);
        QCOMPARE(footer.at(sendyf).text.toDouble(), 1234.56 + 0.1 + 99999.99 - 3.5);
        QCOMPARE(footer.at(dshk).text.toDouble(), 12345.67);
    }

private slots:
    void initTestCase()
    {
        if (!m_office.available())
            QSKIP("LibreOffice (soffice) is not installed: scripts/deps installs libreoffice-calc and "
                  "libreoffice-writer, which read the exports back as a spreadsheet and a word processor do");
        QStringList rows;
        for (int i = 0; i < Waybills.size(); ++i)
            rows << QStringLiteral("('%1','京%2',%3,%4,%5,%6,%7,'%8','2024-05-06 07:08:%9',4,0)")
                        .arg(Waybills.at(i), QString::number(i + 1),
                             i == 0 ? QStringLiteral("'=2*3'") : i == 1 ? QStringLiteral("'@SUM(1)'") : QStringLiteral("'客户%1'").arg(i),
                             i == 0 ? QStringLiteral("'13800000001'") : i == 2 ? u'\'' + ZeroPhone + u'\''
                                    : QStringLiteral("'021%1'").arg(12345670 + i),
                             QStringLiteral("'0755%1'").arg(1234560 + i),
                             i == 0 ? QStringLiteral("1234.56") : i == 1 ? QStringLiteral("0.1") : i == 2 ? QStringLiteral("99999.99")
                                    : i == 3 ? QStringLiteral("-3.5") : QStringLiteral("0"),
                             i == 0 ? QStringLiteral("12345.67") : QStringLiteral("0"),
                             i == 0 ? QStringLiteral("=1+2") : i == 1 ? QStringLiteral("-急件-") : i == 2 ? QStringLiteral("易碎 =勿压") : QString())
                        .arg(i, 2, 10, QLatin1Char('0'));
        fixture::execSql(m_dir.dbPath(),
                         QStringLiteral("insert into t_tyd(tydh,huono,vipname,vipmobile,recmobile,sendyf,dshk,hwcontent,getdatetime,"
                                        "hwstatus,ifdel) values ")
                             + rows.join(u','));
        m_conn = std::make_unique<db::Connection>(QStringLiteral("export_spreadsheet"));
        m_conn->open(m_dir.dbPath());
        // The waybill search's grid, as the screen sets it up.
        m_grid = std::make_unique<ui::ListGrid>();
        m_grid->setColumns(queries::WaybillSearchColumns());
        ui::GridQuery q = queries::WaybillSearchQuery({});
        q.orderBy = QStringLiteral("id");   // the waybills in the order of the list above
        m_grid->open(*m_conn, q);
        QCOMPARE(m_grid->rowCount(), int(Waybills.size()));
        QCOMPARE(m_grid->cellText(0, col(QStringLiteral("tydh"))), Waybills.at(0));
    }

    void htmKeepsIdentifiersAndFooter()
    {
        const std::vector<CalcRow> rows = readWithCalc(exportAs(exporter::FileType::Html, QStringLiteral(".htm")),
                                                       QStringLiteral("HTML (StarCalc)"));
        QVERIFY(!rows.empty());
        checkAmountsAndFooter(rows);
        checkIdentifiersWhole(rows);
        checkFormulaTextsAreTexts(rows, QString());
    }

    // Opened as an operator opens them, with Calc's "format quoted field as
    // text" ticked (the seventh token of the filter options).
    void csvAndTxtOpenTextsAsTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("inFilter");
        QTest::newRow("csv") << int(exporter::FileType::Csv) << ".csv" << "Text - txt - csv (StarCalc):44,34,76,1,,0,true,true";
        QTest::newRow("txt") << int(exporter::FileType::Text) << ".txt" << "Text - txt - csv (StarCalc):9,34,76,1,,0,true,true";
    }
    void csvAndTxtOpenTextsAsTexts()
    {
        QFETCH(int, type);
        QFETCH(QString, extension);
        QFETCH(QString, inFilter);
        const std::vector<CalcRow> rows = readWithCalc(exportAs(exporter::FileType(type), extension), inFilter);
        QVERIFY(!rows.empty());
        checkAmountsAndFooter(rows);
        checkIdentifiersWhole(rows);
        checkFormulaTextsAreTexts(rows, QStringLiteral("'"));
    }

    // Writer lays the widest list out readable: type of 7 points or more on
    // landscape pages, the faces the document names (no substitute that
    // would widen the digits), every waybill number, phone number and amount
    // whole on one line, and the columns that do not fit continued on a
    // further page with the waybill number repeated.
    void rtfIsReadableAndKeepsNumbersWhole()
    {
        const QString rtf = exportAs(exporter::FileType::Rtf, QStringLiteral(".rtf"));
        const QString pdf = convert(rtf, QStringLiteral("pdf"), {}, QStringLiteral(".pdf"));
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
        // And the PDF with a picture of it.
        office::keep(pdf, QStringLiteral("waybills.pdf"));

        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
        QVERIFY2(size.hasMatch(), qPrintable(info));
        QVERIFY2(size.captured(1).toDouble() > size.captured(2).toDouble(), "the wide list is not on landscape pages");

        // The faces: DejaVu Sans for digits and Latin, Noto Sans CJK for Chinese.
        const QStringList fonts = run(QStringLiteral("pdffonts"), {pdf}).split(u'\n').mid(2);
        QStringList faces;
        for (const QString &line : fonts) {
            const QString name = line.section(u' ', 0, 0);
            if (!name.isEmpty())
                faces << name.section(u'+', -1);
        }
        QVERIFY(faces.filter(QRegularExpression(QStringLiteral("^DejaVuSans(-|$)"))).size() >= 1);
        QVERIFY(faces.filter(QRegularExpression(QStringLiteral("^NotoSansCJK"))).size() >= 1);
        for (const QString &f : faces)
            QVERIFY2(f.startsWith(QStringLiteral("DejaVuSans")) || f.startsWith(QStringLiteral("NotoSansCJK")), qPrintable(f));

        // The words as laid out, page by page. Poppler's box of a word is as
        // high as the text line of its type: 1.3 times the type size for
        // these faces.
        struct Word {
            QString text;
            double height;
        };
        const office::PdfPages laid = office::pdfPages(pdf);
        std::vector<std::vector<Word>> pages(size_t(laid.count));
        for (const office::PdfWord &w : laid.words)
            pages[size_t(w.page)].push_back({w.text, w.y1 - w.y0});
        QVERIFY(!pages.empty());
        for (const auto &page : pages)
            for (const Word &w : page)
                QVERIFY2(w.height / 1.3 >= 6.95, qPrintable(QStringLiteral("“%1” is set in %2 pt").arg(w.text).arg(w.height / 1.3)));

        auto count = [](const std::vector<Word> &page, const QString &text) {
            return std::count_if(page.begin(), page.end(), [&](const Word &w) { return w.text == text; });
        };
        // Every number as the grid shows it stands whole as one word.
        QStringList wanted;
        for (const char *field : {"sendyf", "dshk", "vipmobile", "recmobile"}) {
            const int c = col(QString::fromLatin1(field));
            for (int r = 0; r < m_grid->rowCount(); ++r)
                wanted << m_grid->cellText(r, c);
            if (!m_grid->footerCellText(c).isEmpty())
                wanted << m_grid->footerCellText(c);
        }
        for (const QString &w : wanted) {
            qint64 n = 0;
            for (const auto &page : pages)
                n += count(page, w);
            QVERIFY2(n >= 1, qPrintable(QStringLiteral("“%1” is not whole on one line of the PDF").arg(w)));
        }
        // The columns go on over a second band of pages, each band led by
        // the waybill numbers, so every page names the waybills of its rows.
        QVERIFY2(pages.size() >= 2, "the widest list is squeezed onto one band of columns");
        for (size_t p = 0; p < pages.size(); ++p) {
            QVERIFY(count(pages[p], QStringLiteral("托运单号")) == 1);
            for (const QString &w : Waybills)
                QVERIFY2(count(pages[p], w) == 1, qPrintable(QStringLiteral("page %1 lacks “%2” whole").arg(p + 1).arg(w)));
        }
    }

    // A narrow list stays on a portrait page at the grid's ten points.
    void rtfOfANarrowListIsPortrait()
    {
        ui::ListGrid narrow;
        std::vector<ui::GridColumn> cols = queries::WaybillSearchColumns();
        cols.resize(3);
        narrow.setColumns(cols);
        ui::GridQuery q = queries::WaybillSearchQuery({});
        narrow.open(*m_conn, q);
        const QString path = m_out.filePath(QStringLiteral("narrow.rtf"));
        exporter::writeTable(path, exporter::FileType::Rtf, exporter::gridTable(narrow, QStringLiteral("narrow")));
        const QString pdf = convert(path, QStringLiteral("pdf"), {}, QStringLiteral(".pdf"));
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QStringLiteral("Pages:           1")), qPrintable(info));
        const QRegularExpressionMatch size = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)")).match(info);
        QVERIFY2(size.hasMatch() && size.captured(1).toDouble() < size.captured(2).toDouble(), qPrintable(info));
        const QString bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
        const QRegularExpressionMatch w = QRegularExpression(
            QStringLiteral("yMin=\"([0-9.]+)\" xMax=\"[0-9.]+\" yMax=\"([0-9.]+)\">%1<").arg(Waybills.at(0))).match(bbox);
        QVERIFY2(w.hasMatch(), qPrintable(bbox));
        QCOMPARE(qRound((w.captured(2).toDouble() - w.captured(1).toDouble()) / 1.3), 10);
    }
};

QTEST_MAIN(TestExportSpreadsheet)
#include "tst_exportspreadsheet.moc"
