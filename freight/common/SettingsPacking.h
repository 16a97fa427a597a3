#pragma once
// The packing of the settings row t_setting, shared by the setup program
// (which writes it) and the main program (which decodes it at start).
#include <QString>

namespace common {

// The stored columns of the one t_setting row (NULL read as 0 / empty).
struct SettingsRow {
    QString gsshortname;
    int collmonperrate = 0;
    int collmonmin = 0;
    bool collmonnoin = false;
    int Maintenancefeerate = 0;
    int Maintenancefeemin = 0;
    int yffs = 0;
    int bitpra1 = 0;
    int bitpra2 = 0;
};

// The decoded parameters. Division truncates toward zero and the remainder
// takes the sign of the dividend, so negative stored values decode as the
// packing's inverse.
struct DecodedSettings {
    int CodFeeRate = 0, CodFeeThreshold = 0, CodFeeMin = 0, CodFeeMode = 0;
    int ValuationFeeRate = 0, ValuationFeeThreshold = 0, ValuationFeeMin = 0, ValuationFeeMode = 0;
    int yffs = 0;          // AllowedPaymentMethods bits
    int deferred = 0;      // DeferredFeeRules bits 0..8 of bitpra1
    int layout = 0;        // WaybillLayout, (bitpra1 >> 13) & 7
    int autoPrint = 0;     // AutoPrintOptions bits of bitpra2
    QString CompanyShortName;
};

DecodedSettings DecodeSettingsRow(const SettingsRow &row);

// rate × 1024 + threshold, and mode × 1024 + minimum.
constexpr int PackRateThreshold(int rate, int threshold) { return rate * 1024 + threshold; }
constexpr int PackModeMinimum(int mode, int minimum) { return mode * 1024 + minimum; }

// bitpra1 with the layout in bits 13 to 15 replaced.
constexpr int WithLayout(int bitpra1, int layout) { return (bitpra1 & ~(7 << 13)) | ((layout & 7) << 13); }

} // namespace common
