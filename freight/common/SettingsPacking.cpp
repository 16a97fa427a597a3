#include "freight/common/SettingsPacking.h"

#include "freight/common/Codes.h"

namespace common {

DecodedSettings DecodeSettingsRow(const SettingsRow &row)
{
    DecodedSettings d;
    // C++ division truncates toward zero and % takes the dividend's sign,
    // exactly the div and rem of the packing.
    d.CodFeeRate = row.collmonperrate / 1024;
    d.CodFeeThreshold = row.collmonperrate % 1024;
    d.CodFeeMin = row.collmonmin % 1024;
    d.CodFeeMode = row.collmonmin / 1024;
    d.ValuationFeeRate = row.Maintenancefeerate / 1024;
    d.ValuationFeeThreshold = row.Maintenancefeerate % 1024;
    d.ValuationFeeMode = row.Maintenancefeemin / 1024;
    d.ValuationFeeMin = row.Maintenancefeemin % 1024;
    d.yffs = row.yffs & (0x1 | 0x2 | 0x4 | 0x8 | 0x10 | 0x40);
    d.CompanyShortName = row.gsshortname;
    d.deferred = row.bitpra1 & DeferredFeeRules::All;
    d.layout = (row.bitpra1 >> 13) & 7;
    d.autoPrint = row.bitpra2 & (0x1 | 0x2 | 0x80 | 0x100 | 0x400);
    return d;
}

} // namespace common
