/*
 * Stateless wrappers that turn a grid row's columns into the values the settlement grids show, by
 * passing the raw fields to the code and fee-rule helpers. It also lists the distinct destinations
 * of the loading lists and writes the text form of an id list.
 */
#include "freight/common/WaybillRows.h"

#include "freight/common/Codes.h"
#include "freight/common/Lookups.h"

using namespace text;

namespace common {

QStringList LoadingDestinations(db::Connection &c)
{
    return DistinctColumnValues(c, QStringLiteral("t_zcd"), QStringLiteral("dhwd"));
}

QString FormatIdList(const QList<qint64> &ids)
{
    QString s;
    for (qint64 id : ids)
        s += QString::number(id) + u',';
    return s;
}

WaybillAmounts AmountsOfRow(const ui::GridRow &r)
{
    return WaybillAmounts::fromRow(r);
}

QString WaybillStatusText(const ui::GridRow &r)
{
    // ifdel is read as a flag, and hwstatus and hwclass are narrowed to int; GoodsStatusText
    // decides the text from all three.
    return GoodsStatusText(r.toBool(QStringLiteral("ifdel")), int(r.toInt(QStringLiteral("hwstatus"))),
                           int(r.toInt(QStringLiteral("hwclass"))));
}

QString WaybillSourceText(const ui::GridRow &r)
{
    return GoodsSourceText(int(r.toInt(QStringLiteral("getclass"))));
}

Currency WaybillSettlementAmount(const ui::GridRow &r)
{
    // Goes through AmountsOfRow, so this column and the fee rules read the same fields of the row.
    return SenderSettlementAmount(AmountsOfRow(r));
}

} // namespace common
