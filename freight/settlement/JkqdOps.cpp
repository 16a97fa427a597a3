/*
 * Builds the payment list's three row views over t_paymentdetail and carries out the hand-in.
 * SelectView turns the opener's button tags into a ListSelection. ViewCondition and bindView then
 * give the same where-clause and parameters to both the grid query and ReadViewRows, so what the
 * grid lists and what the logic reads stay the same. HandInOpenRows reads the hand-in view again
 * inside one transaction and checks it against the ids the operator was shown. It then numbers a
 * new slip through NewSlipNumber and moves every row onto it.
 */
#include "freight/settlement/JkqdOps.h"

#include "freight/common/Codes.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Writers.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListGrid.h"

#include <QSet>

using namespace text;

using namespace common;

namespace settlement {

QString CashDirectionText(int outgoings)
{
    if (outgoings == 1)
        return QStringLiteral("收入");
    if (outgoings == -1)
        return QStringLiteral("支出");
    return {};
}

QString SlipStatusText(int status)
{
    return PaymentSlipStatusName(status);
}

QString SlipTimeText(const QDateTime &t)
{
    return dates::toChinese(t);
}

// ---------------------------------------------------------------- views

ListSelection SelectView(qint64 closeTag, qint64 handInTag, const QDateTime &slipTime, qint64 loggedInOperator)
{
    ListSelection s;
    // The sign of the close tag picks the view: positive is a slip id, negative is minus an
    // operator id, and zero means the logged-in operator's open rows. For example, tags -7 and -42
    // give the due-then view of operator 7 and slip 42.
    if (closeTag > 0) {
        s.view = ListView::Slip;
        s.slipId = closeTag;
    } else if (closeTag < 0) {
        s.view = ListView::DueThen;
        s.operId = -closeTag;
        s.slipId = -handInTag;
        // The slip's time to the whole second, as it is stored.
        QDateTime t = slipTime;
        // Rebuilding the time from hour, minute and second keeps the date and drops any
        // milliseconds.
        t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
        s.slipTime = t;
    } else {
        s.view = ListView::HandIn;
        s.operId = loggedInOperator;
    }
    return s;
}

namespace {

// The condition of a view's rows over t_paymentdetail (without "where"); the
// parameters it names are bound by bindView. Every view is ordered by optime.
const QString ViewOrder = QStringLiteral("optime");

QString ViewCondition(const ListSelection &s)
{
    switch (s.view) {
    case ListView::HandIn:
        return QStringLiteral("paymentid=0 and operid=:operid");
    case ListView::Slip:
        return QStringLiteral("paymentid=:slipid");
    case ListView::DueThen:
        return QStringLiteral("optime<=:sliptime and (paymentid=:slipid or paymentid=0) and operid=:operid");
    }
    // Reached only for a value outside the three views; the always-false condition then lists no
    // rows.
    return QStringLiteral("0=1");
}

// One template serves both the grid's parameter set and a db::Query, since each offers bind(name,
// value). Each branch binds exactly the names its ViewCondition case uses, so the two switches
// must change together.
template <class P>
void bindView(P &p, const ListSelection &s)
{
    switch (s.view) {
    case ListView::HandIn:
        p.bind(QStringLiteral("operid"), s.operId);
        break;
    case ListView::Slip:
        p.bind(QStringLiteral("slipid"), s.slipId);
        break;
    case ListView::DueThen:
        p.bind(QStringLiteral("slipid"), s.slipId);
        p.bind(QStringLiteral("operid"), s.operId);
        p.bind(QStringLiteral("sliptime"), dates::toDb(s.slipTime));
        break;
    }
}
} // namespace

ui::GridQuery PaymentListQuery(const ListSelection &s)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_paymentdetail");
    q.where = ViewCondition(s);
    q.orderBy = ViewOrder;
    bindView(q.params, s);
    return q;
}

std::vector<CashRow> ReadViewRows(db::Connection &c, const ListSelection &s)
{
    // The trailing id breaks ties between rows with the same optime, so repeated reads return the
    // rows in one fixed order.
    db::Query q(c, QStringLiteral("select id,payje,outgoings from t_paymentdetail where ") + ViewCondition(s)
                       + QStringLiteral(" order by ") + ViewOrder + QStringLiteral(", id"));
    bindView(q, s);
    q.open();
    std::vector<CashRow> rows;
    // recordCount only sizes the reservation; the loop itself reads until eof.
    rows.reserve(size_t(q.recordCount()));
    for (q.first(); !q.eof(); q.next()) {
        CashRow r;
        r.id = q.toInt64(QStringLiteral("id"));
        r.payje = q.money(QStringLiteral("payje"));
        r.outgoings = q.toInt(QStringLiteral("outgoings"));
        // The signed amount is derived once here from the stored amount and direction, so callers
        // sum fsje without looking at outgoings.
        r.fsje = SignedCashAmount(r.payje, r.outgoings);
        rows.push_back(r);
    }
    return rows;
}

SlipHeader ReadSlipHeader(db::Connection &c, qint64 slipId)
{
    SlipHeader h;
    db::Query q(c, QStringLiteral("select * from t_Payment where id=:id"));
    q.bind(QStringLiteral("id"), slipId);
    q.open();
    // With no row the header stays default: found is false and every text is empty.
    if (q.eof())
        return h;
    h.found = true;
    h.paymentno = q.str(QStringLiteral("paymentno"));
    h.opername = q.str(QStringLiteral("opername"));
    h.payeeid = q.str(QStringLiteral("payeeid"));
    h.payeetime = q.str(QStringLiteral("payeetime"));
    h.examineid = q.str(QStringLiteral("examineid"));
    // status is kept only as its display text, not as the stored number.
    h.statusText = SlipStatusText(q.toInt(QStringLiteral("status")));
    h.examinetime = q.str(QStringLiteral("examinetime"));
    return h;
}

QList<qint64> ListedIds(const ui::ListGrid &g)
{
    return g.isOpen() ? g.shownKeys() : QList<qint64>();
}

// ---------------------------------------------------------------- numbers

QString PaymentSlipNumber(const QString &localNetNo, const QString &operatorNo, const QDate &day, qint64 serial)
{
    // The serial is padded to at least two digits but never cut, so serial 7 gives the tail "07"
    // and serial 123 gives "123"; the yyMMdd part is always six digits.
    return TrimBlank(localNetNo + operatorNo + day.toString(QStringLiteral("yyMMdd"))
                     + QString::number(serial).rightJustified(2, u'0'));
}

qint64 NextSlipSerial()
{
    const std::optional<qint64> max = MaxNumericSerial(QStringLiteral("t_Payment"), QStringLiteral("paymentno"), 2);
    // With no slip number to read, the serial starts at 1.
    return max ? *max + 1 : 1;
}

bool SlipNumberTaken(db::Connection &c, const QString &paymentno)
{
    db::Query q(c, QStringLiteral("select id from t_Payment where paymentno=:no limit 1"));
    q.bind(QStringLiteral("no"), paymentno);
    q.open();
    return !q.isEmpty();
}

QString NewSlipNumber(db::Connection &c, const QDateTime &when)
{
    qint64 serial = NextSlipSerial();
    QString no = PaymentSlipNumber(LocalNetNo, OperatorNo, when.date(), serial);
    // Each taken number moves the serial on by one and tries again, so the loop ends on the first
    // free number at or after the starting serial.
    while (SlipNumberTaken(c, no))
        no = PaymentSlipNumber(LocalNetNo, OperatorNo, when.date(), ++serial);
    return no;
}

// ---------------------------------------------------------------- hand-in

QString StaleHandInText()
{
    return QStringLiteral("交款清单已经变动（款项已由别处交款或有新的收支），没有交款，请重新打开交款清单！");
}

HandInResult HandInOpenRows(db::Connection &c, const QList<qint64> &shown)
{
    return HandInOpenRows(c, shown, QDateTime::currentDateTime());
}

HandInResult HandInOpenRows(db::Connection &c, const QList<qint64> &shown, const QDateTime &when)
{
    HandInResult r;
    // Returns before the transaction opens, so nothing is read or written.
    if (OperatorId == 0) {
        r.kind = HandInResult::NoOperator;
        return r;
    }
    // Zero tags select the hand-in view for the logged-in operator.
    const ListSelection view = SelectView(0, 0, {}, OperatorId);

    db::Transaction t(c);
    // The rows are read again inside the transaction, so the slip takes
    // exactly the rows it counts; they must be the rows the operator saw.
    const std::vector<CashRow> rows = ReadViewRows(c, view);
    {
        QSet<qint64> now;
        for (const CashRow &row : rows)
            now.insert(row.id);
        // The comparison is by set, so the order of the shown ids does not matter, only that
        // exactly the same rows are present. This return comes before any write.
        if (now != QSet<qint64>(shown.cbegin(), shown.cend())) {
            r.kind = HandInResult::Stale;
            return r;
        }
    }
    // For example, rows with signed amounts 100.00, 50.00 and -30.00 give a slip total of 120.00.
    for (const CashRow &row : rows)
        r.total += row.fsje;
    r.rows = int(rows.size());
    // The number is chosen inside the transaction and only after the rows check has passed.
    r.paymentno = NewSlipNumber(c, when);

    db::Query ins(c, QStringLiteral(
        "insert into t_Payment (operid,optime,opername,payeetime,paymentno,totel,status,examineid,payeeid) "
        "values(:operid,:optime,:opername,:payeetime,:paymentno,:totel,:status,'','')"));
    ins.bind(QStringLiteral("operid"), OperatorId)
        .bind(QStringLiteral("optime"), when)
        .bind(QStringLiteral("opername"), OperatorName)
        .bind(QStringLiteral("payeetime"), SlipTimeText(when))
        .bind(QStringLiteral("paymentno"), r.paymentno)
        .bind(QStringLiteral("totel"), r.total)
        .bind(QStringLiteral("status"), int(PaymentSlipStatus::AwaitingReview));
    // The new slip's id becomes the paymentid written to every detail row below.
    r.slipId = ins.insert();

    // One statement for all the rows; it must take every one of them.
    QList<qint64> ids;
    ids.reserve(qsizetype(rows.size()));
    for (const CashRow &row : rows)
        ids << row.id;
    db::Query upd(c, QStringLiteral("update t_paymentdetail set paymentid=:slipid where ")
                         + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral(" and paymentid=0"));
    upd.bind(QStringLiteral("slipid"), r.slipId).bind(QStringLiteral("ids"), db::IdArray(ids));
    // A count lower than the number of rows read means some row was no longer open. The throw
    // leaves the transaction uncommitted, so the slip inserted above is not kept either.
    if (upd.exec() != int(rows.size()))
        throw db::DbError(QStringLiteral("a cash-book row of the slip is no longer open"));
    LogOperation(c, r.slipId, DocumentType::PaymentSlip, LogText::HandIn);
    // Committing last makes the slip, the row updates and the log entry appear together.
    t.commit();
    return r;
}

} // namespace settlement
