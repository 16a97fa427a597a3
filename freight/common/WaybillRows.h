#pragma once
// Plain helpers over waybill rows that the settlement and query screens share:
// the values their grids work out per row, the destinations of the loading
// lists and the hand-over form of an id list.
#include "freight/common/FeeRules.h"
#include "platform/db/Db.h"
#include "platform/text/Currency.h"
#include "platform/ui/ListGrid.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace common {

// The destinations the list offers: every dhwd of the loading lists, once each.
QStringList LoadingDestinations(db::Connection &c);

// The hand-over form of an id list: each decimal id followed by a comma
// ("12,15,"); empty for no ids.
QString FormatIdList(const QList<qint64> &ids);

// The waybill columns of a grid row, as the fee rules read them.
WaybillAmounts AmountsOfRow(const ui::GridRow &r);
// Values the settlement grids work out per row.
QString WaybillStatusText(const ui::GridRow &r);        // stsstr
QString WaybillSourceText(const ui::GridRow &r);        // laiyuan
text::Currency WaybillSettlementAmount(const ui::GridRow &r); // ysje: what the sender still owes

} // namespace common
