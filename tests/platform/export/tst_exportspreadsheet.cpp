// The waybill search's list exported and opened the way an operator opens
// it: LibreOffice Calc reads the .htm, .csv and .txt files, Writer lays out
// the .rtf. Calc's reading is converted headless to CSV that quotes every
// text cell, so a text tells from a number and a formula shows its result.
#include "freight/queries/FindtydOps.h"
#include "platform/db/Db.h"
#include "platform/export/Export.h"
#include "platform/ui/ListGrid.h"
#include "tests/support/Fixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// One cell of Calc's CSV: its text and whether Calc wrote it as a text.
struct CalcCell {
    QString text;
    bool isText = false;
};
using CalcRow = std::vector<CalcCell>;

// CSV as Calc writes it: comma-separated, texts in double quotes (their
// quotes doubled), rows ended by a line break outside quotes.
std::vector<CalcRow> parseCalcCsv(const QString &s)
{
    std::vector<CalcRow> rows;
    CalcRow row;
    CalcCell cell;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < s.size() && s.at(i + 1) == u'"') {
                    cell.text += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell.text += ch;
            }
            continue;
        }
        if (ch == u'"') {
            quoted = true;
            cell.isText = true;
            any = true;
        } else if (ch == u',') {
            row.push_back(cell);
            cell = {};
            any = true;
        } else if (ch == u'\n' || ch == u'\r') {
            if (ch == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n')
                ++i;
            if (any || !cell.text.isEmpty()) {
                row.push_back(cell);
                rows.push_back(row);
            }
            row.clear();
            cell = {};
            any = false;
        } else {
            cell.text += ch;
            any = true;
        }
    }
    if (any || !cell.text.isEmpty()) {
        row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

// The waybills: six numbers that a spreadsheet's doubles cannot tell apart,
// one with a leading zero, phone numbers with leading zeros, texts that
// look like formulas, and amounts.
const QStringList Waybills = {
    QStringLiteral("200110012612160001"), QStringLiteral("200110012612160002"), QStringLiteral("200110012612160003"),
    QStringLiteral("200110012612160004"), QStringLiteral("200110012612160005"), QStringLiteral("200110012612160006"),
    QStringLiteral("012345678901234567"),
};

} // namespace

class TestExportSpreadsheet : public QObject {
    Q_OBJECT

    fixture::ProgramDir m_dir;
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<ui::ListGrid> m_grid;
    QTemporaryDir m_out;
    QTemporaryDir m_profile;   // LibreOffice's user profile, of this test alone
    QString m_soffice;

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
        // For a look at the files: EXPORT_KEEP=dir keeps a copy of each.
        if (const QString keep = qEnvironmentVariable("EXPORT_KEEP"); !keep.isEmpty()) {
            QDir().mkpath(keep);
            QFile::remove(keep + u'/' + QFileInfo(path).fileName());
            QFile::copy(path, keep + u'/' + QFileInfo(path).fileName());
        }
        return path;
    }

    // Runs soffice headless on this test's own profile and waits for the
    // file it writes.
    QString convert(const QString &input, const QString &to, const QString &inFilter, const QString &outExtension)
    {
        const QString outDir = m_out.filePath(QStringLiteral("converted"));
        QDir().mkpath(outDir);
        QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_profile.path()).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore")};
        if (!inFilter.isEmpty())
            args << QStringLiteral("--infilter=") + inFilter;
        args << QStringLiteral("--convert-to") << to << QStringLiteral("--outdir") << outDir << input;
        const QString result = outDir + u'/' + QFileInfo(input).completeBaseName() + outExtension;
        QFile::remove(result);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(m_soffice, args);
        if (!p.waitForStarted())
            qWarning("soffice did not start");
        // A bound against a hung office only; the conversion takes seconds.
        if (!p.waitForFinished(240000)) {
            p.kill();
            p.waitForFinished();
        }
        if (!QFileInfo::exists(result))
            qWarning("soffice: %s", p.readAll().constData());
        return result;
    }

    // Calc's view of an exported file, as CSV quoting every text cell.
    std::vector<CalcRow> readWithCalc(const QString &input, const QString &inFilter)
    {
        const QString csv = convert(input, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true,true,true"),
                                    inFilter, QStringLiteral(".csv"));
        QFile f(csv);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return parseCalcCsv(QString::fromUtf8(f.readAll()));
    }

    void checkFormulaTextsAreTexts(const std::vector<CalcRow> &rows)
    {
        const int sender = col(QStringLiteral("vipname")), remark = col(QStringLiteral("hwcontent"));
        QVERIFY(sender >= 0 && remark >= 0);
        // The row of the first waybill holds "=2*3" and "=1+2"; others "@SUM(1)" and "-急件-".
        QVERIFY(rows.size() > 2);
        const CalcRow &r = rows.at(1);
        QVERIFY2(r.at(sender).isText, qPrintable(r.at(sender).text));
        QCOMPARE(r.at(sender).text, QStringLiteral("'=2*3"));
        QVERIFY(r.at(remark).isText);
        QCOMPARE(r.at(remark).text, QStringLiteral("'=1+2"));
        QVERIFY(rows.at(2).at(sender).isText);
        QCOMPARE(rows.at(2).at(sender).text, QStringLiteral("'@SUM(1)"));
        QCOMPARE(rows.at(2).at(remark).text, QStringLiteral("'-急件-"));
        QCOMPARE(rows.at(3).at(remark).text, QStringLiteral("易碎 =勿压"));   // only a leading sign counts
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
        m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (m_soffice.isEmpty())
            QSKIP("LibreOffice (soffice) is not installed: scripts/deps installs libreoffice-calc and "
                  "libreoffice-writer, which read the exports back as a spreadsheet and a word processor do");
        QStringList rows;
        for (int i = 0; i < Waybills.size(); ++i)
            rows << QStringLiteral("('%1','京%2',%3,%4,%5,%6,%7,'%8','2024-05-06 07:08:%9',4,0)")
                        .arg(Waybills.at(i), QString::number(i + 1),
                             i == 0 ? QStringLiteral("'=2*3'") : i == 1 ? QStringLiteral("'@SUM(1)'") : QStringLiteral("'客户%1'").arg(i),
                             i == 0 ? QStringLiteral("'13800000001'") : QStringLiteral("'021%1'").arg(12345670 + i),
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
        const int tydh = col(QStringLiteral("tydh"));
        for (int r = 0; r < m_grid->rowCount(); ++r) {
            const CalcRow &row = rows.at(size_t(r) + 1);
            QVERIFY2(row.at(size_t(tydh)).isText, qPrintable(row.at(size_t(tydh)).text));
            QCOMPARE(row.at(size_t(tydh)).text, m_grid->cellText(r, tydh));
            for (const char *phone : {"vipmobile", "recmobile"}) {
                const int c = col(QString::fromLatin1(phone));
                QVERIFY(row.at(size_t(c)).isText);
                QCOMPARE(row.at(size_t(c)).text, m_grid->cellText(r, c));
            }
        }
        QCOMPARE(rows.at(1 + Waybills.size() - 1).at(size_t(tydh)).text, QStringLiteral("012345678901234567"));
        checkFormulaTextsAreTexts(rows);
    }

    void csvAndTxtOpenFormulaTextsAsTexts_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("inFilter");
        QTest::newRow("csv") << int(exporter::FileType::Csv) << ".csv" << "Text - txt - csv (StarCalc):44,34,76,1";
        QTest::newRow("txt") << int(exporter::FileType::Text) << ".txt" << "Text - txt - csv (StarCalc):9,34,76,1";
    }
    void csvAndTxtOpenFormulaTextsAsTexts()
    {
        QFETCH(int, type);
        QFETCH(QString, extension);
        QFETCH(QString, inFilter);
        const std::vector<CalcRow> rows = readWithCalc(exportAs(exporter::FileType(type), extension), inFilter);
        QVERIFY(!rows.empty());
        checkAmountsAndFooter(rows);
        checkFormulaTextsAreTexts(rows);
    }

    void rtfFitsThePageAndKeepsAmountsWhole()
    {
        const QString rtf = exportAs(exporter::FileType::Rtf, QStringLiteral(".rtf"));
        const QString pdf = convert(rtf, QStringLiteral("pdf"), {}, QStringLiteral(".pdf"));
        QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
        // And the PDF with a picture of it.
        const QString keep = qEnvironmentVariable("EXPORT_KEEP");
        if (!keep.isEmpty()) {
            QDir().mkpath(keep);
            QFile::remove(keep + QStringLiteral("/waybills.pdf"));
            QFile::copy(pdf, keep + QStringLiteral("/waybills.pdf"));
            QProcess png;
            png.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"), pdf,
                                                   keep + QStringLiteral("/waybills")});
            QVERIFY(png.waitForFinished(60000));
        }
        QProcess text;
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(60000));
        const QStringList lines = QString::fromUtf8(text.readAllStandardOutput()).split(u'\n');
        // Every amount and count as the grid shows it, the footer's too,
        // stands whole on one line.
        QStringList wanted;
        for (const char *field : {"sendyf", "dshk"}) {
            const int c = col(QString::fromLatin1(field));
            for (int r = 0; r < m_grid->rowCount(); ++r)
                wanted << m_grid->cellText(r, c);
            wanted << m_grid->footerCellText(c);
        }
        wanted << Waybills;
        for (const QString &w : wanted) {
            bool found = false;
            for (const QString &l : lines)
                found = found || l.contains(w);
            QVERIFY2(found, qPrintable(QStringLiteral("“%1” is not whole on one line of the PDF").arg(w)));
        }
        // One page wide: the PDF has as many pages as the rows need (one here).
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(60000));
        QVERIFY2(info.readAllStandardOutput().contains("Pages:           1"), "the table spills onto further pages");
    }
};

QTEST_MAIN(TestExportSpreadsheet)
#include "tst_exportspreadsheet.moc"
