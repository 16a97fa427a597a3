#pragma once
// Plain logic of picking waybills for loading: the stock list (waybills of
// the local branch waiting for loading) with its three filters, the list of
// the chosen waybills, the filter choices and the id lists handed on to the
// loading dialog.
#include "freight/common/WaybillRows.h"
#include "platform/db/Db.h"
#include "platform/ui/ListGrid.h"

#include <QList>
#include <QMenu>
#include <QString>
#include <QStringList>

namespace intake {

// The three filters of the picking dialog (texts as typed; each is trimmed).
struct PickFilter {
    QString number;        // 托运单号: tydh or huono contains it
    QString sendnet;       // 收货网点: sendnet contains it
    QString recnet;        // 到货网点: recnet equals it
};

// The stock list: undeleted waybills with status 4 sent from the local
// branch, narrowed by the filters, without the chosen ones; in the
// database's order.
ui::GridQuery StockQuery(const PickFilter &f, const QList<qint64> &chosen);
// The chosen waybills by id, whatever their state now; no row for an empty
// choice.
ui::GridQuery ChosenQuery(const QList<qint64> &chosen);

// The choices of "到货网点": every destination of a waybill other than the
// local branch; of "收货网点": every sending branch.
QStringList DestinationChoices(db::Connection &c);
QStringList SenderChoices(db::Connection &c);


// Previews (2) or designs (3) the waybill list of one of the picking
// dialog's lists: the waybills it shows, ordered by optime; refused when
// one of them changed since it was shown.
void PrintPickList(const ui::ListGrid &list, int action);

// The columns both lists of the picking dialog show.
std::vector<ui::GridColumn> PickColumns();

// Rebuilds the two waybill submenus of a popup menu ("托运单操作",
// "查询相关单据") for the waybill of the current row; with no row (0) they
// keep what they held.
void PrepareWaybillSubmenus(QMenu *operations, QMenu *queries, qint64 tydid);

} // namespace intake
