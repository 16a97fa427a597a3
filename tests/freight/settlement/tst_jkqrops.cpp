// The logic of the payment confirmation and the slip filter, on a fresh database.
#include "tests/freight/settlement/tst_jkqdops_fixture.h"

using namespace common;

// Tests the settlement functions without the form, each on a fresh database. Covered are the slip
// filters of the confirmation and payment-query lists, the operator list, the check-box layout,
// the ifsel marks, and ConfirmSlips with its outcome text. Each test seeds slips through the
// fixture's slip helper, calls the function on conn(), and reads the tables back through rows and
// one. ConfirmSlips is checked for stamping, for skipping slips no longer awaiting review, for
// refusing without an operator, and for rolling back when a log insert fails.
class TestJkqrOps : public QObject {
    Q_OBJECT
private slots:
    void init() { m_db = std::make_unique<fixture::Database>(); fixture::Database::login(); }
    void cleanup() { m_db.reset(); }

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

// Slip 3 sits at 23:59:59 on the 9th, slips 4 and 5 at midnight of the 10th, slip 6 one second
// later, and slip 7 on the last second of February. Each date row therefore shows which edge
// counts.
void TestJkqrOps::filter_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("statuses");   // "123" = boxes ticked
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("operators");
    QTest::addColumn<bool>("markedOnly");
    QTest::addColumn<QString>("expected");
    // Slip 7 in February is never listed. No status box and both boxes give the same six slips.
    QTest::newRow("the month, every status") << "" << "" << "2025-03-01" << "2025-03-31" << "" << false << "1,2,3,4,5,6";
    QTest::newRow("awaiting review") << "" << "2" << "2025-03-01" << "2025-03-31" << "" << false << "1,2,4,5,6";
    // Only slip 3 has status 3.
    QTest::newRow("handed in") << "" << "3" << "2025-03-01" << "2025-03-31" << "" << false << "3";
    QTest::newRow("both") << "" << "23" << "2025-03-01" << "2025-03-31" << "" << false << "1,2,3,4,5,6";
    // Ending on the 9th keeps slip 3 and also slips 4 and 5 at exactly midnight of the 10th, but
    // not slip 6 at 00:00:01.
    QTest::newRow("end day whole, next midnight in") << "" << "" << "2025-03-01" << "2025-03-09" << "" << false << "1,2,3,4,5";
    // Starting on the 10th takes slips 4 and 5 at midnight and drops slip 3 from the evening
    // before.
    QTest::newRow("first day from midnight") << "" << "" << "2025-03-10" << "2025-03-31" << "" << false << "4,5,6";
    // 0304 matches inside the paymentno of slips 1 and 2.
    QTest::newRow("number part") << "0304" << "" << "2025-03-01" << "2025-03-31" << "" << false << "1,2";
    // A quote in the number matches no slip and raises no error.
    QTest::newRow("quote in number") << "0'1" << "" << "2025-03-01" << "2025-03-31" << "" << false << "";
    // A number of spaces only counts as no number.
    QTest::newRow("blank number") << "  " << "" << "2025-03-01" << "2025-03-31" << "" << false << "1,2,3,4,5,6";
    QTest::newRow("one operator") << "" << "" << "2025-03-01" << "2025-03-31" << "2" << false << "2,4";
    QTest::newRow("two operators") << "" << "" << "2025-03-01" << "2025-03-31" << "1,2" << false << "1,2,3,4,5,6";
    // Marked plus 待审核 gives slips 2 and 5. Slip 3 is marked but has status 3.
    QTest::newRow("marked only") << "" << "2" << "2025-03-01" << "2025-03-31" << "" << true << "2,5";
}

void TestJkqrOps::filter()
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
    for (const QString &o : operators.split(u',', Qt::SkipEmptyParts))
        f.operators << o.toLongLong();
    f.markedOnly = markedOnly;
    // The confirmation query's order is compared as is: here it runs by id.
    QCOMPARE(drive::listed(conn(), ConfirmationSlipsQuery(f), QStringLiteral("id")).join(u','), expected);
    // The payment query lists the same slips.
    QStringList query = drive::listed(conn(), PaymentQuerySlipsQuery(f), QStringLiteral("id"));
    // The payment query is sorted first, so only its set of slips is compared.
    query.sort();
    QCOMPARE(query.join(u','), expected);
}

void TestJkqrOps::operatorsOneBoxPerId()
{
    // Operator 1 appears under two names but gets one entry, named 岱禾公司 from slip 2 rather than
    // 老名字 from slip 1.
    slip(1, 1, "老名字", "2025-03-01 10:00:00", 2, "a");
    slip(2, 1, "岱禾公司", "2025-03-02 10:00:00", 2, "b");
    slip(3, 2, "李四", "2025-03-02 10:00:00", 2, "c");
    const std::vector<SlipOperator> ops = ReadSlipOperators(conn());
    QStringList got;
    for (const SlipOperator &o : ops)
        got << QString::number(o.operid) + u'=' + o.opername;
    QCOMPARE(got, (QStringList{"1=岱禾公司", "2=李四"}));
}

void TestJkqrOps::boxPositions_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("lastBoxRule");
    QTest::addColumn<QString>("lefts");
    QTest::addColumn<int>("lastTop");
    QTest::addColumn<int>("height");
    // With no boxes there are no positions, and the panel keeps its base height 113, which is 83 +
    // 30.
    QTest::newRow("none") << 0 << false << "" << -1 << 113;
    // At width 707 the boxes start at x 67 and step 96 pixels, all at top 83.
    QTest::newRow("five, query") << 5 << false << "67,163,259,355,451" << 83 << 113;
    // Six boxes fill one row at top 83, yet without the last-box rule the panel grows one 24-pixel
    // row to 137.
    QTest::newRow("six, query") << 6 << false << "67,163,259,355,451,547" << 83 << 137;
    // The seventh box wraps to x 67 at top 107 = 83 + 24, and the height is 107 + 30 = 137.
    QTest::newRow("seven, query") << 7 << false << "67,163,259,355,451,547,67" << 107 << 137;
    // With the last-box rule a full row of six keeps the height at 113.
    QTest::newRow("six, confirmation") << 6 << true << "67,163,259,355,451,547" << 83 << 113;
    QTest::newRow("seven, confirmation") << 7 << true << "67,163,259,355,451,547,67" << 107 << 137;
}

void TestJkqrOps::boxPositions()
{
    QFETCH(int, count);
    QFETCH(bool, lastBoxRule);
    QFETCH(QString, lefts);
    QFETCH(int, lastTop);
    QFETCH(int, height);
    int h = 0;
    const std::vector<QPoint> pos = OperatorBoxPositions(count, 707, lastBoxRule, &h);
    QStringList l;
    for (const QPoint &p : pos)
        l << QString::number(p.x());
    QCOMPARE(l.join(u','), lefts);
    QCOMPARE(pos.empty() ? -1 : pos.back().y(), lastTop);
    QCOMPARE(h, height);
}

void TestJkqrOps::marks()
{
    slip(1, 1, "岱禾公司", "2025-03-04 10:00:00", 2, "a", "1");
    slip(2, 1, "岱禾公司", "2025-03-04 10:00:00", 2, "b", "");
    exec("update t_Payment set ifsel=null where id=2");
    slip(3, 1, "岱禾公司", "2025-03-04 10:00:00", 2, "c", "x");
    // ToggleSlipMark turns 1 into 0 and any other stored value, whether empty, null or x, into 1.
    ToggleSlipMark(conn(), 1);
    ToggleSlipMark(conn(), 2);
    ToggleSlipMark(conn(), 3);
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"0", "1", "1"}));
    SetAllSlipMarks(conn(), false);
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"0", "0", "0"}));
    SetAllSlipMarks(conn(), true);
    QCOMPARE(rows("select ifsel from t_Payment order by id"), (QStringList{"1", "1", "1"}));
    // SlipMarked accepts exactly "1", so " 1" with a space is not marked.
    QVERIFY(SlipMarked("1"));
    QVERIFY(!SlipMarked("0") && !SlipMarked("") && !SlipMarked(" 1"));
}

void TestJkqrOps::confirmStampsTheSlips()
{
    slip(1, 2, "李四", "2025-03-04 10:00:00", 2, "a", "1");
    slip(2, 2, "李四", "2025-03-04 10:00:00", 2, "b", "1");
    slip(3, 2, "李四", "2025-03-04 10:00:00", 2, "c", "1");
    fixture::Database::login(4, QStringLiteral("审核员"), QStringLiteral("04"));
    // Only the ids passed are stamped. Their ifsel stays 1, and payeetime keeps the helper's 交款时.
    const ConfirmResult r = ConfirmSlips(conn(), {1, 3}, at("2025-03-05 09:08:07"));
    QCOMPARE(r.kind, ConfirmResult::Done);
    QCOMPARE(r.confirmed, 2);
    QCOMPARE(rows("select id,status,examineid,payeeid,examinetime,payeetime,ifsel from t_Payment order by id"),
             (QStringList{"1|3|审核员|审核员|2025年03月05日09时08分07秒|交款时|1", "2|2||||交款时|1",
                          "3|3|审核员|审核员|2025年03月05日09时08分07秒|交款时|1"}));
    // Each confirmed slip gets a log row with xgtype 交款单 and the login's id 4 and name.
    QCOMPARE(rows("select xgid,xgtype,operid,opername,logcontent from t_log order by id"),
             (QStringList{"1|交款单|4|审核员|交款单确认", "3|交款单|4|审核员|交款单确认"}));
}

void TestJkqrOps::confirmSkipsSlipsConfirmedMeanwhile()
{
    slip(1, 2, "李四", "2025-03-04 10:00:00", 2, "a", "1");
    slip(2, 2, "李四", "2025-03-04 10:00:00", 2, "b", "1");
    // Another copy confirms slip 2 after this one listed it.
    exec(QStringLiteral("update t_Payment set status=3, examineid='王五', payeeid='王五', "
                        "examinetime='2025年03月05日08时00分00秒' where id=2"));
    fixture::Database::login(4, QStringLiteral("审核员"), QStringLiteral("04"));
    // Slip 2 already has status 3, so it is skipped by its paymentno and its stamp from 王五 stays.
    ConfirmResult r = ConfirmSlips(conn(), {1, 2}, at("2025-03-05 09:08:07"));
    QCOMPARE(r.confirmed, 1);
    QCOMPARE(r.skipped, QStringList{"b"});
    // The text gives the confirmed count, then names the skipped slips.
    QCOMPARE(ConfirmOutcomeText(r),
             QStringLiteral("已确认1张交款单。交款单号为b的交款单已经确认过或不在待审核状态，没有再次确认。"));
    QCOMPARE(rows("select id,status,examineid,examinetime from t_Payment order by id"),
             (QStringList{"1|3|审核员|2025年03月05日09时08分07秒", "2|3|王五|2025年03月05日08时00分00秒"}));
    QCOMPARE(rows("select xgid from t_log"), QStringList{"1"});
    // Both confirmed now: nothing is stamped again, and the message says so.
    r = ConfirmSlips(conn(), {1, 2}, at("2025-03-05 10:00:00"));
    QCOMPARE(r.confirmed, 0);
    // With nothing confirmed the opening sentence changes, and the skipped numbers are joined with
    // 、.
    QCOMPARE(ConfirmOutcomeText(r),
             QStringLiteral("没有确认任何交款单！交款单号为a、b的交款单已经确认过或不在待审核状态，没有再次确认。"));
    QCOMPARE(rows("select examinetime from t_Payment order by id"),
             (QStringList{"2025年03月05日09时08分07秒", "2025年03月05日08时00分00秒"}));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("1"));
    // A slip still awaiting hand-in (status 1) is not confirmed either.
    slip(3, 2, "李四", "2025-03-04 10:00:00", 1, "c", "1");
    // Status 1 is skipped like status 3: only status 2 slips are confirmed.
    QCOMPARE(ConfirmSlips(conn(), {3}, at("2025-03-05 10:00:00")).skipped, QStringList{"c"});
    QCOMPARE(one("select status from t_Payment where id=3"), QStringLiteral("1"));
}

void TestJkqrOps::confirmRefusedWithoutOperator()
{
    slip(1, 2, "李四", "2025-03-04 10:00:00", 2, "a", "1");
    OperatorId = 0;
    // With OperatorId 0 the result is NoOperator, and slip 1 keeps status 2 with no examineid.
    QCOMPARE(ConfirmSlips(conn(), {1}, at("2025-03-05 09:08:07")).kind, ConfirmResult::NoOperator);
    QCOMPARE(one("select status||examineid from t_Payment"), QStringLiteral("2"));
}

void TestJkqrOps::confirmRollsBack()
{
    slip(1, 2, "李四", "2025-03-04 10:00:00", 2, "a", "1");
    slip(2, 2, "李四", "2025-03-04 10:00:00", 2, "b", "1");
    conn().execRaw(QStringLiteral("create trigger fail before insert on t_log when new.xgid=2 begin select raise(abort,'x'); end"));
    // The trigger fails the log insert for slip 2, and ConfirmSlips lets the DbError out.
    QVERIFY_THROWS_EXCEPTION(db::DbError, ConfirmSlips(conn(), {1, 2}, at("2025-03-05 09:08:07")));
    // No transaction stays open after the throw, and slip 1's stamp is rolled back with it.
    QVERIFY(!conn().inTransaction());
    QCOMPARE(rows("select status||examineid||payeeid||ifnull(examinetime,'') from t_Payment order by id"),
             (QStringList{"2", "2"}));
    QCOMPARE(one("select count(*) from t_log"), QStringLiteral("0"));
}

QTEST_MAIN(TestJkqrOps)
#include "tst_jkqrops.moc"
