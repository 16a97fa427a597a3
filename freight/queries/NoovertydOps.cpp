/*
 * Builds the grid queries over t_tyd and the column sets of both waybill lists. Each query starts
 * from the list's own terms; FilterTerms appends the panel's terms and binds their values.
 * WaybillQuery then joins all terms with AND under one select and one order. The two column sets
 * share the party-and-fee block and differ in the settlement column and in where 件数 stands.
 */
#include "freight/queries/NoovertydOps.h"

#include "freight/common/Codes.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Lookups.h"
#include "freight/common/WaybillRows.h"
#include "platform/db/Db.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace queries {

namespace {

// The filter's conditions after the list's own first ones, each joined by
// AND; typed and chosen texts are bound, never written into the SQL.
QStringList FilterTerms(const WaybillQueryFilter &f, ui::GridParams &p)
{
    // The text term uses one :text parameter for all six columns: 138 is bound as %138% and
    // matches any of them that contains 138.
    QStringList terms;
    const QString text = TrimBlank(f.text);
    if (!text.isEmpty()) {
        terms << QStringLiteral("(tydh like :text or huono like :text or vipname like :text or recname like :text"
                                " or vipmobile like :text or recmobile like :text)");
        p.bind(QStringLiteral("text"), QStringLiteral("%") + text + QStringLiteral("%"));
    }
    // Unlike the other terms, the date window is added whatever the filter holds.
    terms << QStringLiteral("getdatetime>=:from and getdatetime<=:to");
    p.bind(QStringLiteral("from"), dates::dayStart(f.from));
    p.bind(QStringLiteral("to"), dates::dayEnd(f.to));
    const QString sendnet = TrimBlank(f.sendnet);
    if (!sendnet.isEmpty()) {
        terms << QStringLiteral("sendnet=:sendnet");
        p.bind(QStringLiteral("sendnet"), sendnet);
    }
    const QString recnet = TrimBlank(f.recnet);
    if (!recnet.isEmpty()) {
        terms << QStringLiteral("recnet=:recnet");
        p.bind(QStringLiteral("recnet"), recnet);
    }
    return terms;
}

// params arrives with the list's own bindings and is moved into q.params before FilterTerms binds
// into it. In the other order the move would wipe out the filter's bindings.
ui::GridQuery WaybillQuery(QStringList first, const WaybillQueryFilter &f, ui::GridParams params)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_tyd");
    q.params = std::move(params);
    first << FilterTerms(f, q.params);
    q.where = first.join(QStringLiteral(" and "));
    q.orderBy = QStringLiteral("sendnet, recnet, getdatetime");
    return q;
}

QStringList DistinctNames(db::Connection &c, const QString &field)
{
    // The field is one of two fixed names, never a typed text.
    return DistinctColumnValues(c, QStringLiteral("t_tyd"), field);
}

ui::GridColumn Text(const char *field, const QString &title, int w)
{
    return ui::GridColumn(QString::fromLatin1(field), title, w);
}

// Money columns show two decimals and sum into the footer in the same format; the width is 62
// unless one is given.
ui::GridColumn Money(const char *field, const QString &title, int w = 62)
{
    return ui::GridColumn(QString::fromLatin1(field), title, w)
        .withFormat(QStringLiteral("0.00"))
        .sumFooter(QStringLiteral("0.00"));
}

// The status text is computed per row by WaybillStatusText, not read from a column.
ui::GridColumn StatusColumn()
{
    return ui::GridColumn(QStringLiteral("stsstr"), QStringLiteral("货物状态"), 130)
        .computed([](const ui::GridRow &r) -> QVariant { return WaybillStatusText(r); });
}

// The columns from 发货网点 to 中转费, alike in both lists.
std::vector<ui::GridColumn> PartyAndFeeColumns()
{
    return {
        Text("sendnet", QStringLiteral("发货网点"), 64),
        Text("recnet", QStringLiteral("到货网点"), 64),
        Text("vipname", QStringLiteral("发货人"), 64),
        Text("vipmobile", QStringLiteral("发货电话"), 90),
        Text("recname", QStringLiteral("收货人"), 64),
        Text("recmobile", QStringLiteral("收货电话"), 90),
        Text("fyffs", QStringLiteral("付运费方式"), 70),
        Money("sendyf", QStringLiteral("现付运费")),
        Money("recyf", QStringLiteral("提付运费")),
        Money("dshk", QStringLiteral("代收货款")),
        Money("bzf", QStringLiteral("保值费"), 50),
        Money("zzfy", QStringLiteral("中转费"), 50),
    };
}

ui::GridColumn PiecesColumn()
{
    return Text("hwnum", QStringLiteral("件数"), 44).sumFooter();
}

// Moves the columns of more onto the end of to, keeping their order.
void Append(std::vector<ui::GridColumn> &to, std::vector<ui::GridColumn> more)
{
    for (ui::GridColumn &c : more)
        to.push_back(std::move(c));
}

} // namespace

ui::GridQuery UnfinishedWaybillQuery(const WaybillQueryFilter &f)
{
    // This list binds no parameters of its own: ifdel=0 and ifjs=0 are literal terms.
    return WaybillQuery({QStringLiteral("ifdel=0"), QStringLiteral("ifjs=0")}, f, {});
}

ui::GridQuery StockWaybillQuery(const WaybillQueryFilter &f, const QString &localNet)
{
    ui::GridParams p;
    p.bind(QStringLiteral("localnet"), localNet);
    // The chained arg calls fill %1 with the return-to-origin flag term, then both %2 with the
    // Loaded status, then %3 with the Closed status, because each arg replaces the lowest
    // placeholder left. Only :localnet is bound here; WaybillQuery adds the filter's parameters.
    const QString stock = QStringLiteral("((sendnet=:localnet and (hwstatus<%2 or (%1 and hwstatus<%3)))"
                                         " or (sendnet<>:localnet and hwstatus=%2))")
                              .arg(HalfCondition(QStringLiteral("hwclass"), WaybillFlags::ReturnToOrigin, true))
                              .arg(int(GoodsStatus::Loaded))
                              .arg(int(GoodsStatus::Closed));
    return WaybillQuery({QStringLiteral("ifdel=0"), stock}, f, std::move(p));
}

// Both lists come from DistinctColumnValues on t_tyd, so a branch appears only once it occurs in
// some waybill.
QStringList WaybillSendBranches(db::Connection &c)
{
    return DistinctNames(c, QStringLiteral("sendnet"));
}

QStringList WaybillReceiveBranches(db::Connection &c)
{
    return DistinctNames(c, QStringLiteral("recnet"));
}

std::vector<ui::GridColumn> UnfinishedWaybillColumns()
{
    // 应结算费用 is computed per row by WaybillSettlementAmount and summed into the footer.
    std::vector<ui::GridColumn> cols{
        Text("tydh", QStringLiteral("托运单号"), 136).textFooter(QStringLiteral("合计")),
        Text("huono", QStringLiteral("货号"), 80).countFooter(),
        StatusColumn(),
        ui::GridColumn(QStringLiteral("ysje"), QStringLiteral("应结算费用"), 76)
            .computed([](const ui::GridRow &r) -> QVariant { return QVariant::fromValue(WaybillSettlementAmount(r)); })
            .withFormat(QStringLiteral("0.00"))
            .sumFooter(QStringLiteral("0.00")),
    };
    Append(cols, PartyAndFeeColumns());
    Append(cols, {
        Text("hwname", QStringLiteral("货物名称"), 70),
        Text("hwbz", QStringLiteral("包装方式"), 60),
        PiecesColumn(),
        Text("getdatetime", QStringLiteral("收货时间"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
        Text("opername", QStringLiteral("操作员"), 64),
    });
    return cols;
}

std::vector<ui::GridColumn> StockWaybillColumns()
{
    // The stock columns leave out 应结算费用 and move 件数 up beside the status.
    std::vector<ui::GridColumn> cols{
        Text("tydh", QStringLiteral("托运单号"), 136).textFooter(QStringLiteral("合计")),
        Text("huono", QStringLiteral("货号"), 80).countFooter(),
        StatusColumn(),
        PiecesColumn(),
    };
    Append(cols, PartyAndFeeColumns());
    Append(cols, {
        Text("hwname", QStringLiteral("货物名称"), 70),
        Text("hwbz", QStringLiteral("包装方式"), 60),
        Text("getdatetime", QStringLiteral("收货时间"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
        Text("opername", QStringLiteral("操作员"), 64),
    });
    return cols;
}

} // namespace queries
