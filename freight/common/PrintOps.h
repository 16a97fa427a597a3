#pragma once
// Plain logic of the report host: the query of every print (text and bound
// values), the header texts the prints put into their named memos, and the
// calculated fields of the host's three datasets (waybill rows, loading
// lists, cash-book rows), worked out from the fee rules.
#include "platform/db/Db.h"
#include "platform/report/DataSet.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace common {

// Ids of an id list ("7,9," — every id followed by a comma; a last piece
// without one counts too). Pieces that are not whole numbers are left out.
QList<qint64> ParseIdList(const QString &list);
// Every t_tyd column for a waybill dataset, each prefixed by the table
// alias (when given), with ifjs read as 0. A settlement slip lists the
// waybills its settlement has closed, and the report works the settlement
// columns out for open waybills only; read as open, the slip shows the
// amounts each waybill was settled for, at posting and on every reprint.
QString WaybillColumnsReadOpen(const QString &alias = {});


// The query of a report dataset: its SQL and the values bound to it.
struct ReportQuery {
    QString sql;
    std::vector<std::pair<QString, QVariant>> params;
};
// Sets the query on a host dataset and opens it.
void OpenReportQuery(report::CalcQuery &dataset, const ReportQuery &q);

// The memo texts of a print header, by memo name, in the order they are set.
using MemoTexts = std::vector<std::pair<QString, QString>>;

// The waybill of that number for the waybill layouts: a live one before a
// deleted one, then the lowest id.
ReportQuery WaybillByNumberQuery(const QString &tydh);
// The waybill of that id.
ReportQuery WaybillByIdQuery(qint64 id);
// Whether exactly one waybill has that id.
bool WaybillIdExists(db::Connection &c, qint64 id);

// The waybills of a loading list in the order they were loaded.
ReportQuery LoadingListWaybillsQuery(qint64 zcdId);
// The loading list's header memos (Memo_zcwd ... Memo_zctime); none when
// there is no loading list of that id.
std::optional<MemoTexts> LoadingListMemos(db::Connection &c, qint64 zcdId, const QDate &today);

// The v_tyd rows of an id list; orderTail one of the fixed orders the lists
// use ("order by optime" with or without a leading blank ...), any other
// tail leaves the rows unordered.
ReportQuery WaybillListQuery(const QString &idList, const QString &orderTail);
// The order tail of the waybill-list print of the settlement lists.
inline const QString OrderByEntryTime = QStringLiteral(" order by optime");
// The t_paymentdetail rows of an id list.
ReportQuery PaymentListQuery(const QString &idList);

// The waybills a freight settlement closed, read as open.
ReportQuery CustomerSettlementQuery(qint64 calculateId);
// Its memos (memo_ysje, memo_gz, Date, memo_jstime); none when there is no
// settlement of that id.
std::optional<MemoTexts> CustomerSettlementMemos(db::Connection &c, qint64 calculateId, const QDate &today);

// The calculated fields of one row of each host dataset.
void WaybillCalcFields(const db::Query &row, report::CalcRow &calc);
void LoadingListCalcFields(const db::Query &row, report::CalcRow &calc);
void CashBookCalcFields(const db::Query &row, report::CalcRow &calc);

} // namespace common
