/*
 * Holds the program's run-time settings as namespace globals and fills them from the database. The
 * local branch comes from the t_netinfo row marked local and the remote branches from the other
 * rows. The fee, payment-method, deferred-fee and auto-print switches come from the t_setting row
 * through DecodeSettingsRow and ApplySettings. Each parameterless loader opens its own query on
 * frm_dm->ADOC and hands it to the overload that reads an open query. CurrentDeferredBits and
 * CurrentAutoPrintBits pack the switches back into the bit values ApplySettings took them from.
 */
#include "freight/common/Globe.h"

#include "freight/common/BranchFields.h"
#include "freight/common/Dm.h"
#include "freight/common/Messages.h"
#include "platform/db/Db.h"

#include <iterator>

namespace common {

QString AppDir;

QString LocalNetNo;
QString LocalNetName;
QString LocalNetShortName;
QString CompanyShortName;

int CodFeeRate = 0, CodFeeThreshold = 0, CodFeeMin = 0, CodFeeMode = 0;
int ValuationFeeRate = 0, ValuationFeeThreshold = 0, ValuationFeeMin = 0, ValuationFeeMode = 0;

bool AllowPayNow = false, AllowPayOnPickup = false, AllowSplitPay = false, AllowDeductFromCod = false,
     AllowPayOnReturn = false, AllowOnAccount = false;

bool ValuationOnReturn = false, TransferOnReturn = false, DeliveryOnReturn = false;
bool ValuationOnDeduct = false, TransferOnDeduct = false, DeliveryOnDeduct = false;
bool ValuationOnAccount = false, TransferOnAccount = false, DeliveryOnAccount = false;

namespace {
// The switches of the DeferredFeeRules bits, in the order of DeferredFeeRules::InOrder.
bool *const DeferredSwitches[] = {&ValuationOnReturn,  &TransferOnReturn,  &DeliveryOnReturn,
                                  &ValuationOnDeduct,  &TransferOnDeduct,  &DeliveryOnDeduct,
                                  &ValuationOnAccount, &TransferOnAccount, &DeliveryOnAccount};
// The two loops below index this array and DeferredFeeRules::InOrder with the same i, so their
// lengths must match; a bit added to InOrder without a switch here stops the build.
static_assert(std::size(DeferredSwitches) == std::size(DeferredFeeRules::InOrder));
} // namespace

int WaybillPrintStyle = 0;
bool AutoPrintWaybillOnSave = false, AutoPrintLoadingListOnLoad = false, AutoPrintWithdrawalSlip = false;
bool AutoPrintWaybillSettlement = false, AutoPrintLoadingListSettlement = false;

bool AutoWaybillNumber = true;
int NetNoLength = common::NetCodeLength;
int CarNoLength = 4;
int ShortNameLength = common::ShortNameChars;

int OperatorId = 0;
QString OperatorName;
QString OperatorNo;
QString DefaultIme;
QString DefaultPage;
int StyleIndex = 0;

std::vector<Tnetfk> RemoteBranches;
QStringList TransitBranches;

const char *const StyleColors[3] = {"f9fdff", "fafafa", "eeeeee"};

QString CurrentStyleColor()
{
    // An index outside 0..2 falls back to the first colour: StyleIndex 5 gives "#f9fdff".
    const int i = (StyleIndex >= 0 && StyleIndex < 3) ? StyleIndex : 0;
    return QStringLiteral("#") + QLatin1String(StyleColors[i]);
}

void LoadLocalBranch()
{
    db::Query q(frm_dm->ADOC, QStringLiteral("select * from t_netinfo where localnet=1"));
    q.open();
    LoadLocalBranch(q);
}

void LoadLocalBranch(const db::Query &q)
{
    // With no row where localnet=1, all three names are set to empty strings rather than kept from
    // an earlier load.
    LocalNetNo = q.eof() ? QString() : q.str(QStringLiteral("netno"));
    LocalNetName = q.eof() ? QString() : q.str(QStringLiteral("netname"));
    LocalNetShortName = q.eof() ? QString() : q.str(QStringLiteral("netshotname"));
}

void LoadRemoteBranches()
{
    // Every branch not marked local is remote, one whose localnet is NULL too.
    db::Query q(frm_dm->ADOC, QStringLiteral("select * from t_netinfo where ifnull(localnet,0)<>1 order by id"));
    q.open();
    // Cleared first because the branch list calls this again when it closes; without it the
    // branches would be listed twice.
    RemoteBranches.clear();
    RemoteBranches.reserve(size_t(q.recordCount()));
    for (q.first(); !q.eof(); q.next()) {
        Tnetfk f;
        f.netname = q.str(QStringLiteral("netname"));
        f.netno = q.str(QStringLiteral("netno"));
        f.netshotname = q.str(QStringLiteral("netshotname"));
        f.id = q.toInt(QStringLiteral("id"));
        f.sfpra1 = q.toInt(QStringLiteral("sfpra1"));
        f.fcpra1 = q.toInt(QStringLiteral("fcpra1"));
        RemoteBranches.push_back(f);
    }
    // The box is only shown; the function still returns with RemoteBranches empty.
    if (RemoteBranches.empty())
        ErrorBox(QStringLiteral("系统至少有一个网点，请设置！"));
}

void ApplySettings(const DecodedSettings &d)
{
    CodFeeRate = d.CodFeeRate;
    CodFeeThreshold = d.CodFeeThreshold;
    CodFeeMin = d.CodFeeMin;
    CodFeeMode = d.CodFeeMode;
    ValuationFeeRate = d.ValuationFeeRate;
    ValuationFeeThreshold = d.ValuationFeeThreshold;
    ValuationFeeMin = d.ValuationFeeMin;
    ValuationFeeMode = d.ValuationFeeMode;

    // Each switch is set when its bit of yffs is set; the conversion to bool turns any nonzero
    // masked value into true.
    AllowPayNow = d.yffs & AllowedPaymentMethods::PayNow;
    AllowPayOnPickup = d.yffs & AllowedPaymentMethods::PayOnPickup;
    AllowSplitPay = d.yffs & AllowedPaymentMethods::SplitPay;
    AllowDeductFromCod = d.yffs & AllowedPaymentMethods::DeductFromCod;
    AllowPayOnReturn = d.yffs & AllowedPaymentMethods::PayOnReturn;
    AllowOnAccount = d.yffs & AllowedPaymentMethods::OnAccount;

    CompanyShortName = d.CompanyShortName;

    // Switch i takes bit DeferredFeeRules::InOrder[i]; CurrentDeferredBits walks the same pairs
    // the other way, so applying its result sets the same nine switches again.
    for (std::size_t i = 0; i < std::size(DeferredSwitches); ++i)
        *DeferredSwitches[i] = d.deferred & DeferredFeeRules::InOrder[i];

    WaybillPrintStyle = d.layout;

    AutoPrintWaybillOnSave = d.autoPrint & AutoPrintOptions::WaybillOnSave;
    AutoPrintLoadingListOnLoad = d.autoPrint & AutoPrintOptions::LoadingListOnLoad;
    AutoPrintWithdrawalSlip = d.autoPrint & AutoPrintOptions::WithdrawalSlip;
    AutoPrintWaybillSettlement = d.autoPrint & AutoPrintOptions::WaybillSettlement;
    AutoPrintLoadingListSettlement = d.autoPrint & AutoPrintOptions::LoadingListSettlement;
}

void DecodeSettings()
{
    db::Query q(frm_dm->ADOC, QStringLiteral("select * from t_setting"));
    q.open();
    DecodeSettings(q);
}

void DecodeSettings(const db::Query &q)
{
    SettingsRow r;
    // With no settings row, the default-constructed SettingsRow is decoded, so ApplySettings still
    // runs and every settings global is overwritten.
    if (!q.eof()) {
        r.gsshortname = q.str(QStringLiteral("gsshortname"));
        r.collmonperrate = q.toInt(QStringLiteral("collmonperrate"));
        r.collmonmin = q.toInt(QStringLiteral("collmonmin"));
        r.collmonnoin = q.toBool(QStringLiteral("collmonnoin"));
        r.Maintenancefeerate = q.toInt(QStringLiteral("Maintenancefeerate"));
        r.Maintenancefeemin = q.toInt(QStringLiteral("Maintenancefeemin"));
        r.yffs = q.toInt(QStringLiteral("yffs"));
        r.bitpra1 = q.toInt(QStringLiteral("bitpra1"));
        r.bitpra2 = q.toInt(QStringLiteral("bitpra2"));
    }
    ApplySettings(DecodeSettingsRow(r));
}

int CurrentDeferredBits()
{
    // Only the InOrder bits are produced: with no switch set the result is 0.
    int bits = 0;
    for (std::size_t i = 0; i < std::size(DeferredSwitches); ++i)
        if (*DeferredSwitches[i])
            bits |= DeferredFeeRules::InOrder[i];
    return bits;
}

int CurrentAutoPrintBits()
{
    using namespace AutoPrintOptions;
    // Mirrors the five assignments at the end of ApplySettings: each set switch contributes its
    // AutoPrintOptions bit, so only AutoPrintWithdrawalSlip set gives WithdrawalSlip alone.
    return (AutoPrintWaybillOnSave ? WaybillOnSave : 0) | (AutoPrintLoadingListOnLoad ? LoadingListOnLoad : 0)
         | (AutoPrintWithdrawalSlip ? WithdrawalSlip : 0) | (AutoPrintWaybillSettlement ? WaybillSettlement : 0)
         | (AutoPrintLoadingListSettlement ? LoadingListSettlement : 0);
}

} // namespace common
