#pragma once
// Shared by the tests of the hand-in and slip-view logic and of the
// confirmation logic: a fresh database with cash-book rows and slips.
#include "freight/settlement/JkqdOps.h"
#include "freight/settlement/JkqrOps.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QTest>

using namespace common;
using namespace settlement;

namespace {

using tsql::conn;
using tsql::exec;
using tsql::rows;
using tsql::one;

// A cash-book row as the writers leave it.
inline void cashRow(int paymentid, int operid, const QString &optime, double payje, int outgoings,
             const QString &xgtype = QStringLiteral("托运单"))
{
    db::Query q(conn(), QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
        "values(:p,7,:t,:o,:op,:time,'',:je,'收取货物','某人')"));
    q.bind(QStringLiteral("p"), paymentid).bind(QStringLiteral("t"), xgtype).bind(QStringLiteral("o"), outgoings)
        .bind(QStringLiteral("op"), operid).bind(QStringLiteral("time"), optime).bind(QStringLiteral("je"), payje);
    q.exec();
}

inline void slip(int id, int operid, const QString &opername, const QString &optime, int status, const QString &no,
          const QString &ifsel = QStringLiteral("0"))
{
    db::Query q(conn(), QStringLiteral(
        "insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,payeetime,paymentno,opername,ifsel) "
        "values(:id,:op,:t,:s,10,'','','交款时',:no,:name,:sel)"));
    q.bind(QStringLiteral("id"), id).bind(QStringLiteral("op"), operid).bind(QStringLiteral("t"), optime)
        .bind(QStringLiteral("s"), status).bind(QStringLiteral("no"), no).bind(QStringLiteral("name"), opername)
        .bind(QStringLiteral("sel"), ifsel);
    q.exec();
}

QDateTime at(const QString &text) { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// The rows the hand-in view shows the logged-in operator now.
inline QList<qint64> shownRows()
{
    QList<qint64> ids;
    for (const CashRow &r : ReadViewRows(conn(), SelectView(0, 0, {}, OperatorId)))
        ids << r.id;
    return ids;
}

} // namespace
