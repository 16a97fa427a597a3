#pragma once
// The related documents: openers that show a document's own dialog for an
// id (no owner, modal), the dispatcher by document type, and the two waybill
// popup submenus.
#include <QString>
#include <QtGlobal>

class QMenu;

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
