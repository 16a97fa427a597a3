#pragma once
// Plain logic of the settlement-slip view: the header texts of one
// settlement (t_calculate row) and the queries of the documents it settled.
#include "platform/db/Db.h"
#include "platform/db/GridQuery.h"

#include <QString>

namespace settlement {

// The header as the view shows it; every text empty when no settlement has
// that id.
struct SettlementView {
    bool found = false;
    int kind = 0;             // jsdtype
    QString kindText;         // "托运单结算", "装车单结算", ...
    QString counterpart;      // "客户，客户姓名：张三(101)"
    QString count;            // jsdnum
    QString amount;           // jsje × jsoutgo, "0.00"
    QString time;             // optime, "yyyy年MM月dd日"
    QString operatorName;
};
SettlementView ReadSettlementView(db::Connection &c, qint64 id);

// The waybills (kind 1) and the loading lists (kind 2) that the settlement's
// detail lines name. The waybills carry ysje (what the sender owed, read as
// open) and shfy (DeliveryFeeOfBranchSql), the loading lists ysfy (what this
// branch pays the vehicle, LoadingListPayableSql).
ui::GridQuery SettledWaybillsQuery(qint64 id);
ui::GridQuery SettledLoadingListsQuery(qint64 id);

} // namespace settlement
