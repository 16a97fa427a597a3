// The vehicle list and the vehicle dialog driven as the operator would.
#include "freight/masterdata/Carinfo.h"
#include "freight/masterdata/Clmng.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace common;

namespace {

using tsql::conn;
using tsql::exec;
// The first field of the first row.
QString one(const QString &sql) { return tsql::value(sql); }

// Inserts vehicles 6001 (status 0, idle) and 6002 (status 2, repair). The tests rely on 6001
// listing as row 0 and 6002 as row 1, and on the next proposed code being 6003.
void twoVehicles()
{
    exec(QStringLiteral("insert into t_carinfo(carno,vin,carmobile,carhoner,status) values"
                        "('6001','京A12345','13800000000','张师傅',0),"
                        "('6002','沪B77777','13900000000','李师傅',2)"));
}

} // namespace

// Each widget test gets its own database file: init builds it before every test function, and
// before every data row, and cleanup drops it. Rows inserted by one test therefore never reach the
// next.
class TestClmng : public QObject {
    Q_OBJECT
private slots:
    // The fixture database must exist before fixture::Database::login is called.
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(); }
    // Resetting the pointer destroys the fixture before the next init creates a fresh one.
    void cleanup() { m_db.reset(); }

    void listAndSearch();
    void addSeriesStaysOpen();
    void addDuplicateProposesAgain();
    void editKeepsCodeUnique();
    void editKeepsLongerStoredTexts();
    void deleteChecksLoadingLists();
    void deleteAllListedOnly();
    void deleteRefusedWhenUsedMeanwhile_data();
    void deleteRefusedWhenUsedMeanwhile();
    void pickProtocol_data();
    void pickProtocol();

private:
    // Owns the per-test database; deleteRefusedWhenUsedMeanwhile opens a second connection on its
    // dir.dbPath().
    std::unique_ptr<fixture::Database> m_db;
};

// Column 2 shows the status code as text, and the footer shows a label and the row count. The
// search box filters on the contact, the plate and the mobile number.
void TestClmng::listAndSearch()
{
    twoVehicles();
    TFrm_clmng f;
    f.show();
    QCOMPARE(f.DBGridEh1->rowCount(), 2);
    QCOMPARE(f.DBGridEh1->cellText(0, 2), QStringLiteral("空闲"));
    QCOMPARE(f.DBGridEh1->cellText(1, 2), QStringLiteral("维修"));
    QCOMPARE(f.DBGridEh1->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(f.DBGridEh1->footerCellText(1), QStringLiteral("2"));
    drive::type(f.RzEdit1, QStringLiteral("李师"));
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("vin")), QStringList{"沪B77777"});
    f.RzEdit1->clear();
    // Lower-case "a123" still finds 京A12345, so the plate match ignores case.
    drive::type(f.RzEdit1, QStringLiteral("a123"));
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("vin")), QStringList{"京A12345"});
    // setText sends no key events, yet the list changes from 6001 to 6002, so the filter follows
    // text changes rather than key presses.
    f.RzEdit1->setText(QStringLiteral("1390"));
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("carno")), QStringList{"6002"});
}

// Enter in the status box or the OK button saves and keeps the dialog open. The dialog then
// proposes the next code, empties the plate, resets the status to 空闲 and puts focus back on the
// plate. Escape finally closes it.
void TestClmng::addSeriesStaysOpen()
{
    ui::MessageRecorder rec;
    TFrm_clmng f;
    f.show();
    QStringList seen;
    // The watch must be armed before the click, because the click opens a modal dialog whose exec
    // blocks until it closes. The timer fires inside that nested loop.
    auto w = drive::onModal<TFrm_carinfo>([&](TFrm_carinfo *d) {
        seen << d->RE_carno->text() << d->RCB_status->currentText() << QApplication::focusWidget()->objectName();
        QVERIFY(d->RE_carno->isReadOnly());
        drive::type(d->RE_vin, QStringLiteral("京A12345"));
        QTest::keyClick(d->RE_vin, Qt::Key_Return);
        drive::type(d->RE_carhoner, QStringLiteral("张师傅"));
        QTest::keyClick(d->RE_carhoner, Qt::Key_Return);
        drive::type(d->RE_carmobile, QStringLiteral("13800000000"));
        QTest::keyClick(d->RE_carmobile, Qt::Key_Return);
        // Index 1 is saved as status 1, the last character of the concatenation checked below
        // (…138000000001).
        d->RCB_status->setCurrentIndex(1);
        // Enter in the status box saves.
        QTest::keyClick(d->RCB_status, Qt::Key_Return);
        seen << d->RE_carno->text() << d->RE_vin->text() << d->RCB_status->currentText()
             << QApplication::focusWidget()->objectName() << (d->isVisible() ? "open" : "closed");
        // The same plate number again: codes must differ, plates may not.
        drive::type(d->RE_vin, QStringLiteral("京A12345"));
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        // Still the same dialog: the second save with a repeated plate was accepted and the code
        // moved on to 6003.
        seen << d->RE_carno->text();
        QTest::keyClick(d->RE_vin, Qt::Key_Escape);
    });
    // Returns only after the Escape inside the watch has closed the dialog.
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    QVERIFY(w->ran);
    // No message box appeared at all, so a repeated plate number is never refused.
    QVERIFY(rec.boxes.empty());
    QCOMPARE(seen, (QStringList{"6001", "空闲", "RE_vin", "6002", "", "空闲", "RE_vin", "open", "6003"}));
    QCOMPARE(one(QStringLiteral("select carno||vin||carhoner||carmobile||status from t_carinfo where carno='6001'")),
             QStringLiteral("6001京A12345张师傅138000000001"));
    QCOMPARE(one(QStringLiteral("select count(*) from t_carinfo where vin='京A12345'")), QStringLiteral("2"));
    // The list reloaded after the dialog closed: it now shows the two saved vehicles.
    QCOMPARE(f.DBGridEh1->rowCount(), 2);
}

// The dialog is shown, not executed, so each click saves synchronously. A taken code brings a
// message and the next free code in its place, with OK still enabled.
void TestClmng::addDuplicateProposesAgain()
{
    ui::MessageRecorder rec;
    twoVehicles();
    TFrm_carinfo d;
    d.RE_carno->setText(QStringLiteral("6002"));
    d.show();
    d.RE_vin->setText(QStringLiteral("粤C1"));
    QTest::mouseClick(d.RBB_ok, Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{"车辆代码已经存在！"});
    QCOMPARE(d.RE_carno->text(), QStringLiteral("6003"));
    QVERIFY(d.RBB_ok->isEnabled());
    // Two blanks count as an empty plate, so the plate text is trimmed before the check.
    d.RE_vin->setText(QStringLiteral("  "));
    QTest::mouseClick(d.RBB_ok, Qt::LeftButton);
    QCOMPARE(rec.lastText(), QStringLiteral("车辆代码或车牌号为空！"));
    // Still two rows: neither refused attempt wrote anything.
    QCOMPARE(one(QStringLiteral("select count(*) from t_carinfo")), QStringLiteral("2"));
}

// Selecting row 1 (6002) makes the edit button open the dialog filled from that row. A code
// already held by another vehicle keeps the dialog open; restoring its own code saves and closes
// it.
void TestClmng::editKeepsCodeUnique()
{
    ui::MessageRecorder rec;
    twoVehicles();
    TFrm_clmng f;
    f.show();
    f.DBGridEh1->setCurrentRow(1);
    QStringList seen;
    auto w = drive::onModal<TFrm_carinfo>([&](TFrm_carinfo *d) {
        seen << d->RE_carno->text() << d->RE_vin->text() << d->RCB_status->currentText() << d->RE_carhoner->text();
        // A code of another vehicle (the code box is read-only; set as a stored duplicate would be).
        d->RE_carno->setText(QStringLiteral("6001"));
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        seen << (d->isVisible() ? "open" : "closed");
        d->RE_carno->setText(QStringLiteral("6002"));
        d->RCB_status->setCurrentIndex(0);
        // retype clears the stored contact before typing, so the new text replaces it instead of
        // being appended.
        drive::retype(d->RE_carhoner, QStringLiteral("王师傅"));
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        seen << (d->isVisible() ? "open" : "closed");
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(w->ran);
    QCOMPARE(seen, (QStringList{"6002", "沪B77777", "维修", "李师傅", "open", "closed"}));
    // Exactly one message, from the duplicate; the successful save shows none.
    QCOMPARE(rec.texts(), QStringList{"车辆信息已经存在！"});
    QCOMPARE(one(QStringLiteral("select carhoner||status from t_carinfo where carno='6002'")), QStringLiteral("王师傅0"));
    // The list reloaded after the edit: row 1 now shows status 0 as 空闲.
    QCOMPARE(f.DBGridEh1->cellText(1, 2), QStringLiteral("空闲"));
}

// The plate number takes 10 GBK bytes and the contact 20 as typed; longer
// stored texts stay exactly as they were.
void TestClmng::editKeepsLongerStoredTexts()
{
    ui::MessageRecorder rec;
    const QString plate = QStringLiteral("京A12345挂车");          // 11 bytes
    const QString contact = QStringLiteral("张师傅李师傅王师傅赵师傅");   // 24 bytes
    exec(QStringLiteral("insert into t_carinfo(carno,vin,carmobile,carhoner,status) values('6001','%1','1','%2',0)")
             .arg(plate, contact));
    TFrm_clmng f;
    f.show();
    f.DBGridEh1->setCurrentRow(0);
    QStringList seen;
    auto w = drive::onModal<TFrm_carinfo>([&](TFrm_carinfo *d) {
        seen << d->RE_vin->text() << d->RE_carhoner->text();
        d->RE_carhoner->setFocus();
        // Moves the cursor to the end without selecting, so the typed "a" would append rather than
        // replace the text.
        d->RE_carhoner->end(false);
        drive::type(d->RE_carhoner, QStringLiteral("a"));
        // The text is unchanged: the 24-byte contact is already over the 20-byte limit, so the
        // extra "a" is refused.
        seen << d->RE_carhoner->text();
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(w->ran);
    QCOMPARE(seen, (QStringList{plate, contact, contact}));
    // Saving without changes writes both over-long texts back unchanged.
    QCOMPARE(one(QStringLiteral("select vin||'/'||carhoner from t_carinfo where carno='6001'")), plate + u'/' + contact);
    // A new plate stops at 10 bytes: 京A and seven digits.
    auto w2 = drive::onModal<TFrm_carinfo>([&](TFrm_carinfo *d) {
        drive::type(d->RE_vin, QStringLiteral("京A12345678"));
        seen = {d->RE_vin->text()};
        // reject closes the dialog, so exec returns to the click below.
        d->reject();
    });
    QTest::mouseClick(f.RzBitBtn3, Qt::LeftButton);
    QVERIFY(w2->ran);
    // 京 takes 2 GBK bytes, A takes 1 and 1234567 takes 7, which makes 10. The digit 8 would be the
    // 11th byte and is dropped.
    QCOMPARE(seen, QStringList{QStringLiteral("京A1234567")});
}

// A loading-list row whose clid is 6001's id makes that vehicle in use. Both the single delete and
// the delete-all are then refused without first asking.
void TestClmng::deleteChecksLoadingLists()
{
    ui::MessageRecorder rec;
    twoVehicles();
    const QString id1 = one(QStringLiteral("select id from t_carinfo where carno='6001'"));
    exec(QStringLiteral("insert into t_zcd(zcdh,clid) values('Z1',") + id1 + u')');
    TFrm_clmng f;
    f.show();
    f.DBGridEh1->setCurrentRow(0);
    f.N7Click();
    // Only the refusal text appears, so the in-use check comes before the confirmation question.
    QCOMPARE(rec.texts(), QStringList{"本车辆已经使用过，不能删除！"});
    f.N8Click();
    QCOMPARE(rec.lastText(), QStringLiteral("已有车辆被使用过，不能全部删除！"));
    rec.clear();
    f.DBGridEh1->setCurrentRow(1);
    f.N7Click();
    // Only the question is shown, and 6002 is gone afterwards, so the recorder's default answer
    // confirms.
    QCOMPARE(rec.texts(), QStringList{"确认要删除车牌号为沪B77777的车辆吗？"});
    QCOMPARE(one(QStringLiteral("select group_concat(carno) from t_carinfo")), QStringLiteral("6001"));
    QCOMPARE(f.DBGridEh1->rowCount(), 1);
}

// Delete-all removes only the vehicles the filtered list shows. Here that is 6002 alone, because
// the search "沪" hides 6001.
void TestClmng::deleteAllListedOnly()
{
    ui::MessageRecorder rec;
    twoVehicles();
    TFrm_clmng f;
    f.show();
    drive::type(f.RzEdit1, QStringLiteral("沪"));
    // The first question is answered No and deletes nothing. The second uses the recorder's
    // default answer, which deletes.
    rec.answers = {ui::IdNo};
    f.N8Click();
    QCOMPARE(one(QStringLiteral("select count(*) from t_carinfo")), QStringLiteral("2"));
    f.N8Click();
    QCOMPARE(rec.texts(), (QStringList{"确认要删除全部车辆信息吗？", "确认要删除全部车辆信息吗？"}));
    QCOMPARE(one(QStringLiteral("select group_concat(carno) from t_carinfo")), QStringLiteral("6001"));
}

// While the delete question is open another copy saves a loading list with
// the vehicle: "是" refuses with the in-use message and the vehicle stays.
void TestClmng::deleteRefusedWhenUsedMeanwhile_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("删除") << false << "确认要删除车牌号为京A12345的车辆吗？" << "本车辆已经使用过，不能删除！";
    QTest::newRow("全部删除") << true << "确认要删除全部车辆信息吗？" << "已有车辆被使用过，不能全部删除！";
}

// A second connection on the same file stands in for another running copy. It inserts a loading
// list for 6001 while the question box is up. Both rows survive, so the in-use check runs again
// after the answer.
void TestClmng::deleteRefusedWhenUsedMeanwhile()
{
    QFETCH(bool, all);
    QFETCH(QString, question);
    QFETCH(QString, refusal);
    ui::MessageRecorder rec;
    twoVehicles();
    const QString id1 = one(QStringLiteral("select id from t_carinfo where carno='6001'"));
    db::Connection other(QStringLiteral("other_copy"));
    other.open(m_db->dir.dbPath());
    // onShow fires for every box. Matching the question text keeps the later refusal box from
    // inserting a second loading list.
    rec.onShow = [&](const ui::MessageRecorder::Box &b) {
        if (b.text == question) {
            db::Query q(other, QStringLiteral("insert into t_zcd(zcdh,clid,ifjs) values('Z1',:clid,0)"));
            q.bind(QStringLiteral("clid"), id1.toLongLong());
            q.exec();
        }
    };
    TFrm_clmng f;
    f.show();
    // Row 0 must be 6001, as the next line checks, for the expected question naming 京A12345 to
    // match.
    f.DBGridEh1->setCurrentRow(0);
    QCOMPARE(f.DBGridEh1->currentValue(QStringLiteral("carno")).toString(), QStringLiteral("6001"));
    if (all)
        f.N8Click();
    else
        f.N7Click();
    QCOMPARE(rec.texts(), (QStringList{question, refusal}));
    QCOMPARE(one(QStringLiteral("select group_concat(carno) from (select carno from t_carinfo order by carno)")),
             QStringLiteral("6001,6002"));
    QCOMPARE(f.DBGridEh1->rowCount(), 2);
    // The refused delete leaves no transaction open on the main connection.
    QVERIFY(!conn().inTransaction());
}

// tag is the pickTag expected after exec. A double-click, even below an empty list, gives 1. Esc
// and 关闭 end with 2, the same value the test sets before exec.
void TestClmng::pickProtocol_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("tag");
    QTest::newRow("double-click") << "dblclick" << 1;
    QTest::newRow("Esc") << "esc" << 2;
    QTest::newRow("关闭") << "close" << 2;
    QTest::newRow("double-click on an empty list") << "empty" << 1;
}

void TestClmng::pickProtocol()
{
    QFETCH(QString, how);
    QFETCH(int, tag);
    twoVehicles();
    // The same driver serves both the directly executed list and the one that PickVehicle opens,
    // so `how` is captured by value.
    auto drivePicker = [how](TFrm_clmng *l) {
        if (how == u"dblclick") {
            drive::doubleClickRow(l->DBGridEh1, 1);
        } else if (how == u"empty") {
            drive::type(l->RzEdit1, QStringLiteral("无此车"));
            // With no vehicle matching "无此车", row -1 double-clicks near the bottom of the empty
            // viewport.
            drive::doubleClickRow(l->DBGridEh1, -1);
        } else if (how == u"esc") {
            QTest::keyClick(l->RzEdit1, Qt::Key_Escape);
        } else {
            QTest::mouseClick(l->RBBtn_close, Qt::LeftButton);
        }
    };
    // Armed before exec, which blocks until the picker closes.
    auto w = drive::onModal<TFrm_clmng>(drivePicker);
    TFrm_clmng f;
    f.pickTag = 2;
    f.exec();
    QVERIFY(w->ran);
    QCOMPARE(f.pickTag, tag);

    auto w2 = drive::onModal<TFrm_clmng>(drivePicker);
    // PickVehicle runs its own picker. It returns a value exactly when the list ends with tag 1,
    // as the next check requires.
    const auto picked = PickVehicle(nullptr);
    QVERIFY(w2->ran);
    QCOMPARE(picked.has_value(), tag == 1);
    // Row 1 is 6002, stored with status 2.
    if (how == u"dblclick") {
        // A vehicle under repair is offered too.
        QCOMPARE(picked->carno, QStringLiteral("6002"));
        QCOMPARE(picked->vin, QStringLiteral("沪B77777"));
        QCOMPARE(picked->carhoner, QStringLiteral("李师傅"));
        QCOMPARE(picked->status, 2);
        QVERIFY(picked->id > 0);
    } else if (how == u"empty") {
        // Double-clicking an empty list still yields a value, but with id 0 and an empty plate.
        QCOMPARE(picked->id, 0);
        QCOMPARE(picked->vin, QString());
    }
}

QTEST_MAIN(TestClmng)
#include "tst_clmng.moc"
