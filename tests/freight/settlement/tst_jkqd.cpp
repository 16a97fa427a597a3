// Widget tests of the cash-book hand-in list and payment-slip view (交款清单).
#include "tests/freight/settlement/tst_jkqd_fixture.h"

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

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestJkqd::handInViewListsTheOpenRows()
{
    threeOpenRows();
    TFrm_jkqd f;
    f.show();
    QCOMPARE(f.selection().view, settlement::ListView::HandIn);
    QVERIFY(f.RzBitBtn2->isVisible());
    QVERIFY(!f.RzPanel3->isVisible());
    ui::ListGrid *g = f.DBGridEh1;
    QCOMPARE(drive::column(g, QStringLiteral("jkcontent")), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(columnTexts(g, 1), (QStringList{"收入", "收入", "支出"}));
    QCOMPARE(columnTexts(g, 3), (QStringList{"12.00", "14.00", "-4.00"}));
    QCOMPARE(g->cellText(0, 4), QStringLiteral("2025年03月01日08时00分00秒"));
    QCOMPARE(g->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(g->footerCellText(1), QStringLiteral("3"));
    QCOMPARE(g->footerCellText(3), QStringLiteral("22.00"));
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
    QCOMPARE(rows("select id,status,totel,opername from t_Payment"), QStringList{"1|2|22|岱禾公司"});
    QCOMPARE(rows("select jkcontent from t_paymentdetail where paymentid=1 order by id"), (QStringList{"甲", "乙", "丙"}));
    QCOMPARE(one("select logcontent from t_log where xgid=1 and xgtype='交款单'"), QStringLiteral("操作员交款"));
}

void TestJkqd::handInAnsweredNo()
{
    ui::MessageRecorder rec;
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
    QCOMPARE(one("select count(*) from t_paymentdetail where paymentid=1"), QStringLiteral("3"));
}

void TestJkqd::slipView()
{
    threeOpenRows();
    exec("insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,examinetime,payeetime,paymentno,opername) "
         "values(9,1,'2025-02-02 10:00:00',3,50,'审核员','收款员','2025年02月03日09时00分00秒','2025年02月02日10时00分00秒',"
         "'0001012502020','岱禾公司')");
    {
        TFrm_jkqd f;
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
    f.RzBitBtn1Tag = -1;
    f.RzBitBtn2Tag = -9;
    f.DateTimePicker1->setDateTime(QDateTime(QDate(2025, 3, 2), QTime(10, 0, 0, 500)));
    f.show();
    QCOMPARE(f.selection().view, settlement::ListView::DueThen);
    QVERIFY(!f.RzBitBtn2->isVisible());
    QVERIFY(!f.RzPanel3->isVisible());
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("jkcontent")), (QStringList{"已交", "甲", "乙", "丙"}));
    QCOMPARE(f.DBGridEh1->footerCellText(3), QStringLiteral("72.00"));
}

void TestJkqd::printing()
{
    ui::MessageRecorder rec;
    QDir().mkpath(AppDir + QStringLiteral("report"));
    QVERIFY(QFile::copy(QStringLiteral(REPORT_DIR "/交款清单.fr3"), AppDir + QStringLiteral("report/交款清单.fr3")));
    {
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
    OtherCopy other(m_db->dir.dbPath());
    TFrm_jkqd f;
    f.show();
    QCOMPARE(f.DBGridEh1->footerCellText(3), QStringLiteral("22.00"));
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
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", settlement::StaleHandInText()}));
    QVERIFY(f.isVisible());
    QCOMPARE(f.DBGridEh1->rowCount(), 3);
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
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
    other.exec(QStringLiteral("update t_paymentdetail set paymentid=5 where paymentid=0 and operid=1"));
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QCOMPARE(texts(rec), (QStringList{"确认要交款吗？", settlement::StaleHandInText()}));
    QVERIFY(f.isVisible());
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

// ---------------------------------------------------------------- confirmation

QTEST_MAIN(TestJkqd)
#include "tst_jkqd.moc"
