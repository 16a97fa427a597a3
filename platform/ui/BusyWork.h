#pragma once
// Long work on the one thread with a window that says the program is
// working. The window appears only once the work has taken a second (short
// work shows nothing), is modal, and is kept painted while the work goes on:
// by the work's own steps, and while SQLite runs a long statement by its
// progress handler. A window whose work went back to the event loop without
// finishing (a run that stopped half-way) closes itself. With a total it
// shows how much is done ("已导出 1200 / 200000 行"); work that can stop gets
// a "取消" button. Tests hold the work at a step with a BusyLatch (below).
//
//     ui::BusyWork busy(QStringLiteral("正在导出，请稍候……"));
//     busy.setCancellable(true);
//     busy.setTotal(rows, QStringLiteral("已导出 %1 / %2 行"));
//     for (...) { ...; if (!busy.step(++done)) break; }   // false: 取消 pressed
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace db {
class Connection;
class SqliteTicker;
} // namespace db

namespace ui {

class BusyWindow;
class BusyLatch;

class BusyWork {
public:
    // parent: the window the work belongs to; by default the active modal
    // dialog or the active window.
    explicit BusyWork(const QString &label, QWidget *parent = nullptr);
    ~BusyWork();   // closes the window
    BusyWork(const BusyWork &) = delete;
    BusyWork &operator=(const BusyWork &) = delete;

    void setTitle(const QString &title);
    // The text over the bar; it may change while the work runs.
    void setLabel(const QString &label);
    // The window's objectName (tests find it by it); "BusyProgress" unless set.
    void setObjectName(const QString &name);
    // Work that can stop: the window has a "取消" button (Esc and closing the
    // window do the same). Other work cannot be stopped from the window.
    void setCancellable(bool on);
    // Determinate progress: total units of work and the text of the count
    // line, %1 the units done and %2 the total. A total of 0 or less shows a
    // busy bar without a count.
    void setTotal(qint64 total, const QString &countFormat = {});

    // Reports units done, shows the window once the work has taken its
    // second and keeps it painted. False once the operator asked to stop.
    // Cheap enough to call for every row.
    bool step(qint64 done);
    // The same without a new count.
    bool tick();
    bool cancelled() const { return m_cancelled; }

    // Keeps the window painted while statements run on the connection, for
    // as long as the returned guard lives. The window's events are handled
    // inside SQLite then: nothing the event loop may run (a list on screen
    // that reads as it paints) may use the connection meanwhile. When the operator asks to stop,
    // the running statement is interrupted (its caller sees a database
    // error; check cancelled()) unless stopStatements is false.
    std::unique_ptr<db::SqliteTicker> watch(db::Connection &c, bool stopStatements = true);

    // The innermost work under way (the last made that is not finished), or
    // none: code deep inside a piece of work keeps its window painted
    // through it without being handed it.
    static BusyWork *active();

    // Closes the window now (before a message about the result).
    void finish();

    bool isShown() const;
    QWidget *window() const;

    // How long work runs before the window appears, in ms (1000); tests
    // make it 0.
    static void setShowDelay(int ms);
    static int showDelay();

private:
    void refresh(bool force);
    bool reachedHold();
    void finishShown();
    void leave();
    void show();
    void update();
    void cancel() { m_cancelled = true; }

    std::unique_ptr<BusyWindow> m_window;
    QPointer<QWidget> m_parent;
    QString m_title, m_label, m_objectName;
    QElapsedTimer m_clock;
    qint64 m_lastRefresh = -1;
    qint64 m_total = 0;
    qint64 m_done = 0;
    QString m_countFormat;
    bool m_cancellable = false;
    bool m_cancelled = false;
    bool m_finished = false;
    std::size_t m_holdsPassed = 0;   // steps of the latch this work has gone past
    friend class BusyWindow;
    friend class BusyLatch;
};

// A test's hold on long work, so that a test sees the work under way
// however fast the machine is: work that reaches one of the steps (units
// done; 0 is its first step or tick) shows its window at once and waits
// there, its events handled, until the latch is opened or 取消 is pressed.
// Every piece of work goes past each step once. One latch at a time.
class BusyLatch {
public:
    // released: asked now and then while work is held; true lets it go on.
    explicit BusyLatch(std::vector<qint64> steps, std::function<bool()> released = {});
    ~BusyLatch();
    BusyLatch(const BusyLatch &) = delete;
    BusyLatch &operator=(const BusyLatch &) = delete;

    // The work waiting at the latch, or none.
    BusyWork *held() const { return m_held; }
    // Lets the held work go on to the next step.
    void open();

private:
    friend class BusyWork;
    void hold(BusyWork &work);

    std::vector<qint64> m_steps;
    std::function<bool()> m_released;
    BusyWork *m_held = nullptr;
    bool m_open = false;
};

// The end-to-end tests' latch, from the environment at the start. Off unless
// FREIGHT_TEST_BUSY_LATCH=1 is set; then FREIGHT_TEST_BUSY_HOLD=<step>[,<step>...]
// names the steps and FREIGHT_TEST_BUSY_RELEASE=<file> the file the test
// lets held work go on with: the first time by creating it, the next time by
// removing it again, and so on. The program only looks whether the file is
// there; it never creates, writes or removes it.
void HoldBusyWorkFromEnvironment();
// The same latch for the caller to keep (it holds work while it lives), or
// none when it is off.
std::unique_ptr<BusyLatch> BusyLatchFromEnvironment();

// Runs fn under a busy window with the label (no count, cannot be stopped),
// kept painted while fn's statements run on the connection. Exceptions of fn
// pass through once the window is closed.
void WithBusyWork(db::Connection &c, const QString &label, const std::function<void()> &fn,
                  const QString &title = {});

} // namespace ui
