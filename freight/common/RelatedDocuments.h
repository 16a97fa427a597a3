#pragma once
// The related documents as every form reaches them: the openers that show a
// document's own dialog for an id (no owner, modal), the dispatcher by
// document type and the two waybill popup submenus. The dialogs they open
// belong to every subsystem, so the forms cannot include them: the main
// program hands its openers over at start (freight/shell/Operview) and these
// calls pass them on. Before that, they do nothing.
#include <QString>
#include <QtGlobal>

#include <functional>

class QMenu;

namespace common {

struct RelatedDocumentOpeners {
    std::function<void(qint64)> showGoodsStatus;
    std::function<void(qint64)> showLoadingList;
    std::function<void(qint64)> showPaymentList;
    std::function<void(int, qint64)> showCustomerSettlement;
    std::function<void(int, qint64)> showLogView;
    std::function<void(const QString &, qint64)> openDocument;
    std::function<void(QMenu *, qint64)> buildWaybillOperationsMenu;
    std::function<void(QMenu *, qint64)> buildWaybillQueriesMenu;
};

// Replaces the openers the calls below pass on to.
void SetRelatedDocumentOpeners(RelatedDocumentOpeners openers);

void ShowGoodsStatus(qint64 tydid);
void ShowLoadingList(qint64 zcdid);
void ShowPaymentList(qint64 paymentId);
// kind 0: id is a settlement id; kind 2: id is a waybill id whose freight
// settlement is looked up first ("未找到相应的单据号！" unless exactly one).
void ShowCustomerSettlement(int kind, qint64 id);
void ShowLogView(int kind, qint64 rowId);
// "托运单"/"信息追加" goods status, "装车单" loading list, "交款单" payment
// slip, "结算单" settlement view; any other text opens nothing.
void OpenDocument(const QString &documentType, qint64 id);

void BuildWaybillOperationsMenu(QMenu *submenu, qint64 tydid);
void BuildWaybillQueriesMenu(QMenu *submenu, qint64 tydid);

} // namespace common
