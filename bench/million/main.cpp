// The benchmark on the million-waybill database (see bench/README.md).
//
//   bench_million [database=<build>/benchdb/dhdb.dat] [name filter]
//
// The default database is the one bench/gendb builds by default, in the
// build folder.
// Works on a copy of the database in a temporary folder (writes are timed
// there and never reach the shared file), upgraded there as the program's
// first start would. Prints one line per action: the
// median of the program's work, the median of the best raw query, their
// ratio and whether the action is within its bound.
#include "bench/million/Bench.h"

#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/SchemaUpgrade.h"
#include "platform/db/SqliteTicker.h"
#include "platform/ui/MessageSink.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <sqlite3.h>
#include <thread>

using namespace common;

namespace bench {

std::vector<Action> &registry()
{
    static std::vector<Action> r;
    return r;
}

int openGrid(db::Connection &c, const std::vector<ui::GridColumn> &columns, const ui::GridQuery &q, int rows)
{
    ui::ListGrid grid;
    grid.setColumns(columns);
    grid.open(c, q);
    const int n = std::min(rows, grid.rowCount());
    QString sink;
    for (int r = 0; r < n; ++r)
        for (int col = 0; col < grid.columnCount(); ++col)
            sink += grid.cellText(r, col);
    for (int col = 0; col < grid.columnCount(); ++col)
        sink += grid.footerCellText(col);
    return grid.rowCount();
}

namespace {
QSqlQuery prepared(db::Connection &c, const QString &sql, const std::vector<std::pair<QString, QVariant>> &params)
{
    QStringList names;
    const QString positional = db::positionalSql(sql, &names);
    QSqlQuery q(c.handle());
    q.setForwardOnly(true);
    if (!q.prepare(positional))
        throw db::DbError(sql);
    for (int i = 0; i < names.size(); ++i) {
        bool found = false;
        for (const auto &[k, v] : params)
            if (k.compare(names.at(i), Qt::CaseInsensitive) == 0) {
                q.bindValue(i, v);
                found = true;
            }
        if (!found)
            throw db::DbError(QStringLiteral("parameter not set: ") + names.at(i));
    }
    if (!q.exec())
        throw db::DbError(sql);
    return q;
}
} // namespace

int rawRows(db::Connection &c, const QString &sql, const std::vector<std::pair<QString, QVariant>> &params, int limit)
{
    QSqlQuery q = prepared(c, sql, params);
    int n = 0;
    QString sink;
    while ((limit < 0 || n < limit) && q.next()) {
        const int w = q.record().count();
        for (int i = 0; i < w; ++i)
            sink += q.value(i).toString();
        ++n;
    }
    return n;
}

QVariant rawValue(db::Connection &c, const QString &sql, const std::vector<std::pair<QString, QVariant>> &params)
{
    QSqlQuery q = prepared(c, sql, params);
    return q.next() ? q.value(0) : QVariant();
}

void loadGlobals(db::Connection &c)
{
    db::Query q(c, QStringLiteral("select * from t_netinfo where localnet=1"));
    q.open();
    LocalNetName = q.str(QStringLiteral("netname"));
    LocalNetNo = q.str(QStringLiteral("netno"));
    OperatorNo = QStringLiteral("02");
    OperatorId = 2;
    OperatorName = QStringLiteral("zhang");
}

} // namespace bench

namespace {

// With BENCH_TRACE=<ms> set, every statement slower than that is printed.
int traceSlow(unsigned, void *ctx, void *stmt, void *ns)
{
    const double ms = double(*static_cast<sqlite3_int64 *>(ns)) / 1e6;
    if (ms >= *static_cast<double *>(ctx)) {
        char *sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
        std::printf("    %7.2f ms  %.300s\n", ms, sql ? sql : "?");
        sqlite3_free(sql);
    }
    return 0;
}

double median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A second copy's write beside an opening: another connection, in a thread of
// its own, begins immediate, makes a small update and commits, started while
// the opening reads (the opening's first statement holds at its first
// progress callback until the writer has made its update and goes to
// commit). What it reports is how long its commit waited for the opening.
class BesideWriter {
public:
    explicit BesideWriter(const QString &path) : m_path(path.toUtf8()) {}

    // Runs work with the writer beside it; the writer's wait in ms (-1 when
    // the write failed, -2 when the work ran no statement long enough).
    double run(sqlite3 *program, const std::function<void()> &work)
    {
        m_state = Idle;
        m_waitMs = -2;
        m_program = program;
        sqlite3_progress_handler(program, 100, &BesideWriter::onProgress, this);
        std::thread writer([this] { write(); });
        work();
        sqlite3_progress_handler(program, 0, nullptr, nullptr);
        {
            // Work too short to be caught: let the writer go now.
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_state == Idle) {
                m_state = Skip;
                m_cv.notify_all();
            }
        }
        writer.join();
        return m_waitMs;
    }

private:
    enum State { Idle, Go, Committing, Skip };
    static int onProgress(void *ctx)
    {
        auto *self = static_cast<BesideWriter *>(ctx);
        std::unique_lock<std::mutex> lock(self->m_mutex);
        // Beside a read: a write of the opening itself (marks reset) is
        // queued behind like any other and not what is measured.
        if (self->m_state != Idle || sqlite3_txn_state(self->m_program, nullptr) == SQLITE_TXN_WRITE)
            return 0;
        // Nor beside a query plan the opening asks for: that reads no rows.
        for (sqlite3_stmt *st = sqlite3_next_stmt(self->m_program, nullptr); st; st = sqlite3_next_stmt(self->m_program, st))
            if (sqlite3_stmt_busy(st) && sqlite3_stmt_isexplain(st))
                return 0;
        self->m_state = Go;
        self->m_cv.notify_all();
        self->m_cv.wait(lock, [self] { return self->m_state == Committing; });
        return 0;
    }
    void write()
    {
        sqlite3 *h = nullptr;
        sqlite3_open_v2(m_path.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(h, 5000);
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_state == Go || m_state == Skip; });
        const bool beside = m_state == Go;
        lock.unlock();
        bool ok = sqlite3_exec(h, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK
                  && sqlite3_exec(h, "update t_netinfo set netno = netno where id = (select min(id) from t_netinfo)",
                                  nullptr, nullptr, nullptr) == SQLITE_OK;
        QElapsedTimer t;
        lock.lock();
        if (beside) {
            m_state = Committing;
            m_cv.notify_all();
        }
        lock.unlock();
        t.start();
        ok = ok && sqlite3_exec(h, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        if (!ok)
            sqlite3_exec(h, "rollback", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        m_waitMs = !beside ? -2 : ok ? ms : -1;
    }

    QByteArray m_path;
    sqlite3 *m_program = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    State m_state = Idle;
    double m_waitMs = -2;
};

template <class F>
double timeMs(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::MessageRecorder messages;   // no box may stop the run
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(BENCH_DEFAULT_DB);
    const QString filter = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (!QFile::exists(source)) {
        const QString gendb = argc > 1 ? QStringLiteral("bench/gendb ") + source : QStringLiteral("bench/gendb");
        std::fprintf(stderr, "no database %s: build it with %s\n", qPrintable(source), qPrintable(gendb));
        return 2;
    }
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("dhdb.dat"));
    std::printf("copying %s ...\n", qPrintable(source));
    if (!QFile::copy(source, path)) {
        std::fprintf(stderr, "cannot copy the database\n");
        return 2;
    }
    Tfrm_dm dm;
    frm_dm = &dm;
    dm.ADOC.open(path);
    {
        // The steps the copy lacks, as the program's first start runs them
        // (untimed: they run once per office).
        QElapsedTimer t;
        t.start();
        const int ran = common::RunUpgrade(dm.ADOC, common::UpgradeSteps());
        if (ran > 0)
            std::printf("upgraded the copy by %d step(s): %.1f s\n", ran, double(t.elapsed()) / 1000);
    }
    bench::Context ctx{dm.ADOC, path};
    static double traceMs = qEnvironmentVariableIsSet("BENCH_TRACE") ? qEnvironmentVariable("BENCH_TRACE").toDouble() : -1;
    if (traceMs >= 0)
        sqlite3_trace_v2(db::NativeSqliteHandle(dm.ADOC), SQLITE_TRACE_PROFILE, traceSlow, &traceMs);
    bench::loadGlobals(dm.ADOC);
    {
        db::Query n(dm.ADOC, QStringLiteral("select count(*) from t_tyd"));
        n.open();
        std::printf("%lld waybills\n", n.value(0).toLongLong());
    }

    std::printf("\n%-46s %10s %10s %7s  %-20s %s\n", "action", "program", "best", "ratio", "bound", "write beside");
    BesideWriter beside(path);
    int failed = 0;
    for (bench::Action &a : bench::registry()) {
        if (!filter.isEmpty() && !a.name.contains(filter, Qt::CaseInsensitive))
            continue;
        try {
            if (a.setup)
                a.setup(ctx);
            // One untimed run each, so that both start from a warm cache.
            a.program(ctx);
            if (a.after)
                a.after(ctx);
            if (a.best)
                a.best(ctx);
            std::vector<double> prog, best;
            for (int i = 0; i < a.runs; ++i) {
                prog.push_back(timeMs([&] { a.program(ctx); }));
                if (a.after)
                    a.after(ctx);
                if (a.best)
                    best.push_back(timeMs([&] { a.best(ctx); }));
            }
            const double p = median(prog);
            const double b = a.best ? median(best) : -1;
            bool ok = false;
            QString bound;
            switch (a.bound) {
            case bench::Bound::Write:
                ok = p < 20;
                bound = QStringLiteral("< 20 ms");
                break;
            case bench::Bound::Rebuild:
                ok = p < 2000;
                bound = QStringLiteral("< 2 s");
                break;
            case bench::Bound::Fast:
            case bench::Bound::PassOver:
                ok = p < 100 || (b > 0 && p <= 1.2 * b);
                bound = a.bound == bench::Bound::Fast ? QStringLiteral("< 100 ms") : QStringLiteral("<= 1.2x best");
                break;
            }
            const QString ratio = b > 0 ? QString::number(p / b, 'f', 2) : QStringLiteral("-");
            // A list opening: another copy's write beside it must not wait long.
            QString wait = QStringLiteral("-");
            if (a.bound == bench::Bound::Fast || a.bound == bench::Bound::PassOver) {
                const double w = beside.run(db::NativeSqliteHandle(ctx.conn), [&] { a.program(ctx); });
                if (a.after)
                    a.after(ctx);
                wait = w == -1 ? QStringLiteral("FAILED") : w < 0 ? QStringLiteral("-") : QString::number(w, 'f', 1) + QStringLiteral(" ms");
                if (w == -1 || w >= 1000)
                    ok = false;
            }
            std::printf("%-46s %8.1f ms %8s %7s  %-16s %-4s %s\n", qPrintable(a.name), p,
                        b >= 0 ? qPrintable(QString::number(b, 'f', 1) + QStringLiteral(" ms")) : "-", qPrintable(ratio),
                        qPrintable(bound), ok ? "ok" : "OVER", qPrintable(wait));
            if (!ok)
                ++failed;
        } catch (const std::exception &e) {
            std::printf("%-46s failed: %s\n", qPrintable(a.name), e.what());
            ++failed;
        }
        std::fflush(stdout);
    }
    std::printf("\n%d action(s) over their bound\n", failed);
    frm_dm = nullptr;
    return failed == 0 ? 0 : 1;
}
