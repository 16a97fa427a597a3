/*
 * Builds the grid queries of the payment-slip lists from a SlipFilter, reads and lays out the
 * operator boxes, sets and toggles the ifsel marks in t_Payment, and confirms slips.
 * SlipFilterCondition writes the placeholders and bindFilter binds the same ones, both from one
 * filter, so slipsQuery always gets a matching pair. ConfirmSlips stamps each id in one
 * transaction and collects the skipped numbers, and ConfirmOutcomeText turns them into the
 * operator's message.
 */
#include "freight/settlement/JkqrOps.h"

#include "freight/settlement/JkqdOps.h"
#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "freight/common/Writers.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/db/GridQuery.h"

using namespace text;

using namespace common;

namespace settlement {

namespace {

// Gives the ticked statuses in a fixed order: hand-in, review, handed in. Both SlipFilterCondition
// and bindFilter number their st parameters by this order, so both must call this same function.
// With no box ticked the list is empty and no status term is added.
QList<int> statuses(const SlipFilter &f)
{
    QList<int> s;
    if (f.awaitingHandIn)
        s << int(PaymentSlipStatus::AwaitingHandIn);
    if (f.awaitingReview)
        s << int(PaymentSlipStatus::AwaitingReview);
    if (f.handedIn)
        s << int(PaymentSlipStatus::HandedIn);
    return s;
}

template <class P>
void bindFilter(P &p, const SlipFilter &f)
{
    // The number is trimmed here exactly as in SlipFilterCondition. A parameter bound here without
    // its term there, or the reverse, would not match the condition's placeholders.
    const QString number = TrimBlank(f.number);
    if (!number.isEmpty())
        p.bind(QStringLiteral("no"), QStringLiteral("%") + number + QStringLiteral("%"));
    const QList<int> st = statuses(f);
    for (int i = 0; i < st.size(); ++i)
        p.bind(QStringLiteral("st%1").arg(i), st[i]);
    // The range runs from the start of `from` to the start of the day after `to`, compared with <=
    // in the condition. With from = to = one day, the slips of that whole day pass, plus any
    // stamped exactly at the next midnight.
    p.bind(QStringLiteral("from"), dates::dayStart(f.from));
    p.bind(QStringLiteral("to"), dates::nextDayStart(f.to));
    for (int i = 0; i < f.operators.size(); ++i)
        p.bind(QStringLiteral("op%1").arg(i), f.operators[i]);
}

// The condition over t_Payment (without "where"); bindFilter binds its parameters.
QString SlipFilterCondition(const SlipFilter &f)
{
    QStringList terms;
    if (!TrimBlank(f.number).isEmpty())
        terms << QStringLiteral("paymentno like :no");
    const QList<int> st = statuses(f);
    if (!st.isEmpty()) {
        QStringList names;
        for (int i = 0; i < st.size(); ++i)
            names << QStringLiteral(":st%1").arg(i);
        terms << QStringLiteral("status in (") + names.join(u',') + u')';
    }
    terms << QStringLiteral("optime>=:from and optime<=:to");
    if (!f.operators.isEmpty()) {
        QStringList names;
        for (int i = 0; i < f.operators.size(); ++i)
            names << QStringLiteral(":op%1").arg(i);
        terms << QStringLiteral("operid in (") + names.join(u',') + u')';
    }
    if (f.markedOnly)
        terms << QStringLiteral("ifsel='1'");
    return terms.join(QStringLiteral(" and "));
}

ui::GridQuery slipsQuery(const SlipFilter &f)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_Payment");
    q.where = SlipFilterCondition(f);
    bindFilter(q.params, f);
    return q;
}

} // namespace

ui::GridQuery ConfirmationSlipsQuery(const SlipFilter &f)
{
    return slipsQuery(f);
}

ui::GridQuery PaymentQuerySlipsQuery(const SlipFilter &f)
{
    ui::GridQuery q = slipsQuery(f);
    q.orderBy = QStringLiteral("optime");
    return q;
}

ui::GridQuery SlipRowsQuery(qint64 slipId)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_paymentdetail");
    q.where = QStringLiteral("paymentid=:id");
    q.orderBy = QStringLiteral("optime");
    q.params.bind(QStringLiteral("id"), slipId);
    return q;
}

// ---------------------------------------------------------------- operators

std::vector<SlipOperator> ReadSlipOperators(db::Connection &c)
{
    // For each operid the subquery picks the row with the highest id. Each operator id therefore
    // gives one row, named as on that slip, even when its name differs on older slips.
    db::Query q(c, QStringLiteral(
        "select a.operid as operid, a.opername as opername from t_Payment a "
        "where a.id=(select max(b.id) from t_Payment b where b.operid=a.operid) "
        "order by a.opername, a.operid"));
    q.open();
    std::vector<SlipOperator> ops;
    for (q.first(); !q.eof(); q.next())
        ops.push_back({q.toInt64(QStringLiteral("operid")), q.str(QStringLiteral("opername"))});
    return ops;
}

// Boxes are placed 96 pixels apart starting at left 67, and a row wraps once the next left would
// pass panelWidth - 100. With panelWidth 400 the boxes stand at 67, 163 and 259 on top 83; the
// next left, 355, is above 300, so top becomes 107. For count 3 the height is 113 with lastBoxRule
// and 137 without.
std::vector<QPoint> OperatorBoxPositions(int count, int panelWidth, bool lastBoxRule, int *panelHeight)
{
    std::vector<QPoint> pos;
    int left = 67, top = 83;
    int lastTop = -1;
    for (int i = 0; i < count; ++i) {
        pos.emplace_back(left, top);
        lastTop = top;
        left += 96;
        if (left > panelWidth - 100) {
            left = 67;
            top += 24;
        }
    }
    if (panelHeight) {
        if (count == 0)
            *panelHeight = 113;
        else
            *panelHeight = (lastBoxRule ? lastTop : top) + 30;
    }
    return pos;
}

// ---------------------------------------------------------------- marks

void SetAllSlipMarks(db::Connection &c, bool marked)
{
    // There is no where clause, so every row of t_Payment is set, not only the filtered ones.
    db::Query q(c, QStringLiteral("update t_Payment set ifsel=:m"));
    q.bind(QStringLiteral("m"), marked ? QStringLiteral("1") : QStringLiteral("0"));
    q.exec();
}

void ToggleSlipMark(db::Connection &c, qint64 slipId)
{
    // Only '1' turns to '0'; '0', any other text and null all become '1'.
    db::Query q(c, QStringLiteral("update t_Payment set ifsel=case when ifsel='1' then '0' else '1' end where id=:id"));
    q.bind(QStringLiteral("id"), slipId);
    q.exec();
}

bool SlipMarked(const QString &ifsel)
{
    return ifsel == u"1";
}

// ---------------------------------------------------------------- confirmation

ConfirmResult ConfirmSlips(db::Connection &c, const QList<qint64> &slipIds, const QDateTime &when)
{
    ConfirmResult r;
    // Without an operator id the result is NoOperator and no transaction is opened.
    if (OperatorId == 0) {
        r.kind = ConfirmResult::NoOperator;
        return r;
    }
    const QString stamp = SlipTimeText(when);
    db::Transaction t(c);
    // Only a slip still awaiting review is stamped: one confirmed meanwhile
    // by another copy of the program keeps its examiner and time.
    db::Query q(c, QStringLiteral(
        "update t_Payment set status=:status, examineid=:name, payeeid=:name, examinetime=:t "
        "where id=:id and status=:awaiting"));
    // This query is reused for each skipped id, so the slip number is reported instead of the bare
    // id; when no row has that id, the id itself is reported.
    db::Query number(c, QStringLiteral("select paymentno from t_Payment where id=:id"));
    for (qint64 id : slipIds) {
        q.clearBindings();
        q.bind(QStringLiteral("status"), int(PaymentSlipStatus::HandedIn))
            .bind(QStringLiteral("name"), OperatorName)
            .bind(QStringLiteral("t"), stamp)
            .bind(QStringLiteral("id"), id)
            .bind(QStringLiteral("awaiting"), int(PaymentSlipStatus::AwaitingReview));
        // The where clause requires both the id and the awaiting-review status, so a result other
        // than 1 counts the slip as not stamped: it gets no log row and no count.
        if (q.exec() != 1) {
            number.bind(QStringLiteral("id"), id);
            number.open();
            r.skipped << (number.isEmpty() ? QString::number(id) : number.str(QStringLiteral("paymentno")));
            continue;
        }
        LogOperation(c, id, DocumentType::PaymentSlip, LogText::SlipConfirmation);
        ++r.confirmed;
    }
    // The commit runs once after all ids, so the stamps and log rows of one call are stored
    // together.
    t.commit();
    return r;
}

QString ConfirmOutcomeText(const ConfirmResult &r)
{
    // The text is empty when nothing was skipped. Otherwise the skipped numbers are joined with 、
    // after either the no-confirmation text or the count; for example, 2 confirmed with A and B
    // skipped gives the count 2 followed by A、B.
    if (r.skipped.isEmpty())
        return {};
    const QString which = QStringLiteral("交款单号为") + r.skipped.join(QStringLiteral("、"))
                        + QStringLiteral("的交款单已经确认过或不在待审核状态，没有再次确认。");
    if (r.confirmed == 0)
        return QStringLiteral("没有确认任何交款单！") + which;
    return QStringLiteral("已确认%1张交款单。").arg(r.confirmed) + which;
}

} // namespace settlement
