/*
 * Holds one program-wide RelatedDocumentOpeners in a function-local static and forwards each Show,
 * Open or Build call to the matching member. SetRelatedDocumentOpeners replaces the whole set at
 * once. Any member left empty makes its call do nothing, as does every call before the first set.
 */
#include "freight/common/RelatedDocuments.h"

#include <utility>

namespace common {

namespace {

RelatedDocumentOpeners &openers()
{
    static RelatedDocumentOpeners o;
    return o;
}

// Calls the registered opener, if there is one.
template <typename F, typename... A> void pass(const F &f, A &&...args)
{
    // An empty std::function is skipped, because calling one would throw std::bad_function_call.
    if (f)
        f(std::forward<A>(args)...);
}

} // namespace

void SetRelatedDocumentOpeners(RelatedDocumentOpeners o)
{
    openers() = std::move(o);
}

void ShowGoodsStatus(qint64 tydid) { pass(openers().showGoodsStatus, tydid); }
void ShowLoadingList(qint64 zcdid) { pass(openers().showLoadingList, zcdid); }
void ShowPaymentList(qint64 paymentId) { pass(openers().showPaymentList, paymentId); }
void ShowCustomerSettlement(int kind, qint64 id) { pass(openers().showCustomerSettlement, kind, id); }
void ShowLogView(int kind, qint64 rowId) { pass(openers().showLogView, kind, rowId); }
void OpenDocument(const QString &documentType, qint64 id) { pass(openers().openDocument, documentType, id); }
void BuildWaybillOperationsMenu(QMenu *submenu, qint64 tydid) { pass(openers().buildWaybillOperationsMenu, submenu, tydid); }
void BuildWaybillQueriesMenu(QMenu *submenu, qint64 tydid) { pass(openers().buildWaybillQueriesMenu, submenu, tydid); }

} // namespace common
