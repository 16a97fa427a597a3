#pragma once
// Vehicles and loading lists as the vehicle settlement finds them, written
// straight into the test database.
#include "tests/freight/settlement/tst_vipjs_fixture.h"

#include <QString>

namespace cjs {

using fjs::conn;
using fjs::count;
using fjs::exec;
using fjs::rows;

// One loading list; the defaults are an unsettled list loaded here to 北京 by
// vehicle 1, paid 300 by the loading side.
struct List {
    QString zcdh;
    QString zcwd = QStringLiteral("本地网点");
    QString dhwd = QStringLiteral("北京");
    QString vin = QStringLiteral("京A11111");
    QString optime = QStringLiteral("2024-03-01 18:00:00");
    QString zcfff = QStringLiteral("300"), recff = QStringLiteral("200");
    qint64 clid = 1;
    int status = 0, ifjs = 0, totelnum = 8, totelhs = 2;
    QString ifsel = QStringLiteral("0");

    List &no(const QString &v) { zcdh = v; return *this; }
    List &from(const QString &v) { zcwd = v; return *this; }
    List &to(const QString &v) { dhwd = v; return *this; }
    List &at(const QString &v) { optime = v; return *this; }
    List &fees(const QString &zc, const QString &rec) { zcfff = zc; recff = rec; return *this; }
    List &vehicle(qint64 id, const QString &plate) { clid = id; vin = plate; return *this; }
    List &withStatus(int v) { status = v; return *this; }
    List &settled() { ifjs = 1; return *this; }
    List &marked(const QString &v = QStringLiteral("1")) { ifsel = v; return *this; }
    List &counts(int num, int hs) { totelnum = num; totelhs = hs; return *this; }
};

inline qint64 add(const List &l)
{
    db::Query q(conn(), QStringLiteral(
        "insert into t_zcd(zcdh,zcwd,dhwd,vin,siji,dhr,totelnum,totelhs,zcfff,recff,status,clid,ifjs,jsdate,operid,"
        "optime,opername,ifsel) values(:zcdh,:zcwd,:dhwd,:vin,'赵六','钱七',:totelnum,:totelhs,:zcfff,:recff,:status,"
        ":clid,:ifjs,'',1,:optime,'王五',:ifsel)"));
    q.bind(QStringLiteral("zcdh"), l.zcdh).bind(QStringLiteral("zcwd"), l.zcwd).bind(QStringLiteral("dhwd"), l.dhwd)
        .bind(QStringLiteral("vin"), l.vin).bind(QStringLiteral("totelnum"), l.totelnum)
        .bind(QStringLiteral("totelhs"), l.totelhs)
        .bind(QStringLiteral("zcfff"), text::Currency::fromString(l.zcfff))
        .bind(QStringLiteral("recff"), text::Currency::fromString(l.recff))
        .bind(QStringLiteral("status"), l.status).bind(QStringLiteral("clid"), l.clid)
        .bind(QStringLiteral("ifjs"), l.ifjs).bind(QStringLiteral("optime"), l.optime)
        .bind(QStringLiteral("ifsel"), l.ifsel);
    return q.insert();
}

// Vehicles 1 京A11111 (idle), 2 京B22222 (idle), 3 沪C33333 (in use).
inline void addVehicles()
{
    exec(QStringLiteral("insert into t_carinfo(id,carno,vin,carmobile,carhoner,status) values"
                        "(1,'001','京A11111','13800000011','刘一',0),(2,'002','京B22222','13800000022','陈二',0),"
                        "(3,'003','沪C33333','13800000033','张三',1)"));
}

// The row counts of every table a vehicle settlement writes (and t_hwstatus,
// which it must not).
inline QString writtenCounts()
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(count(QStringLiteral("t_calculate")))
        .arg(count(QStringLiteral("t_calculatemx")))
        .arg(count(QStringLiteral("t_paymentdetail")))
        .arg(count(QStringLiteral("t_log")))
        .arg(count(QStringLiteral("t_hwstatus")));
}

inline QStringList listStates()
{
    return rows(QStringLiteral("select zcdh, ifjs, coalesce(jsdate,''), ifsel from t_zcd order by id"));
}

} // namespace cjs
