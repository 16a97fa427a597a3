#pragma once
// Plain logic of confirming a loading list: the loading-list number, the
// listed waybills, the drop-down candidates of the vehicle and destination
// boxes, the checks, the one-transaction confirm and the print of the list
// being loaded.
#include "freight/common/FeeRules.h"
#include "freight/common/Lookups.h"
#include "platform/db/Db.h"
#include "platform/text/Currency.h"
#include "platform/ui/ListGrid.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace intake {

// ---------------------------------------------------------------- numbers

// True when some loading list holds this number.
bool LoadingListNumberTaken(db::Connection &c, const QString &zcdh);
// Local branch number + "yyMMdd" of the loading date + a serial of at least
// three digits: one more than the greatest numeric last-three-characters of
// the lists dated from the first of now's month to the end of today. A
// number that some list already holds (lists of an earlier month's date, the
// wrap after the 999th list) is never formed: the serial moves on until the
// number is free.
QString LoadingListNumber(db::Connection &c, const QDate &loadingDate, const QDateTime &now);

// ---------------------------------------------------------------- the listed waybills

// The listed waybills that leave the local branch (a listed waybill whose
// destination is the local branch is not loaded); no row for an empty list.
ui::GridQuery ListedWaybillsQuery(const QList<qint64> &ids);
// The columns of the waybill grid of the loading dialog.
std::vector<ui::GridColumn> ListedColumns();

// ---------------------------------------------------------------- drop-downs

struct VehicleCandidate {
    qint64 id = 0;
    QString carno, vin, carhoner, carmobile;
};
// Idle vehicles whose carno, vin or carmobile contains the trimmed text
// (every idle vehicle for an empty text).
std::vector<VehicleCandidate> VehicleCandidates(db::Connection &c, const QString &text);

// The destination drop-down: RemoteBranchChoices (the branch whose name or
// number equals the text first).
using BranchCandidate = common::BranchChoice;
std::vector<BranchCandidate> BranchCandidates(db::Connection &c, const QString &text);

// The id of the remote branch of that name (0 when none).
qint64 RemoteBranchId(const QString &netname);

// The distinct non-empty values a column of t_zcd holds ("dhr", "vin",
// "siji"): the choices of the three combos.
QStringList LoadingListValues(db::Connection &c, const QString &column);

// ---------------------------------------------------------------- confirming

// A listed waybill's figures as the dialog showed them: its pieces (the
// totals add them up) and its amounts.
struct ShownWaybill {
    qint64 id = 0;
    qint64 pieces = 0;
    common::WaybillAmounts amounts;
    // From a stored row or a list row (db::Query, ui::GridRow).
    template <class Row>
    static ShownWaybill fromRow(const Row &row)
    {
        return {qint64(row.toInt(QStringLiteral("id"))), qint64(row.toInt(QStringLiteral("hwnum"))),
                common::WaybillAmounts::fromRow(row)};
    }
    // The same pieces and amounts (common::SameAmounts).
    bool sameFigures(const ShownWaybill &o) const { return pieces == o.pieces && common::SameAmounts(amounts, o.amounts); }
};

// The loading dialog's entries.
struct LoadingEntry {
    QString destination;          // 到货网点 box, as typed
    qint64 destinationId = 0;     // the branch picked for it
    QString vehicle;              // 选择车辆 box
    qint64 vehicleId = 0;         // the vehicle picked for it
    QString vin, siji, dhr, remark;
    qint64 zcfff = 0;             // 装车方付运费, whole yuan
    qint64 recff = 0;             // 卸车方付运费, whole yuan
    QDateTime loadingDate;        // 装车日期 with the time of day of opening
    bool onAccount = false;       // 车辆费用暂时挂账
    QList<qint64> chosen;         // the waybills chosen in the picking dialog
    QList<qint64> ids;            // the waybills the list shows, in order
    std::vector<ShownWaybill> shown;   // their figures as shown
};

// The refusal of a loading list whose vehicle was deleted after it was picked.
extern const QString VehicleGoneText;

// The checks before the confirm question; the empty text when they pass.
QString CheckLoading(const LoadingEntry &e);

struct ConfirmResult {
    enum Kind {
        Saved,        // committed
        Invalid,      // a check failed; nothing written
        Stale,        // a waybill is no longer waiting for loading, or the vehicle is
                      // gone; nothing written
        Failed,       // a database error; rolled back
    };
    Kind kind = Failed;
    QString message;  // for Invalid and Stale
    qint64 id = 0;    // the new t_zcd row
    QString zcdh;
    QString destination;   // the picked branch's name, as stored
    int tickets = 0;  // 总票数
    qint64 pieces = 0;   // 总件数
};

// Saves the loading list in one transaction: the t_zcd row (number formed
// here, destination the picked branch's name), one t_zcdmx row per waybill,
// each waybill's status (80 with overtime when settled, else 36), its
// history row "已装车", the cash-book expense of the vehicle freight paid now
// and the log row "货物装车". The shown waybills must be exactly the chosen
// ones, and each must still be an undeleted waybill with status 4 sent from
// this branch to the picked branch, with the pieces and amounts the dialog
// showed (so the stored totals are the ones the operator confirmed), and the
// picked vehicle must still exist; otherwise nothing is written. `now` is
// the moment of confirmation.
ConfirmResult ConfirmLoading(db::Connection &c, const LoadingEntry &e, const QDateTime &now);

// ---------------------------------------------------------------- printing

// The list being loaded, from the dialog's fields (saved or not).
struct LoadingPrint {
    QList<qint64> ids;            // the waybills the dialog lists
    std::vector<ShownWaybill> shown;   // their figures as the dialog showed them
    QString destination, dhr, vin, siji, zcdh;
    qint64 pieces = 0, tickets = 0;
    text::Currency zcfff, recff;
    QDate loadingDate;
};
// True when every shown waybill is still stored with the pieces and amounts
// the dialog showed.
bool ShownFiguresStand(db::Connection &c, const std::vector<ShownWaybill> &shown);
// What the operator is told when a listed waybill changed since the dialog
// showed it; nothing is printed.
QString LoadingChangedText();
// Prints (1), previews (2) or designs (3) "装车单.fr3" over the listed
// waybills with the memos from the fields: the waybills and totals the
// dialog shows, or nothing (LoadingChangedText) when a waybill changed
// since, in its figures or in what the dialog's list shows of it (`list`,
// when given). False when nothing was printed.
bool PrintCurrentLoadingList(const LoadingPrint &p, int action, const ui::ListGrid *list = nullptr);

} // namespace intake
