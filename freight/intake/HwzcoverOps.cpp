/*
 * Holds the database side of the loading dialog: loading-list numbers, the listed-waybill query
 * and columns, the drop-down candidates, the checks, the confirm and the print. ConfirmLoading
 * repeats CheckLoading, then in one transaction re-reads the branch, the vehicle and every chosen
 * waybill, and compares them with what the dialog showed. Only after that does it write the list,
 * its lines, the waybill statuses, the logs and any payment. PrintCurrentLoadingList prints only
 * while the stored figures still equal the shown ones.
 */
#include "freight/intake/HwzcoverOps.h"

#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Print.h"
#include "freight/common/Writers.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/ui/Dialog.h"

#include <QSet>

using namespace text;

using namespace common;

namespace intake {

namespace {

// Makes a LIKE pattern for a substring: "ab" becomes "%ab%".
QString contains(const QString &text)
{
    return u'%' + text + u'%';
}

} // namespace

// ---------------------------------------------------------------- numbers

bool LoadingListNumberTaken(db::Connection &c, const QString &zcdh)
{
    // True when any loading list already carries this number.
    db::Query q(c, QStringLiteral("select id from t_zcd where zcdh=:zcdh limit 1"));
    q.bind(QStringLiteral("zcdh"), zcdh);
    q.open();
    return !q.isEmpty();
}

QString LoadingListNumber(db::Connection &c, const QDate &loadingDate, const QDateTime &now)
{
    // The head is the local branch number followed by the loading date as yyMMdd.
    const QString head = LocalNetNo + loadingDate.toString(QStringLiteral("yyMMdd"));
    qint64 serial = NextLoadingListSerial(3, now).toLongLong();
    // The serial is padded to three digits, so 7 becomes 007; rightJustified does not truncate, so
    // 1000 stays four digits long.
    auto number = [&](qint64 n) { return head + QString::number(n).rightJustified(3, u'0'); };
    // Taken numbers are skipped one by one: when the head plus 007 exists, 008 is tried next.
    while (LoadingListNumberTaken(c, number(serial)))
        ++serial;
    return number(serial);
}

// ---------------------------------------------------------------- the listed waybills

ui::GridQuery ListedWaybillsQuery(const QList<qint64> &ids)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_tyd");
    // The condition 1=2 keeps an empty choice as a valid query that returns no rows.
    if (ids.isEmpty()) {
        q.where = QStringLiteral("1=2");
        return q;
    }
    // Status and deletion are not filtered here, so the grid shows each chosen waybill in its
    // current state; ConfirmLoading judges the stock.
    q.where = db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")) + QStringLiteral(" and recnet<>:localnet");
    q.params.bind(QStringLiteral("ids"), db::IdArray(ids));
    q.params.bind(QStringLiteral("localnet"), LocalNetName);
    return q;
}

// The footers give the dialog its totals: the huono count is the ticket count and the hwnum sum is
// the piece count.
std::vector<ui::GridColumn> ListedColumns()
{
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 135).textFooter(QStringLiteral("总计")),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter(),
        ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 40).sumFooter(),
        ui::GridColumn(QStringLiteral("dshk"), QStringLiteral("代收货款"), 70)
            .withFormat(QStringLiteral("0.00")).colored(Qt::red, true).sumFooter(QStringLiteral("0.00")),
        ui::GridColumn(QStringLiteral("recyf"), QStringLiteral("提付运费"), 70)
            .withFormat(QStringLiteral("0.00")).colored(Qt::red, true).sumFooter(QStringLiteral("0.00")),
        ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人"), 60),
        ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话"), 100),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 60),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("发货电话"), 100),
        ui::GridColumn(QStringLiteral("hwname"), QStringLiteral("货物名称"), 70),
        ui::GridColumn(QStringLiteral("hwbz"), QStringLiteral("包装方式"), 60),
    };
}

// ---------------------------------------------------------------- drop-downs

std::vector<VehicleCandidate> VehicleCandidates(db::Connection &c, const QString &text)
{
    const QString t = TrimEntry(text);
    // Only vehicles with status 0 are offered. An empty text lists them all, and one pattern
    // parameter serves all three LIKE tests.
    QString sql = QStringLiteral("select id,carno,vin,carhoner,carmobile from t_carinfo where status=0");
    if (!t.isEmpty())
        sql += QStringLiteral(" and (carno like :p or vin like :p or carmobile like :p)");
    // Ordering by id keeps rows in the same order between searches.
    sql += QStringLiteral(" order by id");
    db::Query q(c, sql);
    if (!t.isEmpty())
        q.bind(QStringLiteral("p"), contains(t));
    q.open();
    std::vector<VehicleCandidate> out;
    for (q.first(); !q.eof(); q.next()) {
        out.push_back({q.toInt64(QStringLiteral("id")), q.str(QStringLiteral("carno")), q.str(QStringLiteral("vin")),
                       q.str(QStringLiteral("carhoner")), q.str(QStringLiteral("carmobile"))});
    }
    return out;
}

std::vector<BranchCandidate> BranchCandidates(db::Connection &c, const QString &text)
{
    return RemoteBranchChoices(c, text);
}

// Searches the cached remote branches for an exact name match; the first match wins, and no match
// gives 0.
qint64 RemoteBranchId(const QString &netname)
{
    for (const Tnetfk &b : RemoteBranches) {
        if (b.netname == netname)
            return b.id;
    }
    return 0;
}

QStringList LoadingListValues(db::Connection &c, const QString &column)
{
    // The column is one of the program's own names, never typed text.
    Q_ASSERT(column == QLatin1String("dhr") || column == QLatin1String("vin") || column == QLatin1String("siji"));
    // The column name is pasted into the SQL, hence the assert; group by yields each value once.
    db::Query q(c, QStringLiteral("select ") + column + QStringLiteral(" as v from t_zcd group by ") + column);
    q.open();
    QStringList l;
    for (q.first(); !q.eof(); q.next()) {
        const QString v = q.str(QStringLiteral("v"));
        if (!v.isEmpty())
            l << v;
    }
    return l;
}

// ---------------------------------------------------------------- confirming

const QString VehicleGoneText = QStringLiteral("所选的车辆已经被删除，请重新选择车辆！");

// The checks run in this order, so a missing operator is reported before a missing choice. The
// shown ids, not the chosen ones, must be non-empty.
QString CheckLoading(const LoadingEntry &e)
{
    if (OperatorId == 0)
        return QStringLiteral("您没有操作权限！");
    if (e.ids.isEmpty())
        return QStringLiteral("您没有选择托运单，无法进行装车！");
    if (TrimEntry(e.destination).isEmpty() || e.destinationId < 1)
        return QStringLiteral("您没有选择到货网点，无法进行装车！");
    if (TrimEntry(e.vehicle).isEmpty() || e.vehicleId < 1)
        return QStringLiteral("您没有选择车辆，无法进行装车！");
    // A negative vehicle freight would be settled later as money owed to
    // the vehicle the wrong way round.
    const qint64 ceiling = MoneyCeiling.truncYuan();
    auto range = [&](const QString &caption) {
        return ui::RangeMessage(caption, Currency(), Currency::fromYuan(ceiling), 0);
    };
    // Only whole yuan from 0 to the truncated money ceiling pass; 0 is allowed on both sides.
    if (e.zcfff < 0 || e.zcfff > ceiling)
        return range(QStringLiteral("装车方付运费"));
    if (e.recff < 0 || e.recff > ceiling)
        return range(QStringLiteral("卸车方付运费"));
    return {};
}

ConfirmResult ConfirmLoading(db::Connection &c, const LoadingEntry &e, const QDateTime &now)
{
    ConfirmResult res;
    res.message = CheckLoading(e);
    if (!res.message.isEmpty()) {
        res.kind = ConfirmResult::Invalid;
        return res;
    }
    try {
        db::Transaction t(c);

        // The list goes to the picked branch under that branch's own name.
        {
            // The destination is read by id and must be a row with localnet=0. Its stored netname
            // becomes res.destination and is both written to the list and compared with each
            // waybill's recnet.
            db::Query q(c, QStringLiteral("select netname from t_netinfo where id=:id and localnet=0"));
            q.bind(QStringLiteral("id"), e.destinationId);
            q.open();
            if (q.recordCount() != 1) {
                res.kind = ConfirmResult::Invalid;
                res.message = QStringLiteral("您没有选择到货网点，无法进行装车！");
                return res;
            }
            res.destination = q.str(QStringLiteral("netname"));
        }

        // The picked vehicle is read again too: another copy may have deleted
        // it since (it may, while no loading list names it), and a list whose
        // vehicle is gone could never be settled with it. Every vehicle state
        // may be loaded (the picker offers them all).
        {
            db::Query q(c, QStringLiteral("select id from t_carinfo where id=:id"));
            q.bind(QStringLiteral("id"), e.vehicleId);
            q.open();
            if (q.isEmpty()) {
                res.kind = ConfirmResult::Stale;
                res.message = VehicleGoneText;
                return res;
            }
        }

        // The chosen waybills are read again inside the transaction, under
        // the conditions that made them stock for this list: what is loaded
        // is exactly what was chosen and shown, and nothing else.
        struct Row {
            qint64 id;
            QString tydh;
            qint64 pieces;
            bool settled;
            bool stock;
            QString recnet;
            bool sameDest;
            WaybillAmounts amounts;
        };
        std::vector<Row> rows;
        {
            // The two id lists are compared as sets, ignoring order and duplicates. Five chosen
            // ids of which four were shown give the message with 5 and 4.
            const QSet<qint64> chosen(e.chosen.cbegin(), e.chosen.cend());
            const QSet<qint64> shown(e.ids.cbegin(), e.ids.cend());
            if (chosen != shown) {
                res.kind = ConfirmResult::Stale;
                res.message = QStringLiteral("选择了%1张托运单，能装车的只有%2张，有托运单已经不存在或已改为本地到货，不能装车！")
                                  .arg(chosen.size()).arg((chosen & shown).size());
                return res;
            }
            // The names compare as the columns do (without case).
            db::Query q(c, QStringLiteral("select *,sendnet=:localnet as here,recnet=:dest as samedest from t_tyd where ")
                               + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids"))
                               + QStringLiteral(" and recnet<>:localnet"));
            q.bind(QStringLiteral("ids"), db::IdArray(e.ids))
                .bind(QStringLiteral("localnet"), LocalNetName)
                .bind(QStringLiteral("dest"), res.destination);
            q.open();
            QHash<qint64, Row> byId;
            for (q.first(); !q.eof(); q.next()) {
                const qint64 id = q.toInt64(QStringLiteral("id"));
                // stock holds the three conditions that made the waybill stock: not deleted,
                // awaiting loading and sent from the local branch.
                byId.insert(id, Row{id, q.str(QStringLiteral("tydh")), q.toInt64(QStringLiteral("hwnum")),
                                    q.toBool(QStringLiteral("ifjs")),
                                    !q.toBool(QStringLiteral("ifdel"))
                                        && q.toInt(QStringLiteral("hwstatus")) == int(GoodsStatus::AwaitingLoading)
                                        && q.toBool(QStringLiteral("here")),
                                    q.str(QStringLiteral("recnet")), q.toBool(QStringLiteral("samedest")),
                                    WaybillAmounts::fromRow(q)});
            }
            QHash<qint64, ShownWaybill> shownFigures;
            for (const ShownWaybill &s : e.shown)
                shownFigures.insert(s.id, s);
            auto changedText = [](const QString &tydh) {
                return QStringLiteral("托运单号为") + tydh + QStringLiteral("的货物已经装车、删除或修改，不能装车！");
            };
            // A duplicated id is handled once, so it adds to the tickets and pieces only once.
            QSet<qint64> seen;
            for (qint64 id : e.ids) {
                if (seen.contains(id))
                    continue;
                seen.insert(id);
                // Checks are made in order: the waybill must exist, be stock and head for the
                // picked destination, and the first failure ends the confirm as Stale.
                const auto it = byId.constFind(id);
                if (it == byId.constEnd()) {
                    res.kind = ConfirmResult::Stale;
                    res.message = QStringLiteral("所选的托运单已经不存在或已改为本地到货，不能装车！");
                    return res;
                }
                if (!it->stock) {
                    res.kind = ConfirmResult::Stale;
                    res.message = changedText(it->tydh);
                    return res;
                }
                if (!it->sameDest) {
                    res.kind = ConfirmResult::Stale;
                    res.message = QStringLiteral("托运单号为") + it->tydh + QStringLiteral("的货物到货网点是")
                                + it->recnet + QStringLiteral("，不是") + res.destination
                                + QStringLiteral("，不能装在这张装车单上！");
                    return res;
                }
                // The pieces and amounts the operator saw are the ones stored
                // now, so the list's totals are the ones confirmed.
                const auto figures = shownFigures.constFind(id);
                if (figures == shownFigures.constEnd()
                    || !figures->sameFigures(ShownWaybill{it->id, it->pieces, it->amounts})) {
                    res.kind = ConfirmResult::Stale;
                    res.message = changedText(it->tydh);
                    return res;
                }
                rows.push_back(*it);
            }
        }
        // The totals are summed from the rows just checked, not taken from the dialog's boxes.
        for (const Row &r : rows) {
            ++res.tickets;
            res.pieces += r.pieces;
        }

        // The list number is computed again inside the transaction; the number the dialog showed
        // is not used.
        res.zcdh = LoadingListNumber(c, e.loadingDate.date(), now);
        const QString stamp = dates::toChinese(now);
        db::Query ins(c, QStringLiteral(
            "insert into t_zcd (zcdh,zcwd,dhwd,vin,siji,dhr,totelnum,totelhs,zcfff,recff,clid,optime,ifjs,jsdate,"
            "operid,opername,ncontent) values(:zcdh,:zcwd,:dhwd,:vin,:siji,:dhr,:totelnum,:totelhs,:zcfff,:recff,"
            ":clid,:optime,:ifjs,:jsdate,:operid,:opername,:ncontent)"));
        // ifjs is true when the vehicle freight is paid now, and jsdate then carries the stamp; a
        // list on account gets an empty jsdate.
        ins.bind(QStringLiteral("zcdh"), res.zcdh)
            .bind(QStringLiteral("zcwd"), LocalNetName)
            .bind(QStringLiteral("dhwd"), res.destination)
            .bind(QStringLiteral("vin"), TrimEntry(e.vin))
            .bind(QStringLiteral("siji"), TrimEntry(e.siji))
            .bind(QStringLiteral("dhr"), TrimEntry(e.dhr))
            .bind(QStringLiteral("totelnum"), res.pieces)
            .bind(QStringLiteral("totelhs"), res.tickets)
            .bind(QStringLiteral("zcfff"), Currency::fromYuan(e.zcfff))
            .bind(QStringLiteral("recff"), Currency::fromYuan(e.recff))
            .bind(QStringLiteral("clid"), e.vehicleId)
            .bind(QStringLiteral("optime"), e.loadingDate)
            .bind(QStringLiteral("ifjs"), !e.onAccount)
            .bind(QStringLiteral("jsdate"), e.onAccount ? QString() : stamp)
            .bind(QStringLiteral("operid"), OperatorId)
            .bind(QStringLiteral("opername"), OperatorName)
            .bind(QStringLiteral("ncontent"), TrimEntry(e.remark));
        // The new list's id links the lines, logs and payment written below.
        res.id = ins.insert();

        // The statements are prepared once and rebound for each row.
        db::Query line(c, QStringLiteral("insert into t_zcdmx (tydid,zcdid) values(:tydid,:zcdid)"));
        // Only a waybill still in stock is loaded.
        const QString inStock = QStringLiteral("hwstatus=%1").arg(int(GoodsStatus::AwaitingLoading));
        // Both updates repeat the stock conditions, so a waybill changed by another session after
        // the read matches no row.
        db::Query closed(c, QStringLiteral(
            "update t_tyd set hwstatus=:s, overtime=:overtime where id=:id and ifdel=0 and ") + inStock);
        db::Query open(c, QStringLiteral("update t_tyd set hwstatus=:s where id=:id and ifdel=0 and ") + inStock);
        for (const Row &r : rows) {
            line.bind(QStringLiteral("tydid"), r.id).bind(QStringLiteral("zcdid"), res.id);
            line.exec();
            int changed;
            // A settled waybill goes straight to Closed with an overtime stamp; any other waybill
            // waits for close.
            if (r.settled) {
                closed.bind(QStringLiteral("s"), int(GoodsStatus::Closed))
                    .bind(QStringLiteral("overtime"), stamp)
                    .bind(QStringLiteral("id"), r.id);
                changed = closed.exec();
            } else {
                open.bind(QStringLiteral("s"), int(GoodsStatus::AwaitingClose)).bind(QStringLiteral("id"), r.id);
                changed = open.exec();
            }
            // Anything but exactly one changed row throws, and the catch turns that into Failed
            // without a commit.
            if (changed != 1)
                throw db::DbError(QStringLiteral("waybill %1 left the stock during loading").arg(r.id));
            LogGoodsStatus(c, r.id, res.id, DocumentType::LoadingList, LogText::LoadedHistory, QString());
        }

        // A payment detail is written only when the freight is paid now and above zero.
        if (!e.onAccount && e.zcfff > 0) {
            AddPaymentDetail(c, res.id, DocumentType::LoadingList, Currency::fromYuan(e.zcfff),
                             int(CashDirection::Expense), CashBookItem::LoadGoods,
                             QStringLiteral("运输费") + QString::number(e.zcfff));
        }
        LogOperation(c, res.id, DocumentType::LoadingList, LogText::Loading);
        t.commit();
        res.kind = ConfirmResult::Saved;
        res.message.clear();
    } catch (const db::DbError &) {
        // The result is reset, so a failure returns no number, id or totals.
        res = ConfirmResult{};
        res.kind = ConfirmResult::Failed;
        res.message = QStringLiteral("操作失败！");
    }
    return res;
}

// ---------------------------------------------------------------- printing

bool ShownFiguresStand(db::Connection &c, const std::vector<ShownWaybill> &shown)
{
    // Returns false when any shown waybill is gone or its stored figures differ. With nothing
    // shown, nothing is compared and the result is true.
    QList<qint64> ids;
    for (const ShownWaybill &s : shown)
        ids << s.id;
    db::Query q(c, QStringLiteral("select * from t_tyd where ") + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")));
    q.bind(QStringLiteral("ids"), db::IdArray(ids));
    q.open();
    QHash<qint64, ShownWaybill> stored;
    for (q.first(); !q.eof(); q.next())
        stored.insert(q.toInt64(QStringLiteral("id")), ShownWaybill::fromRow(q));
    for (const ShownWaybill &s : shown) {
        const auto it = stored.constFind(s.id);
        if (it == stored.constEnd() || !it->sameFigures(s))
            return false;
    }
    return true;
}

QString LoadingChangedText()
{
    return QStringLiteral("装车的托运单已被修改，请重新选择后再打印！");
}

bool PrintCurrentLoadingList(const LoadingPrint &p, int action, const ui::ListGrid *list)
{
    TFrm_print &h = PrintHost();
    // A report that cannot be started ends the print before any query runs.
    if (!h.BeginRun(QStringLiteral("装车单.fr3"), h.frx_tyd))
        return false;
    // The waybills the dialog lists, each as it showed them: then the rows
    // printed add up to the totals the memos print.
    QSet<qint64> listed(p.ids.cbegin(), p.ids.cend());
    // Requires one shown figure per distinct listed id: ids {1, 2, 2} give a set of 2, so two
    // figures are needed.
    const bool complete = qsizetype(p.shown.size()) == listed.size();
    const common::ReportQuery rows{QStringLiteral("select * from t_tyd where ")
                                       + db::IdInCondition(QStringLiteral("id"), QStringLiteral("ids")),
                                   {{QStringLiteral("ids"), db::IdArray(p.ids)}}};
    // The check is handed to OpenAsShown with the refusal text, so the rows are opened only while
    // the check holds.
    auto asShown = [&] {
        return complete && ShownFiguresStand(frm_dm->ADOC, p.shown) && (!list || list->confirmShown());
    };
    if (!OpenAsShown(h.AQ_tyd, rows, asShown, LoadingChangedText()))
        return false;
    h.SetReportMemoText(QStringLiteral("Memo_zcwd"), LocalNetName);
    h.SetReportMemoText(QStringLiteral("Memo_dhwd"), TrimEntry(p.destination));
    h.SetReportMemoText(QStringLiteral("Memo_dhr"), TrimEntry(p.dhr));
    h.SetReportMemoText(QStringLiteral("Memo_vin"), TrimEntry(p.vin));
    h.SetReportMemoText(QStringLiteral("Memo_siji"), TrimEntry(p.siji));
    h.SetReportMemoText(QStringLiteral("Memo_totelnum"), QString::number(p.pieces));
    h.SetReportMemoText(QStringLiteral("Memo_zcff"), p.zcfff.toString(2));
    h.SetReportMemoText(QStringLiteral("Memo_dhff"), p.recff.toString(2));
    h.SetReportMemoText(QStringLiteral("Memo_totelps"), QString::number(p.tickets));
    h.SetReportMemoText(QStringLiteral("Memo_zcdh"), TrimEntry(p.zcdh));
    // The print date is today, while the loading date comes from the dialog's picker.
    h.SetReportMemoText(QStringLiteral("Memo_ptime"), dates::toChineseDate(QDate::currentDate()));
    h.SetReportMemoText(QStringLiteral("Memo_zctime"), dates::toChineseDate(p.loadingDate));
    return h.FinishRun(action);
}

} // namespace intake
