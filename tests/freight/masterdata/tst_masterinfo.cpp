// The vehicle, member and branch dialogs editing a record that another copy
// of the program deleted while the dialog was open.
#include "freight/masterdata/Carinfo.h"
#include "freight/masterdata/Clmng.h"
#include "freight/masterdata/Vipinfo.h"
#include "freight/masterdata/Vipmng.h"
#include "freight/masterdata/Wdinfo.h"
#include "freight/masterdata/WdinfoOps.h"
#include "freight/masterdata/Wdmng.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"
#include "tests/support/StatementHook.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace common;

namespace {

using tsql::exec;
QString one(const QString &sql) { return tsql::value(sql); }

// Runs the insert on the test connection and returns what db::Query::insert gives back; the test
// uses that value as the new row's id, both for the dialog's editId and for the other copy's
// delete.
qint64 insert(const QString &sql)
{
    db::Query q(tsql::conn(), sql);
    return q.insert();
}

} // namespace

class TestMasterInfo : public QObject {
    Q_OBJECT
private slots:
    // Each test function starts on a new fixture::Database, which cleanup destroys, so rows
    // inserted for one data row are gone before the next one runs.
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(); }
    void cleanup() { m_db.reset(); }

    void editOfDeletedRecordRefused_data();
    void editOfDeletedRecordRefused();
    void deleteAllTakesTheRowsShown_data();
    void deleteAllTakesTheRowsShown();
    void twoCopiesAddOneBranchName();

private:
    std::unique_ptr<fixture::Database> m_db;
};

// One row per dialog: the table it edits and the one error text it must show when its record has
// vanished before OK is clicked.
void TestMasterInfo::editOfDeletedRecordRefused_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");
    QTest::newRow("vehicle") << "t_carinfo" << "该车辆已被删除，不能保存修改！";
    QTest::newRow("member") << "t_vip" << "该会员已被删除，不能保存修改！";
    QTest::newRow("branch") << "t_netinfo" << "该网点已被删除，不能保存修改！";
}

void TestMasterInfo::editOfDeletedRecordRefused()
{
    QFETCH(QString, table);
    QFETCH(QString, message);
    ui::MessageRecorder rec;
    // A second named connection to the same database file plays the other copy of the program. Its
    // delete does not pass through the dialog's own connection, so the dialog learns of the delete
    // only when it saves.
    db::Connection other(QStringLiteral("other_copy"));
    other.open(m_db->dir.dbPath());
    // Row count before this test inserts anything. The final check expects the table to be back at
    // this count: the test's row is deleted by the other copy, and saving must not create it
    // again.
    const int before = one(QStringLiteral("select count(*) from ") + table).toInt();

    std::unique_ptr<ui::Dialog> dialog;
    QPushButton *ok = nullptr;
    qint64 id = 0;
    // Each branch inserts one record, opens its dialog in edit mode by setting editId to the new
    // id, fills the fields that identify the record, and retypes one further field. All of this
    // happens before the other copy deletes the record.
    if (table == u"t_carinfo") {
        id = insert(QStringLiteral("insert into t_carinfo(carno,vin,carhoner,carmobile,status) "
                                   "values('6001','京A12345','张师傅','13800000000',0)"));
        auto *d = new TFrm_carinfo;
        d->editId = int(id);
        d->RE_carno->setText(QStringLiteral("6001"));
        d->RE_vin->setText(QStringLiteral("京A12345"));
        d->show();
        drive::retype(d->RE_carhoner, QStringLiteral("王师傅"));
        ok = d->RBB_ok;
        dialog.reset(d);
    } else if (table == u"t_vip") {
        id = insert(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vipphones,pinyin,vippra) "
                                   "values('1','张三','13800000000','13800000000','ZHANGSAN',0)"));
        auto *d = new TFrm_vipinfo;
        d->editId = int(id);
        d->RNE_vipno->setIntValue(1);
        d->RE_vipname->setText(QStringLiteral("张三"));
        d->RE_mobile->setText(QStringLiteral("13800000000"));
        d->show();
        drive::retype(d->RE_content, QStringLiteral("改过"));
        ok = d->RBB_ok;
        dialog.reset(d);
    } else {
        id = insert(QStringLiteral("insert into t_netinfo(netname,netno,netshotname,Mnemoniccode,netcompanyname,localnet,"
                                   "sfpra1,fcpra1) values('广州','0004','粤','GZ','',0,0,0)"));
        auto *d = new TFrm_wdinfo;
        d->editId = int(id);
        d->RE_netno->setText(QStringLiteral("0004"));
        d->RE_netname->setText(QStringLiteral("广州"));
        d->show();
        drive::retype(d->RE_netcompanyname, QStringLiteral("改过"));
        ok = d->RBB_ok;
        dialog.reset(d);
    }
    {
        // The other copy deletes the record while the dialog still shows it. The check on exactly
        // one removed row proves the id from insert was right.
        db::Query del(other, QStringLiteral("delete from ") + table + QStringLiteral(" where id=:id"));
        del.bind(QStringLiteral("id"), id);
        QCOMPARE(del.exec(), 1);
    }
    // Saving must be refused. The checks below expect exactly one box, an error with this table's
    // text, the dialog still visible with result 0 (not accepted), and OK still enabled.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{message});
    QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Error);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->result(), 0);
    QVERIFY(ok->isEnabled());
    // Nothing came back and nothing new was written.
    QCOMPARE(one(QStringLiteral("select count(*) from ") + table).toInt(), before);
}

// Each row gives a table, an insert run before the list opens, and an insert that the other copy
// runs once the list is already showing.
void TestMasterInfo::deleteAllTakesTheRowsShown_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("shown");     // a row in the list when it opens
    QTest::addColumn<QString>("later");     // a row another copy adds afterwards
    QTest::newRow("vehicles") << "t_carinfo"
                              << "insert into t_carinfo(carno,vin,carhoner,carmobile,status) values('6001','京A1','张','1',0)"
                              << "insert into t_carinfo(carno,vin,carhoner,carmobile,status) values('6002','京A2','李','2',0)";
    QTest::newRow("members") << "t_vip"
                             << "insert into t_vip(vipno,vipname,vipmobile,pinyin) values('1','张三','1','ZHANGSAN')"
                             << "insert into t_vip(vipno,vipname,vipmobile,pinyin) values('2','李四','2','LISI')";
    QTest::newRow("branches") << "t_netinfo"
                              << "insert into t_netinfo(netname,netno,localnet) values('广州','0004',0)"
                              << "insert into t_netinfo(netname,netno,localnet) values('深圳','0005',0)";
}

// "全部删除" deletes the rows the list shows, not a row another copy added
// since the list was last refreshed.
void TestMasterInfo::deleteAllTakesTheRowsShown()
{
    QFETCH(QString, table);
    QFETCH(QString, shown);
    QFETCH(QString, later);
    ui::MessageRecorder rec;
    db::Connection other(QStringLiteral("other_copy"));
    other.open(m_db->dir.dbPath());
    // The shown row is inserted through the test connection before the list is built, so the grid
    // picks it up when it opens.
    exec(shown);
    const int before = one(QStringLiteral("select count(*) from ") + table).toInt();
    std::unique_ptr<masterdata::MasterList> list;
    // Object name of the delete-all action in each list's popup menu; the action is looked up by
    // this name under PopupMenu1.
    const char *deleteAll = nullptr;
    if (table == u"t_carinfo") {
        list = std::make_unique<TFrm_clmng>();
        deleteAll = "N8";
    } else if (table == u"t_vip") {
        list = std::make_unique<TFrm_vipmng>();
        deleteAll = "N12";
    } else {
        list = std::make_unique<TFrm_wdmng>();
        deleteAll = "N7";
    }
    list->show();
    // Rows visible in the grid, counted before the other copy inserts; the shown row guarantees at
    // least one.
    const int listed = list->DBGridEh1->rowCount();
    QVERIFY(listed >= 1);
    {
        // Inserted on the other connection without refreshing the list, so the grid still holds
        // only the earlier rows.
        db::Query q(other, later);
        q.exec();
    }
    // The action is triggered directly rather than through the menu. It asks exactly one question,
    // and with no answers queued the recorder's reply lets the delete go ahead, as the count check
    // proves.
    list->PopupMenu1->findChild<QAction *>(QString::fromLatin1(deleteAll))->trigger();
    QCOMPARE(rec.boxes.size(), size_t(1));
    QCOMPARE(rec.boxes[0].kind, ui::BoxKind::Question);
    // The listed rows are gone; the one added since stays and is listed now.
    QCOMPARE(one(QStringLiteral("select count(*) from ") + table).toInt(), before - listed + 1);
    QCOMPARE(list->DBGridEh1->rowCount(), 1);
}

// Two copies add the branch 广州 at once: the other copy saves it exactly
// when this one, past its test of the name, starts writing its row. The
// test and the write are one transaction, so the other copy cannot slip in
// between (it is told the database is busy); trying again, it is refused as
// a duplicate. 广州 is stored once.
void TestMasterInfo::twoCopiesAddOneBranchName()
{
    ui::MessageRecorder rec;
    db::Connection other(QStringLiteral("other_copy"));
    other.open(m_db->dir.dbPath());
    // With busy_timeout 0, the other connection fails at once on a locked database instead of
    // waiting. The attempt made inside the hook runs on this same thread while the dialog holds
    // the write, so waiting could only end in a timeout.
    other.execRaw(QStringLiteral("pragma busy_timeout=0"));
    masterdata::NetInput theirs;
    theirs.netname = QStringLiteral("广州");
    theirs.netno = QStringLiteral("0005");
    QString otherSaw;
    // Turns SaveBranch's outcome into one word so that a single comparison covers each case. A
    // busy db::DbError gives "busy", and any other database error comes back as its message text.
    auto otherSaves = [&] {
        try {
            switch (masterdata::SaveBranch(other, theirs)) {
            case masterdata::NetSaveResult::Saved: return QStringLiteral("saved");
            case masterdata::NetSaveResult::DuplicateAdd: return QStringLiteral("duplicate");
            default: return QStringLiteral("other");
            }
        } catch (const db::DbError &e) {
            return e.isBusy() ? QStringLiteral("busy") : QString::fromUtf8(e.what());
        }
    };

    // No editId is set here, so the dialog adds. It uses number 0004 under the same name that the
    // other copy tries with 0005.
    TFrm_wdinfo d;
    d.RE_netno->setText(QStringLiteral("0004"));
    d.show();
    drive::retype(d.RE_netname, QStringLiteral("广州"));
    drive::retype(d.RE_netshotname, QStringLiteral("穗"));
    {
        // The hook fires when the dialog's connection frm_dm->ADOC reaches its insert into
        // t_netinfo. At that point the name check has already passed, and the other copy's save
        // runs in between. The hook lives only for this block.
        fixture::StatementHook between(frm_dm->ADOC, QStringLiteral("insert into t_netinfo"),
                                       [&] { otherSaw = otherSaves(); });
        QTest::mouseClick(d.RBB_ok, Qt::LeftButton);
        // ran() proves the competing save was really attempted in the middle of the dialog's save,
        // not after it.
        QVERIFY(between.ran());
    }
    // "busy" shows that the name test and the insert held the write together. No box and an
    // accepted dialog show that the dialog's own save then went through.
    QCOMPARE(otherSaw, QStringLiteral("busy"));
    QVERIFY(rec.boxes.empty());
    QCOMPARE(d.result(), int(QDialog::Accepted));
    // Tried again after the dialog committed, the other copy finds 广州 taken and gets DuplicateAdd.
    // Only the 0004 row carries the name.
    QCOMPARE(otherSaves(), QStringLiteral("duplicate"));
    QCOMPARE(tsql::rows(QStringLiteral("select netno from t_netinfo where netname='广州'")), QStringList{"0004"});
}

QTEST_MAIN(TestMasterInfo)
#include "tst_masterinfo.moc"
