#include "freight/queries/HzcctjOps.h"

#include <QDate>

namespace {

QString Stamp(int year, int month, int day, const char *time)
{
    return QDate(year, month, day).toString(QStringLiteral("yyyy-MM-dd ")) + QString::fromLatin1(time);
}

template <class P>
QString Condition(const TripFilter &f, P &p)
{
    QStringList terms;
    const QString &branch = f.branch;
    if (!branch.isEmpty()) {
        terms << QStringLiteral("netname=:netname");
        p.bind(QStringLiteral("netname"), branch);
    }
    const QString &period = f.period;
    if (!period.isEmpty()) {
        terms << QStringLiteral("itemname=:itemname");
        p.bind(QStringLiteral("itemname"), period);
    }
    const QString &vin = f.vin;
    if (!vin.isEmpty()) {
        terms << QStringLiteral("vin=:vin");
        p.bind(QStringLiteral("vin"), vin);
    }
    return terms.join(QStringLiteral(" and "));
}

const QString kSelect = QStringLiteral(
    "select netname, vin, clid, itemname, je1, num1, je2, num2, je3, num3, rowid as rid from t_cchzb");

} // namespace

std::vector<TripPeriod> TripPeriods(int year)
{
    std::vector<TripPeriod> out;
    out.reserve(13);
    for (int m = 1; m <= 11; ++m)
        out.push_back({QString::number(m) + QStringLiteral("月"), Stamp(year, m, 1, "00:00:00"),
                       Stamp(year, m + 1, 1, "00:00:00"), false});
    out.push_back({QStringLiteral("12月"), Stamp(year, 12, 1, "00:00:00"), Stamp(year, 12, 31, "23:59:59"), true});
    out.push_back({TripYearText, Stamp(year, 1, 1, "00:00:00"), Stamp(year, 12, 31, "23:59:59"), true});
    return out;
}

QStringList TripPeriodNames()
{
    QStringList out;
    for (int m = 1; m <= 12; ++m)
        out << QString::number(m) + QStringLiteral("月");
    out << TripYearText;
    return out;
}

QStringList TripVehiclePlates(db::Connection &c)
{
    db::Query q(c, QStringLiteral("select vin from t_carinfo order by id"));
    q.open();
    QStringList out;
    for (q.first(); !q.eof(); q.next())
        out << q.str(QStringLiteral("vin"));
    return out;
}

TripFigures ReadTripFigures(db::Connection &c, qint64 clid, const TripPeriod &period, const QString &branch,
                            const QString &local)
{
    // One row of four aggregates; sum() over no row is NULL, read as 0.
    const QString out = QStringLiteral("zcwd=:local and dhwd=:branch");
    const QString in = QStringLiteral("zcwd=:branch and dhwd=:local");
    db::Query q(c, QStringLiteral("select sum(case when %1 then zcfff else 0 end) as je1,"
                                  " sum(case when %1 then 1 else 0 end) as num1,"
                                  " sum(case when %2 then recff else 0 end) as je2,"
                                  " sum(case when %2 then 1 else 0 end) as num2"
                                  " from t_zcd where clid=:clid and optime>=:from and optime%3:to")
                       .arg(out, in, period.toInclusive ? QStringLiteral("<=") : QStringLiteral("<")));
    q.bind(QStringLiteral("local"), local);
    q.bind(QStringLiteral("branch"), branch);
    q.bind(QStringLiteral("clid"), clid);
    q.bind(QStringLiteral("from"), period.from);
    q.bind(QStringLiteral("to"), period.to);
    q.open();
    TripFigures f;
    if (q.eof())
        return f;
    f.je1 = q.money(QStringLiteral("je1")).roundedYuan();
    f.num1 = q.toInt64(QStringLiteral("num1"));
    f.je2 = q.money(QStringLiteral("je2")).roundedYuan();
    f.num2 = q.toInt64(QStringLiteral("num2"));
    return f;
}

int RebuildTripStatistics(db::Connection &c, int year, const QStringList &branches, const QString &local)
{
    db::Query(c, QStringLiteral("delete from t_cchzb")).exec();

    struct Vehicle { qint64 id; QString vin; };
    std::vector<Vehicle> vehicles;
    {
        db::Query q(c, QStringLiteral("select id, vin from t_carinfo order by id"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            vehicles.push_back({q.toInt64(QStringLiteral("id")), q.str(QStringLiteral("vin"))});
    }
    const std::vector<TripPeriod> periods = TripPeriods(year);

    db::Query ins(c, QStringLiteral("insert into t_cchzb(netname, vin, clid, itemname, je1, num1, je2, num2, je3, num3)"
                                    " values(:netname, :vin, :clid, :itemname, :je1, :num1, :je2, :num2, :je3, :num3)"));
    int written = 0;
    for (const QString &branch : branches)
        for (const Vehicle &v : vehicles)
            for (const TripPeriod &p : periods) {
                const TripFigures f = ReadTripFigures(c, v.id, p, branch, local);
                ins.clearBindings();
                ins.bind(QStringLiteral("netname"), branch);
                ins.bind(QStringLiteral("vin"), v.vin);
                ins.bind(QStringLiteral("clid"), QString::number(v.id));
                ins.bind(QStringLiteral("itemname"), p.name);
                ins.bind(QStringLiteral("je1"), f.je1);
                ins.bind(QStringLiteral("num1"), f.num1);
                ins.bind(QStringLiteral("je2"), f.je2);
                ins.bind(QStringLiteral("num2"), f.num2);
                ins.bind(QStringLiteral("je3"), f.je3());
                ins.bind(QStringLiteral("num3"), f.num3());
                ins.exec();
                ++written;
            }
    return written;
}

ui::GridQuery TripStatisticsQuery(const TripFilter &f)
{
    ui::GridQuery q;
    q.select = kSelect;
    q.where = Condition(f, q.params);
    q.key = QStringLiteral("rid");
    return q;
}

std::vector<TripRow> ReadTripStatistics(db::Connection &c, const TripFilter &f)
{
    ui::GridParams unused;
    const QString where = Condition(f, unused);
    db::Query q(c, kSelect + (where.isEmpty() ? QString() : QStringLiteral(" where ") + where)
                       + QStringLiteral(" order by rowid"));
    Condition(f, q);
    q.open();
    std::vector<TripRow> rows;
    for (q.first(); !q.eof(); q.next()) {
        TripRow r;
        r.netname = q.str(QStringLiteral("netname"));
        r.vin = q.str(QStringLiteral("vin"));
        r.clid = q.str(QStringLiteral("clid"));
        r.itemname = q.str(QStringLiteral("itemname"));
        r.je1 = q.toInt64(QStringLiteral("je1"));
        r.num1 = q.toInt64(QStringLiteral("num1"));
        r.je2 = q.toInt64(QStringLiteral("je2"));
        r.num2 = q.toInt64(QStringLiteral("num2"));
        r.je3 = q.toInt64(QStringLiteral("je3"));
        r.num3 = q.toInt64(QStringLiteral("num3"));
        rows.push_back(r);
    }
    return rows;
}
