#include "freight/shell/Operview.h"

#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Logview.h"
#include "freight/shell/Messages.h"
#include "freight/shell/Print.h"
#include "freight/shell/Writers.h"
#include "platform/db/Db.h"

#include <QAction>
#include <QMenu>

#if __has_include("freight/intake/Zcdinfo.h")
#include "freight/intake/Zcdinfo.h"
#define HAVE_LOADING_VIEW 1
#endif
#if __has_include("freight/settlement/Jkqd.h")
#include "freight/settlement/Jkqd.h"
#define HAVE_PAYMENT_VIEW 1
#endif
#if __has_include("freight/settlement/Viewvipjs.h")
#include "freight/settlement/Viewvipjs.h"
#define HAVE_SETTLEMENT_VIEW 1
#endif
#if __has_include("freight/queries/Hwstatus.h")
#include "freight/queries/Hwstatus.h"
#define HAVE_GOODS_STATUS 1
#endif

namespace {

// An opener's dialog: an exception while it shows is dropped without a
// message, leaving its reason in the error log.
template <typename F> void quietly(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        WriteErrorLog(QStringLiteral("打开相关单据出错：") + QString::fromUtf8(e.what()));
    } catch (...) {
        WriteErrorLog(QStringLiteral("打开相关单据出错：未知异常"));
    }
}

} // namespace

void ShowGoodsStatus(qint64 tydid)
{
#ifdef HAVE_GOODS_STATUS
    quietly([&] { ::ShowGoodsStatus(nullptr, tydid); });
#else
    (void)tydid;
#endif
}

void ShowLoadingList(qint64 zcdid)
{
#ifdef HAVE_LOADING_VIEW
    quietly([&] { ::ShowLoadingList(nullptr, zcdid); });
#else
    (void)zcdid;
#endif
}

void ShowPaymentList(qint64 paymentId)
{
#ifdef HAVE_PAYMENT_VIEW
    quietly([&] { ::ShowPaymentList(nullptr, paymentId); });
#else
    (void)paymentId;
#endif
}

void ShowCustomerSettlement(int kind, qint64 id)
{
    qint64 settlementId = id;
    if (kind == 2) {
        db::Query q(frm_dm->ADOC, QStringLiteral("select a.id as jsdid from t_calculate a, t_calculatemx b "
                                                 "where a.id=b.jsdid and a.jsdtype=1 and b.jscusid=:id"));
        q.bind(QStringLiteral("id"), id);
        q.open();
        if (q.recordCount() != 1) {
            ErrorBox(QStringLiteral("未找到相应的单据号！"));
            return;
        }
        settlementId = q.toInt64(QStringLiteral("jsdid"));
    }
#ifdef HAVE_SETTLEMENT_VIEW
    quietly([&] { ::ShowCustomerSettlement(nullptr, settlementId); });
#else
    (void)settlementId;
#endif
}

void ShowLogView(int kind, qint64 rowId)
{
    quietly([&] {
        TFrm_logview v(kind, rowId, nullptr);
        v.exec();
    });
}

void OpenDocument(const QString &documentType, qint64 id)
{
    if (documentType == DocumentType::Waybill || documentType == DocumentType::InfoAppend)
        ShowGoodsStatus(id);
    else if (documentType == DocumentType::LoadingList)
        ShowLoadingList(id);
    else if (documentType == DocumentType::PaymentSlip)
        ShowPaymentList(id);
    else if (documentType == DocumentType::Settlement)
        ShowCustomerSettlement(0, id);
}

namespace {

void clearMenu(QMenu *submenu)
{
    const auto actions = submenu->actions();
    for (QAction *a : actions) {
        submenu->removeAction(a);
        delete a;
    }
}

QAction *addItem(QMenu *submenu, const QString &text, qint64 tag, std::function<void(qint64)> onClick)
{
    QAction *a = submenu->addAction(text);
    a->setData(tag);
    if (onClick)
        QObject::connect(a, &QAction::triggered, a, [a, onClick] { onClick(a->data().toLongLong()); });
    else
        a->setEnabled(false);
    return a;
}

bool hasRows(const QString &sql, qint64 id)
{
    db::Query q(frm_dm->ADOC, sql);
    q.bind(QStringLiteral("id"), id);
    q.open();
    return !q.isEmpty();
}

} // namespace

void BuildWaybillOperationsMenu(QMenu *submenu, qint64 tydid)
{
    clearMenu(submenu);
    db::Query q(frm_dm->ADOC, QStringLiteral("select * from t_tyd where id=:id order by id limit 1"));
    q.bind(QStringLiteral("id"), tydid);
    q.open();
    if (q.eof())
        return;
    bool printed = false;
    if (UserHasRight(QStringLiteral("打印托运单"))) {
        addItem(submenu, QStringLiteral("打印托运单"), tydid, [](qint64 id) { PrintWaybillById(id, WaybillPrintStyle, 2); });
        printed = true;
    }
    const int status = q.toInt(QStringLiteral("hwstatus"));
    const int flags = q.toInt(QStringLiteral("hwclass"));
    const bool local = q.str(QStringLiteral("sendnet")) == LocalNetName;
    if (status < int(GoodsStatus::Closed)) {
        if (printed)
            submenu->addSeparator();
        if ((flags & 0x100) && UserHasRight(QStringLiteral("取货通知")) && !(flags & 0x200) && local && status >= 6)
            addItem(submenu, QStringLiteral("取货通知"), tydid, {});
        if ((flags & 0x2000) && UserHasRight(QStringLiteral("回单签收")) && !(flags & 0x1000) && local && status > 6)
            addItem(submenu, QStringLiteral("回单签收"), tydid, {});
        if ((flags & 0x4) && !(flags & 0x8000) && UserHasRight(QStringLiteral("强制结束")) && local)
            addItem(submenu, QStringLiteral("强制结束"), tydid, {});
    }
}

void BuildWaybillQueriesMenu(QMenu *submenu, qint64 tydid)
{
    clearMenu(submenu);
    if (!hasRows(QStringLiteral("select id from t_tyd where id=:id"), tydid))
        return;
    addItem(submenu, QStringLiteral("托运单状态"), tydid, [](qint64 id) { ShowGoodsStatus(id); });
    bool added = false;
    if (UserHasRight(QStringLiteral("装车查询"))) {
        db::Query q(frm_dm->ADOC, QStringLiteral("select zcdid from t_zcdmx where tydid=:id order by id"));
        q.bind(QStringLiteral("id"), tydid);
        q.open();
        if (!q.eof()) {
            addItem(submenu, QStringLiteral("查看装车单"), q.toInt64(QStringLiteral("zcdid")), [](qint64 id) { ShowLoadingList(id); });
            added = true;
        }
    }
    if (UserHasRight(QStringLiteral("其他查询")) && hasRows(QStringLiteral("select id from t_tydcllog where tydid=:id"), tydid)) {
        addItem(submenu, QStringLiteral("其他查询"), tydid, [](qint64 id) { ShowLogView(0, id); });
        added = true;
    }
    if (added)
        submenu->addSeparator();
    if (UserHasRight(QStringLiteral("结算查询"))
        && hasRows(QStringLiteral("select b.id from t_calculate a, t_calculatemx b where a.id=b.jsdid and a.jsdtype=1 and b.jscusid=:id"), tydid))
        addItem(submenu, QStringLiteral("结算查询"), tydid, [](qint64 id) { ShowCustomerSettlement(2, id); });
    if (UserHasRight(QStringLiteral("返款查询")) && hasRows(QStringLiteral("select tydid from t_fdshmx where tydid=:id"), tydid))
        addItem(submenu, QStringLiteral("返款查询"), tydid, {});
    if (UserHasRight(QStringLiteral("提款查询")) && hasRows(QStringLiteral("select tydid from t_tdskmx where tydid=:id"), tydid))
        addItem(submenu, QStringLiteral("提款查询"), tydid, {});
}
