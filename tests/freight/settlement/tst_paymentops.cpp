// The logic of the cash-book hand-in, the slip confirmation and the slip
// filter, on a fresh database.
#include "freight/settlement/JkqdOps.h"
#include "freight/settlement/JkqrOps.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QTest>

using namespace payment;

namespace {

using tsql::conn;
using tsql::exec;
using tsql::rows;
using tsql::one;

// A cash-book row as the writers leave it.
void cashRow(int paymentid, int operid, const QString &optime, double payje, int outgoings,
             const QString &xgtype = QStringLiteral("托运单"))
{
    // A paymentid of 0 leaves the row open, so its operator's hand-in view lists it. Any other
    // value ties the row to that slip and keeps it out of every hand-in. xgid, fyname, jkcontent
    // and opername are fixed because only operid, time, amount, direction and slip vary between
    // the tests.
    db::Query q(conn(), QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
        "values(:p,7,:t,:o,:op,:time,'',:je,'收取货物','某人')"));
    q.bind(QStringLiteral("p"), paymentid).bind(QStringLiteral("t"), xgtype).bind(QStringLiteral("o"), outgoings)
        .bind(QStringLiteral("op"), operid).bind(QStringLiteral("time"), optime).bind(QStringLiteral("je"), payje);
    q.exec();
}

// Writes a slip with totel 10, empty examineid and payeeid and a fixed payeetime text, so only the
// fields a test varies are parameters. status follows SlipStatusText: 1 awaiting hand-in, 2
// awaiting review, 3 handed in. ifsel is the mark that SlipMarked reads, and it is "0" unless
// given.
void slip(int id, int operid, const QString &opername, const QString &optime, int status, const QString &no,
          const QString &ifsel = QStringLiteral("0"))
{
    db::Query q(conn(), QStringLiteral(
        "insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,payeetime,paymentno,opername,ifsel) "
        "values(:id,:op,:t,:s,10,'','','交款时',:no,:name,:sel)"));
    q.bind(QStringLiteral("id"), id).bind(QStringLiteral("op"), operid).bind(QStringLiteral("t"), optime)
        .bind(QStringLiteral("s"), status).bind(QStringLiteral("no"), no).bind(QStringLiteral("name"), opername)
        .bind(QStringLiteral("sel"), ifsel);
    q.exec();
}

// Parses only this exact text format into a local QDateTime; text of any other shape gives an
// invalid one. views() therefore builds its null time itself for an empty slipTime.
QDateTime at(const QString &text) { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The rows the hand-in view shows the logged-in operator now.
QList<qint64> shownRows()
{
    // SelectView(0, 0, {}, OperatorId) is the open-row view the hand-in is given ids from.
    // OperatorId is read at each call, so a test that sets it to 0 first gets operator 0's rows.
    // The ids come back in list order, which views() checks against the list query.
    QList<qint64> ids;
    for (const CashRow &r : ReadViewRows(conn(), SelectView(0, 0, {}, OperatorId)))
        ids << r.id;
    return ids;
}

} // namespace

class TestPaymentOps : public QObject {
    Q_OBJECT
private slots:
    // A fresh database per test function restarts ids and slip serials at 1 in every test, and
    // handInRollsBackEverything relies on that. The default login is operator 1 with operator
    // number 01, as the expected slips below show.
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(); }
    void cleanup() { m_db.reset(); }

    void wholeAmount_data();
    void wholeAmount();
    void directionAndStatusTexts();

    void handInTakesTheOperatorsOpenRows();
    void handInWithNothingOpen();
    void handInRefusedWithoutOperator();
    void handInRefusedWhenStale_data();
    void handInRefusedWhenStale();
    void handInRollsBackEverything_data();
    void handInRollsBackEverything();

    void slipSerialCountsEverySlip();
    void slipNumbersNeverRepeat();

    void views_data();
    void views();
    void slipHeader();

    void filter_data();
    void filter();
    void operatorsOneBoxPerId();
    void boxPositions_data();
    void boxPositions();

    void marks();
    void confirmStampsTheSlips();
    void confirmSkipsSlipsConfirmedMeanwhile();
    void confirmRefusedWithoutOperator();
    void confirmRollsBack();

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestPaymentOps::wholeAmount_data()
{
    QTest::addColumn<QString>("payje");
    QTest::addColumn<int>("outgoings");
    QTest::addColumn<qint64>("expected");
    // Rows pin rounding half to even: 12.5 gives 12, 13.5 gives 14 and 0.5 gives 0, while 12.4999
    // and 12.5001 fall to either side. The sign follows outgoings, so 1.5 paid out gives -2 and
    // 13.5 paid out gives -14.
    QTest::newRow("12.5 in") << "12.5" << 1 << qint64(12);
    QTest::newRow("13.5 in") << "13.5" << 1 << qint64(14);
    QTest::newRow("12.5 out") << "12.5" << -1 << qint64(-12);
    QTest::newRow("13.5 out") << "13.5" << -1 << qint64(-14);
    QTest::newRow("just under a half") << "12.4999" << 1 << qint64(12);
    QTest::newRow("just over a half") << "12.5001" << 1 << qint64(13);
    QTest::newRow("a half") << "0.5" << 1 << qint64(0);
    QTest::newRow("minus a half") << "0.5" << -1 << qint64(0);
    QTest::newRow("1.5 out") << "1.5" << -1 << qint64(-2);
    // Direction 2 scales the amount instead of only signing it, so 12.25 becomes 24. Direction 0
    // gives 0 for any amount.
    QTest::newRow("other direction") << "12.25" << 2 << qint64(24);
    QTest::newRow("direction 0") << "99" << 0 << qint64(0);
    // A large amount still rounds to even: 123456789.5 goes up to 123456790.
    QTest::newRow("large") << "123456789.5" << 1 << qint64(123456790);
}

void TestPaymentOps::wholeAmount()
{
    QFETCH(QString, payje);
    QFETCH(int, outgoings);
    QFETCH(qint64, expected);
    QCOMPARE(SignedWholeAmount(Currency::fromString(payje), outgoings), expected);
}

void TestPaymentOps::directionAndStatusTexts()
{
    QCOMPARE(CashDirectionText(1), QStringLiteral("收入"));
    QCOMPARE(CashDirectionText(-1), QStringLiteral("支出"));
    // Only 1 and -1 have direction texts; any other value, 0 and 2 included, gives an empty
    // string.
    QCOMPARE(CashDirectionText(0), QString());
    QCOMPARE(CashDirectionText(2), QString());
    QCOMPARE(SlipStatusText(1), QStringLiteral("待交款"));
    QCOMPARE(SlipStatusText(2), QStringLiteral("待审核"));
    QCOMPARE(SlipStatusText(3), QStringLiteral("已交款"));
    // Statuses outside 1 to 3 show blank.
    QCOMPARE(SlipStatusText(4), QString());
    // A comma follows every id, the last one included.
    QCOMPARE(IdListText({7, 9}), QStringLiteral("7,9,"));
}

void TestPaymentOps::handInTakesTheOperatorsOpenRows()
{
    // Operator 1 has three open rows, worth 12 + 14 - 4 after rounding. The other operator's row
    // and the row already on slip 5 are the ones the hand-in must leave alone.
    cashRow(0, 1, "2025-03-01 08:00:00", 12.5, 1);     // 12
    cashRow(0, 1, "2025-03-01 09:00:00", 13.5, 1);     // 14
    cashRow(0, 1, "2025-03-02 10:00:00", 3.5, -1);     // -4
    cashRow(0, 2, "2025-03-01 08:30:00", 100, 1);      // another operator's
    cashRow(5, 1, "2025-02-01 08:00:00", 50, 1);       // on an earlier slip
    // The ids come from the view as the operator would see it. The hand-in time becomes both the
    // slip's optime and the date part of its number.
    const HandInResult r = HandInOpenRows(conn(), shownRows(), at("2025-03-04 15:06:07"));
    QCOMPARE(r.kind, HandInResult::Done);
    QCOMPARE(r.rows, 3);
    // The total is the sum of the rounded signed amounts, 12 + 14 - 4 = 22, not the raw 12.5 +
    // 13.5 - 3.5 = 22.5.
    QCOMPARE(r.total, Currency::fromYuan(22));
    // The number is the four characters 0001, operator number 01, the date 250304 and serial 01,
    // since no slip existed before.
    QCOMPARE(r.paymentno, QStringLiteral("00010125030401"));
    // The slip is written awaiting review (status 2) with totel 22. payeetime repeats the hand-in
    // time as Chinese date text, examineid and payeeid stay empty, and examinetime, jkcontent and
    // ifsel stay null.
    QCOMPARE(rows("select id,operid,optime,opername,payeetime,paymentno,totel,status,examineid,payeeid,"
                  "examinetime is null,jkcontent is null,ifsel is null from t_Payment"),
             QStringList{QStringLiteral("%1|1|2025-03-04 15:06:07|岱禾公司|2025年03月04日15时06分07秒|00010125030401|22|2|||1|1|1")
                             .arg(r.slipId)});
    // Only the three listed rows get the new slip id. The other operator's row stays open at 0,
    // and the row on slip 5 keeps 5.
    QCOMPARE(rows("select paymentid from t_paymentdetail order by id"),
             (QStringList{QString::number(r.slipId), QString::number(r.slipId), QString::number(r.slipId), "0", "5"}));
    // Each hand-in writes one log row that points at the slip through xgid and carries the
    // logged-in operator's id and name.
    QCOMPARE(rows("select xgid,xgtype,operid,opername,logcontent from t_log"),
             QStringList{QStringLiteral("%1|交款单|1|岱禾公司|操作员交款").arg(r.slipId)});
    // Nothing is left open: a second hand-in writes an empty slip.
    const HandInResult again = HandInOpenRows(conn(), shownRows(), at("2025-03-04 16:00:00"));
    QCOMPARE(again.rows, 0);
    // The empty slip still takes serial 02, so every hand-in uses up a number.
    QCOMPARE(again.paymentno, QStringLiteral("00010125030402"));
}

void TestPaymentOps::handInWithNothingOpen()
{
    cashRow(0, 2, "2025-03-01 08:30:00", 100, 1);
    // Operator 1 has nothing open, yet a slip is still written. totel reads back as 0.0, the
    // status is 2 and one log row appears, while the other operator's row stays open.
    const HandInResult r = HandInOpenRows(conn(), shownRows(), at("2025-03-04 15:06:07"));
    QCOMPARE(r.kind, HandInResult::Done);
    QCOMPARE(r.rows, 0);
    QCOMPARE(one("select totel||'|'||status from t_Payment"), QStringLiteral("0.0|2"));
    QCOMPARE(one("select logcontent from t_log"), QStringLiteral("操作员交款"));
    QCOMPARE(one("select paymentid from t_paymentdetail"), QStringLiteral("0"));
}

void TestPaymentOps::handInRefusedWithoutOperator()
{
    cashRow(0, 0, "2025-03-01 08:30:00", 100, 1);
    // OperatorId is zeroed after the row was added, so shownRows lists operator 0's open row. The
    // refusal therefore comes from the missing operator rather than from an empty view, and no
    // table is written.
    OperatorId = 0;
    const HandInResult r = HandInOpenRows(conn(), shownRows(), at("2025-03-04 15:06:07"));
    QCOMPARE(r.kind, HandInResult::NoOperator);
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
    QCOMPARE(one("select paymentid from t_paymentdetail"), QStringLiteral("0"));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
}

void TestPaymentOps::handInRefusedWhenStale_data()
{
    QTest::addColumn<QString>("meanwhile");
    // Each change lands after the ids were listed: all rows taken by another slip, one of the two
    // taken, or a new open row for operator 1 that the listed ids lack.
    QTest::newRow("handed in by another copy") << "update t_paymentdetail set paymentid=9";
    QTest::newRow("one row handed in") << "update t_paymentdetail set paymentid=9 where id=2";
    QTest::newRow("a row booked since") << "insert into t_paymentdetail(paymentid,operid,opername,optime,payje,outgoings,"
                                           "xgid,xgtype,fyname,jkcontent) values(0,1,'岱禾公司','2025-03-01 11:00:00',"
                                           "5,1,1,'托运单','收取货物','')";
}

void TestPaymentOps::handInRefusedWhenStale()
{
    QFETCH(QString, meanwhile);
    cashRow(0, 1, "2025-03-01 08:00:00", 12.5, 1);
    cashRow(0, 1, "2025-03-01 09:00:00", 13.5, 1);
    // The ids are captured before the change, as a screen opened earlier would hold them.
    const QList<qint64> shown = shownRows();
    conn().execRaw(meanwhile);
    // The snapshot is taken after the change, so the comparison below checks only what the hand-in
    // itself wrote.
    const QStringList before = rows("select id, paymentid from t_paymentdetail order by id");
    const HandInResult r = HandInOpenRows(conn(), shown, at("2025-03-04 15:06:07"));
    QCOMPARE(r.kind, HandInResult::Stale);
    // A Stale result must leave no transaction open on the shared connection.
    QVERIFY(!conn().inTransaction());
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
    QCOMPARE(rows("select id, paymentid from t_paymentdetail order by id"), before);
    QCOMPARE(StaleHandInText(),
             QStringLiteral("交款清单已经变动（款项已由别处交款或有新的收支），没有交款，请重新打开交款清单！"));
}

void TestPaymentOps::handInRollsBackEverything_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("the slip") << "before insert on t_Payment";
    // new.id=3 lets the first two row updates through and fails on the third, so the rollback must
    // undo row updates already made by the same call. The other rows fail the slip insert and the
    // log insert.
    QTest::newRow("the last row") << "before update on t_paymentdetail when new.id=3";
    QTest::newRow("the log") << "before insert on t_log";
}

void TestPaymentOps::handInRollsBackEverything()
{
    QFETCH(QString, trigger);
    cashRow(0, 1, "2025-03-01 08:00:00", 12.5, 1);
    cashRow(0, 1, "2025-03-01 09:00:00", 13.5, 1);
    cashRow(0, 1, "2025-03-01 10:00:00", 1, 1);
    // RAISE(ABORT) makes SQLite fail the statement that fired the trigger, and the hand-in is
    // expected to throw db::DbError.
    conn().execRaw(QStringLiteral("create trigger fail ") + trigger + QStringLiteral(" begin select raise(abort,'x'); end"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, HandInOpenRows(conn(), shownRows(), at("2025-03-04 15:06:07")));
    // Whichever write failed, no transaction is left open and every table is back as it was.
    QVERIFY(!conn().inTransaction());
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
    QCOMPARE(rows("select paymentid from t_paymentdetail"), (QStringList{"0", "0", "0"}));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
    // No number and no id was used up.
    conn().execRaw(QStringLiteral("drop trigger fail"));
    const HandInResult r = HandInOpenRows(conn(), shownRows(), at("2025-03-04 15:06:07"));
    // After the rollback the same hand-in gets slip id 1 and serial 01. The total 12 + 14 + 1 = 27
    // takes all three rows.
    QCOMPARE(r.slipId, qint64(1));
    QCOMPARE(r.paymentno, QStringLiteral("00010125030401"));
    QCOMPARE(r.total, Currency::fromYuan(27));
}

void TestPaymentOps::slipSerialCountsEverySlip()
{
    // With no slip at all the serial starts at 1.
    QCOMPARE(NextSlipSerial(), qint64(1));
    // Other dates, branches and operators count too; tails that are not
    // numbers do not.
    slip(1, 2, "李四", "2024-12-31 10:00:00", 3, "0001022412310" "7");
    slip(2, 3, "王五", "2025-01-01 10:00:00", 2, "9999992501011" "2");
    slip(3, 3, "王五", "2025-01-01 10:00:00", 2, "手写号AB");
    // The next serial is the greatest numeric tail plus one, 12 + 1 = 13, whatever date, operator
    // number or prefix the other slips carry.
    QCOMPARE(NextSlipSerial(), qint64(13));
    OperatorNo = QStringLiteral("05");
    // OperatorNo fills the two characters after 0001 and the date part is 250609. Serial 13 comes
    // from the slips above, not from this date.
    QCOMPARE(NewSlipNumber(conn(), at("2025-06-09 08:00:00")), QStringLiteral("00010525060913"));
}

void TestPaymentOps::slipNumbersNeverRepeat()
{
    slip(1, 1, "岱禾公司", "2025-03-04 10:00:00", 2, "00010125030499");
    // The tail 99 plus one gives 100, so the number grows to fifteen characters.
    QCOMPARE(NewSlipNumber(conn(), at("2025-03-04 11:00:00")), QStringLiteral("000101250304100"));
    // "100" ends in "00": the greatest tail stays 99, yet the next slip of
    // the day gets a number of its own.
    QStringList numbers;
    // Operator 1 has no cash rows, so each call writes an empty slip with the same time. Each one
    // must find a number not yet used that day.
    for (int i = 0; i < 3; ++i)
        numbers << HandInOpenRows(conn(), shownRows(), at("2025-03-04 12:00:00")).paymentno;
    QCOMPARE(numbers, (QStringList{"000101250304100", "000101250304101", "000101250304102"}));
    // Another day starts again at 100.
    QCOMPARE(HandInOpenRows(conn(), shownRows(), at("2025-03-05 12:00:00")).paymentno, QStringLiteral("000101250305100"));
    // A difference of zero means no paymentno appears twice.
    QCOMPARE(one("select count(*)-count(distinct paymentno) from t_Payment"), QStringLiteral("0"));
}

void TestPaymentOps::views_data()
{
    QTest::addColumn<qint64>("closeTag");
    QTest::addColumn<qint64>("handInTag");
    QTest::addColumn<QString>("slipTime");
    QTest::addColumn<QString>("expected");   // the jkcontent of the listed rows, in order
    // views() writes seven rows: operator 1's open rows at 03-02 08:00, 03-04 12:00:00 and
    // 12:00:01, slip 5's rows at 03-01 and 03-03, one row of slip 6 and an open row of operator 2.
    // The hand-in view lists operator 1's open rows by time and ignores the slip time. A closeTag
    // of 5 or 8 lists that slip's rows, none for 8.
    QTest::newRow("hand-in view") << qint64(0) << qint64(-5) << "2000-01-01 00:00:00" << "open1,open2,late";
    QTest::newRow("slip view") << qint64(5) << qint64(0) << "" << "slip5a,slip5b";
    QTest::newRow("slip without a row") << qint64(8) << qint64(0) << "" << "";
    // The due-then view lists operator 1's open rows and slip 5's rows up to the slip time, by
    // time, and leaves out slip 6 and the 12:00:01 row. views() adds 700 ms, so a row at 12:00:00
    // is in at 12:00:00.700 and out at 11:59:59.700.
    QTest::newRow("due-then view") << qint64(-1) << qint64(-5) << "2025-03-04 12:00:00" << "slip5a,open1,slip5b,open2";
    QTest::newRow("due-then, to the second") << qint64(-1) << qint64(-5) << "2025-03-04 11:59:59"
                                             << "slip5a,open1,slip5b";
    // A closeTag of -2 lists only operator 2's row, although the operator argument stays 1.
    QTest::newRow("due-then, another operator") << qint64(-2) << qint64(-5) << "2025-03-04 12:00:00" << "other";
}

void TestPaymentOps::views()
{
    QFETCH(qint64, closeTag);
    QFETCH(qint64, handInTag);
    QFETCH(QString, slipTime);
    QFETCH(QString, expected);
    auto row = [](int paymentid, int operid, const char *time, const char *memo) {
        db::Query q(conn(), QStringLiteral("insert into t_paymentdetail(paymentid,operid,optime,payje,outgoings,jkcontent) "
                                           "values(:p,:o,:t,1,1,:m)"));
        q.bind(QStringLiteral("p"), paymentid).bind(QStringLiteral("o"), operid)
            .bind(QStringLiteral("t"), QString::fromLatin1(time)).bind(QStringLiteral("m"), QString::fromUtf8(memo));
        q.exec();
    };
    // Rows are written out of time order, so the expected lists show that the views sort by
    // optime, not by id.
    row(0, 1, "2025-03-04 12:00:01", "late");
    row(0, 1, "2025-03-02 08:00:00", "open1");
    row(5, 1, "2025-03-01 08:00:00", "slip5a");
    row(5, 1, "2025-03-03 08:00:00", "slip5b");
    row(0, 1, "2025-03-04 12:00:00", "open2");
    row(6, 1, "2025-03-02 09:00:00", "slip6");
    row(0, 2, "2025-03-02 09:00:00", "other");
    // An empty slipTime gives a null QDateTime for the views that take no time.
    const QDateTime t = slipTime.isEmpty() ? QDateTime() : at(slipTime).addMSecs(700);
    const ListSelection s = SelectView(closeTag, handInTag, t, 1);
    const QStringList got = drive::listed(conn(), PaymentListQuery(s), QStringLiteral("jkcontent"));
    QCOMPARE(got.join(u','), expected);
    // The hand-in reads the rows the list shows, in the same order.
    QStringList read;
    // Any difference in ids or order here would make a hand-in from a correctly shown list look
    // stale.
    for (const CashRow &r : ReadViewRows(conn(), s))
        read << QString::number(r.id);
    QCOMPARE(read, drive::listed(conn(), PaymentListQuery(s), QStringLiteral("id")));
}

void TestPaymentOps::slipHeader()
{
    // Every field of this status 3 slip is filled with a distinct value, so each header field can
    // be told apart.
    exec("insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,examinetime,payeetime,paymentno,opername) "
         "values(4,1,'2025-03-04 10:00:00',3,26,'审核员','收款员','2025年03月05日','2025年03月04日10时00分00秒','0001012503040','岱禾公司')");
    const SlipHeader h = ReadSlipHeader(conn(), 4);
    QVERIFY(h.found);
    // statusText is derived from status 3; the other fields read back exactly as stored.
    QCOMPARE((QStringList{h.paymentno, h.opername, h.payeeid, h.payeetime, h.examineid, h.statusText, h.examinetime}),
             (QStringList{"0001012503040", "岱禾公司", "收款员", "2025年03月04日10时00分00秒", "审核员", "已交款", "2025年03月05日"}));
    // An id with no slip gives found false and empty fields, not an error.
    const SlipHeader none = ReadSlipHeader(conn(), 99);
    QVERIFY(!none.found);
    QVERIFY(none.paymentno.isEmpty() && none.statusText.isEmpty());
}

void TestPaymentOps::filter_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("statuses");   // "123" = boxes ticked
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("operators");
    QTest::addColumn<bool>("markedOnly");
    QTest::addColumn<QString>("expected");
    // filter() writes seven slips. Slip 1 is operator 1's on 03-04 and slip 2 is operator 2's
    // (marked). Slip 3 is at 03-09 23:59:59 with status 3 (marked). Slips 4 and 5 are at 03-10
    // 00:00:00 (5 marked), slip 6 is one second later, and slip 7 falls in February. No status box
    // ticked means every status.
    QTest::newRow("the month, every status") << "" << "" << "2025-03-01" << "2025-03-31" << "" << false << "1,2,3,4,5,6";
    QTest::newRow("awaiting review") << "" << "2" << "2025-03-01" << "2025-03-31" << "" << false << "1,2,4,5,6";
    QTest::newRow("handed in") << "" << "3" << "2025-03-01" << "2025-03-31" << "" << false << "3";
    QTest::newRow("both") << "" << "23" << "2025-03-01" << "2025-03-31" << "" << false << "1,2,3,4,5,6";
    // An end date of 03-09 covers that whole day and the next midnight itself. Slip 3 at 23:59:59
    // and slips 4 and 5 at 00:00:00 are in, while slip 6 at 00:00:01 is out.
    QTest::newRow("end day whole, next midnight in") << "" << "" << "2025-03-01" << "2025-03-09" << "" << false << "1,2,3,4,5";
    // A start date counts from its midnight, so slips 4 and 5 are in and slip 3, one second
    // earlier, is out.
    QTest::newRow("first day from midnight") << "" << "" << "2025-03-10" << "2025-03-31" << "" << false << "4,5,6";
    // The number matches as a substring: 0304 occurs only in the date part of slips 1 and 2.
    QTest::newRow("number part") << "0304" << "" << "2025-03-01" << "2025-03-31" << "" << false << "1,2";
    // A quote is taken as part of the text to find; it matches nothing and the query still runs.
    QTest::newRow("quote in number") << "0'1" << "" << "2025-03-01" << "2025-03-31" << "" << false << "";
    // A number of blanks only sets no number condition.
    QTest::newRow("blank number") << "  " << "" << "2025-03-01" << "2025-03-31" << "" << false << "1,2,3,4,5,6";
    QTest::newRow("one operator") << "" << "" << "2025-03-01" << "2025-03-31" << "2" << false << "2,4";
    QTest::newRow("two operators") << "" << "" << "2025-03-01" << "2025-03-31" << "1,2" << false << "1,2,3,4,5,6";
    // Marked only plus awaiting review gives slips 2 and 5; slip 3 is marked but handed in.
    QTest::newRow("marked only") << "" << "2" << "2025-03-01" << "2025-03-31" << "" << true << "2,5";
}

void TestPaymentOps::filter()
{
    QFETCH(QString, number);
    QFETCH(QString, statuses);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, operators);
    QFETCH(bool, markedOnly);
    QFETCH(QString, expected);
    slip(1, 1, "岱禾公司", "2025-03-04 10:00:00", 2, "00010125030401");
    slip(2, 2, "李四", "2025-03-04 11:00:00", 2, "00010225030402", "1");
    slip(3, 1, "岱禾公司", "2025-03-09 23:59:59", 3, "00010125030903", "1");
    slip(4, 2, "李四", "2025-03-10 00:00:00", 2, "00010225031004");
    slip(5, 1, "岱禾公司", "2025-03-10 00:00:00", 2, "00010125031005", "1");
    slip(6, 1, "岱禾公司", "2025-03-10 00:00:01", 2, "00010125031006");
    slip(7, 1, "岱禾公司", "2025-02-28 23:59:59", 2, "00010125022807");
    SlipFilter f;
    f.number = number;
    f.awaitingReview = statuses.contains(u'2');
    f.handedIn = statuses.contains(u'3');
    f.from = QDate::fromString(from, Qt::ISODate);
    f.to = QDate::fromString(to, Qt::ISODate);
    // SkipEmptyParts turns an empty operators column into no operator condition rather than an id
    // of 0.
    for (const QString &o : operators.split(u',', Qt::SkipEmptyParts))
        f.operators << o.toLongLong();
    f.markedOnly = markedOnly;
    // The confirmation list keeps id order. The payment query's order is not pinned, so its ids
    // are sorted before comparing.
    QCOMPARE(drive::listed(conn(), ConfirmationSlipsQuery(f), QStringLiteral("id")).join(u','), expected);
    // The payment query lists the same slips.
    QStringList query = drive::listed(conn(), PaymentQuerySlipsQuery(f), QStringLiteral("id"));
    query.sort();
    QCOMPARE(query.join(u','), expected);
}

void TestPaymentOps::operatorsOneBoxPerId()
{
    // Operator 1 appears under two names. The list keeps one entry per operid, ordered by operid,
    // with the name of slip 2, which is both the later and the higher id.
    slip(1, 1, "老名字", "2025-03-01 10:00:00", 2, "a");
    slip(2, 1, "岱禾公司", "2025-03-02 10:00:00", 2, "b");
    slip(3, 2, "李四", "2025-03-02 10:00:00", 2, "c");
    const std::vector<SlipOperator> ops = ReadSlipOperators(conn());
    QStringList got;
    for (const SlipOperator &o : ops)
        got << QString::number(o.operid) + u'=' + o.opername;
    QCOMPARE(got, (QStringList{"1=岱禾公司", "2=李四"}));
}

void TestPaymentOps::boxPositions_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("lastBoxRule");
    QTest::addColumn<QString>("lefts");
    QTest::addColumn<int>("lastTop");
    QTest::addColumn<int>("height");
    // At width 707, boxes start at left 67 and step 96. Six fit on a row, and the seventh wraps to
    // 67 at top 107, 24 below the first row's 83. Height is 113 for one row and 137 for two.
    // Without lastBoxRule a sixth box already takes the two-row height; with it, six boxes keep
    // 113.
    QTest::newRow("none") << 0 << false << "" << -1 << 113;
    QTest::newRow("five, query") << 5 << false << "67,163,259,355,451" << 83 << 113;
    QTest::newRow("six, query") << 6 << false << "67,163,259,355,451,547" << 83 << 137;
    QTest::newRow("seven, query") << 7 << false << "67,163,259,355,451,547,67" << 107 << 137;
    QTest::newRow("six, confirmation") << 6 << true << "67,163,259,355,451,547" << 83 << 113;
    QTest::newRow("seven, confirmation") << 7 << true << "67,163,259,355,451,547,67" << 107 << 137;
}

void TestPaymentOps::boxPositions()
{
    QFETCH(int, count);
    QFETCH(bool, lastBoxRule);
    QFETCH(QString, lefts);
    QFETCH(int, lastTop);
    QFETCH(int, height);
    // h starts at 0, so a height the function leaves unwritten fails the comparison.
    int h = 0;
    const std::vector<QPoint> pos = OperatorBoxPositions(count, 707, lastBoxRule, &h);
    QStringList l;
    for (const QPoint &p : pos)
        l << QString::number(p.x());
    QCOMPARE(l.join(u','), lefts);
    // -1 stands for no positions at all.
    QCOMPARE(pos.empty() ? -1 : pos.back().y(), lastTop);
    QCOMPARE(h, height);
}

void TestPaymentOps::marks()
{
    // Slip 1 starts marked. Slip 2 starts empty and is then set to null, and slip 3 carries a mark
    // that is neither 0 nor 1.
    slip(1, 1, "岱禾公司", "2025-03-04 10:00:00", 2, "a", "1");
    slip(2, 1, "岱禾公司", "2025-03-04 10:00:00", 2, "b", "");
    exec("update t_Payment set ifsel=null where id=2");
    slip(3, 1, "岱禾公司", "2025-03-04 10:00:00", 2, "c", "x");
    ToggleSlipMark(conn(), 1);
    ToggleSlipMark(conn(), 2);
    ToggleSlipMark(conn(), 3);
    // Toggling turns 1 into 0 and anything else, null or x, into 1.
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"0", "1", "1"}));
    SetAllSlipMarks(conn(), false);
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"0", "0", "0"}));
    SetAllSlipMarks(conn(), true);
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"1", "1", "1"}));
    QVERIFY(SlipMarked("1"));
    // Only the exact text 1 counts as marked; an empty text or a leading blank does not.
    QVERIFY(!SlipMarked("0") && !SlipMarked("") && !SlipMarked(" 1"));
}

void TestPaymentOps::confirmStampsTheSlips()
{
    slip(1, 2, "李四", "2025-03-04 10:00:00", 2, "a", "1");
    slip(2, 2, "李四", "2025-03-04 10:00:00", 2, "b", "1");
    slip(3, 2, "李四", "2025-03-04 10:00:00", 2, "c", "1");
    // The reviewer logs in as operator 4 with operator number 04, and its name is what the stamps
    // below carry.
    fixture::Database::login(4, QStringLiteral("审核员"), QStringLiteral("04"));
    const ConfirmResult r = ConfirmSlips(conn(), {1, 3}, at("2025-03-05 09:08:07"));
    QCOMPARE(r.kind, ConfirmResult::Done);
    QCOMPARE(r.confirmed, 2);
    // Confirmed slips go to status 3, with the reviewer in both examineid and payeeid and the
    // confirmation time as Chinese date text in examinetime. payeetime and the mark stay as they
    // were, and slip 2, not asked for, is untouched.
    QCOMPARE(rows("select id,status,examineid,payeeid,examinetime,payeetime,ifsel from t_Payment order by id"),
             (QStringList{"1|3|审核员|审核员|2025年03月05日09时08分07秒|交款时|1", "2|2||||交款时|1",
                          "3|3|审核员|审核员|2025年03月05日09时08分07秒|交款时|1"}));
    // Each confirmed slip gets its own log row, with xgid set to its id.
    QCOMPARE(rows("select xgid,xgtype,operid,opername,logcontent from t_log order by id"),
             (QStringList{"1|交款单|4|审核员|交款单确认", "3|交款单|4|审核员|交款单确认"}));
}

void TestPaymentOps::confirmSkipsSlipsConfirmedMeanwhile()
{
    slip(1, 2, "李四", "2025-03-04 10:00:00", 2, "a", "1");
    slip(2, 2, "李四", "2025-03-04 10:00:00", 2, "b", "1");
    // Another copy confirms slip 2 after this one listed it.
    exec(QStringLiteral("update t_Payment set status=3, examineid='王五', payeeid='王五', "
                        "examinetime='2025年03月05日08时00分00秒' where id=2"));
    fixture::Database::login(4, QStringLiteral("审核员"), QStringLiteral("04"));
    ConfirmResult r = ConfirmSlips(conn(), {1, 2}, at("2025-03-05 09:08:07"));
    // skipped holds the numbers of the slips left unconfirmed, in the order they were asked for.
    QCOMPARE(r.confirmed, 1);
    QCOMPARE(r.skipped, QStringList{"b"});
    QCOMPARE(ConfirmOutcomeText(r),
             QStringLiteral("已确认1张交款单。交款单号为b的交款单已经确认过或不在待审核状态，没有再次确认。"));
    // Slip 2 keeps the other copy's stamp; only slip 1 gets this reviewer's.
    QCOMPARE(rows("select id,status,examineid,examinetime from t_Payment order by id"),
             (QStringList{"1|3|审核员|2025年03月05日09时08分07秒", "2|3|王五|2025年03月05日08时00分00秒"}));
    QCOMPARE(rows("select xgid from t_log"), QStringList{"1"});
    // Both confirmed now: nothing is stamped again, and the message says so.
    r = ConfirmSlips(conn(), {1, 2}, at("2025-03-05 10:00:00"));
    QCOMPARE(r.confirmed, 0);
    // When nothing is confirmed the text opens with a different sentence. It then lists the
    // skipped numbers joined by 、.
    QCOMPARE(ConfirmOutcomeText(r),
             QStringLiteral("没有确认任何交款单！交款单号为a、b的交款单已经确认过或不在待审核状态，没有再次确认。"));
    QCOMPARE(rows("select examinetime from t_Payment order by id"),
             (QStringList{"2025年03月05日09时08分07秒", "2025年03月05日08时00分00秒"}));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("1"));
    // A slip still awaiting hand-in (status 1) is not confirmed either.
    slip(3, 2, "李四", "2025-03-04 10:00:00", 1, "c", "1");
    // Only status 2 can be confirmed: a slip at status 1 is skipped and stays at 1.
    QCOMPARE(ConfirmSlips(conn(), {3}, at("2025-03-05 10:00:00")).skipped, QStringList{"c"});
    QCOMPARE(one("select status from t_Payment where id=3"), QStringLiteral("1"));
}

void TestPaymentOps::confirmRefusedWithoutOperator()
{
    slip(1, 2, "李四", "2025-03-04 10:00:00", 2, "a", "1");
    OperatorId = 0;
    // Without an operator nothing is stamped. The concatenation yields just the status because
    // examineid is still the empty text.
    QCOMPARE(ConfirmSlips(conn(), {1}, at("2025-03-05 09:08:07")).kind, ConfirmResult::NoOperator);
    QCOMPARE(one("select status||examineid from t_Payment"), QStringLiteral("2"));
}

void TestPaymentOps::confirmRollsBack()
{
    slip(1, 2, "李四", "2025-03-04 10:00:00", 2, "a", "1");
    slip(2, 2, "李四", "2025-03-04 10:00:00", 2, "b", "1");
    // The trigger lets slip 1's log row through and fails slip 2's, so the call fails part way.
    conn().execRaw(QStringLiteral("create trigger fail before insert on t_log when new.xgid=2 begin select raise(abort,'x'); end"));
    QVERIFY_THROWS_EXCEPTION(db::DbError, ConfirmSlips(conn(), {1, 2}, at("2025-03-05 09:08:07")));
    QVERIFY(!conn().inTransaction());
    // Both slips are back at status 2 with empty stamps. ifnull is needed because examinetime is
    // null, and a null would make the whole concatenation null.
    QCOMPARE(rows("select status||examineid||payeeid||ifnull(examinetime,'') from t_Payment order by id"),
             (QStringList{"2", "2"}));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
}

QTEST_MAIN(TestPaymentOps)
#include "tst_paymentops.moc"
