#pragma once
// Plain logic of the vehicle dialog: the duplicate checks and the writing of
// a t_carinfo row.
#include "platform/db/Db.h"

#include <QString>

namespace masterdata {

struct CarInput {
    int id = 0;                 // 0 = add, else the row being edited
    QString carno, vin, carhoner, carmobile;
    int status = 0;             // VehicleStatus: the combo's item index
};

enum class CarSaveResult {
    Saved,
    Empty,            // plate number or code empty
    DuplicateEdit,    // another vehicle has the code
    DuplicateAdd,     // the code exists
    Gone,             // the vehicle being edited no longer exists (deleted by another copy)
};

// Validates and writes one vehicle; nothing is written unless Saved.
CarSaveResult SaveVehicle(db::Connection &c, const CarInput &in);

} // namespace masterdata
