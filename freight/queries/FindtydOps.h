#pragma once
// Plain logic of the waybill search: the filters the form's controls hold,
// the list query they make, the order of the printed list and the texts the
// result grid works out per row.
#include "platform/text/Currency.h"
#include "platform/ui/ListGrid.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace db { class Connection; }

namespace queries {

// The state of the search form's filter controls.
struct WaybillSearchFilter {
    // --- basic filters (always apply) ---
    QString fuzzy;               // 模糊搜素: tydh, huono, phones, names, goods, packing or remark contains it
    QString sendnet;             // 收货网点 (the sending branch)
    QString recnet;              // 到货网点
    QString zzwd;                // 转货地
    QStringList methods;         // the ticked payment methods ("现付" ...)
    bool receivedWindow = false; // 收货日期 ticked: getdatetime from receivedFrom 00:00:00 to receivedTo 23:59:59
    QDate receivedFrom, receivedTo;
    bool endWindow = false;      // 结束日期 ticked: overtime (a text) in the same window
    QDate endFrom, endTo;

    // --- the extra panel: only while it is shown ---
    bool expanded = false;
    QList<int> statuses;         // ticked goods statuses (4, 6, 80)
    bool settledOnly = false;    // 发货方已结算
    bool homeDelivery = false;   // 发货方指定送货: ifsend
    bool selfPickup = false;     // 客户自提: not ifsend
    bool collected = false;      // 收取: getclass 0
    bool transferredIn = false;  // 转入: getclass 1
    text::Currency codFrom, codTo;     // 代收货款 range, applies when either bound > 0
    text::Currency valuationFrom, valuationTo;   // 保值费 range, likewise
    qint64 customerId = 0;       // the chosen member; 0 = no customer filter
    QString customerNo;          // the text of the customer box: vipno must equal it

    // --- order ---
    bool orderByEndTime = false; // 排序: 收货日期 (getdatetime) or 结束日期 (overtime)
    bool descending = false;     // the last key only
};

// The payment methods of the six boxes, in box order.
QStringList PaymentMethodBoxes();

// The list query of the filters: non-deleted t_tyd rows, every condition
// joined with AND, the boxes of one group with OR; every typed or chosen
// value a bound parameter. Ordered by sendnet, recnet, then getdatetime or
// overtime (the last key descending when asked), then id.
ui::GridQuery WaybillSearchQuery(const WaybillSearchFilter &f);

// The order tail of the printed list: " order by sendnet,recnet,getdatetime"
// or ",overtime", with " desc" when descending.
QString WaybillListOrderTail(bool orderByEndTime, bool descending);

// The end-time window bounds, in the text form of overtime:
// "yyyy年MM月dd日00时00分00秒" and "yyyy年MM月dd日23时59分59秒".
QString EndTimeFrom(const QDate &d);
QString EndTimeTo(const QDate &d);

// The transfer destinations offered: every zzwd of the non-deleted
// waybills once (an empty text for those without one), in text order.
QStringList TransferDestinations(db::Connection &c);

// The branches offered as sending and destination branch: the local one
// first, then the remote branches in their order.
QStringList BranchChoices();

// The result grid's columns.
std::vector<ui::GridColumn> WaybillSearchColumns();

// Per-row texts of the grid.
QString DeliveryModeText(bool ifsend);   // sendhstr: "发货方要求" / "自提货"

// A member found by its number in the customer box.
struct CustomerMatch {
    qint64 id = 0;
    QString vipno, vipname, vipmobile;
    int vippra = 0;
};
// The member whose vipno equals the trimmed text; false when none has it.
bool FindCustomerByNo(db::Connection &c, const QString &text, CustomerMatch *out);

} // namespace queries
