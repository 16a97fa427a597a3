#pragma once
// Plain logic of the payment confirmation and the payment query: the slip
// filter both screens share, the operators of the 交款人 boxes and their
// layout, the selection marks kept in t_Payment.ifsel and the confirmation,
// which stamps the marked slips in one transaction.
#include "platform/db/Db.h"
#include "platform/db/GridQuery.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <vector>

namespace settlement {

// ---------------------------------------------------------------- the slip filter

struct SlipFilter {
    QString number;              // part of the slip number; trimmed, empty = any
    bool awaitingHandIn = false; // status 1 "待交款"
    bool awaitingReview = false; // status 2 "待审核"
    bool handedIn = false;       // status 3 "已交款"
    QDate from, to;              // optime from `from` 00:00 to the day after `to` 00:00, both included
    QList<qint64> operators;     // ticked 交款人 boxes; empty = every operator
    bool markedOnly = false;     // only the slips with ifsel "1"
};

// The slip list of the confirmation: every column of the slips that pass,
// in the database's order.
ui::GridQuery ConfirmationSlipsQuery(const SlipFilter &f);
// The slip list of the payment query: the same slips, by optime.
ui::GridQuery PaymentQuerySlipsQuery(const SlipFilter &f);
// The cash-book rows of one slip, by optime (the confirmation's detail list).
ui::GridQuery SlipRowsQuery(qint64 slipId);

// ---------------------------------------------------------------- the 交款人 boxes

struct SlipOperator {
    qint64 operid = 0;
    QString opername;
};
// One entry per operator id that has slips, named as on its latest slip
// (an id whose name changed keeps one box), ordered by name, then id.
std::vector<SlipOperator> ReadSlipOperators(db::Connection &c);

// Where the boxes go on a header panel `panelWidth` wide: the first at
// (67, 83), each next one 96 pixels to the right; when the advanced left
// edge passes panelWidth - 100 the next box starts a row 24 pixels lower at
// 67. panelHeight receives the panel's height: with lastBoxRule the top of
// the last box + 30 (the confirmation), otherwise the top at which a next box
// would stand + 30 (the query); 113 without boxes.
std::vector<QPoint> OperatorBoxPositions(int count, int panelWidth, bool lastBoxRule, int *panelHeight);

// ---------------------------------------------------------------- marks

// Every slip of the table marked ("1") or unmarked ("0").
void SetAllSlipMarks(db::Connection &c, bool marked);
// One slip's mark turned over: "1" becomes "0", anything else "1".
void ToggleSlipMark(db::Connection &c, qint64 slipId);
bool SlipMarked(const QString &ifsel);

// ---------------------------------------------------------------- confirmation

struct ConfirmResult {
    enum Kind { Done, NoOperator } kind = Done;
    int confirmed = 0;
    QStringList skipped;   // numbers of the slips that were no longer awaiting review
};
// Confirms the slips that still await review (status 2), in one
// transaction: status 3 "已交款", the operator's name as examiner and payee,
// the moment as examinetime text, and the log row "交款单确认" for each. A
// slip confirmed meanwhile (or not awaiting review) is not stamped again and
// gets no log row; its number goes to `skipped`. A database error rolls
// every write back and is raised (db::DbError). Without an operator nothing
// is written.
ConfirmResult ConfirmSlips(db::Connection &c, const QList<qint64> &slipIds, const QDateTime &when);
// What the operator is told after a confirmation: the empty text when every
// slip was confirmed ("操作成功！" is shown then).
QString ConfirmOutcomeText(const ConfirmResult &r);

} // namespace settlement
