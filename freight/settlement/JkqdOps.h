#pragma once
// Plain logic of the payment list: which cash-book rows each of its three
// views lists, the two calculated columns of a row, the payment-slip number
// and the hand-in, which puts the operator's open rows on one new slip in
// one transaction.
#include "freight/common/WaybillRows.h"
#include "platform/db/Db.h"
#include "platform/text/Currency.h"
#include "platform/ui/ListGrid.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace settlement {

// ---------------------------------------------------------------- a cash-book row

// "收入" for direction 1, "支出" for -1, empty for any other value.
QString CashDirectionText(int outgoings);
// The status text of a slip: 1 "待交款", 2 "待审核", 3 "已交款", else empty.
QString SlipStatusText(int status);

// "yyyy年MM月dd日HH时mm分ss秒", the form of the slip's stored times.
QString SlipTimeText(const QDateTime &t);

// ---------------------------------------------------------------- the three views

enum class ListView { HandIn, Slip, DueThen };

// What the opener chose: the Tag of the close button (0, a slip id, or minus
// an operator id), the Tag of the hand-in button (minus a slip id) and the
// slip's time, read only by the due-then view.
struct ListSelection {
    ListView view = ListView::HandIn;
    qint64 slipId = 0;       // slip view and due-then view
    qint64 operId = 0;       // hand-in view: the logged-in operator; due-then view: the slip's operator
    QDateTime slipTime;      // due-then view: the slip's optime (to the second)
};
ListSelection SelectView(qint64 closeTag, qint64 handInTag, const QDateTime &slipTime, qint64 loggedInOperator);

// The list of a view: every column of its t_paymentdetail rows, by optime
// (then id). The hand-in view: the operator's open rows; the slip view: the
// slip's rows; the due-then view: the slip operator's rows booked up to the
// slip's time that are on the slip or still open.
ui::GridQuery PaymentListQuery(const ListSelection &s);

// One listed row as the logic reads it.
struct CashRow {
    qint64 id = 0;
    text::Currency payje;
    int outgoings = 0;
    text::Currency fsje;     // common::SignedCashAmount
};
// The rows of a view in list order, read by the list's own condition.
std::vector<CashRow> ReadViewRows(db::Connection &c, const ListSelection &s);

// The header of a slip (t_Payment row); every text empty when there is no
// such row.
struct SlipHeader {
    bool found = false;
    QString paymentno, opername, payeeid, payeetime, examineid, statusText, examinetime;
};
SlipHeader ReadSlipHeader(db::Connection &c, qint64 slipId);

// The ids of every row a list holds, in list order, read right after the
// list opened: what the operator is shown and what an action on "the listed
// rows" must take later (an empty list for a closed grid).
QList<qint64> ListedIds(const ui::ListGrid &g);

// ---------------------------------------------------------------- slip numbers

// Local branch number + operator number + "yyMMdd" of the hand-in + the
// serial, at least two digits; surrounding blanks removed.
QString PaymentSlipNumber(const QString &localNetNo, const QString &operatorNo, const QDate &day, qint64 serial);
// One more than the greatest two-digit numeric tail of every slip number
// (whatever its date, branch or operator); 1 when there is none.
qint64 NextSlipSerial();
bool SlipNumberTaken(db::Connection &c, const QString &paymentno);
// The number of a new slip handed in at `when`: the serial moves on past
// any number a slip already holds, so no two slips share a number (from the
// 100th serial on the tail "00" no longer raises the greatest tail).
QString NewSlipNumber(db::Connection &c, const QDateTime &when);

// ---------------------------------------------------------------- hand-in

struct HandInResult {
    enum Kind { Done, NoOperator, Stale } kind = Done;
    qint64 slipId = 0;
    QString paymentno;
    text::Currency total;
    int rows = 0;
};
// Puts the logged-in operator's open rows on one new slip (status 2), in one
// transaction: the rows are read inside it by the hand-in view's condition,
// the slip's total is the sum of their signed amounts, each row gets the
// slip's id and the log records "操作员交款". When the rows read there are
// not the rows `shown` (handed in meanwhile by another copy, or booked since
// the list was shown), nothing is written and the result is Stale. A
// database error rolls every write back and is raised (db::DbError).
// Without an operator nothing is written.
HandInResult HandInOpenRows(db::Connection &c, const QList<qint64> &shown, const QDateTime &when);
HandInResult HandInOpenRows(db::Connection &c, const QList<qint64> &shown);
// The message of a Stale hand-in.
QString StaleHandInText();

} // namespace settlement
