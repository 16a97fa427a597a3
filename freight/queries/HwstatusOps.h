#pragma once
// Plain logic of the goods-status form: the waybill search by a number
// fragment, the detail boxes of one waybill (goods, money, what the sending
// and the receiving side still owe, with the items that make it up), and the
// queries of its history and cash-book rows.
#include "freight/common/FeeRules.h"
#include "platform/text/Currency.h"
#include "platform/ui/ListGrid.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <functional>
#include <vector>

namespace db { class Connection; class Query; }

namespace queries {

// The t_tyd columns the detail boxes read.
struct StatusWaybill {
    qint64 id = 0;
    QString tydh, huono, optime, sendnet, recnet, vipno, vipname, vipmobile, recname, recmobile;
    QString hwname, hwbz, hwcontent, fyffs, zzwd;
    int hwnum = 0, hwstatus = 0, hwclass = 0, getclass = 0, bzfl = 0;
    bool ifdel = false, ifjs = false, ifsend = false;
    text::Currency sendyf, recyf, dshk, smbz, bzf, sendfy, send2, zzfy, sxf;
};
// From any source of raw column values by name (NULL as an invalid or null value).
StatusWaybill StatusWaybillFrom(const std::function<QVariant(const QString &)> &value);
StatusWaybill StatusWaybillFrom(const db::Query &row);

// The detail boxes by control name (RzEdit2 ... RzEdit35): their texts and
// the text colours that a fill or a reset sets (boxes it leaves alone have
// no colour entry).
struct StatusDetails {
    QHash<QString, QString> text;
    QHash<QString, QColor> color;
    text::Currency senderReceivable;      // 发方应收
    text::Currency receiverReceivable;    // 提方应收
};

// The reset of the boxes: the texts emptied, the amounts "0", the fee boxes
// black and 发方应收 red.
StatusDetails ClearedDetails();
// The boxes filled for a waybill, as seen from the branch localNet.
StatusDetails WaybillDetails(const StatusWaybill &w, const QString &localNet);

// What the sending side still owes (发方应收, the fee rule
// GoodsStatusSenderReceivable) and its items ("返程托运费;" ...), with the
// boxes its fees turn red.
struct Receivable {
    text::Currency amount;
    QString items;
    QStringList highlighted;        // control names of the boxes that make up the amount
};
Receivable SenderReceivable(const StatusWaybill &w, const QString &localNet);
// The waybill columns as the fee rules read them.
common::WaybillAmounts AmountsOf(const StatusWaybill &w);
// What the receiving side still owes (提方应收): cash on delivery, pickup
// freight and the receiver's delivery fee; items end with "；".
Receivable ReceiverReceivable(const StatusWaybill &w);
// 挂账项目: the deferred fees of a "回付", "扣付" or "挂账" waybill; empty otherwise.
QString OnAccountItems(const StatusWaybill &w);

// The search text is long enough to search: at least 4 characters after
// trimming (a Chinese character counts as one).
bool LongEnoughToSearch(const QString &text);
// The phrase of the substring index that every row matching "%text%" holds:
// the longest run of the text without "%" or "_", in double quotes; empty
// when that run is shorter than three characters (the index then cannot help).
QString SubstringIndexPhrase(const QString &text);
// The waybills whose tydh, huono, vipmobile or recmobile contains the
// trimmed text; deleted waybills included.
ui::GridQuery GoodsStatusSearchQuery(const QString &text);
// The one waybill of an id (none when there is no such row).
ui::GridQuery WaybillByIdQuery(qint64 id);
// A query that lists nothing.
ui::GridQuery NoWaybillQuery();

// The history rows (t_hwstatus) of a waybill, newest first.
ui::GridQuery HistoryQuery(qint64 tydid);
// The cash-book rows (t_paymentdetail) of a waybill ("托运单" rows), newest first.
ui::GridQuery CashBookQuery(qint64 tydid);

// Columns of the three grids.
std::vector<ui::GridColumn> StatusWaybillColumns();
std::vector<ui::GridColumn> HistoryColumns();
std::vector<ui::GridColumn> CashBookColumns();
// 实际收支 of a cash-book row: payje × outgoings.
text::Currency SignedCashAmount(const ui::GridRow &r);

} // namespace queries
