// Loading without the windows: the picking list's filters and exclusions,
// the loading-list numbers, the confirm transaction with its rows, its
// refusals and its rollback, and the loading-list view's queries.
#include "freight/intake/HwzcOps.h"
#include "freight/intake/HwzcoverOps.h"
#include "freight/intake/ZcdinfoOps.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "platform/db/Db.h"
#include "platform/text/Dates.h"
#include "platform/ui/ListGrid.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QTest>

using namespace text;

using namespace common;

using namespace intake;

namespace {

using tsql::conn;
using tsql::exec;
// The first field of the first row.
QString one(const QString &sql) { return tsql::value(sql); }

// Returns the first column of the first row as a 64-bit integer, so it serves both count(*)
// queries and single-id lookups such as branchId.
qint64 count(const QString &sql)
{
    db::Query q(conn(), sql);
    q.open();
    return q.toInt64(q.fieldNames().value(0));
}

// Collects the first column of every row in query order; callers add an order by where the order
// matters.
QStringList column(const QString &sql)
{
    db::Query q(conn(), sql);
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next())
        l << q.value(0).toString();
    return l;
}

// Parses the fixed "yyyy-MM-dd HH:mm:ss" form used throughout, so at("2024-03-10 15:04:05") gives
// that local date-time.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// A waybill row whose defaults put it in the local branch's stock: sent from 本地网点 to 北京, status 4,
// undeleted, settled and paid now. Each test changes only the fields its case needs.
struct Waybill {
    QString tydh;
    QString huono;
    QString recnet = QStringLiteral("北京");
    QString sendnet = QStringLiteral("本地网点");
    // 4 is the status that stock waybills in these tests carry; the tests set 36 or 80 to take a
    // waybill out of stock.
    int hwstatus = 4;
    int ifdel = 0;
    // 1 marks a waybill as settled at intake; confirm shows a settled waybill goes to 80 with a
    // finishing time, while a 0 waybill waits at 36.
    int ifjs = 1;
    // Piece count; confirm sums it into the list's totelnum, e.g. 3 + 5 gives 8.
    int hwnum = 1;
    QString fyffs = QStringLiteral("现付");
};

qint64 add(const Waybill &w)
{
    // getdatetime and optime are fixed and overtime starts empty, so writtenCounts can spot any
    // waybill a confirm has closed by its overtime no longer being empty.
    db::Query q(conn(), QStringLiteral(
        "insert into t_tyd(tydh,huono,sendnet,recnet,hwstatus,ifdel,ifjs,hwnum,fyffs,getdatetime,optime,overtime) "
        "values(:t,:h,:s,:r,:st,:d,:j,:n,:f,'2024-01-05 09:00:00','2024-01-05 09:00:00','')"));
    q.bind(QStringLiteral("t"), w.tydh)
        .bind(QStringLiteral("h"), w.huono)
        .bind(QStringLiteral("s"), w.sendnet)
        .bind(QStringLiteral("r"), w.recnet)
        .bind(QStringLiteral("st"), w.hwstatus)
        .bind(QStringLiteral("d"), w.ifdel)
        .bind(QStringLiteral("j"), w.ifjs)
        .bind(QStringLiteral("n"), w.hwnum)
        .bind(QStringLiteral("f"), w.fyffs);
    // insert() yields the new row id, which the tests use as the waybill's id in entries and id
    // lists.
    return q.insert();
}

// Builds a default waybill with the given waybill number, goods number and piece count; the goods
// number defaults to empty text.
Waybill wb(const char *tydh, const char *huono = "", int hwnum = 1)
{
    Waybill w;
    w.tydh = QString::fromUtf8(tydh);
    w.huono = QString::fromUtf8(huono);
    w.hwnum = hwnum;
    return w;
}

// Stores a bare loading list with only its number, the local branch and its time, which is enough
// for the numbering tests to see earlier lists.
void addList(const char *zcdh, const char *optime)
{
    db::Query q(conn(), QStringLiteral("insert into t_zcd(zcdh,zcwd,optime) values(:z,'本地网点',:o)"));
    q.bind(QStringLiteral("z"), QString::fromUtf8(zcdh)).bind(QStringLiteral("o"), QString::fromLatin1(optime));
    q.exec();
}

// Opens the query in a real grid and reads the values it shows for one field, so the rows the grid
// displays are what gets compared.
QStringList gridTexts(const ui::GridQuery &query, const QString &field = QStringLiteral("tydh"))
{
    ui::ListGrid g;
    g.open(conn(), query);
    QStringList l;
    for (const QVariant &v : g.shownValues(field))
        l << v.toString();
    return l;
}

// Looks up a branch id by name in the fixture's branch table; every name passed in is a fixed
// literal in this file.
qint64 branchId(const char *name)
{
    return count(QStringLiteral("select id from t_netinfo where netname='") + QString::fromUtf8(name) + u'\'');
}

// Adds one vehicle with status 0, which pickerCandidates shows is the kind the picker offers, and
// returns its id.
qint64 addVehicle()
{
    db::Query q(conn(), QStringLiteral("insert into t_carinfo(carno,vin,carhoner,carmobile,status) "
                                       "values('6001','京A12345','张师傅','13800000001',0)"));
    return q.insert();
}

// A complete entry for the listed waybills: to 北京 on vehicle 6001.
LoadingEntry entryFor(const QList<qint64> &ids, qint64 vehicle)
{
    LoadingEntry e;
    e.destination = QStringLiteral("北京");
    // Both the typed name and the picked id are set; checks clears one or the other to show that
    // each is required.
    e.destinationId = branchId("北京");
    e.vehicle = QStringLiteral("6001");
    e.vehicleId = vehicle;
    // The padded vin and remark let confirm prove that both are trimmed before they are stored.
    e.vin = QStringLiteral(" 京A12345 ");
    e.siji = QStringLiteral("张师傅");
    e.dhr = QStringLiteral("李四");
    e.remark = QStringLiteral(" 易碎 ");
    // 300 paid by the loading side and 200 by the unloading side, both inside the accepted range
    // of 0 to 99,999,999.
    e.zcfff = 300;
    e.recff = 200;
    // The loading date becomes the list's optime, which is separate from the confirm time passed
    // to ConfirmLoading.
    e.loadingDate = at("2024-03-10 08:30:00");
    e.chosen = ids;
    // chosen and ids hold the same list here; checks empties ids alone to get the no-waybill
    // refusal.
    e.ids = ids;
    // The figures as the dialog shows them: what is stored now.
    db::Query q(conn(), QStringLiteral("select * from t_tyd where ") + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")));
    // The ids are bound as an array rather than spliced into the SQL text.
    q.bind(QStringLiteral("ids"), db::IdArray(ids));
    q.open();
    // One ShownWaybill per stored row, read from the rows as they stand when the entry is built.
    for (q.first(); !q.eof(); q.next())
        e.shown.push_back(ShownWaybill::fromRow(q));
    return e;
}

// Every row an operation could have written.
QList<qint64> writtenCounts()
{
    // Six counts taken before and after a refused or failed confirm; equal lists show that no
    // list, line, history, log or cash-book row was added and no waybill left stock state (status
    // 4, empty overtime).
    return {count(QStringLiteral("select count(*) from t_zcd")), count(QStringLiteral("select count(*) from t_zcdmx")),
            count(QStringLiteral("select count(*) from t_hwstatus")), count(QStringLiteral("select count(*) from t_log")),
            count(QStringLiteral("select count(*) from t_paymentdetail")),
            count(QStringLiteral("select count(*) from t_tyd where hwstatus<>4 or overtime<>''"))};
}

} // namespace

// Each test gets a fresh fixture database with an operator logged in, so no rows or numbers carry
// over between tests.
class TestLoadingOps : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        // Logging in sets the operator that confirm stores as operid; checks clears OperatorId to
        // get the permission refusal.
        fixture::Database::login();
    }
    // Dropping the fixture here means the next init starts again from a fresh database.
    void cleanup() { m_db.reset(); }

    void stockFilters_data();
    void stockFilters();
    void chosenListIgnoresState();
    void filterChoices();
    void idLists();
    void numbers_data();
    void numbers();
    void numberFormedAgainInTransaction();
    void confirm_data();
    void confirm();
    void confirmSkipsLocalDestinationAndRepeats();
    void checks_data();
    void checks();
    void refusesStale_data();
    void refusesStale();
    void rollsBack_data();
    void rollsBack();
    void pickerCandidates();
    void viewQueries();

private:
    std::unique_ptr<fixture::Database> m_db;
};

// ---------------------------------------------------------------- picking

void TestLoadingOps::stockFilters_data()
{
    // number searches both the waybill number and the goods number; sendnet and recnet filter by
    // sending branch and destination.
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("sendnet");
    QTest::addColumn<QString>("recnet");
    QTest::addColumn<QStringList>("chosen");      // tydh of waybills already chosen
    QTest::addColumn<QStringList>("expected");

    // A3 (status 36), A4 (deleted) and A5 (bound for the local branch) are absent from every row's
    // result.
    QTest::newRow("only undeleted stock of the local branch") << "" << "" << "" << QStringList{}
                                                             << QStringList{"A1", "A2", "B1", "C1"};
    QTest::newRow("number matches tydh") << "A" << "" << "" << QStringList{} << QStringList{"A1", "A2"};
    // 京05 is part of A1's and B1's goods numbers and of neither waybill number.
    QTest::newRow("number matches goods number") << "京05" << "" << "" << QStringList{} << QStringList{"A1", "B1"};
    QTest::newRow("number trimmed") << "  A2 " << "" << "" << QStringList{} << QStringList{"A2"};
    // The only waybill sent from 北京 is A5, which is bound for the local branch and so is not in
    // the stock list.
    QTest::newRow("another sending branch empties the list") << "" << "北京" << "" << QStringList{} << QStringList{};
    // Sender text is matched in part: 本地 finds 本地网点.
    QTest::newRow("the local sending branch") << "" << "本地" << "" << QStringList{} << QStringList{"A1", "A2", "B1", "C1"};
    // 北京 does not list 北京西's waybill B1.
    QTest::newRow("destination matches exactly") << "" << "" << "北京" << QStringList{}
                                                  << QStringList{"A1", "A2"};
    QTest::newRow("longer destination") << "" << "" << "北京西" << QStringList{} << QStringList{"B1"};
    QTest::newRow("chosen waybills leave the list") << "" << "" << "北京" << QStringList{"A1", "B1"}
                                                    << QStringList{"A2"};
    // 06 occurs only in A2's goods number 京06-1-001, and A1 would be excluded anyway as already
    // chosen, so A2 alone remains.
    QTest::newRow("all filters together") << "06" << "本地网点" << "北京" << QStringList{"A1"} << QStringList{"A2"};
    // A lone quote has to be treated as search text: the query still runs and matches nothing.
    QTest::newRow("quote in the search is only text") << "'" << "" << "" << QStringList{} << QStringList{};
}

void TestLoadingOps::stockFilters()
{
    QFETCH(QString, number);
    QFETCH(QString, sendnet);
    QFETCH(QString, recnet);
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, expected);
    // Maps each waybill number to its new id, so the chosen column, given as waybill numbers, can
    // be turned into ids.
    QHash<QString, qint64> ids;
    auto put = [&](Waybill w) { ids.insert(w.tydh, add(w)); };
    put(wb("A1", "京05-1-001"));
    put(wb("A2", "京06-1-001"));
    Waybill b1 = wb("B1", "京05-2-001");
    b1.recnet = QStringLiteral("北京西");
    put(b1);
    Waybill c1 = wb("C1", "沪05-1-001");
    c1.recnet = QStringLiteral("上海");
    put(c1);
    Waybill loaded = wb("A3");
    loaded.hwstatus = 36;
    put(loaded);
    Waybill deleted = wb("A4");
    deleted.ifdel = 1;
    put(deleted);
    Waybill arrived = wb("A5");
    arrived.sendnet = QStringLiteral("北京");
    arrived.recnet = QStringLiteral("本地网点");
    put(arrived);

    QList<qint64> chosenIds;
    for (const QString &t : chosen)
        chosenIds << ids.value(t);
    PickFilter f{number, sendnet, recnet};
    // The grid's row order is not under test, so both sides are sorted before comparing.
    QStringList got = gridTexts(StockQuery(f, chosenIds));
    got.sort();
    QCOMPARE(got, expected);
}

void TestLoadingOps::chosenListIgnoresState()
{
    // ChosenQuery lists by id alone: a deleted waybill and a closed one still show, while the
    // unchosen stock waybill X1 does not.
    const qint64 a = add(wb("A1"));
    Waybill d = wb("D1");
    d.ifdel = 1;
    const qint64 deleted = add(d);
    Waybill l = wb("L1");
    l.hwstatus = 80;
    const qint64 loaded = add(l);
    add(wb("X1"));
    QStringList got = gridTexts(ChosenQuery({a, deleted, loaded}));
    got.sort();
    QCOMPARE(got, (QStringList{"A1", "D1", "L1"}));
    // An empty id list must yield no rows rather than every row.
    QVERIFY(gridTexts(ChosenQuery({})).isEmpty());
}

void TestLoadingOps::filterChoices()
{
    add(wb("A1"));
    Waybill d = wb("D1");
    d.ifdel = 1;
    d.recnet = QStringLiteral("广州");   // deleted waybills still offer their destination
    add(d);
    Waybill a = wb("R1");
    a.sendnet = QStringLiteral("北京");
    a.recnet = QStringLiteral("本地网点");
    add(a);
    add(wb("A2"));
    // Destinations come from all waybills, deleted ones included, with repeats collapsed (A1 and
    // A2 both give 北京) and without R1's destination, the local branch.
    QStringList dest = DestinationChoices(conn());
    dest.sort();
    QCOMPARE(dest, (QStringList{"北京", "广州"}));
    // Senders include the local branch and R1's 北京, each listed once.
    QStringList send = SenderChoices(conn());
    send.sort();
    QCOMPARE(send, (QStringList{"北京", "本地网点"}));
}

void TestLoadingOps::idLists()
{
    // Each id is followed by a comma, including the last one, and an empty list gives a null
    // string.
    QCOMPARE(FormatIdList({7, 9}), QStringLiteral("7,9,"));
    QCOMPARE(FormatIdList({}), QString());
    // What reaches the SQL is numbers only: text in a list is dropped.
    QVERIFY(gridTexts(ListedWaybillsQuery({})).isEmpty());
    const qint64 a = add(wb("A1"));
    QCOMPARE(gridTexts(ListedWaybillsQuery({a})), QStringList{"A1"});
}

// ---------------------------------------------------------------- numbers

void TestLoadingOps::numbers_data()
{
    // Each entry is "number=optime" for a list that already exists.
    QTest::addColumn<QStringList>("lists");       // zcdh=optime
    QTest::addColumn<QString>("loadingDate");
    QTest::addColumn<QString>("expected");
    const QString now = QStringLiteral("2024-03-10");
    // With no lists the serial starts at 001, placed after the loading date as yyMMdd, here
    // 240310.
    QTest::newRow("first of the month") << QStringList{} << now << "0001240310001";
    // The new serial is the highest serial this month plus one, so 007 gives 008; it is not the
    // count of lists, which is 2.
    QTest::newRow("one more than the highest") << QStringList{"0001240301007=2024-03-01 10:00:00",
                                                              "0001240305003=2024-03-05 10:00:00"}
                                               << now << "0001240310008";
    QTest::newRow("last month's lists do not count")
        << QStringList{"0001240229041=2024-02-29 23:59:59"} << now << "0001240310001";
    // Its optime, 2024-03-11, lies after the call time of 2024-03-10 12:00, so the list is outside
    // the counted range.
    QTest::newRow("a list dated after today does not count")
        << QStringList{"0001240311041=2024-03-11 00:00:00"} << now << "0001240310001";
    // The ABC tail is skipped rather than read as zero or causing a failure, so the 004 list
    // decides and the next serial is 005.
    QTest::newRow("tails that are not numbers are passed over")
        << QStringList{"0001240301ABC=2024-03-01 10:00:00", "0001240301004=2024-03-02 10:00:00"} << now
        << "0001240310005";
    // The date part follows the loading date 2024-02-20, while the serial continues from the March
    // list's 002 and becomes 003.
    QTest::newRow("an earlier month's date keeps this month's serial")
        << QStringList{"0001240301002=2024-03-01 10:00:00"} << "2024-02-20" << "0001240220003";
    // Lists dated February 20 with serials 001 and 002 must not make the new number repeat either
    // of them.
    QTest::newRow("the number of a list of that earlier month is not repeated")
        << QStringList{"0001240220001=2024-02-20 10:00:00", "0001240220002=2024-02-20 11:00:00"} << "2024-02-20"
        << "0001240220003";
    // The serial is not cut back to three digits: 999 plus one is appended as 1000, which makes
    // the number one digit longer.
    QTest::newRow("999 grows to four digits") << QStringList{"0001240310999=2024-03-10 07:00:00"} << now
                                              << "00012403101000";
    // Serials are compared as numbers; compared as text, 999 would rank above 1000 and 1000 would
    // be issued a second time.
    QTest::newRow("after 1000 the number moves on instead of repeating 001")
        << QStringList{"0001240310001=2024-03-01 07:00:00", "0001240310999=2024-03-02 07:00:00",
                       "00012403101000=2024-03-03 07:00:00"}
        << now << "00012403101001";
}

void TestLoadingOps::numbers()
{
    QFETCH(QStringList, lists);
    QFETCH(QString, loadingDate);
    QFETCH(QString, expected);
    for (const QString &l : lists) {
        const QStringList p = l.split(u'=');
        addList(p[0].toUtf8().constData(), p[1].toLatin1().constData());
    }
    // The call time is fixed at 2024-03-10 12:00, so only the loading date varies from row to row.
    QCOMPARE(LoadingListNumber(conn(), QDate::fromString(loadingDate, Qt::ISODate), at("2024-03-10 12:00:00")),
             expected);
}

void TestLoadingOps::numberFormedAgainInTransaction()
{
    // The number shown before saving is only a proposal: a list saved in
    // between makes the saved number the next one.
    const qint64 car = addVehicle();
    const qint64 a = add(wb("A1"));
    // Uses the real clock so that the proposal and the confirm both count lists against the same
    // current time.
    const QDateTime now = QDateTime::currentDateTime();
    LoadingEntry e = entryFor({a}, car);
    e.loadingDate = now;
    const QString proposal = LoadingListNumber(conn(), now.date(), now);
    // Saves a list under the proposed number before confirming, as if another user had saved
    // first.
    addList(proposal.toUtf8().constData(), dates::toDb(now).toLatin1().constData());
    const ConfirmResult r = ConfirmLoading(conn(), e, now);
    QCOMPARE(int(r.kind), int(ConfirmResult::Saved));
    QVERIFY(r.zcdh != proposal);
    // The saved serial is the proposal's last three digits plus one, so ...001 gives ...002; this
    // expectation holds only while the proposal's serial is below 999.
    QCOMPARE(r.zcdh, proposal.left(proposal.size() - 3) + QString::number(proposal.right(3).toInt() + 1)
                                                              .rightJustified(3, u'0'));
    // No number may appear on two lists.
    QCOMPARE(count(QStringLiteral("select count(*) from (select zcdh from t_zcd group by zcdh having count(*)>1)")), 0);
}

// ---------------------------------------------------------------- confirming

void TestLoadingOps::confirm_data()
{
    QTest::addColumn<qint64>("zcfff");
    QTest::addColumn<bool>("onAccount");
    QTest::addColumn<bool>("cashRow");
    // Paid now with a loading-side freight of 300, the confirm adds exactly one expense row to the
    // cash book.
    QTest::newRow("paid now: one expense") << qint64(300) << false << true;
    QTest::newRow("nothing paid: no cash-book row") << qint64(0) << false << false;
    // On account, the list stays unsettled, gets no settling time and writes nothing to the cash
    // book.
    QTest::newRow("on account: no cash-book row, not settled") << qint64(300) << true << false;
}

void TestLoadingOps::confirm()
{
    QFETCH(qint64, zcfff);
    QFETCH(bool, onAccount);
    QFETCH(bool, cashRow);
    const qint64 car = addVehicle();
    // 3 and 5 pieces make a totelnum of 8 over two tickets.
    Waybill settled = wb("S1", "京10-3-001", 3);                 // 现付: settled at intake
    Waybill later = wb("L1", "京10-5-001", 5);
    later.ifjs = 0;                                              // 回付: paid later
    later.fyffs = QStringLiteral("回付");
    const qint64 s = add(settled);
    const qint64 l = add(later);
    LoadingEntry e = entryFor({s, l}, car);
    e.zcfff = zcfff;
    e.onAccount = onAccount;
    const QDateTime now = at("2024-03-10 15:04:05");
    const ConfirmResult r = ConfirmLoading(conn(), e, now);
    QCOMPARE(int(r.kind), int(ConfirmResult::Saved));
    QVERIFY(r.id > 0);
    QCOMPARE(r.tickets, 2);
    QCOMPARE(r.pieces, qint64(8));
    // The list table starts empty, so this is the first serial for 2024-03-10.
    QCOMPARE(r.zcdh, QStringLiteral("0001240310001"));

    const QString id = QString::number(r.id);
    // One header row checked field by field: vin and remark trimmed, freights with one decimal,
    // optime from the loading date, ifjs and jsdate set only when not on account, jsdate in the
    // Chinese date form of the confirm time, operid 1 from the fixture login, status 0 and ifsel
    // left null.
    QCOMPARE(one(QStringLiteral("select zcdh||'/'||zcwd||'/'||dhwd||'/'||vin||'/'||siji||'/'||dhr||'/'||totelnum||'/'||"
                                "totelhs||'/'||zcfff||'/'||recff||'/'||clid||'/'||optime||'/'||ifjs||'/'||"
                                "coalesce(jsdate,'')||'/'||operid||'/'||opername||'/'||ncontent||'/'||status||'/'||"
                                "coalesce(ifsel,'-') from t_zcd where id=") + id),
             QStringLiteral("0001240310001/本地网点/北京/京A12345/张师傅/李四/8/2/%1/200.0/%2/2024-03-10 08:30:00/%3/%4/"
                            "1/岱禾公司/易碎/0/-")
                 .arg(QString::number(double(zcfff), 'f', 1), QString::number(car), onAccount ? "0" : "1",
                      onAccount ? QString() : QStringLiteral("2024年03月10日15时04分05秒")));
    // One line per waybill, in the order the entry lists them.
    QCOMPARE(column(QStringLiteral("select tydid from t_zcdmx where zcdid=") + id + QStringLiteral(" order by id")),
             (QStringList{QString::number(s), QString::number(l)}));
    // Settled waybills close with their finishing time; the others wait.
    QCOMPARE(one(QStringLiteral("select hwstatus||'/'||overtime from t_tyd where tydh='S1'")),
             QStringLiteral("80/2024年03月10日15时04分05秒"));
    QCOMPARE(one(QStringLiteral("select hwstatus||'/'||overtime from t_tyd where tydh='L1'")), QStringLiteral("36/"));
    // Each waybill gets one history row pointing at the new list, with no extra text.
    QCOMPARE(column(QStringLiteral("select tydid||'/'||xgid||'/'||xgtype||'/'||status||'/'||coalesce(hscontent,'') "
                                   "from t_hwstatus order by id")),
             (QStringList{QString::number(s) + u'/' + id + QStringLiteral("/装车单/已装车/"),
                          QString::number(l) + u'/' + id + QStringLiteral("/装车单/已装车/")}));
    // Exactly one log row for the whole list, not one per waybill.
    QCOMPARE(column(QStringLiteral("select xgid||'/'||xgtype||'/'||logcontent from t_log")),
             QStringList{id + QStringLiteral("/装车单/货物装车")});
    const QStringList cash = column(QStringLiteral(
        "select xgid||'/'||xgtype||'/'||payje||'/'||outgoings||'/'||fyname||'/'||jkcontent||'/'||paymentid "
        "from t_paymentdetail"));
    if (cashRow)
        QCOMPARE(cash, QStringList{id + QStringLiteral("/装车单/300.0/-1/货物装车/运输费300/0")});
    else
        QVERIFY2(cash.isEmpty(), qPrintable(cash.join(u';')));
}

void TestLoadingOps::confirmSkipsLocalDestinationAndRepeats()
{
    // A listed waybill whose destination is the local branch is not loaded;
    // an id listed twice is loaded once.
    const qint64 car = addVehicle();
    // A1 has 2 pieces, so loading it once gives a totelnum of 2.
    const qint64 a = add(wb("A1", "", 2));
    Waybill local = wb("H1");
    local.recnet = QStringLiteral("本地网点");
    const qint64 h = add(local);
    // The listed-waybills view already leaves out H1 because of its local destination.
    QCOMPARE(gridTexts(ListedWaybillsQuery({a, h})), QStringList{"A1"});
    // a is passed twice; the repeat is folded into one line, one ticket and 2 pieces rather than
    // 4.
    const ConfirmResult r = ConfirmLoading(conn(), entryFor({a, a}, car), at("2024-03-10 15:00:00"));
    QCOMPARE(int(r.kind), int(ConfirmResult::Saved));
    QCOMPARE(r.tickets, 1);
    QCOMPARE(count(QStringLiteral("select count(*) from t_zcdmx")), 1);
    QCOMPARE(one(QStringLiteral("select totelhs||'/'||totelnum from t_zcd")), QStringLiteral("1/2"));
    // H1 was never part of the entry and stays in stock at status 4.
    QCOMPARE(one(QStringLiteral("select hwstatus from t_tyd where tydh='H1'")), QStringLiteral("4"));
}

void TestLoadingOps::checks_data()
{
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("message");
    // Each row breaks one field of an otherwise valid entry; some rows share a message because
    // both the typed text and the picked id are checked.
    QTest::newRow("nobody logged in") << 0 << "您没有操作权限！";
    QTest::newRow("no waybill") << 1 << "您没有选择托运单，无法进行装车！";
    QTest::newRow("destination typed, not picked") << 2 << "您没有选择到货网点，无法进行装车！";
    QTest::newRow("destination empty") << 3 << "您没有选择到货网点，无法进行装车！";
    QTest::newRow("vehicle typed, not picked") << 4 << "您没有选择车辆，无法进行装车！";
    QTest::newRow("vehicle blank") << 5 << "您没有选择车辆，无法进行装车！";
    QTest::newRow("loading side's freight negative") << 6 << "装车方付运费必须在 0 到 99,999,999 之间！";
    QTest::newRow("unloading side's freight negative") << 7 << "卸车方付运费必须在 0 到 99,999,999 之间！";
    // 100,000,000 is one above the ceiling of 99,999,999.
    QTest::newRow("loading side's freight one above the ceiling") << 8 << "装车方付运费必须在 0 到 99,999,999 之间！";
}

void TestLoadingOps::checks()
{
    QFETCH(int, which);
    QFETCH(QString, message);
    const qint64 car = addVehicle();
    LoadingEntry e = entryFor({add(wb("A1"))}, car);
    // The baseline entry passes, so any message below comes from the one field the switch changes.
    QVERIFY(CheckLoading(e).isEmpty());
    switch (which) {
    // Clearing the global operator id stands for nobody being logged in; init logs in again before
    // the next test.
    case 0: OperatorId = 0; break;
    case 1: e.ids.clear(); break;
    case 2: e.destinationId = 0; break;
    case 3: e.destination = QStringLiteral("  "); break;
    case 4: e.vehicleId = 0; break;
    case 5: e.vehicle = QStringLiteral(" "); break;
    case 6: e.zcfff = -300; break;
    case 7: e.recff = -1; break;
    case 8: e.zcfff = 100000000; break;
    }
    QCOMPARE(CheckLoading(e), message);
    const QList<qint64> before = writtenCounts();
    // ConfirmLoading runs the same checks itself and refuses with the same message before writing
    // anything.
    const ConfirmResult r = ConfirmLoading(conn(), e, at("2024-03-10 15:00:00"));
    QCOMPARE(int(r.kind), int(ConfirmResult::Invalid));
    QCOMPARE(r.message, message);
    QCOMPARE(writtenCounts(), before);
}

void TestLoadingOps::refusesStale_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    // Only B1 is changed, and this message names it by its waybill number.
    const QString msg = QStringLiteral("托运单号为B1的货物已经装车、删除或修改，不能装车！");
    QTest::newRow("loaded on another list") << "update t_tyd set hwstatus=36 where tydh='B1'" << msg;
    QTest::newRow("closed") << "update t_tyd set hwstatus=80 where tydh='B1'" << msg;
    QTest::newRow("deleted") << "update t_tyd set ifdel=1 where tydh='B1'" << msg;
    // A waybill that is gone, or now bound for the local branch, gets a different message that
    // names no waybill number.
    QTest::newRow("removed") << "delete from t_tyd where tydh='B1'"
                             << "所选的托运单已经不存在或已改为本地到货，不能装车！";
    QTest::newRow("changed to a local destination") << "update t_tyd set recnet='本地网点' where tydh='B1'"
                                                    << "所选的托运单已经不存在或已改为本地到货，不能装车！";
}

void TestLoadingOps::refusesStale()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    const qint64 car = addVehicle();
    const qint64 a = add(wb("A1"));
    const qint64 b = add(wb("B1"));
    // The change is made before entryFor runs, so even the figures in the entry already reflect
    // it.
    exec(change);
    const QList<qint64> before = writtenCounts();
    const ConfirmResult r = ConfirmLoading(conn(), entryFor({a, b}, car), at("2024-03-10 15:00:00"));
    QCOMPARE(int(r.kind), int(ConfirmResult::Stale));
    QCOMPARE(r.message, message);
    QCOMPARE(writtenCounts(), before);
    // A1 stays unchanged as well: the list is refused as a whole, not loaded in part.
    QCOMPARE(one(QStringLiteral("select hwstatus from t_tyd where tydh='A1'")), QStringLiteral("4"));
}

void TestLoadingOps::rollsBack_data()
{
    QTest::addColumn<QString>("table");
    // Each row makes the inserts into one table fail, from the list header down to the log.
    QTest::newRow("loading list") << "t_zcd";
    QTest::newRow("list line") << "t_zcdmx";
    QTest::newRow("history") << "t_hwstatus";
    QTest::newRow("cash book") << "t_paymentdetail";
    QTest::newRow("log") << "t_log";
}

void TestLoadingOps::rollsBack()
{
    QFETCH(QString, table);
    const qint64 car = addVehicle();
    const qint64 a = add(wb("A1"));
    const qint64 b = add(wb("B1"));
    // A SQLite trigger aborts every insert into the named table, so the confirm fails at that
    // step.
    exec(QStringLiteral("create trigger fail_%1 before insert on %1 begin select raise(abort,'disk full'); end")
             .arg(table));
    const QList<qint64> before = writtenCounts();
    const ConfirmResult r = ConfirmLoading(conn(), entryFor({a, b}, car), at("2024-03-10 15:00:00"));
    QCOMPARE(int(r.kind), int(ConfirmResult::Failed));
    // A failure gives a generic message and no id.
    QCOMPARE(r.message, QStringLiteral("操作失败！"));
    QCOMPARE(r.id, qint64(0));
    QCOMPARE(writtenCounts(), before);
    // The connection must not be left inside the transaction after the rollback.
    QVERIFY(!conn().inTransaction());
    // Once the fault is gone the same list saves.
    exec(QStringLiteral("drop trigger fail_%1").arg(table));
    // Confirming the same waybills again succeeds, which shows that the failed attempt left them
    // in stock.
    QCOMPARE(int(ConfirmLoading(conn(), entryFor({a, b}, car), at("2024-03-10 15:00:00")).kind),
             int(ConfirmResult::Saved));
}

void TestLoadingOps::pickerCandidates()
{
    // Three vehicles, of which 6002 has status 1 and is not offered by any of the searches below.
    exec(QStringLiteral("insert into t_carinfo(carno,vin,carhoner,carmobile,status) values"
                        "('6001','京A12345','张师傅','13800000001',0),('6002','沪B7','李师傅','13900000002',1),"
                        "('6003','京C999','王师傅','13700000003',0)"));
    auto cars = [](const char *text) {
        QStringList l;
        for (const VehicleCandidate &v : VehicleCandidates(conn(), QString::fromUtf8(text)))
            l << v.carno;
        return l;
    };
    QCOMPARE(cars(""), (QStringList{"6001", "6003"}));      // idle vehicles only
    // The search text is trimmed and matched against the vin; the 13800 search shows that the
    // mobile number is searched too.
    QCOMPARE(cars(" 京C "), QStringList{"6003"});
    QCOMPARE(cars("13800"), QStringList{"6001"});
    // 沪B matches only the busy 6002, so nothing is offered.
    QCOMPARE(cars("沪B"), QStringList{});
    QCOMPARE(cars("张师傅"), QStringList{});                  // not searched by contact
    auto branches = [](const char *text) {
        QStringList l;
        for (const BranchCandidate &b : BranchCandidates(conn(), QString::fromUtf8(text)))
            l << b.netname;
        return l;
    };
    // The fixture's remote branches come back in this order, and the local branch is not among
    // them.
    QCOMPARE(branches(""), (QStringList{"北京", "上海"}));
    // 0003 finds 上海 through a field other than its name.
    QCOMPARE(branches("0003"), QStringList{"上海"});
    QCOMPARE(branches("本地"), QStringList{});
    QCOMPARE(RemoteBranchId(QStringLiteral("上海")), branchId("上海"));
    // The local branch has no remote id and yields 0.
    QCOMPARE(RemoteBranchId(QStringLiteral("本地网点")), qint64(0));
    // Three lists with a repeated value, an empty value and a null.
    exec(QStringLiteral("insert into t_zcd(dhr,vin,siji) values('李四','京A1','赵'),('李四','',null),('钱','京A1','赵')"));
    // Values come back distinct, so a repeated value appears once.
    QCOMPARE(LoadingListValues(conn(), QStringLiteral("dhr")), (QStringList{"李四", "钱"}));
    // The null is dropped and the repeat collapsed, which leaves one value.
    QCOMPARE(LoadingListValues(conn(), QStringLiteral("siji")), QStringList{"赵"});
}

// ---------------------------------------------------------------- the view

void TestLoadingOps::viewQueries()
{
    const qint64 car = addVehicle();
    // 2 and 3 pieces, saved on account.
    const qint64 a = add(wb("A1", "", 2));
    const qint64 b = add(wb("B1", "", 3));
    LoadingEntry e = entryFor({a, b}, car);
    e.onAccount = true;
    const ConfirmResult r = ConfirmLoading(conn(), e, at("2024-03-10 15:00:00"));
    QCOMPARE(int(r.kind), int(ConfirmResult::Saved));
    // Deleting B1 after saving shows which reads follow the saved figures and which follow the
    // current waybill rows.
    exec(QStringLiteral("update t_tyd set ifdel=1 where tydh='B1'"));

    LoadingListHeader h;
    QVERIFY(ReadLoadingList(conn(), r.id, &h));
    QCOMPARE(h.zcdh, r.zcdh);
    QCOMPARE(h.totelnum, qint64(5));          // as saved, the deleted waybill included
    QCOMPARE(h.totelhs, qint64(2));
    // 300 yuan as a Currency value, not a plain number.
    QCOMPARE(h.zcfff, Currency::fromYuan(300));
    QCOMPARE(h.clid, car);
    // Saved on account, so the list is not settled.
    QVERIFY(!h.ifjs);
    QCOMPARE(h.optime, at("2024-03-10 08:30:00"));
    // An id with no list reads as false.
    QVERIFY(!ReadLoadingList(conn(), r.id + 1, &h));
    // Unlike the header totals, the waybill list of a saved list leaves out the deleted B1.
    QCOMPARE(gridTexts(LoadingListWaybillsQuery(r.id)), QStringList{"A1"});
    // Each shown row carries its list's id in zcdid.
    QCOMPARE(gridTexts(LoadingListWaybillsQuery(r.id), QStringLiteral("zcdid")), QStringList{QString::number(r.id)});

    QCOMPARE(LoadingListStateText(0), QStringLiteral("已装车"));
    QCOMPARE(LoadingListStateText(1), QStringLiteral("已签收"));
    QCOMPARE(LoadingListStateText(2), QStringLiteral("已全部签收"));
    // A state outside 0 to 2 gives empty text.
    QCOMPARE(LoadingListStateText(3), QString());
    QCOMPARE(LoadingListSettledText(true), QStringLiteral("现结"));
    QCOMPARE(LoadingListSettledText(false), QStringLiteral("挂账"));
}

// Builds the test class into a standalone Qt test program.
QTEST_MAIN(TestLoadingOps)
#include "tst_loadingops.moc"
