#pragma once
// Plain logic of the loading-list summary "装车单汇总": per loading list of a
// date window, how many of its waybills are still open and what is still
// outstanding on them, on this branch's side (我方) and the other side (对方).
// One aggregate query over t_tyd, t_zcdmx and t_zcd.
#include "platform/db/Db.h"
#include "platform/text/Currency.h"
#include "platform/db/GridQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace queries {

// The first entry of both branch drop-downs: no branch condition.
inline const QString AllBranchesText = QStringLiteral("所有网点");

struct LoadingSummaryFilter {
    QString loadingBranch;   // zcwd; empty or "所有网点" = any (trimmed)
    QString destination;     // dhwd; empty or "所有网点" = any (trimmed)
    QString number;          // zcdh contains it (trimmed; empty = any)
    QDate from, to;          // the list's optime from `from` 00:00:00 to `to` 23:59:59
};

// The result fields, in grid order (besides status and zcdid).
QStringList LoadingSummaryFields();

// One row per loading list of the window with at least one waybill that is
// not deleted, ordered by destination, then number. LocalNetName and the
// filter values are parameters.
ui::GridQuery LoadingSummaryQuery(const LoadingSummaryFilter &f);

// A result row as read by the tests and the screens.
struct LoadingSummaryRow {
    qint64 zcdid = 0;
    QString zcdh, zcwd, dhwd;
    int status = 0;
    int totelhs = 0;            // 总票数
    int open = 0;               // 未结束票数
    int ownCount = 0;           // 我方票数
    text::Currency ownCod;            // 我方代收款 (always 0)
    text::Currency ownFreight;        // 我方托运费
    text::Currency ownValuation;      // 我方保值费
    text::Currency ownTransfer;       // 我方中转费
    text::Currency ownDelivery;       // 我方送货费
    int ownNotice = 0;          // 我方等通知 (always 0)
    int otherCount = 0;         // 对方票数
    text::Currency otherCod;          // 对方代收款
    text::Currency otherFreight;      // 对方托运费
    text::Currency otherValuation, otherTransfer, otherDelivery;   // always 0
    int otherNotice = 0;        // 对方等通知
};
std::vector<LoadingSummaryRow> ReadLoadingSummary(db::Connection &c, const LoadingSummaryFilter &f);

} // namespace queries
