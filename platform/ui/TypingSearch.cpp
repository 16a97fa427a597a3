/*
 * Debounces a list's search. typed() restarts a single-shot timer whose timeout runs the search.
 * runNow() and flush() stop that timer before searching, so a pending search never runs after an
 * immediate one. The pause is one process-wide value shared by every instance, and at 0 typed()
 * acts as runNow(). watch() sends user edits through typed() and text set by the program through
 * runNow().
 */
#include "platform/ui/TypingSearch.h"

#include <QComboBox>
#include <QLineEdit>

namespace ui {

namespace {
int g_pauseMs = 0;
}

// A negative pause is clamped to 0, which means search at once.
void TypingSearch::setPauseMs(int ms) { g_pauseMs = ms < 0 ? 0 : ms; }

TypingSearch::TypingSearch(QObject *parent, std::function<void()> search) : QObject(parent), m_search(std::move(search))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &TypingSearch::run);
}

void TypingSearch::typed()
{
    if (g_pauseMs <= 0) {
        runNow();
        return;
    }
    // Restarting an active timer pushes the search back by the full pause. With a 300 ms pause and
    // keystrokes at 0 and 200 ms, the search runs once, at 500 ms.
    m_timer.start(g_pauseMs);
}

void TypingSearch::runNow()
{
    m_timer.stop();
    run();
}

bool TypingSearch::flush()
{
    if (!m_timer.isActive())
        return false;
    runNow();
    return true;
}

void TypingSearch::run()
{
    if (m_search)
        m_search();
}

void TypingSearch::watch(QLineEdit *edit)
{
    // setText() clears the modified flag before it signals the change;
    // typing, pasting and undo set it.
    QPointer<QLineEdit> e(edit);
    connect(edit, &QLineEdit::textChanged, this, [this, e] {
        if (e && e->isModified())
            typed();
        else
            runNow();
    });
}

void TypingSearch::watch(QComboBox *editableCombo)
{
    // Only an editable combo has a line edit. Without one, every text change searches at once.
    if (QLineEdit *e = editableCombo->lineEdit()) {
        watch(e);
        return;
    }
    connect(editableCombo, &QComboBox::editTextChanged, this, &TypingSearch::runNow);
}

} // namespace ui
