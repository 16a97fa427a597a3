// What an export writes adds up: its footer counts and sums the rows it
// wrote, even when the list changed since the grid summed its own footer;
// a grouped amount stays one field of the .csv.
#include "platform/db/Db.h"
#include "platform/export/Export.h"
#include "platform/text/Currency.h"
#include "platform/ui/ListGrid.h"
#include "tests/platform/export/office.h"
#include "tests/support/Fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace common;

namespace {

std::vector<office::CsvRow> readCsv(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return office::parseCsv(QString::fromUtf8(f.readAll()));
}

std::vector<ui::GridColumn> columns(const QString &moneyFormat)
{
    return {ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 120).textFooter(QStringLiteral("合计")),
            ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter(),
            ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("现付运费"), 80).withFormat(moneyFormat).sumFooter(),
            ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("货物件数"), 60).sumFooter(),
            ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 64)};
}

} // namespace

class TestExportTotals : public QObject {
    Q_OBJECT

    QTemporaryDir m_out;

private slots:
    // A 300-row list (its first page of 256 rows read at the opening);
    // another copy then deletes a row and changes two, one on each page. The
    // export writes the rows the list holds now, and its footer is theirs:
    // the count of the rows written, the sums of their amounts and pieces.
    // The grid's own footer still says what it summed at the opening.
    void footerTotalsTheRowsWritten()
    {
        fixture::ProgramDir dir;
        fixture::execSql(dir.dbPath(), QStringLiteral(
            "with recursive n(i) as (select 1 union all select i+1 from n where i < 300) "
            "insert into t_tyd(id, tydh, huono, sendyf, hwnum, vipname) "
            "select i, printf('T%04d', i), printf('京16-%d-%03d', i % 9 + 1, i), 250 + i * 0.25, i % 7 + 1, '张三服装' from n"));
        db::Connection conn(QStringLiteral("export_totals"));
        conn.open(dir.dbPath());
        ui::ListGrid g;
        g.setColumns(columns(QStringLiteral("0.00")));
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_tyd");
        q.orderBy = QStringLiteral("id");
        g.open(conn, q);
        QCOMPARE(g.rowCount(), 300);
        const QString openedCount = g.footerCellText(1), openedSum = g.footerCellText(2);

        fixture::OtherCopy other(dir.dbPath());
        other.exec(QStringLiteral("delete from t_tyd where id=280"));
        other.exec(QStringLiteral("update t_tyd set sendyf=sendyf+7, hwnum=hwnum+100 where id=290"));
        other.exec(QStringLiteral("update t_tyd set sendyf=sendyf+3.5 where id=2"));

        const QString path = m_out.filePath(QStringLiteral("totals.csv"));
        exporter::writeTable(path, exporter::FileType::Csv, exporter::gridTable(g, QStringLiteral("totals")));
        const std::vector<office::CsvRow> rows = readCsv(path);
        QVERIFY(rows.size() >= 3);
        const office::CsvRow &footer = rows.back();
        const std::vector<office::CsvRow> body(rows.begin() + 1, rows.end() - 1);
        text::Currency sendyf;
        qint64 pieces = 0;
        for (const office::CsvRow &r : body) {
            QCOMPARE(int(r.size()), 5);
            text::Currency v;
            QVERIFY2(text::Currency::parse(r.at(2).text, &v), qPrintable(r.at(2).text));
            sendyf += v;
            pieces += r.at(3).text.toLongLong();
        }
        QCOMPARE(footer.at(0).text, QStringLiteral("合计"));
        QCOMPARE(footer.at(1).text, QString::number(body.size()));
        QCOMPARE(footer.at(2).text, sendyf.toString(2));
        QCOMPARE(footer.at(3).text, QString::number(pieces));
        QVERIFY(footer.at(4).text.isEmpty());
        // The grid's footer is what it summed when it opened (the export
        // does not take it over).
        QCOMPARE(g.footerCellText(1), openedCount);
        QCOMPARE(g.footerCellText(2), openedSum);
        QVERIFY(footer.at(1).text != openedCount || footer.at(2).text != openedSum);
    }

    // A grouped amount ("1,234,567.89") is one quoted field, in the rows and
    // in the footer: the fields after it stay in their columns.
    void csvKeepsAGroupedAmountOneField()
    {
        fixture::ProgramDir dir;
        fixture::execSql(dir.dbPath(), QStringLiteral(
            "insert into t_tyd(id, tydh, huono, sendyf, hwnum, vipname) values "
            "(1, '200110012612160001', '京16-1-005', 1234567.89, 2, '张三服装'),"
            "(2, '200110012612160002', '京16-1-006', 1000, 3, '李四')"));
        db::Connection conn(QStringLiteral("export_grouped"));
        conn.open(dir.dbPath());
        ui::ListGrid g;
        g.setColumns(columns(QStringLiteral(",0.00")));
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_tyd");
        q.orderBy = QStringLiteral("id");
        g.open(conn, q);
        const QString path = m_out.filePath(QStringLiteral("grouped.csv"));
        exporter::writeTable(path, exporter::FileType::Csv, exporter::gridTable(g, QStringLiteral("grouped")));
        const std::vector<office::CsvRow> rows = readCsv(path);
        QCOMPARE(int(rows.size()), 4);
        for (const office::CsvRow &r : rows)
            QCOMPARE(int(r.size()), 5);
        QCOMPARE(rows.at(1).at(2).text, QStringLiteral("1,234,567.89"));
        QCOMPARE(rows.at(1).at(3).text, QStringLiteral("2"));
        QCOMPARE(rows.at(1).at(4).text, QStringLiteral("张三服装"));
        QCOMPARE(rows.at(2).at(2).text, QStringLiteral("1,000.00"));
        QCOMPARE(rows.at(3).at(2).text, QStringLiteral("1,235,567.89"));
        QCOMPARE(rows.at(3).at(3).text, QStringLiteral("5"));
    }
};

QTEST_MAIN(TestExportTotals)
#include "tst_exporttotals.moc"
