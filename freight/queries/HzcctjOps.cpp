/*
 * Builds and reads the trip statistics kept in t_cchzb. RebuildTripStatistics fills the table from
 * the loading lists in t_zcd with one grouped insert over the periods that TripPeriods yields.
 * TripPeriodNames and TripVehiclePlates feed the form's boxes with the same names and vehicle
 * order the rebuild writes. Condition turns a TripFilter into the where text shared by the grid
 * query, the footer totals and the test reader, binding its values into whatever holder it is
 * given. ReadTripFigures computes one branch, vehicle and period directly from t_zcd, and
 * WholeYuanSql makes the rebuild round its sums the same way.
 */
#include "freight/queries/HzcctjOps.h"

#include "platform/text/Dates.h"

#include <QDate>

using namespace text;


namespace queries {

namespace {

// P is anything with bind(name, value), either the grid's params or a db::Query. Only the
// non-empty fields add a term, so an empty filter gives an empty string. Callers that need only
// the text pass a throwaway holder and then bind again into the real query, which works because
// the same fields always yield the same parameter names.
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

// rowid is exposed as rid to key the grid rows; it also follows the order in which the rebuild
// wrote them.
const QString kSelect = QStringLiteral(
    "select netname, vin, clid, itemname, je1, num1, je2, num2, je3, num3, rowid as rid from t_cchzb");

} // namespace

// Months 1 to 11 end at the first of the next month, exclusive, so no QDate(year, 13, 1) is ever
// built; December ends at 23:59:59 of 31 December instead. For 2024, 2月 runs from 2024-02-01
// 00:00:00 up to but not including 2024-03-01 00:00:00.
std::vector<TripPeriod> TripPeriods(int year)
{
    std::vector<TripPeriod> out;
    out.reserve(13);
    for (int m = 1; m <= 11; ++m)
        out.push_back({QString::number(m) + QStringLiteral("月"), dates::dayStart(QDate(year, m, 1)),
                       dates::dayStart(QDate(year, m + 1, 1)), false});
    out.push_back({QStringLiteral("12月"), dates::dayStart(QDate(year, 12, 1)), dates::dayEnd(QDate(year, 12, 31)), true});
    out.push_back({TripYearText, dates::dayStart(QDate(year, 1, 1)), dates::dayEnd(QDate(year, 12, 31)), true});
    return out;
}

// These names must equal the itemname values that TripPeriods writes, since the choice in 汇总时间 is
// matched against itemname as it stands.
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
    // Ordered by id like the rebuild, so the box lists the vehicles in the order of their rows.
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
    // %3 picks < or <= from toInclusive; optime is compared as text, which keeps time order in the
    // yyyy-MM-dd HH:mm:ss form.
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
    // Each side's sum is rounded to whole yuan on its own; je3 later adds the rounded sides.
    f.je1 = q.money(QStringLiteral("je1")).roundedYuan();
    f.num1 = q.toInt64(QStringLiteral("num1"));
    f.je2 = q.money(QStringLiteral("je2")).roundedYuan();
    f.num2 = q.toInt64(QStringLiteral("num2"));
    return f;
}

namespace {

// A sum of REAL amounts as ReadTripFigures reads it: rounded to four
// decimals (half away from zero), then to whole yuan half to even.
QString WholeYuanSql(const QString &sum)
{
    // raw is the sum in ten-thousandths, SQLite's round() going half away from zero, and coalesce
    // turns a NULL sum into 0. Example: 12.5 gives raw 125000 with remainder 5000, an exact half,
    // and 12 is even, so 12; 13.5 gives 14; -2.7 gives raw -27000 with remainder -7000 (the sign
    // follows the dividend), and 7000 × 2 exceeds 10000, so away gives -27000/10000 - 1 = -3.
    const QString raw = QStringLiteral("cast(round(coalesce(%1, 0) * 10000) as integer)").arg(sum);
    const QString away = QStringLiteral("(case when %1 < 0 then %1 / 10000 - 1 else %1 / 10000 + 1 end)").arg(raw);
    return QStringLiteral("(case when abs(%1 % 10000) * 2 > 10000 then %2"
                          " when abs(%1 % 10000) * 2 < 10000 then %1 / 10000"
                          " when (%1 / 10000) % 2 = 0 then %1 / 10000 else %2 end)")
        .arg(raw, away);
}

} // namespace

int RebuildTripStatistics(db::Connection &c, int year, const QStringList &branches, const QString &local)
{
    // One transaction: the table is rebuilt whole or left as it was.
    db::Transaction t(c);
    db::Query(c, QStringLiteral("delete from t_cchzb")).exec();
    // With no branch the table is committed empty and 0 is returned.
    if (branches.isEmpty()) {
        t.commit();
        return 0;
    }
    const std::vector<TripPeriod> periods = TripPeriods(year);
    // The branches and the periods as bound rows, numbered in their order.
    QStringList br, pr;
    // Each branch gets its own key k even when a name repeats, so a repeated name gets its rows
    // twice.
    for (int i = 0; i < branches.size(); ++i)
        br << QStringLiteral("(%1, :b%1)").arg(i);
    // incl is written into the text as 1 or 0, not bound; the join always requires optime<=t and
    // adds optime<t when incl is 0, which gives the exclusive month ends.
    for (size_t i = 0; i < periods.size(); ++i)
        pr << QStringLiteral("(%1, :pn%1, :pf%1, :pt%1, %2)").arg(i).arg(periods[i].toInclusive ? 1 : 0);
    // The loading lists of each period (its window over optime, by the
    // index) are summed per branch, vehicle and period in one pass; every
    // branch x vehicle x period gets its row, in the order the rows were
    // written one by one before: branch, vehicle id, period.
    const QString je1 = WholeYuanSql(QStringLiteral("a.s1")), je2 = WholeYuanSql(QStringLiteral("a.s2"));
    // The cross join of branches, every t_carinfo row and the periods makes the rows. The left
    // join leaves a combination without lists with NULL sums, which coalesce and WholeYuanSql turn
    // into 0. je3 is je1 plus je2 after each has been rounded, as TripFigures::je3 does.
    const QString sql =
        QStringLiteral("insert into t_cchzb(netname, vin, clid, itemname, je1, num1, je2, num2, je3, num3) "
                       "with br(k, name) as (values ") + br.join(u',') + QStringLiteral("), "
                       "pr(k, name, f, t, incl) as (values ") + pr.join(u',') + QStringLiteral("), "
                       "agg as (select b.k as bk, z.clid as clid, p.k as pk,"
                       " sum(case when z.zcwd=:local and z.dhwd=b.name then z.zcfff else 0 end) as s1,"
                       " sum(case when z.zcwd=:local and z.dhwd=b.name then 1 else 0 end) as n1,"
                       " sum(case when z.zcwd=b.name and z.dhwd=:local then z.recff else 0 end) as s2,"
                       " sum(case when z.zcwd=b.name and z.dhwd=:local then 1 else 0 end) as n2"
                       " from pr p join t_zcd z on z.optime>=p.f and z.optime<=p.t and (p.incl=1 or z.optime<p.t)"
                       " join br b on (z.zcwd=:local and z.dhwd=b.name) or (z.zcwd=b.name and z.dhwd=:local)"
                       " group by b.k, z.clid, p.k) "
                       "select b.name, v.vin, v.id, p.name, ") + je1 + QStringLiteral(", coalesce(a.n1, 0), ") + je2
        + QStringLiteral(", coalesce(a.n2, 0), ") + je1 + u'+' + je2
        + QStringLiteral(", coalesce(a.n1, 0) + coalesce(a.n2, 0) "
                         "from br b cross join t_carinfo v cross join pr p "
                         "left join agg a on a.bk=b.k and a.clid=v.id and a.pk=p.k "
                         "order by b.k, v.id, p.k");
    db::Query ins(c, sql);
    ins.bind(QStringLiteral("local"), local);
    for (int i = 0; i < branches.size(); ++i)
        ins.bind(QStringLiteral("b%1").arg(i), branches[i]);
    for (size_t i = 0; i < periods.size(); ++i) {
        ins.bind(QStringLiteral("pn%1").arg(i), periods[i].name);
        ins.bind(QStringLiteral("pf%1").arg(i), periods[i].from);
        ins.bind(QStringLiteral("pt%1").arg(i), periods[i].to);
    }
    // exec returns the rows inserted, branches × vehicles × 13; for example, 3 branches and 10
    // vehicles give 390.
    const int written = ins.exec();
    t.commit();
    return written;
}

ui::GridQuery TripStatisticsQuery(const TripFilter &f)
{
    ui::GridQuery q;
    q.select = kSelect;
    // The parameters land in q.params under the names that the where text uses.
    q.where = Condition(f, q.params);
    q.key = QStringLiteral("rid");
    return q;
}

TripFigures ReadTripTotals(db::Connection &c, const TripFilter &f)
{
    TripFilter once = f;
    // Without a period only the 合计 rows are summed. This also keeps the condition from ever being
    // empty, which matters because it is appended after "where " unconditionally.
    if (once.period.isEmpty())
        once.period = TripYearText;
    ui::GridParams unused;
    db::Query q(c, QStringLiteral("select coalesce(sum(je1), 0) as je1, coalesce(sum(num1), 0) as num1, "
                                  "coalesce(sum(je2), 0) as je2, coalesce(sum(num2), 0) as num2 from t_cchzb where ")
                       + Condition(once, unused));
    Condition(once, q);
    q.open();
    TripFigures t;
    // t_cchzb already holds whole yuan, so the sums are read as integers.
    t.je1 = q.toInt64(QStringLiteral("je1"));
    t.num1 = q.toInt64(QStringLiteral("num1"));
    t.je2 = q.toInt64(QStringLiteral("je2"));
    t.num2 = q.toInt64(QStringLiteral("num2"));
    return t;
}

std::vector<TripRow> ReadTripStatistics(db::Connection &c, const TripFilter &f)
{
    ui::GridParams unused;
    const QString where = Condition(f, unused);
    // An empty condition drops the where keyword here; ordering by rowid returns the rows in the
    // rebuild's branch, vehicle, period order.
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

} // namespace queries
