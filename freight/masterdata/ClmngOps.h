#pragma once
// Plain logic of the vehicle list: the list query, the status texts, the
// proposed code of a new vehicle and the deletions with their checks.
#include "platform/db/Db.h"
#include "platform/db/GridQuery.h"

#include <QString>
#include <optional>
#include <vector>

namespace masterdata {

// What the vehicle picker hands back to its opener.
struct CarPick {
    int id = 0;
    QString carno, vin, carhoner, carmobile;
    int status = 0;
};

// The vehicle list for a search text: every column of the vehicles of which
// carno, vin, carmobile or carhoner contains the trimmed text (the empty
// search lists every vehicle with at least one of the four filled). No order.
ui::GridQuery CarListQuery(const QString &searchText);
// The pattern the list binds: "%" + trimmed text + "%", also for an empty text.
QString CarSearchPattern(const QString &searchText);

// The state column's text: "空闲", "占用", "维修", empty for any other value.
QString CarStatusText(int status);

// The code proposed for a new vehicle: 1 + the greatest stored code that is a
// whole number; 6 x 10^(CarNoLength - 1) + 1 (6001) when there is none.
QString ProposeVehicleCode(db::Connection &c);

// A loading list names the vehicle.
bool VehicleUsedByLoadingList(db::Connection &c, int carId);
// Any loading list at all.
bool AnyLoadingList(db::Connection &c);

// Deletes the vehicle unless a loading list names it. The check and the
// delete run in one write transaction, so a loading list another copy saves
// while the operator answers the question keeps its vehicle. False, with
// nothing deleted, when the vehicle is in use.
bool DeleteVehicle(db::Connection &c, int id);
// Deletes the vehicles the list showed (`listed`, read when it opened) that
// still match this search text, in one transaction; a vehicle added since
// the list opened is never among them. Returns the number deleted; nothing,
// with nothing deleted, when any loading list exists by then.
std::optional<int> DeleteListedVehicles(db::Connection &c, const QString &searchText, const QList<qint64> &listed);

} // namespace masterdata
