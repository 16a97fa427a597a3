// The operation-log list and record viewer, and the related-document layer.
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/shell/Log.h"
#include "freight/shell/LogOps.h"
#include "freight/shell/Logview.h"
#include "freight/shell/LogviewOps.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/shell/OperviewOps.h"
#include "platform/db/Db.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

using namespace common;

using namespace shell;

namespace {

// Counts the rows the grid shows for the query; the one column is there only so the grid can be
// opened.
int listCount(db::Connection &c, const ui::GridQuery &q)
{
    ui::ListGrid grid;
    grid.setColumns({ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作员"))});
    grid.open(c, q);
    return grid.rowCount();
}

// The remarks of the listed rows, in list order.
QStringList listed(db::Connection &c, const ui::GridQuery &q)
{
    ui::ListGrid grid;
    grid.setColumns({ui::GridColumn(QStringLiteral("logcontent"), QStringLiteral("备注"))});
    grid.open(c, q);
    QStringList r;
    // Collects the shown values, so the order checked is the grid's display order and not the
    // table's insert order.
    for (const QVariant &v : grid.shownValues(QStringLiteral("logcontent")))
        r << v.toString();
    return r;
}

// Flattens a menu into comparable text: a separator becomes "-" and a disabled action gets "(x)",
// as in "取货通知(x)".
QStringList texts(QMenu *m)
{
    QStringList r;
    for (QAction *a : m->actions())
        r << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->isEnabled() ? QString() : QStringLiteral("(x)")));
    return r;
}

} // namespace

class TestLog : public QObject {
    Q_OBJECT
private slots:
    void listFilters()
    {
        fixture::Database fx;
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "insert into t_user(id,usercode) values(7,'zx01');"
            "insert into t_log(xgid,xgtype,operid,optime,opername,logcontent) values(1,'托运单',7,'2026-03-05 00:00:00','王五','a');"
            "insert into t_log(xgid,xgtype,operid,optime,opername,logcontent) values(1,'托运单',1,'2026-03-05 23:59:59','张三','b');"
            "insert into t_log(xgid,xgtype,operid,optime,opername,logcontent) values(1,'装车单',1,'2026-03-06 00:00:00','张三','c');"
            "insert into t_log(xgid,xgtype,operid,optime,opername,logcontent) values(1,'装车单',1,'2026-03-06 00:00:01','张三','d');"
            "insert into t_log(xgid,xgtype,operid,optime,opername,logcontent) values(1,'',1,'2026-03-05 10:00:00','张三','e')"));
        // From 03-05 to 03-05, rows a (00:00:00), b (23:59:59), e (10:00:00) and c (03-06
        // 00:00:00) are in range; d, one second later, is not.
        const QDate d(2026, 3, 5);
        auto &c = fx.dm->ADOC;
        // Same day on both pickers: up to and including the next day's 00:00:00.
        QCOMPARE(listCount(c, LogListQuery({}, d, d, 0, QStringLiteral("全部"))), 4);
        // The operator found by the user code only.
        QCOMPARE(listCount(c, LogListQuery(QStringLiteral(" zx "), d, d, 0, QStringLiteral("全部"))), 1);
        // "张" matches the operator name 张三 of b, c and e; a belongs to 王五 and is left out.
        QCOMPARE(listCount(c, LogListQuery(QStringLiteral("张"), d, d, 0, QStringLiteral("全部"))), 3);
        // With 装车单 picked only c is counted, because d is one second past the end of the range.
        QCOMPARE(listCount(c, LogListQuery({}, d, d, 4, QStringLiteral("装车单"))), 1);
        // The empty last entry lists rows of empty type.
        QCOMPARE(listCount(c, LogListQuery({}, d, d, 19, QString())), 1);
        // Typed text never becomes SQL.
        QCOMPARE(listCount(c, LogListQuery(QStringLiteral("' or 1=1 --"), d, d, 0, QStringLiteral("全部"))), 0);
        // Newest first; rows before the first day are left out.
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "insert into t_log(xgid,xgtype,operid,optime,opername,logcontent) values(1,'托运单',1,'2026-03-04 23:59:59','张三','f')"));
        // Newest first: c (03-06 00:00), b (23:59:59), e (10:00), a (00:00); f, at 03-04 23:59:59,
        // is before the first day and appears only once the range starts a day earlier.
        QCOMPARE(listed(c, LogListQuery({}, d, d, 0, QStringLiteral("全部"))), (QStringList{"c", "b", "e", "a"}));
        QCOMPARE(listed(c, LogListQuery({}, d.addDays(-1), d, 0, QStringLiteral("全部"))),
                 (QStringList{"c", "b", "e", "a", "f"}));
    }
    // The list as the form shows it: this month up to today, newest first,
    // narrowed by the operator box.
    void logListForm()
    {
        // Two rows today and one a month back: the form shows only this month up to today, so 上月
        // is dropped and 晚 (09:00) comes before 早 (08:00).
        fixture::Database fx;
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        const QString lastMonth = QDate::currentDate().addMonths(-1).toString(QStringLiteral("yyyy-MM-dd"));
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "insert into t_log(xgid,xgtype,operid,optime,opername,logcontent) values(1,'托运单',1,'%1 08:00:00','张三','早');"
            "insert into t_log(xgid,xgtype,operid,optime,opername,logcontent) values(1,'装车单',1,'%1 09:00:00','李四','晚');"
            "insert into t_log(xgid,xgtype,operid,optime,opername,logcontent) values(1,'托运单',1,'%2 09:00:00','张三','上月')")
                                              .arg(today, lastMonth));
        TFrm_log f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        auto shown = [&] {
            QStringList r;
            for (const QVariant &v : f.grid()->shownValues(QStringLiteral("logcontent")))
                r << v.toString();
            return r;
        };
        QCOMPARE(shown(), (QStringList{QStringLiteral("晚"), QStringLiteral("早")}));
        // The list is read straight after setText, so the box must narrow the list at once,
        // leaving only 张三's row 早.
        f.findChild<QLineEdit *>(QStringLiteral("RzEdit1"))->setText(QStringLiteral("张"));
        QCOMPARE(shown(), QStringList{QStringLiteral("早")});
    }
    void viewer()
    {
        // Log row 1 points at waybill 5, which exists; log row 2 points at loading list 99, which
        // does not, so the viewer's error path is reached.
        fixture::Database fx;
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "insert into t_tyd(id,tydh,huono) values(5,'T0001','京5-3-001');"
            "insert into t_log(id,xgid,xgtype,operid,optime,opername,logcontent) values(1,5,'托运单',1,'2026-03-05 08:09:10','张三','录入托运单');"
            "insert into t_log(id,xgid,xgtype,operid,optime,opername,logcontent) values(2,99,'装车单',1,'2026-03-05 08:09:10','张三','货物装车')"));
        // Number, goods number and time come from waybill 5; the time 08:09:10 is shown as
        // 2026年03月05日08时09分10秒.
        LogViewContent a = ReadLogViewContent(fx.dm->ADOC, 0, 1);
        QCOMPARE(a.number, QStringLiteral("T0001"));
        QCOMPARE(a.goodsNumber, QStringLiteral("京5-3-001"));
        QVERIFY(a.goodsNumberShown);
        QCOMPARE(a.time, QStringLiteral("2026年03月05日08时09分10秒"));
        QCOMPARE(a.relatedId, 5);
        // When the related document is not found, the number shows 查找出错！, the label follows the
        // log row's type, and the goods number is hidden.
        LogViewContent b = ReadLogViewContent(fx.dm->ADOC, 0, 2);          // its loading list was removed
        QCOMPARE(b.number, QStringLiteral("查找出错！"));
        QCOMPARE(b.numberLabel, QStringLiteral("装车单号"));
        QVERIFY(!b.goodsNumberShown);
        // An id with no log row gives empty content rather than an error.
        LogViewContent none = ReadLogViewContent(fx.dm->ADOC, 0, 42);
        QVERIFY(none.operatorName.isEmpty() && none.number.isEmpty());
        // A tracking row shows its waybill's numbers and its class.
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "insert into t_tyd(id,tydh,huono) values(6,'T0002','京6-1-001');"
            "insert into t_tydcllog(id,tydid,optime,opername,gscontent,class) values(3,5,'2026-03-06 10:00:00','李四','已通知',9)"));
        // With 9 as the first argument the id 3 is read from t_tydcllog; its tydid 5 picks T0001,
        // not the newly added T0002, and class 9 shows as 取货通知.
        LogViewContent t = ReadLogViewContent(fx.dm->ADOC, 9, 3);
        QCOMPARE(t.number, QStringLiteral("T0001"));
        QCOMPARE(t.goodsNumber, QStringLiteral("京5-3-001"));
        QCOMPARE(t.type, QStringLiteral("取货通知"));
        QCOMPARE(t.remark, QStringLiteral("已通知"));
        QCOMPARE(t.time, QStringLiteral("2026年03月06日10时00分00秒"));
        QCOMPARE(t.relatedId, 5);
        // Id 4 has no tracking row, so nothing is shown.
        QVERIFY(ReadLogViewContent(fx.dm->ADOC, 9, 4).number.isEmpty());
    }
    void waybillMenus()
    {
        // The three waybills differ only in hwstatus (80, 6, 4), so any difference between their
        // menus comes from the status alone.
        fixture::Database fx;
        fixture::Database::login();
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "insert into t_tyd(id,tydh,sendnet,hwstatus,hwclass) values(1,'A','本地网点',80,256);"
            "insert into t_tyd(id,tydh,sendnet,hwstatus,hwclass) values(2,'B','本地网点',6,256);"
            "insert into t_tyd(id,tydh,sendnet,hwstatus,hwclass) values(3,'C','本地网点',4,256)"));
        QMenu m;
        // The same menu is rebuilt on each call; the shorter lists that follow show that each
        // build first removes the previous actions.
        BuildWaybillOperationsMenu(&m, 1);
        QCOMPARE(texts(&m), QStringList{QStringLiteral("打印托运单")});
        BuildWaybillOperationsMenu(&m, 2);
        QCOMPARE(texts(&m), (QStringList{QStringLiteral("打印托运单"), QStringLiteral("-"), QStringLiteral("取货通知(x)")}));
        BuildWaybillOperationsMenu(&m, 3);
        QCOMPARE(texts(&m), (QStringList{QStringLiteral("打印托运单"), QStringLiteral("-")}));
        // Waybill 77 does not exist, so the menu is left empty.
        BuildWaybillOperationsMenu(&m, 77);
        QVERIFY(m.actions().isEmpty());
        BuildWaybillQueriesMenu(&m, 3);
        QCOMPARE(texts(&m), QStringList{QStringLiteral("托运单状态")});
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "insert into t_zcdmx(tydid,zcdid) values(3,9);"
            "insert into t_calculate(id,jsdtype) values(4,1); insert into t_calculatemx(jsdid,jscusid) values(4,3)"));
        // A loading line (zcdid 9) and a kind-1 settlement line for waybill 3 add 查看装车单 and 结算查询;
        // the loading item carries the id 9 as its data.
        BuildWaybillQueriesMenu(&m, 3);
        QCOMPARE(texts(&m), (QStringList{QStringLiteral("托运单状态"), QStringLiteral("查看装车单"), QStringLiteral("-"), QStringLiteral("结算查询")}));
        QCOMPARE(m.actions().at(1)->data().toLongLong(), 9);
        // A second loading line: the item still opens the first one; a
        // vehicle settlement's line is no freight settlement.
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "insert into t_zcdmx(tydid,zcdid) values(3,5);"
            "insert into t_calculate(id,jsdtype) values(6,2); insert into t_calculatemx(jsdid,jscusid) values(6,2)"));
        BuildWaybillQueriesMenu(&m, 3);
        QCOMPARE(m.actions().at(1)->data().toLongLong(), 9);
        // Waybill 2 has only a kind-2 settlement line, so it gets no 结算查询 item.
        BuildWaybillQueriesMenu(&m, 2);
        QCOMPARE(texts(&m), QStringList{QStringLiteral("托运单状态")});
    }

    // The freight settlement of a waybill: only a settlement of kind 1, and
    // only when exactly one of its lines names the waybill.
    void freightSettlementOfWaybill_data()
    {
        // Each row's SQL sets up settlements for waybill 3; an empty string inserts nothing.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<qint64>("expected");   // 0: none
        QTest::newRow("none") << QString() << qint64(0);
        QTest::newRow("one freight settlement")
            << QStringLiteral("insert into t_calculate(id,jsdtype) values(4,1); insert into t_calculatemx(jsdid,jscusid) values(4,3)")
            << qint64(4);
        QTest::newRow("a vehicle settlement only")
            << QStringLiteral("insert into t_calculate(id,jsdtype) values(4,2); insert into t_calculatemx(jsdid,jscusid) values(4,3)")
            << qint64(0);
        QTest::newRow("another waybill's line")
            << QStringLiteral("insert into t_calculate(id,jsdtype) values(4,1); insert into t_calculatemx(jsdid,jscusid) values(4,33)")
            << qint64(0);
        // Two kind-1 settlements that both name waybill 3 give none; next to a kind-2 settlement,
        // the single kind-1 one (id 5) is found.
        QTest::newRow("two freight settlements")
            << QStringLiteral("insert into t_calculate(id,jsdtype) values(4,1); insert into t_calculatemx(jsdid,jscusid) values(4,3);"
                              "insert into t_calculate(id,jsdtype) values(5,1); insert into t_calculatemx(jsdid,jscusid) values(5,3)")
            << qint64(0);
        QTest::newRow("freight beside vehicle")
            << QStringLiteral("insert into t_calculate(id,jsdtype) values(4,2); insert into t_calculatemx(jsdid,jscusid) values(4,3);"
                              "insert into t_calculate(id,jsdtype) values(5,1); insert into t_calculatemx(jsdid,jscusid) values(5,3)")
            << qint64(5);
    }
    void freightSettlementOfWaybill()
    {
        QFETCH(QString, rows);
        QFETCH(qint64, expected);
        fixture::Database fx;
        if (!rows.isEmpty())
            fixture::execSql(fx.dir.dbPath(), rows);
        // An empty optional becomes 0, the same value the data rows use for "none".
        const std::optional<qint64> got = FreightSettlementOfWaybill(fx.dm->ADOC, 3);
        QCOMPARE(got.value_or(0), expected);
    }
    void settlementLookup()
    {
        // The fixture database holds no settlement, so the lookup fails, and its message reaches
        // the recorder instead of a dialog.
        fixture::Database fx;
        ui::MessageRecorder rec;
        ShowCustomerSettlement(2, 12345);
        QCOMPARE(rec.lastText(), QStringLiteral("未找到相应的单据号！"));
    }
};

QTEST_MAIN(TestLog)
#include "tst_log.moc"
