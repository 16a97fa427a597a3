/*
 * Turns the search form's filter state into a parameterised list query on t_tyd, and supplies the
 * grid's columns and per-row texts, the branch and destination choices, the printed list's order
 * tail and the customer lookup. WaybillSearchQuery builds its WHERE terms through three helpers.
 * Each helper appends one text term to a shared list and binds the values that term names into the
 * query's parameters, so a term and its bindings always go in together. The extra-panel conditions
 * count only when the filter says the panel is expanded.
 */
#include "freight/queries/FindtydOps.h"

#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "platform/db/Db.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace queries {

QStringList PaymentMethodBoxes()
{
    // The order has to match the six payment check boxes, because the form pairs each box with the
    // method at the same index.
    return {PaymentMethod::PayNow,      PaymentMethod::PayOnPickup, PaymentMethod::SplitPay,
            PaymentMethod::PayOnReturn, PaymentMethod::DeductFromCod, PaymentMethod::OnAccount};
}

QString EndTimeFrom(const QDate &d)
{
    // overtime is compared as text, so the bound has to use the same zero-padded form; fixed-width
    // fields make text order agree with time order within that form.
    return d.toString(QStringLiteral("yyyy年MM月dd日")) + QStringLiteral("00时00分00秒");
}

QString EndTimeTo(const QDate &d)
{
    // The closing bound is the last second of the day, so the day given as "to" counts in full.
    return d.toString(QStringLiteral("yyyy年MM月dd日")) + QStringLiteral("23时59分59秒");
}

namespace {

// Adds "(column=:name0 or column=:name1 ...)" for the values, each bound.
template <typename T>
void addAlternatives(QStringList *terms, ui::GridParams *params, const QString &column, const QString &name,
                     const QList<T> &values)
{
    // A group with nothing ticked adds no term, so it matches every row; it does not match none.
    if (values.isEmpty())
        return;
    QStringList alts;
    for (int i = 0; i < values.size(); ++i) {
        // Each value gets its own numbered parameter. For example, {"现付","提付"} with name "m" gives
        // "(fyffs=:m0 or fyffs=:m1)", with m0 and m1 bound.
        const QString p = name + QString::number(i);
        alts << column + QStringLiteral("=:") + p;
        params->bind(p, values.at(i));
    }
    terms->append(QStringLiteral("(") + alts.join(QStringLiteral(" or ")) + QStringLiteral(")"));
}

void addEquals(QStringList *terms, ui::GridParams *params, const QString &column, const QString &text)
{
    // Blank or whitespace-only text means the control was left empty, and adds no condition.
    const QString t = TrimBlank(text);
    if (t.isEmpty())
        return;
    // The parameter has the same name as the column, e.g. "sendnet=:sendnet". Each column can
    // therefore be used only once per query.
    terms->append(column + QStringLiteral("=:") + column);
    params->bind(column, t);
}

void addRange(QStringList *terms, ui::GridParams *params, const QString &column, Currency from, Currency to)
{
    // The range is skipped only when both bounds are zero or less. For example, from 0 to 100
    // still applies as dshk>=0 and dshk<=100.
    if (from <= Currency() && to <= Currency())
        return;
    terms->append(column + QStringLiteral(">=:") + column + QStringLiteral("_from and ") + column + QStringLiteral("<=:")
                  + column + QStringLiteral("_to"));
    params->bind(column + QStringLiteral("_from"), from);
    params->bind(column + QStringLiteral("_to"), to);
}

} // namespace

ui::GridQuery WaybillSearchQuery(const WaybillSearchFilter &f)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_tyd");
    // Deleted waybills are always excluded; this term is the first in every WHERE clause.
    QStringList terms{QStringLiteral("ifdel=0")};

    const QString fuzzy = TrimBlank(f.fuzzy);
    if (!fuzzy.isEmpty()) {
        terms << QStringLiteral("(tydh like :p or huono like :p or vipmobile like :p or vipname like :p"
                                " or recname like :p or recmobile like :p or hwname like :p or hwbz like :p"
                                " or hwcontent like :p)");
        // A single parameter serves all nine LIKE alternatives. The text is wrapped as "%text%",
        // so it matches anywhere in any of those fields.
        q.params.bind(QStringLiteral("p"), QStringLiteral("%") + fuzzy + QStringLiteral("%"));
    }
    addEquals(&terms, &q.params, QStringLiteral("sendnet"), f.sendnet);
    addEquals(&terms, &q.params, QStringLiteral("recnet"), f.recnet);
    addEquals(&terms, &q.params, QStringLiteral("zzwd"), f.zzwd);
    addAlternatives(&terms, &q.params, QStringLiteral("fyffs"), QStringLiteral("m"), QList<QString>(f.methods));
    // received dates are bound through the date helpers, but end dates are bound as text, because
    // overtime holds the text form that EndTimeFrom/EndTimeTo produce.
    if (f.receivedWindow) {
        terms << QStringLiteral("getdatetime>=:gfrom and getdatetime<=:gto");
        q.params.bind(QStringLiteral("gfrom"), dates::dayStart(f.receivedFrom));
        q.params.bind(QStringLiteral("gto"), dates::dayEnd(f.receivedTo));
    }
    if (f.endWindow) {
        terms << QStringLiteral("overtime>=:ofrom and overtime<=:oto");
        q.params.bind(QStringLiteral("ofrom"), EndTimeFrom(f.endFrom));
        q.params.bind(QStringLiteral("oto"), EndTimeTo(f.endTo));
    }

    // The extra panel's conditions apply only while it is shown. Hiding the panel drops them even
    // if their boxes stay ticked.
    if (f.expanded) {
        addAlternatives(&terms, &q.params, QStringLiteral("hwstatus"), QStringLiteral("s"), f.statuses);
        if (f.settledOnly)
            terms << QStringLiteral("ifjs=1");
        QList<int> delivery;
        // With both delivery boxes ticked the term becomes "(ifsend=:d0 or ifsend=:d1)", which
        // matches both values. With neither ticked there is no term.
        if (f.homeDelivery)
            delivery << 1;
        if (f.selfPickup)
            delivery << 0;
        addAlternatives(&terms, &q.params, QStringLiteral("ifsend"), QStringLiteral("d"), delivery);
        QList<int> source;
        if (f.collected)
            source << int(GoodsSource::Collected);
        if (f.transferredIn)
            source << int(GoodsSource::TransferredIn);
        addAlternatives(&terms, &q.params, QStringLiteral("getclass"), QStringLiteral("g"), source);
        addRange(&terms, &q.params, QStringLiteral("dshk"), f.codFrom, f.codTo);
        addRange(&terms, &q.params, QStringLiteral("bzf"), f.valuationFrom, f.valuationTo);
        // The customer is recognised by the chosen member's id, but the comparison uses the
        // trimmed box text against vipno.
        if (f.customerId > 0) {
            terms << QStringLiteral("vipno=:vipno");
            q.params.bind(QStringLiteral("vipno"), TrimBlank(f.customerNo));
        }
    }

    q.where = terms.join(QStringLiteral(" and "));
    // Only the last key carries " desc". For example, end-time order descending gives "sendnet,
    // recnet, overtime desc", so branches stay ascending.
    q.orderBy = QStringLiteral("sendnet, recnet, ") + (f.orderByEndTime ? QStringLiteral("overtime") : QStringLiteral("getdatetime"))
                + (f.descending ? QStringLiteral(" desc") : QString());
    return q;
}

QString WaybillListOrderTail(bool orderByEndTime, bool descending)
{
    // The leading space lets the tail be appended straight to a select statement. Unlike the grid
    // order, it has no spaces after the commas.
    return QStringLiteral(" order by sendnet,recnet") + (orderByEndTime ? QStringLiteral(",overtime") : QStringLiteral(",getdatetime"))
           + (descending ? QStringLiteral(" desc") : QString());
}

QStringList TransferDestinations(db::Connection &c)
{
    // One empty item for the waybills without a destination, NULL or ''.
    QStringList out = DistinctColumnValues(c, QStringLiteral("t_tyd"), QStringLiteral("zzwd"), QStringLiteral("ifdel=0"));
    // When the first two distinct values are both empty, one of them is removed, so the list
    // offers a single empty item.
    if (out.size() >= 2 && out.at(0).isEmpty() && out.at(1).isEmpty())
        out.removeFirst();
    return out;
}

QStringList BranchChoices()
{
    // The local branch comes first, so index 0 of the combo boxes is always this branch.
    QStringList out{LocalNetName};
    for (const Tnetfk &b : RemoteBranches)
        out << b.netname;
    return out;
}

QString DeliveryModeText(bool ifsend)
{
    return ifsend ? QStringLiteral("发货方要求") : QStringLiteral("自提货");
}

std::vector<ui::GridColumn> WaybillSearchColumns()
{
    const QString money = QStringLiteral("0.00");
    const QString stamp = QStringLiteral("yyyy年mm月dd日hh时nn分ss秒");
    // Every money column shares the "0.00" format, a summed footer and red text with a red footer.
    auto amount = [&](const char *field, const QString &title, int w) {
        return ui::GridColumn(QString::fromLatin1(field), title, w)
            .withFormat(money)
            .sumFooter()
            .colored(Qt::red, true)
            .footerStyle(Qt::red, true);
    };
    auto text = [](const char *field, const QString &title, int w) {
        return ui::GridColumn(QString::fromLatin1(field), title, w);
    };
    return {
        text("tydh", QStringLiteral("托运单号"), 156).textFooter(QStringLiteral("合计")),
        text("huono", QStringLiteral("货号"), 80).countFooter(),
        ui::GridColumn(QStringLiteral("stsstr"), QStringLiteral("货物状态"), 150).computed([](const ui::GridRow &r) -> QVariant {
            // The status text is worked out from three fields of the row: the deleted flag,
            // hwstatus and hwclass.
            return GoodsStatusText(r.toBool(QStringLiteral("ifdel")), int(r.toInt(QStringLiteral("hwstatus"))),
                                   int(r.toInt(QStringLiteral("hwclass"))));
        }),
        text("sendnet", QStringLiteral("收货网点"), 64),
        text("recnet", QStringLiteral("到货网点"), 64),
        text("vipname", QStringLiteral("发货人"), 64),
        text("vipmobile", QStringLiteral("发货电话"), 100),
        text("recname", QStringLiteral("收货人"), 64),
        text("recmobile", QStringLiteral("收货电话"), 100),
        text("fyffs", QStringLiteral("付运费方式"), 70),
        ui::GridColumn(QStringLiteral("sendhstr"), QStringLiteral("送货方式"), 70).computed([](const ui::GridRow &r) -> QVariant {
            return DeliveryModeText(r.toBool(QStringLiteral("ifsend")));
        }),
        ui::GridColumn(QStringLiteral("laiyuan"), QStringLiteral("货物来源"), 60).computed([](const ui::GridRow &r) -> QVariant {
            return GoodsSourceText(int(r.toInt(QStringLiteral("getclass"))));
        }),
        amount("dshk", QStringLiteral("代收货款"), 64),
        amount("sxf", QStringLiteral("代收款手续费"), 80),
        amount("sendyf", QStringLiteral("现付运费"), 64),
        amount("recyf", QStringLiteral("提付运费"), 64),
        amount("smbz", QStringLiteral("声明保值"), 64),
        amount("bzf", QStringLiteral("保值费"), 56),
        amount("zzfy", QStringLiteral("中转费"), 56),
        text("hwname", QStringLiteral("货物名称"), 70),
        text("hwbz", QStringLiteral("包装方式"), 60),
        text("hwnum", QStringLiteral("货物件数"), 60).sumFooter().colored(Qt::red),
        text("getdatetime", QStringLiteral("收货日期"), 170).withFormat(stamp),
        text("optime", QStringLiteral("录单日期"), 170).withFormat(stamp),
        text("jsdate", QStringLiteral("到货方结算时间"), 170),
        text("overtime", QStringLiteral("结束日期"), 170),
        // No field of the rows is called so: the column stays empty.
        text("提货时间", QStringLiteral("提货日期"), 100),
        text("zzwd", QStringLiteral("转货地"), 64),
        text("opername", QStringLiteral("操作员"), 64),
        text("hwcontent", QStringLiteral("备注"), 120),
    };
}

bool FindCustomerByNo(db::Connection &c, const QString &text, CustomerMatch *out)
{
    // Ordering by id means that when several members share a number, the one with the lowest id is
    // taken.
    db::Query q(c, QStringLiteral("select vipno,vipname,vipmobile,id,vippra from t_vip where vipno=:no order by id"));
    q.bind(QStringLiteral("no"), TrimBlank(text));
    q.open();
    if (q.eof())
        return false;
    // out may be null, in which case the call only tests whether the number exists.
    if (out) {
        out->id = q.toInt64(QStringLiteral("id"));
        out->vipno = q.str(QStringLiteral("vipno"));
        out->vipname = q.str(QStringLiteral("vipname"));
        out->vipmobile = q.str(QStringLiteral("vipmobile"));
        out->vippra = q.toInt(QStringLiteral("vippra"));
    }
    return true;
}

} // namespace queries
