#pragma once
// Plain logic of the two waybill query lists "未结束托运单" (waybills not
// yet settled) and "库存货物" (goods lying at this branch): their filters,
// queries, columns and the branch names their drop-downs offer.
#include "platform/ui/ListGrid.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace db { class Connection; }

namespace queries {

// The filter panel shared by both lists.
struct WaybillQueryFilter {
    QString text;       // tydh, huono, vipname, recname, vipmobile or recmobile contains it (trimmed; empty = any)
    QDate from, to;     // getdatetime from `from` 00:00:00 to `to` 23:59:59, always applied
    QString sendnet;    // equals it (trimmed; empty = any)
    QString recnet;     // equals it (trimmed; empty = any)
};

// Waybills neither deleted nor settled, under the filter, ordered by
// sendnet, recnet, getdatetime.
ui::GridQuery UnfinishedWaybillQuery(const WaybillQueryFilter &f);

// Waybills whose goods lie at the branch localNet: taken in there and not
// loaded (status below 6), or marked for return to origin and not closed
// (below 80); or sent by another branch and arrived (status 6). Deleted
// ones never; settled and unsettled alike. The filter narrows the stock.
ui::GridQuery StockWaybillQuery(const WaybillQueryFilter &f, const QString &localNet);

// Every sendnet (respectively recnet) that occurs in t_tyd, once each.
QStringList WaybillSendBranches(db::Connection &c);
QStringList WaybillReceiveBranches(db::Connection &c);

// The grid columns of both lists.
std::vector<ui::GridColumn> UnfinishedWaybillColumns();
std::vector<ui::GridColumn> StockWaybillColumns();

} // namespace queries
