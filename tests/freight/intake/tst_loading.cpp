// The three loading screens driven as the operator would: picking waybills,
// confirming the loading list (pickers, totals, the confirm with its
// refusals, the automatic print after the commit) and the loading-list view.
#include "freight/intake/Hwzc.h"
#include "freight/intake/Hwzcover.h"
#include "freight/intake/Zcdinfo.h"
#include "freight/common/Dm.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "freight/common/Print.h"
#include "platform/report/Preview.h"
#include "platform/report/Report.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/freight/common/tst_print_fixture.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace text;

using namespace common;

namespace {

using tsql::conn;
using tsql::exec;
// The first field of the first row.
QString one(const QString &sql) { return tsql::value(sql); }

// Opens the query and returns the first column of its current row as a 64-bit integer. The tests
// use it both for "select count(*)" totals and for a single id lookup, so the wanted value must be
// the first selected column.
qint64 count(const QString &sql)
{
    db::Query q(conn(), sql);
    q.open();
    return q.toInt64(q.fieldNames().value(0));
}

// Finds a waybill's row id by its number. The number is pasted into the SQL as a literal, so it
// takes only fixed numbers such as "A1" that contain no quote.
qint64 idOf(const char *tydh)
{
    return count(QStringLiteral("select id from t_tyd where tydh='") + QString::fromUtf8(tydh) + u'\'');
}

// Finds a branch's row id by its exact name. Tests compare a dialog's RzButtonEdit2Tag with this
// id to prove which branch row was taken.
qint64 branchId(const char *name)
{
    return count(QStringLiteral("select id from t_netinfo where netname='") + QString::fromUtf8(name) + u'\'');
}

// Waybills A1, A2 to 北京 and C1 to 上海 in stock; L1 to 北京 already loaded;
// H1 arrived here from 北京.
void stock()
{
    // A1, A2 and C1 carry 2, 3 and 1 pieces. Stock for every destination therefore totals 6
    // pieces, and stock for 北京 alone totals 5. The fees, cash on delivery and ifjs differ per
    // waybill, so each total and settlement column checked later has a distinct expected value.
    exec(QStringLiteral(
        "insert into t_tyd(tydh,huono,sendnet,recnet,vipname,recname,hwstatus,ifdel,ifjs,hwnum,fyffs,sendyf,recyf,dshk,"
        "getdatetime,optime,overtime) values"
        "('A1','京05-2-001','本地网点','北京','张三','李四',4,0,1,2,'现付',50,0,100,'2024-01-05 09:00:00','2024-01-05 09:00:00',''),"
        "('A2','京05-3-002','本地网点','北京','王五','赵六',4,0,0,3,'回付',80,20,0,'2024-01-05 10:00:00','2024-01-05 10:00:00',''),"
        "('C1','沪05-1-001','本地网点','上海','孙七','周八',4,0,1,1,'提付',0,30,0,'2024-01-05 11:00:00','2024-01-05 11:00:00',''),"
        "('L1','京04-1-001','本地网点','北京','吴九','郑十',36,0,0,4,'回付',0,0,0,'2024-01-04 11:00:00','2024-01-04 11:00:00',''),"
        "('H1','本05-1-001','北京','本地网点','钱一','冯二',4,0,1,5,'提付',0,0,0,'2024-01-05 08:00:00','2024-01-05 08:00:00','')"));
}

// Inserts two vehicles, 6002 with status 1 and 6001 with status 0. Only the second insert's id is
// returned, so callers get 6001's id. The vehicle pickers offer only 6001 until a test sets 6002's
// status to 0.
qint64 vehicles()
{
    exec(QStringLiteral("insert into t_carinfo(carno,vin,carhoner,carmobile,status) values"
                        "('6002','沪B77777','李师傅','13900000002',1)"));
    db::Query q(conn(), QStringLiteral("insert into t_carinfo(carno,vin,carhoner,carmobile,status) "
                                       "values('6001','京A12345','张师傅','13800000001',0)"));
    return q.insert();
}

// Sorts the column so comparisons do not depend on the order of the grid's rows.
QStringList texts(ui::ListGrid *g, const QString &field = QStringLiteral("tydh"))
{
    QStringList l = drive::column(g, field);
    l.sort();
    return l;
}

using fixture::OtherCopy;

// A 北京 waybill that a second copy inserts after a list has opened. It is eligible stock, so it
// shows whether a dialog acts on the rows it displayed or reads the table again.
const char *const NewStock =
    "insert into t_tyd(tydh,huono,sendnet,recnet,vipname,recname,hwstatus,ifdel,ifjs,hwnum,fyffs,sendyf,recyf,dshk,"
    "getdatetime,optime,overtime) values('A3','京05-4-003','本地网点','北京','别处','某人',4,0,1,7,'现付',10,0,0,"
    "'2024-01-05 12:00:00','2024-01-05 12:00:00','')";

// The figures of the waybills as the loading dialog shows them: what is stored now.
std::vector<intake::ShownWaybill> shownFigures(const QList<qint64> &ids)
{
    // Reads the stored rows for the ids through a bound id array and turns each into a
    // ShownWaybill. ConfirmLoading compares this snapshot with the table when it saves, so
    // building it from the current rows gives figures that match.
    db::Query q(conn(), QStringLiteral("select * from t_tyd where ") + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")));
    q.bind(QStringLiteral("ids"), db::IdArray(ids));
    q.open();
    std::vector<intake::ShownWaybill> out;
    for (q.first(); !q.eof(); q.next())
        out.push_back(intake::ShownWaybill::fromRow(q));
    return out;
}

// Shows the widget and waits until it is the active window, so focus checks and key clicks reach
// it. If activation times out, the QVERIFY fails the running test.
void activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

} // namespace

// Qt Test runs each private slot as one test, with init before it and cleanup after it. Every test
// therefore starts on a new database, a new print host and no print file. A slot ending in _data
// supplies the rows for the test of the same name.
class TestLoading : public QObject {
    Q_OBJECT
private slots:
    // Every print file goes into this temporary directory, so the whole suite stops if the
    // directory could not be created.
    void initTestCase() { QVERIFY(m_out.isValid()); }
    void init()
    {
        // A new database comes first, then the login and the print templates. The print host is
        // created last and published through the global Frm_print pointer.
        m_db = std::make_unique<fixture::Database>();
        fixture::Database::login();
        printfixture::installTemplates();
        m_host = std::make_unique<TFrm_print>();
        Frm_print = m_host.get();
        // Printing is redirected to a file in the temporary directory, and any earlier copy is
        // deleted. Each QFile::exists check then reflects only the running test.
        report::setPrintToFile(pdf());
        QFile::remove(pdf());
        // Automatic printing after a save is off by default; the tests that check it turn it on.
        AutoPrintLoadingListOnLoad = false;
    }
    void cleanup()
    {
        // The global pointer is cleared before the host it points to is destroyed, so no deleted
        // print host stays reachable between tests. The database is released last.
        Frm_print = nullptr;
        m_host.reset();
        m_db.reset();
    }

    void pickChooseAndRemove();
    void pickQuickChooseAndDestination();
    void pickHandsOverToLoading();
    void pickActsOnTheRowsShown();
    void pickLongListHoldsWhileAnotherCopyLoads();
    void failedLoadingDialogIsLogged();
    void loadingShowsTheListedWaybills();
    void loadingPickers();
    void loadingFeeAndNumberFields();
    void loadingConfirmSavesAndPrints();
    void loadingRefusals();
    void loadingFailureKeepsDialogAndDoesNotPrint();
    void loadingRemoveFromList();
    void loadingTakesTheWaybillsShown();
    void loadingByExactDestination_data();
    void loadingByExactDestination();
    void loadingStoresThePickedBranch();
    void loadingPrintsTheSavedList();
    void loadingPrintFailsAfterTheSave();
    void loadingRefusesChangedFigures_data();
    void loadingRefusesChangedFigures();
    void loadingPrintShowsTheListedWaybills();
    void loadingRefusesADeletedVehicle();
    void loadingPrintRefusesChangedWaybills_data();
    void loadingPrintRefusesChangedWaybills();
    void viewShowsList();
    void menusOfferRelatedDocuments();
    void viewWithoutList_data();
    void viewWithoutList();

private:
    // The default print target. init points printing at this file and deletes any earlier copy.
    QString pdf() const { return m_out.filePath(QStringLiteral("print.pdf")); }
    std::unique_ptr<fixture::Database> m_db;
    std::unique_ptr<TFrm_print> m_host;
    QTemporaryDir m_out;
};

// ---------------------------------------------------------------- picking

void TestLoading::pickChooseAndRemove()
{
    stock();
    ui::MessageRecorder rec;
    TFrm_hwzc f;
    activate(&f);
    // Collects the destination names and sorts them, so the check does not depend on the order of
    // the combo box.
    QStringList dest;
    for (int i = 0; i < f.RzComboBox2->count(); ++i)
        dest << f.RzComboBox2->itemText(i);
    dest.sort();
    QCOMPARE(dest, (QStringList{"上海", "北京"}));
    // No destination is selected at first, so the stock list shows every destination: A1, A2 and
    // C1. H1 and L1 are not listed.
    QCOMPARE(f.RzComboBox2->currentIndex(), -1);
    QCOMPARE(texts(f.DBGridEh1), (QStringList{"A1", "A2", "C1"}));
    QCOMPARE(f.DBGridEh1->footerCellText(0), QStringLiteral("合计"));
    // Footer column 1 counts the rows (3) and column 8 sums the pieces: 2 + 3 + 1 = 6.
    QCOMPARE(f.DBGridEh1->footerCellText(1), QStringLiteral("3"));
    QCOMPARE(f.DBGridEh1->footerCellText(8), QStringLiteral("6"));
    QVERIFY(f.DBGridEh2->isEmpty());

    // No destination yet: nothing can be chosen.
    drive::doubleClickRow(f.DBGridEh1, 0);
    f.RzBitBtn4Click();
    // While no destination is picked, both the double-click and the choose-all are refused with
    // the same message, and nothing is chosen.
    QCOMPARE(rec.texts(), (QStringList{"请先选择到货网点！", "请先选择到货网点！"}));
    QCOMPARE(f.ListBox1->count(), 0);

    f.RzComboBox2->setCurrentIndex(f.RzComboBox2->findText(QStringLiteral("北京")));
    // Picking 北京 narrows the stock to its two waybills.
    QCOMPARE(texts(f.DBGridEh1), (QStringList{"A1", "A2"}));
    f.DBGridEh1->setCurrentRow(f.DBGridEh1->shownValues(QStringLiteral("tydh")).indexOf(QStringLiteral("A2")));
    // The double-click moves the current row, A2, into the chosen grid. That grid's footer then
    // counts 1 row and 3 pieces, A2's hwnum.
    drive::doubleClickRow(f.DBGridEh1, f.DBGridEh1->currentRow());
    QCOMPARE(texts(f.DBGridEh1), QStringList{"A1"});
    QCOMPARE(texts(f.DBGridEh2), QStringList{"A2"});
    QCOMPARE(f.chosenIds(), QList<qint64>{idOf("A2")});
    QCOMPARE(f.DBGridEh2->footerCellText(1), QStringLiteral("1"));
    QCOMPARE(f.DBGridEh2->footerCellText(8), QStringLiteral("3"));

    // 全选 takes the rest; 去除 puts one back; 全删 empties the choice.
    f.RzBitBtn4->click();
    QVERIFY(f.DBGridEh1->isEmpty());
    QCOMPARE(texts(f.DBGridEh2), (QStringList{"A1", "A2"}));
    f.DBGridEh2->setCurrentRow(f.DBGridEh2->shownValues(QStringLiteral("tydh")).indexOf(QStringLiteral("A1")));
    drive::doubleClickRow(f.DBGridEh2, f.DBGridEh2->currentRow());
    QCOMPARE(texts(f.DBGridEh1), QStringList{"A1"});
    QCOMPARE(texts(f.DBGridEh2), QStringList{"A2"});
    f.RzBitBtn3->click();
    QCOMPARE(texts(f.DBGridEh1), (QStringList{"A1", "A2"}));
    QVERIFY(f.DBGridEh2->isEmpty());

    // Printing an empty list is refused; the hand-over refuses too.
    rec.clear();
    // N6Click prints the chosen list. Both it and the hand-over button refuse an empty choice, one
    // message each.
    f.N6Click();
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), (QStringList{"没有选择要装车的托运单！", "没有选择要装车的托运单！"}));
}

void TestLoading::pickQuickChooseAndDestination()
{
    stock();
    ui::MessageRecorder rec;
    TFrm_hwzc f;
    activate(&f);
    // Enter with one matching row but no destination: refused.
    drive::retype(f.RzEdit1, QStringLiteral("A1"));
    QTest::keyClick(f.RzEdit1, Qt::Key_Return);
    QCOMPARE(rec.texts(), QStringList{"请先选择到货网点！"});
    QCOMPARE(f.ListBox1->count(), 0);

    f.RzComboBox2->setCurrentIndex(f.RzComboBox2->findText(QStringLiteral("北京")));
    // Two matches: Enter does nothing.
    drive::retype(f.RzEdit1, QStringLiteral("京05"));
    QCOMPARE(f.DBGridEh1->rowCount(), 2);
    QTest::keyClick(f.RzEdit1, Qt::Key_Return);
    QCOMPARE(f.ListBox1->count(), 0);
    QCOMPARE(f.RzEdit1->text(), QStringLiteral("京05"));
    // Exactly one (by goods number): chosen, search cleared.
    drive::retype(f.RzEdit1, QStringLiteral("05-3"));
    QCOMPARE(f.DBGridEh1->rowCount(), 1);
    QTest::keyClick(f.RzEdit1, Qt::Key_Return);
    QCOMPARE(f.chosenIds(), QList<qint64>{idOf("A2")});
    QCOMPARE(f.RzEdit1->text(), QString());
    QCOMPARE(texts(f.DBGridEh1), QStringList{"A1"});

    // Another destination drops the waybills chosen for the previous one.
    f.RzComboBox2->setCurrentIndex(f.RzComboBox2->findText(QStringLiteral("上海")));
    QCOMPARE(f.ListBox1->count(), 0);
    QCOMPARE(texts(f.DBGridEh1), QStringList{"C1"});
    // A sending branch other than the local one lists nothing.
    f.RzComboBox1->setCurrentIndex(f.RzComboBox1->findText(QStringLiteral("北京")));
    QVERIFY(f.DBGridEh1->isEmpty());
    QCOMPARE(rec.texts(), QStringList{"请先选择到货网点！"});
}

void TestLoading::pickHandsOverToLoading()
{
    stock();
    vehicles();
    ui::MessageRecorder rec;
    // The queued answer replies Yes to the confirm question that the loading dialog asks.
    rec.answers = {ui::IdYes};
    TFrm_hwzc f;
    activate(&f);
    f.RzComboBox2->setCurrentIndex(f.RzComboBox2->findText(QStringLiteral("北京")));
    f.RzBitBtn4Click();
    QList<qint64> ids;
    QString handedDestination;
    qint64 tag = -1;
    // onModal runs the lambda when the loading dialog opens modally. The lambda records what the
    // picking dialog handed over before it picks 6001 and confirms.
    auto watch = drive::onModal<TFrm_hwzcover>([&](TFrm_hwzcover *d) {
        ids = d->RE_list;
        handedDestination = d->RzButtonEdit2->text();
        tag = d->RzButtonEdit2Tag;
        // Load it: pick the vehicle through the drop-down, confirm.
        drive::type(d->RzButtonEdit1, QStringLiteral("6001"));
        QTest::keyClick(d->RzButtonEdit1, Qt::Key_Return);
        d->RzBitBtn2->click();
    });
    // The click opens the loading dialog and returns only after the lambda has confirmed and the
    // dialog has closed.
    f.RzBitBtn2->click();
    QVERIFY(watch->ran);
    // The handed ids are compared as a set, so their order does not matter.
    QCOMPARE(QSet<qint64>(ids.begin(), ids.end()), (QSet<qint64>{idOf("A1"), idOf("A2")}));
    QCOMPARE(handedDestination, QStringLiteral("北京"));
    // The loading dialog has resolved the destination text to 北京's row id.
    QCOMPARE(tag, branchId("北京"));
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？", "操作成功！"}));
    // Back in the picking dialog: the choice is empty and the loaded
    // waybills have left the stock.
    QCOMPARE(f.ListBox1->count(), 0);
    QVERIFY(f.DBGridEh1->isEmpty());
    QVERIFY(f.DBGridEh2->isEmpty());
    // group_concat over a subquery ordered by tydh lists A1's status first. Neither waybill still
    // holds its stock status of 4, and the two stored values differ.
    QCOMPARE(one(QStringLiteral("select group_concat(hwstatus) from (select hwstatus from t_tyd where tydh in "
                                "('A1','A2') order by tydh)")),
             QStringLiteral("80,36"));
}

// A loading dialog that fails while it opens leaves the choice to start
// again, as after a loading, and shows nothing; the reason goes to the error
// log.
void TestLoading::failedLoadingDialogIsLogged()
{
    stock();
    ui::MessageRecorder rec;
    TFrm_hwzc f;
    activate(&f);
    f.RzComboBox2->setCurrentIndex(f.RzComboBox2->findText(QStringLiteral("北京")));
    f.RzBitBtn4Click();
    // Both 北京 waybills are chosen before the dialog fails.
    QCOMPARE(f.ListBox1->count(), 2);
    exec(QStringLiteral("drop table t_zcd"));   // what the dialog's boxes offer
    rec.clear();
    f.RzBitBtn2->click();
    // The failed opening shows no message box. The choice is cleared and the stock list is read
    // again with both waybills.
    QCOMPARE(rec.texts(), QStringList());
    QCOMPARE(f.ListBox1->count(), 0);
    QCOMPARE(texts(f.DBGridEh1), (QStringList{"A1", "A2"}));
    const QStringList lines = fixture::errorLogLines();
    // Exactly one log line is written. section(u'\t', 2) drops the first two tab-separated fields,
    // and the remainder must start with the window-opening error text.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().section(u'\t', 2).startsWith(QStringLiteral("窗口打开出错：")), qPrintable(lines.first()));
}

// "全选" and the list prints take the stock rows the list showed, not a
// waybill another copy entered since.
void TestLoading::pickActsOnTheRowsShown()
{
    stock();
    ui::MessageRecorder rec;
    // OtherCopy opens the same database file as a separate connection. Its writes behave like
    // those of another running copy of the program.
    OtherCopy other(m_db->dir.dbPath());
    TFrm_hwzc f;
    activate(&f);
    f.RzComboBox2->setCurrentIndex(f.RzComboBox2->findText(QStringLiteral("北京")));
    QCOMPARE(texts(f.DBGridEh1), (QStringList{"A1", "A2"}));
    // A3 is inserted after the stock list has been shown.
    other.exec(QString::fromUtf8(NewStock));
    QStringList printed;
    // The lambda runs while the preview is open and reads the rows of the print host's AQ_tyd,
    // which are the rows the print uses.
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *) {
        const report::CalcQuery &q = PrintHost().AQ_tyd;
        for (int i = 0; i < q.recordCount(); ++i)
            printed << q.value(i, QStringLiteral("tydh")).toString();
    });
    // N14Click prints the stock list. The print holds A1 and A2 only, not A3.
    f.N14Click();
    QVERIFY(w->ran);
    QCOMPARE(printed, (QStringList{"A1", "A2"}));
    // Choose-all also takes just the displayed A1 and A2. The stock list is then refreshed and
    // shows A3, unchosen.
    f.RzBitBtn4->click();
    const QList<qint64> chosen = f.chosenIds();
    QCOMPARE(QSet<qint64>(chosen.begin(), chosen.end()), (QSet<qint64>{idOf("A1"), idOf("A2")}));
    // The refreshed stock list now shows the new waybill, which stays unchosen.
    QCOMPARE(texts(f.DBGridEh1), QStringList{"A3"});
    QCOMPARE(texts(f.DBGridEh2), (QStringList{"A1", "A2"}));
    QVERIFY(rec.boxes.empty());
}

// 300 waybills in stock; while the pick list is open another copy loads the
// fifth. Scrolled to the end, the list shows the 300 it counted, each once:
// none shifted, none skipped, no blank row.
void TestLoading::pickLongListHoldsWhileAnotherCopyLoads()
{
    // A recursive CTE inserts S001 to S300, all for 北京 with one piece each. printf('S%03d') pads
    // the number, so the text order matches the numeric order.
    exec(QStringLiteral(
        "with recursive s(i) as (select 1 union all select i+1 from s where i < 300) "
        "insert into t_tyd(tydh,huono,sendnet,recnet,vipname,recname,hwstatus,ifdel,ifjs,hwnum,fyffs,sendyf,recyf,dshk,"
        "getdatetime,optime,overtime) select printf('S%03d', i),'京','本地网点','北京','张三','李四',4,0,0,1,'现付',10,0,0,"
        "'2024-01-05 09:00:00','2024-01-05 09:00:00','' from s"));
    OtherCopy other(m_db->dir.dbPath());
    TFrm_hwzc f;
    activate(&f);
    f.RzComboBox2->setCurrentIndex(f.RzComboBox2->findText(QStringLiteral("北京")));
    QCOMPARE(f.DBGridEh1->rowCount(), 300);
    // While the list is open, the second copy changes S005's status so it would no longer be stock
    // if the rows were read again.
    other.exec(QStringLiteral("update t_tyd set hwstatus=36 where tydh='S005'"));
    // Scrolling to the bottom makes the grid fetch its remaining rows. processEvents lets that
    // fetch complete before the rows are read.
    f.DBGridEh1->view()->scrollToBottom();
    QApplication::processEvents();
    const int tydh = f.DBGridEh1->columnOf(QStringLiteral("tydh"));
    QStringList shown, expected;
    // Reads the model in row order instead of calling texts(), so gaps and shifts are caught. For
    // r = 4 the expected text is arg(5, 3, 10, '0'), which gives "S005", so the row changed
    // meanwhile must stay in its place.
    for (int r = 0; r < f.DBGridEh1->rowCount(); ++r) {
        shown << f.DBGridEh1->view()->model()->index(r, tydh).data().toString();
        expected << QStringLiteral("S%1").arg(r + 1, 3, 10, QChar(u'0'));
    }
    QCOMPARE(shown, expected);
    QCOMPARE(f.DBGridEh1->footerCellText(1), QStringLiteral("300"));
}

// ---------------------------------------------------------------- loading

void TestLoading::loadingShowsTheListedWaybills()
{
    stock();
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    // H1 is handed over with the others, but it is bound for the local branch.
    f.RE_list = {idOf("A1"), idOf("A2"), idOf("H1")};
    activate(&f);
    // When shown, the dialog resolves the destination text to 北京's id. Because the destination is
    // known, the focus goes to the vehicle box.
    QCOMPARE(f.RzButtonEdit2Tag, branchId("北京"));
    QCOMPARE(QApplication::focusWidget(), f.RzButtonEdit1);
    // The waybill bound for this branch is not listed (and not loaded).
    QCOMPARE(texts(f.DBGridEh1), (QStringList{"A1", "A2"}));
    // RzNumericEdit3 counts the listed waybills (2). RzNumericEdit4 sums their pieces, 2 + 3 = 5,
    // without H1's 5.
    QCOMPARE(f.RzNumericEdit3->intValue(), qint64(2));
    QCOMPARE(f.RzNumericEdit4->intValue(), qint64(5));
    QCOMPARE(f.DBGridEh1->footerCellText(0), QStringLiteral("总计"));
    // 100.00 equals A1's dshk of 100 plus A2's 0. 20.00 equals A2's recyf of 20 plus A1's 0.
    QCOMPARE(f.DBGridEh1->footerCellText(3), QStringLiteral("100.00"));
    QCOMPARE(f.DBGridEh1->footerCellText(4), QStringLiteral("20.00"));
    QVERIFY(f.RzBitBtn2->isEnabled());
    QVERIFY(f.RzCheckBox1->isEnabled() && !f.RzCheckBox1->isChecked());
    // The fee starts at 0 while the on-account box is enabled and unchecked.
    QCOMPARE(f.RzNumericEdit1->intValue(), qint64(0));

    // Without a destination the focus waits in the destination box; an
    // empty list leaves "确认装车" disabled.
    TFrm_hwzcover g;
    // 广州 is not a branch in this fixture, so the tag stays 0. Without any ids the grid is never
    // opened and the confirm button stays disabled.
    g.RzButtonEdit2->setText(QStringLiteral("广州"));
    activate(&g);
    QCOMPARE(g.RzButtonEdit2Tag, qint64(0));
    QVERIFY(!g.RzBitBtn2->isEnabled());
    QVERIFY(!g.DBGridEh1->isOpen());
    QCOMPARE(g.RzNumericEdit3->intValue(), qint64(0));
}

void TestLoading::loadingPickers()
{
    stock();
    const qint64 car = vehicles();
    TFrm_hwzcover f;
    f.RE_list = {idOf("A1")};
    activate(&f);
    // With no destination given, the focus starts in the destination box.
    QCOMPARE(QApplication::focusWidget(), f.RzButtonEdit2);

    // Typing opens the branch list and narrows it; Enter takes the row.
    drive::type(f.RzButtonEdit2, QStringLiteral("SH"));
    QVERIFY(f.DBGrid2->isVisible());
    QCOMPARE(f.DBGrid2->model()->rowCount(), 1);
    QTest::keyClick(f.RzButtonEdit2, Qt::Key_Return);
    QCOMPARE(f.RzButtonEdit2->text(), QStringLiteral("上海"));
    QCOMPARE(f.RzButtonEdit2Tag, branchId("上海"));
    QVERIFY(!f.DBGrid2->isVisible());
    QCOMPARE(QApplication::focusWidget(), f.RzButtonEdit1);

    // Only idle vehicles are offered; Down goes into the list, Enter takes it.
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Down);
    QVERIFY(f.DBGrid1->isVisible());
    QCOMPARE(QApplication::focusWidget(), f.DBGrid1);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 1);
    // Enter in the list fills the vehicle number, its tag, the VIN combo and the driver combo,
    // then moves the focus to the VIN combo.
    QTest::keyClick(f.DBGrid1, Qt::Key_Return);
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("6001"));
    QCOMPARE(f.RzButtonEdit1Tag, car);
    QCOMPARE(f.RzComboBox2->currentText(), QStringLiteral("京A12345"));
    QCOMPARE(f.RzComboBox3->currentText(), QStringLiteral("张师傅"));
    QCOMPARE(QApplication::focusWidget(), f.RzComboBox2);
    QVERIFY(!f.DBGrid1->isVisible());

    // Typing after a pick keeps the pick; a search without a match clears
    // the box and the vehicle on Enter.
    drive::type(f.RzButtonEdit1, QStringLiteral("x"));
    QCOMPARE(f.RzButtonEdit1Tag, car);
    QCOMPARE(f.DBGrid1->model()->rowCount(), 0);
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Return);
    QCOMPARE(f.RzButtonEdit1->text(), QString());
    QCOMPARE(f.RzButtonEdit1Tag, qint64(0));
    QCOMPARE(QApplication::focusWidget(), f.RzButtonEdit1);
    // A click on a row takes it and goes on to the driver.
    drive::type(f.RzButtonEdit1, QStringLiteral("京A"));
    QVERIFY(f.DBGrid1->isVisible());
    QTest::mouseClick(f.DBGrid1->viewport(), Qt::LeftButton, {},
                      f.DBGrid1->visualRect(f.DBGrid1->model()->index(0, 1)).center());
    QCOMPARE(f.RzButtonEdit1Tag, car);
    QCOMPARE(QApplication::focusWidget(), f.RzComboBox3);
    // Leaving the box hides its list.
    f.RzButtonEdit2->setFocus();
    drive::type(f.RzButtonEdit2, QStringLiteral("京"));
    QVERIFY(f.DBGrid2->isVisible());
    f.RzEdit2->setFocus();
    QVERIFY(!f.DBGrid2->isVisible());
    // "|" and "^" are refused.
    drive::type(f.RzEdit2, QStringLiteral("a|b^c"));
    QCOMPARE(f.RzEdit2->text(), QStringLiteral("abc"));
}

void TestLoading::loadingFeeAndNumberFields()
{
    stock();
    TFrm_hwzcover f;
    f.RE_list = {idOf("A1")};
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    activate(&f);
    // The on-account box follows the fee when the fee field is left.
    drive::retype(f.RzNumericEdit1, QStringLiteral("300"));
    f.RzNumericEdit2->setFocus();
    QVERIFY(f.RzCheckBox1->isEnabled());
    f.RzCheckBox1->setChecked(true);
    drive::retype(f.RzNumericEdit1, QStringLiteral("0"));
    f.RzNumericEdit2->setFocus();
    QVERIFY(!f.RzCheckBox1->isEnabled());
    QVERIFY(!f.RzCheckBox1->isChecked());
    // Leaving the date shows the proposed number; Enter from the date goes
    // to the number while the on-account box is disabled.
    const QDateTime now = QDateTime::currentDateTime();
    // Stores a loading-list number for today whose last part is 004.
    exec(QStringLiteral("insert into t_zcd(zcdh,optime) values('0001") + now.toString(QStringLiteral("yyMMdd"))
         + QStringLiteral("004','") + now.toString(QStringLiteral("yyyy-MM-dd 00:00:01")) + QStringLiteral("')"));
    f.RzDateTimePicker1->setFocus();
    // The date is set to yesterday, and Enter moves to the number field, skipping the disabled
    // on-account box. The proposed number keeps the "0001" head, takes yesterday's yyMMdd, and
    // ends in 005, one past the stored 004.
    f.RzDateTimePicker1->setDate(now.date().addDays(-1));
    QTest::keyClick(f.RzDateTimePicker1, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.RzEdit1);
    QCOMPARE(f.RzEdit1->text(), QStringLiteral("0001") + now.date().addDays(-1).toString(QStringLiteral("yyMMdd"))
                                     + QStringLiteral("005"));
    // Enter from the remark goes to "确认装车".
    f.RzEdit2->setFocus();
    QTest::keyClick(f.RzEdit2, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), f.RzBitBtn2);
}

void TestLoading::loadingConfirmSavesAndPrints()
{
    stock();
    const qint64 car = vehicles();
    // Automatic printing is on, so a successful save also prints.
    AutoPrintLoadingListOnLoad = true;
    ui::MessageRecorder rec;
    bool savedWhenAsked = false;
    // onShow runs as each box appears. When the success box shows, the saved row must already be
    // in t_zcd and the PDF not yet written, so the print comes after the commit.
    rec.onShow = [&](const ui::MessageRecorder::Box &b) {
        if (b.text == QStringLiteral("操作成功！"))
            savedWhenAsked = count(QStringLiteral("select count(*) from t_zcd")) == 1 && !QFile::exists(pdf());
    };
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    f.RE_list = {idOf("A1"), idOf("A2")};
    activate(&f);
    // Typing 6001 and pressing Enter takes that vehicle.
    drive::type(f.RzButtonEdit1, QStringLiteral("6001"));
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Return);
    // The loading clerk is typed into the combo's editable line.
    drive::retype(f.RzComboBox1->lineEdit(), QStringLiteral("李点货"));
    drive::retype(f.RzNumericEdit1, QStringLiteral("300"));
    drive::retype(f.RzNumericEdit2, QStringLiteral("150"));
    drive::retype(f.RzEdit2, QStringLiteral("小心轻放"));
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？", "操作成功！"}));
    QVERIFY(savedWhenAsked);
    // A successful save accepts the dialog, and the number box shows the number that was saved.
    QCOMPARE(f.result(), int(QDialog::Accepted));
    const QString zcdh = one(QStringLiteral("select zcdh from t_zcd"));
    QCOMPARE(f.RzEdit1->text(), zcdh);
    // The saved header holds 5 pieces (2 + 3) and 2 waybills. The fees are stored as reals (300.0
    // and 150.0), clid is 6001's id, and ifjs is 1.
    QCOMPARE(one(QStringLiteral("select dhwd||'/'||vin||'/'||siji||'/'||dhr||'/'||totelnum||'/'||totelhs||'/'||zcfff||'/'||"
                                "recff||'/'||clid||'/'||ifjs||'/'||ncontent from t_zcd")),
             QStringLiteral("北京/京A12345/张师傅/李点货/5/2/300.0/150.0/%1/1/小心轻放").arg(car));
    // One payment row records the 300 loading fee, with outgoings stored as -1.
    QCOMPARE(one(QStringLiteral("select payje||'/'||outgoings||'/'||fyname from t_paymentdetail")),
             QStringLiteral("300.0/-1/货物装车"));
    // Printed at once after the commit, from the saved list.
    QVERIFY(QFile::exists(pdf()));
    const QString text = printfixture::pdfText(pdf());
    QVERIFY2(text.contains(zcdh), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("李点货")));
    QVERIFY(text.contains(QStringLiteral("A1")) && text.contains(QStringLiteral("A2")));
}

void TestLoading::loadingRefusals()
{
    stock();
    vehicles();
    ui::MessageRecorder rec;
    TFrm_hwzcover f;
    // 广州 resolves to no branch, so the confirm is refused for lack of a destination.
    f.RzButtonEdit2->setText(QStringLiteral("广州"));
    f.RE_list = {idOf("A1")};
    activate(&f);
    f.RzBitBtn2->click();
    QCOMPARE(rec.lastText(), QStringLiteral("您没有选择到货网点，无法进行装车！"));
    // Retyping 北京 and pressing Enter picks the branch, so the next refusal is for the missing
    // vehicle.
    drive::retype(f.RzButtonEdit2, QStringLiteral("北京"));
    QTest::keyClick(f.RzButtonEdit2, Qt::Key_Return);
    QVERIFY(f.RzButtonEdit2Tag > 0);
    f.RzBitBtn2->click();
    QCOMPARE(rec.lastText(), QStringLiteral("您没有选择车辆，无法进行装车！"));
    drive::type(f.RzButtonEdit1, QStringLiteral("6001"));
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Return);
    // "No" to the question changes nothing.
    rec.clear();
    // The one queued No answers the confirm question; nothing is saved.
    rec.answers = {ui::IdNo};
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), QStringList{"确认要装车吗？"});
    QCOMPARE(count(QStringLiteral("select count(*) from t_zcd")), 0);
    // Loaded elsewhere meanwhile: refused, nothing written, the dialog stays.
    exec(QStringLiteral("update t_tyd set hwstatus=36 where tydh='A1'"));
    rec.clear();
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？", "托运单号为A1的货物已经装车、删除或修改，不能装车！"}));
    QCOMPARE(count(QStringLiteral("select count(*) from t_zcd")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from t_hwstatus")), 0);
    QVERIFY(f.isVisible());
    // Nobody logged in.
    OperatorId = 0;
    rec.clear();
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), QStringList{"您没有操作权限！"});
}

// A chosen waybill the list did not show (bound for this branch when the
// list opened) is not loaded when another copy changes its destination
// before the confirm: the list is refused and nothing is written.
void TestLoading::loadingTakesTheWaybillsShown()
{
    stock();
    vehicles();
    // H1 is now sent from the local branch but still bound for it, so the dialog lists only A1 and
    // counts 1 waybill.
    exec(QStringLiteral("update t_tyd set sendnet='本地网点' where tydh='H1'"));
    ui::MessageRecorder rec;
    OtherCopy other(m_db->dir.dbPath());
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    f.RE_list = {idOf("A1"), idOf("H1")};
    activate(&f);
    QCOMPARE(texts(f.DBGridEh1), QStringList{"A1"});
    QCOMPARE(f.RzNumericEdit3->intValue(), qint64(1));
    drive::type(f.RzButtonEdit1, QStringLiteral("6001"));
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Return);
    // The second copy makes H1 bound for 北京, which would qualify it, but the dialog never showed
    // it.
    other.exec(QStringLiteral("update t_tyd set recnet='北京' where tydh='H1'"));
    f.RzBitBtn2->click();
    // The refusal compares 2 chosen waybills with 1 that can be loaded, and H1's status stays at
    // 4.
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？",
                                       "选择了2张托运单，能装车的只有1张，有托运单已经不存在或已改为本地到货，不能装车！"}));
    QVERIFY(f.isVisible());
    QCOMPARE(count(QStringLiteral("select count(*) from t_zcd")), 0);
    QCOMPARE(count(QStringLiteral("select count(*) from t_zcdmx")), 0);
    QCOMPARE(one(QStringLiteral("select hwstatus from t_tyd where tydh='H1'")), QStringLiteral("4"));
}

void TestLoading::loadingFailureKeepsDialogAndDoesNotPrint()
{
    stock();
    vehicles();
    AutoPrintLoadingListOnLoad = true;
    // The trigger aborts every insert into t_log, so the save fails at that step.
    exec(QStringLiteral("create trigger fail_log before insert on t_log begin select raise(abort,'disk full'); end"));
    ui::MessageRecorder rec;
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    f.RE_list = {idOf("A1")};
    activate(&f);
    drive::type(f.RzButtonEdit1, QStringLiteral("6001"));
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Return);
    drive::retype(f.RzNumericEdit1, QStringLiteral("300"));
    f.RzBitBtn2->click();
    // The failure message replaces the success message. The dialog stays open and nothing is
    // printed.
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？", "操作失败！"}));
    QVERIFY(f.isVisible());
    QVERIFY(!QFile::exists(pdf()));
    // Every table the save writes is empty and A1 is still at status 4, so the writes made before
    // the log insert were rolled back.
    for (const char *t : {"t_zcd", "t_zcdmx", "t_hwstatus", "t_paymentdetail", "t_log"})
        QCOMPARE(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), 0);
    QCOMPARE(one(QStringLiteral("select hwstatus from t_tyd where tydh='A1'")), QStringLiteral("4"));
    // Another try once the fault is gone.
    exec(QStringLiteral("drop trigger fail_log"));
    rec.clear();
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？", "操作成功！"}));
    QVERIFY(QFile::exists(pdf()));
}

void TestLoading::loadingRemoveFromList()
{
    stock();
    ui::MessageRecorder rec;
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    f.RE_list = {idOf("A1"), idOf("A2")};
    activate(&f);
    f.DBGridEh1->setCurrentRow(f.DBGridEh1->shownValues(QStringLiteral("tydh")).indexOf(QStringLiteral("A1")));
    // A1 is the current row. The one queued No keeps it, and the dialog still has 2 rows.
    rec.answers = {ui::IdNo};
    f.N3Click();
    QCOMPARE(rec.texts(), QStringList{"托运单号为A1的货物确认不装车吗？"});
    QCOMPARE(f.DBGridEh1->rowCount(), 2);
    // With the queued No used up, the next call removes A1 from both the grid and RE_list. The
    // piece total becomes 3, A2's hwnum.
    f.N3Click();
    QCOMPARE(texts(f.DBGridEh1), QStringList{"A2"});
    QCOMPARE(f.RE_list, QList<qint64>{idOf("A2")});
    QCOMPARE(f.RzNumericEdit4->intValue(), qint64(3));
    // Removing the last waybill empties RE_list, closes the grid, disables the confirm button and
    // sets the count to 0.
    f.N3Click();
    QVERIFY(f.RE_list.isEmpty());
    QVERIFY(!f.DBGridEh1->isOpen());
    QVERIFY(!f.RzBitBtn2->isEnabled());
    QCOMPARE(f.RzNumericEdit3->intValue(), qint64(0));
}

// 北京 and 北京西 as two branches, created in either order, with the
// waybill W1 in stock for 北京西 beside A1 and A2 for 北京.
static void similarBranches(bool westFirst)
{
    // The template's arguments are the branch number, the name and Mnemoniccode.
    const QString insert = QStringLiteral(
        "insert into t_netinfo(netno,netname,netshotname,netcompanyname,Mnemoniccode,localnet,sfpra1,fcpra1) "
        "values('%1','%2','京','物流','%3',0,1,0)");
    // When westFirst is set, the existing 北京 row becomes 北京西 and a new 北京 row is inserted after
    // it, so 北京西 has the lower id. Otherwise 北京西 is added after 北京. In both cases the two names
    // share the prefix 北京.
    if (westFirst) {
        exec(QStringLiteral("update t_netinfo set netno='0004', netname='北京西', Mnemoniccode='BJX' where netname='北京'"));
        exec(insert.arg(QStringLiteral("0002"), QStringLiteral("北京"), QStringLiteral("BJ")));
    } else {
        exec(insert.arg(QStringLiteral("0004"), QStringLiteral("北京西"), QStringLiteral("BJX")));
    }
    LoadRemoteBranches();
    stock();
    // W1 is stock for 北京西 with one piece, beside the 北京 stock from stock().
    exec(QStringLiteral(
        "insert into t_tyd(tydh,huono,sendnet,recnet,vipname,recname,hwstatus,ifdel,ifjs,hwnum,fyffs,sendyf,recyf,dshk,"
        "getdatetime,optime,overtime) values"
        "('W1','京西05-1-001','本地网点','北京西','陈一','林二',4,0,1,1,'现付',30,0,0,'2024-01-05 12:00:00',"
        "'2024-01-05 12:00:00','')"));
}

static void pickVehicle(TFrm_hwzcover &f)
{
    // Retypes 6001 and presses Enter, taking the one vehicle that matches.
    drive::retype(f.RzButtonEdit1, QStringLiteral("6001"));
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Return);
}

void TestLoading::loadingByExactDestination_data()
{
    QTest::addColumn<bool>("westFirst");
    // Both creation orders are run, so the outcome cannot depend on which branch row has the lower
    // id.
    QTest::newRow("北京 created first") << false;
    QTest::newRow("北京西 created first") << true;
}

void TestLoading::loadingByExactDestination()
{
    QFETCH(bool, westFirst);
    similarBranches(westFirst);
    vehicles();
    ui::MessageRecorder rec;
    // Picking for 北京 offers 北京's waybills only; 北京西 has its own.
    TFrm_hwzc pick;
    activate(&pick);
    // Picking 北京 lists only A1 and A2 and leaves out W1, even though 北京西 starts with 北京.
    pick.RzComboBox2->setCurrentIndex(pick.RzComboBox2->findText(QStringLiteral("北京")));
    QCOMPARE(texts(pick.DBGridEh1), (QStringList{"A1", "A2"}));
    pick.RzBitBtn4Click();
    QCOMPARE(texts(pick.DBGridEh2), (QStringList{"A1", "A2"}));
    // 北京西 lists only its own W1.
    pick.RzComboBox2->setCurrentIndex(pick.RzComboBox2->findText(QStringLiteral("北京西")));
    QCOMPARE(texts(pick.DBGridEh1), QStringList{"W1"});
    pick.close();

    // A 北京西 waybill handed to a 北京 list is refused, nothing written.
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    // W1 is handed to a list for 北京. The dialog takes 北京's id from the text; the refusal comes
    // after the question and names both branches.
    f.RE_list = {idOf("A1"), idOf("W1")};
    activate(&f);
    QCOMPARE(f.RzButtonEdit2Tag, branchId("北京"));
    pickVehicle(f);
    rec.clear();
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？", "托运单号为W1的货物到货网点是北京西，不是北京，不能装在这张装车单上！"}));
    // No table receives a row, and both waybills keep status 4.
    for (const char *t : {"t_zcd", "t_zcdmx", "t_hwstatus", "t_log"})
        QCOMPARE(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), 0);
    QCOMPARE(one(QStringLiteral("select group_concat(hwstatus) from t_tyd where tydh in ('A1','W1')")), QStringLiteral("4,4"));
    // Typing the name takes that branch, whichever was created first.
    drive::retype(f.RzButtonEdit2, QStringLiteral("北京"));
    QTest::keyClick(f.RzButtonEdit2, Qt::Key_Return);
    QCOMPARE(f.RzButtonEdit2->text(), QStringLiteral("北京"));
    QCOMPARE(f.RzButtonEdit2Tag, branchId("北京"));
}

void TestLoading::loadingStoresThePickedBranch()
{
    stock();
    vehicles();
    ui::MessageRecorder rec;
    TFrm_hwzcover f;
    f.RE_list = {idOf("A1")};
    activate(&f);
    // The lowercase "bj" resolves to 北京 and its id.
    drive::retype(f.RzButtonEdit2, QStringLiteral("bj"));
    QTest::keyClick(f.RzButtonEdit2, Qt::Key_Return);
    QCOMPARE(f.RzButtonEdit2->text(), QStringLiteral("北京"));
    QCOMPARE(f.RzButtonEdit2Tag, branchId("北京"));
    // Typing after the pick drops it: "北京东站" is no branch.
    f.RzButtonEdit2->setFocus();
    f.RzButtonEdit2->end(false);
    drive::type(f.RzButtonEdit2, QStringLiteral("东站"));
    QCOMPARE(f.RzButtonEdit2->text(), QStringLiteral("北京东站"));
    QCOMPARE(f.RzButtonEdit2Tag, qint64(0));
    // The branch drop-down opened by typing is closed before the vehicle is picked.
    f.DBGrid2->hide();
    pickVehicle(f);
    // With the tag at 0, the confirm is refused for lack of a branch even though the box holds
    // text.
    f.RzBitBtn2->click();
    QCOMPARE(rec.lastText(), QStringLiteral("您没有选择到货网点，无法进行装车！"));
    // Picked again: the list stores the branch's own name.
    drive::retype(f.RzButtonEdit2, QStringLiteral("京"));
    QTest::keyClick(f.RzButtonEdit2, Qt::Key_Return);
    QCOMPARE(f.RzButtonEdit2->text(), QStringLiteral("北京"));
    rec.clear();
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？", "操作成功！"}));
    QCOMPARE(one(QStringLiteral("select dhwd from t_zcd")), QStringLiteral("北京"));
}

void TestLoading::loadingPrintsTheSavedList()
{
    // A1 and A2 chosen; A2 is loaded elsewhere and taken off before the
    // confirm: the print shows what the saved list holds, A1 alone.
    stock();
    vehicles();
    AutoPrintLoadingListOnLoad = true;
    ui::MessageRecorder rec;
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    f.RE_list = {idOf("A1"), idOf("A2")};
    activate(&f);
    pickVehicle(f);
    // A2 is made the current row and removed with a Yes, so only A1 is left when the confirm is
    // clicked.
    f.DBGridEh1->setCurrentRow(f.DBGridEh1->shownValues(QStringLiteral("tydh")).indexOf(QStringLiteral("A2")));
    rec.answers = {ui::IdYes};
    f.N3Click();
    f.RzBitBtn2->click();
    QCOMPARE(rec.lastText(), QStringLiteral("操作成功！"));
    // The one saved list's detail rows, joined to their waybills, give A1 alone.
    const qint64 zcd = count(QStringLiteral("select id from t_zcd"));
    QCOMPARE(one(QStringLiteral("select group_concat(b.tydh) from t_zcdmx a join t_tyd b on b.id=a.tydid where a.zcdid=%1").arg(zcd)),
             QStringLiteral("A1"));
    QVERIFY(QFile::exists(pdf()));
    const QString text = printfixture::pdfText(pdf());
    QVERIFY2(text.contains(QStringLiteral("A1")), qPrintable(text));
    // The PDF names none of the other waybills, only A1 and the saved list number.
    for (const char *other : {"A2", "C1", "H1", "L1"})
        QVERIFY2(!text.contains(QString::fromLatin1(other)), other);
    QVERIFY(text.contains(one(QStringLiteral("select zcdh from t_zcd"))));
}

void TestLoading::loadingPrintFailsAfterTheSave()
{
    stock();
    vehicles();
    AutoPrintLoadingListOnLoad = true;
    // The printer cannot be written to.
    report::setPrintToFile(m_out.filePath(QStringLiteral("no-such-folder/print.pdf")));
    ui::MessageRecorder rec;
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    f.RE_list = {idOf("A1")};
    activate(&f);
    pickVehicle(f);
    f.RzBitBtn2->click();
    // The four messages come in order: the question, the save's success, the print error, and a
    // notice that the list was saved but not printed.
    const QStringList shown = rec.texts();
    QCOMPARE(shown.value(0), QStringLiteral("确认要装车吗？"));
    QCOMPARE(shown.value(1), QStringLiteral("操作成功！"));
    QVERIFY2(shown.value(2).startsWith(QStringLiteral("打印失败")), qPrintable(shown.join(u'/')));
    QCOMPARE(shown.value(3), QStringLiteral("装车单已经保存，但打印失败！"));
    // The list stays saved and the dialog closes as after any save.
    QCOMPARE(count(QStringLiteral("select count(*) from t_zcdmx")), 1);
    QCOMPARE(one(QStringLiteral("select hwstatus from t_tyd where tydh='A1'")), QStringLiteral("80"));
    QCOMPARE(f.result(), int(QDialog::Accepted));
}

// ---------------------------------------------------------------- the view

// The dialog shows A1 and A2 (总件数 5); another copy changes a figure the
// grid shows of A2: "确认装车" refuses and writes nothing.
void TestLoading::loadingRefusesChangedFigures_data()
{
    // Each row is a SET clause that the test appends to an update of A2.
    QTest::addColumn<QString>("change");
    QTest::newRow("pieces") << "hwnum=9";
    QTest::newRow("cash on delivery") << "dshk=55";
    QTest::newRow("freight paid at pickup") << "recyf=21";
}

void TestLoading::loadingRefusesChangedFigures()
{
    QFETCH(QString, change);
    stock();
    vehicles();
    ui::MessageRecorder rec;
    OtherCopy other(m_db->dir.dbPath());
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    f.RE_list = {idOf("A1"), idOf("A2")};
    activate(&f);
    // Before the change, the dialog shows 5 pieces for A1 and A2.
    QCOMPARE(f.RzNumericEdit4->intValue(), qint64(5));
    pickVehicle(f);
    // The second copy changes one figure of A2 after the dialog has shown it.
    other.exec(QStringLiteral("update t_tyd set ") + change + QStringLiteral(" where tydh='A2'"));
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？", "托运单号为A2的货物已经装车、删除或修改，不能装车！"}));
    QVERIFY(f.isVisible());
    for (const char *t : {"t_zcd", "t_zcdmx", "t_hwstatus", "t_paymentdetail", "t_log"})
        QCOMPARE(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), 0);
    QCOMPARE(one(QStringLiteral("select group_concat(hwstatus) from t_tyd where tydh in ('A1','A2')")),
             QStringLiteral("4,4"));
    // The refusal leaves no transaction open on the test connection.
    QVERIFY(!conn().inTransaction());
}

// The operator picks 6001; another copy deletes it in 车辆管理 (allowed, as
// no loading list names it yet): "确认装车" refuses and writes nothing, and
// once another vehicle is picked the list is saved with that one.
void TestLoading::loadingRefusesADeletedVehicle()
{
    stock();
    vehicles();
    ui::MessageRecorder rec;
    OtherCopy other(m_db->dir.dbPath());
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    f.RE_list = {idOf("A1"), idOf("A2")};
    activate(&f);
    // With a fee of 120, a save would write a payment row, so the empty t_paymentdetail below is
    // meaningful.
    drive::retype(f.RzNumericEdit1, QStringLiteral("120"));
    pickVehicle(f);
    QCOMPARE(f.RzButtonEdit1->text(), QStringLiteral("6001"));
    // The second copy deletes the picked vehicle.
    other.exec(QStringLiteral("delete from t_carinfo where carno='6001'"));
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？", "所选的车辆已经被删除，请重新选择车辆！"}));
    QVERIFY(f.isVisible());
    for (const char *t : {"t_zcd", "t_zcdmx", "t_hwstatus", "t_paymentdetail", "t_log"})
        QCOMPARE(count(QStringLiteral("select count(*) from ") + QString::fromLatin1(t)), 0);
    QCOMPARE(one(QStringLiteral("select group_concat(hwstatus) from t_tyd where tydh in ('A1','A2')")),
             QStringLiteral("4,4"));
    QVERIFY(!conn().inTransaction());
    // Another vehicle, taken through the drop-down: the list is saved with it.
    other.exec(QStringLiteral("update t_carinfo set status=0 where carno='6002'"));
    drive::retype(f.RzButtonEdit1, QStringLiteral("6002"));
    QTest::keyClick(f.RzButtonEdit1, Qt::Key_Return);
    rec.clear();
    f.RzBitBtn2->click();
    QCOMPARE(rec.texts(), (QStringList{"确认要装车吗？", "操作成功！"}));
    // The saved list's clid joins to 6002, the vehicle picked after the refusal.
    QCOMPARE(one(QStringLiteral("select c.carno from t_zcd z join t_carinfo c on c.id=z.clid")), QStringLiteral("6002"));
}

// H1 is chosen but arrives here, so the dialog does not list it: "打印"
// prints the two waybills the dialog lists under its own totals.
void TestLoading::loadingPrintShowsTheListedWaybills()
{
    stock();
    ui::MessageRecorder rec;
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    f.RE_list = {idOf("A1"), idOf("A2"), idOf("H1")};
    activate(&f);
    QCOMPARE(texts(f.DBGridEh1), (QStringList{"A1", "A2"}));
    QCOMPARE(f.RzNumericEdit3->intValue(), qint64(2));
    // The preview exports to this file, which is separate from the print-to-file target.
    const QString out = m_out.filePath(QStringLiteral("preview.pdf"));
    QStringList printed;
    // While the preview is open, the lambda records the rows of the print query and exports the
    // preview to a PDF.
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *p) {
        const report::CalcQuery &q = PrintHost().AQ_tyd;
        for (int i = 0; i < q.recordCount(); ++i)
            printed << q.value(i, QStringLiteral("tydh")).toString();
        QVERIFY(p->exportPdfTo(out));
    });
    // RzBitBtn3 prints the dialog's list.
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    QVERIFY(w->ran);
    printed.sort();
    // The print query held A1 and A2, and the exported text does not mention H1.
    QCOMPARE(printed, (QStringList{"A1", "A2"}));
    const QString text = printfixture::pdfText(out);
    QVERIFY2(text.contains(QStringLiteral("A1")) && text.contains(QStringLiteral("A2")), qPrintable(text));
    QVERIFY2(!text.contains(QStringLiteral("H1")), qPrintable(text));
    printfixture::keep(out, QStringLiteral("loading-preview-listed.pdf"));
    // Printing the listed waybills shows no message box.
    QVERIFY(rec.boxes.empty());
}

void TestLoading::loadingPrintRefusesChangedWaybills_data()
{
    QTest::addColumn<QString>("change");
    // Each row is a complete statement that changes A1 or A2: pieces, freight, handling fee,
    // deletion, or the consignee.
    QTest::newRow("pieces") << "update t_tyd set hwnum=4 where tydh='A2'";
    QTest::newRow("freight") << "update t_tyd set sendyf=57 where tydh='A1'";
    QTest::newRow("handling fee") << "update t_tyd set sxf=3 where tydh='A1'";
    QTest::newRow("deleted") << "delete from t_tyd where tydh='A2'";
    QTest::newRow("consignee shown in the list") << "update t_tyd set recname='别人' where tydh='A1'";
}

// The dialog shows 总件数 5 for A1 and A2; another copy changes one of them:
// 打印 refuses and nothing is printed, so no paper says 7 pieces under
// "总件数：5".
void TestLoading::loadingPrintRefusesChangedWaybills()
{
    QFETCH(QString, change);
    stock();
    ui::MessageRecorder rec;
    OtherCopy other(m_db->dir.dbPath());
    TFrm_hwzcover f;
    f.RzButtonEdit2->setText(QStringLiteral("北京"));
    f.RE_list = {idOf("A1"), idOf("A2")};
    activate(&f);
    QCOMPARE(f.RzNumericEdit4->intValue(), qint64(5));
    other.exec(change);
    // The watcher's lambda does nothing; it only records whether a preview opened.
    auto w = drive::onModal<report::PreviewWindow>([](report::PreviewWindow *) {});
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    // Exactly one box appears, and it is an error box.
    QCOMPARE(rec.boxes.size(), size_t(1));
    QCOMPARE(rec.boxes[0].text, QStringLiteral("装车的托运单已被修改，请重新选择后再打印！"));
    QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Error);
    // The preview never opens and the print query is never opened.
    QVERIFY(!w->ran);
    QVERIFY(!PrintHost().AQ_tyd.isOpen());
    QVERIFY(f.isVisible());
}

void TestLoading::viewShowsList()
{
    stock();
    const qint64 car = vehicles();
    // The list is built by hand and saved through ConfirmLoading, without the dialog.
    intake::LoadingEntry e;
    e.destination = QStringLiteral("北京");
    e.destinationId = branchId("北京");
    e.vehicle = QStringLiteral("6001");
    e.vehicleId = car;
    e.vin = QStringLiteral("京A12345");
    e.siji = QStringLiteral("张师傅");
    e.dhr = QStringLiteral("李点货");
    e.remark = QStringLiteral("小心");
    e.zcfff = 300;
    e.recff = 150;
    e.onAccount = true;
    e.loadingDate = QDateTime(QDate(2024, 3, 10), QTime(8, 30, 15));
    // C1 is made bound for 北京, so it can join a list for 北京.
    exec(QStringLiteral("update t_tyd set recnet='北京' where tydh='C1'"));
    e.ids = {idOf("A1"), idOf("A2"), idOf("C1")};
    // All three waybills are chosen, and their snapshot is read from the current rows, so the save
    // finds the figures unchanged.
    e.chosen = e.ids;
    e.shown = shownFigures(e.ids);
    const intake::ConfirmResult r = intake::ConfirmLoading(conn(), e, QDateTime::currentDateTime());
    QCOMPARE(int(r.kind), int(intake::ConfirmResult::Saved));
    // After the save, C1 is marked deleted.
    exec(QStringLiteral("update t_tyd set ifdel=1 where tydh='C1'"));

    bool ran = false;
    // The lambda runs while ShowLoadingList has the view open modally and checks every field
    // against the saved entry.
    auto watch = drive::onModal<TFrm_zcdinfo>([&](TFrm_zcdinfo *v) {
        ran = true;
        QCOMPARE(v->windowTitle(), QStringLiteral("装车单详情"));
        QCOMPARE(v->RzEdit1->text(), r.zcdh);
        QCOMPARE(v->RzButtonEdit1->text(), QStringLiteral("京A12345"));
        QCOMPARE(v->RzButtonEdit1Tag, car);
        QCOMPARE(v->RzButtonEdit3->text(), QStringLiteral("本地网点"));
        QCOMPARE(v->RzButtonEdit2->text(), QStringLiteral("北京"));
        QCOMPARE(v->RzEdit2->text(), QStringLiteral("张师傅"));
        QCOMPARE(v->RzEdit3->text(), QStringLiteral("李点货"));
        QCOMPARE(v->RzEdit4->text(), QStringLiteral("300.00"));
        QCOMPARE(v->RzEdit5->text(), QStringLiteral("150.00"));
        QCOMPARE(v->RzEdit6->text(), QStringLiteral("已装车"));
        QCOMPARE(v->RzEdit7->text(), QStringLiteral("挂账"));
        // The loading date is shown to the minute: 08:30:15 is shown as 08时30分.
        QCOMPARE(v->RzEdit8->text(), QStringLiteral("2024年03月10日08时30分"));
        QCOMPARE(v->RzEdit9->text(), QStringLiteral("小心"));
        // Totals as saved; the grid leaves out the waybill deleted since.
        QCOMPARE(v->RzEdit10->text(), QStringLiteral("6"));
        QCOMPARE(v->RzEdit12->text(), QStringLiteral("3"));
        QCOMPARE(texts(v->DBGridEh1), (QStringList{"A1", "A2"}));
        QCOMPARE(v->DBGridEh1->footerCellText(0), QStringLiteral("合计"));
        QCOMPARE(v->DBGridEh1->footerCellText(1), QStringLiteral("2"));
        const int a2 = v->DBGridEh1->shownValues(QStringLiteral("tydh")).indexOf(QStringLiteral("A2"));
        // The grid has two rows, indexed 0 and 1, so A1 is in the row A2 does not occupy.
        const int a1 = 1 - a2;
        // A1 was stored with ifjs 1 and A2 with 0, and the two rows read 已结束 and 待结束.
        QCOMPARE(v->DBGridEh1->cellText(a1, 2), QStringLiteral("已结束"));
        QCOMPARE(v->DBGridEh1->cellText(a2, 2), QStringLiteral("待结束"));
        db::Query q(conn(), QStringLiteral("select * from t_tyd where tydh in ('A1','A2')"));
        q.open();
        // The expected footer is summed independently with SenderSettlementAmount over A1 and A2.
        // The sum must not be zero, so the comparison can tell it apart from an empty column.
        Currency owed;
        for (q.first(); !q.eof(); q.next())
            owed += SenderSettlementAmount(q);
        QVERIFY(!owed.isZero());
        QCOMPARE(v->DBGridEh1->footerCellText(3), owed.toString(2));
        // 130.00 is A1's sendyf of 50 plus A2's 80. 100.00 is A1's dshk. 5 is the sum of the
        // pieces.
        QCOMPARE(v->DBGridEh1->footerCellText(11), QStringLiteral("130.00"));   // 发方付运费
        QCOMPARE(v->DBGridEh1->footerCellText(13), QStringLiteral("100.00"));   // 代收货款
        QCOMPARE(v->DBGridEh1->footerCellText(17), QStringLiteral("5"));        // 货物件数
        // A1's getdatetime is shown to the second.
        QCOMPARE(v->DBGridEh1->cellText(a1, 18), QStringLiteral("2024年01月05日09时00分00秒"));
    });
    // The view is opened for the saved id with no parent. The check that follows proves the lambda
    // ran.
    ShowLoadingList(nullptr, r.id);
    QVERIFY(watch->ran && ran);
    // After the vehicle settlement the list reads as settled.
    exec(QStringLiteral("update t_zcd set ifjs=1"));
    TFrm_zcdinfo v;
    v.RzBitBtn1Tag = r.id;
    activate(&v);
    QCOMPARE(v.RzEdit7->text(), QStringLiteral("现结"));
}

namespace {
// Returns the action texts of the menu, skipping separators.
QStringList captions(QMenu *m)
{
    QStringList l;
    for (QAction *a : m->actions())
        if (!a->isSeparator())
            l << a->text();
    return l;
}
} // namespace

void TestLoading::menusOfferRelatedDocuments()
{
    // The waybill submenus of the lists are rebuilt for the current row
    // when their menu opens.
    stock();
    TFrm_hwzc f;
    activate(&f);
    // The submenu is empty until its popup menu opens.
    QVERIFY(captions(f.N11).isEmpty());
    // Invoking the aboutToShow signal does what opening the menu does: the submenus are built for
    // the current row.
    QMetaObject::invokeMethod(f.PopupMenu1, "aboutToShow");
    QVERIFY(captions(f.N11).contains(QStringLiteral("打印托运单")));
    QVERIFY(captions(f.N12).contains(QStringLiteral("托运单状态")));
    // The chosen list is empty: its submenus stay as they were.
    QMetaObject::invokeMethod(f.PopupMenu2, "aboutToShow");
    QVERIFY(captions(f.N15).isEmpty());

    const qint64 car = vehicles();
    intake::LoadingEntry e;
    e.destination = QStringLiteral("北京");
    e.destinationId = branchId("北京");
    e.vehicle = QStringLiteral("6001");
    e.vehicleId = car;
    e.loadingDate = QDateTime::currentDateTime();
    e.ids = {idOf("A1")};
    e.chosen = e.ids;
    e.shown = shownFigures(e.ids);
    // A list holding only A1 is saved so the view has a row for its menu.
    const intake::ConfirmResult r = intake::ConfirmLoading(conn(), e, QDateTime::currentDateTime());
    QCOMPARE(int(r.kind), int(intake::ConfirmResult::Saved));
    TFrm_zcdinfo v;
    v.RzBitBtn1Tag = r.id;
    activate(&v);
    QMetaObject::invokeMethod(v.PopupMenu1, "aboutToShow");
    QVERIFY(captions(v.N4).contains(QStringLiteral("打印托运单")));
    QVERIFY(captions(v.N7).contains(QStringLiteral("查看装车单")));
}

void TestLoading::viewWithoutList_data()
{
    QTest::addColumn<qint64>("id");
    // On a new database, neither 0 nor 42 names a saved list.
    QTest::newRow("no id") << qint64(0);
    QTest::newRow("no such list") << qint64(42);
}

void TestLoading::viewWithoutList()
{
    QFETCH(qint64, id);
    ui::MessageRecorder rec;
    TFrm_zcdinfo v;
    // The id is set before show, because the list is loaded when the view is shown.
    v.RzBitBtn1Tag = id;
    v.show();
    // When the list is not found, the view reports it and closes itself. QTRY_VERIFY keeps
    // processing events until the view is hidden.
    QTRY_VERIFY(!v.isVisible());
    QCOMPARE(rec.texts(), QStringList{"未找到该装车单！"});
}

// QTEST_MAIN creates the application and runs every test slot. The moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLoading)
#include "tst_loading.moc"
