// Exporting a long list streams its rows from the query to the file: the
// memory the export needs does not grow with the list.
#include "platform/db/Db.h"
#include "platform/export/Export.h"
#include "platform/ui/ListGrid.h"
#include "tests/support/Fixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>

using namespace common;

namespace {

// The process's peak resident size so far, in megabytes.
double peakMb()
{
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    // getrusage reports ru_maxrss in kilobytes on Linux, so dividing by 1024 gives megabytes. It
    // is a high-water mark for the whole process and never goes down.
    return double(u.ru_maxrss) / 1024.0;
}

} // namespace

// Each export format writes the same 200,000-row list. The check is that writing it raises the
// process's peak memory by far less than the list's size.
class TestExportStream : public QObject {
    Q_OBJECT
private slots:
    // One data row per file type. Every row shares the database that the first row builds.
    void longListStaysWithinMemory_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("xls") << int(exporter::FileType::Xls);
        QTest::newRow("csv") << int(exporter::FileType::Csv);
        QTest::newRow("htm") << int(exporter::FileType::Html);
        QTest::newRow("rtf") << int(exporter::FileType::Rtf);
    }
    void longListStaysWithinMemory()
    {
        QFETCH(int, type);
        constexpr int Rows = 200000;
        // The database is static and built once, on the first data row, then kept for the rest of
        // the process. This keeps the other formats from regenerating 200,000 rows.
        static fixture::ProgramDir *dir = nullptr;
        if (!dir) {
            dir = new fixture::ProgramDir;
            // About 300 bytes of distinct text per row: held in memory, the
            // 200,000 rows would need well over 100 MB.
            fixture::execSql(dir->dbPath(), QStringLiteral(
                "with recursive n(i) as (select 1 union all select i+1 from n where i < %1) "
                "insert into t_tyd(tydh, huono, vipname, recname, recmobile, sendyf, hwcontent, hwname) "
                "select printf('T%07d', i), 'H' || i, '发货客户' || i, '收货人' || i, '139' || i, i * 0.01, "
                "'上海市浦东新区某某路' || i || '号' || hex(randomblob(40)), '服装' || hex(randomblob(20)) from n").arg(Rows));
        }
        db::Connection c(QStringLiteral("export_stream"));
        c.open(dir->dbPath());
        ui::ListGrid g;
        g.setColumns({ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号")).textFooter(QStringLiteral("合计")),
                      ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号")).countFooter(),
                      ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人")),
                      ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人")),
                      ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话")),
                      ui::GridColumn(QStringLiteral("hwcontent"), QStringLiteral("收货地址")),
                      ui::GridColumn(QStringLiteral("hwname"), QStringLiteral("货物名称")),
                      ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("现付运费")).withFormat(QStringLiteral("0.00")).sumFooter()});
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_tyd");
        q.orderBy = QStringLiteral("tydh");
        g.open(c, q);
        QCOMPARE(g.rowCount(), Rows);
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("all"));
        // The table is built before the first peak reading. Only what writeTable itself allocates
        // can raise the measured growth.
        const exporter::Table table = exporter::gridTable(g, QStringLiteral("all"));
        // Growth is measured against the peak so far, not the current size. An earlier, higher
        // peak from setup or a previous row can hide part of this write's use.
        const double before = peakMb();
        exporter::writeTable(path, exporter::FileType(type), table);
        const double growth = peakMb() - before;
        const qint64 size = QFileInfo(path).size();
        qInfo("file %.0f MB, peak grew by %.1f MB", double(size) / 1048576.0, growth);
        // A file over 40 MB shows the rows were really written. A 40 MB limit on growth therefore
        // means the export could not have held the file's content in memory.
        QVERIFY(size > 40LL * 1024 * 1024);
        QVERIFY2(growth < 40, qPrintable(QStringLiteral("peak resident size grew by %1 MB").arg(growth)));
        if (type == int(exporter::FileType::Csv)) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            qint64 lines = 0;
            // Only lines ending in '\n' are counted. A final line without a newline would make the
            // total one short of titles + 200,000 rows + footer.
            while (!f.atEnd())
                lines += f.readLine().endsWith('\n') ? 1 : 0;
            QCOMPARE(lines, qint64(Rows + 2));   // titles, rows, footer
        }
    }
};

// QTEST_MAIN supplies main(), which runs every private slot above in order, including each data
// row.
QTEST_MAIN(TestExportStream)
#include "tst_exportstream.moc"
