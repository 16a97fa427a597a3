// Widget tests of the cash-book hand-in list and payment-slip view (交款清单).
#include "tests/freight/settlement/tst_jkqd_fixture.h"
#include "tests/freight/common/tst_print_fixture.h"

using namespace common;

class TestJkqd : public QObject {
    Q_OBJECT
private slots:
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
    void handInToTheFen();
    void printingRefusesChangedRows();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestJkqd::handInViewListsTheOpenRows()
{
    threeOpenRows();
    TFrm_jkqd f;
    f.show();
    // With no tag set the dialog opens in the HandIn view: the hand-in button shows and the slip
    // header panel RzPanel3 stays hidden.
    QCOMPARE(f.selection().view, settlement::ListView::HandIn);
    QVERIFY(f.RzBitBtn2->isVisible());
    QVERIFY(!f.RzPanel3->isVisible());
    ui::ListGrid *g = f.DBGridEh1;
    // Only operator 1's rows with paymentid 0 are listed, by time: 别人的 belongs to operator 2 and
    // 已交 to slip 9.
    QCOMPARE(drive::column(g, QStringLiteral("jkcontent")), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(columnTexts(g, 1), (QStringList{"收入", "收入", "支出"}));
    // Amounts are signed by direction, so the expense 丙 shows as -3.50 and the footer total is
    // 12.50 + 13.50 − 3.50 = 22.50 over a count of 3.
    QCOMPARE(columnTexts(g, 3), (QStringList{"12.50", "13.50", "-3.50"}));
    QCOMPARE(g->cellText(0, 4), QStringLiteral("2025年03月01日08时00分00秒"));
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(1), QStringLiteral("3"));
    QCOMPARE(g->footerCellText(3), QStringLiteral("22.50"));
}

void TestJkqd::handInWritesTheSlipAndCloses()
{
    ui::MessageRecorder rec;
    threeOpenRows();
    TFrm_jkqd f;
    f.show();
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", "操作成功！"}));
    QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Question);
    QVERIFY(!f.isVisible());
    QCOMPARE(f.result(), int(QDialog::Accepted));
    // The new slip gets id 1, status 2 and the 22.5 of the three rows, under the logged-in
    // operator's name.
    QCOMPARE(rows("select id,status,totel,opername from t_Payment"), QStringList{"1|2|22.5|岱禾公司"});
    QCOMPARE(rows("select jkcontent from t_paymentdetail where paymentid=1 order by id"), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(one("select logcontent from t_log where xgid=1 and xgtype='交款单'"), QStringLiteral("操作员交款"));
}

void TestJkqd::handInAnsweredNo()
{
    ui::MessageRecorder rec;
    // The recorded No answers the confirmation, so no second box follows, the dialog stays open
    // and no slip is written.
    rec.answers = {ui::IdNo};
    threeOpenRows();
    TFrm_jkqd f;
    f.show();
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"确认要交款吗？"});
    QVERIFY(f.isVisible());
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
}

void TestJkqd::handInWithoutOperator()
{
    ui::MessageRecorder rec;
    threeOpenRows();
    // With OperatorId cleared the refusal comes before the confirmation, which is never asked.
    OperatorId = 0;
    TFrm_jkqd f;
    f.show();
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"您没有操作权限！"});
    QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Error);
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
}

void TestJkqd::handInFailureKeepsEverything()
{
    ui::MessageRecorder rec;
    threeOpenRows();
    // The trigger makes the log insert abort; the checks below expect the slip and the row updates
    // undone with it and the grid left as it was.
    conn().execRaw(QStringLiteral("create trigger fail before insert on t_log begin select raise(abort,'disk full'); end"));
    TFrm_jkqd f;
    f.show();
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", "操作失败！"}));
    QVERIFY(f.isVisible());
    QCOMPARE(f.DBGridEh1->rowCount(), 3);
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
    QCOMPARE(one("select count(*) from t_paymentdetail where paymentid=0 and operid=1"), QStringLiteral("3"));
    // Once the fault is gone the same dialog hands in.
    conn().execRaw(QStringLiteral("drop trigger fail"));
    rec.clear();
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", "操作成功！"}));
    // All three rows land on slip id 1, so the failed attempt used up no id.
    QCOMPARE(one("select count(*) from t_paymentdetail where paymentid=1"), QStringLiteral("3"));
}

void TestJkqd::slipView()
{
    threeOpenRows();
    // Slip 9 has status 3 and owns the 已交 row that threeOpenRows books.
    exec("insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,examinetime,payeetime,paymentno,opername) "
         "values(9,1,'2025-02-02 10:00:00',3,50,'审核员','收款员','2025年02月03日09时00分00秒','2025年02月02日10时00分00秒',"
         "'0001012502020','岱禾公司')");
    {
        TFrm_jkqd f;
        // A positive RzBitBtn1Tag names the slip and selects the Slip view, where RzPanel3 shows
        // its header read only, status 3 as 已交款, and the hand-in button is hidden.
        f.RzBitBtn1Tag = 9;
        f.show();
        QCOMPARE(f.selection().view, settlement::ListView::Slip);
        QVERIFY(!f.RzBitBtn2->isVisible());
        QVERIFY(f.RzPanel3->isVisible());
        QCOMPARE(f.RzPanel3->height(), 129);
        QCOMPARE((QStringList{f.RzEdit1->text(), f.RzEdit2->text(), f.RzEdit3->text(), f.RzEdit4->text(),
                              f.RzEdit5->text(), f.RzEdit6->text(), f.RzEdit7->text()}),
                 (QStringList{"0001012502020", "岱禾公司", "收款员", "2025年02月02日10时00分00秒", "审核员", "已交款",
                              "2025年02月03日09时00分00秒"}));
        QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("jkcontent")), QStringList{"已交"});
        QVERIFY(f.RzEdit1->isReadOnly());
    }
    TFrm_jkqd none;
    // No slip 42 exists: the header fields stay empty and no row is listed.
    none.RzBitBtn1Tag = 42;
    none.show();
    QVERIFY(none.RzEdit1->text().isEmpty() && none.RzEdit6->text().isEmpty());
    QCOMPARE(none.DBGridEh1->rowCount(), 0);
}

void TestJkqd::dueThenView()
{
    threeOpenRows();
    cashRow(0, 1, "2025-03-02 10:00:01", "8", 1, "后来的");
    TFrm_jkqd f;
    // A negative RzBitBtn1Tag selects the DueThen view, cut off at the time in DateTimePicker1.
    f.RzBitBtn1Tag = -1;
    f.RzBitBtn2Tag = -9;
    // The cut-off 10:00:00.500 keeps 丙 at 10:00:00 and drops 后来的 at 10:00:01, so times compare to
    // the second; the list also takes 已交 from slip 9, giving 50 + 12.50 + 13.50 − 3.50 = 72.50.
    f.DateTimePicker1->setDateTime(QDateTime(QDate(2025, 3, 2), QTime(10, 0, 0, 500)));
    f.show();
    QCOMPARE(f.selection().view, settlement::ListView::DueThen);
    QVERIFY(!f.RzBitBtn2->isVisible());
    QVERIFY(!f.RzPanel3->isVisible());
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("jkcontent")), (QStringList{"已交", "甲", "乙", "丙"}));
    QCOMPARE(f.DBGridEh1->footerCellText(3), QStringLiteral("72.50"));
}

void TestJkqd::printing()
{
    ui::MessageRecorder rec;
    // The 交款清单 template is copied into the report folder under AppDir so the print has a report to
    // fill.
    QDir().mkpath(AppDir + QStringLiteral("report"));
    QVERIFY(QFile::copy(QStringLiteral(REPORT_DIR "/交款清单.fr3"), AppDir + QStringLiteral("report/交款清单.fr3")));
    {
        TFrm_jkqd empty;
        empty.show();
        // threeOpenRows has not run yet, so the list is empty and printing is refused with a
        // message and no preview.
        QTest::mouseClick(empty.RzBitBtn3, Qt::LeftButton);
        QCOMPARE(texts(rec), QStringList{"没有选择相应的交款项目！"});
    }
    rec.clear();
    threeOpenRows();
    TFrm_jkqd f;
    f.show();
    QStringList printed;
    // The callback runs while the preview is modal and reads the rows the print put into
    // PrintHost's AQ_jkd query.
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *) {
        const report::CalcQuery &q = PrintHost().AQ_jkd;
        for (int i = 0; i < q.recordCount(); ++i)
            printed << q.value(i, QStringLiteral("jkcontent")).toString();
    });
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    QVERIFY(w->ran);
    QVERIFY(rec.boxes.empty());
    QCOMPARE(printed, (QStringList{"甲", "乙", "丙"}));
}

void TestJkqd::handInRefusesRowsNotShown_data()
{
    QTest::addColumn<bool>("duringQuestion");
    QTest::newRow("booked before 交款") << false;
    QTest::newRow("booked while the question is shown") << true;
}

// Another copy books a row after the list was shown: the hand-in is refused
// and writes nothing; the list the operator saw is still the list shown.
void TestJkqd::handInRefusesRowsNotShown()
{
    QFETCH(bool, duringQuestion);
    ui::MessageRecorder rec;
    threeOpenRows();
    // OtherCopy is given this test's database path and writes to it as another copy of the program
    // would.
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqd f;
    f.show();
    QCOMPARE(f.DBGridEh1->footerCellText(3), QStringLiteral("22.50"));
    const QString book = QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
        "values(0,8,'托运单',-1,1,'2025-03-03 08:00:00','别处的',30,'退款','某人')");
    // In the second case the row is booked from onShow as the question appears, so the check has
    // to run after the answer, not only when the button is pressed.
    if (duringQuestion)
        rec.onShow = [&](const ui::MessageRecorder::Box &b) {
            if (b.kind == ui::BoxKind::Question)
                other.exec(book);
        };
    else
        other.exec(book);
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    // The refusal uses StaleHandInText, and the grid keeps the three rows the operator saw instead
    // of reloading.
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", settlement::StaleHandInText()}));
    QVERIFY(f.isVisible());
    QCOMPARE(f.DBGridEh1->rowCount(), 3);
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
    // Four open rows: the three shown plus the one the other copy booked, none moved onto a slip.
    QCOMPARE(one("select count(*) from t_paymentdetail where paymentid=0 and operid=1"), QStringLiteral("4"));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
}

// The other copy hands the same rows in first: a second hand-in is refused
// and writes no empty slip.
void TestJkqd::handInAfterAnotherCopyHandedIn()
{
    ui::MessageRecorder rec;
    threeOpenRows();
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqd f;
    f.show();
    other.exec(QStringLiteral("insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,payeetime,paymentno,"
                              "opername) values(5,1,'2025-03-03 09:00:00',2,22,'','','别处交的','000101250303' || '01','岱禾公司')"));
    // The other copy moves all three shown rows onto its slip 5, leaving none open.
    other.exec(QStringLiteral("update t_paymentdetail set paymentid=5 where paymentid=0 and operid=1"));
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", settlement::StaleHandInText()}));
    QVERIFY(f.isVisible());
    // Only the other copy's slip exists; the refused hand-in wrote no slip with a zero total.
    QCOMPARE(rows("select id,totel from t_Payment"), QStringList{"5|22"});
    QCOMPARE(one("select count(*) from t_paymentdetail where paymentid=5"), QStringLiteral("3"));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
}

// The print takes the rows the list shows, not a row booked since.
void TestJkqd::printingTakesTheRowsShown()
{
    ui::MessageRecorder rec;
    QDir().mkpath(AppDir + QStringLiteral("report"));
    QVERIFY(QFile::copy(QStringLiteral(REPORT_DIR "/交款清单.fr3"), AppDir + QStringLiteral("report/交款清单.fr3")));
    threeOpenRows();
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqd f;
    f.show();
    // Booked after show as an income of operator 1, so a print that read the table afresh would
    // list 别处的.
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
    QCOMPARE(printed, (QStringList{"甲", "乙", "丙"}));
}

// The day's open rows in whole yuan, and two with jiao and fen that another
// copy's freight settlement booked: the list, its footer, the print, the
// stored slip, the confirmation and the query all say 125.65.
void TestJkqd::handInToTheFen()
{
    ui::MessageRecorder rec;
    printfixture::installTemplates();
    // Four whole-yuan rows, two of them 装车单 expenses, then two incomes with fen from another copy:
    // 101 + 102 − 150 − 88 + 100.25 + 60.40 = 125.65.
    cashRow(0, 1, "2025-03-01 08:00:00", "101", 1, "现付一");
    cashRow(0, 1, "2025-03-01 09:00:00", "102", 1, "现付二");
    cashRow(0, 1, "2025-03-01 10:00:00", "150", -1, "返款", QStringLiteral("装车单"));
    cashRow(0, 1, "2025-03-01 11:00:00", "88", -1, "付司机", QStringLiteral("装车单"));
    OtherCopy other(m_db->dir.dbPath());
    other.exec(QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) values"
        "(0,21,'托运单',1,1,'2025-03-01 12:00:00','托运费100.25',100.25,'运费结算','岱禾公司'),"
        "(0,22,'托运单',1,1,'2025-03-01 12:00:00','托运费60.40',60.4,'运费结算','岱禾公司')"));
    TFrm_jkqd f;
    f.show();
    ui::ListGrid *g = f.DBGridEh1;
    QCOMPARE(columnTexts(g, 3), (QStringList{"101.00", "102.00", "-150.00", "-88.00", "100.25", "60.40"}));
    QCOMPARE(g->footerCellText(1), QStringLiteral("6"));
    QCOMPARE(g->footerCellText(3), QStringLiteral("125.65"));

    // The print, exported to PDF from its preview.
    const QString pdf = m_db->dir.file(QStringLiteral("hand-in.pdf"));
    // The preview callback exports the report to PDF; printfixture::pdfText then reads its text
    // layer back.
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *p) { QVERIFY(p->exportPdfTo(pdf)); });
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    QVERIFY(w->ran);
    QVERIFY(rec.boxes.empty());
    printfixture::keep(pdf, QStringLiteral("hand-in-to-the-fen.pdf"));
    const QString printed = printfixture::pdfText(pdf);
    // The footer row: its caption, then (in the text layer after the
    // signature captions beside it) the total.
    const QString footer = printed.section(QStringLiteral("合计（共6笔）"), 1);
    QVERIFY2(footer.contains(QStringLiteral("125.65")), qPrintable(printed));
    QVERIFY2(printed.contains(QStringLiteral("100.25")) && printed.contains(QStringLiteral("60.40")), qPrintable(printed));

    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", "操作成功！"}));
    // The stored slip total keeps the fen.
    QCOMPARE(one("select totel from t_Payment"), QStringLiteral("125.65"));
    QCOMPARE(one("select count(*) from t_paymentdetail where paymentid=1"), QStringLiteral("6"));

    // 交款确认 lists the slip at 125.65 beside its rows; 交款查询 likewise.
    TFrm_jkqr qr;
    qr.show();
    QCOMPARE(qr.DBGridEh1->rowCount(), 1);
    // Column 5 of 交款确认's slip grid and column 4 of 交款查询's grid hold the slip total, and
    // DBGridEh2's footer sums the slip's rows.
    QCOMPARE(qr.DBGridEh1->cellText(0, 5), QStringLiteral("125.65"));
    QCOMPARE(qr.DBGridEh2->footerCellText(3), QStringLiteral("125.65"));
    TFrm_jkcx cx;
    cx.show();
    QCOMPARE(cx.DBGridEh1->rowCount(), 1);
    QCOMPARE(cx.DBGridEh1->cellText(0, 4), QStringLiteral("125.65"));
}

// Another copy changes a shown row's amount: the print is refused and
// nothing is printed or previewed.
void TestJkqd::printingRefusesChangedRows()
{
    ui::MessageRecorder rec;
    printfixture::installTemplates();
    threeOpenRows();
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqd f;
    f.show();
    // 乙 goes from 13.50 to 19.50 after the list was shown, so the shown rows no longer match the
    // table.
    other.exec(QStringLiteral("update t_paymentdetail set payje=19.5 where jkcontent='乙'"));
    auto w = drive::onModal<report::PreviewWindow>([](report::PreviewWindow *) {});
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"交款清单已经变动，请重新打开交款清单后再打印！"});
    QVERIFY(!w->ran);
    // The report query stays closed, so no stale row reaches a preview.
    QVERIFY(!PrintHost().AQ_jkd.isOpen());
}

// ---------------------------------------------------------------- confirmation

QTEST_MAIN(TestJkqd)
#include "tst_jkqd.moc"
