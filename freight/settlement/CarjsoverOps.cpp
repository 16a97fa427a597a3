/*
 * Reads, totals and posts the loading lists (t_zcd rows) settled with one vehicle. LinesSelect
 * adds the payable amount ysje to each row, and the grid query, the reader and the posting's
 * re-read all use it, so the amounts shown and the amounts posted come from one SQL expression.
 * PostVehicleSettlement takes the shown lines and the chosen ids and re-reads them in a
 * transaction. It then writes the header, detail rows, list flags, cash book and log before a
 * single commit. The slip query and memos print the result.
 */
#include "freight/settlement/CarjsoverOps.h"

#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "freight/common/Writers.h"
#include "freight/common/FeeRules.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListGrid.h"

#include <QHash>
#include <QSet>
#include <QStringList>

using namespace text;

using namespace common;

namespace settlement {

namespace {

// Used both when the re-read finds a chosen list already flagged and when the flagging update
// matches no row.
QString SettledText(const QString &zcdh)
{
    return QStringLiteral("装车单号为") + zcdh + QStringLiteral("的装车单已经结算，不能重复结算！");
}

QString ChangedText(const QString &zcdh)
{
    return QStringLiteral("装车单号为") + zcdh + QStringLiteral("的装车单已被删除或修改，不能结算，请重新选择！");
}

QString CountText(qsizetype chosen, size_t listed)
{
    // The shown count is a size_t, widened to qulonglong for QString::arg; 3 chosen and 2 shown
    // fill in 3 then 2.
    return QStringLiteral("选择了%1张装车单，能结算的只有%2张，有装车单已经结算、删除或不属于该车辆，请重新选择！")
        .arg(chosen).arg(qulonglong(listed));
}

} // namespace

namespace {

// The line of a stored row or of a list row, given its id.
template <class Row>
VehicleSettlementLine LineOf(const Row &row, qint64 id)
{
    // Row may be a db::Query or a ui::GridRow; the caller supplies the id because the two kinds of
    // row read it differently.
    VehicleSettlementLine l;
    l.id = id;
    l.zcdh = row.str(QStringLiteral("zcdh"));
    l.zcwd = row.str(QStringLiteral("zcwd"));
    l.zcfff = row.money(QStringLiteral("zcfff"));
    l.recff = row.money(QStringLiteral("recff"));
    l.ysje = row.money(QStringLiteral("ysje"));
    l.amounts = LoadingListAmounts::fromRow(row);
    return l;
}

} // namespace

VehicleSettlementLine VehicleSettlementLine::fromRow(const db::Query &row)
{
    return LineOf(row, row.toInt64(QStringLiteral("id")));
}

VehicleSettlementLine VehicleSettlementLine::fromRow(const ui::GridRow &row)
{
    return LineOf(row, row.toInt(QStringLiteral("id")));
}

QString VehicleSettlementLinesCondition()
{
    // Settled rows (ifjs 1) drop out of both the grid and the reader.
    return db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral(" and ifjs=0");
}

namespace {

// The t_zcd columns with the amount payable to the vehicle.
QString LinesSelect()
{
    return QStringLiteral("select *, ") + LoadingListPayableSql() + QStringLiteral(" as ysje from t_zcd");
}

} // namespace

ui::GridQuery VehicleSettlementLinesQuery(const QList<qint64> &ids)
{
    ui::GridQuery q;
    q.select = LinesSelect();
    q.where = VehicleSettlementLinesCondition();
    // :localnet is bound alongside :ids here, as in every use of LinesSelect in this file.
    q.params.bind(QStringLiteral("localnet"), LocalNetName);
    q.params.bind(QStringLiteral("ids"), db::IdArray(ids));
    q.orderBy = QStringLiteral("optime");
    return q;
}

common::ReportQuery VehicleSlipQuery(const QList<qint64> &ids)
{
    // No ifjs condition, so the slip lists the ids whether settled or not; the constant slipline
    // column marks each row.
    return {QStringLiteral("select *, 1 as slipline from t_zcd where ")
                + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral(" order by optime, id"),
            {{QStringLiteral("ids"), db::IdArray(ids)}}};
}

common::MemoTexts VehicleSlipMemos(const QString &vin, qint64 count, Currency amount, const QDate &today)
{
    const QString date = dates::toChineseDate(today);
    return {{QStringLiteral("memo_vin"), TrimBlank(vin)},
            {QStringLiteral("memo_totlenum"), QString::number(count)},
            {QStringLiteral("memo_ysje"), amount.toString(2)},
            {QStringLiteral("memo_gz"), QString()},
            {QStringLiteral("Date"), date},
            {QStringLiteral("memo_jstime"), date}};
}

std::vector<VehicleSettlementLine> ReadVehicleSettlementLines(db::Connection &c, const QList<qint64> &ids)
{
    // Sorted by optime then id, so rows with equal optime keep a stable order.
    db::Query q(c, LinesSelect() + QStringLiteral(" where ") + VehicleSettlementLinesCondition()
                       + QStringLiteral(" order by optime, id"));
    q.bind(QStringLiteral("ids"), db::IdArray(ids)).bind(QStringLiteral("localnet"), LocalNetName);
    q.open();
    std::vector<VehicleSettlementLine> lines;
    for (q.first(); !q.eof(); q.next())
        lines.push_back(VehicleSettlementLine::fromRow(q));
    return lines;
}

VehicleSettlementTotals TotalsOf(const std::vector<VehicleSettlementLine> &lines)
{
    VehicleSettlementTotals t;
    // Counts lines, not distinct ids; e.g. ysje 120.50 and 79.50 give count 2 and amount 200.00.
    t.count = int(lines.size());
    for (const VehicleSettlementLine &l : lines)
        t.amount += l.ysje;
    return t;
}


QString TransportFeeText(Currency ysje)
{
    return QStringLiteral("运输费") + QString::number(ysje.roundedYuan());
}

qint64 PostVehicleSettlement(db::Connection &c, const VehicleSettlementInput &in)
{
    // Checked before the empty case, so without an operator even an empty posting is refused.
    if (OperatorId == 0)
        throw VehicleSettlementRefused(QStringLiteral("您没有操作权限！"));
    if (in.lines.empty())
        return 0;
    const VehicleSettlementTotals totals = TotalsOf(in.lines);
    db::Transaction trans(c);

    // The chosen lists are read again inside the transaction, under the
    // conditions that made them candidates: a list settled in the meantime is
    // never settled twice, and what is paid is exactly what was chosen and
    // shown.
    const QSet<qint64> chosen(in.chosen.cbegin(), in.chosen.cend());
    // Duplicates collapse in the set: chosen {5,5,7} counts 2, so two shown lines pass and three
    // are refused with the counts 2 and 3.
    if (qsizetype(in.lines.size()) != chosen.size())
        throw VehicleSettlementRefused(CountText(chosen.size(), in.lines.size()));
    QHash<qint64, VehicleSettlementLine> current;
    QSet<qint64> settled;
    {
        // The re-read restricts branch and vehicle but not ifjs. A settled list still comes back
        // and gets the settled message, while a list of another branch or vehicle is absent from
        // current.
        db::Query q(c, LinesSelect() + QStringLiteral(" where ")
                           + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids"))
                           + QStringLiteral(" and zcwd=:localnet and clid=:clid"));
        q.bind(QStringLiteral("ids"), db::IdArray(in.chosen))
            .bind(QStringLiteral("localnet"), LocalNetName)
            .bind(QStringLiteral("clid"), in.cusid);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const VehicleSettlementLine l = VehicleSettlementLine::fromRow(q);
            if (q.toBool(QStringLiteral("ifjs")))
                settled.insert(l.id);
            current.insert(l.id, l);
        }
    }
    for (const VehicleSettlementLine &shown : in.lines)
        if (settled.contains(shown.id))
            throw VehicleSettlementRefused(SettledText(shown.zcdh));
    // Any other mismatch between the shown lines, the chosen set and the re-read rows is left to
    // FirstStaleLine; the first line it returns names the refusal.
    if (const VehicleSettlementLine *stale = FirstStaleLine(in.lines, chosen, current))
        throw VehicleSettlementRefused(ChangedText(stale->zcdh));

    db::Query head(c, QStringLiteral(
        "insert into t_calculate (opername,operid,optime,jsdno,jsdnum,custype,cusid,jsje,jsoutgo,jsdtype) "
        "values(:opername,:operid,:optime,:jsdno,:jsdnum,:custype,:cusid,:jsje,:jsoutgo,:jsdtype)"));
    head.bind(QStringLiteral("opername"), OperatorName)
        .bind(QStringLiteral("operid"), OperatorId)
        .bind(QStringLiteral("optime"), dates::toDb(in.time))
        .bind(QStringLiteral("jsdno"), QString(QLatin1String("")))
        .bind(QStringLiteral("jsdnum"), totals.count)
        .bind(QStringLiteral("custype"), in.custype)
        .bind(QStringLiteral("cusid"), in.cusid)
        .bind(QStringLiteral("jsje"), totals.amount)
        .bind(QStringLiteral("jsoutgo"), 1)
        .bind(QStringLiteral("jsdtype"), int(SettlementKind::LoadingListSettlement));
    const qint64 settlementId = head.insert();

    const QString jsdate = dates::toChinese(in.time);
    // Both statements are prepared once and rebound for each line.
    db::Query mx(c, QStringLiteral("insert into t_calculatemx (jsdid,jscusid)values(:jsdid,:jscusid)"));
    // The ifjs=0 condition makes the update match no row if another posting flagged the list after
    // the re-read.
    db::Query up(c, QStringLiteral("update t_zcd set ifjs=1,jsdate=:jsdate where id=:id and ifjs=0"));
    for (const VehicleSettlementLine &line : in.lines) {
        mx.bind(QStringLiteral("jsdid"), settlementId).bind(QStringLiteral("jscusid"), line.id);
        mx.exec();

        up.bind(QStringLiteral("jsdate"), jsdate).bind(QStringLiteral("id"), line.id);
        // A count other than one throws before the commit, so no part of the settlement is
        // committed.
        if (up.exec() != 1)
            throw VehicleSettlementRefused(SettledText(line.zcdh));

        // An amount of 0 writes no cash-book row (the writer skips it).
        AddPaymentDetail(c, line.id, DocumentType::LoadingList, line.ysje, int(CashDirection::Expense),
                         CashBookItem::SettleLoadingList, TransportFeeText(line.ysje));
    }
    LogOperation(c, settlementId, DocumentType::Settlement, LogText::VehicleSettlement);
    trans.commit();
    return settlementId;
}

} // namespace settlement
