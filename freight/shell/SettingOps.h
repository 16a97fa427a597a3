#pragma once
// Plain logic of the settings dialog: the boxes as plain values, the packed
// columns of t_setting they give, and the write of those columns together
// with the run-time settings.
#include <QString>

namespace db { class Connection; }

// The boxes of the dialog as plain values.
struct SettingBoxes {
    bool xf = false, tf = false, sff = false, kf = false, hdf = false, gz = false;   // payment methods
    bool deferred[9] = {};          // DeferredFeeRules bits 0x1 .. 0x100 in order
    int layoutIndex = 0;            // list index; -1 = no selection
    bool autoPrint[5] = {};         // 0x1, 0x2, 0x80, 0x100, 0x400
};

struct SettingBits {
    int yffs = 0;
    int bitpra1 = 0;
    int bitpra2 = 0;
    int layout = 0;
};

// The packed columns of the boxes; the layout is the list index AND 7.
SettingBits ComputeSettingBits(const SettingBoxes &b);
// The boxes as the current run-time settings give them.
SettingBoxes CurrentSettingBoxes();
// Writes the columns into every t_setting row (company short name as read at
// start), then, only when the write succeeded, the run-time settings. A
// database error is raised before anything changes.
void SaveSettings(db::Connection &c, const SettingBoxes &boxes);
