// The plain logic of the member, branch and vehicle lists and dialogs, on a
// real database file.
#include "freight/masterdata/CarinfoOps.h"
#include "freight/masterdata/ClmngOps.h"
#include "freight/masterdata/VipinfoOps.h"
#include "freight/masterdata/VipmngOps.h"
#include "freight/masterdata/WdinfoOps.h"
#include "freight/masterdata/WdmngOps.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QTest>

using namespace common;

using namespace masterdata;

namespace {

using tsql::conn;
using tsql::exec;
// The first field of the first row.
QString one(const QString &sql) { return tsql::value(sql); }

// Every id of a table, as a list that showed them all holds them.
QList<qint64> allIds(const QString &table)
{
    // No order by: the ids come in table order. The callers only use them as the set of rows a
    // list showed.
    db::Query q(conn(), QStringLiteral("select id from ") + table);
    q.open();
    QList<qint64> ids;
    for (q.first(); !q.eof(); q.next())
        ids << q.toInt64(QStringLiteral("id"));
    return ids;
}

// Row count of a table, read through one() and converted with toInt.
int count(const QString &table)
{
    return one(QStringLiteral("select count(*) from ") + table).toInt();
}

void addMember(const QString &no, const QString &name, const QString &extra = {})
{
    Q_UNUSED(extra);
    // Only number and name are bound. Phone, bank and pinyin columns get empty text rather than
    // null.
    db::Query q(conn(), QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vipphones,vipbankacc,vipbankname,pinyin) "
                                       "values(:no,:name,'','','','','')"));
    q.bind(QStringLiteral("no"), no).bind(QStringLiteral("name"), name);
    q.exec();
}

// The members' names as the member list shows them for a search text.
QStringList names(const QString &searchText)
{
    // Opens a ListGrid over MemberListQuery and reads vipname from every row in list order.
    return drive::listed(conn(), MemberListQuery(searchText), QStringLiteral("vipname"));
}

} // namespace

// Each test builds its own fixture::Database. The branch tests rely on the default fixture's local
// branch 0001 and on branches 0002 and 0003. branchProposal uses Database(false), which holds no
// branch numbers of its own, so only the inserted ones count.
class TestMasterdataOps : public QObject {
    Q_OBJECT
private slots:
    void wholeNumbers_data();
    void wholeNumbers();

    void memberProposal_data();
    void memberProposal();
    void memberSearchColumns();
    void memberSave();
    void memberDuplicates();
    void memberDeleteListed();

    void branchProposal_data();
    void branchProposal();
    void branchListNeverLocal();
    void branchPadding();
    void branchSave();
    void branchInUse();

    void vehicleProposal_data();
    void vehicleProposal();
    void vehicleSearch();
    void vehicleSave();
    void vehicleInUse();
};

// Accepts an optional minus and at most 15 digits; leading zeros are allowed. The 16-digit row is
// refused even though it fits in qint64, as are empty text, a lone minus and embedded letters or
// blanks.
void TestMasterdataOps::wholeNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<qint64>("value");
    QTest::newRow("digits") << "1234" << true << qint64(1234);
    QTest::newRow("leading zeros") << "0021" << true << qint64(21);
    QTest::newRow("negative") << "-7" << true << qint64(-7);
    QTest::newRow("letter") << "A001" << false << qint64(0);
    QTest::newRow("blank inside") << "12 3" << false << qint64(0);
    QTest::newRow("empty") << "" << false << qint64(0);
    QTest::newRow("minus only") << "-" << false << qint64(0);
    QTest::newRow("fifteen digits") << "999999999999999" << true << qint64(999999999999999);
    QTest::newRow("too long") << "1000000000000000" << false << qint64(0);
}

void TestMasterdataOps::wholeNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(qint64, value);
    qint64 v = 0;
    // The value is compared only on success; what v holds after a refusal is left unchecked.
    QCOMPARE(masterdata::ParseWholeNumber(text, &v), ok);
    if (ok)
        QCOMPARE(v, value);
}

// The proposal is one above the numeric maximum of the member numbers that are whole numbers.
// Other numbers are skipped, and an empty table gives 1.
void TestMasterdataOps::memberProposal_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<qint64>("proposal");
    QTest::newRow("none stored") << QStringList() << qint64(1);
    // In text order 9 is the greatest of 1..10; the numeric maximum is 10.
    QStringList oneToTen;
    for (int i = 1; i <= 10; ++i)
        oneToTen << QString::number(i);
    QTest::newRow("1 to 10") << oneToTen << qint64(11);
    QTest::newRow("a number with a letter is passed over") << QStringList{"5", "A9"} << qint64(6);
    // Neither "X1" nor an empty number is whole, so this case behaves like an empty table and
    // gives 1.
    QTest::newRow("only numbers that are not whole") << QStringList{"X1", ""} << qint64(1);
    // "0099" parses as 99, so the maximum is 99 and the proposal 100.
    QTest::newRow("leading zeros") << QStringList{"0099", "7"} << qint64(100);
}

void TestMasterdataOps::memberProposal()
{
    QFETCH(QStringList, stored);
    QFETCH(qint64, proposal);
    fixture::Database d;
    for (const QString &no : stored)
        addMember(no, QStringLiteral("某人") + no);
    // The proposal record and NextMemberNumber must agree on the same number.
    QCOMPARE(ProposeMember(conn()).vipno, proposal);
    QCOMPARE(NextMemberNumber(conn()), proposal);
}

// The search covers name, member number, mobile, typed phone list and bank account. Blank search
// text lists everyone in pinyin order.
void TestMasterdataOps::memberSearchColumns()
{
    fixture::Database d;
    exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vipphones,vipbankacc,vipbankname,pinyin) values"
                        "('101','张三','13800000001','13800000001；13922223333','6222000011112222','工商银行','ZHANGSAN'),"
                        "('102','李四','13700000002','13700000002','','','LISI'),"
                        "('203','王五','','','','农业银行','WANGWU')"));
    // Empty text: everyone, ordered by pinyin.
    QCOMPARE(names(QStringLiteral("  ")), (QStringList{"李四", "王五", "张三"}));
    // A number stored only in the typed phone list.
    QCOMPARE(names(QStringLiteral("2222333")), QStringList{"张三"});
    // "10" occurs in member numbers 101 and 102 but in none of the phone numbers, so the member
    // number is searched.
    QCOMPARE(names(QStringLiteral("10")), (QStringList{"李四", "张三"}));
    QCOMPARE(names(QStringLiteral("王")), QStringList{"王五"});
    // Found through the bank account 6222000011112222.
    QCOMPARE(names(QStringLiteral("11112222")), QStringList{"张三"});
    QCOMPARE(names(QStringLiteral("13700000002")), QStringList{"李四"});
    // The bank name and the pinyin are not searched.
    QVERIFY(names(QStringLiteral("农业")).isEmpty());
    QVERIFY(names(QStringLiteral("LISI")).isEmpty());
    // Typed text is a value, never SQL.
    QVERIFY(names(QStringLiteral("' or 1=1 --")).isEmpty());
}

// Name and bank name are trimmed. vipmobile gets the trimmed list with the full-width ；turned into
// ;, while vipphones keeps the full-width separator. The pinyin is derived from the name.
void TestMasterdataOps::memberSave()
{
    fixture::Database d;
    VipInput in;
    in.vipname = QStringLiteral("  张三 ");
    in.mobile = QStringLiteral(" 13800000001；13922223333 ");
    in.vipno = 1234;
    in.bankname = QStringLiteral(" 工商银行");
    in.vipsfcard = QStringLiteral("110101199001011234");
    in.bankacc = QStringLiteral("6222");
    in.content = QStringLiteral("老客户");
    // Flag i sets bit 1<<i, so flags 0 and 3 give 1+8 = 9, as checked below.
    in.vippra = MemberFlagsOf(true, false, false, true);
    QCOMPARE(SaveMember(conn(), in), VipSaveResult::Saved);
    db::Query q(conn(), QStringLiteral("select * from t_vip"));
    q.open();
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.str(QStringLiteral("vipname")), QStringLiteral("张三"));
    QCOMPARE(q.str(QStringLiteral("vipno")), QStringLiteral("1234"));
    QCOMPARE(q.str(QStringLiteral("vipmobile")), QStringLiteral("13800000001;13922223333"));
    QCOMPARE(q.str(QStringLiteral("vipphones")), QStringLiteral("13800000001；13922223333"));
    QCOMPARE(q.str(QStringLiteral("vipbankname")), QStringLiteral("工商银行"));
    QCOMPARE(q.str(QStringLiteral("pinyin")), QStringLiteral("ZHANGSAN"));
    QCOMPARE(q.toInt(QStringLiteral("vippra")), 9);

    // Edit keeps the row and may keep its own number.
    in.id = q.toInt(QStringLiteral("id"));
    in.vipname = QStringLiteral("张三丰");
    in.vippra = MemberFlagsOf(false, true, false, false);
    QCOMPARE(SaveMember(conn(), in), VipSaveResult::Saved);
    QCOMPARE(count(QStringLiteral("t_vip")), 1);
    QCOMPARE(one(QStringLiteral("select vipname||'/'||vippra from t_vip")), QStringLiteral("张三丰/2"));

    // Refusals write nothing.
    VipInput empty = in;
    empty.id = 0;
    empty.vipno = 5;
    empty.mobile = QStringLiteral("   ");
    QCOMPARE(SaveMember(conn(), empty), VipSaveResult::Empty);
    empty.mobile = QStringLiteral("1");
    empty.vipname = QStringLiteral(" ");
    QCOMPARE(SaveMember(conn(), empty), VipSaveResult::Empty);
    empty.vipname = QStringLiteral("某");
    empty.vipno = 0;
    QCOMPARE(SaveMember(conn(), empty), VipSaveResult::Empty);
    QCOMPARE(count(QStringLiteral("t_vip")), 1);
}

// A number held by another row is a duplicate both when adding and when editing. A row keeping its
// own number saves.
void TestMasterdataOps::memberDuplicates()
{
    fixture::Database d;
    addMember(QStringLiteral("1234"), QStringLiteral("甲"));
    addMember(QStringLiteral("7"), QStringLiteral("乙"));
    const int idOf7 = one(QStringLiteral("select id from t_vip where vipno='7'")).toInt();
    VipInput in;
    in.vipname = QStringLiteral("丙");
    in.mobile = QStringLiteral("139");
    in.vipno = 1234;
    QCOMPARE(SaveMember(conn(), in), VipSaveResult::DuplicateNumber);
    in.id = idOf7;
    QCOMPARE(SaveMember(conn(), in), VipSaveResult::DuplicateNumber);
    in.vipno = 7;
    QCOMPARE(SaveMember(conn(), in), VipSaveResult::Saved);
    QCOMPARE(count(QStringLiteral("t_vip")), 2);
}

// Only rows that are both in the given id list and matching the text are deleted. The return value
// counts them.
void TestMasterdataOps::memberDeleteListed()
{
    fixture::Database d;
    exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile,vipphones,vipbankacc) values"
                        "('1','张三','139','139',''),('2','张四','138','138',''),('3','李五','137','137','')"));
    const QList<qint64> listed = allIds(QStringLiteral("t_vip"));
    QCOMPARE(DeleteListedMembers(conn(), QStringLiteral("张"), listed), 2);
    QCOMPARE(names({}), QStringList{"李五"});
    // A member that the list did not show stays.
    exec(QStringLiteral("insert into t_vip(vipno,vipname,vipmobile) values('4','赵六','136')"));
    // Empty text matches every listed row, but member 4 was not in the list and stays.
    QCOMPARE(DeleteListedMembers(conn(), QString(), listed), 1);
    QCOMPARE(names({}), QStringList{"赵六"});
}

// Like the member proposal, but the first proposal is 2001. The result is not padded: from "0009"
// and "10" the maximum is 10, giving "11".
void TestMasterdataOps::branchProposal_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("none") << QStringList() << "2001";
    QStringList series;
    for (int i = 2001; i <= 2010; ++i)
        series << QString::number(i);
    QTest::newRow("2001 to 2010") << series << "2011";
    QTest::newRow("letters do not stop it") << QStringList{"2005", "A001"} << "2006";
    QTest::newRow("short numbers") << QStringList{"0009", "10"} << "11";
}

void TestMasterdataOps::branchProposal()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, proposal);
    fixture::Database d(false);
    for (const QString &no : stored) {
        // The same value is bound for both netno and netname.
        db::Query q(conn(), QStringLiteral("insert into t_netinfo(netno,netname,localnet) values(:no,:no,0)"));
        q.bind(QStringLiteral("no"), no);
        q.exec();
    }
    QCOMPARE(ProposeBranchNumber(conn()), proposal);
}

// The local branch is never listed, even when a search term also matches it.
void TestMasterdataOps::branchListNeverLocal()
{
    fixture::Database d;
    auto namesOf = [](const QString &text) {
        return drive::listed(conn(), BranchListQuery(text), QStringLiteral("netname"));
    };
    QCOMPARE(namesOf(QString()), (QStringList{"北京", "上海"}));
    // The local branch's name, number and mnemonic find nothing.
    QCOMPARE(namesOf(QStringLiteral("本地")), QStringList());
    QCOMPARE(namesOf(QStringLiteral("0001")), QStringList());
    QCOMPARE(namesOf(QStringLiteral("BDWD")), QStringList());
    // Alternatives that the local branch also matches stay under the local condition.
    QCOMPARE(namesOf(QStringLiteral("000")), (QStringList{"北京", "上海"}));
    QCOMPARE(namesOf(QStringLiteral("sh")), QStringList{"上海"});
    QCOMPARE(namesOf(QStringLiteral("0002")), QStringList{"北京"});
    // The company name is not searched.
    QCOMPARE(namesOf(QStringLiteral("物流")), QStringList());

    // Deleting all never touches the local branch.
    QCOMPARE(DeleteListedBranches(conn(), QStringLiteral("0"), allIds(QStringLiteral("t_netinfo"))).value_or(-1), 2);
    QCOMPARE(count(QStringLiteral("t_netinfo")), 1);
    QCOMPARE(one(QStringLiteral("select netname from t_netinfo")), QStringLiteral("本地网点"));
}

// PadBranchNumber trims, then pads on the left with '0' to the width. PadShortName leaves empty or
// blank names empty. ShortNameFull counts 京 as filling width 2 and "a" as filling only 1.
void TestMasterdataOps::branchPadding()
{
    QCOMPARE(PadBranchNumber(QStringLiteral("7"), 4), QStringLiteral("0007"));
    QCOMPARE(PadBranchNumber(QStringLiteral(" 21 "), 4), QStringLiteral("0021"));
    QCOMPARE(PadBranchNumber(QStringLiteral("A1"), 4), QStringLiteral("00A1"));
    QCOMPARE(PadBranchNumber(QStringLiteral("2001"), 4), QStringLiteral("2001"));
    QCOMPARE(PadBranchNumber(QString(), 4), QStringLiteral("0000"));
    // An empty short name is refused at the save, never made up as "0".
    QCOMPARE(PadShortName(QString(), 1), QString());
    QCOMPARE(PadShortName(QStringLiteral(" "), 1), QString());
    QCOMPARE(PadShortName(QStringLiteral("京"), 1), QStringLiteral("京"));
    QCOMPARE(PadShortName(QStringLiteral("a"), 2), QStringLiteral("0a"));
    QVERIFY(!ShortNameFull(QString(), 1));
    QVERIFY(ShortNameFull(QStringLiteral("a"), 1));
    QVERIFY(ShortNameFull(QStringLiteral("京"), 1));
    QVERIFY(!ShortNameFull(QStringLiteral("a"), 2));
    QVERIFY(ShortNameFull(QStringLiteral("京"), 2));
    bool t[6] = {true, false, true, false, false, true};
    // Flags 0, 2 and 5 are set, which gives 1+4+32 = 37.
    QCOMPARE(RefundBitsOf(t), 1 + 4 + 32);
}

// In the checked concatenation, localnet contributes 0 and sfpra1 3, which is where the "03" comes
// from.
void TestMasterdataOps::branchSave()
{
    fixture::Database d;
    NetInput in;
    in.netname = QStringLiteral(" 广州 ");
    in.netno = QStringLiteral("0004");
    in.netshotname = QStringLiteral("穗");
    in.Mnemoniccode = QStringLiteral("GZ");
    in.netcompanyname = QStringLiteral("广州物流");
    in.sfpra1 = 3;
    in.fcpra1 = 32;
    QCOMPARE(SaveBranch(conn(), in), NetSaveResult::Saved);
    QCOMPARE(one(QStringLiteral("select netname||netno||netshotname||Mnemoniccode||localnet||sfpra1||'/'||fcpra1 "
                                "from t_netinfo where netno='0004'")),
             QStringLiteral("广州0004穗GZ03/32"));

    // Adding: the local branch's name or number, or another's, is a duplicate.
    NetInput dup = in;
    dup.netname = QStringLiteral("本地网点");
    dup.netno = QStringLiteral("0009");
    QCOMPARE(SaveBranch(conn(), dup), NetSaveResult::DuplicateAdd);
    dup.netname = QStringLiteral("深圳");
    dup.netno = QStringLiteral("0001");
    QCOMPARE(SaveBranch(conn(), dup), NetSaveResult::DuplicateAdd);
    dup.netno = QStringLiteral("0002");
    QCOMPARE(SaveBranch(conn(), dup), NetSaveResult::DuplicateAdd);
    dup.netno = QStringLiteral(" ");
    // A blank number is reported as Empty and is not padded to 0000.
    QCOMPARE(SaveBranch(conn(), dup), NetSaveResult::Empty);

    // Editing: its own number is no duplicate, another's is.
    const int id = one(QStringLiteral("select id from t_netinfo where netno='0004'")).toInt();
    in.id = id;
    in.Mnemoniccode = QStringLiteral("GZWD");
    in.netcompanyname = QStringLiteral("广州新公司");
    QCOMPARE(SaveBranch(conn(), in), NetSaveResult::Saved);
    QCOMPARE(one(QStringLiteral("select Mnemoniccode||netcompanyname from t_netinfo where id=") + QString::number(id)),
             QStringLiteral("GZWD广州新公司"));
    in.netno = QStringLiteral("0003");
    QCOMPARE(SaveBranch(conn(), in), NetSaveResult::DuplicateEdit);
    // Four rows: the three fixture branches plus 0004; none of the refused saves added any.
    QCOMPARE(count(QStringLiteral("t_netinfo")), 4);
}

// A branch counts as used when a waybill names it as sender or receiver. A loading list's
// destination does not count.
void TestMasterdataOps::branchInUse()
{
    fixture::Database d;
    QVERIFY(!AnyWaybill(conn()));
    exec(QStringLiteral("insert into t_tyd(tydh,sendnet,recnet) values('x','本地网点','上海')"));
    QVERIFY(BranchUsedByWaybill(conn(), QStringLiteral("上海")));
    QVERIFY(BranchUsedByWaybill(conn(), QStringLiteral("本地网点")));
    QVERIFY(!BranchUsedByWaybill(conn(), QStringLiteral("北京")));
    QVERIFY(AnyWaybill(conn()));
    // Loading lists and transit destinations do not count.
    exec(QStringLiteral("insert into t_zcd(zcdh,dhwd) values('z','北京')"));
    QVERIFY(!BranchUsedByWaybill(conn(), QStringLiteral("北京")));
}

// The proposal is based on the numeric maximum. "9999" sorts after "10000" as text, but 10000 is
// the maximum, so the proposal is 10001. Non-whole codes are ignored, and an empty table starts at
// 6001.
void TestMasterdataOps::vehicleProposal_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("proposal");
    QTest::newRow("none") << QStringList() << "6001";
    QTest::newRow("9999 then 10000") << QStringList{"9999", "10000"} << "10001";
    QTest::newRow("not whole") << QStringList{"车1"} << "6001";
    QTest::newRow("series") << QStringList{"6001", "6002"} << "6003";
}

void TestMasterdataOps::vehicleProposal()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, proposal);
    fixture::Database d;
    for (const QString &no : stored) {
        db::Query q(conn(), QStringLiteral("insert into t_carinfo(carno,vin,status) values(:no,'x',0)"));
        q.bind(QStringLiteral("no"), no);
        q.exec();
    }
    QCOMPARE(ProposeVehicleCode(conn()), proposal);
}

// The all-null row is never listed. The search matches code, plate (ignoring case), contact and
// mobile. An unknown status code gives empty text.
void TestMasterdataOps::vehicleSearch()
{
    fixture::Database d;
    exec(QStringLiteral("insert into t_carinfo(carno,vin,carmobile,carhoner,status) values"
                        "('6001','京A12345','13800000000','张师傅',0),"
                        "('6002','沪B77777','','李师傅',1),"
                        "(null,null,null,null,2)"));
    auto vins = [](const QString &t) {
        return drive::listed(conn(), CarListQuery(t), QStringLiteral("vin"));
    };
    // The empty search lists the vehicles with at least one of the columns filled.
    QCOMPARE(vins(QString()), (QStringList{"京A12345", "沪B77777"}));
    QCOMPARE(vins(QStringLiteral("6002")), QStringList{"沪B77777"});
    QCOMPARE(vins(QStringLiteral("a123")), QStringList{"京A12345"});
    QCOMPARE(vins(QStringLiteral("李")), QStringList{"沪B77777"});
    QCOMPARE(vins(QStringLiteral("1380")), QStringList{"京A12345"});
    QCOMPARE(CarStatusText(0), QStringLiteral("空闲"));
    QCOMPARE(CarStatusText(1), QStringLiteral("占用"));
    QCOMPARE(CarStatusText(2), QStringLiteral("维修"));
    QCOMPARE(CarStatusText(3), QString());
    const QList<qint64> listed = allIds(QStringLiteral("t_carinfo"));
    exec(QStringLiteral("insert into t_carinfo(carno,vin,carhoner) values('6003','粤C1','王师傅')"));
    // Ids were taken before 6003 was added, so of the three rows matching "师傅" only the two listed
    // ones are deleted.
    QCOMPARE(DeleteListedVehicles(conn(), QStringLiteral("师傅"), listed).value_or(-1), 2);
    QCOMPARE(vins(QString()), QStringList{"粤C1"});
}

// The plate is trimmed. The same code without an id is refused, but the same plate under another
// code is saved. While editing, another vehicle's code is refused.
void TestMasterdataOps::vehicleSave()
{
    fixture::Database d;
    CarInput in;
    in.carno = QStringLiteral("6001");
    in.vin = QStringLiteral(" 京A12345 ");
    in.carhoner = QStringLiteral("张师傅");
    in.carmobile = QStringLiteral("138");
    in.status = 2;
    QCOMPARE(SaveVehicle(conn(), in), CarSaveResult::Saved);
    QCOMPARE(one(QStringLiteral("select carno||vin||carhoner||carmobile||status from t_carinfo")),
             QStringLiteral("6001京A12345张师傅1382"));
    // Same code: refused; same plate number with another code: fine.
    QCOMPARE(SaveVehicle(conn(), in), CarSaveResult::DuplicateAdd);
    in.carno = QStringLiteral("6002");
    QCOMPARE(SaveVehicle(conn(), in), CarSaveResult::Saved);
    const int id2 = one(QStringLiteral("select id from t_carinfo where carno='6002'")).toInt();
    in.id = id2;
    in.status = 1;
    QCOMPARE(SaveVehicle(conn(), in), CarSaveResult::Saved);
    in.carno = QStringLiteral("6001");
    QCOMPARE(SaveVehicle(conn(), in), CarSaveResult::DuplicateEdit);
    in.carno = QStringLiteral("6002");
    in.vin = QStringLiteral("  ");
    QCOMPARE(SaveVehicle(conn(), in), CarSaveResult::Empty);
    // Status is still 1 from the last accepted save, so the refusals wrote nothing.
    QCOMPARE(one(QStringLiteral("select status from t_carinfo where carno='6002'")), QStringLiteral("1"));
}

// A vehicle is in use when a loading list names its id in clid. AnyLoadingList turns true after
// any t_zcd row.
void TestMasterdataOps::vehicleInUse()
{
    fixture::Database d;
    exec(QStringLiteral("insert into t_carinfo(carno,vin,status) values('6001','A',0),('6002','B',0)"));
    const int id1 = one(QStringLiteral("select id from t_carinfo where carno='6001'")).toInt();
    const int id2 = one(QStringLiteral("select id from t_carinfo where carno='6002'")).toInt();
    QVERIFY(!AnyLoadingList(conn()));
    db::Query q(conn(), QStringLiteral("insert into t_zcd(zcdh,clid) values('z',:id)"));
    q.bind(QStringLiteral("id"), id1);
    q.exec();
    QVERIFY(VehicleUsedByLoadingList(conn(), id1));
    QVERIFY(!VehicleUsedByLoadingList(conn(), id2));
    QVERIFY(AnyLoadingList(conn()));
}

QTEST_MAIN(TestMasterdataOps)
#include "tst_masterdataops.moc"
