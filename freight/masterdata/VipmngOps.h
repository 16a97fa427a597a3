#pragma once
// Plain logic of the member list: the list query, the proposals for a new
// member, and the deletions. Also the few helpers the three master-data
// lists share (search pattern, whole-number reading, proposals by numeric
// maximum).
#include "platform/db/Db.h"
#include "platform/db/GridQuery.h"

#include <QString>
#include <optional>

namespace masterdata {

// The LIKE pattern of a search text: "%" + trimmed text + "%"; empty when the
// trimmed text is empty (no filter).
QString LikePattern(const QString &searchText);

// Reads a stored number: optional "-", then 1 to 15 digits, nothing else.
// Longer numbers would not fit the number edits and count as not whole.
bool ParseWholeNumber(const QString &text, qint64 *value);

// The greatest value of a text column among the rows whose value is a whole
// number (as ParseWholeNumber reads it), compared as numbers; nothing when no
// row holds one. table and column are fixed names of the caller, never typed
// text.
std::optional<qint64> GreatestWholeNumber(db::Connection &c, const QString &table, const QString &column);

} // namespace masterdata

// What a picker hands back to its opener.
struct VipPick {
    int id = 0;
    QString vipno, vipname, vipmobile;
    int vippra = 0;
};

// The member list for a search text: every column of t_vip, ordered by
// pinyin; with a trimmed text that is not empty, only the members of which
// vipno, vipname, vipmobile, vipbankacc or vipphones contains it.
ui::GridQuery MemberListQuery(const QString &searchText);

// Proposals for "添加": 1 + the greatest stored member number that is a whole
// number (1 when there is none), and the greatest stored bank name in text
// order (empty when no member is stored).
struct MemberProposal {
    qint64 vipno = 1;
    QString bankname;
};
MemberProposal ProposeMember(db::Connection &c);
qint64 NextMemberNumber(db::Connection &c);

// Deletes one member by id.
void DeleteMember(db::Connection &c, int id);
// Deletes the members the list showed (`listed`, read when it opened) that
// still match this search text, in one transaction; a member added since the
// list opened is never among them. Returns the number deleted.
int DeleteListedMembers(db::Connection &c, const QString &searchText, const QList<qint64> &listed);
