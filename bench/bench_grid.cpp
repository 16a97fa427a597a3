// The list grid on a large list: how long it takes from opening the query to
// the first painted screen with its footer (count and sums over all rows),
// jumping to the last row, reloading with the row kept, finding a text in the
// last row, and exporting every row.
//
//   bench_grid [rows=100000] [screenshot.png]
//
// The database is a copy of the delivered one in a temporary folder, filled
// with `rows` stock waybills; the grid shows the columns of the waybill stock
// list over the join of waybills and branches, ordered by destination and time.
#include "platform/db/Db.h"
#include "platform/export/Export.h"
#include "platform/ui/ListGrid.h"

#include <sys/resource.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Collects one timing per run in milliseconds and prints min, median and max. print sorts a copy,
// so the samples keep the order they were added in. main adds at least one sample to every Stats
// before printing it, which front(), back() and the middle index all need.
struct Stats {
    std::vector<double> ms;
    void add(double v) { ms.push_back(v); }
    void print(const char *what) const
    {
        std::vector<double> s = ms;
        std::sort(s.begin(), s.end());
        // The median is the element at size/2 of the sorted copy. With the seven open runs that is
        // index 3, the fourth smallest; with an even count such as 2 it is the upper of the two
        // middle values.
        std::printf("%-44s n=%-3zu min %8.2f ms  median %8.2f ms  max %8.2f ms\n", what, s.size(), s.front(),
                    s[s.size() / 2], s.back());
    }
};

// nsecsElapsed counts nanoseconds, so dividing by 1e6 gives milliseconds with a fraction, finer
// than the whole milliseconds of elapsed().
double elapsedMs(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Fills the copy in one transaction: six branch rows, then `rows` waybills generated inside SQLite
// by a recursive counter, so no row is passed from C++ one at a time.
void fill(db::Connection &c, int rows)
{
    db::Transaction t(c);
    c.execRaw(QStringLiteral(
        "insert into t_netinfo(netno,netname,netshotname,Mnemoniccode,localnet) values"
        "('0001','本地网点','本','BDWD',1),('0002','北京','京','BJ',0),('0003','上海','沪','SH',0),"
        "('0004','广州','穗','GZ',0),('0005','深圳','深','SZ',0),('0006','成都','蓉','CD',0)"));
    // Every waybill field is derived from the counter i. For i = 7: waybill number digits 240101
    // and 0007, destination case 7 % 5 = 2, payment case 7 % 4 = 3, sendyf 7 / 100.0 + 10 = 10.07,
    // pieces 1 + 7 % 12 = 8, and dshk 0 because only multiples of 3 get an amount. A rows value of
    // 0 still yields the single row i = 1, since the counter starts at 1 before testing i < %1.
    c.execRaw(QStringLiteral(
        "with recursive s(i) as (select 1 union all select i + 1 from s where i < %1) "
        "insert into t_tyd(tydh,huono,sendnet,recnet,vipname,vipmobile,recname,recmobile,fyffs,sendyf,dshk,hwnum,"
        "hwstatus,ifdel,optime,getdatetime,opername) "
        "select printf('000101%06d%04d', 240101 + (i / 3000) % 28, i % 10000), "
        "  substr('京沪穗深蓉', 1 + i % 5, 1) || printf('%02d-%d-%03d', 1 + i % 28, 1 + i % 9, i % 1000), "
        "  '本地网点', case i % 5 when 0 then '北京' when 1 then '上海' when 2 then '广州' when 3 then '深圳' else '成都' end, "
        "  '发货客户' || (i % 997), printf('138%08d', i), '收货客户' || (i % 991), printf('139%08d', i), "
        "  case i % 4 when 0 then '现付' when 1 then '提付' when 2 then '回付' else '挂账' end, "
        "  (i % 50000) / 100.0 + 10, case when i % 3 = 0 then (i % 7000) / 10.0 else 0 end, 1 + i % 12, "
        "  4, 0, printf('2024-%02d-%02d %02d:%02d:%02d', 1 + (i / 9000) % 12, 1 + i % 28, i % 24, i % 60, (i * 7) % 60), "
        "  printf('2024-%02d-%02d 08:00:00', 1 + (i / 9000) % 12, 1 + i % 28), '操作员' from s").arg(rows));
    t.commit();
}

// Column 1 counts rows and columns 2, 10 and 11 sum pieces, freight and the collected amount.
// These are the footer cells main prints after the opens; column 0 only carries a fixed footer
// label.
std::vector<ui::GridColumn> stockColumns()
{
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 110).textFooter(QStringLiteral("合计")).footerAligned(Qt::AlignCenter),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter().footerAligned(Qt::AlignCenter),
        ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 40).sumFooter().footerAligned(Qt::AlignCenter),
        ui::GridColumn(QStringLiteral("sendnet"), QStringLiteral("发货网点"), 60),
        ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点"), 60),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 80),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("发货电话"), 90),
        ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人"), 80),
        ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话"), 90),
        ui::GridColumn(QStringLiteral("fyffs"), QStringLiteral("付运费方式"), 70),
        ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("发方运费合计"), 90).withFormat(QStringLiteral("0.00")).sumFooter(QStringLiteral(",0.00")),
        ui::GridColumn(QStringLiteral("dshk"), QStringLiteral("代收货款"), 90).withFormat(QStringLiteral("0.00")).sumFooter(QStringLiteral(",0.00")).colored(Qt::red, true).footerStyle(Qt::red, true),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("录单日期"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
        ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作员"), 60),
    };
}

ui::GridQuery stockQuery()
{
    ui::GridQuery q;
    // The join matches the waybill's destination name against the branch name, not a branch
    // number; the left join keeps waybills whose destination has no branch row.
    q.select = QStringLiteral("select a.*, b.netname, b.Mnemoniccode from t_tyd a left join t_netinfo b on a.recnet = b.netname");
    // The named values are bound just below. fill inserts every waybill with hwstatus 4 and ifdel
    // 0, so each generated row passes this filter.
    q.where = QStringLiteral("a.hwstatus = :status and a.ifdel = :del");
    q.params.bind(QStringLiteral("status"), 4).bind(QStringLiteral("del"), false);
    q.orderBy = QStringLiteral("recnet, optime");
    return q;
}

} // namespace

int main(int argc, char **argv)
{
    // A platform already set in the environment is kept. Otherwise offscreen lets the bench run
    // without a display, and grab() still lays out and paints into a pixmap.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    // atoi turns a non-numeric argument into 0.
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const QString png = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                 : QCoreApplication::applicationDirPath() + QStringLiteral("/bench_grid.png");

    // The folder and the filled copy go away when dir is destroyed at the end of main, so the
    // delivered file itself is never written.
    QTemporaryDir dir;
    const QString dbPath = dir.path() + QStringLiteral("/dhdb.dat");
    const QString delivered = QCoreApplication::applicationDirPath() + QStringLiteral("/../dhdb.dat");
    if (!QFile::copy(delivered, dbPath)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(delivered));
        return 1;
    }
    // QFile::copy carries the source permissions over, so a read-only delivered file would give a
    // read-only copy; owner write is set before the connection opens it.
    QFile(dbPath).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    db::Connection conn(QStringLiteral("bench"));
    conn.open(dbPath);
    QElapsedTimer t;
    t.start();
    fill(conn, rows);
    std::printf("filled %d waybills in %.1f s\n", rows, elapsedMs(t) / 1000);

    ui::ListGrid grid;
    grid.setObjectName(QStringLiteral("DBGridEh1"));
    // A fixed size keeps the number of visible rows and columns the same in every run, so each
    // grab paints the same amount.
    grid.resize(1200, 560);
    grid.setColumns(stockColumns());
    grid.setFooterBackground(QColor(0xFF, 0xFF, 0xE1));
    grid.setFooterForeground(QColor(255, 0, 255), true);
    // Showing the grid and processing events once keeps the window's first show and layout out of
    // the timed opens.
    grid.show();
    QApplication::processEvents();

    Stats open, last, reload, find, exportXls, exportCsv;
    // Each of the seven opens starts from a closed grid. grab() forces the layout and paint, so
    // the time covers the query, the footer and the first visible screen.
    for (int i = 0; i < 7; ++i) {
        grid.close();
        QApplication::processEvents();
        t.restart();
        grid.open(conn, stockQuery());
        const QPixmap shot = grid.grab();   // lays out and paints the first screen with the footer
        open.add(elapsedMs(t));
        // A null pixmap means nothing was painted; exit code 1 marks the run as failed.
        if (shot.isNull())
            return 1;
    }
    // Footer cells 1, 2, 10 and 11 are the row count and the pieces, freight and collected sums,
    // so the output shows that the footer covers all rows.
    std::printf("rows %d, footer: %s | %s | %s | %s\n", grid.rowCount(), qPrintable(grid.footerCellText(1)),
                qPrintable(grid.footerCellText(2)), qPrintable(grid.footerCellText(10)), qPrintable(grid.footerCellText(11)));
    // The screenshot is taken after the timed loop and is not part of any measurement.
    grid.grab().save(png);

    // Each run first moves to row 0 and paints there, so the timed part is only the jump to the
    // last row and its repaint.
    for (int i = 0; i < 5; ++i) {
        grid.setCurrentRow(0);
        grid.grab();
        t.restart();
        grid.setCurrentRow(grid.rowCount() - 1);
        grid.grab();
        last.add(elapsedMs(t));
    }
    // The current row is set to the middle before each reload, so the reload has a row to keep;
    // the grab includes repainting around that row.
    for (int i = 0; i < 5; ++i) {
        grid.setCurrentRow(grid.rowCount() / 2);
        t.restart();
        grid.reload();
        grid.grab();
        reload.add(elapsedMs(t));
    }
    // The text is read once before the loop. Each search restarts at row 0, at the far end from
    // the row that holds the text.
    const QString lastTydh = grid.value(grid.rowCount() - 1, QStringLiteral("tydh")).toString();
    for (int i = 0; i < 3; ++i) {
        grid.setCurrentRow(0);
        t.restart();
        // A false result means the text was not found, and the run ends with code 1.
        const bool ok = grid.findNext(lastTydh, {});
        grid.grab();
        find.add(elapsedMs(t));
        if (!ok)
            return 1;
    }
    // The export table is built once outside the timing, so the loop measures only writing the two
    // files; each run overwrites the same files in the temporary folder.
    const exporter::Table table = exporter::gridTable(grid, QStringLiteral("bench"));
    for (int i = 0; i < 2; ++i) {
        t.restart();
        exporter::writeTable(dir.path() + QStringLiteral("/all.xls"), exporter::FileType::Xls, table);
        exportXls.add(elapsedMs(t));
        t.restart();
        exporter::writeTable(dir.path() + QStringLiteral("/all.csv"), exporter::FileType::Csv, table);
        exportCsv.add(elapsedMs(t));
    }
    open.print("open + first screen with footer");
    last.print("jump to the last row");
    reload.print("reload keeping the row");
    find.print("find a text in the last row");
    exportXls.print("export every row to .xls");
    exportCsv.print("export every row to .csv");
    // The exports stream their rows: the peak stays near that of the open list.
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // Where ru_maxrss counts kilobytes, as on Linux, dividing by 1024 gives megabytes. It is the
    // process peak so far, so it also covers the opens and finds before the exports.
    std::printf("peak resident size after the exports: %.0f MB\n", double(usage.ru_maxrss) / 1024.0);
    std::printf("screenshot: %s\n", qPrintable(png));
    return 0;
}
