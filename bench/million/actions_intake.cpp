// Intake and loading: the picking list for loading.
#include "bench/million/Bench.h"

#include "freight/intake/HwzcOps.h"
#include "freight/shell/Globe.h"

namespace {
using P = std::vector<std::pair<QString, QVariant>>;
}

BENCH_ACTIONS(intakeActions)
{
    // The picking dialog opens: both choice lists, the stock list with its
    // footer, the empty chosen list.
    bench::add({QStringLiteral("装车 pick list opens"), bench::Bound::Fast, {},
                [](bench::Context &c) {
                    loading::DestinationChoices(c.conn);
                    loading::SenderChoices(c.conn);
                    bench::openGrid(c.conn, loading::PickColumns(), loading::StockQuery({}, {}));
                    bench::openGrid(c.conn, loading::PickColumns(), loading::ChosenQuery({}));
                },
                [](bench::Context &c) {
                    bench::rawRows(c.conn, QStringLiteral("select netname from t_netinfo where netname<>:l"),
                                   P{{QStringLiteral("l"), LocalNetName}});
                    bench::rawRows(c.conn, QStringLiteral("select count(*), sum(hwnum) from t_tyd where hwstatus=4 "
                                                          "and sendnet=:l and ifdel=0"),
                                   P{{QStringLiteral("l"), LocalNetName}});
                    bench::rawRows(c.conn, QStringLiteral("select * from t_tyd where hwstatus=4 and sendnet=:l "
                                                          "and ifdel=0 order by id limit 30"),
                                   P{{QStringLiteral("l"), LocalNetName}});
                }});
}
