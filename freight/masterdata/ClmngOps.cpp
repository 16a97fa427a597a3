/*
 * Provides the database side of the vehicle list: the search query and pattern, the next proposed
 * vehicle code, the checks against t_zcd and the two deletions. The list query and the listed
 * deletion share CarSearchCondition, so a bulk delete removes only rows that the same search would
 * show.
 */
#include "freight/masterdata/ClmngOps.h"

#include "freight/masterdata/VipmngOps.h"
#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace masterdata {

namespace {
// The list's condition over t_carinfo; it binds ":p".
const QString CarSearchCondition =
    QStringLiteral("(carno like :p or vin like :p or carmobile like :p or carhoner like :p)");
} // namespace

ui::GridQuery CarListQuery(const QString &searchText)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_carinfo");
    q.where = CarSearchCondition;
    q.params.bind(QStringLiteral("p"), CarSearchPattern(searchText));
    return q;
}

QString CarSearchPattern(const QString &searchText)
{
    // Blanks are trimmed and the text is wrapped in %, so "粤B" becomes "%粤B%" and an empty search
    // gives "%%".
    return QStringLiteral("%") + TrimBlank(searchText) + QStringLiteral("%");
}

QString CarStatusText(int status)
{
    return VehicleStatusName(status);
}

QString ProposeVehicleCode(db::Connection &c)
{
    const auto a = masterdata::GreatestWholeNumber(c, QStringLiteral("t_carinfo"), QStringLiteral("carno"));
    // When GreatestWholeNumber yields a number, the proposal is one more than it; 6012 gives 6013.
    if (a)
        return QString::number(*a + 1);
    // Otherwise the proposal is 6 followed by CarNoLength-1 zeros, plus 1. With a CarNoLength of 4
    // that is 6000+1 = 6001.
    qint64 first = 6;
    for (int i = 1; i < CarNoLength; ++i)
        first *= 10;
    return QString::number(first + 1);
}

bool VehicleUsedByLoadingList(db::Connection &c, int carId)
{
    db::Query q(c, QStringLiteral("select id from t_zcd where clid=:id limit 1"));
    q.bind(QStringLiteral("id"), carId);
    q.open();
    return !q.isEmpty();
}

bool AnyLoadingList(db::Connection &c)
{
    db::Query q(c, QStringLiteral("select id from t_zcd limit 1"));
    q.open();
    return !q.isEmpty();
}

bool DeleteVehicle(db::Connection &c, int id)
{
    // The check and the delete run in one transaction; a vehicle still in use returns false before
    // the commit.
    db::Transaction t(c);
    if (VehicleUsedByLoadingList(c, id))
        return false;
    db::Query q(c, QStringLiteral("delete from t_carinfo where id=:id"));
    q.bind(QStringLiteral("id"), id);
    q.exec();
    t.commit();
    return true;
}

std::optional<int> DeleteListedVehicles(db::Connection &c, const QString &searchText, const QList<qint64> &listed)
{
    db::Transaction t(c);
    if (AnyLoadingList(c))
        return std::nullopt;
    // A row must match both the search and the id list to be deleted, so a row added elsewhere
    // after the list was read stays.
    db::Query q(c, QStringLiteral("delete from t_carinfo where ") + CarSearchCondition + QStringLiteral(" and ")
                       + db::IdInCondition(QStringLiteral("id"), QStringLiteral("listed")));
    q.bind(QStringLiteral("p"), CarSearchPattern(searchText)).bind(QStringLiteral("listed"), db::IdArray(listed));
    const int n = q.exec();
    t.commit();
    // The number of rows deleted is returned, and it can be 0.
    return n;
}

} // namespace masterdata
