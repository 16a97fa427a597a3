#pragma once
// Plain logic of the vehicle settlement list "装车单结算": which loading lists
// it offers (the unsettled lists of one vehicle loaded at this branch,
// narrowed by destination and status), the selection marks kept in
// t_zcd.ifsel, and the idle vehicles of the vehicle drop-down.
#include "platform/db/Db.h"
#include "platform/db/GridQuery.h"

#include <QList>
#include <QString>

namespace settlement {

// The filters of the list.
struct VehicleListFilter {
    qint64 vehicleId = 0;          // the chosen vehicle (t_carinfo.id); 0 or less: no list at all
    QString destination;           // dhwd; trimmed, empty = every destination
    bool loaded = false;           // status 0 "已装车"
    bool signedFor = false;        // status 1 "已签收"
    bool allSignedFor = false;     // status 2 "全部签收"; none ticked = every status
};

// The lists of the filter: not settled, of the vehicle, loaded at
// LocalNetName, then destination and status; ordered by optime. Besides the
// t_zcd columns the rows carry "select" (1 when ifsel is "1", else 0) and
// ysje (LoadingListPayableSql: zcfff for a list loaded here). Every value is a
// parameter. Only meaningful for vehicleId > 0.
ui::GridQuery VehicleSettlementQuery(const VehicleListFilter &f);
// The ids that query lists, in its order; none without a vehicle.
QList<qint64> ReadVehicleSettlementIds(db::Connection &c, const VehicleListFilter &f);

// The status text of a loading list: "已装车", "已签收", "全部签收"; empty
// for any other value.
QString LoadingListStatusText(int status);

// Marks. Opening the list unmarks the unsettled lists; "全选" / "全不选" set
// every list of the table; a toggle turns one list over ("1" becomes "0",
// anything else "1").
void ResetUnsettledLoadingListMarks(db::Connection &c);
void SetAllLoadingListMarks(db::Connection &c, bool marked);
void ToggleLoadingListMark(db::Connection &c, qint64 zcdId);

// The vehicle drop-down: the idle vehicles (status 0) whose carno or vin
// contains the trimmed text (every idle vehicle for an empty text).
ui::GridQuery IdleVehicleQuery(const QString &text);

} // namespace settlement
