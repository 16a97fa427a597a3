/*
 * Builds the queries, choice lists, columns and menus the picking dialog uses. StockQuery and
 * ChosenQuery return unopened grid queries whose conditions are joined with "and". Their values
 * travel as bound parameters, so filter text never becomes SQL, and the chosen ids go in as one
 * array through db::IdInCondition. The choice lists read the distinct values of t_tyd columns, and
 * the print and submenu helpers pass through to the common waybill code.
 */
#include "freight/intake/HwzcOps.h"

#include "freight/common/Codes.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/common/Print.h"
#include "platform/text/Gbk.h"

using namespace text;

using namespace common;

namespace intake {

namespace {

QString contains(const QString &text)
{
    // Wraps the text for a LIKE match anywhere in the column: "123" becomes "%123%".
    return u'%' + text + u'%';
}

} // namespace

ui::GridQuery StockQuery(const PickFilter &f, const QList<qint64> &chosen)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_tyd");
    // The fixed conditions: waybills awaiting loading, sent from the local branch and not deleted.
    QStringList where{QStringLiteral("hwstatus=%1").arg(int(GoodsStatus::AwaitingLoading)), QStringLiteral("sendnet=:localnet"), QStringLiteral("ifdel=0")};
    q.params.bind(QStringLiteral("localnet"), LocalNetName);
    const QString number = TrimBlank(f.number);
    if (!number.isEmpty()) {
        where << QStringLiteral("(tydh like :number or huono like :number)");
        q.params.bind(QStringLiteral("number"), contains(number));
    }
    const QString sendnet = TrimBlank(f.sendnet);
    if (!sendnet.isEmpty()) {
        where << QStringLiteral("sendnet like :sendnet");
        q.params.bind(QStringLiteral("sendnet"), contains(sendnet));
    }
    // The destination is one branch: 北京 does not list 北京西.
    const QString recnet = TrimBlank(f.recnet);
    if (!recnet.isEmpty()) {
        where << QStringLiteral("recnet=:recnet");
        q.params.bind(QStringLiteral("recnet"), recnet);
    }
    // The exclusion is added only when something is chosen.
    if (!chosen.isEmpty()) {
        where << QStringLiteral("not ") + db::IdInCondition(QStringLiteral("id"), QStringLiteral("chosen"));
        q.params.bind(QStringLiteral("chosen"), db::IdArray(chosen));
    }
    q.where = where.join(QStringLiteral(" and "));
    return q;
}

ui::GridQuery ChosenQuery(const QList<qint64> &chosen)
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_tyd");
    // Unlike StockQuery, the id condition is added even when no id is chosen.
    q.where = db::IdInCondition(QStringLiteral("id"), QStringLiteral("chosen"));
    q.params.bind(QStringLiteral("chosen"), db::IdArray(chosen));
    return q;
}

QStringList DestinationChoices(db::Connection &c)
{
    // The local branch is left out of the destinations offered.
    return DistinctColumnValues(c, QStringLiteral("t_tyd"), QStringLiteral("recnet"), QStringLiteral("recnet<>:localnet"),
                                [](db::Query &q) { q.bind(QStringLiteral("localnet"), LocalNetName); });
}

QStringList SenderChoices(db::Connection &c)
{
    return DistinctColumnValues(c, QStringLiteral("t_tyd"), QStringLiteral("sendnet"));
}

void PrintPickList(const ui::ListGrid &list, int action)
{
    // Pick lists print in order of entry time.
    PrintWaybillList(list, action, common::OrderByEntryTime);
}

std::vector<ui::GridColumn> PickColumns()
{
    // The number column's footer shows 合计, the goods-number footer counts rows and the piece
    // footer sums them.
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 135).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter(),
        ui::GridColumn(QStringLiteral("sendnet"), QStringLiteral("发货网点"), 60),
        ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点"), 60),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 60),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("发货电话"), 100),
        ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人"), 60),
        ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话"), 100),
        ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 40).sumFooter(),
    };
}

void PrepareWaybillSubmenus(QMenu *operations, QMenu *queries, qint64 tydid)
{
    // Ids of 0 or below leave both submenus as they were; the callers pass 0 when their grid has
    // no rows.
    if (tydid <= 0)
        return;
    BuildWaybillOperationsMenu(operations, tydid);
    BuildWaybillQueriesMenu(queries, tydid);
}

} // namespace intake
