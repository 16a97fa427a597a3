#pragma once
// Plain logic of the vehicle trip statistics "出车统计汇总": for one year, per
// other branch, vehicle and month, the loading lists this branch sent to that
// branch (发车) and those that branch sent here (接车), with the vehicle fees
// of each side. The figures are rebuilt into the scratch table t_cchzb and
// read back from it.
#include "platform/db/Db.h"
#include "platform/text/Currency.h"
#include "platform/db/GridQuery.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace queries {

// The first entries of the three drop-downs: no condition.
inline const QString TripAllBranchesText = QStringLiteral("所有网点");
inline const QString TripAllPeriodsText = QStringLiteral("全部");
inline const QString TripAllVehiclesText = QStringLiteral("所有车辆");
// The name of the whole-year period.
inline const QString TripYearText = QStringLiteral("合计");

// One period of the year: its name in t_cchzb.itemname and its window over
// t_zcd.optime as stored texts. `from` is inclusive; `to` is inclusive when
// toInclusive (December and the year end at 23:59:59 of 31 December),
// exclusive otherwise (months 1..11 end at the first of the next month).
struct TripPeriod {
    QString name;        // "1月".."12月", "合计"
    QString from;        // "yyyy-MM-dd HH:mm:ss"
    QString to;
    bool toInclusive = false;
};

// The 13 periods of a year in rebuild order: the twelve months, then the year.
std::vector<TripPeriod> TripPeriods(int year);

// The period names offered by "汇总时间" after "全部": "1月".."12月", "合计".
QStringList TripPeriodNames();

// The plates of every vehicle, in the order the table returns them.
QStringList TripVehiclePlates(db::Connection &c);

// The figures of one branch, vehicle and period: lists loaded at `local` for
// `branch` (je1 = sum of zcfff, num1) and lists loaded at `branch` for
// `local` (je2 = sum of recff, num2), in whole yuan; no list gives 0.
struct TripFigures {
    qint64 je1 = 0, num1 = 0, je2 = 0, num2 = 0;
    qint64 je3() const { return je1 + je2; }
    qint64 num3() const { return num1 + num2; }
};
TripFigures ReadTripFigures(db::Connection &c, qint64 clid, const TripPeriod &period, const QString &branch,
                            const QString &local);

// Rebuilds t_cchzb: deletes every row, then writes one row per branch (in the
// order given) x vehicle (every row of t_carinfo, any status, in the order
// returned) x period of `year`, in that order, by one grouped statement in
// one transaction; a database failure raises db::DbError and leaves the
// table as it was.
// Returns the number of rows written.
int RebuildTripStatistics(db::Connection &c, int year, const QStringList &branches, const QString &local);

// The filter of the list: each text is the chosen entry of its box; empty
// means no condition (the form leaves it empty for the box's first entry
// and for no selection).
struct TripFilter {
    QString branch;      // netname
    QString period;      // itemname
    QString vin;
};

// The rows of t_cchzb under the filter, in the order the rebuild wrote them
// (key "rid", the row's rowid).
ui::GridQuery TripStatisticsQuery(const TripFilter &f);

// The footer of the list: the figures of the rows under the filter, each
// loading list counted once. A period holds its lists once, but the year's
// "合计" rows hold the lists of the twelve month rows again; so with every
// period shown only the "合计" rows are summed, with one period its rows.
TripFigures ReadTripTotals(db::Connection &c, const TripFilter &f);

// A row as the tests read it.
struct TripRow {
    QString netname, vin, clid, itemname;
    qint64 je1 = 0, num1 = 0, je2 = 0, num2 = 0, je3 = 0, num3 = 0;
};
std::vector<TripRow> ReadTripStatistics(db::Connection &c, const TripFilter &f);

} // namespace queries
