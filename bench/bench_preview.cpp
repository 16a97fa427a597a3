// The print preview of the longest lists on the million-waybill database:
// the waybill list (托运单列表) of the last whole month from 综合查询, a loading
// list (装车单) of 10,000 waybills, and the cash-book hand-in list (交款清单)
// of the operator with the most open rows and of the largest hand-in slip.
// For each it times what the screen runs: collecting the list's ids, the
// report host's query with its calculated fields, laying out the pages, and
// opening the preview window on them.
//
//   bench_preview [database=<build>/benchdb/dhdb.dat]
//
// The database is copied into a temporary folder first (the loading list of
// 10,000 waybills is added to the copy). The templates are those of the built
// program directory (build/app/report).
#include "freight/queries/FindtydOps.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Print.h"
#include "freight/common/SchemaUpgrade.h"
#include "freight/common/WaybillRows.h"
#include "platform/report/Preview.h"
#include "platform/ui/BusyWork.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

using namespace common;

namespace {

double timeMs(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

QString idText(const QVariantList &ids)
{
    QString s;
    for (const QVariant &v : ids)
        s += QString::number(v.toLongLong()) + u',';
    return s;
}

QVariantList rawIds(db::Connection &c, const QString &sql)
{
    db::Query q(c, sql);
    q.open();
    QVariantList out;
    for (q.first(); !q.eof(); q.next())
        out << q.value(0);
    return out;
}

// Times the run of one print function (prepare only), then its parts again:
// the query with its calculated fields, the layout, the preview window.
void measure(const char *what, qint64 rows, double idsMs, const std::function<void()> &run,
             report::CalcQuery &query)
{
    TFrm_print &h = PrintHost();
    const double first = timeMs(run);   // the rows not yet in the cache
    const double total = timeMs(run);
    // The same with the progress window kept away: what showing it costs.
    const int delay = ui::BusyWork::showDelay();
    ui::BusyWork::setShowDelay(1 << 30);
    const double quiet = timeMs(run);
    ui::BusyWork::setShowDelay(delay);
    query.close();
    const double open = timeMs([&] { query.open(); });
    const double prepare = timeMs([&] { h.frxReport1.PrepareReport(); });
    const int pages = int(h.frxReport1.prepared().pages.size());
    double preview = 0;
    {
        QElapsedTimer t;
        t.start();
        report::PreviewWindow w(h.frxReport1.prepared(), &h.frxReport1);
        w.show();
        QCoreApplication::processEvents();
        preview = double(t.nsecsElapsed()) / 1e6;
    }
    std::printf("%s: %lld rows, %d pages\n  ids %.0f ms, query %.0f ms, layout %.0f ms, print function %.0f ms "
                "(first run %.0f ms, without the progress window %.0f ms), preview window %.0f ms; from the click to the preview %.0f ms\n",
                what, rows, pages, idsMs, open, prepare, total, first, quiet, preview, idsMs + total + preview);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::MessageRecorder messages;
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(BENCH_DEFAULT_DB);
    if (!QFile::exists(source)) {
        std::fprintf(stderr, "no database %s: build it with bench/gendb\n", qPrintable(source));
        return 2;
    }
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("dhdb.dat"));
    std::printf("copying %s ...\n", qPrintable(source));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy the database\n");
        return 2;
    }
    AppDir = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/");
    Tfrm_dm dm;
    frm_dm = &dm;
    dm.ADOC.open(path);
    common::RunUpgrade(dm.ADOC, common::UpgradeSteps());
    {
        db::Query q(dm.ADOC, QStringLiteral("select * from t_netinfo where localnet=1"));
        q.open();
        LocalNetName = q.str(QStringLiteral("netname"));
        LocalNetNo = q.str(QStringLiteral("netno"));
    }
    TFrm_print &h = PrintHost();

    // 托运单列表 of the last whole month, as 综合查询 lists and prints it.
    {
        const QDate newest = QDate::fromString(
            rawIds(dm.ADOC, QStringLiteral("select substr(max(getdatetime),1,10) from t_tyd")).value(0).toString(),
            QStringLiteral("yyyy-MM-dd"));
        const QDate first = QDate(newest.year(), newest.month(), 1).addMonths(-1);
        queries::WaybillSearchFilter f;
        f.receivedWindow = true;
        f.receivedFrom = first;
        f.receivedTo = first.addMonths(1).addDays(-1);
        ui::ListGrid grid;
        grid.setColumns(queries::WaybillSearchColumns());
        QList<qint64> ids;
        const double idsMs = timeMs([&] {
            grid.open(dm.ADOC, queries::WaybillSearchQuery(f));
            ids = grid.shownKeys();
        });
        const QString list = FormatIdList(ids);
        const QString tail = queries::WaybillListOrderTail(false, false);
        measure("托运单列表, one month", ids.size(), idsMs, [&] { PrintWaybillList(list, 0, tail); }, h.AQ_tyd);
    }

    // 装车单 of 10,000 waybills.
    {
        db::Transaction t(dm.ADOC);
        dm.ADOC.execRaw(QStringLiteral(
            "insert into t_zcd(zcdh,zcwd,dhwd,vin,siji,dhr,totelnum,totelhs,zcfff,recff,status,clid,ifjs,operid,optime,"
            "opername,ifsel) select 'BENCH10000',zcwd,dhwd,vin,siji,dhr,0,10000,100,0,status,clid,0,operid,optime,"
            "opername,'0' from t_zcd order by id desc limit 1"));
        dm.ADOC.execRaw(QStringLiteral(
            "insert into t_zcdmx(zcdid,tydid) select (select id from t_zcd where zcdh='BENCH10000'), id "
            "from t_tyd where ifdel=0 order by id desc limit 10000"));
        t.commit();
        const qint64 zcd = rawIds(dm.ADOC, QStringLiteral("select id from t_zcd where zcdh='BENCH10000'")).value(0).toLongLong();
        measure("装车单, 10,000 waybills", 10000, 0, [&] { PrintLoadingList(zcd, 0); }, h.AQ_tyd);
    }

    // 交款清单: the operator with the most rows still to hand in, and the
    // largest hand-in slip.
    {
        QVariantList ids;
        const double idsMs = timeMs([&] {
            ids = rawIds(dm.ADOC, QStringLiteral(
                "select id from t_paymentdetail where paymentid=0 and operid=(select operid from t_paymentdetail "
                "where paymentid=0 group by operid order by count(*) desc limit 1) order by optime"));
        });
        const QString list = idText(ids);
        measure("交款清单, open rows of an operator", ids.size(), idsMs, [&] { PrintPaymentList(list, 0); }, h.AQ_jkd);
        const QString slip = idText(rawIds(dm.ADOC, QStringLiteral(
            "select id from t_paymentdetail where paymentid=(select paymentid from t_paymentdetail where paymentid>0 "
            "group by paymentid order by count(*) desc limit 1) order by optime")));
        measure("交款清单, largest slip", ParseIdList(slip).size(), 0, [&] { PrintPaymentList(slip, 0); }, h.AQ_jkd);
    }
    for (const QString &t : messages.texts())
        std::printf("message: %s\n", qPrintable(t));
    return 0;
}
