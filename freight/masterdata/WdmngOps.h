#pragma once
// Plain logic of the branch list: the list query (never the local branch),
// the proposed number of a new branch and the deletions with their checks.
#include "platform/db/Db.h"
#include "platform/db/GridQuery.h"

#include <QString>
#include <optional>
#include <vector>

namespace masterdata {

// What the branch picker hands back to its opener.
struct NetPick {
    int id = 0;
    QString netno, netname, netshotname;
    int sfpra1 = 0;
    int fcpra1 = 0;
};

// The branch list for a search text: every column of the branches that are
// not the local branch; with a trimmed text that is not empty, those of them
// of which netno, netname or Mnemoniccode contains it. No order.
ui::GridQuery BranchListQuery(const QString &searchText);

// The number proposed for a new branch, as plain digits: 1 + the greatest
// stored number (all rows, the local branch too) that is a whole number;
// 2 x 10^(NetNoLength - 1) + 1 (2001) when there is none.
QString ProposeBranchNumber(db::Connection &c);

// The first waybill that names the branch as sending or destination branch.
bool BranchUsedByWaybill(db::Connection &c, const QString &netname);
// Any waybill at all.
bool AnyWaybill(db::Connection &c);

// Deletes one non-local branch by id unless a waybill names it (by the name
// the branch has now) as sending or destination branch. The check and the
// delete run in one write transaction, so a waybill another copy books to
// the branch while the operator answers the question keeps its branch.
// False, with nothing deleted, when the branch is in use.
bool DeleteBranch(db::Connection &c, int id);
// Deletes the branches the list showed (`listed`, read when it opened) that
// still match this search text, in one transaction; the local branch and a
// branch added since the list opened are never among them. Returns the
// number deleted; nothing, with nothing deleted, when any waybill exists by
// then.
std::optional<int> DeleteListedBranches(db::Connection &c, const QString &searchText, const QList<qint64> &listed);

} // namespace masterdata
