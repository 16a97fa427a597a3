// The list grid: formats, rows read page by page over SQL, exact footer sums,
// reload keeping the row, in-memory rows, signals, find and the popup menu.
#include "freight/common/Dm.h"
#include "platform/db/Db.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cmath>

using namespace text;

using namespace common;

namespace {

// 1,000 waybills: three destinations (many equal order keys), money with four
// decimals, every 7th one deleted.
void fillWaybills(const QString &dbPath, int n = 1000)
{
    // The recursive CTE yields i = 1..n and makes one waybill per i. tydh is T plus i in five
    // digits (i = 701 gives T00701), and recnet cycles on i % 3. sendyf keeps up to four decimals,
    // dshk is i * 0.1, hwstatus is 4 for even i and 80 for odd i, and optime falls on day 1 + i %
    // 28. vipname holds the find tests' one unique name only at i = 701. The later tests take a
    // waybill's id to equal its i, so i = 21 is id 21 and deleted because 21 % 7 = 0.
    fixture::execSql(dbPath, QStringLiteral(
        "with recursive s(i) as (select 1 union all select i+1 from s where i < %1) "
        "insert into t_tyd(tydh,huono,recnet,hwnum,sendyf,dshk,hwstatus,ifdel,optime,vipname) "
        "select printf('T%05d', i), 'H' || i, case i % 3 when 0 then '北京' when 1 then '上海' else '广州' end, "
        "i % 5, (i * 1234567 % 100000000) / 10000.0, i * 0.1, case when i % 2 = 0 then 4 else 80 end, "
        "case when i % 7 = 0 then 1 else 0 end, printf('2024-05-%02d 08:00:00', 1 + i % 28), "
        "case when i = 701 then '独一无二的客户' else '客户' || i end from s").arg(n));
}

// The tests address these columns by position: 0 is tydh with the fixed footer text, 1 counts
// rows, 2 is computed with no footer, 5, 6 and 7 carry sums, and 8 is the date. Column 7 declares
// its footer without a format. rowsAndFootersOverSql still expects it to read like column 6's
// explicit ",0.00" footer, so the footer takes the column's own format.
std::vector<ui::GridColumn> waybillColumns()
{
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 80).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 60).countFooter(),
        ui::GridColumn(QStringLiteral("stsstr"), QStringLiteral("货物状态"), 60).computed([](const ui::GridRow &r) {
            // hwstatus is no column of the grid, yet the row hands it over: the computed cell sees
            // every field of the query's row. With fillWaybills, even i gives 4 and so the first
            // text; odd i gives 80 and the second.
            return QVariant(r.toInt(QStringLiteral("hwstatus")) == 4 ? QStringLiteral("待装车") : QStringLiteral("已结束"));
        }),
        ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点"), 60),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 100),
        ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 40).sumFooter(),
        ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("现付运费"), 80).withFormat(QStringLiteral("0.00")).sumFooter(QStringLiteral(",0.00")),
        ui::GridColumn(QStringLiteral("dshk"), QStringLiteral("代收货款"), 80).withFormat(QStringLiteral(",0.00")).sumFooter(),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("录单日期"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
    };
}

// The default query the waybill tests share: all not-deleted waybills, ordered only by
// destination, with the grid's default key left in place.
ui::GridQuery waybillQuery()
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_tyd");
    // The filter goes through a named parameter, not text pasted into the SQL.
    q.where = QStringLiteral("ifdel = :del");
    // ifdel is stored as 0 or 1. Binding false matches the 0 rows, so every waybill with i % 7 = 0
    // is left out.
    q.params.bind(QStringLiteral("del"), false);
    // Many rows share each destination. rowsAndFootersOverSql expects ties to come out by id,
    // which the default key gives without naming id here.
    q.orderBy = QStringLiteral("recnet");
    return q;
}

// The rows the query must give, in order: not deleted, by destination, then id.
struct Expected {
    // The ids in the order the grid must show them.
    std::vector<qint64> ids;
    // Currency sums, so they can be compared exactly with the grid's footer sums and no
    // floating-point rounding is involved.
    Currency sendyf, dshk;
    // Plain integer sum of piece counts, compared as text with footer column 5.
    qint64 hwnum = 0;
};
// The reference result is computed apart from the grid. It uses its own connection and an
// unordered query, then sorts in C++ the same way the grid's SQL order should.
Expected expectedRows(const QString &dbPath)
{
    Expected e;
    // A connection of its own, named apart from the grid's frm_dm->ADOC, so reading the reference
    // rows cannot disturb the grid's connection.
    db::Connection c(QStringLiteral("expected"));
    c.open(dbPath);
    db::Query q(c, QStringLiteral("select id, recnet, sendyf, dshk, hwnum from t_tyd where ifdel = 0"));
    q.open();
    // Pairs of (destination, id). Sorting the pairs compares the name first and the id only on
    // equal names, which is the grid's order.
    std::vector<std::pair<QString, qint64>> keys;
    for (q.first(); !q.eof(); q.next()) {
        keys.emplace_back(q.str(QStringLiteral("recnet")), q.toInt64(QStringLiteral("id")));
        // Summed over exactly the rows the grid lists, so the totals are comparable with the
        // footers.
        e.sendyf += q.money(QStringLiteral("sendyf"));
        e.dshk += q.money(QStringLiteral("dshk"));
        e.hwnum += q.toInt64(QStringLiteral("hwnum"));
    }
    // SQLite's NOCASE order of these Chinese names is their code-point order.
    std::sort(keys.begin(), keys.end());
    for (auto &k : keys)
        e.ids.push_back(k.second);
    return e;
}

} // namespace

// Each private slot is one test, and each slot ending in _data supplies the rows of the slot with
// the same name without it. Several tests change busy_timeout on frm_dm->ADOC or install the
// static read-error handler. Each such test sets them back at its end, because the connection and
// the handler outlive a single test.
class TestListGrid : public QObject {
    Q_OBJECT
private slots:
    // Table for formatGridValue: the value, the format text, and the exact text expected.
    void formats_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two decimals") << QVariant(12345.6789) << "0.00" << "12345.68";
        QTest::newRow("grouping") << QVariant(1234567.5) << ",0.00" << "1,234,567.50";
        QTest::newRow("grouped whole") << QVariant(qlonglong(1234567)) << ",0" << "1,234,567";
        QTest::newRow("negative") << QVariant(-3.5) << "0.00" << "-3.50";
        // A negative value that rounds to zero prints without a minus sign.
        QTest::newRow("negative rounds to zero") << QVariant(-0.004) << "0.00" << "0.00";
        // A semicolon splits the format: the part after it is used for negatives, here with the
        // sign replaced by parentheses.
        QTest::newRow("parentheses for negatives") << QVariant(-1234.5) << ",0.00;(,0.00)" << "(1,234.50)";
        QTest::newRow("integer as money") << QVariant(qlonglong(7)) << "0.00" << "7.00";
        QTest::newRow("number text") << QVariant(QStringLiteral("2.5")) << "0.00" << "2.50";
        // Currency keeps 0.125 exactly, so the half rounds up to 0.13 instead of being lost to
        // binary floating point.
        QTest::newRow("currency value") << QVariant::fromValue(Currency::fromString(QStringLiteral("0.125"))) << "0.00" << "0.13";
        QTest::newRow("null") << QVariant() << "0.00" << "";
        // With no format a double prints in its shortest form, so 0.1 + 0.2 shows as 0.3 and not
        // 0.30000000000000004.
        QTest::newRow("plain double") << QVariant(0.1 + 0.2) << "" << "0.3";
        QTest::newRow("plain integer") << QVariant(qlonglong(42)) << "" << "42";
        QTest::newRow("plain text") << QVariant(QStringLiteral("北京")) << "" << "北京";
        QTest::newRow("date") << QVariant(QStringLiteral("2024-05-06 07:08:09")) << "yyyy年mm月dd日" << "2024年05月06日";
        QTest::newRow("date-time") << QVariant(QStringLiteral("2024-05-06 07:08:09")) << "yyyy年mm月dd日hh时nn分ss秒"
                                   << "2024年05月06日07时08分09秒";
        QTest::newRow("month, day, hour") << QVariant(QStringLiteral("2024-05-06 17:08:09")) << "mm月dd日hh时" << "05月06日17时";
        // mm stands for the month except right after hh, where it means minutes. That is why 17:08
        // comes out here while the rows above print 05 for the month.
        QTest::newRow("mm after hh is minutes") << QVariant(QStringLiteral("2024-05-06 17:08:09")) << "hh:mm" << "17:08";
        // Specifiers match in either case, and a two-letter year keeps its last two digits.
        QTest::newRow("upper-case specifiers") << QVariant(QStringLiteral("2024-05-06 17:08:09")) << "YYMMDD" << "240506";
        QTest::newRow("date only text") << QVariant(QStringLiteral("2024-05-06")) << "yyyy-mm-dd" << "2024-05-06";
        // Text that does not parse as a date is returned unchanged rather than blanked.
        QTest::newRow("stored text that is no date") << QVariant(QStringLiteral("2024年05月06日08时00分00秒"))
                                                     << "yyyy年mm月dd日" << "2024年05月06日08时00分00秒";
        // The check format turns "1" into a mark and "0" into empty text.
        QTest::newRow("check true") << QVariant(QStringLiteral("1")) << "check" << "√";
        QTest::newRow("check false") << QVariant(QStringLiteral("0")) << "check" << "";
    }
    // Runs once per row of formats_data.
    void formats()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, format);
        QFETCH(QString, expected);
        QCOMPARE(ui::formatGridValue(value, format), expected);
    }

    // 1000 waybills, of which the 142 multiples of 7 are deleted, so the grid must list 858 rows
    // in the key's order. The same test compares the footers with exact reference sums and checks
    // computed and unshown fields.
    void rowsAndFootersOverSql()
    {
        fixture::Database d;
        fillWaybills(d.dir.dbPath());
        const Expected e = expectedRows(d.dir.dbPath());
        ui::ListGrid g;
        g.setColumns(waybillColumns());
        // reloaded is expected exactly once per open.
        QSignalSpy opened(&g, &ui::ListGrid::reloaded);
        g.open(frm_dm->ADOC, waybillQuery());
        QCOMPARE(opened.count(), 1);
        QVERIFY(g.isOpen());
        QCOMPARE(g.rowCount(), int(e.ids.size()));
        QCOMPARE(g.view()->model()->rowCount(), int(e.ids.size()));
        // After opening, the first row is current.
        QCOMPARE(g.currentRow(), 0);

        // Footers: the fixed text, the count, exact sums in their formats.
        QCOMPARE(g.footerCellText(0), QStringLiteral("合计"));
        // The count footer shows the number of rows listed, 858 here.
        QCOMPARE(g.footerCellText(1), QString::number(e.ids.size()));
        // Column 2 has no footer, so its cell stays empty.
        QCOMPARE(g.footerCellText(2), QString());
        // footerSum returns the exact Currency total, not the formatted text.
        QCOMPARE(g.footerSum(QStringLiteral("sendyf")), e.sendyf);
        QCOMPARE(g.footerSum(QStringLiteral("dshk")), e.dshk);
        // hwnum has no format, so its sum prints as a plain integer.
        QCOMPARE(g.footerCellText(5), QString::number(e.hwnum));
        QCOMPARE(g.footerCellText(6), e.sendyf.toString(2, true));
        QCOMPARE(g.footerCellText(7), e.dshk.toString(2, true));

        // Every row, across page boundaries, in the order of the query with
        // equal destinations ordered by id: none repeated, none missing.
        QVariantList ids = g.shownValues(QStringLiteral("id"));
        // 858 ids, each read through the pages the grid fetches.
        QCOMPARE(ids.size(), qsizetype(e.ids.size()));
        for (size_t i = 0; i < e.ids.size(); ++i) {
            QCOMPARE(ids[qsizetype(i)].toLongLong(), e.ids[i]);
            // id is no shown column; value() still returns it from the row's fields.
            QCOMPARE(g.value(int(i), QStringLiteral("id")).toLongLong(), e.ids[i]);
        }
        int walked = 0;
        // The callback returns false to stop the walk. A row out of order therefore ends the walk
        // early, and walked then falls short of the row count.
        g.forEachRow([&](int row, const ui::GridRow &r) {
            if (r.toInt(QStringLiteral("id")) != e.ids[size_t(row)])
                return false;
            ++walked;
            return true;
        });
        QCOMPARE(walked, int(e.ids.size()));

        // Without a key the grid keeps every row: the same rows.
        ui::GridQuery byPosition = waybillQuery();
        // With the key cleared nothing sorts ties by id any more, so the order names id itself to
        // stay comparable with expectedRows.
        byPosition.orderBy = QStringLiteral("recnet, id");
        byPosition.key.clear();
        g.open(frm_dm->ADOC, byPosition);
        // Without a key the grid has no id to report and gives 0.
        QCOMPARE(g.currentId(), qint64(0));
        for (size_t i = 0; i < e.ids.size(); ++i)
            QCOMPARE(g.value(int(i), QStringLiteral("id")).toLongLong(), e.ids[i]);
        // Reopened with the key so the checks below work on the keyed grid again.
        g.open(frm_dm->ADOC, waybillQuery());

        // Cells as shown, computed ones included; raw values of unshown fields.
        g.setCurrentRow(300);
        // Row 300 is the 301st entry of the sorted reference list.
        QCOMPARE(g.currentId(), e.ids[300]);
        const int hwstatus = g.currentValue(QStringLiteral("hwstatus")).toInt();
        // The computed cell is derived from the same row's hwstatus.
        QCOMPARE(g.cellText(300, 2), hwstatus == 4 ? QStringLiteral("待装车") : QStringLiteral("已结束"));
        // The view's model shows the same text as cellText.
        QCOMPARE(g.view()->model()->index(300, 2).data().toString(), g.cellText(300, 2));
        // Column 8 is optime in its date format.
        QCOMPARE(g.cellText(300, 8), ui::formatGridValue(g.currentValue(QStringLiteral("optime")), QStringLiteral("yyyy年mm月dd日")));
        // An unknown field gives an invalid QVariant rather than an error.
        QVERIFY(!g.currentValue(QStringLiteral("no_such_field")).isValid());
    }

    // One binding of :p serves both places it appears. Grouping yields one row per destination
    // that matches.
    void whereWithParametersAndGrouping()
    {
        fixture::Database d;
        // With 30 waybills only i % 3 = 0 gets the destination that contains the searched
        // character, and no huono value ("H" + i) contains it, so exactly one group is left.
        fillWaybills(d.dir.dbPath(), 30);
        ui::ListGrid g;
        g.setColumns({ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点")).textFooter(QStringLiteral("合计")),
                      ui::GridColumn(QStringLiteral("n"), QStringLiteral("票数")).sumFooter(),
                      ui::GridColumn(QStringLiteral("je"), QStringLiteral("金额")).withFormat(QStringLiteral("0.00")).sumFooter()});
        ui::GridQuery q;
        q.select = QStringLiteral("select recnet, count(*) as n, sum(dshk) as je from t_tyd");
        q.where = QStringLiteral("(recnet like :p or huono like :p) and ifdel = 0");
        q.params.bind(QStringLiteral("p"), QStringLiteral("%京%"));
        q.groupBy = QStringLiteral("recnet");
        q.orderBy = QStringLiteral("recnet");
        // Grouped rows carry no id, so the key is cleared and currentId gives 0.
        q.key.clear();
        g.open(frm_dm->ADOC, q);
        QCOMPARE(g.rowCount(), 1);
        QCOMPARE(g.currentValue(QStringLiteral("recnet")).toString(), QStringLiteral("北京"));
        // i = 3, 6, 9, ..., 30 without 21: nine lists, 0.1 * (3 + 6 + ... + 30 - 21) = 14.4
        QCOMPARE(g.footerCellText(1), QStringLiteral("9"));
        // The sum footer uses the column's "0.00" format.
        QCOMPARE(g.footerCellText(2), QStringLiteral("14.40"));
        QCOMPARE(g.currentId(), qint64(0));
        // Typed text stays a parameter: a quote finds nothing and breaks nothing.
        q.params.bind(QStringLiteral("p"), QStringLiteral("%' or 1=1 --%"));
        // The quote is part of a bound value, so the LIKE pattern simply matches no name.
        g.open(frm_dm->ADOC, q);
        // No rows: no current row, which is -1, not 0.
        QCOMPARE(g.rowCount(), 0);
        QCOMPARE(g.currentRow(), -1);
        // An open grid with no rows still shows a formatted zero sum. After close() the sum footer
        // is empty instead, as inMemoryRows checks.
        QCOMPARE(g.footerCellText(2), QStringLiteral("0.00"));
    }

    void computedSumFooter()
    {
        // A computed whole amount (payje * outgoings, halves to even) summed
        // over every row of the list.
        fixture::Database d;
        // Three payments traced through the computed column: 2.5 * 1 rounds to 2, 3.5 * 1 to 4,
        // and 10.4 * -1 to -10. The footer total is 2 + 4 - 10 = -4.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_paymentdetail(xgtype,payje,outgoings) values('托运单',2.5,1);"
            "insert into t_paymentdetail(xgtype,payje,outgoings) values('托运单',3.5,1);"
            "insert into t_paymentdetail(xgtype,payje,outgoings) values('托运单',10.4,-1)"));
        ui::ListGrid g;
        g.setColumns({ui::GridColumn(QStringLiteral("xgtype"), QStringLiteral("类型")).textFooter(QStringLiteral("合计")),
                      ui::GridColumn(QStringLiteral("fsje"), QStringLiteral("交款金额")).withFormat(QStringLiteral("0.00")).sumFooter()
                          .computed([](const ui::GridRow &r) {
                              // outgoings gives the sign: 1 adds the amount, -1 takes it away.
                              const double v = r.money(QStringLiteral("payje")).toDouble() * double(r.toInt(QStringLiteral("outgoings")));
                              // std::nearbyint follows the current rounding mode, which by default
                              // rounds to nearest with halves to even. That is why 2.5 goes to 2
                              // and 3.5 goes to 4.
                              return QVariant(qlonglong(std::nearbyint(v)));
                          })});
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_paymentdetail");
        q.orderBy = QStringLiteral("id");
        g.open(frm_dm->ADOC, q);
        QCOMPARE(g.cellText(0, 1), QStringLiteral("2.00"));
        QCOMPARE(g.cellText(1, 1), QStringLiteral("4.00"));
        QCOMPARE(g.cellText(2, 1), QStringLiteral("-10.00"));
        QCOMPARE(g.footerSum(QStringLiteral("fsje")), Currency::fromYuan(-4));
        QCOMPARE(g.footerCellText(1), QStringLiteral("-4.00"));
    }

    // 600 waybills ordered by tydh, so the position of a row in the list moves when rows are added
    // or removed. Reload must follow the current row by its key, keep its position when the row is
    // gone, and fall back to the last row when that position no longer exists.
    void reloadKeepsTheRow()
    {
        fixture::Database d;
        fillWaybills(d.dir.dbPath(), 600);
        ui::ListGrid g;
        g.resize(600, 300);
        g.setColumns(waybillColumns());
        ui::GridQuery q = waybillQuery();
        q.orderBy = QStringLiteral("tydh");
        g.open(frm_dm->ADOC, q);
        g.setCurrentRow(400);
        const qint64 id = g.currentId();
        QSignalSpy rowSpy(&g, &ui::ListGrid::currentRowChanged);
        // Rows that sort before it push it down.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "insert into t_tyd(tydh,ifdel) values('A1',0); insert into t_tyd(tydh,ifdel) values('A2',0)"));
        // Waybills A1 and A2 sort before every T number, so the row that was at 400 is now at 402.
        g.reload();
        QCOMPARE(g.currentId(), id);
        QCOMPARE(g.currentRow(), 402);
        // The reload moves the current row with a single currentRowChanged, which carries the new
        // position.
        QCOMPARE(rowSpy.count(), 1);
        QCOMPARE(rowSpy.last().at(0).toInt(), 402);
        // The row gone: the same position, now the next row.
        const qint64 next = g.value(403, QStringLiteral("id")).toLongLong();
        db::Query del(frm_dm->ADOC, QStringLiteral("delete from t_tyd where id = :id"));
        del.bind(QStringLiteral("id"), id);
        del.exec();
        g.reload();
        QCOMPARE(g.currentRow(), 402);
        QCOMPARE(g.currentId(), next);
        // Past the end: the last row.
        g.setCurrentRow(g.rowCount() - 1);
        // Marks waybills T00590 to T00600 deleted. T00595 already was, so the list shrinks and the
        // last position it had no longer exists.
        fixture::execSql(d.dir.dbPath(), QStringLiteral("update t_tyd set ifdel = 1 where tydh >= 'T00590'"));
        g.reload();
        QCOMPARE(g.currentRow(), g.rowCount() - 1);
        // The footer is recomputed on reload: the count follows the smaller list.
        QCOMPARE(g.footerCellText(1), QString::number(g.rowCount()));
    }

    // 300 waybills in stock, ordered by id; another program takes one of
    // them out of the list (loads it) and adds one while the list is open.
    // Scrolled to the end, the list shows the rows it counted at its opening,
    // each once, none shifted, none blank; a row gone from a later page keeps
    // its place, greyed; actions take the kept keys.
    void keptRowsHoldWhileAnotherCopyWrites_data()
    {
        // A zero-based row, so the waybill taken out has id changed + 1. The later-page case, 280,
        // is at or beyond 256, the bound the test below uses for the first page.
        QTest::addColumn<int>("changed");   // the row the other copy takes out of the list
        QTest::newRow("on the first page") << 4;
        QTest::newRow("on a later page") << 280;
    }
    // The list is opened with no order, and the expected keys are 1 to 300 in id order. After the
    // other copy's changes, scrolling through later pages must show the rows kept from the
    // opening, not a fresh query that would shift by the new id 0.
    void keptRowsHoldWhileAnotherCopyWrites()
    {
        QFETCH(int, changed);
        fixture::Database d;
        fillWaybills(d.dir.dbPath(), 300);
        // Every waybill is made listable, the multiples of 7 included, so all 300 ids appear.
        fixture::execSql(d.dir.dbPath(), QStringLiteral("update t_tyd set hwstatus = 4, ifdel = 0"));
        ui::ListGrid g;
        g.resize(600, 300);
        g.setColumns(waybillColumns());
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_tyd");
        q.where = QStringLiteral("hwstatus = 4");
        g.open(frm_dm->ADOC, q);
        QList<qint64> ids;
        for (int i = 1; i <= 300; ++i)
            ids << i;
        // shownKeys gives the keys counted at opening, all 300, even before later pages are shown.
        QCOMPARE(g.shownKeys(), ids);
        QCOMPARE(g.footerCellText(1), QStringLiteral("300"));
        // hwstatus 36 takes the row out of the where clause. The new row with id 0 would sort
        // before id 1 if the list were queried again.
        fixture::execSql(d.dir.dbPath(), QStringLiteral(
            "update t_tyd set hwstatus = 36 where id = %1; "
            "insert into t_tyd(id, tydh, hwstatus, ifdel) values(0, 'NEW', 4, 0)").arg(changed + 1));
        // Shown and scrolled to the end, so the grid must read its later pages after the other
        // copy's writes.
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        g.view()->scrollToBottom();
        QApplication::processEvents();
        QCOMPARE(g.rowCount(), 300);
        QCOMPARE(g.footerCellText(1), QStringLiteral("300"));
        for (int r = 0; r < 300; ++r) {
            const QString tydh = g.view()->model()->index(r, 0).data().toString();
            // Only a row on a page read after the change is found gone while scrolling. A
            // first-page row was read at opening and still shows its old data here.
            if (r == changed && changed >= 256) {
                // Gone: greyed, and still saying which waybill it was.
                QVERIFY(g.isGone(r));
                // A gone row still shows its waybill number in the model, so the user can tell
                // which row left.
                QCOMPARE(tydh, QStringLiteral("T%1").arg(r + 1, 5, 10, QChar(u'0')));
                // Greyed with light grey as its background.
                QCOMPARE(g.view()->model()->index(r, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
                continue;
            }
            QVERIFY(!g.isGone(r));
            QCOMPARE(tydh, QStringLiteral("T%1").arg(r + 1, 5, 10, QChar(u'0')));
        }
        QCOMPARE(g.shownKeys(), ids);
        // A row that left since the opening makes the list out of date once
        // it is read; one of the first page is found when the list is checked.
        QCOMPARE(g.isStale(), changed >= 256);
        // Checking the shown rows answers false in both cases and leaves the list stale: on the
        // first page too, the row that left is now noticed.
        QCOMPARE(g.confirmShown(), false);
        QVERIFY(g.isStale());
        // A walk over the rows leaves a gone row out and takes nothing new.
        QList<qint64> walked;
        // The walk takes only rows that are still there: no gone row, and not the new id 0.
        g.forEachRow([&](int, const ui::GridRow &r) {
            walked << r.toInt(QStringLiteral("id"));
            return true;
        });
        // The expected walk is the opening keys without the one that left.
        ids.removeOne(changed + 1);
        QCOMPARE(walked, ids);
        // After the check and the walk, a row gone from the first page is marked gone as well.
        QVERIFY(g.isGone(changed));
        // Read again, the list shows the database as it is now.
        g.reload();
        // Reloaded, the 299 old rows plus the new id 0 make 300 again, and id 0 comes first.
        QCOMPARE(g.rowCount(), 300);
        QCOMPARE(g.shownKeys().first(), qint64(0));
        QVERIFY(!g.shownKeys().contains(changed + 1));
    }

    // A page that cannot be read is reported once (after one retry), not
    // shown as if the rows were empty; reading the list again reads it.
    void unreadablePageIsReported()
    {
        // The busy_timeout on frm_dm->ADOC is cut short so that a locked page fails fast. It is
        // restored at the end because the connection is shared by all tests.
        fixture::Database d;
        fillWaybills(d.dir.dbPath(), 600);
        QStringList reported;
        // The handler is static. The lambda captures a local list, so it is cleared again before
        // this test returns.
        ui::ListGrid::setReadErrorHandler([&](const db::DbError &e) {
            QVERIFY(e.isBusy());
            reported << QString::fromUtf8(e.what());
        });
        ui::ListGrid g;
        g.resize(600, 300);
        g.setColumns(waybillColumns());
        g.open(frm_dm->ADOC, waybillQuery());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The other copy holds the database locked longer than the wait for it.
        db::Connection other(QStringLiteral("other_copy"));
        // A second connection to the same file stands for another copy of the program.
        other.open(d.dir.dbPath());
        // A wait of 50 ms on the grid's connection; the exclusive lock below lasts longer than
        // that.
        QSqlQuery(frm_dm->ADOC.handle()).exec(QStringLiteral("pragma busy_timeout = 50"));
        // The exclusive transaction holds the lock, so the grid's read of a later page fails busy.
        QSqlQuery(other.handle()).exec(QStringLiteral("begin exclusive"));
        // Scrolling to the end makes the grid read the last page, which now cannot be read.
        g.view()->scrollToBottom();
        // One report, though the read is tried twice, once plus the retry.
        QTRY_COMPARE(reported.size(), 1);
        QVERIFY2(reported.first().contains(QStringLiteral("locked")), qPrintable(reported.first()));
        // An unread row gives no text rather than data from another row.
        QVERIFY(g.cellText(g.rowCount() - 1, 0).isEmpty());
        // The unread rows are greyed, not shown as blank rows.
        const QModelIndex last = g.view()->model()->index(g.rowCount() - 1, 0);
        // The last row of the unread page is greyed, not shown as a blank row.
        QCOMPARE(last.data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
        // Painting the rows again does not ask again nor report twice.
        g.view()->viewport()->repaint();
        // A repaint that asks for the same rows must not start another read nor another report.
        QApplication::processEvents();
        QCOMPARE(reported.size(), 1);
        // Once the other copy's write is over, scrolling back to the rows
        // reads them: no reopening of the list is needed.
        QSqlQuery(other.handle()).exec(QStringLiteral("rollback"));
        // Scrolling away and back is what brings the grid to read the page again once the lock is
        // gone.
        g.view()->scrollToTop();
        g.view()->scrollToBottom();
        // The page is read without reopening the list.
        QTRY_VERIFY(!g.cellText(g.rowCount() - 1, 0).isEmpty());
        // Once read, the row carries no background colour.
        QVERIFY(!last.data(Qt::BackgroundRole).isValid());
        QCOMPARE(reported.size(), 1);
        // An empty handler drops the lambda that refers to this test's locals.
        ui::ListGrid::setReadErrorHandler({});
        // Back to the wait the other tests run with.
        QSqlQuery(frm_dm->ADOC.handle()).exec(QStringLiteral("pragma busy_timeout = 5000"));
    }

    // Another program holds the database while the list opens: the opening
    // raises the busy error after one wait, and the grid says in its place
    // that the list could not be read; it hands out no row. Read again once
    // the other program is done, it lists the rows.
    void openWhileHeldSaysTheListCouldNotBeRead()
    {
        // Here the lock is taken before the list opens, so the first read itself fails. The grid
        // must show its note rather than an empty list, and reload must then open it.
        fixture::Database d;
        fillWaybills(d.dir.dbPath(), 300);
        ui::ListGrid g;
        g.resize(600, 300);
        g.setColumns(waybillColumns());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // fixture::OtherCopy plays the other program holding the database.
        fixture::OtherCopy other(d.dir.dbPath());
        QSqlQuery(frm_dm->ADOC.handle()).exec(QStringLiteral("pragma busy_timeout = 50"));
        other.c.execRaw(QStringLiteral("begin exclusive"));
        bool busy = false;
        // The busy error from opening reaches the caller as db::DbError.
        try {
            g.open(frm_dm->ADOC, waybillQuery());
        } catch (const db::DbError &e) {
            busy = e.isBusy();
        }
        QVERIFY(busy);
        // A failed open leaves the grid closed but remembers that the list could not be read.
        QVERIFY(!g.isOpen());
        QVERIFY(g.isUnreadable());
        QVERIFY(g.shownKeys().isEmpty());
        // The note label is found by object name and shows the could-not-read text.
        auto *note = g.findChild<QLabel *>(QStringLiteral("GridNote"));
        QVERIFY(note && note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("列表未能读取，请稍后再试！"));
        // No count is shown for a list that was never read.
        QCOMPARE(g.footerCellText(1), QString());
        other.c.execRaw(QStringLiteral("rollback"));
        // reload works although the open failed, so the grid keeps the query it was given.
        g.reload();
        QVERIFY(!g.isUnreadable());
        // 300 waybills without the 42 multiples of 7 leave 258 rows.
        QCOMPARE(g.rowCount(), int(expectedRows(d.dir.dbPath()).ids.size()));
        QVERIFY(!note->isVisible());
        // Restores the shared connection's wait.
        QSqlQuery(frm_dm->ADOC.handle()).exec(QStringLiteral("pragma busy_timeout = 5000"));
    }

    // A 300-row list; another program takes row 280 out of it and changes
    // the amount of row 290 on the later page. Scrolled there, row 280 keeps
    // its place greyed with its waybill number, row 290 shows what it holds,
    // and the list says it is out of date: its footer (what the opening
    // summed) no longer agrees with the rows. Read again, they agree.
    void goneAndChangedRowsOnALaterPage()
    {
        // Two writes by another copy after opening: id 281 (row 280) leaves the where clause, and
        // id 291 (row 290) gets a new sendyf. Both lie on a page first read after the writes.
        fixture::Database d;
        fillWaybills(d.dir.dbPath(), 300);
        fixture::execSql(d.dir.dbPath(), QStringLiteral("update t_tyd set hwstatus = 4, ifdel = 0"));
        ui::ListGrid g;
        g.resize(600, 300);
        g.setColumns(waybillColumns());
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_tyd");
        q.where = QStringLiteral("hwstatus = 4");
        g.open(frm_dm->ADOC, q);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // The column index is looked up by field name rather than counted.
        const int sendyf = g.columnOf(QStringLiteral("sendyf"));
        // Captured at opening, to show that the footer is not changed by what later pages reveal.
        const QString footer = g.footerCellText(sendyf);
        auto *note = g.findChild<QLabel *>(QStringLiteral("GridNote"));
        QVERIFY(!note->isVisible());
        fixture::OtherCopy other(d.dir.dbPath());
        // Row 280 now fails hwstatus = 4.
        other.exec(QStringLiteral("update t_tyd set hwstatus = 36 where id = 281"));
        // 1.25 for row 290, to be seen in its "0.00" format.
        other.exec(QStringLiteral("update t_tyd set sendyf = 1.25 where id = 291"));
        g.view()->scrollToBottom();
        QApplication::processEvents();
        QCOMPARE(g.rowCount(), 300);
        QVERIFY(g.isGone(280));
        // cellText gives nothing for a gone row, while the model's display text below still names
        // the waybill.
        QCOMPARE(g.cellText(280, 0), QString());
        QCOMPARE(g.view()->model()->index(280, 0).data().toString(), QStringLiteral("T00281"));
        QCOMPARE(g.view()->model()->index(280, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::lightGray));
        QCOMPARE(g.cellText(290, sendyf), QStringLiteral("1.25"));
        // A gone row and a changed amount make the list out of date.
        QVERIFY(g.isStale());
        // QTRY because the note may appear only after the events that follow the page read.
        QTRY_VERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("列表已被修改，请刷新！"));
        // The footer still holds the opening's sum, so it no longer matches the rows.
        QCOMPARE(g.footerCellText(sendyf), footer);
        QVERIFY(!g.confirmShown());
        // Read again: 299 rows, and the footer sums exactly the rows shown.
        g.reload();
        // The stale state and its note clear on reload.
        QVERIFY(!g.isStale());
        QVERIFY(!note->isVisible());
        // The list lost one row: 299.
        QCOMPARE(g.rowCount(), 299);
        Currency shown;
        // Summing the walked rows in Currency gives the exact figure the footer must equal.
        g.forEachRow([&](int, const ui::GridRow &r) {
            shown += r.money(QStringLiteral("sendyf"));
            return true;
        });
        QCOMPARE(g.footerSum(QStringLiteral("sendyf")), shown);
        // After a reload, checking the shown rows now agrees.
        QVERIFY(g.confirmShown());
    }

    // A query whose key repeats (a join matching two branch rows of one
    // name) is reported once; each row shows once, none blank, and the
    // footer counts it once.
    void repeatedKeyIsReported()
    {
        // 30 waybills; the join below lists only destinations that have a row in t_netinfo.
        fixture::Database d;
        fillWaybills(d.dir.dbPath(), 30);
        // A second branch row with an existing name makes the join return every waybill of that
        // destination twice, each time with the same id.
        fixture::execSql(d.dir.dbPath(), QStringLiteral("insert into t_netinfo(netname, netno) values('北京', '0099')"));
        QList<db::DbError> reported;
        // Every report is recorded, so a second report would show up as a second entry.
        ui::ListGrid::setReadErrorHandler([&](const db::DbError &e) { reported << e; });
        ui::ListGrid g;
        g.setColumns(waybillColumns());
        ui::GridQuery q;
        // No where clause, so deleted waybills are in the list too.
        q.select = QStringLiteral("select a.*, b.netno from t_tyd a join t_netinfo b on a.recnet = b.netname");
        q.orderBy = QStringLiteral("recnet");
        g.open(frm_dm->ADOC, q);
        // A repeated key is reported once, and as a non-busy error.
        QTRY_COMPARE(reported.size(), 1);
        QVERIFY(!reported.first().isBusy());
        QVERIFY(QString::fromUtf8(reported.first().what()).contains(QStringLiteral("重复")));
        // Counted straight from the table: of i = 1..30, ten waybills have each of the two joined
        // destinations, so n is 20, once each.
        db::Query e(frm_dm->ADOC, QStringLiteral("select count(*) as n, sum(hwnum) as h from t_tyd where recnet in ('北京', '上海')"));
        e.open();
        // Each duplicated row appears once, so the grid lists n rows, not the joined row count.
        QCOMPARE(g.rowCount(), e.toInt(QStringLiteral("n")));
        QCOMPARE(g.footerCellText(1), e.str(QStringLiteral("n")));
        // The hwnum footer likewise sums each waybill only once.
        QCOMPARE(g.footerCellText(5), e.str(QStringLiteral("h")));
        QSet<qint64> keys;
        for (int r = 0; r < g.rowCount(); ++r) {
            QVERIFY(!g.cellText(r, 0).isEmpty());
            keys.insert(g.value(r, QStringLiteral("id")).toLongLong());
        }
        // As many distinct ids as rows: no row repeated, and none blank per the loop above.
        QCOMPARE(keys.size(), g.rowCount());
        // Drops the handler, which refers to this test's list.
        ui::ListGrid::setReadErrorHandler({});
    }

    // A screen reader reads the footer row (合计, the sum, the count) and each
    // mark cell's checked state; a click on a mark cell still changes nothing
    // by itself (the forms toggle marks through cellClicked).
    void footerAndMarksAccessible()
    {
        // In-memory rows with no database. The check column has a count footer, so its footer
        // counts rows, marked or not.
        ui::ListGrid g;
        g.setColumns({ui::GridColumn(QStringLiteral("name"), QStringLiteral("名称")).textFooter(QStringLiteral("合计")),
                      ui::GridColumn(QStringLiteral("je"), QStringLiteral("金额")).withFormat(QStringLiteral(",0.00")).sumFooter(),
                      ui::GridColumn(QStringLiteral("sel"), QStringLiteral("选择")).withFormat(QStringLiteral("check")).countFooter()});
        // The first field name lists id, which is no column, followed by the three column fields
        // in order.
        g.setRows({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("je"), QStringLiteral("sel")},
                  {{qlonglong(1), QStringLiteral("甲"), 1234.5, QStringLiteral("1")},
                   {qlonglong(2), QStringLiteral("乙"), 0.25, QStringLiteral("0")}});
        g.resize(400, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));

        // The footer is a child widget named GridFooter.
        auto *footerWidget = g.findChild<QWidget *>(QStringLiteral("GridFooter"));
        QVERIFY(footerWidget);
        QAccessibleInterface *footer = QAccessible::queryAccessibleInterface(footerWidget);
        QVERIFY(footer);
        QCOMPARE(footer->role(), QAccessible::Footer);
        // The footer's name joins each column title with its footer text, separated by commas.
        // 1234.5 + 0.25 gives 1,234.75, and both rows are counted, so the count is 2.
        QCOMPARE(footer->text(QAccessible::Name), QStringLiteral("名称 合计, 金额 1,234.75, 选择 2"));
        QCOMPARE(footer->childCount(), 3);
        const QStringList expected{QStringLiteral("合计"), QStringLiteral("1,234.75"), QStringLiteral("2")};
        for (int c = 0; c < 3; ++c) {
            QAccessibleInterface *cell = footer->child(c);
            QVERIFY(cell);
            QCOMPARE(cell->role(), QAccessible::StaticText);
            QCOMPARE(cell->text(QAccessible::Name), expected.at(c));
            // Each footer cell describes itself with its column's title.
            QCOMPARE(cell->text(QAccessible::Description), g.column(c).title);
            QCOMPARE(footer->indexOfChild(cell), c);
            // Each cell's screen rectangle lies at least partly inside the footer widget's, both
            // in global coordinates.
            QVERIFY(footerWidget->rect().translated(footerWidget->mapToGlobal(QPoint(0, 0))).intersects(cell->rect()));
        }
        // The footer follows new rows.
        g.setRows({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("je"), QStringLiteral("sel")},
                  {{qlonglong(3), QStringLiteral("丙"), -5.0, QStringLiteral("0")}});
        // New rows replace the footer texts: one row of -5.0 gives -5.00 and a count of 1.
        QCOMPARE(footer->child(1)->text(QAccessible::Name), QStringLiteral("-5.00"));
        // The count follows the single new row.
        QCOMPARE(footer->child(2)->text(QAccessible::Name), QStringLiteral("1"));

        g.setRows({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("je"), QStringLiteral("sel")},
                  {{qlonglong(1), QStringLiteral("甲"), 1.0, QStringLiteral("1")},
                   {qlonglong(2), QStringLiteral("乙"), 2.0, QStringLiteral("0")}});
        // The table view's own accessible interface, through its table interface.
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(g.view());
        QVERIFY(table && table->tableInterface());
        QAccessibleInterface *marked = table->tableInterface()->cellAt(0, 2);
        QAccessibleInterface *unmarked = table->tableInterface()->cellAt(1, 2);
        QVERIFY(marked && unmarked);
        // A check-format cell is a checkable accessible cell, checked when the value is "1".
        QVERIFY(marked->state().checkable);
        QVERIFY(marked->state().checked);
        // The accessible name for a marked cell is a mark; an unmarked one has no name.
        QCOMPARE(marked->text(QAccessible::Name), QStringLiteral("✓"));
        QVERIFY(unmarked->state().checkable);
        QVERIFY(!unmarked->state().checked);
        QCOMPARE(unmarked->text(QAccessible::Name), QString());
        // A plain cell is no check box.
        QVERIFY(!table->tableInterface()->cellAt(0, 1)->state().checkable);

        // Clicking or pressing space on a mark cell does not change the row.
        QSignalSpy clicks(&g, &ui::ListGrid::cellClicked);
        // Row 1 holds "0", so it is unmarked before the click.
        const QRect r = g.view()->visualRect(g.view()->model()->index(1, 2));
        QTest::mouseClick(g.view()->viewport(), Qt::LeftButton, {}, r.center());
        // The click reaches the forms as one cellClicked.
        QCOMPARE(clicks.size(), 1);
        // Space on the focused mark cell does not toggle it either.
        QTest::keyClick(g.view(), Qt::Key_Space);
        // The row's value is untouched, so the check state stays unchecked.
        QCOMPARE(g.view()->model()->index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(g.cellText(1, 2), QString());
    }

    // A column is at least as wide as its declared width and its title, and
    // widens to the longest text it shows (rows, footer, its date format).
    void columnsFitTheirTexts_data()
    {
        // Each row gives the column format, the declared width, the value repeated in three rows,
        // and whether the column sums.
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("declared");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("sumFooter");
        // An 18-digit number, wider than its declared 80 px.
        QTest::newRow("waybill number") << QString() << 80 << QVariant(QStringLiteral("200110010000000001")) << false;
        QTest::newRow("status text") << QString() << 60 << QVariant(QStringLiteral("已结束，保值费挂账，要回单")) << false;
        QTest::newRow("short value") << QString() << 80 << QVariant(QStringLiteral("1")) << false;
        // A declared width of 10 px, narrower than the title.
        QTest::newRow("title wider than declared") << QString() << 10 << QVariant(QStringLiteral("1")) << false;
        // A width of 0 falls back to the title.
        QTest::newRow("zero width") << QString() << 0 << QVariant(QStringLiteral("1")) << false;
        QTest::newRow("date-time format") << QStringLiteral("yyyy年mm月dd日hh时nn分ss秒") << 60
                                          << QVariant(QStringLiteral("2001-10-01 08:00:00")) << false;
        // Three rows of 99999999.99 sum to 299,999,999.97, which is wider than one cell, so the
        // footer has to widen the column.
        QTest::newRow("sum in the footer") << QStringLiteral(",0.00") << 40 << QVariant(99999999.99) << true;
        QTest::newRow("negative") << QStringLiteral(",0.00") << 40 << QVariant(-1234567.5) << false;
    }
    // A single column titled with four characters. It checks the minimum width before rows, the
    // widening after rows, and that the same rows leave the width alone.
    void columnsFitTheirTexts()
    {
        QFETCH(QString, format);
        QFETCH(int, declared);
        QFETCH(QVariant, value);
        QFETCH(bool, sumFooter);
        // The same title for every row of the table, measured below with the header's font.
        ui::GridColumn col(QStringLiteral("v"), QStringLiteral("网点代码"), declared);
        col.withFormat(format);
        if (sumFooter)
            col.sumFooter();
        ui::ListGrid g;
        g.setColumns({col});
        QHeaderView *hh = g.view()->horizontalHeader();
        // The header's font decides how wide the title is.
        const int title = hh->fontMetrics().horizontalAdvance(QStringLiteral("网点代码"));
        // Before any row the column is at least as wide as the declared width and the title.
        QVERIFY(hh->sectionSize(0) >= std::max(declared, title));
        std::vector<std::vector<QVariant>> rows;
        for (int i = 0; i < 3; ++i)
            rows.push_back({qlonglong(i + 1), value});
        // Three rows with ids 1 to 3 and the same value.
        g.setRows({QStringLiteral("id"), QStringLiteral("v")}, rows);
        g.resize(600, 200);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Measured once shown, after the column has adapted to its rows.
        const int width = hh->sectionSize(0);
        QVERIFY(width >= declared);
        // Both the cell and the footer must fit with an 8 px margin. footerCellText(0) is empty
        // unless the column sums.
        for (const QString &text : {g.cellText(0, 0), g.footerCellText(0)})
            QVERIFY2(g.view()->fontMetrics().horizontalAdvance(text) + 8 <= width,
                     qPrintable(QStringLiteral("%1 in %2 px").arg(text).arg(width)));
        // Shown in full: the drawn cell holds no elision mark.
        const QRect r = g.view()->visualRect(g.view()->model()->index(0, 0));
        // Eliding to the cell's width less the same 8 px margin returns the text as it was, so
        // nothing is cut.
        QVERIFY(g.view()->fontMetrics().elidedText(g.cellText(0, 0), Qt::ElideRight, r.width() - 8) == g.cellText(0, 0));
        // Reloading the same rows keeps the width.
        g.setRows({QStringLiteral("id"), QStringLiteral("v")}, rows);
        // The same rows keep the same width; the column does not grow on every load.
        QCOMPARE(hh->sectionSize(0), width);
    }

    // Rows given directly: a Currency, a double and a null amount are summed, and reloading with a
    // key keeps the current row.
    void inMemoryRows()
    {
        ui::ListGrid g;
        // The check column counts every row, whatever its mark.
        g.setColumns({ui::GridColumn(QStringLiteral("name"), QStringLiteral("名称")).textFooter(QStringLiteral("合计")),
                      ui::GridColumn(QStringLiteral("je"), QStringLiteral("金额")).withFormat(QStringLiteral("0.00")).sumFooter(),
                      ui::GridColumn(QStringLiteral("sel"), QStringLiteral("选择")).withFormat(QStringLiteral("check")).countFooter()});
        // The amounts mix Currency, double and null. The sum 0.1 + 0.2 must come out as exactly
        // 0.30, with the null adding nothing.
        std::vector<std::vector<QVariant>> rows = {
            {qlonglong(1), QStringLiteral("甲"), QVariant::fromValue(Currency::fromString(QStringLiteral("0.1"))), QStringLiteral("1")},
            {qlonglong(2), QStringLiteral("乙"), 0.2, QStringLiteral("0")},
            {qlonglong(3), QStringLiteral("丙"), QVariant(), QStringLiteral("1")},
        };
        // setRows with no key still makes the grid open.
        g.setRows({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("je"), QStringLiteral("sel")}, rows);
        QVERIFY(g.isOpen());
        QCOMPARE(g.rowCount(), 3);
        // Exact sum: 0.1 + 0.2 + nothing is 0.30.
        QCOMPARE(g.footerCellText(1), QStringLiteral("0.30"));
        // Three rows counted, two of them marked.
        QCOMPARE(g.footerCellText(2), QStringLiteral("3"));
        // A null amount shows no text, not 0.00.
        QCOMPARE(g.cellText(2, 1), QString());
        // A check cell gives its mark as text and Qt::Checked as its check state.
        QCOMPARE(g.cellText(0, 2), QStringLiteral("√"));
        QCOMPARE(g.view()->model()->index(0, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(g.view()->model()->index(1, 2).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // Row 1 holds id 2.
        g.setCurrentRow(1);
        QCOMPARE(g.currentId(), qint64(2));
        // New rows, the same row kept by its key.
        std::swap(rows[0], rows[1]);
        // Passing id as the key field, with the last flag set, makes the current row follow id 2
        // to its new position, 0.
        g.setRows({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("je"), QStringLiteral("sel")}, rows,
                  QStringLiteral("id"), true);
        // The current row followed its key, not its old position.
        QCOMPARE(g.currentRow(), 0);
        QCOMPARE(g.currentValue(QStringLiteral("name")).toString(), QStringLiteral("乙"));
        QCOMPARE(g.shownValues(QStringLiteral("name")),
                 QVariantList({QStringLiteral("乙"), QStringLiteral("甲"), QStringLiteral("丙")}));

        // close() empties the grid: no rows, and no current row, so -1.
        g.close();
        QVERIFY(!g.isOpen());
        QCOMPARE(g.rowCount(), 0);
        QCOMPARE(g.currentRow(), -1);
        QVERIFY(!g.currentValue(QStringLiteral("name")).isValid());
        // The fixed footer text stays after close.
        QCOMPARE(g.footerCellText(0), QStringLiteral("合计"));
        // Sum and count footers go empty after close. An open grid with no rows shows 0.00
        // instead.
        QCOMPARE(g.footerCellText(1), QString());
        QCOMPARE(g.footerCellText(2), QString());
    }

    // A failed open must not leave the previous list in place.
    void badSqlLeavesTheGridClosed()
    {
        fixture::Database d;
        ui::ListGrid g;
        g.setColumns(waybillColumns());
        // This first open succeeds, so there are rows to lose.
        g.open(frm_dm->ADOC, waybillQuery());
        ui::GridQuery q;
        q.select = QStringLiteral("select * from no_such_table");
        // The error reaches the caller as db::DbError.
        QVERIFY_THROWS_EXCEPTION(db::DbError, g.open(frm_dm->ADOC, q));
        // The earlier rows are gone, not kept as if the old list were still open.
        QVERIFY(!g.isOpen());
        QCOMPARE(g.rowCount(), 0);
    }

    // Nine rows, since waybill 7 of 10 is deleted, in a 400 px high view, so empty space lies
    // below the last row. It checks which signals clicks and double clicks send and that a right
    // click moves the current row.
    void mouseSignalsAndPopup()
    {
        fixture::Database d;
        // Ten waybills give nine rows.
        fillWaybills(d.dir.dbPath(), 10);
        ui::ListGrid g;
        g.resize(700, 400);
        g.setColumns(waybillColumns());
        g.open(frm_dm->ADOC, waybillQuery());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QSignalSpy dbl(&g, &ui::ListGrid::rowDoubleClicked);
        QSignalSpy anyDbl(&g, &ui::ListGrid::doubleClicked);
        QSignalSpy cell(&g, &ui::ListGrid::cellClicked);
        QSignalSpy cur(&g, &ui::ListGrid::currentRowChanged);
        QTableView *v = g.view();
        // Row 3, column 4, which is vipname.
        const QRect r = v->visualRect(v->model()->index(3, 4));
        // A single left click makes the row current and emits both signals once.
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(g.currentRow(), 3);
        QCOMPARE(cur.count(), 1);
        QCOMPARE(cell.count(), 1);
        // cellClicked carries the row number and the column's field name.
        QCOMPARE(cell.last().at(0).toInt(), 3);
        QCOMPARE(cell.last().at(1).toString(), QStringLiteral("vipname"));
        // A double click on a row sends both the row signal and the general one.
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(dbl.count(), 1);
        QCOMPARE(dbl.last().at(0).toInt(), 3);
        QCOMPARE(anyDbl.last().at(0).toInt(), 3);
        // Below the last row: only the general signal, with -1.
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, QPoint(r.center().x(), v->viewport()->height() - 3));
        // A double click below the last row does not send rowDoubleClicked again.
        QCOMPARE(dbl.count(), 1);
        // The general signal still fires and reports -1 for no row.
        QCOMPARE(anyDbl.last().at(0).toInt(), -1);

        // A right click makes the row under the mouse current, then shows the menu.
        QMenu menu;
        // Any menu does; its action is never triggered.
        menu.addAction(QStringLiteral("导出..."));
        // The grid shows this menu on a right click.
        g.setPopupMenu(&menu);
        bool shown = false;
        // The check runs from a timer. sendEvent returns only once the menu closes, so the test
        // has to look while the menu's own event loop is running, and then close it.
        QTimer::singleShot(100, [&] {
            shown = menu.isVisible();
            menu.close();
        });
        // Row 7 is the target; it is not the current row before the click.
        const QRect r7 = v->visualRect(v->model()->index(7, 0));
        // A mouse context-menu event, with a local and a global position, sent straight to the
        // viewport.
        QContextMenuEvent ev(QContextMenuEvent::Mouse, r7.center(), v->viewport()->mapToGlobal(r7.center()));
        // Synchronous: the menu runs and closes inside this call.
        QApplication::sendEvent(v->viewport(), &ev);
        // The row under the mouse became current before the menu showed.
        QCOMPARE(g.currentRow(), 7);
        QVERIFY(shown);
    }

    // 858 rows read page by page. It checks substring and whole-cell matching, searching one
    // column, case sensitivity, searching upwards, and searching the formatted text.
    void findRows()
    {
        fixture::Database d;
        fillWaybills(d.dir.dbPath());
        ui::ListGrid g;
        g.setColumns(waybillColumns());
        g.open(frm_dm->ADOC, waybillQuery());
        // Default options: a substring of any column, case-insensitive, downwards.
        ui::ListGrid::FindOptions opt;
        // Far beyond the rows read so far.
        QVERIFY(g.findNext(QStringLiteral("一无二"), opt));
        // The name exists only at i = 701, far past the first page, so the search reads pages as
        // it goes.
        QCOMPARE(g.currentValue(QStringLiteral("tydh")).toString(), QStringLiteral("T00701"));
        const int at = g.currentRow();
        // No second match: false, and the current row does not move.
        QVERIFY(!g.findNext(QStringLiteral("一无二"), opt));   // no further one
        QCOMPARE(g.currentRow(), at);
        // Whole cell, one column, case.
        opt.match = ui::ListGrid::Match::Whole;
        // Column 1 is huono.
        opt.column = 1;
        g.setCurrentRow(0);
        // Case-insensitive by default, so h12 matches H12 as a whole cell.
        QVERIFY(g.findNext(QStringLiteral("h12"), opt));
        QCOMPARE(g.currentValue(QStringLiteral("huono")).toString(), QStringLiteral("H12"));
        // Now the case must match, and H12 no longer matches h12.
        opt.caseSensitive = true;
        g.setCurrentRow(0);
        QVERIFY(!g.findNext(QStringLiteral("h12"), opt));
        // Upwards: the nearest match before the current row.
        opt = {};
        // Searches upwards through column 0 only.
        opt.up = true;
        opt.column = 0;
        // From the last row, every row matches T0, so the nearest one above it must be chosen.
        g.setCurrentRow(g.rowCount() - 1);
        QVERIFY(g.findNext(QStringLiteral("T0"), opt));
        // The search starts at the row before the current one, not at the current row.
        QCOMPARE(g.currentRow(), g.rowCount() - 2);
        // Formatted text is what is searched.
        opt = {};
        // The date column formats optime as 2024年05月..., while the stored text reads 2024-05-...,
        // so only the formatted text matches.
        g.setCurrentRow(0);
        // Row 0 matches as well, but the search starts after the current row and stops at row 1.
        QVERIFY(g.findNext(QStringLiteral("2024年05月"), opt));
        QCOMPARE(g.currentRow(), 1);
    }

    // Ctrl+F opens the modal find dialog, which is driven from a timer. Two clicks on find next
    // are checked, and then F3 repeats the search after the dialog has closed.
    void findDialog()
    {
        fixture::Database d;
        fillWaybills(d.dir.dbPath());
        ui::ListGrid g;
        g.resize(700, 400);
        g.setColumns(waybillColumns());
        g.open(frm_dm->ADOC, waybillQuery());
        g.show();
        g.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g));
        g.view()->setFocus();
        // Records messages so the not-found notice can be read instead of being shown.
        ui::MessageRecorder rec;
        bool done = false;
        QString found1, found2;
        QStringList messages1, messages2;
        QString dialogName;
        // A zero timer runs inside the dialog's own event loop, once it is the active modal
        // widget.
        QTimer::singleShot(0, [&] {
            // If no modal dialog is up, done stays false and the check below fails.
            auto *dlg = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            dialogName = dlg->objectName();
            auto *text = dlg->findChild<QLineEdit *>(QStringLiteral("FindText"));
            auto *next = dlg->findChild<QPushButton *>(QStringLiteral("FindNext"));
            if (text && next) {
                // Typed one character at a time, as text with no key code.
                for (QChar ch : QStringLiteral("独一无二"))
                    QTest::sendKeyEvent(QTest::Click, text, Qt::Key_unknown, QString(ch), {});
                // The first click finds the only matching waybill without a message.
                QTest::mouseClick(next, Qt::LeftButton);
                found1 = g.currentValue(QStringLiteral("tydh")).toString();
                messages1 = rec.texts();
                // The second click finds no further match. The current row stays, and one
                // not-found message is recorded.
                QTest::mouseClick(next, Qt::LeftButton);
                found2 = g.currentValue(QStringLiteral("tydh")).toString();
                messages2 = rec.texts();
            }
            // Closing the dialog ends its loop and lets keyClick return.
            dlg->reject();
            done = true;
        });
        // Returns only after the dialog is closed, since the dialog runs modally.
        QTest::keyClick(g.view(), Qt::Key_F, Qt::ControlModifier);
        // Proves that the dialog really opened and the timer code ran.
        QVERIFY(done);
        QCOMPARE(dialogName, QStringLiteral("GridFindDialog"));
        QCOMPARE(found1, QStringLiteral("T00701"));
        QVERIFY(messages1.isEmpty());
        QCOMPARE(found2, QStringLiteral("T00701"));
        // Exactly one message, which names the searched text.
        QCOMPARE(messages2, QStringList{QStringLiteral("没有找到“独一无二”。")});
        // F3 repeats the last search from the current row.
        rec.clear();
        // Back to the top, so F3 must search down again to reach T00701.
        g.setCurrentRow(0);
        g.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&g));
        // F3 uses the text of the last search without opening the dialog.
        QTest::keyClick(g.view(), Qt::Key_F3);
        QCOMPARE(g.currentValue(QStringLiteral("tydh")).toString(), QStringLiteral("T00701"));
        QVERIFY(rec.boxes.empty());
    }

    // A 300 px wide grid cannot show all nine columns, so it scrolls sideways. The footer must lie
    // below the table and keep in step with the columns when they scroll.
    void footerFollowsColumns()
    {
        // The footer cells stand under their columns, also when scrolled.
        fixture::Database d;
        // 50 waybills are enough to fill the footers.
        fillWaybills(d.dir.dbPath(), 50);
        ui::ListGrid g;
        // Narrow enough that horizontal scrolling is needed.
        g.resize(300, 300);
        g.setColumns(waybillColumns());
        g.open(frm_dm->ADOC, waybillQuery());
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        // Found by object name, as in the accessibility test.
        QWidget *footer = g.findChild<QWidget *>(QStringLiteral("GridFooter"));
        QVERIFY(footer && footer->isVisible());
        // The footer lies under the table, above the horizontal scroll bar.
        QVERIFY(footer->geometry().top() >= g.view()->geometry().bottom());
        // The header's section positions are measured relative to the viewport.
        QHeaderView *hh = g.view()->horizontalHeader();
        // Column 6 is sendyf, one of the summed columns.
        const int before = hh->sectionViewportPosition(6);
        // Scrolled all the way right.
        g.view()->horizontalScrollBar()->setValue(g.view()->horizontalScrollBar()->maximum());
        // The section moved left, so the view did scroll.
        QVERIFY(hh->sectionViewportPosition(6) < before);
        // Rendering the whole grid, with the footer scrolled, produces an image.
        const QImage img = g.grab().toImage();
        QVERIFY(!img.isNull());
    }
};

// Creates the application the widget tests need and runs every slot.
QTEST_MAIN(TestListGrid)
#include "tst_listgrid.moc"
