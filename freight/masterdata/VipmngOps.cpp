/*
 * Holds the member list's database logic and the small helpers the master-data lists share.
 * LikePattern turns a search text into a contains pattern. MemberListQuery and DeleteListedMembers
 * both bind that pattern as :p against one shared column condition, so a deletion matches what the
 * list showed. ParseWholeNumber and GreatestWholeNumber apply one rule for a whole number, in C++
 * and in SQL. NextMemberNumber and ProposeMember build the add proposal on GreatestWholeNumber.
 */
#include "freight/masterdata/VipmngOps.h"

#include "platform/text/Gbk.h"

using namespace text;


namespace masterdata {

QString LikePattern(const QString &searchText)
{
    const QString t = TrimBlank(searchText);
    // For example, "  13 " becomes "%13%"; a text of only blanks gives an empty pattern, meaning
    // no filter.
    return t.isEmpty() ? QString() : QStringLiteral("%") + t + QStringLiteral("%");
}

bool ParseWholeNumber(const QString &text, qint64 *value)
{
    QStringView digits(text);
    // The sign is skipped only for the digit check; the full text, sign included, goes to
    // toLongLong. A lone "-" leaves nothing and fails below.
    if (digits.startsWith(u'-'))
        digits = digits.mid(1);
    if (digits.isEmpty() || digits.size() > 15)
        return false;
    for (QChar ch : digits)
        if (ch < u'0' || ch > u'9')
            return false;
    bool ok = false;
    // For example, "-42" gives -42; value may be null, and then only the verdict is returned.
    const qint64 v = text.toLongLong(&ok);
    if (!ok)
        return false;
    if (value)
        *value = v;
    return true;
}

std::optional<qint64> GreatestWholeNumber(db::Connection &c, const QString &table, const QString &column)
{
    // The same reading as ParseWholeNumber, in SQL: a "-" at most in front,
    // then 1 to 15 digits.
    const QString col = column;
    // The first branch takes pure digits up to 15 characters; the second takes "-" plus digits,
    // where 16 includes the sign. So "007" counts as 7, "12a" is skipped and a lone "-" fails,
    // since '-[0-9]*' needs a digit.
    const QString sql =
        QStringLiteral("select max(cast(%1 as integer)) as a from %2 where "
                       "(%1 glob '[0-9]*' and %1 not glob '*[^0-9]*' and length(%1) <= 15) or "
                       "(%1 glob '-[0-9]*' and substr(%1, 2) not glob '*[^0-9]*' and length(%1) <= 16)")
            .arg(col, table);
    db::Query q(c, sql);
    q.open();
    // No rows, or no row passing the filter, makes max() null and gives nothing.
    if (q.isEmpty() || q.isNull(QStringLiteral("a")))
        return std::nullopt;
    return q.toInt64(QStringLiteral("a"));
}

} // namespace masterdata

namespace {
// The search condition over t_vip; it binds ":p".
const QString VipSearchCondition = QStringLiteral(
    "(vipno like :p or vipname like :p or vipmobile like :p or vipbankacc like :p or vipphones like :p)");
} // namespace

ui::GridQuery MemberListQuery(const QString &searchText)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_vip");
    q.orderBy = QStringLiteral("pinyin");
    const QString p = masterdata::LikePattern(searchText);
    if (!p.isEmpty()) {
        q.where = VipSearchCondition;
        q.params.bind(QStringLiteral("p"), p);
    }
    return q;
}

qint64 NextMemberNumber(db::Connection &c)
{
    const auto a = masterdata::GreatestWholeNumber(c, QStringLiteral("t_vip"), QStringLiteral("vipno"));
    // For example, a greatest number of 41 proposes 42; with none stored the proposal is 1.
    return a ? *a + 1 : 1;
}

MemberProposal ProposeMember(db::Connection &c)
{
    MemberProposal p;
    p.vipno = NextMemberNumber(c);
    // max over a text column gives the greatest name in text order, not the most used one.
    db::Query q(c, QStringLiteral("select max(vipbankname) as b from t_vip"));
    q.open();
    p.bankname = q.str(QStringLiteral("b"));
    return p;
}

void DeleteMember(db::Connection &c, int id)
{
    db::Query q(c, QStringLiteral("delete from t_vip where id=:id"));
    q.bind(QStringLiteral("id"), id);
    q.exec();
}

int DeleteListedMembers(db::Connection &c, const QString &searchText, const QList<qint64> &listed)
{
    const QString p = masterdata::LikePattern(searchText);
    // The id list restricts the delete to the rows the list held, whatever was added since.
    QString sql = QStringLiteral("delete from t_vip where ") + db::IdInCondition(QStringLiteral("id"), QStringLiteral("listed"));
    if (!p.isEmpty())
        sql += QStringLiteral(" and ") + VipSearchCondition;
    db::Transaction t(c);
    db::Query q(c, sql);
    q.bind(QStringLiteral("listed"), db::IdArray(listed));
    if (!p.isEmpty())
        q.bind(QStringLiteral("p"), p);
    // The count of deleted rows is taken before the commit and returned.
    const int n = q.exec();
    t.commit();
    return n;
}
