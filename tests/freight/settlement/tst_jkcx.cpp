// Widget tests of the payment query (交款查询).
#include "tests/freight/settlement/tst_jkqd_fixture.h"

using namespace common;

class TestJkcx : public QObject {
    Q_OBJECT
private slots:
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(); }
    void cleanup() { m_db.reset(); }

    void queryFilters();
    void queryOpensTheSlip();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestJkcx::queryFilters()
{
    // Slip 1 belongs to operator 2 with status 2 and total 20, slip 2 to operator 1 with status 3
    // and total 30, and slip 3 lies far before the current month, so it is listed only once the
    // start date reaches 2001.
    slip(1, 2, "李四", thisMonth(2, "09:00:00"), 2, "00010225000201", "20");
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
    // The footer sums the listed totals: 20 + 30 = 50.00.
    QCOMPARE(g->footerCellText(4), QStringLiteral("50.00"));
    QVERIFY(!f.RzPanel2->RzCheckBox4->isVisible());
    // One click of RzCheckBox2 leaves only slip 1, whose status is 2; the second click restores
    // the list before the start date moves.
    f.RzPanel2->RzCheckBox2->click();
    QCOMPARE(drive::column(g, QStringLiteral("id")), QStringList{"1"});
    f.RzPanel2->RzCheckBox2->click();
    f.RzPanel2->RzDateTimePicker1->setDate(QDate(2001, 1, 1));
    QCOMPARE(drive::column(g, QStringLiteral("id")), (QStringList{"3", "2", "1"}));
    // RzEdit1 matches part of the slip number: 5000102 occurs in slip 2's 00010125000102 and in
    // neither other number.
    drive::type(f.RzPanel2->RzEdit1, QStringLiteral("5000102"));
    QCOMPARE(drive::column(g, QStringLiteral("id")), QStringList{"2"});
    f.RzPanel2->RzEdit1->clear();
    // The start date is still 2001 here, so choosing 李四 drops both of 岱禾公司's slips.
    QCOMPARE(f.RzPanel2->operatorBoxes.size(), 2);
    f.RzPanel2->operatorBoxes[1]->click();   // 李四
    QCOMPARE(drive::column(g, QStringLiteral("id")), QStringList{"1"});
}

void TestJkcx::queryOpensTheSlip()
{
    slip(1, 2, "李四", thisMonth(1, "08:00:00"), 2, "00010225000101");
    cashRow(1, 2, thisMonth(1, "07:00:00"), "5", 1, "一号的");
    cashRow(0, 2, thisMonth(1, "07:30:00"), "6", 1, "未交的");
    TFrm_jkcx f;
    f.show();
    QStringList seen;
    auto w = drive::onModal<TFrm_jkqd>([&](TFrm_jkqd *d) {
        seen << QString::number(int(d->selection().view)) << d->RzEdit1->text()
             << drive::column(d->DBGridEh1, QStringLiteral("jkcontent")).join(u',');
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(w->ran);
    // RzBitBtn2 opens the selected slip in the Slip view, with its number and only the row booked
    // on slip 1.
    QCOMPARE(seen, (QStringList{QString::number(int(settlement::ListView::Slip)), "00010225000101", "一号的"}));
    seen.clear();
    auto w2 = drive::onModal<TFrm_jkqd>([&](TFrm_jkqd *d) {
        seen << QString::number(int(d->selection().view)) << QString::number(d->selection().operId)
             << drive::column(d->DBGridEh1, QStringLiteral("jkcontent")).join(u',');
    });
    f.N7->trigger();
    QVERIFY(w2->ran);
    // N7 opens the DueThen view for the slip's operator 2; both cash rows are dated before the
    // slip's 08:00, so the row not yet handed in is listed beside the slip's own, by time.
    QCOMPARE(seen, (QStringList{QString::number(int(settlement::ListView::DueThen)), "2", "一号的,未交的"}));
    // Nothing opens from an empty list.
    drive::type(f.RzPanel2->RzEdit1, QStringLiteral("zzz"));
    // zzz matches no slip number, so with the grid empty neither RzBitBtn2 nor N7 may open a
    // dialog.
    QCOMPARE(f.DBGridEh1->rowCount(), 0);
    auto w3 = drive::onModal<TFrm_jkqd>([](TFrm_jkqd *) {});
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    f.N7->trigger();
    tevents::settle();   // anything the clicks queued has run
    QVERIFY(!w3->ran);
}

QTEST_MAIN(TestJkcx)
#include "tst_jkcx.moc"
