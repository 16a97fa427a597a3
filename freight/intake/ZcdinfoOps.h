#pragma once
// Plain logic of the loading-list view: the saved header of one list, its
// texts, and the query of its waybills.
#include "platform/db/Db.h"
#include "platform/text/Currency.h"
#include "platform/ui/ListGrid.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace intake {

// One t_zcd row as the view shows it.
struct LoadingListHeader {
    qint64 id = 0;
    QString zcdh, vin, zcwd, dhwd, siji, dhr, ncontent;
    qint64 clid = 0;
    text::Currency zcfff, recff;
    int status = 0;
    bool ifjs = false;
    QDateTime optime;
    qint64 totelnum = 0, totelhs = 0;
};
// False when there is no such list.
bool ReadLoadingList(db::Connection &c, qint64 id, LoadingListHeader *out);

// 状态: 0 "已装车", 1 "已签收", 2 "已全部签收", anything else empty.
QString LoadingListStateText(int status);
// 是否挂账: settled "现结", else "挂账".
QString LoadingListSettledText(bool ifjs);

// The undeleted waybills of the list with the t_zcdmx row's id (zcdmxid),
// zcdid and what the sender still owes (yse, SenderSettlementAmountSql).
ui::GridQuery LoadingListWaybillsQuery(qint64 zcdid);
// The columns of the view's waybill grid, with the status text and the
// amount still to settle with the sender worked out per row.
std::vector<ui::GridColumn> LoadingListColumns();

} // namespace intake
