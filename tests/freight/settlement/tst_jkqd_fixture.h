/*
 * Helpers that fill a fresh test database with cash-book rows in t_paymentdetail and payment slips
 * in t_Payment, and read back what the dialogs display. They run on tsql::conn(), so each test's
 * init has to create its fixture::Database and log in before any helper is called. A cash row with
 * paymentid 0 is open, and a hand-in moves it onto the slip's id. threeOpenRows gives the usual
 * scene of three open rows for operator 1 plus two rows that must not be taken, and texts and
 * columnTexts turn recorded message boxes and grid columns into string lists for QCOMPARE.
 */
#pragma once
// Shared by the widget tests of the hand-in list (交款清单), the payment
// confirmation (交款确认) and the payment query (交款查询): a fresh database
// with cash-book rows and slips, driven as the operator would.
#include "freight/settlement/Jkcx.h"
#include "freight/settlement/Jkqd.h"
#include "freight/settlement/Jkqr.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Print.h"
#include "platform/report/Preview.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/masterdata/Drive.h"
#include "tests/support/Events.h"
#include "tests/support/Fixture.h"
#include "tests/support/Sql.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

using tsql::conn;
using tsql::exec;
using tsql::rows;
using tsql::one;

// outgoings gives the direction, 1 for income and -1 for expense; payje goes through
// Currency::fromString so a text such as 100.25 keeps its fen, while xgid, fyname and opername are
// fixed.
inline void cashRow(int paymentid, int operid, const QString &optime, const QString &payje, int outgoings,
             const QString &memo, const QString &xgtype = QStringLiteral("托运单"))
{
    db::Query q(conn(), QStringLiteral(
        "insert into t_paymentdetail(paymentid,xgid,xgtype,outgoings,operid,optime,jkcontent,payje,fyname,opername) "
        "values(:p,7,:t,:o,:op,:time,:memo,:je,'收取货物','某人')"));
    q.bind(QStringLiteral("p"), paymentid).bind(QStringLiteral("t"), xgtype).bind(QStringLiteral("o"), outgoings)
        .bind(QStringLiteral("op"), operid).bind(QStringLiteral("time"), optime)
        .bind(QStringLiteral("je"), text::Currency::fromString(payje)).bind(QStringLiteral("memo"), memo);
    q.exec();
}

// status follows SlipStatusText: 1 待交款, 2 待审核, 3 已交款; totel defaults to 10 and ifsel to 0, and
// examiner and payee stay blank.
inline void slip(int id, int operid, const QString &opername, const QString &optime, int status, const QString &no,
          const QString &totel = QStringLiteral("10"), const QString &ifsel = QStringLiteral("0"))
{
    db::Query q(conn(), QStringLiteral(
        "insert into t_Payment(id,operid,optime,status,totel,examineid,payeeid,payeetime,paymentno,opername,ifsel) "
        "values(:id,:op,:t,:s,:totel,'','','交款时',:no,:name,:sel)"));
    q.bind(QStringLiteral("id"), id).bind(QStringLiteral("op"), operid).bind(QStringLiteral("t"), optime)
        .bind(QStringLiteral("s"), status).bind(QStringLiteral("no"), no).bind(QStringLiteral("name"), opername)
        .bind(QStringLiteral("sel"), ifsel).bind(QStringLiteral("totel"), text::Currency::fromString(totel));
    q.exec();
}

// A time of this month (the lists open on the current month).
inline QString thisMonth(int day, const QString &time)
{
    const QDate today = QDate::currentDate();
    // The day is clamped to today, so on the 1st a day of 2 becomes 1 and the date is never after
    // today.
    return QDate(today.year(), today.month(), std::min(day, today.day())).toString(Qt::ISODate) + u' ' + time;
}

inline QStringList texts(const ui::MessageRecorder &rec)
{
    QStringList l;
    for (const auto &b : rec.boxes)
        l << b.text;
    return l;
}

inline QStringList columnTexts(ui::ListGrid *g, int column)
{
    QStringList l;
    for (int r = 0; r < g->rowCount(); ++r)
        l << g->cellText(r, column);
    return l;
}

inline void clickCell(ui::ListGrid *g, int row, int column)
{
    QTableView *v = g->view();
    // visualRect gives viewport coordinates, so the click goes to the viewport at the cell's
    // centre.
    const QRect rect = v->visualRect(v->model()->index(row, column));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, rect.center());
}

// Operator 1's open rows total 12.5 + 13.5 − 3.5 = 22.5; 别人的 belongs to operator 2 and 已交 sits on
// slip 9, so neither is open for operator 1.
inline void threeOpenRows()
{
    cashRow(0, 1, "2025-03-01 08:00:00", "12.5", 1, "甲");
    cashRow(0, 1, "2025-03-01 09:00:00", "13.5", 1, "乙");
    cashRow(0, 1, "2025-03-02 10:00:00", "3.5", -1, "丙", QStringLiteral("装车单"));
    cashRow(0, 2, "2025-03-01 08:30:00", "100", 1, "别人的");
    cashRow(9, 1, "2025-02-01 08:00:00", "50", 1, "已交");
}

using fixture::OtherCopy;

} // namespace
