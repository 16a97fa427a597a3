// The branch list and the branch dialog driven as the operator would.
#include "freight/masterdata/Wdinfo.h"
#include "freight/masterdata/Wdmng.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTest>

using namespace common;

using namespace masterdata;

namespace {

using tsql::conn;
using tsql::exec;
// The first field of the first row.
QString one(const QString &sql) { return tsql::value(sql); }

// Collects the netname of each entry in RemoteBranches, in order. The tests compare it with the
// database to show when that list is reloaded, because the dialogs write only to t_netinfo.
QStringList remoteNames()
{
    QStringList l;
    for (const Tnetfk &b : RemoteBranches)
        l << b.netname;
    return l;
}

} // namespace

// Each test starts from a fresh fixture database. The expectations assume it holds three branches:
// the local 本地网点 (number 0001, mnemonic BDWD), 北京, and 上海 (0003, short name 沪, mnemonic SH, sfpra1
// 3, fcpra1 0).
class TestWdmng : public QObject {
    Q_OBJECT
private slots:
    // A new database for every test keeps rows inserted by one test (a branch, a waybill) out of
    // the next. The login runs only after that database exists.
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(); }
    // Resetting the pointer destroys the fixture database before the next init builds another.
    void cleanup() { m_db.reset(); }

    void searchNeverListsLocal_data();
    void searchNeverListsLocal();
    void addAsTypedAndReloadOnClose();
    void addRefusesLocalNameOrNumber();
    void proposalPastTheWidthKeptWhole();
    void shortNameByteLimit();
    void emptyShortNameRefused();
    void editOnlyMnemonicAndCompany();
    void editDuplicateNumber();
    void deleteChecksWaybills();
    void deleteLastBranchWarnsOnClose();
    void deleteRefusedWhenUsedMeanwhile_data();
    void deleteRefusedWhenUsedMeanwhile();
    void pickProtocol_data();
    void pickProtocol();

private:
    std::unique_ptr<fixture::Database> m_db;
};

// The local branch stays hidden whether the text matches its name, its number or its mnemonic.
// "000" matches every number yet lists only the two remote branches. "bj" shows that mnemonic
// matching ignores case.
void TestWdmng::searchNeverListsLocal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("empty") << "" << QStringList{"北京", "上海"};
    QTest::newRow("local name") << "本地" << QStringList();
    QTest::newRow("local number") << "0001" << QStringList();
    QTest::newRow("local mnemonic") << "BDWD" << QStringList();
    QTest::newRow("shared digits") << "000" << QStringList{"北京", "上海"};
    QTest::newRow("mnemonic lower case") << "bj" << QStringList{"北京"};
    QTest::newRow("name") << "上" << QStringList{"上海"};
}

void TestWdmng::searchNeverListsLocal()
{
    QFETCH(QString, text);
    QFETCH(QStringList, listed);
    TFrm_wdmng f;
    f.show();
    // Each typed character refilters the grid, so no confirming key is needed before reading the
    // column.
    drive::type(f.RzEdit1, text);
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("netname")), listed);
    // Footer cell 1 counts the listed rows, for example 2 for the empty filter and 0 when only the
    // local branch matches.
    QCOMPARE(f.DBGridEh1->footerCellText(1), QString::number(listed.size()));
}

void TestWdmng::addAsTypedAndReloadOnClose()
{
    ui::MessageRecorder rec;
    TFrm_wdmng f;
    f.show();
    QStringList seen;
    // The callback drives the branch dialog that the add button opens. Checking w->ran afterwards
    // proves it was reached and its comparisons ran.
    auto w = drive::onModal<TFrm_wdinfo>([&](TFrm_wdinfo *d) {
        // A new dialog proposes 4, editId 0 and sfpra1 0.
        seen << d->RE_netno->text() << QString::number(d->editId) << QString::number(d->sfpra1());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->RE_netname));
        // Typing the name fills in a proposed mnemonic, here GZ.
        drive::type(d->RE_netname, QStringLiteral("广州"));
        seen << d->RE_Mnemoniccode->text();
        QTest::keyClick(d->RE_netname, Qt::Key_Return);
        // The number: typed 7, padded when left.
        drive::retype(d->RE_netno, QStringLiteral("7"));
        QTest::keyClick(d->RE_netno, Qt::Key_Return);
        seen << d->RE_netno->text();
        drive::type(d->RE_netshotname, QStringLiteral("穗"));
        QTest::keyClick(d->RE_netshotname, Qt::Key_Return);
        // Return in the short name skips past the mnemonic's proposal and lands on
        // RE_Mnemoniccode. Return in the company name lands on RBB_ok.
        seen << QApplication::focusWidget()->objectName();
        // The mnemonic can be changed by hand.
        drive::retype(d->RE_Mnemoniccode, QStringLiteral("GZWD"));
        QTest::keyClick(d->RE_Mnemoniccode, Qt::Key_Return);
        drive::type(d->RE_netcompanyname, QStringLiteral("广州物流"));
        QTest::keyClick(d->RE_netcompanyname, Qt::Key_Return);
        seen << QApplication::focusWidget()->objectName();
        // Ticking outgoing[0] and outgoing[5] is stored as sfpra1 33 = 1 + 32, and returned[1] as
        // fcpra1 2. This matches one bit per ticked box.
        d->outgoing[0]->setChecked(true);
        d->outgoing[5]->setChecked(true);
        d->returned[1]->setChecked(true);
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        seen << (d->isVisible() ? "open" : "closed");
    });
    // RzBitBtn2 on the list opens the dialog for a new branch.
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(w->ran);
    QVERIFY(rec.boxes.empty());
    // 0001..0003 stored: 3 + 1.
    QCOMPARE(seen, (QStringList{"4", "0", "0", "GZ", "0007", "RE_Mnemoniccode", "RBB_ok", "closed"}));
    // The stored columns are concatenated into one value, so a single comparison checks every
    // field. localnet is 0 for the new row.
    QCOMPARE(one(QStringLiteral("select netname||netno||netshotname||Mnemoniccode||netcompanyname||localnet||'/'||sfpra1||'/'||fcpra1 "
                                "from t_netinfo where netno='0007'")),
             QStringLiteral("广州0007穗GZWD广州物流0/33/2"));
    // Three rows means 北京, 上海 and 广州; the local branch is still not listed.
    QCOMPARE(f.DBGridEh1->rowCount(), 3);
    // Known to waybill entry once the list closes.
    QCOMPARE(remoteNames(), (QStringList{"北京", "上海"}));
    // RzBitBtn1 closes the list, and closing reloads RemoteBranches with the new branch and its
    // sfpra1 and fcpra1.
    QTest::mouseClick(f.RzBitBtn1, Qt::LeftButton);
    QVERIFY(!f.isVisible());
    QCOMPARE(remoteNames(), (QStringList{"北京", "上海", "广州"}));
    QCOMPARE(RemoteBranches.back().netshotname, QStringLiteral("穗"));
    QCOMPARE(RemoteBranches.back().sfpra1, 33);
    QCOMPARE(RemoteBranches.back().fcpra1, 2);
}

void TestWdmng::addRefusesLocalNameOrNumber()
{
    ui::MessageRecorder rec;
    // The dialog is used on its own, without the list, so its checks run straight against the
    // database.
    TFrm_wdinfo d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // The local branch's name is refused even with an unused number.
    drive::type(d.RE_netname, QStringLiteral("本地网点"));
    d.RE_netno->setText(QStringLiteral("0009"));
    d.RE_netshotname->setText(QStringLiteral("本"));
    QTest::mouseClick(d.RBB_ok, Qt::LeftButton);
    // After a refusal the dialog stays open with OK still enabled, so the operator can correct the
    // entry and try again.
    QVERIFY(d.isVisible());
    QVERIFY(d.RBB_ok->isEnabled());
    drive::retype(d.RE_netname, QStringLiteral("深圳"));
    d.RE_netno->setText(QStringLiteral("0001"));
    QTest::mouseClick(d.RBB_ok, Qt::LeftButton);
    // A number of one space counts as empty and gets its own message rather than the duplicate
    // one.
    d.RE_netno->setText(QStringLiteral(" "));
    QTest::mouseClick(d.RBB_ok, Qt::LeftButton);
    QCOMPARE(rec.texts(), (QStringList{"网点名称或网点代码重复！", "网点名称或网点代码重复！", "网点名称或网点代码为空！"}));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.RE_netname));
    // None of the three attempts stored anything; the fixture's three rows remain.
    QCOMPARE(one(QStringLiteral("select count(*) from t_netinfo")), QStringLiteral("3"));
}

void TestWdmng::proposalPastTheWidthKeptWhole()
{
    // With 9999 stored, the next proposal is 9999 + 1 = 10000. The dialog shows it whole, neither
    // cut nor padded.
    exec(QStringLiteral("insert into t_netinfo(netno,netname,localnet) values('9999','远方',0)"));
    TFrm_wdmng f;
    f.show();
    QString shown;
    auto w = drive::onModal<TFrm_wdinfo>([&](TFrm_wdinfo *d) {
        shown = d->RE_netno->text();
        // Typing is still limited once the text is within the width.
        drive::retype(d->RE_netno, QStringLiteral("123456"));
        shown += u'|' + d->RE_netno->text();
    });
    QTest::mouseClick(f.RzBitBtn2, Qt::LeftButton);
    QVERIFY(w->ran);
    QCOMPARE(shown, QStringLiteral("10000|12345"));
}

void TestWdmng::shortNameByteLimit()
{
    TFrm_wdinfo d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    d.RE_netshotname->setFocus();
    // Of "ab" only "a" is kept.
    drive::type(d.RE_netshotname, QStringLiteral("ab"));
    QCOMPARE(d.RE_netshotname->text(), QStringLiteral("a"));
    QTest::keyClick(d.RE_netshotname, Qt::Key_Backspace);
    // A Chinese character is taken while the box is empty, and fills it.
    drive::type(d.RE_netshotname, QStringLiteral("京c"));
    QCOMPARE(d.RE_netshotname->text(), QStringLiteral("京"));
    QTest::keyClick(d.RE_netshotname, Qt::Key_Backspace);
    QCOMPARE(d.RE_netshotname->text(), QString());
    // An input method that commits two characters at once into the empty
    // box is refused whole; one character is taken.
    for (const QString &commit : {QStringLiteral("京沪"), QStringLiteral("京")}) {
        QInputMethodEvent compose(QStringLiteral("jing"), {});
        QApplication::sendEvent(d.RE_netshotname, &compose);
        QInputMethodEvent e;
        e.setCommitString(commit);
        QApplication::sendEvent(d.RE_netshotname, &e);
    }
    QCOMPARE(d.RE_netshotname->text(), QStringLiteral("京"));
    QTest::keyClick(d.RE_netshotname, Qt::Key_Backspace);
    // Left empty it stays empty (see emptyShortNameRefused).
    d.RE_Mnemoniccode->setFocus();
    QCOMPARE(d.RE_netshotname->text(), QString());
}

// A new branch whose short name is left empty (the focus passed through
// it) is refused with a message naming the short name, the focus in it and
// nothing stored; with the short name typed it is saved.
void TestWdmng::emptyShortNameRefused()
{
    ui::MessageRecorder rec;
    TFrm_wdinfo d;
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    drive::type(d.RE_netname, QStringLiteral("广州"));
    QTest::keyClick(d.RE_netname, Qt::Key_Return);
    drive::retype(d.RE_netno, QStringLiteral("7"));
    QTest::keyClick(d.RE_netno, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.RE_netshotname));
    // Return in the empty short name only passes focus on. The refusal comes when OK is pressed.
    QTest::keyClick(d.RE_netshotname, Qt::Key_Return);
    QTest::mouseClick(d.RBB_ok, Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{QStringLiteral("网点简称为空，请输入网点简称！")});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.RE_netshotname));
    QVERIFY(d.isVisible());
    QCOMPARE(one(QStringLiteral("select count(*) from t_netinfo where netno='0007'")), QStringLiteral("0"));
    // Clearing the recorder means the check after the second OK sees only the boxes that OK
    // raised.
    rec.clear();
    drive::type(d.RE_netshotname, QStringLiteral("穗"));
    QTest::mouseClick(d.RBB_ok, Qt::LeftButton);
    QVERIFY2(rec.boxes.empty(), qPrintable(rec.texts().join(u'|')));
    QCOMPARE(one(QStringLiteral("select netshotname from t_netinfo where netno='0007'")), QStringLiteral("穗"));
}

void TestWdmng::editOnlyMnemonicAndCompany()
{
    ui::MessageRecorder rec;
    TFrm_wdmng f;
    f.show();
    // Filtering to 上海 first puts that branch in row 0 for the double-click.
    drive::type(f.RzEdit1, QStringLiteral("上海"));
    QStringList seen;
    auto w = drive::onModal<TFrm_wdinfo>([&](TFrm_wdinfo *d) {
        // The stored mnemonic wins over the one the name proposes.
        seen << d->RE_netname->text() << d->RE_netno->text() << d->RE_netshotname->text() << d->RE_Mnemoniccode->text()
             << QString::number(d->sfpra1());
        // In edit mode the name, number, short name and both groups of boxes are disabled, so only
        // the mnemonic and the company can change.
        seen << (d->RE_netname->isEnabled() || d->RE_netno->isEnabled() || d->RE_netshotname->isEnabled()
                         || d->RzGroupBox1->isEnabled() || d->RzGroupBox2->isEnabled()
                     ? "enabled"
                     : "disabled");
        seen << QApplication::focusWidget()->objectName();
        drive::retype(d->RE_Mnemoniccode, QStringLiteral("SHWD"));
        drive::retype(d->RE_netcompanyname, QStringLiteral("上海新公司"));
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
    });
    drive::doubleClickRow(f.DBGridEh1, 0);
    QVERIFY(w->ran);
    QVERIFY(rec.boxes.empty());
    QCOMPARE(seen, (QStringList{"上海", "0003", "沪", "SH", "3", "disabled", "RE_Mnemoniccode"}));
    // sfpra1 3 and fcpra1 0 are the stored values, unchanged by the edit.
    QCOMPARE(one(QStringLiteral("select netname||netno||netshotname||Mnemoniccode||netcompanyname||sfpra1||fcpra1 "
                                "from t_netinfo where netno='0003'")),
             QStringLiteral("上海0003沪SHWD上海新公司30"));
}

void TestWdmng::editDuplicateNumber()
{
    ui::MessageRecorder rec;
    const int id = one(QStringLiteral("select id from t_netinfo where netno='0003'")).toInt();
    TFrm_wdinfo d;
    // Setting editId to an existing row's id before showing puts the dialog in edit mode for that
    // row, without the list.
    d.editId = id;
    d.RE_netno->setText(QStringLiteral("0002"));
    d.RE_netname->setText(QStringLiteral("上海"));
    d.show();
    QTest::mouseClick(d.RBB_ok, Qt::LeftButton);
    QCOMPARE(rec.texts(), QStringList{"网点代码已经存在！"});
    QVERIFY(d.isVisible());
    // Its own number is no duplicate.
    d.RE_netno->setText(QStringLiteral("0003"));
    QTest::mouseClick(d.RBB_ok, Qt::LeftButton);
    QVERIFY(!d.isVisible());
    // Only the first OK raised a box. The second saved silently and closed the dialog.
    QCOMPARE(rec.boxes.size(), size_t(1));
}

void TestWdmng::deleteChecksWaybills()
{
    ui::MessageRecorder rec;
    // A waybill to 上海 makes that branch in use. The loading list that names 北京 does not.
    exec(QStringLiteral("insert into t_tyd(tydh,sendnet,recnet) values('T1','本地网点','上海')"));
    // Loading lists and transit destinations do not hold a branch.
    exec(QStringLiteral("insert into t_zcd(zcdh,zcwd,dhwd) values('Z1','本地网点','北京')"));
    TFrm_wdmng f;
    f.show();
    // Row 1 is 上海 because the grid lists only the remote branches, 北京 first.
    f.DBGridEh1->setCurrentRow(1);
    QCOMPARE(f.DBGridEh1->currentValue(QStringLiteral("netname")).toString(), QStringLiteral("上海"));
    // N6Click deletes the current branch and N7Click deletes all. With a branch in use, both
    // refuse before asking anything.
    f.N6Click();
    QCOMPARE(rec.texts(), QStringList{"本网点已经使用，不能删除！"});
    f.N7Click();
    QCOMPARE(rec.lastText(), QStringLiteral("已有网点被使用，不能全部删除！"));
    QCOMPARE(one(QStringLiteral("select count(*) from t_netinfo")), QStringLiteral("3"));
    rec.clear();
    f.DBGridEh1->setCurrentRow(0);
    // The queued No declines the first question. The second N6Click finds no answer left in the
    // queue, and the delete goes ahead.
    rec.answers = {ui::IdNo};
    f.N6Click();
    QCOMPARE(rec.texts(), QStringList{"确认要删除网点北京吗？"});
    QCOMPARE(one(QStringLiteral("select count(*) from t_netinfo")), QStringLiteral("3"));
    f.N6Click();
    QCOMPARE(one(QStringLiteral("select group_concat(netname) from t_netinfo")), QStringLiteral("本地网点,上海"));
    QCOMPARE(f.DBGridEh1->rowCount(), 1);
}

void TestWdmng::deleteLastBranchWarnsOnClose()
{
    ui::MessageRecorder rec;
    TFrm_wdmng f;
    f.show();
    // With no answer queued, delete-all proceeds. The local branch is not among the deleted rows.
    f.N7Click();
    QCOMPARE(rec.texts(), QStringList{"确认要删除全部网点吗？"});
    QCOMPARE(f.DBGridEh1->rowCount(), 0);
    QCOMPARE(one(QStringLiteral("select group_concat(netname) from t_netinfo")), QStringLiteral("本地网点"));
    // Escape in the filter closes the list. With no remote branch left, it warns but still closes,
    // and the reload leaves RemoteBranches empty.
    QTest::keyClick(f.RzEdit1, Qt::Key_Escape);
    QVERIFY(!f.isVisible());
    QCOMPARE(rec.lastText(), QStringLiteral("系统至少有一个网点，请设置！"));
    QVERIFY(RemoteBranches.empty());
}

// While the delete question is open another copy books a waybill to the
// branch: "是" refuses with the in-use message and the branch stays.
void TestWdmng::deleteRefusedWhenUsedMeanwhile_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("删除") << false << "确认要删除网点北京吗？" << "本网点已经使用，不能删除！";
    QTest::newRow("全部删除") << true << "确认要删除全部网点吗？" << "已有网点被使用，不能全部删除！";
}

void TestWdmng::deleteRefusedWhenUsedMeanwhile()
{
    QFETCH(bool, all);
    QFETCH(QString, question);
    QFETCH(QString, refusal);
    ui::MessageRecorder rec;
    // A second connection to the same database file writes the waybill while the question is
    // shown, outside the list's own connection.
    db::Connection other(QStringLiteral("other_copy"));
    other.open(m_db->dir.dbPath());
    // onShow runs as each box appears. Only the delete question triggers the insert (hwstatus 4,
    // ifdel 0), so the branch becomes in use between the question and the answer.
    rec.onShow = [&](const ui::MessageRecorder::Box &b) {
        if (b.text == question) {
            db::Query q(other, QStringLiteral("insert into t_tyd(tydh,sendnet,recnet,hwstatus,ifdel) "
                                              "values('T1','本地网点','北京',4,0)"));
            q.exec();
        }
    };
    TFrm_wdmng f;
    f.show();
    f.DBGridEh1->setCurrentRow(0);
    QCOMPARE(f.DBGridEh1->currentValue(QStringLiteral("netname")).toString(), QStringLiteral("北京"));
    if (all)
        f.N7Click();
    else
        f.N6Click();
    // The in-use check is made again after the answer, which produces the refusal that follows the
    // question.
    QCOMPARE(rec.texts(), (QStringList{question, refusal}));
    QCOMPARE(one(QStringLiteral("select count(*) from t_netinfo")), QStringLiteral("3"));
    QCOMPARE(f.DBGridEh1->rowCount(), 2);
    // After the refusal, the list's connection holds no open transaction.
    QVERIFY(!conn().inTransaction());
}

void TestWdmng::pickProtocol_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("tag");
    QTest::newRow("double-click") << "dblclick" << 1;
    QTest::newRow("Esc") << "esc" << 2;
    QTest::newRow("关闭") << "close" << 2;
    QTest::newRow("double-click on an empty list") << "empty" << 1;
}

void TestWdmng::pickProtocol()
{
    QFETCH(QString, how);
    QFETCH(int, tag);
    ui::MessageRecorder rec;
    exec(QStringLiteral("insert into t_netinfo(netno,netname,netshotname,localnet,sfpra1,fcpra1) values('0004','广州','穗',0,5,6)"));
    // Emptying RemoteBranches first lets the later comparison prove the reload also happens in
    // pick mode.
    RemoteBranches.clear();
    auto w = drive::onModal<TFrm_wdmng>([&](TFrm_wdmng *l) {
        if (how == u"dblclick") {
            // Row 2 is 广州, after 北京 and 上海.
            drive::doubleClickRow(l->DBGridEh1, 2);
        } else if (how == u"empty") {
            drive::type(l->RzEdit1, QStringLiteral("无此网点"));
            // On an empty list the double-click aims at row -1. It still ends the pick with tag 1,
            // but the pick is empty.
            drive::doubleClickRow(l->DBGridEh1, -1);
        } else if (how == u"esc") {
            QTest::keyClick(l->DBGridEh1->view(), Qt::Key_Escape);
        } else {
            QTest::mouseClick(l->RzBitBtn1, Qt::LeftButton);
        }
    });
    TFrm_wdmng f;
    // Setting pickTag to 2 before exec opens the list for picking. On return it holds 1 or 2.
    f.pickTag = 2;
    f.exec();
    QVERIFY(w->ran);
    QCOMPARE(f.pickTag, tag);
    // Reloaded on every close, in pick mode too.
    QCOMPARE(remoteNames(), (QStringList{"北京", "上海", "广州"}));
    const NetPick p = f.currentPick();
    if (how == u"dblclick") {
        QCOMPARE(p.netname, QStringLiteral("广州"));
        QCOMPARE(p.netno, QStringLiteral("0004"));
        QCOMPARE(p.sfpra1, 5);
        QVERIFY(p.id > 0);
    } else if (how == u"empty") {
        QCOMPARE(p.id, 0);
        QCOMPARE(p.netname, QString());
    }

    auto w2 = drive::onModal<TFrm_wdmng>([&](TFrm_wdmng *l) {
        if (how == u"dblclick")
            drive::doubleClickRow(l->DBGridEh1, 0);
        else if (how == u"empty")
            drive::doubleClickRow(l->DBGridEh1, -1);
        else
            QTest::keyClick(l->RzEdit1, Qt::Key_Escape);
    });
    // PickBranch returns a value exactly when the tag would be 1, so the empty-list double-click
    // yields a value with no branch in it.
    const auto picked = PickBranch(nullptr);
    QVERIFY(w2->ran);
    QCOMPARE(picked.has_value(), tag == 1);
    if (how == u"dblclick")
        QCOMPARE(picked->netname, QStringLiteral("北京"));
    QVERIFY(rec.boxes.empty());
}

QTEST_MAIN(TestWdmng)
#include "tst_wdmng.moc"
