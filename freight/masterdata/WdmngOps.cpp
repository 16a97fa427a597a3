/*
 * Builds the SQL behind the branch list and its deletions. NetListCondition is the one condition
 * both sides share: BranchListQuery uses it to show branches, and DeleteListedBranches uses it
 * again to limit what is deleted, so deleting all can only remove rows the same search would list.
 * Each check is a one-row existence query. Each deletion runs its check and its delete in the same
 * transaction.
 */
#include "freight/masterdata/WdmngOps.h"

#include "freight/masterdata/VipmngOps.h"
#include "freight/common/Globe.h"

using namespace common;

namespace masterdata {

namespace {

// The list's condition over t_netinfo (without "where"); filtered, it binds ":p".
QString NetListCondition(bool filtered)
{
    // Not the local branch (a NULL flag counts as not local, as at start-up);
    // the search alternatives form one group under that condition.
    QString c = QStringLiteral("ifnull(localnet,0)<>1");
    if (filtered)
        c += QStringLiteral(" and (netno like :p or netname like :p or Mnemoniccode like :p)");
    return c;
}

} // namespace

// When LikePattern gives an empty pattern, no ":p" is bound and the condition has no search part,
// so every non-local branch is listed.
ui::GridQuery BranchListQuery(const QString &searchText)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_netinfo");
    const QString p = masterdata::LikePattern(searchText);
    q.where = NetListCondition(!p.isEmpty());
    if (!p.isEmpty())
        q.params.bind(QStringLiteral("p"), p);
    return q;
}

// With no whole-number netno, the loop multiplies 2 by 10 NetNoLength - 1 times; with a length of
// 4 that gives 2000, and "2001" is proposed.
QString ProposeBranchNumber(db::Connection &c)
{
    const auto a = masterdata::GreatestWholeNumber(c, QStringLiteral("t_netinfo"), QStringLiteral("netno"));
    if (a)
        return QString::number(*a + 1);
    qint64 first = 2;
    for (int i = 1; i < NetNoLength; ++i)
        first *= 10;
    return QString::number(first + 1);
}

bool BranchUsedByWaybill(db::Connection &c, const QString &netname)
{
    // limit 1 because only existence matters; waybills hold the branch by name, so the check uses
    // the name as it is now.
    db::Query q(c, QStringLiteral("select id from t_tyd where sendnet=:n or recnet=:n limit 1"));
    q.bind(QStringLiteral("n"), netname);
    q.open();
    return !q.isEmpty();
}

bool AnyWaybill(db::Connection &c)
{
    db::Query q(c, QStringLiteral("select id from t_tyd limit 1"));
    q.open();
    return !q.isEmpty();
}

bool DeleteBranch(db::Connection &c, int id)
{
    // The name is read and checked inside the transaction, so the check and the delete see the
    // same state.
    db::Transaction t(c);
    {
        db::Query n(c, QStringLiteral("select netname from t_netinfo where id=:id"));
        n.bind(QStringLiteral("id"), id);
        n.open();
        // When the id no longer exists, the check is skipped and the delete below removes nothing,
        // yet true is still returned.
        if (!n.isEmpty() && BranchUsedByWaybill(c, n.str(QStringLiteral("netname"))))
            return false;
    }
    // The localnet condition keeps the local branch even when its id is passed in.
    db::Query q(c, QStringLiteral("delete from t_netinfo where id=:id and ifnull(localnet,0)<>1"));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    t.commit();
    return true;
}

std::optional<int> DeleteListedBranches(db::Connection &c, const QString &searchText, const QList<qint64> &listed)
{
    const QString p = masterdata::LikePattern(searchText);
    db::Transaction t(c);
    // A waybill returns before the delete, so the transaction is never committed and nothing is
    // deleted.
    if (AnyWaybill(c))
        return std::nullopt;
    // The id list limits the delete to the rows shown when the list opened, and repeating
    // NetListCondition with the same pattern drops those that no longer match, such as a row
    // renamed since then.
    db::Query q(c, QStringLiteral("delete from t_netinfo where ") + NetListCondition(!p.isEmpty()) + QStringLiteral(" and ")
                       + db::IdInCondition(QStringLiteral("id"), QStringLiteral("listed")));
    q.bind(QStringLiteral("listed"), db::IdArray(listed));
    if (!p.isEmpty())
        q.bind(QStringLiteral("p"), p);
    // exec's result, the number of rows removed, becomes the count returned.
    const int n = q.exec();
    t.commit();
    return n;
}

} // namespace masterdata
