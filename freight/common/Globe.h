#pragma once
// Run-time globals, records and the shared start-up loaders of the main
// program.
#include "freight/common/Codes.h"
#include "freight/common/SettingsPacking.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db { class Query; }

namespace common {

// One branch other than the local one.
struct Tnetfk {
    QString netname;
    QString netno;
    QString netshotname;
    int id = 0;
    int sfpra1 = 0;
    int fcpra1 = 0;
};

// One quick-code name: slot 0..9 and text.
struct Thwname {
    int id = 0;
    QString name;
};

// --- program and database ---
extern QString AppDir;             // folder of the program, ends with "/"

// --- local branch ---
extern QString LocalNetNo;
extern QString LocalNetName;
extern QString LocalNetShortName;
extern QString CompanyShortName;

// --- fee parameters ---
extern int CodFeeRate, CodFeeThreshold, CodFeeMin, CodFeeMode;
extern int ValuationFeeRate, ValuationFeeThreshold, ValuationFeeMin, ValuationFeeMode;

// --- allowed payment methods (t_setting.yffs) ---
extern bool AllowPayNow, AllowPayOnPickup, AllowSplitPay, AllowDeductFromCod, AllowPayOnReturn, AllowOnAccount;

// --- deferred-fee rules (bits 0..8 of t_setting.bitpra1) ---
extern bool ValuationOnReturn, TransferOnReturn, DeliveryOnReturn;
extern bool ValuationOnDeduct, TransferOnDeduct, DeliveryOnDeduct;
extern bool ValuationOnAccount, TransferOnAccount, DeliveryOnAccount;

// --- print layout and automatic printing ---
extern int WaybillPrintStyle;      // a WaybillLayout value
extern bool AutoPrintWaybillOnSave, AutoPrintLoadingListOnLoad, AutoPrintWithdrawalSlip;
extern bool AutoPrintWaybillSettlement, AutoPrintLoadingListSettlement;

// --- fixed ---
extern bool AutoWaybillNumber;     // always true
extern int NetNoLength;            // always 4
extern int CarNoLength;            // always 4
extern int ShortNameLength;        // always 1

// --- operator (set by the login) ---
extern int OperatorId;             // 0 = nobody logged in
extern QString OperatorName;
extern QString OperatorNo;
extern QString DefaultIme;
extern QString DefaultPage;
extern int StyleIndex;             // 0..2

// --- branches ---
extern std::vector<Tnetfk> RemoteBranches;
extern QStringList TransitBranches;

// The panel colours by StyleIndex: "f9fdff", "fafafa", "eeeeee".
extern const char *const StyleColors[3];
QString CurrentStyleColor();       // "#" + StyleColors[StyleIndex]

// Loaders run by the main window's creation (and LoadRemoteBranches again
// by the branch list when it closes).
void LoadLocalBranch();            // the single row where localnet is true
void LoadRemoteBranches();         // shows "系统至少有一个网点，请设置！" when none
void DecodeSettings();             // the row of t_setting
// The same from a query already open on that row (the start-up check reads
// the rows to count them and decodes them from there).
void LoadLocalBranch(const db::Query &row);
void DecodeSettings(const db::Query &row);
// Sets the settings globals from decoded values (start and the settings dialog).
void ApplySettings(const DecodedSettings &d);
// The globals' current settings, packed into the bits they came from.
int CurrentDeferredBits();
int CurrentAutoPrintBits();

} // namespace common
