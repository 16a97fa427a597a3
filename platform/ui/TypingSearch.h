#pragma once
// The one way every search box of the programs runs its list: a keystroke
// returns at once and only restarts a short pause; the list's search runs
// once typing pauses, over the text typed so far. A text set by the program
// (a pick, a reset) and every other filter change run the search at once,
// so what the program does next sees the new list. One thread: a
// single-shot timer of the event loop, no background work.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QComboBox;
class QLineEdit;

namespace ui {

class TypingSearch : public QObject {
    Q_OBJECT
public:
    TypingSearch(QObject *parent, std::function<void()> search);

    // Typed text: the search runs when typing has paused (at once while the
    // pause is 0).
    void typed();
    // Any other change: the search runs now; a pending one is dropped.
    void runNow();
    // Runs a pending search now (before acting on the list, e.g. on Enter);
    // true when one ran.
    bool flush();
    bool isPending() const { return m_timer.isActive(); }

    // Watches a box: text the user types waits for the pause, text the
    // program sets searches at once.
    void watch(QLineEdit *edit);
    void watch(QComboBox *editableCombo);

    // The pause after the last keystroke, for every search box. The library
    // default is 0 (search at once); the programs set theirs at start.
    static void setPauseMs(int ms);

private:
    void run();
    std::function<void()> m_search;
    QTimer m_timer;
};

} // namespace ui
