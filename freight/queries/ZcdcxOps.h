#pragma once
// Plain logic of the loading-list query "装车单查询": the loading lists by
// number, vehicle, loading branch, destination and loading-date window, and
// the branch names its drop-downs offer.
#include "platform/db/Db.h"
#include "platform/db/GridQuery.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace queries {

struct LoadingQueryFilter {
    QString number;          // zcdh contains it (trimmed; empty = any)
    QString vin;             // vin equals it (trimmed; empty = any)
    QString loadingBranch;   // zcwd equals it (trimmed; empty = any)
    QString destination;     // dhwd equals it (trimmed; empty = any)
    QDate from, to;          // optime from `from` 00:00:00 to the day after `to` 00:00:00, always applied
};

// All columns of t_zcd under the filter, ordered by zcwd, dhwd, optime.
ui::GridQuery LoadingQuery(const LoadingQueryFilter &f);
// The ids the query lists, in its order.
QList<qint64> ReadLoadingQueryIds(db::Connection &c, const LoadingQueryFilter &f);

// Every loading branch (zcwd) of t_zcd, once each.
QStringList LoadingBranches(db::Connection &c);

// The column 挂账: "已结算" for a settled list, "未结算" otherwise.
QString LoadingListSettledText(bool ifjs);

} // namespace queries
