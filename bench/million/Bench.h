#pragma once
// The benchmark on the million-waybill database: a driver (main.cpp) and one
// file of actions per area (actions_*.cpp), each registering its actions with
// BENCH_ACTIONS. For every action the driver times the program's own work
// (its query functions with their bound values, the first screen of rows,
// the footer) and, in the same run, the best raw query for the same visible
// result, and prints both with their ratio and whether the action is within
// its bound.
#include "platform/db/Db.h"
#include "platform/ui/ListGrid.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace bench {

enum class Bound {
    Fast,       // under 100 ms, or within 1.2x of the best raw query
    PassOver,   // the result itself needs a pass over most rows: within 1.2x of the best (or under 100 ms)
    Write,      // database work of a write operation: under 20 ms
    Rebuild,    // a rebuild the operator starts (with a progress dialog): under 2 s
};

struct Context {
    db::Connection &conn;   // the copy of the benchmark database, open as the program opens it
    QString dbPath;
};

struct Action {
    QString name;                                   // as the table shows it
    Bound bound = Bound::Fast;
    std::function<void(Context &)> setup;           // once before the timings (may be empty)
    std::function<void(Context &)> program;         // the program's work, timed
    std::function<void(Context &)> best = {};       // the best raw query, timed (may be empty)
    // Runs after every timed program run, untimed (e.g. to undo a write so
    // that the next run starts from the same state). May be empty.
    std::function<void(Context &)> after = {};
    int runs = 5;
};

std::vector<Action> &registry();

struct Registrar {
    explicit Registrar(void (*fn)()) { fn(); }
};
// In an actions file: BENCH_ACTIONS(intakeActions) { bench::add({...}); }
#define BENCH_ACTIONS(fn)                            \
    static void fn();                                \
    static const bench::Registrar fn##_registrar(fn); \
    static void fn()

inline void add(Action a) { registry().push_back(std::move(a)); }

// --- helpers for actions ---

// The columns grid-based lists show, the first screen of rows the screen
// paints (rows 0..rows-1, every column formatted) and the footer texts:
// what a list does when it opens. Returns the row count.
int openGrid(db::Connection &c, const std::vector<ui::GridColumn> &columns, const ui::GridQuery &q, int rows = 30);

// A raw query, read row by row (every column of up to `limit` rows;
// -1 = all). Parameters by name, as the database layer binds them.
int rawRows(db::Connection &c, const QString &sql, const std::vector<std::pair<QString, QVariant>> &params = {},
            int limit = -1);
// The first column of the first row of a raw query.
QVariant rawValue(db::Connection &c, const QString &sql, const std::vector<std::pair<QString, QVariant>> &params = {});

// The local branch of the benchmark database, as the program loads it.
void loadGlobals(db::Connection &c);

} // namespace bench
