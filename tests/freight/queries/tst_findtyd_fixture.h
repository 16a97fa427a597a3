/*
 * Writes test rows straight into t_tyd, t_hwstatus and t_paymentdetail through the test
 * connection, and adds two helpers for driving forms. Waybill carries a value for every bound
 * waybill column, and its chainable setters change one or a few of them before add() binds them
 * all into a single insert. add() returns the new row's id, which the tests pass to addHistory and
 * addCash as tydid or xgid to tie those rows to the waybill. whenModal polls for the next modal
 * dialog of a type and runs a callback on it, and type() feeds text into a widget one character at
 * a time.
 */
#pragma once
// Waybills, history rows and cash-book rows written straight into the test
// database for the waybill search and the goods-status tests.
#include "freight/common/Dm.h"
#include "platform/db/Db.h"
#include "platform/text/Currency.h"
#include "tests/support/Sql.h"

#include <QString>

namespace qfx {

using tsql::conn;

// One waybill; the defaults are a "现付" waybill of this branch to 北京,
// received and entered on 2024-03-05 10:00, waiting to be loaded, settled.
struct Waybill {
    // Every Waybill starts with this same number, so a test that adds more than one waybill gives
    // each its own number with no().
    QString tydh = QStringLiteral("0001012403050001");
    QString huono = QStringLiteral("京05-1-001");
    QString sendnet = QStringLiteral("本地网点");
    QString recnet = QStringLiteral("北京");
    QString vipno = QStringLiteral("0");
    QString vipname = QStringLiteral("张三");
    QString vipmobile = QStringLiteral("13800000001");
    QString recname = QStringLiteral("李四");
    QString recmobile = QStringLiteral("13900000001");
    QString fyffs = QStringLiteral("现付");
    QString hwname = QStringLiteral("五金");
    QString hwbz = QStringLiteral("纸箱");
    QString hwcontent;
    QString zzwd;
    QString getdatetime = QStringLiteral("2024-03-05 10:00:00");
    QString optime = QStringLiteral("2024-03-05 10:00:00");
    // overtime stays empty until ended() is called; the tests write it in the 年月日时分秒 text form
    // that EndTimeFrom and EndTimeTo produce, unlike the dashed form of getdatetime.
    QString overtime;
    QString jsdate;
    QString opername = QStringLiteral("王五");
    // Only sendyf starts nonzero; the other amounts are default-constructed, and the COD and
    // valuation cases count them as zero.
    text::Currency sendyf = text::Currency::fromYuan(30), recyf, dshk, smbz, bzf, sendfy, send2, zzfy, sxf;
    // hwstatus 4 is the status the search cases call 待装车 and 80 the one they call 已结束; getclass 0
    // is shown as 收取 and 1 as 转入.
    int bzfl = 2, hwnum = 1, hwstatus = 4, hwclass = 0, getclass = 0;
    // A new waybill is live, settled and not delivered; deleted(), unsettled() and delivered() set
    // these flags to 1, 0 and 1.
    int ifdel = 0, ifjs = 1, ifsend = 0;

    Waybill &no(const QString &v) { tydh = v; return *this; }
    Waybill &goodsNo(const QString &v) { huono = v; return *this; }
    Waybill &from(const QString &v) { sendnet = v; return *this; }
    Waybill &to(const QString &v) { recnet = v; return *this; }
    Waybill &paid(const QString &v) { fyffs = v; return *this; }
    // Entry time moves with receiving time.
    Waybill &received(const QString &v) { getdatetime = v; optime = v; return *this; }
    Waybill &ended(const QString &v) { overtime = v; return *this; }
    Waybill &status(int v) { hwstatus = v; return *this; }
    Waybill &flags(int v) { hwclass = v; return *this; }
    Waybill &source(int v) { getclass = v; return *this; }
    Waybill &deleted() { ifdel = 1; return *this; }
    Waybill &unsettled() { ifjs = 0; return *this; }
    Waybill &delivered(bool v = true) { ifsend = v ? 1 : 0; return *this; }
    Waybill &cod(text::Currency v) { dshk = v; return *this; }
    // The declared value, rate and fee change together; the search's valuation-fee filter reads
    // the fee, bzf, not the declared value.
    Waybill &valuation(text::Currency declared, int rate, text::Currency fee) { smbz = declared; bzfl = rate; bzf = fee; return *this; }
    Waybill &customer(const QString &no_, const QString &name) { vipno = no_; vipname = name; return *this; }
    Waybill &transfer(const QString &where, text::Currency fee) { zzwd = where; zzfy = fee; return *this; }
};

// Every column takes its value from w except four literals: sendfytotel 0, operid 1, gztotel 0 and
// ifsel '0'. All values are bound by name, so quotes and Chinese text in fields are stored as
// plain text. The id returned by the insert is what the tests use as the waybill id and as
// f.waybillTag.
inline qint64 add(const Waybill &w)
{
    db::Query q(conn(), QStringLiteral(
        "insert into t_tyd(tydh,huono,sendnet,recnet,vipno,vipname,vipmobile,recname,recmobile,fyffs,sendyf,recyf,dshk,"
        "smbz,bzf,bzfl,ifsend,sendfy,getclass,sendfytotel,hwstatus,hwname,hwbz,hwnum,hwcontent,hwclass,getdatetime,"
        "operid,optime,ifdel,zzwd,zzfy,gztotel,ifjs,opername,send2,ifsel,jsdate,overtime,sxf) values("
        ":tydh,:huono,:sendnet,:recnet,:vipno,:vipname,:vipmobile,:recname,:recmobile,:fyffs,:sendyf,:recyf,:dshk,"
        ":smbz,:bzf,:bzfl,:ifsend,:sendfy,:getclass,0,:hwstatus,:hwname,:hwbz,:hwnum,:hwcontent,:hwclass,:getdatetime,"
        "1,:optime,:ifdel,:zzwd,:zzfy,0,:ifjs,:opername,:send2,'0',:jsdate,:overtime,:sxf)"));
    q.bind(QStringLiteral("tydh"), w.tydh).bind(QStringLiteral("huono"), w.huono)
        .bind(QStringLiteral("sendnet"), w.sendnet).bind(QStringLiteral("recnet"), w.recnet)
        .bind(QStringLiteral("vipno"), w.vipno).bind(QStringLiteral("vipname"), w.vipname)
        .bind(QStringLiteral("vipmobile"), w.vipmobile).bind(QStringLiteral("recname"), w.recname)
        .bind(QStringLiteral("recmobile"), w.recmobile).bind(QStringLiteral("fyffs"), w.fyffs)
        .bind(QStringLiteral("sendyf"), w.sendyf).bind(QStringLiteral("recyf"), w.recyf)
        .bind(QStringLiteral("dshk"), w.dshk).bind(QStringLiteral("smbz"), w.smbz).bind(QStringLiteral("bzf"), w.bzf)
        .bind(QStringLiteral("bzfl"), w.bzfl).bind(QStringLiteral("ifsend"), w.ifsend)
        .bind(QStringLiteral("sendfy"), w.sendfy).bind(QStringLiteral("getclass"), w.getclass)
        .bind(QStringLiteral("hwstatus"), w.hwstatus).bind(QStringLiteral("hwname"), w.hwname)
        .bind(QStringLiteral("hwbz"), w.hwbz).bind(QStringLiteral("hwnum"), w.hwnum)
        .bind(QStringLiteral("hwcontent"), w.hwcontent).bind(QStringLiteral("hwclass"), w.hwclass)
        .bind(QStringLiteral("getdatetime"), w.getdatetime).bind(QStringLiteral("optime"), w.optime)
        .bind(QStringLiteral("ifdel"), w.ifdel).bind(QStringLiteral("zzwd"), w.zzwd)
        .bind(QStringLiteral("zzfy"), w.zzfy).bind(QStringLiteral("ifjs"), w.ifjs)
        .bind(QStringLiteral("opername"), w.opername).bind(QStringLiteral("send2"), w.send2)
        .bind(QStringLiteral("jsdate"), w.jsdate).bind(QStringLiteral("overtime"), w.overtime)
        .bind(QStringLiteral("sxf"), w.sxf);
    return q.insert();
}

// One goods-status history row.
inline qint64 addHistory(qint64 tydid, const QString &optime, const QString &status, const QString &xgtype, qint64 xgid,
                         const QString &remark = {})
{
    // Operator id 1 and name 王五 are fixed and match the Waybill default opername. xgtype and xgid
    // name the document a history row points to; a row with xgtype 信息追加 and another waybill's id
    // opens that other waybill from the history grid.
    db::Query q(conn(), QStringLiteral(
        "insert into t_hwstatus(tydid,operid,optime,status,xgid,xgtype,hscontent,opername) "
        "values(:tydid,1,:optime,:status,:xgid,:xgtype,:hscontent,'王五')"));
    q.bind(QStringLiteral("tydid"), tydid).bind(QStringLiteral("optime"), optime).bind(QStringLiteral("status"), status)
        .bind(QStringLiteral("xgid"), xgid).bind(QStringLiteral("xgtype"), xgtype).bind(QStringLiteral("hscontent"), remark);
    return q.insert();
}

// One cash-book row.
inline qint64 addCash(qint64 xgid, const QString &xgtype, const QString &optime, const QString &fyname, int outgoings,
                      text::Currency payje)
{
    // paymentid 0 and an empty jkcontent are fixed, and the tests pass outgoings as 1 or -1. In
    // the tests the waybill's cash book shows the 托运单 row with the waybill's id and leaves out a
    // 装车单 row that carries the same xgid.
    db::Query q(conn(), QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
        "values(0,:xgid,:xgtype,:outgoings,1,:optime,'',:payje,:fyname,'王五')"));
    q.bind(QStringLiteral("xgid"), xgid).bind(QStringLiteral("xgtype"), xgtype).bind(QStringLiteral("outgoings"), outgoings)
        .bind(QStringLiteral("optime"), optime).bind(QStringLiteral("payje"), payje).bind(QStringLiteral("fyname"), fyname);
    return q.insert();
}

using tsql::exec;

} // namespace qfx

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace qfx {

// Runs fn once on the next modal dialog of type T other than `besides`
// (a form under test shown with show() is itself modal). A dialog that fn
// leaves open is closed afterwards. `ran` tells whether it came.
struct ModalWatch {
    // Set as soon as the dialog is found and before fn runs, so it stays true even when a check
    // inside fn fails.
    bool ran = false;
    // A QPointer, so the destructor skips a timer that has already deleted itself after a match.
    QPointer<QTimer> timer;
    ~ModalWatch() { if (timer) timer->deleteLater(); }
};

// Returns at once. The timer has no parent and fires only while an event loop runs, in the tests
// the modal loop opened by the next call, so the watch must be created before that call. The
// lambda holds only a weak pointer, so the caller must keep the returned pointer to read ran;
// dropping it makes the destructor end the polling.
template <class T>
std::shared_ptr<ModalWatch> whenModal(std::function<void(T *)> fn, QWidget *besides = nullptr)
{
    auto watch = std::make_shared<ModalWatch>();
    auto *timer = new QTimer;
    watch->timer = timer;
    timer->setInterval(5);
    std::weak_ptr<ModalWatch> weak = watch;
    // A QPointer, so a form deleted in the meantime compares as null.
    QPointer<QWidget> skip(besides);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, weak, skip] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w || (skip && w == skip.data()))
            return;
        // The timer stops before fn runs: fn may spin event loops, and a still-running timer would
        // find the same dialog and call fn again.
        timer->stop();
        timer->deleteLater();
        if (auto s = weak.lock())
            s->ran = true;
        // fn may close and delete the dialog, so afterwards it is touched only through this guard.
        QPointer<T> guard(w);
        // Offscreen a dialog may never report itself active; it is driven anyway.
        (void)QTest::qWaitForWindowActive(w);
        fn(w);
        // Rejecting ends the dialog's exec, so the call that opened it returns and the test goes
        // on.
        if (guard && guard->isVisible())
            guard->reject();
    });
    timer->start();
    return watch;
}

// Types text character by character (QTest::keyClicks asserts on Chinese).
inline void type(QWidget *w, const QString &text)
{
    // Each UTF-16 unit goes out as one click with Key_unknown and the character as the event text,
    // so the widget takes it as typed input.
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

} // namespace qfx
