// The write operations, each its whole transaction: saving a waybill,
// confirming a loading list of 100 waybills, posting a freight settlement of
// 100 waybills, handing in 1,000 cash-book rows. Each run writes new rows on
// the benchmark's own copy of the database.
#include "bench/million/Bench.h"

#include "freight/intake/HwzcoverOps.h"
#include "freight/intake/TydinputOps.h"
#include "freight/settlement/JkqdOps.h"
#include "freight/settlement/VipjsOps.h"
#include "freight/settlement/VipjsoverOps.h"
#include "freight/common/Codes.h"
#include "freight/common/Globe.h"

#include <QDateTime>

using namespace text;

using namespace common;

using namespace settlement;

namespace {

using P = std::vector<std::pair<QString, QVariant>>;

// Runs sql with each named parameter bound as its string form and collects the first column of
// every row as a qint64, in the query's row order; no rows gives an empty list.
QList<qint64> ids(db::Connection &c, const QString &sql, const P &p = {})
{
    db::Query q(c, sql);
    for (const auto &[k, v] : p)
        q.bind(k, v.toString());
    q.open();
    QList<qint64> out;
    for (q.first(); !q.eof(); q.next())
        out << q.value(0).toLongLong();
    return out;
}

// Raised before each waybill save so every saved waybill gets its own receiver mobile: the first
// save gives "13700000001", the second "13700000002".
int serial = 0;
QList<qint64> nextStock;       // the waybills the next loading run loads
// Their figures, as the loading dialog shows them (read untimed).
std::vector<intake::ShownWaybill> nextShown;
QList<qint64> nextSettlement;  // the waybills the next settlement run posts
// The slip the last hand-in created; its after step reopens that slip's rows and deletes the slip.
qint64 lastSlip = 0;
// The rows the hand-in list shows, read untimed before each hand-in.
QList<qint64> shownCashRows;

// The next 100 stock waybills to Beijing and their shown figures.
void readNextStock(db::Connection &c)
{
    // Ordered by id, so each read takes the lowest 100 matching stock ids; with fewer than 100
    // left the confirm's ticket check fails and the action is reported as failed.
    nextStock = ids(c, QStringLiteral("select id from t_tyd where hwstatus=4 and ifdel=0 and "
                                      "sendnet=:l and recnet=:r order by id limit 100"),
                    P{{QStringLiteral("l"), LocalNetName}, {QStringLiteral("r"), QStringLiteral("北京")}});
    // Cleared and refilled together with nextStock, so nextShown holds one entry per id, in the
    // same order.
    nextShown.clear();
    for (qint64 id : nextStock) {
        // One read per waybill, 100 in all; this runs only in the untimed setup and after steps.
        db::Query q(c, QStringLiteral("select * from t_tyd where id=:id"));
        q.bind(QStringLiteral("id"), id);
        q.open();
        nextShown.push_back(intake::ShownWaybill::fromRow(q));
    }
}

} // namespace

BENCH_ACTIONS(writeActions)
{
    // Neither setup nor best query nor after step, so only the program's time is reported.
    bench::add({QStringLiteral("saving a waybill"), bench::Bound::Write, {},
                [](bench::Context &c) {
                    intake::WaybillEntry w;
                    w.sendnet = LocalNetName;
                    w.recnet = QStringLiteral("北京");
                    w.vipname = QStringLiteral("张三");
                    w.vipmobile = QStringLiteral("13800000001");
                    w.recname = QStringLiteral("李四");
                    w.recmobile = QStringLiteral("1370000%1").arg(++serial, 4, 10, QLatin1Char('0'));
                    w.fyffs = PaymentMethod::PayNow;
                    w.totalFreight = w.sendyf = Currency::fromYuan(100);
                    w.sendfytotel = Currency::fromYuan(100);
                    w.hwname = QStringLiteral("服装");
                    w.hwnum = 3;
                    w.getdatetime = QDateTime::currentDateTime();
                    // The waybill number is made before saving and passed to SaveWaybill again as
                    // its last argument.
                    w.tydh = intake::MakeWaybillNumber(c.conn, w.getdatetime);
                    w.huono = intake::MakeGoodsNumber(c.conn, w.recnet, w.getdatetime, w.hwnum);
                    const intake::SaveResult r = intake::SaveWaybill(c.conn, w, 0, {}, w.tydh);
                    // A result other than Saved throws, and main's catch counts the action as
                    // failed.
                    if (r.kind != intake::SaveResult::Saved)
                        throw db::DbError(QStringLiteral("waybill not saved"));
                }});

    // Setup reads the first 100, best is empty, after reads the next 100, and the last argument
    // sets two timed runs. The warm-up and two runs use 300 waybills.
    bench::add({QStringLiteral("confirming a loading list of 100"), bench::Bound::Write,
                [](bench::Context &c) { readNextStock(c.conn); },
                [](bench::Context &c) {
                    intake::LoadingEntry e;
                    e.destination = QStringLiteral("北京");
                    e.destinationId = bench::rawValue(c.conn, QStringLiteral("select id from t_netinfo where netname='北京'"))
                                          .toLongLong();
                    // The vehicle is fixed at id 1, and its vin fills both vehicle and vin.
                    e.vehicleId = 1;
                    e.vehicle = e.vin = bench::rawValue(c.conn, QStringLiteral("select vin from t_carinfo where id=1")).toString();
                    e.siji = QStringLiteral("王师傅");
                    e.zcfff = 800;
                    e.loadingDate = QDateTime::currentDateTime();
                    // The same list fills ids and chosen, so every loaded waybill counts as
                    // chosen; the check below expects exactly 100 tickets.
                    e.ids = e.chosen = nextStock;
                    e.shown = nextShown;
                    const intake::ConfirmResult r = intake::ConfirmLoading(c.conn, e, QDateTime::currentDateTime());
                    if (r.kind != intake::ConfirmResult::Saved || r.tickets != 100)
                        throw db::DbError(QStringLiteral("loading list not saved: ") + r.message);
                },
                {},
                // The next run loads the next 100 stock waybills (untimed).
                [](bench::Context &c) { readNextStock(c.conn); },
                // The warm-up and each run load 100 of the destination's
                // stock (about 400 in the generated database).
                2});

    // mid(0, 100) takes at most the first 100 candidates of an unfiltered read; fewer candidates
    // make the line-count check below throw.
    bench::add({QStringLiteral("posting a settlement of 100"), bench::Bound::Write,
                [](bench::Context &c) { nextSettlement = ReadFreightCandidates(c.conn, {}).mid(0, 100); },
                [](bench::Context &c) {
                    FreightSettlementInput in;
                    in.chosen = nextSettlement;
                    in.lines = ReadFreightLines(c.conn, nextSettlement);
                    in.time = QDateTime::currentDateTime();
                    // The post is counted as failed when it returns zero or less, or when other
                    // than 100 lines were read.
                    if (PostFreightSettlement(c.conn, in) <= 0 || in.lines.size() != 100)
                        throw db::DbError(QStringLiteral("settlement not posted"));
                },
                {},
                [](bench::Context &c) { nextSettlement = ReadFreightCandidates(c.conn, {}).mid(0, 100); }});

    bench::add({QStringLiteral("handing in 1,000 cash rows"), bench::Bound::Write,
                // Operator 2's open rows beyond 1,000 are put aside.
                [](bench::Context &c) {
                    // limit -1 offset 1000 selects every open row of operator 2 after the first
                    // 1000 by id; moving them to operator -2 leaves at most 1000 rows open.
                    bench::rawRows(c.conn, QStringLiteral("update t_paymentdetail set operid=-2 where id in (select id from "
                                                          "t_paymentdetail where paymentid=0 and operid=2 order by id "
                                                          "limit -1 offset 1000)"));
                    shownCashRows.clear();
                    // Read in id order, the same rows the update above left open for operator 2.
                    db::Query q(c.conn, QStringLiteral("select id from t_paymentdetail where paymentid=0 and operid=2 order by id"));
                    q.open();
                    for (q.first(); !q.eof(); q.next())
                        shownCashRows << q.toInt64(QStringLiteral("id"));
                },
                [](bench::Context &c) {
                    const settlement::HandInResult r = settlement::HandInOpenRows(c.conn, shownCashRows);
                    // Fewer than 1000 rows handed in means the setup did not leave a full list
                    // open.
                    if (r.rows < 1000)
                        throw db::DbError(QStringLiteral("hand-in of %1 rows").arg(r.rows));
                    lastSlip = r.slipId;
                },
                {},
                // The same rows open again for the next run (untimed).
                [](bench::Context &c) {
                    // Reopens the slip's rows and then deletes the slip, so the next run hands in
                    // the same 1000 rows.
                    bench::rawRows(c.conn, QStringLiteral("update t_paymentdetail set paymentid=0 where paymentid=:s"),
                                   P{{QStringLiteral("s"), lastSlip}});
                    bench::rawRows(c.conn, QStringLiteral("delete from t_Payment where id=:s"), P{{QStringLiteral("s"), lastSlip}});
                }});
}
