#pragma once
// Plain logic of the freight settlement: which waybills the settlement list
// offers (waybills sent by this branch, loaded, neither settled nor deleted:
// in practice those paid "回付" or "挂账"), the list of chosen waybills, the
// destinations offered, the id lists handed from screen to screen, and the
// values that the waybill grids of the three settlement screens work out per
// row.
#include "freight/common/FeeRules.h"
#include "freight/common/WaybillRows.h"
#include "platform/db/Db.h"
#include "platform/db/GridQuery.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace settlement {

// The filters of the candidate list.
struct FreightCandidateFilter {
    qint64 customerId = 0;     // the chosen member (0: no customer condition)
    QString customerNo;        // its vipno, the condition when customerId > 0
    QString destination;       // recnet; empty (after trimming) = every destination
    QString search;            // tydh, huono, recname or recmobile contains it; empty = no filter
    QList<qint64> chosen;      // the waybills already chosen: never candidates
    bool operator==(const FreightCandidateFilter &) const = default;
};

// Which waybills the freight settlement may settle: not deleted, not
// settled, sent by the branch bound as :localnet, status at least "已装车"
// (GoodsStatus::Loaded). The list offers them and the posting reads the
// chosen ones again under it.
QString FreightCandidateCondition();
// The candidate waybills: that condition, then the filters; ordered by
// optime. Every value is a parameter, the chosen ids one bound JSON array.
ui::GridQuery FreightCandidateQuery(const FreightCandidateFilter &f);
// The chosen waybills of this branch; no rows when none is chosen.
// Both lists' rows carry ysje (SenderSettlementAmountSql) and shfy
// (DeliveryFeeShownSql) besides the t_tyd columns.
ui::GridQuery FreightChosenQuery(const QList<qint64> &chosen);
// The member drop-down under the customer box: every member, or those whose
// vipname, vipno or vipmobile contains the trimmed text.
ui::GridQuery MemberDropDownQuery(const QString &text);
// The ids the candidate query lists, in its order.
QList<qint64> ReadFreightCandidates(db::Connection &c, const FreightCandidateFilter &f);
// The ids the chosen query lists, in its order.
QList<qint64> ReadFreightChosen(db::Connection &c, const QList<qint64> &chosen);



// shfy of the chosen list, as SQL: sendfy when the goods are delivered
// (ifsend), else 0.
QString DeliveryFeeShownSql(const QString &alias = {});
// shfy of the settlement view, as SQL: the sending branch's delivery fee as
// above; at the destination branch send2; elsewhere 0 (binds :localnet).
QString DeliveryFeeOfBranchSql(const QString &alias = {});

} // namespace settlement
