// Widget tests of the payment confirmation (交款确认).
#include "tests/freight/settlement/tst_jkqd_fixture.h"

using namespace common;

// Drives the payment confirmation form TFrm_jkqr through its widgets against a fresh database
// built in init and dropped in cleanup. Each test seeds slips and cash-book rows, shows the form,
// then clicks buttons, grid cells, check boxes or menu items, and checks both the grids and the
// t_Payment and t_log tables. A MessageRecorder captures each message box and supplies the
// answers. OtherCopy writes to the same database file while the form is open, so the tests can
// check which rows the form acts on.
class TestJkqr : public QObject {
    Q_OBJECT
private slots:
    // A new database per test keeps the slips, marks and log rows seeded by one test out of the
    // next.
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(); }
    void cleanup() { m_db.reset(); }

    void confirmationOpens();
    void confirmationMarksByClick();
    void confirmationSelectAllAndConfirm();
    void confirmationRefusals();
    void confirmationButtonState();
    void confirmationOperatorBoxes();
    void confirmationFailure();
    void confirmationTakesTheSlipsShown();
    void confirmationPrintTakesTheRowsShown();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestJkqr::confirmationOpens()
{
    // Slip 1 has status 2 and slip 2 has status 3. Slip 3 is unmarked, and slip 4 falls long
    // before this month. The marks on slips 1 and 2 check that opening the form clears them.
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "00010225000101", "20", "1");
    slip(2, 1, "岱禾公司", thisMonth(2, "08:00:00"), 3, "00010125000202", "30", "1");
    slip(3, 1, "岱禾公司", thisMonth(2, "09:00:00"), 2, "00010125000203", "40.5");
    slip(4, 1, "岱禾公司", "2001-01-01 09:00:00", 2, "00010101010104");
    cashRow(3, 1, thisMonth(2, "08:30:00"), "40.5", 1, "三号的");
    cashRow(1, 2, thisMonth(1, "07:30:00"), "20", 1, "一号的");
    cashRow(3, 1, thisMonth(2, "08:10:00"), "1", -1, "三号先的");   // booked earlier, stored later
    TFrm_jkqr f;
    f.show();
    // The current slip's details are there from the opening on.
    QCOMPARE(drive::column(f.DBGridEh2, QStringLiteral("jkcontent")), QStringList{"一号的"});
    // Marks of an earlier use are gone, on every slip.
    QCOMPARE(one("select count(*) from t_Payment where ifsel='1'"), QStringLiteral("0"));
    // By default only the 待审核 box (RzCheckBox2) is ticked. The 已交款 box (RzCheckBox3) is clear and
    // RzCheckBox1 is hidden.
    QVERIFY(f.RzPanel2->RzCheckBox2->isChecked());
    QVERIFY(!f.RzPanel2->RzCheckBox3->isChecked());
    QVERIFY(!f.RzPanel2->RzCheckBox1->isVisible());
    QVERIFY(f.RzBitBtn2->isEnabled());
    const QDate today = QDate::currentDate();
    // The date range opens on the first of the current month and ends today.
    QCOMPARE(f.RzPanel2->RzDateTimePicker1->date(), QDate(today.year(), today.month(), 1));
    QCOMPARE(f.RzPanel2->RzDateTimePicker2->date(), today);
    ui::ListGrid *g = f.DBGridEh1;
    // Only slips 1 and 3 qualify. Slip 2's status 3 is excluded by the 待审核-only default, and slip
    // 4 lies before the first of the month.
    QCOMPARE(drive::column(g, QStringLiteral("id")), (QStringList{"1", "3"}));
    QCOMPARE(g->cellText(0, 3), QStringLiteral("待审核"));
    QCOMPARE(g->cellText(1, 5), QStringLiteral("40.50"));
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(1), QStringLiteral("2"));
    // The footer shows the count of 2 in column 1 and the amount sum 20 + 40.5 = 60.50 in column
    // 5.
    QCOMPARE(g->footerCellText(5), QStringLiteral("60.50"));
    // The details follow a click on a slip.
    clickCell(g, 1, 2);
    // The slip's rows by time.
    QCOMPARE(drive::column(f.DBGridEh2, QStringLiteral("jkcontent")), (QStringList{"三号先的", "三号的"}));
    // Outgoings -1 shows as 支出 and 1 as 收入.
    QCOMPARE(f.DBGridEh2->cellText(0, 1), QStringLiteral("支出"));
    QCOMPARE(f.DBGridEh2->cellText(1, 1), QStringLiteral("收入"));
    // The footer nets the rows: income 40.5 minus outgoing 1 gives 39.50.
    QCOMPARE(f.DBGridEh2->footerCellText(3), QStringLiteral("39.50"));
    // Every reopening of the slip list loads the details of its current
    // (first) slip again.
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);   // 全不选 reopens the list
    QCOMPARE(drive::column(f.DBGridEh2, QStringLiteral("jkcontent")), QStringList{"一号的"});
    // One box per operator, named by its id.
    QStringList boxes;
    // Each box's Tag property carries the operator id, and the boxes come ordered by that id.
    for (QCheckBox *b : f.RzPanel2->operatorBoxes)
        boxes << b->objectName() + u'=' + b->text() + u'=' + b->property("Tag").toString();
    QCOMPARE(boxes, (QStringList{"RCB_user1=岱禾公司=1", "RCB_user2=李四=2"}));
    // The first box sits at 67,83 and the next 96 pixels to its right.
    QCOMPARE(f.RzPanel2->operatorBoxes[0]->pos(), QPoint(67, 83));
    QCOMPARE(f.RzPanel2->operatorBoxes[1]->pos(), QPoint(163, 83));
}

// A click in column 0 toggles the slip's ifsel in the table, shows √ in the grid and leaves that
// row current. A second click clears the mark again.
void TestJkqr::confirmationMarksByClick()
{
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 2, "b");
    TFrm_jkqr f;
    f.show();
    ui::ListGrid *g = f.DBGridEh1;
    clickCell(g, 1, 0);
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"0", "1"}));
    QCOMPARE(g->cellText(1, 0), QStringLiteral("√"));
    QCOMPARE(g->currentRow(), 1);
    clickCell(g, 1, 0);
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"0", "0"}));
    // The popup item names the current mark and turns it over.
    g->setCurrentRow(0);
    // PopupMenu1Popup sets N1's text from the current row's mark: 不选 on a marked row, 选择 on an
    // unmarked one.
    f.PopupMenu1Popup();
    QCOMPARE(f.N1->text(), QStringLiteral("不选"));
    f.N1->trigger();
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"1", "0"}));
    f.PopupMenu1Popup();
    QCOMPARE(f.N1->text(), QStringLiteral("选择"));
}

// 全选 (RzBitBtn4) sets ifsel on every t_Payment row, slip 3 outside the dates included. The
// confirmation stamps only the listed slips, so slip 3 keeps status 2 and an empty examiner.
void TestJkqr::confirmationSelectAllAndConfirm()
{
    ui::MessageRecorder rec;
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "00010225000101");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 2, "00010225000102");
    slip(3, 2, "李四", "2001-01-01 09:00:00", 2, "00010201010103");   // outside the dates
    // The logged-in name 审核员 becomes the examineid and payeeid of each confirmed slip.
    fixture::Database::login(4, QStringLiteral("审核员"), QStringLiteral("04"));
    TFrm_jkqr f;
    f.show();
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
    // examinetime takes the clock at confirmation in the yyyy年MM月dd日HH时mm分ss秒 format; two seconds
    // of tolerance cover the click.
    QVERIFY(qAbs(stamp.secsTo(before)) <= 2);
    // One log row per confirmed slip, with xgid holding the slip id.
    QCOMPARE(rows("select xgid,logcontent from t_log order by id"), (QStringList{"1|交款单确认", "2|交款单确认"}));
    // Confirmed slips leave the default list; the button works again.
    QCOMPARE(f.DBGridEh1->rowCount(), 0);
    QVERIFY(f.RzBitBtn2->isEnabled());
}

void TestJkqr::confirmationRefusals()
{
    ui::MessageRecorder rec;
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 2, "b");
    TFrm_jkqr f;
    f.show();
    // With no slip marked, the form refuses before asking anything and leaves the list as it was.
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"先选择要确认的清单后方可进行确认！"});
    QCOMPARE(f.DBGridEh1->rowCount(), 2);
    rec.clear();
    clickCell(f.DBGridEh1, 0, 0);
    // Answering No to the question cancels the confirmation.
    rec.answers = {ui::IdNo};
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"确认要对交款单进行确认吗？"});
    QCOMPARE(f.DBGridEh1->rowCount(), 2);   // the restriction is lifted
    rec.clear();
    // With OperatorId 0 the form shows only 您没有操作权限, asks no question, and writes nothing to
    // t_Payment or t_log, even though slip 1 is marked.
    OperatorId = 0;
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), QStringList{"您没有操作权限"});
    QCOMPARE(one("select count(*) from t_Payment where status=3"), QStringLiteral("0"));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
}

void TestJkqr::confirmationButtonState()
{
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 3, "b");
    slip(3, 2, "李四", thisMonth(1, "10:00:00"), 1, "c");
    TFrm_jkqr f;
    f.show();
    // RzCheckBox2 is the 待审核 box and RzCheckBox3 the 已交款 box. The confirm button is enabled only
    // while 待审核 alone is ticked.
    f.RzPanel2->RzCheckBox3->click();                       // both ticked
    QVERIFY(!f.RzBitBtn2->isEnabled());
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("id")), (QStringList{"1", "2"}));
    f.RzPanel2->RzCheckBox2->click();                       // 已交款 only
    QVERIFY(!f.RzBitBtn2->isEnabled());
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("id")), QStringList{"2"});
    f.RzPanel2->RzCheckBox3->click();                       // none: every status
    QVERIFY(!f.RzBitBtn2->isEnabled());
    // With neither box ticked every status is listed, including slip 3's status 1.
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("id")), (QStringList{"1", "2", "3"}));
    f.RzPanel2->RzCheckBox2->click();
    QVERIFY(f.RzBitBtn2->isEnabled());
    // Typing a number that matches no paymentno empties the list with no button press, so the
    // filter follows each edit.
    drive::type(f.RzPanel2->RzEdit1, QStringLiteral("x"));
    QCOMPARE(f.DBGridEh1->rowCount(), 0);
}

void TestJkqr::confirmationOperatorBoxes()
{
    // Seven operators give seven boxes. At the form's default width the seventh wraps to a second
    // row.
    for (int i = 1; i <= 7; ++i)
        slip(i, i, QStringLiteral("操作员%1").arg(i), thisMonth(1, "08:00:00"), 2, QStringLiteral("n%1").arg(i));
    TFrm_jkqr f;
    f.show();
    QCOMPARE(f.RzPanel2->operatorBoxes.size(), 7);
    // Every box on the panel, rows 24 pixels apart.
    QSet<int> tops;
    for (QCheckBox *b : f.RzPanel2->operatorBoxes) {
        QVERIFY(b->geometry().right() < f.RzPanel2->width());
        tops << b->y();
    }
    QVERIFY(tops.contains(83));
    // The panel height is the lowest box top plus 30, e.g. 107 + 30 = 137 for a second row.
    QCOMPARE(f.RzPanel2->height(), *std::max_element(tops.begin(), tops.end()) + 30);
    // Narrower: more rows.
    const int rowsBefore = int(tops.size());
    // A narrower form fits fewer boxes per row. QTRY_VERIFY waits for the relayout to take effect.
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
    // Unticking both boxes again lists all seven slips.
    QCOMPARE(f.DBGridEh1->rowCount(), 7);
}

void TestJkqr::confirmationFailure()
{
    ui::MessageRecorder rec;
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 2, "b");
    // The trigger aborts only the log insert for slip 2. The check below shows that slip 1's stamp
    // is undone as well.
    conn().execRaw(QStringLiteral("create trigger fail before insert on t_log when new.xgid=2 begin select raise(abort,'x'); end"));
    TFrm_jkqr f;
    f.show();
    QTest::mouseClick(f.RzBitBtn4, Qt::LeftButton);
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要对交款单进行确认吗？", "操作失败！"}));
    // Both slips keep status 2 and no examineid, and the form keeps the button enabled and both
    // rows listed.
    QCOMPARE(rows("select status||ifnull(examineid,'') from t_Payment order by id"), (QStringList{"2", "2"}));
    QVERIFY(f.RzBitBtn2->isEnabled());
    QCOMPARE(f.DBGridEh1->rowCount(), 2);
}

// The confirmation takes the marked slips the list showed at the question;
// a slip another copy hands in and marks meanwhile is not confirmed.
void TestJkqr::confirmationTakesTheSlipsShown()
{
    ui::MessageRecorder rec;
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    slip(2, 2, "李四", thisMonth(1, "09:00:00"), 2, "b");
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqr f;
    f.show();
    clickCell(f.DBGridEh1, 0, 0);
    QStringList shownAtQuestion;
    // The hook runs while the question box is open. It records the listed ids, then inserts from
    // the other copy a marked, status-2 slip 3 that matches the list's filter.
    rec.onShow = [&](const ui::MessageRecorder::Box &b) {
        if (b.kind != ui::BoxKind::Question)
            return;
        shownAtQuestion = drive::column(f.DBGridEh1, QStringLiteral("id"));
        other.exec(QStringLiteral("insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,payeetime,"
                                  "paymentno,opername,ifsel) values(3,2,'") + thisMonth(1, "10:00:00")
                   + QStringLiteral("',2,10,'','','交款时','c','李四','1')"));
    };
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(shownAtQuestion, QStringList{"1"});
    QCOMPARE(texts(rec), (QStringList{"确认要对交款单进行确认吗？", "操作成功！"}));
    // Slip 2 was never marked and slip 3 arrived after the question, so both keep status 2.
    QCOMPARE(rows("select id,status from t_Payment order by id"), (QStringList{"1|3", "2|2", "3|2"}));
    QCOMPARE(rows("select xgid from t_log"), QStringList{"1"});
}

// "打印交款单" prints the slip's rows the detail list shows.
void TestJkqr::confirmationPrintTakesTheRowsShown()
{
    ui::MessageRecorder rec;
    QDir().mkpath(AppDir + QStringLiteral("report"));
    // The report template goes under AppDir/report, where the print looks for it.
    QVERIFY(QFile::copy(QStringLiteral(REPORT_DIR "/交款清单.fr3"), AppDir + QStringLiteral("report/交款清单.fr3")));
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "a");
    cashRow(1, 2, thisMonth(1, "07:00:00"), "5", 1, "一号的");
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqr f;
    f.show();
    QCOMPARE(f.DBGridEh2->rowCount(), 1);
    // This row is written by the other copy after the detail grid has loaded slip 1's single row.
    other.exec(QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
        "values(1,8,'托运单',1,2,'") + thisMonth(1, "07:30:00") + QStringLiteral("','后来的',30,'收取货物','某人')"));
    QStringList printed;
    // The handler runs when the preview window opens modally. It collects the jkcontent of every
    // record in PrintHost's AQ_jkd query.
    auto w = drive::onModal<report::PreviewWindow>([&](report::PreviewWindow *) {
        const report::CalcQuery &q = PrintHost().AQ_jkd;
        for (int i = 0; i < q.recordCount(); ++i)
            printed << q.value(i, QStringLiteral("jkcontent")).toString();
    });
    f.N18->trigger();
    // w->ran proves the preview opened, so an empty printed list cannot pass unnoticed.
    QVERIFY(w->ran);
    QCOMPARE(printed, QStringList{"一号的"});
}

// ---------------------------------------------------------------- query

QTEST_MAIN(TestJkqr)
#include "tst_jkqr.moc"
