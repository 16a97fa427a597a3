// The payment list, the payment confirmation and the payment query driven
// as the operator would.
#include "freight/settlement/Jkcx.h"
#include "freight/settlement/Jkqd.h"
#include "freight/settlement/Jkqr.h"
#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Print.h"
#include "platform/report/Preview.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/support/Events.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using tsql::conn;
using tsql::exec;
using tsql::rows;
using tsql::one;

// Books one cash row in t_paymentdetail for an operator. A paymentid of 0 marks a row not yet
// handed in, and any other value ties the row to that slip. An outgoings of 1 shows as 收入 and -1
// as 支出. The amount goes through Currency::fromString, so callers pass it as text such as "12.5".
void cashRow(int paymentid, int operid, const QString &optime, const QString &payje, int outgoings,
             const QString &memo, const QString &xgtype = QStringLiteral("托运单"))
{
    db::Query q(conn(), QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
        "values(:p,7,:t,:o,:op,:time,:memo,:je,'收取货物','某人')"));
    q.bind(QStringLiteral("p"), paymentid).bind(QStringLiteral("t"), xgtype).bind(QStringLiteral("o"), outgoings)
        .bind(QStringLiteral("op"), operid).bind(QStringLiteral("time"), optime)
        .bind(QStringLiteral("je"), Currency::fromString(payje)).bind(QStringLiteral("memo"), memo);
    q.exec();
}

// Writes one slip into t_Payment with empty examiner and payee and a fixed payeetime text, so a
// test can check that confirmation leaves payeetime alone. The expected texts show status 2 as 待审核
// and 3 as 已交款. ifsel "1" is a slip marked in the confirmation list.
void slip(int id, int operid, const QString &opername, const QString &optime, int status, const QString &no,
          const QString &totel = QStringLiteral("10"), const QString &ifsel = QStringLiteral("0"))
{
    db::Query q(conn(), QStringLiteral(
        "insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,payeetime,paymentno,opername,ifsel) "
        "values(:id,:op,:t,:s,:totel,'','','交款时',:no,:name,:sel)"));
    q.bind(QStringLiteral("id"), id).bind(QStringLiteral("op"), operid).bind(QStringLiteral("t"), optime)
        .bind(QStringLiteral("s"), status).bind(QStringLiteral("no"), no).bind(QStringLiteral("name"), opername)
        .bind(QStringLiteral("sel"), ifsel).bind(QStringLiteral("totel"), Currency::fromString(totel));
    q.exec();
}

// A time of this month (the lists open on the current month).
QString thisMonth(int day, const QString &time)
{
    const QDate today = QDate::currentDate();
    // The day is clamped to today so the time never lies after today and stays inside the default
    // month range. On the 1st, thisMonth(2, "09:00:00") gives the 1st at 09:00, which still sorts
    // after a day-1 time such as 08:00.
    return QDate(today.year(), today.month(), std::min(day, today.day())).toString(Qt::ISODate) + u' ' + time;
}

// The texts of every box the recorder saw, in the order they were shown, so one compare checks
// both which messages appeared and their order.
QStringList texts(const ui::MessageRecorder &rec)
{
    QStringList l;
    for (const auto &b : rec.boxes)
        l << b.text;
    return l;
}

// Reads the shown text of one column by its index, unlike drive::column, which looks a column up
// by field name.
QStringList columnTexts(ui::ListGrid *g, int column)
{
    QStringList l;
    for (int r = 0; r < g->rowCount(); ++r)
        l << g->cellText(r, column);
    return l;
}

// Clicks the centre of the cell's visual rectangle on the viewport, so the grid must be shown and
// the cell in view. This goes through the same mouse handling an operator uses, not a programmatic
// selection.
void clickCell(ui::ListGrid *g, int row, int column)
{
    QTableView *v = g->view();
    const QRect rect = v->visualRect(v->model()->index(row, column));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rect.center());
}

// Gives operator 1 three open rows (two incomes and one expense booked against a 装车单). It also
// books two rows the hand-in list must leave out: one of operator 2, and one already on slip 9.
void threeOpenRows()
{
    cashRow(0, 1, "2025-03-01 08:00:00", "12.5", 1, "甲");
    cashRow(0, 1, "2025-03-01 09:00:00", "13.5", 1, "乙");
    cashRow(0, 1, "2025-03-02 10:00:00", "3.5", -1, "丙", QStringLiteral("装车单"));
    cashRow(0, 2, "2025-03-01 08:30:00", "100", 1, "别人的");
    cashRow(9, 1, "2025-02-01 08:00:00", "50", 1, "已交");
}

// A second copy of the program on the same database file.
struct OtherCopy {
    // A separately named connection opened on the fixture's database file. Its writes come from
    // outside the form's connection, as they would from a second running program.
    explicit OtherCopy(const QString &path) : c(QStringLiteral("other_copy")) { c.open(path); }
    // Runs one statement on the second connection and ignores its result; the assertions that
    // follow check its effect.
    void exec(const QString &sql)
    {
        db::Query q(c, sql);
        q.exec();
    }
    db::Connection c;
};

} // namespace

class TestPayment : public QObject {
    Q_OBJECT
private slots:
    // Every test function gets a new database and a fresh login, so rows and triggers never carry
    // over between functions.
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(); }
    void cleanup() { m_db.reset(); }

    void handInViewListsTheOpenRows();
    void handInWritesTheSlipAndCloses();
    void handInAnsweredNo();
    void handInWithoutOperator();
    void handInFailureKeepsEverything();
    void slipView();
    void dueThenView();
    void printing();
    void handInRefusesRowsNotShown_data();
    void handInRefusesRowsNotShown();
    void handInAfterAnotherCopyHandedIn();
    void printingTakesTheRowsShown();

    void confirmationOpens();
    void confirmationMarksByClick();
    void confirmationSelectAllAndConfirm();
    void confirmationRefusals();
    void confirmationButtonState();
    void confirmationOperatorBoxes();
    void confirmationFailure();
    void confirmationTakesTheSlipsShown();
    void confirmationPrintTakesTheRowsShown();

    void queryFilters();
    void queryOpensTheSlip();

private:
    // Owns the per-test database; its dir.dbPath() is what OtherCopy opens.
    std::unique_ptr<fixture::Database> m_db;
};

void TestPayment::handInViewListsTheOpenRows()
{
    // Only operator 1's open rows are expected: the row of operator 2 and the row on slip 9 must
    // be missing.
    threeOpenRows();
    TFrm_jkqd f;
    f.show();
    QCOMPARE(f.selection().view, payment::ListView::HandIn);
    QVERIFY(f.RzBitBtn2->isVisible());
    QVERIFY(!f.RzPanel3->isVisible());
    ui::ListGrid *g = f.DBGridEh1;
    QCOMPARE(drive::column(g, QStringLiteral("jkcontent")), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(columnTexts(g, 1), (QStringList{"收入", "收入", "支出"}));
    // The shown amounts carry the sign of outgoings, and the expected halves round to the even
    // whole number: 12.5 to 12, 13.5 to 14, 3.5 to 4, then negated to -4.
    QCOMPARE(columnTexts(g, 3), (QStringList{"12.00", "14.00", "-4.00"}));
    QCOMPARE(g->cellText(0, 4), QStringLiteral("2025年03月01日08时00分00秒"));
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(1), QStringLiteral("3"));
    // The footer total is the sum of the shown amounts: 12 + 14 - 4 = 22.00. The count footer is
    // 3.
    QCOMPARE(g->footerCellText(3), QStringLiteral("22.00"));
}

void TestPayment::handInWritesTheSlipAndCloses()
{
    ui::MessageRecorder rec;
    threeOpenRows();
    TFrm_jkqd f;
    f.show();
    // The recorder answers the question with yes here, since no answers are queued, so the hand-in
    // runs to the end.
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", "操作成功！"}));
    QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Question);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // The new slip gets id 1 and status 2, and its totel of 22 matches the list's footer. opername
    // is the logged-in operator's name.
    QCOMPARE(rows("select id,status,totel,opername from t_Payment"), QStringList{"1|2|22|岱禾公司"});
    // All three open rows move onto slip 1 in their original order; the other operator's row and
    // slip 9's row are not touched.
    QCOMPARE(rows("select jkcontent from t_paymentdetail where paymentid=1 order by id"), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(one("select logcontent from t_log where xgid=1 and xgtype='交款单'"), QStringLiteral("操作员交款"));
}

void TestPayment::handInAnsweredNo()
{
    ui::MessageRecorder rec;
    // Answering No must stop before any write and leave the dialog open.
    rec.answers = {ui::IdNo};
    threeOpenRows();
    TFrm_jkqd f;
    f.show();
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"确认要交款吗？"});
    QVERIFY(f.isVisible());
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
}

void TestPayment::handInWithoutOperator()
{
    ui::MessageRecorder rec;
    threeOpenRows();
    // With no operator id, the error box is the only box shown: the permission check comes before
    // the confirmation question.
    OperatorId = 0;
    TFrm_jkqd f;
    f.show();
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"您没有操作权限！"});
    QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Error);
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
}

void TestPayment::handInFailureKeepsEverything()
{
    ui::MessageRecorder rec;
    threeOpenRows();
    // The trigger aborts every insert into t_log. A successful hand-in writes its log entry, so
    // this makes the hand-in fail partway.
    conn().execRaw(QStringLiteral("create trigger fail before insert on t_log begin select raise(abort,'disk full'); end"));
    TFrm_jkqd f;
    f.show();
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", "操作失败！"}));
    QVERIFY(f.isVisible());
    QCOMPARE(f.DBGridEh1->rowCount(), 3);
    // Neither the slip nor the moved rows may remain after the failure: no t_Payment row exists
    // and all three rows still have paymentid 0. The slip, the detail update and the log must
    // succeed or fail together.
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
    QCOMPARE(one("select count(*) from t_paymentdetail where paymentid=0 and operid=1"), QStringLiteral("3"));
    // Once the fault is gone the same dialog hands in.
    conn().execRaw(QStringLiteral("drop trigger fail"));
    rec.clear();
    // The retry uses the same dialog without reopening it, so its list must still hold the rows it
    // showed before the failure.
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", "操作成功！"}));
    // The retried slip again gets id 1, since the failed attempt left no slip row behind.
    QCOMPARE(one("select count(*) from t_paymentdetail where paymentid=1"), QStringLiteral("3"));
}

void TestPayment::slipView()
{
    threeOpenRows();
    // Slip 9 owns the row booked as 已交 by threeOpenRows, so the slip view must list exactly that
    // row.
    exec("insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,examinetime,payeetime,paymentno,opername) "
         "values(9,1,'2025-02-02 10:00:00',3,50,'审核员','收款员','2025年02月03日09时00分00秒','2025年02月02日10时00分00秒',"
         "'0001012502020','岱禾公司')");
    {
        TFrm_jkqd f;
        // A positive RzBitBtn1Tag opens the form on that slip. The button to hand in is hidden and
        // the read-only header panel is shown.
        f.RzBitBtn1Tag = 9;
        f.show();
        QCOMPARE(f.selection().view, payment::ListView::Slip);
        QVERIFY(!f.RzBitBtn2->isVisible());
        QVERIFY(f.RzPanel3->isVisible());
        QCOMPARE(f.RzPanel3->height(), 129);
        // The seven header fields, in order: slip number, operator name, payee, payee time,
        // examiner, status text (3 shows as 已交款) and examine time.
        QCOMPARE((QStringList{f.RzEdit1->text(), f.RzEdit2->text(), f.RzEdit3->text(), f.RzEdit4->text(),
                              f.RzEdit5->text(), f.RzEdit6->text(), f.RzEdit7->text()}),
                 (QStringList{"0001012502020", "岱禾公司", "收款员", "2025年02月02日10时00分00秒", "审核员", "已交款",
                              "2025年02月03日09时00分00秒"}));
        QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("jkcontent")), QStringList{"已交"});
        QVERIFY(f.RzEdit1->isReadOnly());
    }
    TFrm_jkqd none;
    // An id with no slip gives an empty header and an empty list rather than an error.
    none.RzBitBtn1Tag = 42;
    none.show();
    QVERIFY(none.RzEdit1->text().isEmpty() && none.RzEdit6->text().isEmpty());
    QCOMPARE(none.DBGridEh1->rowCount(), 0);
}

void TestPayment::dueThenView()
{
    threeOpenRows();
    cashRow(0, 1, "2025-03-02 10:00:01", "8", 1, "后来的");
    TFrm_jkqd f;
    // This pair of tags selects the DueThen view, which shows no hand-in button and no header
    // panel.
    f.RzBitBtn1Tag = -1;
    f.RzBitBtn2Tag = -9;
    // The cutoff is 10:00:00.500 on 2 March. 丙 at exactly 10:00:00 is inside it, and 后来的 at
    // 10:00:01 is outside.
    f.DateTimePicker1->setDateTime(QDateTime(QDate(2025, 3, 2), QTime(10, 0, 0, 500)));
    f.show();
    QCOMPARE(f.selection().view, payment::ListView::DueThen);
    QVERIFY(!f.RzBitBtn2->isVisible());
    QVERIFY(!f.RzPanel3->isVisible());
    // The slip-9 row 已交 is listed with the open rows, ahead of them by time.
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("jkcontent")), (QStringList{"已交", "甲", "乙", "丙"}));
    // The total is 50 + 12 + 14 - 4 = 72.00; 后来的's 8 is left out by the cutoff.
    QCOMPARE(f.DBGridEh1->footerCellText(3), QStringLiteral("72.00"));
}

void TestPayment::printing()
{
    ui::MessageRecorder rec;
    QDir().mkpath(AppDir + QStringLiteral("report"));
    // The print looks for its report template under AppDir/report, so the template is copied there
    // before any print is tried.
    QVERIFY(QFile::copy(QStringLiteral(REPORT_DIR "/交款清单.fr3"), AppDir + QStringLiteral("report/交款清单.fr3")));
    {
        // A form with no open rows is shown and closed in its own block, before the rows are
        // booked.
        TFrm_jkqd empty;
        empty.show();
        QTest::mouseClick(empty.RzBitBtn3, Qt::LeftButton);
        QCOMPARE(texts(rec), QStringList{"没有选择相应的交款项目！"});
    }
    rec.clear();
    threeOpenRows();
    TFrm_jkqd f;
    f.show();
    QStringList printed;
    // onModal runs the lambda while the preview window is modal. That is the only moment the
    // report query AQ_jkd holds the printed records.
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *) {
        const report::CalcQuery &q = PrintHost().AQ_jkd;
        for (int i = 0; i < q.recordCount(); ++i)
            printed << q.value(i, QStringLiteral("jkcontent")).toString();
    });
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    QVERIFY(w->ran);
    // A print that has rows shows no message box.
    QVERIFY(rec.boxes.empty());
    QCOMPARE(printed, (QStringList{"甲", "乙", "丙"}));
}

void TestPayment::handInRefusesRowsNotShown_data()
{
    // Runs the refusal test twice: the outside booking lands either before the click or while the
    // confirmation question is on screen.
    QTest::addColumn<bool>("duringQuestion");
    QTest::newRow("booked before 交款") << false;
    QTest::newRow("booked while the question is shown") << true;
}

// Another copy books a row after the list was shown: the hand-in is refused
// and writes nothing; the list the operator saw is still the list shown.
void TestPayment::handInRefusesRowsNotShown()
{
    QFETCH(bool, duringQuestion);
    ui::MessageRecorder rec;
    threeOpenRows();
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqd f;
    f.show();
    // The footer pins what the operator saw before anything changes: 22.00 over the three rows.
    QCOMPARE(f.DBGridEh1->footerCellText(3), QStringLiteral("22.00"));
    // An open expense of 30 for operator 1, booked by the other copy. It would change the total
    // the operator agreed to.
    const QString book = QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
        "values(0,8,'托运单',-1,1,'2025-03-03 08:00:00','别处的',30,'退款','某人')");
    if (duringQuestion)
        rec.onShow = [&](const ui::MessageRecorder::Box &b) {
            if (b.kind == ui::BoxKind::Question)
                other.exec(book);
        };
    else
        other.exec(book);
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", payment::StaleHandInText()}));
    QVERIFY(f.isVisible());
    // The list is not reloaded after the refusal: it still shows the three rows the operator saw.
    QCOMPARE(f.DBGridEh1->rowCount(), 3);
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
    // Four open rows now exist for operator 1, and none of them moved onto a slip.
    QCOMPARE(one("select count(*) from t_paymentdetail where paymentid=0 and operid=1"), QStringLiteral("4"));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
}

// The other copy hands the same rows in first: a second hand-in is refused
// and writes no empty slip.
void TestPayment::handInAfterAnotherCopyHandedIn()
{
    ui::MessageRecorder rec;
    threeOpenRows();
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqd f;
    f.show();
    // The other copy hands in the same three rows as slip 5 and then moves them onto it. After
    // that the dialog's rows are no longer open.
    other.exec(QStringLiteral("insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,payeetime,paymentno,"
                              "opername) values(5,1,'2025-03-03 09:00:00',2,22,'','','别处交的','000101250303' || '01','岱禾公司')"));
    other.exec(QStringLiteral("update t_paymentdetail set paymentid=5 where paymentid=0 and operid=1"));
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", payment::StaleHandInText()}));
    QVERIFY(f.isVisible());
    // Only the other copy's slip exists, with its total of 22.
    QCOMPARE(rows("select id,totel from t_Payment"), QStringList{"5|22"});
    QCOMPARE(one("select count(*) from t_paymentdetail where paymentid=5"), QStringLiteral("3"));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
}

// The print takes the rows the list shows, not a row booked since.
void TestPayment::printingTakesTheRowsShown()
{
    ui::MessageRecorder rec;
    QDir().mkpath(AppDir + QStringLiteral("report"));
    QVERIFY(QFile::copy(QStringLiteral(REPORT_DIR "/交款清单.fr3"), AppDir + QStringLiteral("report/交款清单.fr3")));
    threeOpenRows();
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqd f;
    f.show();
    // An income of 30 booked by the other copy after the list was shown, for the same operator and
    // still open.
    other.exec(QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
        "values(0,8,'托运单',1,1,'2025-03-03 08:00:00','别处的',30,'收取货物','某人')"));
    QStringList printed;
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *) {
        const report::CalcQuery &q = PrintHost().AQ_jkd;
        for (int i = 0; i < q.recordCount(); ++i)
            printed << q.value(i, QStringLiteral("jkcontent")).toString();
    });
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    QVERIFY(w->ran);
    // The print holds the three shown rows only, not the row 别处的.
    QCOMPARE(printed, (QStringList{"甲", "乙", "丙"}));
}

// ---------------------------------------------------------------- confirmation

void TestPayment::confirmationOpens()
{
    // Slip 1 (operator 2) and slip 2 are marked with ifsel "1", and slip 2 is already 已交款. Slip
    // 4's date lies before the default range.
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "00010225000101", "20", "1");
    slip(2, 1, "岱禾公司", thisMonth(2, "08:00:00"), 3, "00010125000202", "30", "1");
    slip(3, 1, "岱禾公司", thisMonth(2, "09:00:00"), 2, "00010125000203", "40.5");
    slip(4, 1, "岱禾公司", "2001-01-01 09:00:00", 2, "00010101010104");
    cashRow(3, 1, thisMonth(2, "08:30:00"), "40.5", 1, "三号的");
    cashRow(1, 2, thisMonth(1, "07:30:00"), "20", 1, "一号的");
    // Inserted after 三号的 yet booked 20 minutes earlier, so a list ordered by time puts it first.
    cashRow(3, 1, thisMonth(2, "08:10:00"), "1", -1, "三号先的");   // booked earlier, stored later
    TFrm_jkqr f;
    f.show();
    // The current slip's details are there from the opening on.
    QCOMPARE(drive::column(f.DBGridEh2, QStringLiteral("jkcontent")), QStringList{"一号的"});
    // Marks of an earlier use are gone, on every slip.
    QCOMPARE(one("select count(*) from t_Payment where ifsel='1'"), QStringLiteral("0"));
    // By default only the 待审核 box is ticked, so only status-2 slips inside the month range are
    // listed.
    QVERIFY(f.RzPanel2->RzCheckBox2->isChecked());
    QVERIFY(!f.RzPanel2->RzCheckBox3->isChecked());
    QVERIFY(!f.RzPanel2->RzCheckBox1->isVisible());
    QVERIFY(f.RzBitBtn2->isEnabled());
    const QDate today = QDate::currentDate();
    QCOMPARE(f.RzPanel2->RzDateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(f.RzPanel2->RzDateTimePicker2->date(), today);
    ui::ListGrid *g = f.DBGridEh1;
    // Slips 1 and 3 are listed: slip 2 has status 3 and slip 4 lies outside the dates.
    QCOMPARE(drive::column(g, QStringLiteral("id")), (QStringList{"1", "3"}));
    QCOMPARE(g->cellText(0, 3), QStringLiteral("待审核"));
    QCOMPARE(g->cellText(1, 5), QStringLiteral("40.50"));
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(1), QStringLiteral("2"));
    // 20 + 40.5 = 60.50. The slip totals keep their cents.
    QCOMPARE(g->footerCellText(5), QStringLiteral("60.50"));
    // The details follow a click on a slip.
    clickCell(g, 1, 2);
    // The slip's rows by time.
    QCOMPARE(drive::column(f.DBGridEh2, QStringLiteral("jkcontent")), (QStringList{"三号先的", "三号的"}));
    // The detail list shows the sign of outgoings the same way the hand-in list does.
    QCOMPARE(f.DBGridEh2->cellText(0, 1), QStringLiteral("支出"));
    QCOMPARE(f.DBGridEh2->cellText(1, 1), QStringLiteral("收入"));
    // 40.5 shows as 40 (half to even, as in the hand-in list) and 1 shows as -1, so the detail
    // footer is 39.00.
    QCOMPARE(f.DBGridEh2->footerCellText(3), QStringLiteral("39.00"));
    // Every reopening of the slip list loads the details of its current
    // (first) slip again.
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);   // 全不选 reopens the list
    QCOMPARE(drive::column(f.DBGridEh2, QStringLiteral("jkcontent")), QStringList{"一号的"});
    // One box per operator, named by its id.
    QStringList boxes;
    for (QCheckBox *b : f.RzPanel2->operatorBoxes)
        boxes << b->objectName() + u'=' + b->text() + u'=' + b->property("Tag").toString();
    // One box for each operator who owns a listed or unlisted slip in range, sorted by id. Each
    // box's object name and Tag property carry the id, and its text is the name.
    QCOMPARE(boxes, (QStringList{"RCB_user1=岱禾公司=1", "RCB_user2=李四=2"}));
    // The first box sits at (67, 83) and the next one 96 pixels to its right.
    QCOMPARE(f.RzPanel2->operatorBoxes[0]->pos(), QPoint(67, 83));
    QCOMPARE(f.RzPanel2->operatorBoxes[1]->pos(), QPoint(163, 83));
}

void TestPayment::confirmationMarksByClick()
{
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 2, "b");
    TFrm_jkqr f;
    f.show();
    ui::ListGrid *g = f.DBGridEh1;
    // A click in column 0 flips that slip's ifsel in the database, shows √ and makes the clicked
    // row current.
    clickCell(g, 1, 0);
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"0", "1"}));
    QCOMPARE(g->cellText(1, 0), QStringLiteral("√"));
    QCOMPARE(g->currentRow(), 1);
    // A second click on the same cell clears the mark again.
    clickCell(g, 1, 0);
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"0", "0"}));
    // The popup item names the current mark and turns it over.
    g->setCurrentRow(0);
    // PopupMenu1Popup sets N1's text from the current row's mark before the menu is used, so it
    // must run before the text is read.
    f.PopupMenu1Popup();
    QCOMPARE(f.N1->text(), QStringLiteral("不选"));
    f.N1->trigger();
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"1", "0"}));
    f.PopupMenu1Popup();
    QCOMPARE(f.N1->text(), QStringLiteral("选择"));
}

void TestPayment::confirmationSelectAllAndConfirm()
{
    ui::MessageRecorder rec;
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "00010225000101");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 2, "00010225000102");
    slip(3, 2, "李四", "2001-01-01 09:00:00", 2, "00010201010103");   // outside the dates
    // Logs in as operator 4, named 审核员, whose name must end up in both examineid and payeeid.
    fixture::Database::login(4, QStringLiteral("审核员"), QStringLiteral("04"));
    TFrm_jkqr f;
    f.show();
    // 全选 writes ifsel "1" to all three slips, including slip 3, which the list does not show.
    QTest::mouseClick(f.RzBitBtn4, Qt::LeftButton);
    // "全选" marks the whole table, yet only listed slips are confirmed.
    QCOMPARE(one("select count(*) from t_Payment where ifsel='1'"), QStringLiteral("3"));
    QCOMPARE(columnTexts(f.DBGridEh1, 0), (QStringList{"√", "√"}));
    const QDateTime before = QDateTime::currentDateTime();
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要对交款单进行确认吗？", "操作成功！"}));
    QCOMPARE(rows("select id,status,examineid,payeeid,payeetime from t_Payment order by id"),
             (QStringList{"1|3|审核员|审核员|交款时", "2|3|审核员|审核员|交款时", "3|2|||交款时"}));
    const QDateTime stamp = QDateTime::fromString(one("select examinetime from t_Payment where id=1"),
                                                  QStringLiteral("yyyy年MM月dd日HH时mm分ss秒"));
    QVERIFY(stamp.isValid());
    // examinetime is stored as text in the 年月日时分秒 format and must parse back to within two seconds
    // of the click.
    QVERIFY(qAbs(stamp.secsTo(before)) <= 2);
    // Each confirmed slip gets its own log entry, in slip order.
    QCOMPARE(rows("select xgid,logcontent from t_log order by id"), (QStringList{"1|交款单确认", "2|交款单确认"}));
    // Confirmed slips leave the default list; the button works again.
    QCOMPARE(f.DBGridEh1->rowCount(), 0);
    QVERIFY(f.RzBitBtn2->isEnabled());
}

void TestPayment::confirmationRefusals()
{
    ui::MessageRecorder rec;
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 2, "b");
    TFrm_jkqr f;
    f.show();
    // With nothing marked, the refusal comes before any question and the list is not narrowed.
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"先选择要确认的清单后方可进行确认！"});
    QCOMPARE(f.DBGridEh1->rowCount(), 2);
    rec.clear();
    clickCell(f.DBGridEh1, 0, 0);
    rec.answers = {ui::IdNo};
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"确认要对交款单进行确认吗？"});
    // While the question is up the list is narrowed to the marked slips. After No it is back to
    // both rows.
    QCOMPARE(f.DBGridEh1->rowCount(), 2);   // the restriction is lifted
    rec.clear();
    // Slip 1 is still marked, so this click gets past the mark check. The permission message then
    // appears with no question, so that check comes before the question.
    OperatorId = 0;
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"您没有操作权限"});
    QCOMPARE(one("select count(*) from t_Payment where status=3"), QStringLiteral("0"));
    // None of the refusals confirmed a slip or wrote a log entry.
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
}

void TestPayment::confirmationButtonState()
{
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    // One slip each of status 2, 3 and 1. The status-1 slip appears only when neither status box
    // is ticked.
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 3, "b");
    slip(3, 2, "李四", thisMonth(1, "10:00:00"), 1, "c");
    TFrm_jkqr f;
    f.show();
    f.RzPanel2->RzCheckBox3->click();                       // both ticked
    // The confirm button is enabled only when the 待审核 box alone is ticked. Each of the other three
    // states below disables it.
    QVERIFY(!f.RzBitBtn2->isEnabled());
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("id")), (QStringList{"1", "2"}));
    f.RzPanel2->RzCheckBox2->click();                       // 已交款 only
    QVERIFY(!f.RzBitBtn2->isEnabled());
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("id")), QStringList{"2"});
    f.RzPanel2->RzCheckBox3->click();                       // none: every status
    QVERIFY(!f.RzBitBtn2->isEnabled());
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("id")), (QStringList{"1", "2", "3"}));
    f.RzPanel2->RzCheckBox2->click();
    QVERIFY(f.RzBitBtn2->isEnabled());
    // Typed text filters by slip number; none of a, b or c contains x, so the list is empty.
    drive::type(f.RzPanel2->RzEdit1, QStringLiteral("x"));
    QCOMPARE(f.DBGridEh1->rowCount(), 0);
}

void TestPayment::confirmationOperatorBoxes()
{
    // Seven slips, each of a different operator, so seven boxes are laid out.
    for (int i = 1; i <= 7; ++i)
        slip(i, i, QStringLiteral("操作员%1").arg(i), thisMonth(1, "08:00:00"), 2, QStringLiteral("n%1").arg(i));
    TFrm_jkqr f;
    f.show();
    QCOMPARE(f.RzPanel2->operatorBoxes.size(), 7);
    // Every box on the panel, rows 24 pixels apart.
    QSet<int> tops;
    for (QCheckBox *b : f.RzPanel2->operatorBoxes) {
        // No box may reach past the panel's right edge.
        QVERIFY(b->geometry().right() < f.RzPanel2->width());
        tops << b->y();
    }
    QVERIFY(tops.contains(83));
    // The panel grows to fit its boxes: it is 30 pixels taller than the top of the lowest row.
    QCOMPARE(f.RzPanel2->height(), *std::max_element(tops.begin(), tops.end()) + 30);
    // Narrower: more rows.
    const int rowsBefore = int(tops.size());
    // A narrower form reflows the boxes into more rows. QTRY_VERIFY waits because the new layout
    // may only be applied after queued events run.
    f.resize(420, f.height());
    const auto rows = [&] {
        QSet<int> after;
        for (QCheckBox *b : f.RzPanel2->operatorBoxes)
            after << b->y();
        return int(after.size());
    };
    QTRY_VERIFY(rows() > rowsBefore);
    // Ticked boxes filter; none ticked lists every operator.
    f.RzPanel2->operatorBoxes[2]->click();
    f.RzPanel2->operatorBoxes[4]->click();
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("operid")), (QStringList{"3", "5"}));
    f.RzPanel2->operatorBoxes[2]->click();
    f.RzPanel2->operatorBoxes[4]->click();
    QCOMPARE(f.DBGridEh1->rowCount(), 7);
}

void TestPayment::confirmationFailure()
{
    ui::MessageRecorder rec;
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 2, "b");
    // The trigger fails only the log insert for slip 2, so slip 1 could finish on its own if each
    // slip were written separately.
    conn().execRaw(QStringLiteral("create trigger fail before insert on t_log when new.xgid=2 begin select raise(abort,'x'); end"));
    TFrm_jkqr f;
    f.show();
    QTest::mouseClick(f.RzBitBtn4, Qt::LeftButton);
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要对交款单进行确认吗？", "操作失败！"}));
    // Both slips keep status 2 and an empty examineid: slip 1's update must be undone together
    // with slip 2's.
    QCOMPARE(rows("select status||ifnull(examineid,'') from t_Payment order by id"), (QStringList{"2", "2"}));
    QVERIFY(f.RzBitBtn2->isEnabled());
    // After the failure the button is enabled again and the list is back to both slips.
    QCOMPARE(f.DBGridEh1->rowCount(), 2);
}

// The confirmation takes the marked slips the list showed at the question;
// a slip another copy hands in and marks meanwhile is not confirmed.
void TestPayment::confirmationTakesTheSlipsShown()
{
    ui::MessageRecorder rec;
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 2, "b");
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqr f;
    f.show();
    // Only slip 1 is marked, so the question shows a list narrowed to slip 1.
    clickCell(f.DBGridEh1, 0, 0);
    QStringList shownAtQuestion;
    rec.onShow = [&](const ui::MessageRecorder::Box &b) {
        if (b.kind != ui::BoxKind::Question)
            return;
        shownAtQuestion = drive::column(f.DBGridEh1, QStringLiteral("id"));
        // The other copy books slip 3 already marked, with status 2 and inside the range. A reload
        // at this point would take it in.
        other.exec(QStringLiteral("insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,payeetime,"
                                  "paymentno,opername,ifsel) values(3,2,'") + thisMonth(1, "10:00:00")
                   + QStringLiteral("',2,10,'','','交款时','c','李四','1')"));
    };
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(shownAtQuestion, QStringList{"1"});
    QCOMPARE(texts(rec), (QStringList{"确认要对交款单进行确认吗？", "操作成功！"}));
    // Only slip 1 is confirmed; slip 2 was never marked and slip 3 was never shown.
    QCOMPARE(rows("select id,status from t_Payment order by id"), (QStringList{"1|3", "2|2", "3|2"}));
    QCOMPARE(rows("select xgid from t_log"), QStringList{"1"});
}

// "打印交款单" prints the slip's rows the detail list shows.
void TestPayment::confirmationPrintTakesTheRowsShown()
{
    ui::MessageRecorder rec;
    QDir().mkpath(AppDir + QStringLiteral("report"));
    QVERIFY(QFile::copy(QStringLiteral(REPORT_DIR "/交款清单.fr3"), AppDir + QStringLiteral("report/交款清单.fr3")));
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    cashRow(1, 2, thisMonth(1, "07:00:00"), "5", 1, "一号的");
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqr f;
    f.show();
    // The current slip's detail list shows its one row before the other copy books a second row on
    // the same slip.
    QCOMPARE(f.DBGridEh2->rowCount(), 1);
    other.exec(QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
        "values(1,8,'托运单',1,2,'") + thisMonth(1, "07:30:00") + QStringLiteral("','后来的',30,'收取货物','某人')"));
    QStringList printed;
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *) {
        const report::CalcQuery &q = PrintHost().AQ_jkd;
        for (int i = 0; i < q.recordCount(); ++i)
            printed << q.value(i, QStringLiteral("jkcontent")).toString();
    });
    // N18 prints the current slip.
    f.N18->trigger();
    QVERIFY(w->ran);
    // The row 后来的 was booked after the list was shown, so it is not printed.
    QCOMPARE(printed, QStringList{"一号的"});
}

// ---------------------------------------------------------------- query

void TestPayment::queryFilters()
{
    slip(1, 2, "李四", thisMonth(2, "09:00:00"), 2, "00010225000201", "20");
    // Slip 2 sits on day 1 and slip 1 on day 2, so the list ordered by time shows slip 2 first.
    // Clamping on the 1st keeps 08:00 ahead of 09:00.
    slip(2, 1, "岱禾公司", thisMonth(1, "08:00:00"), 3, "00010125000102", "30");
    slip(3, 1, "岱禾公司", "2001-01-01 09:00:00", 2, "00010101010103");
    TFrm_jkcx f;
    f.show();
    ui::ListGrid *g = f.DBGridEh1;
    // Every status of this month, by time.
    QCOMPARE(drive::column(g, QStringLiteral("id")), (QStringList{"2", "1"}));
    QCOMPARE(g->cellText(0, 2), QStringLiteral("已交款"));
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(1), QStringLiteral("2"));
    // The query list totals every status: 30 + 20 = 50.00.
    QCOMPARE(g->footerCellText(4), QStringLiteral("50.00"));
    QVERIFY(!f.RzPanel2->RzCheckBox4->isVisible());
    // Ticking RzCheckBox2 narrows the list to status 2, which leaves slip 1 only; clicking it
    // again undoes that.
    f.RzPanel2->RzCheckBox2->click();
    QCOMPARE(drive::column(g, QStringLiteral("id")), QStringList{"1"});
    f.RzPanel2->RzCheckBox2->click();
    // Moving the start date back to 2001 brings slip 3 in, first by time.
    f.RzPanel2->RzDateTimePicker1->setDate(QDate(2001, 1, 1));
    QCOMPARE(drive::column(g, QStringLiteral("id")), (QStringList{"3", "2", "1"}));
    // The slip number is matched on a part of it: "5000102" occurs only in slip 2's number.
    drive::type(f.RzPanel2->RzEdit1, QStringLiteral("5000102"));
    QCOMPARE(drive::column(g, QStringLiteral("id")), QStringList{"2"});
    f.RzPanel2->RzEdit1->clear();
    QCOMPARE(f.RzPanel2->operatorBoxes.size(), 2);
    // Box 1 is operator 2, who owns only slip 1.
    f.RzPanel2->operatorBoxes[1]->click();   // 李四
    QCOMPARE(drive::column(g, QStringLiteral("id")), QStringList{"1"});
}

void TestPayment::queryOpensTheSlip()
{
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "00010225000101");
    cashRow(1, 2, thisMonth(1, "07:00:00"), "5", 1, "一号的");
    cashRow(0, 2, thisMonth(1, "07:30:00"), "6", 1, "未交的");
    TFrm_jkcx f;
    f.show();
    QStringList seen;
    // onModal inspects the hand-in form while it runs modally, which shows which view and which
    // rows the query opened it on.
    auto w = drive::onModal<TFrm_jkqd>([&](TFrm_jkqd *d) {
        seen << QString::number(int(d->selection().view)) << d->RzEdit1->text()
             << drive::column(d->DBGridEh1, QStringLiteral("jkcontent")).join(u',');
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(w->ran);
    // RzBitBtn2 opens the current slip in the Slip view, showing its number and only its own row,
    // not operator 2's open row.
    QCOMPARE(seen, (QStringList{QString::number(int(payment::ListView::Slip)), "00010225000101", "一号的"}));
    seen.clear();
    auto w2 = drive::onModal<TFrm_jkqd>([&](TFrm_jkqd *d) {
        seen << QString::number(int(d->selection().view)) << QString::number(d->selection().operId)
             << drive::column(d->DBGridEh1, QStringLiteral("jkcontent")).join(u',');
    });
    f.N7->trigger();
    QVERIFY(w2->ran);
    // N7 opens the DueThen view for the slip's operator, 2. It lists that operator's handed-in row
    // and the open row booked before the slip.
    QCOMPARE(seen, (QStringList{QString::number(int(payment::ListView::DueThen)), "2", "一号的,未交的"}));
    // Nothing opens from an empty list.
    drive::type(f.RzPanel2->RzEdit1, QStringLiteral("zzz"));
    QCOMPARE(f.DBGridEh1->rowCount(), 0);
    auto w3 = drive::onModal<TFrm_jkqd>([](TFrm_jkqd *) {});
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    f.N7->trigger();
    // settle lets any queued event run before the check, so a late-opening form would still be
    // caught.
    tevents::settle();   // anything the clicks queued has run
    QVERIFY(!w3->ran);
}

// Builds the program's entry point, which runs every private slot above as a test, with init and
// cleanup around each one.
QTEST_MAIN(TestPayment)
#include "tst_payment.moc"
