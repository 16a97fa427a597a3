/*
 * Opens the dialog of a related document for an id and fills the two waybill popup submenus from
 * the database, then hands all of these to common code through RegisterRelatedDocuments. Each
 * opener runs its dialog through quietly, so an exception ends only that dialog and is logged.
 * OpenDocument maps a document type to one opener. A menu item calls an opener with the id stored
 * in its action data. Both menu builders first delete every action in the submenu, so they can be
 * called again each time the popup opens.
 */
#include "freight/shell/Operview.h"

#include "freight/common/RelatedDocuments.h"
#include "freight/common/Codes.h"

#include "freight/intake/Zcdinfo.h"
#include "freight/queries/Hwstatus.h"
#include "freight/settlement/Jkqd.h"
#include "freight/settlement/Viewvipjs.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/shell/Logview.h"
#include "freight/common/Messages.h"
#include "freight/shell/OperviewOps.h"
#include "freight/common/Print.h"
#include "freight/common/Writers.h"

#include <QAction>
#include <QMenu>

using namespace common;

namespace shell {

namespace {

// An opener's dialog: an exception while it shows is dropped without a
// message, leaving its reason in the error log.
template <typename F> void quietly(F &&f)
{
    RunLoggingErrors(QStringLiteral("打开相关单据出错："), f);
}

} // namespace

void ShowGoodsStatus(qint64 tydid)
{
    quietly([&] { ::ShowGoodsStatus(nullptr, tydid); });
}

void ShowLoadingList(qint64 zcdid)
{
    quietly([&] { ::ShowLoadingList(nullptr, zcdid); });
}

void ShowPaymentList(qint64 paymentId)
{
    quietly([&] { ::ShowPaymentList(nullptr, paymentId); });
}

void ShowCustomerSettlement(int kind, qint64 id)
{
    // Kind 2 means id is a waybill id, which is first turned into the id of the one freight
    // settlement listing it; any other kind takes id as the settlement id itself.
    qint64 settlementId = id;
    if (kind == 2) {
        const std::optional<qint64> found = FreightSettlementOfWaybill(frm_dm->ADOC, id);
        if (!found) {
            // When no settlement line names the waybill, or more than one does, this ends with a
            // message and opens nothing.
            ErrorBox(QStringLiteral("未找到相应的单据号！"));
            return;
        }
        settlementId = *found;
    }
    quietly([&] { ::ShowCustomerSettlement(nullptr, settlementId); });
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
    // An information append opens the same status dialog as a waybill; a type matched by no branch
    // does nothing.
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
        // Each action is removed and deleted, which also drops its triggered connection; without
        // this a rebuilt menu would keep the old items.
        submenu->removeAction(a);
        delete a;
    }
}

QAction *addItem(QMenu *submenu, const QString &text, qint64 tag, std::function<void(qint64)> onClick)
{
    QAction *a = submenu->addAction(text);
    a->setData(tag);
    // The handler reads the tag back from the action data when triggered, and the connection lives
    // no longer than the action; without a handler the item is shown but disabled.
    if (onClick)
        QObject::connect(a, &QAction::triggered, a, [a, onClick] { onClick(a->data().toLongLong()); });
    else
        a->setEnabled(false);
    return a;
}

} // namespace

void BuildWaybillOperationsMenu(QMenu *submenu, qint64 tydid)
{
    clearMenu(submenu);
    // No waybill row leaves the submenu empty.
    const WaybillMenuRow row = ReadWaybillMenuRow(frm_dm->ADOC, tydid);
    if (!row.found)
        return;
    bool printed = false;
    if (UserHasRight(QStringLiteral("打印托运单"))) {
        addItem(submenu, QStringLiteral("打印托运单"), tydid, [](qint64 id) { PrintWaybillById(id, WaybillPrintStyle, 2); });
        printed = true;
    }
    const int status = row.hwstatus;
    const int flags = row.hwclass;
    const bool local = row.sendnet == LocalNetName;
    // The three operations need a waybill sent from this network and a status below Closed; the
    // separator appears only when the print item is above them.
    if (status < int(GoodsStatus::Closed)) {
        if (printed)
            submenu->addSeparator();
        // Pickup notice needs a status of at least Loaded, receipt signing one strictly above
        // Loaded; each also needs its request flag set and its done flag clear.
        const int loaded = int(GoodsStatus::Loaded);
        if ((flags & WaybillFlags::WaitForNotice) && UserHasRight(QStringLiteral("取货通知"))
            && !(flags & WaybillFlags::NoticeReceived) && local && status >= loaded)
            addItem(submenu, QStringLiteral("取货通知"), tydid, {});
        if ((flags & WaybillFlags::ReceiptRequired) && UserHasRight(QStringLiteral("回单签收"))
            && !(flags & WaybillFlags::ReceiptReturned) && local && status > loaded)
            addItem(submenu, QStringLiteral("回单签收"), tydid, {});
        if ((flags & WaybillFlags::ReturnToOrigin) && !(flags & WaybillFlags::ForceClosed)
            && UserHasRight(QStringLiteral("强制结束")) && local)
            addItem(submenu, QStringLiteral("强制结束"), tydid, {});
    }
}

void BuildWaybillQueriesMenu(QMenu *submenu, qint64 tydid)
{
    clearMenu(submenu);
    const WaybillRelations rel = ReadWaybillRelations(frm_dm->ADOC, tydid);
    if (!rel.found)
        return;
    // The status item is always first; the separator after the loading-list and tracking items
    // appears only when one of them was added.
    addItem(submenu, QStringLiteral("托运单状态"), tydid, [](qint64 id) { ShowGoodsStatus(id); });
    bool added = false;
    if (UserHasRight(QStringLiteral("装车查询")) && rel.onLoadingList) {
        // This item's tag is the loading-list id, not the waybill id.
        addItem(submenu, QStringLiteral("查看装车单"), rel.loadingListId, [](qint64 id) { ShowLoadingList(id); });
        added = true;
    }
    if (UserHasRight(QStringLiteral("其他查询")) && rel.trackingRows) {
        addItem(submenu, QStringLiteral("其他查询"), tydid, [](qint64 id) { ShowLogView(0, id); });
        added = true;
    }
    if (added)
        submenu->addSeparator();
    // Kind 2 makes ShowCustomerSettlement resolve the waybill to its settlement when the item is
    // clicked.
    if (UserHasRight(QStringLiteral("结算查询")) && rel.freightSettlement)
        addItem(submenu, QStringLiteral("结算查询"), tydid, [](qint64 id) { ShowCustomerSettlement(2, id); });
    if (UserHasRight(QStringLiteral("返款查询")) && rel.refundRows)
        addItem(submenu, QStringLiteral("返款查询"), tydid, {});
    if (UserHasRight(QStringLiteral("提款查询")) && rel.withdrawalRows)
        addItem(submenu, QStringLiteral("提款查询"), tydid, {});
}

} // namespace shell

void RegisterRelatedDocuments()
{
    // Every member is set before the struct is handed over.
    RelatedDocumentOpeners o;
    o.showGoodsStatus = shell::ShowGoodsStatus;
    o.showLoadingList = shell::ShowLoadingList;
    o.showPaymentList = shell::ShowPaymentList;
    o.showCustomerSettlement = shell::ShowCustomerSettlement;
    o.showLogView = shell::ShowLogView;
    o.openDocument = shell::OpenDocument;
    o.buildWaybillOperationsMenu = shell::BuildWaybillOperationsMenu;
    o.buildWaybillQueriesMenu = shell::BuildWaybillQueriesMenu;
    SetRelatedDocumentOpeners(std::move(o));
}
