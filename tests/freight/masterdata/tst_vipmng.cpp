// The member list and the member dialog driven as the operator would.
#include "freight/masterdata/Vipinfo.h"
#include "freight/masterdata/Vipmng.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

using namespace common;

namespace {

using tsql::conn;
using tsql::exec;
// The first field of the first row.
QString one(const QString &sql) { return tsql::value(sql); }

// Seeds three members. Member 101 has two phones in vipphones, split by a full-width semicolon,
// plus a bank account. Member 102 has only a bank name, and 203 has neither. Their vippra values
// 1, 2 and 0 differ, which the check-box and pick tests rely on.
void threeMembers()
{
    exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vipphones,vipbankacc,vipbankname,pinyin,vippra) values"
                        "('101','张三','13800000001','13800000001；13922223333','6222000011112222','工商银行','ZHANGSAN',1),"
                        "('102','李四','13700000002','13700000002','','农业银行','LISI',2),"
                        "('203','王五','13600000003','13600000003','','','WANGWU',0)"));
}

} // namespace

class TestVipmng : public QObject {
    Q_OBJECT
private slots:
    // Each test function gets a new fixture database, which cleanup destroys, so each test's rows
    // start from an empty set.
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(); }
    void cleanup() { m_db.reset(); }

    void searchAsTyped();
    void addSeriesStaysOpen();
    void addDuplicateProposesAgain();
    void addEmptyRefused();
    void editDuplicateAndOwnNumber();
    void editRefusedForNumberNotWhole();
    void editKeepsLongerStoredTexts();
    void enterInSearchEditsSingleMatch();
    void bankNamesOffered();
    void enterWalksToConfirm();
    void deleteOneAndListed();
    void pickProtocol_data();
    void pickProtocol();
    void noRightNoAction();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestVipmng::searchAsTyped()
{
    threeMembers();
    TFrm_vipmng f;
    f.show();
    QCOMPARE(f.DBGridEh1->rowCount(), 3);
    // The names come back as 李四, 王五, 张三. This matches the pinyin order LISI, WANGWU, ZHANGSAN, not
    // the insertion order 101, 102, 203. The footer labels the first cell and counts the rows in
    // the second.
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("vipname")), (QStringList{"李四", "王五", "张三"}));
    QCOMPARE(f.DBGridEh1->footerCellText(0), QStringLiteral("合计"));
    QCOMPARE(f.DBGridEh1->footerCellText(1), QStringLiteral("3"));
    // A phone number kept only in the typed phone list.
    drive::type(f.RzEdit1, QStringLiteral("2222333"));
    // The digits 2222333 occur only inside 张三's second phone, 13922223333, which is stored in
    // vipphones and not in vipmobile. Only 张三 matches.
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("vipname")), QStringList{"张三"});
    f.RzEdit1->clear();
    drive::type(f.RzEdit1, QStringLiteral("李"));
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("vipname")), QStringList{"李四"});
    // Search text made only of spaces filters nothing: all three rows are back.
    f.RzEdit1->setText(QStringLiteral("  "));
    QCOMPARE(f.DBGridEh1->rowCount(), 3);
    // Typed in full-width mode: the phone and the "+" of a country code
    // search as stored.
    exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vipphones,pinyin) "
                        "values('301','Tom','+8613500000005','+8613500000005','TOM')"));
    f.RzEdit1->clear();
    // Full-width digits are turned into ASCII in the search field itself. The converted text
    // 13600000003 then matches 王五's mobile.
    drive::type(f.RzEdit1, QStringLiteral("１３６０００００００３"));
    QCOMPARE(f.RzEdit1->text(), QStringLiteral("13600000003"));
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("vipname")), QStringList{"王五"});
    f.RzEdit1->clear();
    drive::type(f.RzEdit1, QStringLiteral("＋８６"));
    // ＋８６ becomes +86, which only Tom's +8613500000005 contains.
    QCOMPARE(drive::column(f.DBGridEh1, QStringLiteral("vipname")), QStringList{"Tom"});
}

void TestVipmng::addSeriesStaysOpen()
{
    ui::MessageRecorder rec;
    // Existing numbers 9 and 10 set up the proposal. Compared as numbers the maximum is 10,
    // although the text '9' sorts above '10', so 11 is proposed. Their banks give the greatest
    // name, 建设银行.
    exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vipbankname) values('9','甲','1','建设银行'),('10','乙','1','工商银行')"));
    TFrm_vipmng f;
    f.show();
    QStringList seen;
    // onModal runs the lambda on the dialog that the add button opens. The returned object's ran
    // flag reports whether it ran at all.
    auto ran = drive::onModal<TFrm_vipinfo>([&](TFrm_vipinfo *d) {
        // Proposal: numeric maximum + 1, greatest bank name.
        seen << QString::number(d->RNE_vipno->intValue()) << d->RCB_bankname->currentText();
        QCOMPARE(d->editId, 0);
        // The name is typed with spaces around it, and the phones with a full-width semicolon. The
        // stored row shows the name trimmed, an ASCII ';' in vipmobile, vipphones kept as typed,
        // pinyin ZHANGSAN, and vippra 2 from the ticked second box.
        drive::type(d->RE_vipname, QStringLiteral(" 张三 "));
        drive::type(d->RE_mobile, QStringLiteral("13800000001；13922223333"));
        d->RzCheckBox2->setChecked(true);
        // After a save in add mode the dialog stays open. The number moves on to 12 and the bank
        // is kept, the name and mobile are cleared, and the second check box keeps its tick.
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        // Still open, ready for the next member of the same bank.
        seen << QString::number(d->RNE_vipno->intValue()) << d->RCB_bankname->currentText()
             << d->RE_vipname->text() << d->RE_mobile->text() << (d->RzCheckBox2->isChecked() ? "ticked" : "clear");
        drive::type(d->RE_vipname, QStringLiteral("李四"));
        drive::type(d->RE_mobile, QStringLiteral("139"));
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        seen << QString::number(d->RNE_vipno->intValue());
        // Esc closes the dialog, which ends the modal run so that the BitBtn3 click returns.
        QTest::keyClick(d->RE_vipname, Qt::Key_Escape);
    });
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    QVERIFY(ran->ran);
    QVERIFY(rec.boxes.empty());
    // 建 (U+5EFA) sorts after 工 (U+5DE5).
    QCOMPARE(seen, (QStringList{"11", "建设银行", "12", "建设银行", "", "", "ticked", "13"}));
    // The fields are joined with '|' so that one string comparison checks the whole stored row.
    QCOMPARE(one(QStringLiteral("select vipname||'|'||vipmobile||'|'||vipphones||'|'||pinyin||'|'||vippra||'|'||vipbankname "
                                "from t_vip where vipno='11'")),
             QStringLiteral("张三|13800000001;13922223333|13800000001；13922223333|ZHANGSAN|2|建设银行"));
    QCOMPARE(one(QStringLiteral("select vipname from t_vip where vipno='12'")), QStringLiteral("李四"));
    // The list shows the new members at once.
    QCOMPARE(f.DBGridEh1->rowCount(), 4);
}

void TestVipmng::addDuplicateProposesAgain()
{
    ui::MessageRecorder rec;
    exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile) values('1234','甲','1')"));
    TFrm_vipmng f;
    f.show();
    QString after;
    auto ran = drive::onModal<TFrm_vipinfo>([&](TFrm_vipinfo *d) {
        // Shown with a separator, stored and compared as plain digits.
        QCOMPARE(d->RNE_vipno->text(), QStringLiteral("1,235"));
        // The already taken number 1234 is forced. The save is refused with the duplicate text, a
        // new proposal of 1235 replaces the number, the typed name stays, and OK remains enabled.
        d->RNE_vipno->setIntValue(1234);
        drive::type(d->RE_vipname, QStringLiteral("乙"));
        drive::type(d->RE_mobile, QStringLiteral("139"));
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        after = QString::number(d->RNE_vipno->intValue()) + u'|' + d->RE_vipname->text();
        QVERIFY(d->RBB_ok->isEnabled());
        d->reject();
    });
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    QVERIFY(ran->ran);
    QCOMPARE(rec.texts(), QStringList{"会员代码已经存在！"});
    QCOMPARE(after, QStringLiteral("1235|乙"));
    // Only the seeded row exists; the refused add wrote nothing.
    QCOMPARE(one(QStringLiteral("select count(*) from t_vip")), QStringLiteral("1"));
}

void TestVipmng::addEmptyRefused()
{
    ui::MessageRecorder rec;
    TFrm_vipmng f;
    f.show();
    auto ran = drive::onModal<TFrm_vipinfo>([&](TFrm_vipinfo *d) {
        // On an empty table the proposal is 1 and no bank name is preselected.
        QCOMPARE(d->RNE_vipno->intValue(), qint64(1));
        QCOMPARE(d->RCB_bankname->currentText(), QString());
        drive::type(d->RE_mobile, QStringLiteral("139"));
        // Focus is on the mobile field when OK is clicked. The refusal moves it to the empty name
        // field.
        d->RE_mobile->setFocus();
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d->RE_vipname));
        drive::type(d->RE_vipname, QStringLiteral("甲"));
        // Second refusal: name and mobile are filled but the number is 0, which counts as empty.
        // The same text therefore appears twice and nothing is stored.
        d->RNE_vipno->setIntValue(0);
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        d->reject();
    });
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    QVERIFY(ran->ran);
    QCOMPARE(rec.texts(), (QStringList{"会员姓名、手机号码或会员编号为空！", "会员姓名、手机号码或会员编号为空！"}));
    QCOMPARE(one(QStringLiteral("select count(*) from t_vip")), QStringLiteral("0"));
}

void TestVipmng::editDuplicateAndOwnNumber()
{
    ui::MessageRecorder rec;
    threeMembers();
    TFrm_vipmng f;
    f.show();
    // Filtering down to one row makes the edit button open 张三.
    f.RzEdit1->setText(QStringLiteral("张三"));
    QCOMPARE(f.DBGridEh1->rowCount(), 1);
    bool closedAfterSave = false;
    auto ran = drive::onModal<TFrm_vipinfo>([&](TFrm_vipinfo *d) {
        QCOMPARE(d->RE_vipname->text(), QStringLiteral("张三"));
        QCOMPARE(d->RE_mobile->text(), QStringLiteral("13800000001"));
        // The record loads into the dialog, and vippra 1 ticks only the first check box.
        QCOMPARE(d->RNE_vipno->intValue(), qint64(101));
        QCOMPARE(d->RCB_bankname->currentText(), QStringLiteral("工商银行"));
        QVERIFY(d->RzCheckBox1->isChecked());
        QVERIFY(!d->RzCheckBox2->isChecked());
        QVERIFY(d->editId != 0);
        // Number 102 belongs to another member, so this save is refused and the dialog stays open.
        // Returning to the record's own number 101 is no duplicate, so the rename saves and closes
        // the dialog.
        d->RNE_vipno->setIntValue(102);
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        QVERIFY(d->isVisible());
        d->RNE_vipno->setIntValue(101);
        drive::retype(d->RE_vipname, QStringLiteral("张三丰"));
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
        closedAfterSave = !d->isVisible();
    });
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    QVERIFY(ran->ran);
    QVERIFY(closedAfterSave);
    QCOMPARE(rec.texts(), QStringList{"会员编号已经存在，请重新输入会员编号！"});
    // The pinyin is rebuilt from the new name: 张三丰 gives ZHANGSANFENG.
    QCOMPARE(one(QStringLiteral("select vipname||pinyin from t_vip where vipno='101'")), QStringLiteral("张三丰ZHANGSANFENG"));
    // The search text stays; the list no longer matches the new name.
    QCOMPARE(f.RzEdit1->text(), QStringLiteral("张三"));
    // The renamed 张三丰 still contains the search text 张三, so the filtered list keeps one row.
    QCOMPARE(f.DBGridEh1->rowCount(), 1);
}

// Limits count GBK bytes of what is typed; a longer stored name (from an
// older copy or another tool) is shown and saved back exactly.
void TestVipmng::editKeepsLongerStoredTexts()
{
    ui::MessageRecorder rec;
    const QString longName = QStringLiteral("北京上海广州深圳天津重庆物流公司");   // 32 bytes
    const QString longBank = QString(30, u'银');                                   // 60 bytes
    exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vipbankname,pinyin) values('7','%1','1','%2','X')")
             .arg(longName, longBank));
    TFrm_vipmng f;
    f.show();
    QStringList seen;
    auto ran = drive::onModal<TFrm_vipinfo>([&](TFrm_vipinfo *d) {
        seen << d->RE_vipname->text() << d->RCB_bankname->currentText();
        // With the cursor at the end of the stored over-long name, typing 甲 adds nothing. The name
        // is already past its byte limit, yet it is not cut.
        d->RE_vipname->setFocus();
        d->RE_vipname->end(false);
        drive::type(d->RE_vipname, QStringLiteral("甲"));   // no growth past the limit
        // 26 characters are typed, but 25 stay: ten, ten and then five characters, 50 GBK bytes in
        // all.
        drive::type(d->RE_content, QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五六"));
        seen << d->RE_vipname->text() << d->RE_content->text();
        // OK writes back the long name and bank exactly as they were loaded, together with the
        // shortened content.
        QTest::mouseClick(d->RBB_ok, Qt::LeftButton);
    });
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    QVERIFY(ran->ran);
    QCOMPARE(seen, (QStringList{longName, longBank, longName, QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五")}));
    QCOMPARE(one(QStringLiteral("select vipname||'/'||vipbankname||'/'||vipcontent from t_vip where vipno='7'")),
             longName + u'/' + longBank + QStringLiteral("/一二三四五六七八九十一二三四五六七八九十一二三四五"));
    QVERIFY(rec.boxes.empty());
    // A new member's name stops at 20 bytes: ten Chinese characters.
    auto ran2 = drive::onModal<TFrm_vipinfo>([&](TFrm_vipinfo *d) {
        drive::type(d->RE_vipname, longName);
        seen = {d->RE_vipname->text()};
        d->reject();
    });
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    QVERIFY(ran2->ran);
    // left(10) is the first ten characters, 20 GBK bytes, which is the limit on a new member's
    // name.
    QCOMPARE(seen, QStringList{longName.left(10)});
}

void TestVipmng::editRefusedForNumberNotWhole()
{
    ui::MessageRecorder rec;
    // Member number V1 is not a whole number.
    exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,pinyin) values('V1','甲','1','A')"));
    TFrm_vipmng f;
    f.show();
    // For such a record the edit button opens no dialog and shows no box. ran.reset() then removes
    // this handler before the add step registers its own.
    auto ran = drive::onModal<TFrm_vipinfo>([](TFrm_vipinfo *d) { d->reject(); });
    QTest::mouseClick(f.BitBtn2, Qt::LeftButton);
    QVERIFY(!ran->ran);
    ran.reset();
    QVERIFY(rec.boxes.empty());
    // Adding is not stopped by it: the number is passed over.
    bool added = false;
    auto ran2 = drive::onModal<TFrm_vipinfo>([&](TFrm_vipinfo *d) {
        // Finding the proposal skips V1, so a table holding only that member still proposes 1.
        added = d->RNE_vipno->intValue() == 1;
        d->reject();
    });
    QTest::mouseClick(f.BitBtn3, Qt::LeftButton);
    QVERIFY(ran2->ran);
    QVERIFY(added);
}

void TestVipmng::enterInSearchEditsSingleMatch()
{
    ui::MessageRecorder rec;
    threeMembers();
    TFrm_vipmng f;
    // pickTag is 2 before the list shows. Return with a single match opens the edit dialog instead
    // of picking, so the tag stays 2 and the list stays visible.
    f.pickTag = 2;
    f.show();
    drive::type(f.RzEdit1, QStringLiteral("王五"));
    QString opened;
    auto ran = drive::onModal<TFrm_vipinfo>([&](TFrm_vipinfo *d) {
        opened = d->RE_vipname->text();
        d->reject();
    });
    QTest::keyClick(f.RzEdit1, Qt::Key_Return);
    QVERIFY(ran->ran);
    QCOMPARE(opened, QStringLiteral("王五"));
    // Opening for editing is no pick.
    QCOMPARE(f.pickTag, 2);
    QVERIFY(f.isVisible());
}

void TestVipmng::bankNamesOffered()
{
    threeMembers();
    TFrm_vipinfo d;
    d.show();
    // The text typed into the box's line edit stays as the current text. The popup offers bank
    // names already stored on members, here 工商银行 and 农业银行 from threeMembers.
    drive::type(d.RCB_bankname->lineEdit(), QStringLiteral("招商"));
    d.RCB_bankname->showPopup();
    QStringList items;
    for (int i = 0; i < d.RCB_bankname->count(); ++i)
        items << d.RCB_bankname->itemText(i);
    d.RCB_bankname->hidePopup();
    QVERIFY(items.contains(QStringLiteral("工商银行")));
    QVERIFY(items.contains(QStringLiteral("农业银行")));
    QCOMPARE(d.RCB_bankname->currentText(), QStringLiteral("招商"));
}

void TestVipmng::enterWalksToConfirm()
{
    TFrm_vipinfo d;
    d.show();
    // Waiting until the window is active makes focusWidget meaningful. The name field holds focus
    // first.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(d.RE_vipname));
    // The '|' and '^' characters are dropped as they are typed, leaving 张三.
    drive::type(d.RE_vipname, QStringLiteral("张|^三"));
    QCOMPARE(d.RE_vipname->text(), QStringLiteral("张三"));
    QStringList walk;
    // Nine presses of Return move focus field by field in the order below, ending on OK. No press
    // ticks a check box, as the checks afterwards show.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        walk << QApplication::focusWidget()->objectName();
    }
    // The line edit inside the bank box reports as the box.
    walk.replaceInStrings(QStringLiteral("qt_spinbox_lineedit"), QStringLiteral("RCB_bankname"));
    QCOMPARE(walk, (QStringList{"RNE_vipno", "RE_sfcard", "RE_mobile", "RCB_bankname", "RE_bankacc", "RE_content",
                                "RzCheckBox1", "RzCheckBox2", "RBB_ok"}));
    QVERIFY(!d.RzCheckBox1->isChecked());
    QVERIFY(!d.RzCheckBox2->isChecked());
}

void TestVipmng::deleteOneAndListed()
{
    ui::MessageRecorder rec;
    threeMembers();
    // A waybill row in t_tyd points at member 101, to show that deleting the member leaves it
    // untouched.
    exec(QStringLiteral("insert into t_tyd(tydh,vipno,vipname) values('T1','101','张三')"));
    TFrm_vipmng f;
    f.show();
    f.RzEdit1->setText(QStringLiteral("张三"));
    // The first queued answer is No, so the first delete asks by name and removes nothing. The
    // next call, with the queue used up, deletes 张三.
    rec.answers = {ui::IdNo};
    f.N11Click();
    QCOMPARE(rec.lastText(), QStringLiteral("确认要删除会员名称为张三的会员信息吗？"));
    QCOMPARE(one(QStringLiteral("select count(*) from t_vip")), QStringLiteral("3"));
    f.N11Click();
    QCOMPARE(one(QStringLiteral("select count(*) from t_vip")), QStringLiteral("2"));
    // The waybill keeps the member's number and name.
    QCOMPARE(one(QStringLiteral("select vipno||vipname from t_tyd")), QStringLiteral("101张三"));
    // The filter still reads 张三, and no row matches it any more.
    QCOMPARE(f.DBGridEh1->rowCount(), 0);
    rec.clear();
    f.N11Click();   // empty list: nothing
    QVERIFY(rec.boxes.empty());

    f.RzEdit1->setText(QStringLiteral("李"));
    // With the filter 李 only 李四 is listed. Delete-all asks once and removes just that row, leaving
    // 王五.
    f.N12Click();
    QCOMPARE(rec.lastText(), QStringLiteral("确认要删除全部会员信息吗？"));
    QCOMPARE(one(QStringLiteral("select group_concat(vipname) from t_vip")), QStringLiteral("王五"));
}

// Each way of leaving the list, with the pickTag it must leave: 1 for a double-click pick, 0 for
// Esc, 2 for the close button.
void TestVipmng::pickProtocol_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("tag");
    QTest::newRow("double-click") << "dblclick" << 1;
    QTest::newRow("Esc") << "esc" << 0;
    QTest::newRow("关闭") << "close" << 2;
}

void TestVipmng::pickProtocol()
{
    QFETCH(QString, how);
    QFETCH(int, tag);
    threeMembers();
    TFrm_vipmng f;
    // The tag is set to 2 before exec; the way the list is closed sets the value that is checked
    // afterwards.
    f.pickTag = 2;
    auto ran = drive::onModal<TFrm_vipmng>([&](TFrm_vipmng *l) {
        QCOMPARE(l->DBGridEh1->rowCount(), 3);
        // Row 2 of the grid is 张三, following the LISI, WANGWU, ZHANGSAN order seen in
        // searchAsTyped.
        if (how == u"dblclick")
            drive::doubleClickRow(l->DBGridEh1, 2);
        else if (how == u"esc")
            QTest::keyClick(l->RzEdit1, Qt::Key_Escape);
        else
            QTest::mouseClick(l->RBBtn_close, Qt::LeftButton);
    });
    f.exec();
    QVERIFY(ran->ran);
    QCOMPARE(f.pickTag, tag);
    if (tag == 1) {
        // currentPick reads the picked row: 张三 with number 101, his mobile, and vippra 1.
        const VipPick p = f.currentPick();
        QCOMPARE(p.vipno, QStringLiteral("101"));
        QCOMPARE(p.vipname, QStringLiteral("张三"));
        QCOMPARE(p.vipmobile, QStringLiteral("13800000001"));
        QCOMPARE(p.vippra, 1);
        QVERIFY(p.id > 0);
    }

    // The same through PickMember.
    auto ran2 = drive::onModal<TFrm_vipmng>([&](TFrm_vipmng *l) {
        // PickMember opens its own list, where row 0 is 李四. Here Esc is sent to the grid's view
        // rather than the search box. A value comes back only for a double-click pick.
        if (how == u"dblclick")
            drive::doubleClickRow(l->DBGridEh1, 0);
        else if (how == u"esc")
            QTest::keyClick(l->DBGridEh1->view(), Qt::Key_Escape);
        else
            QTest::mouseClick(l->RBBtn_close, Qt::LeftButton);
    });
    const auto picked = PickMember(nullptr);
    QVERIFY(ran2->ran);
    QCOMPARE(picked.has_value(), tag == 1);
    if (picked)
        QCOMPARE(picked->vipname, QStringLiteral("李四"));
}

void TestVipmng::noRightNoAction()
{
    ui::MessageRecorder rec;
    threeMembers();
    // Setting OperatorId to 0 after login removes the rights. Add and edit are disabled, and
    // double-click, single delete and delete-all do nothing and show no box.
    OperatorId = 0;
    TFrm_vipmng f;
    f.show();
    QVERIFY(!f.BitBtn3->isEnabled());
    QVERIFY(!f.BitBtn2->isEnabled());
    auto ran = drive::onModal<TFrm_vipinfo>([](TFrm_vipinfo *d) { d->reject(); });
    drive::doubleClickRow(f.DBGridEh1, 0);
    f.N11Click();
    f.N12Click();
    QVERIFY(!ran->ran);
    QVERIFY(rec.boxes.empty());
    QCOMPARE(one(QStringLiteral("select count(*) from t_vip")), QStringLiteral("3"));
    // The search and the pick need no right.
    f.RzEdit1->setText(QStringLiteral("王"));
    // The 王 filter leaves only 王五 listed.
    QCOMPARE(f.DBGridEh1->rowCount(), 1);
}

QTEST_MAIN(TestVipmng)
#include "tst_vipmng.moc"
