// The logic of the cash-book hand-in and the payment-slip view, on a fresh database.
#include "tests/freight/settlement/tst_jkqdops_fixture.h"

using namespace text;

using namespace common;

class TestJkqdOps : public QObject {
    Q_OBJECT
private slots:
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(); }
    void cleanup() { m_db.reset(); }

    void signedAmount_data();
    void signedAmount();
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

private:
    std::unique_ptr<fixture::Database> m_db;
};

void TestJkqdOps::signedAmount_data()
{
    // A row's amount is its money as the cash book holds it, signed by its
    // direction: never rounded to whole yuan.
    QTest::addColumn<QString>("payje");
    QTest::addColumn<int>("outgoings");
    QTest::addColumn<QString>("expected");
    QTest::newRow("12.5 in") << "12.5" << 1 << "12.5";
    QTest::newRow("13.5 in") << "13.5" << 1 << "13.5";
    QTest::newRow("12.5 out") << "12.5" << -1 << "-12.5";
    QTest::newRow("jiao and fen in") << "100.25" << 1 << "100.25";
    QTest::newRow("jiao and fen out") << "60.4" << -1 << "-60.4";
    QTest::newRow("a fen") << "0.01" << 1 << "0.01";
    QTest::newRow("four decimals") << "12.4999" << 1 << "12.4999";
    // The expected amount is payje times outgoings: 12.25 × 2 = 24.5, and direction 0 gives 0.
    QTest::newRow("other direction") << "12.25" << 2 << "24.5";
    QTest::newRow("direction 0") << "99" << 0 << "0";
    QTest::newRow("large") << "99999999.99" << -1 << "-99999999.99";
}

void TestJkqdOps::signedAmount()
{
    QFETCH(QString, payje);
    QFETCH(int, outgoings);
    QFETCH(QString, expected);
    QCOMPARE(SignedCashAmount(Currency::fromString(payje), outgoings), Currency::fromString(expected));
}

void TestJkqdOps::directionAndStatusTexts()
{
    QCOMPARE(CashDirectionText(1), QStringLiteral("收入"));
    QCOMPARE(CashDirectionText(-1), QStringLiteral("支出"));
    // Only 1 and -1 have a direction text; 0 and 2 give an empty string.
    QCOMPARE(CashDirectionText(0), QString());
    QCOMPARE(CashDirectionText(2), QString());
    QCOMPARE(SlipStatusText(1), QStringLiteral("待交款"));
    QCOMPARE(SlipStatusText(2), QStringLiteral("待审核"));
    QCOMPARE(SlipStatusText(3), QStringLiteral("已交款"));
    QCOMPARE(SlipStatusText(4), QString());
    // FormatIdList ends every id with a comma, the last one included.
    QCOMPARE(FormatIdList({7, 9}), QStringLiteral("7,9,"));
}

void TestJkqdOps::handInTakesTheOperatorsOpenRows()
{
    cashRow(0, 1, "2025-03-01 08:00:00", 12.5, 1);
    cashRow(0, 1, "2025-03-01 09:00:00", 13.5, 1);
    // Operator 1's open total is 12.5 + 13.5 − 3.45 = 22.55, so a fen is carried through.
    cashRow(0, 1, "2025-03-02 10:00:00", 3.45, -1);
    cashRow(0, 2, "2025-03-01 08:30:00", 100, 1);      // another operator's
    cashRow(5, 1, "2025-02-01 08:00:00", 50, 1);       // on an earlier slip
    // shownRows() is taken with the table unchanged since, so the hand-in is not stale; at gives
    // the hand-in time.
    const HandInResult r = HandInOpenRows(conn(), shownRows(), at("2025-03-04 15:06:07"));
    QCOMPARE(r.kind, HandInResult::Done);
    QCOMPARE(r.rows, 3);
    QCOMPARE(r.total, Currency::fromString(QStringLiteral("22.55")));
    // The number joins the leading 0001, the login's operator number 01, the date 250304 and
    // serial 01 for the first slip in the database.
    QCOMPARE(r.paymentno, QStringLiteral("00010125030401"));
    // optime is the hand-in time and payeetime the same time as text; examiner and payee stay
    // empty, and examinetime, jkcontent and ifsel stay null, so each is null check reads 1.
    QCOMPARE(rows("select id,operid,optime,opername,payeetime,paymentno,totel,status,examineid,payeeid,"
                  "examinetime is null,jkcontent is null,ifsel is null from t_Payment"),
             QStringList{QStringLiteral("%1|1|2025-03-04 15:06:07|岱禾公司|2025年03月04日15时06分07秒|00010125030401|22.55|2|||1|1|1")
                             .arg(r.slipId)});
    // Operator 1's three open rows move to the new slip; operator 2's row stays 0 and slip 5's row
    // stays on 5.
    QCOMPARE(rows("select paymentid from t_paymentdetail order by id"),
             (QStringList{QString::number(r.slipId), QString::number(r.slipId), QString::number(r.slipId), "0", "5"}));
    QCOMPARE(rows("select xgid,xgtype,operid,opername,logcontent from t_log"),
             QStringList{QStringLiteral("%1|交款单|1|岱禾公司|操作员交款").arg(r.slipId)});
    // Nothing is left open: a second hand-in writes an empty slip.
    const HandInResult again = HandInOpenRows(conn(), shownRows(), at("2025-03-04 16:00:00"));
    QCOMPARE(again.rows, 0);
    // The first slip now exists, so the second gets serial 02.
    QCOMPARE(again.paymentno, QStringLiteral("00010125030402"));
}

void TestJkqdOps::handInWithNothingOpen()
{
    cashRow(0, 2, "2025-03-01 08:30:00", 100, 1);
    const HandInResult r = HandInOpenRows(conn(), shownRows(), at("2025-03-04 15:06:07"));
    QCOMPARE(r.kind, HandInResult::Done);
    QCOMPARE(r.rows, 0);
    // A slip is written even with nothing open, its zero total reading back as 0.0 and its status
    // 2, and the hand-in is logged.
    QCOMPARE(one("select totel||'|'||status from t_Payment"), QStringLiteral("0.0|2"));
    QCOMPARE(one("select logcontent from t_log"), QStringLiteral("操作员交款"));
    QCOMPARE(one("select paymentid from t_paymentdetail"), QStringLiteral("0"));
}

void TestJkqdOps::handInRefusedWithoutOperator()
{
    // The only open row belongs to operator 0, yet with OperatorId 0 the hand-in is refused before
    // anything is written.
    cashRow(0, 0, "2025-03-01 08:30:00", 100, 1);
    OperatorId = 0;
    const HandInResult r = HandInOpenRows(conn(), shownRows(), at("2025-03-04 15:06:07"));
    QCOMPARE(r.kind, HandInResult::NoOperator);
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
    QCOMPARE(one("select paymentid from t_paymentdetail"), QStringLiteral("0"));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
}

void TestJkqdOps::handInRefusedWhenStale_data()
{
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("handed in by another copy") << "update t_paymentdetail set paymentid=9";
    QTest::newRow("one row handed in") << "update t_paymentdetail set paymentid=9 where id=2";
    QTest::newRow("a row booked since") << "insert into t_paymentdetail(paymentid,operid,opername,optime,payje,outgoings,"
                                           "xgid,xgtype,fyname,jkcontent) values(0,1,'岱禾公司','2025-03-01 11:00:00',"
                                           "5,1,1,'托运单','收取货物','')";
}

void TestJkqdOps::handInRefusedWhenStale()
{
    QFETCH(QString, meanwhile);
    cashRow(0, 1, "2025-03-01 08:00:00", 12.5, 1);
    cashRow(0, 1, "2025-03-01 09:00:00", 13.5, 1);
    // shown is captured before meanwhile runs, so it describes the table as it was first listed.
    const QList<qint64> shown = shownRows();
    // Each case breaks the match: both rows moved, one row moved, or a third open row booked.
    conn().execRaw(meanwhile);
    const QStringList before = rows("select id, paymentid from t_paymentdetail order by id");
    const HandInResult r = HandInOpenRows(conn(), shown, at("2025-03-04 15:06:07"));
    QCOMPARE(r.kind, HandInResult::Stale);
    // A refused hand-in leaves no transaction open and changes no row.
    QVERIFY(!conn().inTransaction());
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
    QCOMPARE(rows("select id, paymentid from t_paymentdetail order by id"), before);
    QCOMPARE(StaleHandInText(),
             QStringLiteral("交款清单已经变动（款项已由别处交款或有新的收支），没有交款，请重新打开交款清单！"));
}

void TestJkqdOps::handInRollsBackEverything_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("the slip") << "before insert on t_Payment";
    // The row trigger fires only on id 3, so two rows are already updated when the abort comes;
    // all three must read 0 afterwards.
    QTest::newRow("the last row") << "before update on t_paymentdetail when new.id=3";
    QTest::newRow("the log") << "before insert on t_log";
}

void TestJkqdOps::handInRollsBackEverything()
{
    QFETCH(QString, trigger);
    cashRow(0, 1, "2025-03-01 08:00:00", 12.5, 1);
    cashRow(0, 1, "2025-03-01 09:00:00", 13.5, 1);
    cashRow(0, 1, "2025-03-01 10:00:00", 1, 1);
    conn().execRaw(QStringLiteral("create trigger fail ") + trigger + QStringLiteral(" begin select raise(abort,'x'); end"));
    // The database error reaches the caller as db::DbError, with the transaction already ended.
    QVERIFY_THROWS_EXCEPTION(db::DbError, HandInOpenRows(conn(), shownRows(), at("2025-03-04 15:06:07")));
    QVERIFY(!conn().inTransaction());
    QCOMPARE(one("select count(*) from t_Payment"), QStringLiteral("0"));
    QCOMPARE(rows("select paymentid from t_paymentdetail"), (QStringList{"0", "0", "0"}));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
    // No number and no id was used up.
    conn().execRaw(QStringLiteral("drop trigger fail"));
    const HandInResult r = HandInOpenRows(conn(), shownRows(), at("2025-03-04 15:06:07"));
    // The retry gets slip id 1 and serial 01, and its total is 12.5 + 13.5 + 1 = 27.
    QCOMPARE(r.slipId, qint64(1));
    QCOMPARE(r.paymentno, QStringLiteral("00010125030401"));
    QCOMPARE(r.total, Currency::fromYuan(27));
    QCOMPARE(one("select totel from t_Payment"), QStringLiteral("27"));
}

void TestJkqdOps::slipSerialCountsEverySlip()
{
    QCOMPARE(NextSlipSerial(), qint64(1));
    // Other dates, branches and operators count too; tails that are not
    // numbers do not.
    slip(1, 2, "李四", "2024-12-31 10:00:00", 3, "0001022412310" "7");
    slip(2, 3, "王五", "2025-01-01 10:00:00", 2, "9999992501011" "2");
    slip(3, 3, "王五", "2025-01-01 10:00:00", 2, "手写号AB");
    // The serial is one more than the greatest two-digit tail over all slips: tails 07 and 12 give
    // 13, and 手写号AB is skipped.
    QCOMPARE(NextSlipSerial(), qint64(13));
    OperatorNo = QStringLiteral("05");
    // With OperatorNo 05 on 2025-06-09 the number reads 0001, 05, 250609, then serial 13.
    QCOMPARE(NewSlipNumber(conn(), at("2025-06-09 08:00:00")), QStringLiteral("00010525060913"));
}

void TestJkqdOps::slipNumbersNeverRepeat()
{
    slip(1, 1, "岱禾公司", "2025-03-04 10:00:00", 2, "00010125030499");
    // Tail 99 gives serial 100, which makes the number one digit longer.
    QCOMPARE(NewSlipNumber(conn(), at("2025-03-04 11:00:00")), QStringLiteral("000101250304100"));
    // "100" ends in "00": the greatest tail stays 99, yet the next slip of
    // the day gets a number of its own.
    QStringList numbers;
    for (int i = 0; i < 3; ++i)
        numbers << HandInOpenRows(conn(), shownRows(), at("2025-03-04 12:00:00")).paymentno;
    QCOMPARE(numbers, (QStringList{"000101250304100", "000101250304101", "000101250304102"}));
    // Another day starts again at 100.
    QCOMPARE(HandInOpenRows(conn(), shownRows(), at("2025-03-05 12:00:00")).paymentno, QStringLiteral("000101250305100"));
    // count minus distinct count is 0 only when no two slips share a number.
    QCOMPARE(one("select count(*)-count(distinct paymentno) from t_Payment"), QStringLiteral("0"));
}

void TestJkqdOps::views_data()
{
    QTest::addColumn<qint64>("closeTag");
    QTest::addColumn<qint64>("handInTag");
    QTest::addColumn<QString>("slipTime");
    QTest::addColumn<QString>("expected");   // the jkcontent of the listed rows, in order
    // The 2000 slip time does not cut the hand-in view: it lists operator 1's rows with paymentid
    // 0, by time, late included.
    QTest::newRow("hand-in view") << qint64(0) << qint64(-5) << "2000-01-01 00:00:00" << "open1,open2,late";
    // A positive closeTag lists that slip's rows; slip 8 has none.
    QTest::newRow("slip view") << qint64(5) << qint64(0) << "" << "slip5a,slip5b";
    QTest::newRow("slip without a row") << qint64(8) << qint64(0) << "" << "";
    // With handInTag -5 the due-then list takes slip 5's rows and the open rows up to the time, by
    // time, and leaves slip 6 and late out.
    QTest::newRow("due-then view") << qint64(-1) << qint64(-5) << "2025-03-04 12:00:00" << "slip5a,open1,slip5b,open2";
    // t is slipTime plus 700 ms: 11:59:59.700 still drops open2 at 12:00:00, as 12:00:00.700 drops
    // late at 12:00:01, so times compare to the second.
    QTest::newRow("due-then, to the second") << qint64(-1) << qint64(-5) << "2025-03-04 11:59:59"
                                             << "slip5a,open1,slip5b";
    // closeTag -2 lists operator 2's row instead of operator 1's.
    QTest::newRow("due-then, another operator") << qint64(-2) << qint64(-5) << "2025-03-04 12:00:00" << "other";
}

void TestJkqdOps::views()
{
    QFETCH(qint64, closeTag);
    QFETCH(qint64, handInTag);
    QFETCH(QString, slipTime);
    QFETCH(QString, expected);
    // Rows carry only the columns the views filter and sort on, each an income of 1.
    auto row = [](int paymentid, int operid, const char *time, const char *memo) {
        db::Query q(conn(), QStringLiteral("insert into t_paymentdetail(paymentid,operid,optime,payje,outgoings,jkcontent) "
                                           "values(:p,:o,:t,1,1,:m)"));
        q.bind(QStringLiteral("p"), paymentid).bind(QStringLiteral("o"), operid)
            .bind(QStringLiteral("t"), QString::fromLatin1(time)).bind(QStringLiteral("m"), QString::fromUtf8(memo));
        q.exec();
    };
    row(0, 1, "2025-03-04 12:00:01", "late");
    row(0, 1, "2025-03-02 08:00:00", "open1");
    row(5, 1, "2025-03-01 08:00:00", "slip5a");
    row(5, 1, "2025-03-03 08:00:00", "slip5b");
    row(0, 1, "2025-03-04 12:00:00", "open2");
    row(6, 1, "2025-03-02 09:00:00", "slip6");
    row(0, 2, "2025-03-02 09:00:00", "other");
    // An empty slipTime gives an invalid QDateTime, used by the slip views.
    const QDateTime t = slipTime.isEmpty() ? QDateTime() : at(slipTime).addMSecs(700);
    const ListSelection s = SelectView(closeTag, handInTag, t, 1);
    const QStringList got = drive::listed(conn(), PaymentListQuery(s), QStringLiteral("jkcontent"));
    QCOMPARE(got.join(u','), expected);
    // The hand-in reads the rows the list shows, in the same order.
    QStringList read;
    for (const CashRow &r : ReadViewRows(conn(), s))
        read << QString::number(r.id);
    // Same ids in the same order in every case, the empty slip 8 included.
    QCOMPARE(read, drive::listed(conn(), PaymentListQuery(s), QStringLiteral("id")));
}

void TestJkqdOps::slipHeader()
{
    exec("insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,examinetime,payeetime,paymentno,opername) "
         "values(4,1,'2025-03-04 10:00:00',3,26,'审核员','收款员','2025年03月05日','2025年03月04日10时00分00秒','0001012503040','岱禾公司')");
    const SlipHeader h = ReadSlipHeader(conn(), 4);
    QVERIFY(h.found);
    // Status 3 reads as 已交款, and examinetime comes back as stored, even a date without a time.
    QCOMPARE((QStringList{h.paymentno, h.opername, h.payeeid, h.payeetime, h.examineid, h.statusText, h.examinetime}),
             (QStringList{"0001012503040", "岱禾公司", "收款员", "2025年03月04日10时00分00秒", "审核员", "已交款", "2025年03月05日"}));
    // An id with no slip gives found false and empty text fields, the status text included.
    const SlipHeader none = ReadSlipHeader(conn(), 99);
    QVERIFY(!none.found);
    QVERIFY(none.paymentno.isEmpty() && none.statusText.isEmpty());
}

QTEST_MAIN(TestJkqdOps)
#include "tst_jkqdops.moc"
