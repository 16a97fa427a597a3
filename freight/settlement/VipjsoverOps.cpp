/*
 * Builds the posting list query, turns its rows into FreightLine values, prepares the slip's query
 * and memos, totals a list, works out each waybill's cash-book entry and posts the settlement.
 * PostFreightSettlement checks the operator, compares the shown lines with the chosen ids, reads
 * those waybills again under FreightCandidateCondition inside one transaction, then writes the
 * header, the detail lines, the cash-book rows, the guarded waybill updates, the history and the
 * log. Any refusal or failure before the commit leaves the transaction uncommitted.
 */
#include "freight/settlement/VipjsoverOps.h"

#include "freight/settlement/VipjsOps.h"

#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "freight/common/Writers.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListGrid.h"

#include <QHash>
#include <QSet>

using namespace text;

using namespace common;

namespace settlement {

namespace {

QString RefusalText(const QString &tydh)
{
    return QStringLiteral("托运单号为") + tydh + QStringLiteral("的托运单已经结算、删除或修改，不能结算，请重新选择！");
}

// The name of a fee in the cash-book text.
QString FeeText(FeePart part)
{
    // Freight, and any value not listed, falls through to 托运费.
    switch (part) {
    case FeePart::Valuation: return QStringLiteral("保值费");
    case FeePart::Transfer: return QStringLiteral("中转费");
    case FeePart::Delivery: return QStringLiteral("送货费");
    case FeePart::Freight: break;
    }
    return QStringLiteral("托运费");
}

// chosen is the number of distinct chosen ids and listed the number of shown lines; for 5 chosen
// and 4 shown it reads "选择了5张托运单，能结算的只有4张…".
QString CountText(qsizetype chosen, size_t listed)
{
    return QStringLiteral("选择了%1张托运单，能结算的只有%2张，有托运单已经结算、删除或不属于本网点，请重新选择！")
        .arg(chosen).arg(qulonglong(listed));
}

} // namespace

// Both overloads fill the same fields; settlement is the ysje column that the posting query adds.
FreightLine FreightLine::fromRow(const db::Query &row)
{
    FreightLine l;
    l.id = row.toInt64(QStringLiteral("id"));
    l.tydh = row.str(QStringLiteral("tydh"));
    l.amounts = WaybillAmounts::fromRow(row);
    l.settlement = row.money(QStringLiteral("ysje"));
    return l;
}

FreightLine FreightLine::fromRow(const ui::GridRow &row)
{
    FreightLine l;
    l.id = row.toInt(QStringLiteral("id"));
    l.tydh = row.str(QStringLiteral("tydh"));
    l.amounts = WaybillAmounts::fromRow(row);
    l.settlement = row.money(QStringLiteral("ysje"));
    return l;
}

QString FreightLinesCondition()
{
    // Only the id list and ifdel filter the rows, so a settled waybill or one of another branch
    // still appears here and is refused only at posting.
    return db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral(" and ifdel=0");
}

ui::GridQuery FreightPostingQuery(const QList<qint64> &ids)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select *, ") + SenderSettlementAmountSql() + QStringLiteral(" as ysje from t_tyd");
    q.where = FreightLinesCondition();
    q.params.bind(QStringLiteral("ids"), db::IdArray(ids));
    q.params.bind(QStringLiteral("localnet"), LocalNetName);
    q.orderBy = QStringLiteral("optime");
    return q;
}

// The id is appended to optime as a tie-breaker so waybills with equal optime keep a fixed order;
// the same two parameters as the grid query are bound.
std::vector<FreightLine> ReadFreightLines(db::Connection &c, const QList<qint64> &ids)
{
    const ui::GridQuery g = FreightPostingQuery(ids);
    db::Query q(c, g.select + QStringLiteral(" where ") + g.where + QStringLiteral(" order by ") + g.orderBy
                       + QStringLiteral(", id"));
    q.bind(QStringLiteral("ids"), db::IdArray(ids)).bind(QStringLiteral("localnet"), LocalNetName);
    q.open();
    std::vector<FreightLine> lines;
    for (q.first(); !q.eof(); q.next())
        lines.push_back(FreightLine::fromRow(q));
    return lines;
}

common::ReportQuery FreightSlipQuery(const QList<qint64> &ids)
{
    // Same condition as the posting list and the same optime, id order; only :ids is bound.
    return {QStringLiteral("select ") + WaybillColumnsReadOpen() + QStringLiteral(" from t_tyd where ")
                + FreightLinesCondition() + QStringLiteral(" order by optime, id"),
            {{QStringLiteral("ids"), db::IdArray(ids)}}};
}

common::MemoTexts FreightSlipMemos(Currency amount, const QDate &today)
{
    const QString date = dates::toChineseDate(today);
    // memo_gz is left empty; Date and memo_jstime both carry today's date, and the amount has two
    // decimals.
    return {{QStringLiteral("memo_ysje"), amount.toString(2)},
            {QStringLiteral("memo_gz"), QString()},
            {QStringLiteral("Date"), date},
            {QStringLiteral("memo_jstime"), date}};
}

// Example: lines with ysje 100.00 and 35.50 give count 2 and amount 135.50.
FreightTotals TotalsOf(const std::vector<FreightLine> &lines)
{
    FreightTotals t;
    t.count = int(lines.size());
    for (const FreightLine &l : lines)
        t.amount += l.settlement;
    return t;
}

// Example: terms freight 100.00 (flag 0), valuation 5.00 on account and transfer 0.00 on account
// give amount 105.00 and text "托运费100.00+保值费5.00"; the zero transfer is left out of both. All
// flag-0 terms are summed into the single 托运费 figure.
std::optional<FreightCashEntry> FreightCashBookEntry(const WaybillAmounts &w)
{
    if (!PaymentMethod::CollectedBySettlement(w.fyffs))
        return std::nullopt;
    // The terms the settlement collects: the freight always, then each fee
    // on account; the text names the fees that are above 0.
    const QList<SettlementTerm> terms = SettlementTerms(w);
    FreightCashEntry e;
    for (const SettlementTerm &t : terms)
        if (t.onAccountFlag == 0)
            e.amount += t.amount;
    e.text = FeeText(FeePart::Freight) + e.amount.toString(2);
    for (const SettlementTerm &t : terms) {
        if (t.onAccountFlag != 0 && t.amount > Currency()) {
            e.text += u'+' + FeeText(t.part) + t.amount.toString(2);
            e.amount += t.amount;
        }
    }
    return e;
}

qint64 PostFreightSettlement(db::Connection &c, const FreightSettlementInput &in)
{
    // The operator check comes before anything else, and an empty list returns 0 before a
    // transaction is opened.
    if (OperatorId == 0)
        throw FreightSettlementRefused(QStringLiteral("您没有操作权限！"));
    if (in.lines.empty())
        return 0;
    const FreightTotals totals = TotalsOf(in.lines);
    db::Transaction trans(c);

    // The chosen waybills are read again inside the transaction, under the
    // conditions that made them candidates: what is settled is exactly what
    // the operator chose and saw, and nothing else.
    const QSet<qint64> chosen(in.chosen.cbegin(), in.chosen.cend());
    // Duplicate chosen ids collapse in the set, so lines must match the distinct count; a deleted
    // waybill missing from the shown lines fails here.
    if (qsizetype(in.lines.size()) != chosen.size())
        throw FreightSettlementRefused(CountText(chosen.size(), in.lines.size()));
    QHash<qint64, FreightLine> current;
    {
        // Only waybills still meeting the candidate conditions come back, so a settled, deleted,
        // foreign or not yet loaded one is absent from current.
        db::Query q(c, QStringLiteral("select * from t_tyd where ")
                           + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral(" and ")
                           + FreightCandidateCondition());
        q.bind(QStringLiteral("ids"), db::IdArray(in.chosen)).bind(QStringLiteral("localnet"), LocalNetName);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            FreightLine l;
            l.id = q.toInt64(QStringLiteral("id"));
            l.amounts = WaybillAmounts::fromRow(q);
            current.insert(l.id, l);
        }
    }
    // A shown line with no matching current row, or whose amounts differ from it, refuses the
    // whole posting, naming that line's tydh.
    if (const FreightLine *stale = FirstStaleLine(in.lines, chosen, current))
        throw FreightSettlementRefused(RefusalText(stale->tydh));

    // jsje is the summed ysje of the shown lines and jsdnum their count; jsdno is written empty.
    db::Query head(c, QStringLiteral(
        "insert into t_calculate (opername,operid,optime,jsdno,jsdnum,custype,cusid,jsje,jsdtype,jsoutgo) "
        "values(:opername,:operid,:optime,:jsdno,:jsdnum,:custype,:cusid,:jsje,:jsdtype,:jsoutgo)"));
    head.bind(QStringLiteral("opername"), OperatorName)
        .bind(QStringLiteral("operid"), OperatorId)
        .bind(QStringLiteral("optime"), in.time)
        .bind(QStringLiteral("jsdno"), QString(QLatin1String("")))
        .bind(QStringLiteral("jsdnum"), totals.count)
        .bind(QStringLiteral("custype"), in.custype)
        .bind(QStringLiteral("cusid"), in.cusid)
        .bind(QStringLiteral("jsje"), totals.amount)
        .bind(QStringLiteral("jsdtype"), int(SettlementKind::WaybillSettlement))
        .bind(QStringLiteral("jsoutgo"), 1);
    // The new header id links the detail lines, the history rows and the log row.
    const qint64 settlementId = head.insert();

    // The same time as the header's optime, in Chinese text form, is written to every waybill's
    // overtime.
    const QString overtime = dates::toChinese(in.time);
    // The lines and the goods-status rows are written set-based, one
    // statement each, in the order of the lines; the cash-book rows and the
    // guarded update stay one per waybill.
    QList<qint64> lineIds;
    lineIds.reserve(qsizetype(in.lines.size()));
    for (const FreightLine &line : in.lines)
        lineIds << line.id;
    // json_each yields the array's elements with their index as key, so ordering by key writes the
    // detail rows in list order.
    db::Query mx(c, QStringLiteral("insert into t_calculatemx (jsdid,jscusid) "
                                   "select :jsdid,value from json_each(:ids) order by key"));
    mx.bind(QStringLiteral("jsdid"), settlementId).bind(QStringLiteral("ids"), db::IdArray(lineIds));
    mx.exec();
    // Prepared once and rebound per waybill; ifjs=0 and ifdel=0 in the where clause make a waybill
    // changed since the re-read match no row.
    db::Query up(c, QStringLiteral(
        "update t_tyd set ifjs=1,hwstatus=:hwstatus,overtime=:overtime where id=:id and ifjs=0 and ifdel=0"));
    for (const FreightLine &line : in.lines) {
        // Only payment methods the settlement collects yield an entry; an entry of 0 is still
        // passed to the writer.
        if (const auto cash = FreightCashBookEntry(line.amounts))
            AddPaymentDetail(c, line.id, DocumentType::Waybill, cash->amount, int(CashDirection::Income),
                             CashBookItem::SettleFreight, cash->text);

        up.bind(QStringLiteral("hwstatus"), int(GoodsStatus::Closed))
            .bind(QStringLiteral("overtime"), overtime)
            .bind(QStringLiteral("id"), line.id);
        // Anything but exactly one updated row refuses the posting, abandoning everything written
        // so far in the transaction.
        if (up.exec() != 1)
            throw FreightSettlementRefused(RefusalText(line.tydh));
    }
    LogGoodsStatus(c, lineIds, settlementId, DocumentType::Settlement, LogText::FreightSettlement, QString(QLatin1String("")));
    LogOperation(c, settlementId, DocumentType::Settlement, LogText::FreightSettlement);
    // The commit comes only after every row is written, so an exception anywhere above leaves no
    // part of the settlement.
    trans.commit();
    return settlementId;
}

} // namespace settlement
