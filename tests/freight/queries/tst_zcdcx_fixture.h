#pragma once
// Loading lists with their waybills for the loading-list query and summary.
#include "tests/freight/settlement/tst_carjs_fixture.h"

namespace zcx {

using cjs::List;
using fjs::Waybill;

// Puts a waybill on a loading list.
inline void link(qint64 zcdid, qint64 tydid)
{
    db::Query q(fjs::conn(), QStringLiteral("insert into t_zcdmx(tydid,zcdid) values(:t,:z)"));
    q.bind(QStringLiteral("t"), tydid).bind(QStringLiteral("z"), zcdid);
    q.exec();
}

inline qint64 waybillOn(qint64 zcdid, Waybill w)
{
    const qint64 id = fjs::add(w);
    link(zcdid, id);
    return id;
}

struct Seed {
    qint64 l1, l2, l3, l4, l5;
};

// L1 本地网点→北京 (2024-03-01 18:00): a settled at loading, b and c later
// paid and open with fees on account, d deleted, e and f loaded and paid on
// pickup (e waiting for notice), g arrived here from 北京 (status 24).
// L2 本地网点→北京 (2024-03-01 19:00): only a deleted waybill.
// L3 本地网点→上海 (2024-03-02 08:00): one open later-paid waybill.
// L4 本地网点→北京 (2024-02-28): outside March.
// L5 北京→本地网点 (2024-03-03): loaded at 北京, vehicle 2.
inline Seed seed()
{
    Seed s;
    s.l1 = cjs::add(List().no(QStringLiteral("ZC0301-1")).at(QStringLiteral("2024-03-01 18:00:00")).counts(20, 7));
    s.l2 = cjs::add(List().no(QStringLiteral("ZC0301-2")).at(QStringLiteral("2024-03-01 19:00:00")).counts(1, 1));
    s.l3 = cjs::add(List().no(QStringLiteral("ZC0302-1")).at(QStringLiteral("2024-03-02 08:00:00")).to(QStringLiteral("上海"))
                        .counts(3, 1).settled());
    s.l4 = cjs::add(List().no(QStringLiteral("ZC0228-1")).at(QStringLiteral("2024-02-28 10:00:00")).counts(2, 1));
    s.l5 = cjs::add(List().no(QStringLiteral("JZ0303-1")).at(QStringLiteral("2024-03-03 10:00:00")).from(QStringLiteral("北京"))
                        .to(QStringLiteral("本地网点")).vehicle(2, QStringLiteral("京B22222")).counts(4, 1));

    Waybill a = Waybill().no(QStringLiteral("A")).paid(QStringLiteral("现付")).freight(QStringLiteral("50")).status(80).settled();
    waybillOn(s.l1, a);
    waybillOn(s.l1, Waybill().no(QStringLiteral("B")).freight(QStringLiteral("100"))
                        .fees(QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("8")).flags(0x10 | 0x40));
    waybillOn(s.l1, Waybill().no(QStringLiteral("C")).paid(QStringLiteral("挂账")).freight(QStringLiteral("40"), QStringLiteral("10"))
                        .fees(QStringLiteral("0"), QStringLiteral("6"), QStringLiteral("0")).flags(0x20));
    waybillOn(s.l1, Waybill().no(QStringLiteral("D")).freight(QStringLiteral("1000")).deleted());
    Waybill e = Waybill().no(QStringLiteral("E")).paid(QStringLiteral("提付")).freight(QStringLiteral("0"), QStringLiteral("30"))
                    .status(6).flags(0x100).settled();
    e.dshk = QStringLiteral("500");
    waybillOn(s.l1, e);
    waybillOn(s.l1, Waybill().no(QStringLiteral("F")).paid(QStringLiteral("提付")).freight(QStringLiteral("0"))
                        .status(6).flags(0x100 | 0x200).settled());
    waybillOn(s.l1, Waybill().no(QStringLiteral("G")).from(QStringLiteral("北京")).to(QStringLiteral("本地网点"))
                        .paid(QStringLiteral("提付")).freight(QStringLiteral("0"), QStringLiteral("25")).status(24));

    waybillOn(s.l2, Waybill().no(QStringLiteral("H")).deleted());
    waybillOn(s.l3, Waybill().no(QStringLiteral("I")).to(QStringLiteral("上海")).freight(QStringLiteral("20")));
    waybillOn(s.l4, Waybill().no(QStringLiteral("J")).freight(QStringLiteral("70")));
    waybillOn(s.l5, Waybill().no(QStringLiteral("K")).from(QStringLiteral("北京")).to(QStringLiteral("本地网点"))
                        .paid(QStringLiteral("提付")).freight(QStringLiteral("0"), QStringLiteral("15")).status(6));
    return s;
}

} // namespace zcx
