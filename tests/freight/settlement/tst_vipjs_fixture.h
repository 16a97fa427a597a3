/*
 * Builds waybill rows for the settlement tests and reads back what a settlement wrote. A Waybill
 * starts from its defaults and is adjusted through chained setters. add writes it into t_tyd and
 * gives back the result of the insert, which the tests use as the waybill's id. count,
 * writtenCounts and waybillStates then read the same database, so a test can compare the five
 * tables a settlement writes and the waybill columns it changes before and after a posting. Every
 * helper goes through tsql::conn, the connection the code under test is also handed.
 */
#pragma once
// Waybills as the freight settlement finds them, written straight into the
// test database, and small readers of the rows a settlement writes.
#include "freight/common/Dm.h"
#include "platform/db/Db.h"
#include "tests/support/Sql.h"

#include <QString>
#include <QStringList>

namespace fjs {

using tsql::conn;

// One waybill; the defaults are a later-paid ("回付") waybill of this branch
// to 北京, loaded and waiting to be closed (status 36), not settled.
struct Waybill {
    // No default; each test sets it through no(), and waybillStates and the tests identify
    // waybills by this value.
    QString tydh;
    QString sendnet = QStringLiteral("本地网点");
    QString recnet = QStringLiteral("北京");
    QString fyffs = QStringLiteral("回付");
    QString vipno = QStringLiteral("101");
    QString vipname = QStringLiteral("张三");
    QString huono = QStringLiteral("京-1");
    QString recname = QStringLiteral("李四");
    QString recmobile = QStringLiteral("13900000001");
    QString optime = QStringLiteral("2024-03-01 09:00:00");
    // Money stays text here and becomes a Currency only in add, so a test writes an amount such as
    // "12345.67" exactly as it expects to read it back.
    QString sendyf = QStringLiteral("100"), recyf = QStringLiteral("0"), bzf = QStringLiteral("0"),
            zzfy = QStringLiteral("0"), sendfy = QStringLiteral("0"), dshk = QStringLiteral("0"),
            send2 = QStringLiteral("0");
    // getclass has no setter and is always written as 0; hwclass takes whatever bit combination a
    // test passes to flags().
    int hwclass = 0, hwstatus = 36, ifdel = 0, ifjs = 0, ifsend = 0, hwnum = 1, getclass = 0;

    // Each setter changes one or two fields and returns *this, so calls chain on a temporary, as
    // in Waybill().no("A1").at(...).
    Waybill &no(const QString &v) { tydh = v; return *this; }
    Waybill &from(const QString &v) { sendnet = v; return *this; }
    Waybill &to(const QString &v) { recnet = v; return *this; }
    Waybill &paid(const QString &v) { fyffs = v; return *this; }
    Waybill &customer(const QString &no_, const QString &name) { vipno = no_; vipname = name; return *this; }
    Waybill &at(const QString &v) { optime = v; return *this; }
    Waybill &freight(const QString &send, const QString &rec = QStringLiteral("0")) { sendyf = send; recyf = rec; return *this; }
    Waybill &fees(const QString &b, const QString &z, const QString &s) { bzf = b; zzfy = z; sendfy = s; return *this; }
    Waybill &flags(int v) { hwclass = v; return *this; }
    Waybill &status(int v) { hwstatus = v; return *this; }
    Waybill &deleted() { ifdel = 1; return *this; }
    Waybill &settled() { ifjs = 1; return *this; }
    Waybill &receiver(const QString &name, const QString &mobile) { recname = name; recmobile = mobile; return *this; }
    Waybill &goodsNo(const QString &v) { huono = v; return *this; }
    // delivered(false) sets ifsend back to 0.
    Waybill &delivered(bool v = true) { ifsend = v ? 1 : 0; return *this; }
};

// Columns that Waybill does not carry get fixed literals in the SQL: sender mobile, goods name and
// packing, operator 1 named 王五, and empty settlement and close dates. optime is bound once but
// used for both getdatetime and optime.
inline qint64 add(const Waybill &w)
{
    db::Query q(conn(), QStringLiteral(
        "insert into t_tyd(tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,dshk,"
        "smbz,bzf,bzfl,ifsend,sendfy,getclass,sendfytotel,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,getdatetime,"
        "operid,optime,ifdel,zzwd,zzfy,ifjs,opername,send2,ifsel,jsdate,overtime,sxf) values("
        ":tydh,:huono,:sendnet,:recnet,:vipno,:vipname,'13800000001',:recname,:recmobile,:fyffs,:sendyf,:recyf,:dshk,"
        "0,:bzf,2,:ifsend,:sendfy,:getclass,0,:hwstatus,'五金','纸箱',:hwnum,'',:hwclass,:optime,"
        "1,:optime,:ifdel,'',:zzfy,:ifjs,'王五',:send2,'0','','',0)"));
    // Each money field passes through text::Currency::fromString before binding, so the column
    // receives the parsed amount and not the raw text.
    q.bind(QStringLiteral("tydh"), w.tydh).bind(QStringLiteral("huono"), w.huono)
        .bind(QStringLiteral("sendnet"), w.sendnet).bind(QStringLiteral("recnet"), w.recnet)
        .bind(QStringLiteral("vipno"), w.vipno).bind(QStringLiteral("vipname"), w.vipname)
        .bind(QStringLiteral("recname"), w.recname).bind(QStringLiteral("recmobile"), w.recmobile)
        .bind(QStringLiteral("fyffs"), w.fyffs)
        .bind(QStringLiteral("sendyf"), text::Currency::fromString(w.sendyf))
        .bind(QStringLiteral("recyf"), text::Currency::fromString(w.recyf))
        .bind(QStringLiteral("dshk"), text::Currency::fromString(w.dshk))
        .bind(QStringLiteral("bzf"), text::Currency::fromString(w.bzf))
        .bind(QStringLiteral("zzfy"), text::Currency::fromString(w.zzfy))
        .bind(QStringLiteral("sendfy"), text::Currency::fromString(w.sendfy))
        .bind(QStringLiteral("send2"), text::Currency::fromString(w.send2))
        .bind(QStringLiteral("ifsend"), w.ifsend).bind(QStringLiteral("getclass"), w.getclass)
        .bind(QStringLiteral("hwstatus"), w.hwstatus).bind(QStringLiteral("hwnum"), w.hwnum)
        .bind(QStringLiteral("hwclass"), w.hwclass).bind(QStringLiteral("optime"), w.optime)
        .bind(QStringLiteral("ifdel"), w.ifdel).bind(QStringLiteral("ifjs"), w.ifjs);
    // The returned value is what the tests later pass to the settlement as a waybill id.
    return q.insert();
}

// Every row of a query, its fields joined by "|", rows in order.
using tsql::exec;
using tsql::rows;

// The table name is appended as SQL text, so callers pass only fixed table names.
inline int count(const QString &table)
{
    db::Query q(conn(), QStringLiteral("select count(*) as n from ") + table);
    q.open();
    return q.toInt(QStringLiteral("n"));
}

// The row counts of every table a settlement writes.
inline QString writtenCounts()
{
    // The five counts are joined by spaces in a fixed order: t_calculate, t_calculatemx,
    // t_paymentdetail, t_hwstatus, t_log. A refused or rolled-back posting reads "0 0 0 0 0", and
    // a posting of two waybills that both owe money reads "1 2 2 2 1".
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(count(QStringLiteral("t_calculate")))
        .arg(count(QStringLiteral("t_calculatemx")))
        .arg(count(QStringLiteral("t_paymentdetail")))
        .arg(count(QStringLiteral("t_hwstatus")))
        .arg(count(QStringLiteral("t_log")));
}

// The columns a settlement changes on the waybills.
inline QStringList waybillStates()
{
    // Rows come in id order, which is insert order. A missing overtime becomes '', so an unsettled
    // waybill reads like "C3|0|36|".
    return rows(QStringLiteral("select tydh, ifjs, hwstatus, coalesce(overtime,'') from t_tyd order by id"));
}

} // namespace fjs
