/*
 * Turns the dialog's boxes into the packed yffs, bitpra1 and bitpra2 values, and turns the
 * run-time globals back into boxes. ComputeSettingBits ORs in one flag per checked box, and
 * CurrentSettingBoxes tests the same flags on the current values. SaveSettings writes the packed
 * values and, only after the update has run, passes them with the unchanged fee settings to
 * ApplySettings. kAutoPrintBits shares its order with the dialog's print boxes.
 */
#include "freight/shell/SettingOps.h"

#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "freight/common/SettingsPacking.h"
#include "platform/db/Db.h"

using namespace common;

namespace {

// The AutoPrintOptions bits in the order of the print boxes (the
// DeferredFeeRules bits of SettingBoxes::deferred are in bit order).
const int kAutoPrintBits[5] = {AutoPrintOptions::WaybillOnSave, AutoPrintOptions::LoadingListOnLoad,
                               AutoPrintOptions::WithdrawalSlip, AutoPrintOptions::WaybillSettlement,
                               AutoPrintOptions::LoadingListSettlement};

} // namespace

SettingBits ComputeSettingBits(const SettingBoxes &b)
{
    SettingBits r;
    using namespace AllowedPaymentMethods;
    // Each checked method adds its own flag; with no method checked yffs is 0.
    r.yffs = (b.xf ? PayNow : 0) | (b.tf ? PayOnPickup : 0) | (b.sff ? SplitPay : 0) | (b.kf ? DeductFromCod : 0)
           | (b.hdf ? PayOnReturn : 0) | (b.gz ? OnAccount : 0);
    for (int i = 0; i < 9; ++i)
        if (b.deferred[i])
            r.bitpra1 |= DeferredFeeRules::InOrder[i];
    // Only the low three bits of the list index are kept: index 2 gives 2 and index -1 gives 7.
    // WithLayout adds the layout to bitpra1 after the deferred bits are set.
    r.layout = b.layoutIndex & 7;
    r.bitpra1 = WithLayout(r.bitpra1, r.layout);
    for (int i = 0; i < 5; ++i)
        if (b.autoPrint[i])
            r.bitpra2 |= kAutoPrintBits[i];
    return r;
}

SettingBoxes CurrentSettingBoxes()
{
    SettingBoxes b;
    b.xf = AllowPayNow;
    b.tf = AllowPayOnPickup;
    b.sff = AllowSplitPay;
    b.kf = AllowDeductFromCod;
    b.hdf = AllowPayOnReturn;
    b.gz = AllowOnAccount;
    const int deferred = CurrentDeferredBits();
    for (int i = 0; i < 9; ++i)
        b.deferred[i] = deferred & DeferredFeeRules::InOrder[i];
    // A style outside 0..2 gives -1, which leaves the dialog's list with no selection.
    b.layoutIndex = (WaybillPrintStyle >= 0 && WaybillPrintStyle <= 2) ? WaybillPrintStyle : -1;
    const int autoPrint = CurrentAutoPrintBits();
    for (int i = 0; i < 5; ++i)
        b.autoPrint[i] = autoPrint & kAutoPrintBits[i];
    return b;
}

void SaveSettings(db::Connection &c, const SettingBoxes &boxes)
{
    const SettingBits bits = ComputeSettingBits(boxes);
    // There is no where clause, so every row of t_setting gets the same values.
    db::Query q(c, QStringLiteral("update t_setting set gsshortname=:gsshortname, yffs=:yffs, bitpra1=:bitpra1, bitpra2=:bitpra2"));
    q.bind(QStringLiteral("gsshortname"), CompanyShortName).bind(QStringLiteral("yffs"), bits.yffs)
        .bind(QStringLiteral("bitpra1"), bits.bitpra1).bind(QStringLiteral("bitpra2"), bits.bitpra2);
    q.exec();   // a failure throws before the globals change
    // The fee rates, thresholds, minimums, modes and the short name are copied from the current
    // globals. ApplySettings therefore keeps them as they are, and only the payment, deferred,
    // layout and auto-print parts change.
    DecodedSettings d;
    d.CodFeeRate = CodFeeRate;
    d.CodFeeThreshold = CodFeeThreshold;
    d.CodFeeMin = CodFeeMin;
    d.CodFeeMode = CodFeeMode;
    d.ValuationFeeRate = ValuationFeeRate;
    d.ValuationFeeThreshold = ValuationFeeThreshold;
    d.ValuationFeeMin = ValuationFeeMin;
    d.ValuationFeeMode = ValuationFeeMode;
    d.CompanyShortName = CompanyShortName;
    d.yffs = bits.yffs;
    // Only the bits inside DeferredFeeRules::All are passed on as the deferred rules; anything
    // else bitpra1 holds is dropped.
    d.deferred = bits.bitpra1 & DeferredFeeRules::All;
    d.layout = bits.layout;
    d.autoPrint = bits.bitpra2;
    ApplySettings(d);
}
