#pragma once
// Walks the single-line boxes of an open form and puts into each, through
// the clipboard as an operator does, a text with a line break and a text
// with "|" and "^", then types a "|": every box must refuse the pastes
// whole with one message naming the field and drop the typed "|" without a
// word. The boxes are found in the form's widget tree (every visible,
// enabled, editable QLineEdit, the edits of drop-downs included), never
// listed by hand. What a box did wrong is collected as one line of text.
#include "platform/ui/Dialog.h"
#include "platform/ui/MessageSink.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace entrywalk {

// The boxes of a window the operator can type into now.
inline QList<QLineEdit *> boxesOf(QWidget *window)
{
    QList<QLineEdit *> out;
    for (QLineEdit *e : window->findChildren<QLineEdit *>()) {
        if (e->window() != window || !e->isVisible() || !e->isEnabled() || e->isReadOnly())
            continue;
        if (qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
            continue;   // the edit of a date box: the date box's own rules
        out << e;
    }
    return out;
}

inline QString nameOf(const QLineEdit *e)
{
    if (!e->objectName().isEmpty())
        return e->objectName();
    return e->parentWidget() ? e->parentWidget()->objectName() : QString();
}

// The widget the operator works in: the drop-down for its edit.
inline QWidget *focusTarget(QLineEdit *e)
{
    if (auto *cb = qobject_cast<QComboBox *>(e->parentWidget()); cb && cb->lineEdit() == e)
        return cb;
    return e;
}

// Pastes the clipboard through the standard menu of `target` (a box, or
// the editable drop-down that has the focus): the menu is asked for as the
// menu key does, and its paste entry chosen. True when the menu showed one.
inline bool pasteFromMenu(QWidget *target)
{
    bool chosen = false;
    QTimer::singleShot(0, [&chosen] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        for (QAction *a : menu ? menu->actions() : QList<QAction *>())
            if (!chosen && a->text().startsWith(pasteText)) {
                a->trigger();
                chosen = true;
            }
        if (menu)
            menu->close();
    });
    const QPoint at = target->rect().center();
    QContextMenuEvent ev(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &ev);
    return chosen;
}

// Pastes text at the end of the box; returns the boxes shown for it. The
// box's text once it has the focus (a number box shows its plain number
// then) goes into `before`.
inline QStringList pasteInto(QLineEdit *e, const QString &text, ui::MessageRecorder &rec, QString *before = nullptr)
{
    QWidget *target = focusTarget(e);
    target->setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    e->end(false);
    if (before)
        *before = e->text();
    rec.clear();
    QApplication::clipboard()->setText(text);
    QTest::keySequence(target, QKeySequence::Paste);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return rec.texts();
}

// The walk over one form; an empty list when every box did right. The
// caller's recorder answers the messages; `count` gets the number of boxes.
inline QStringList walk(QWidget *window, ui::MessageRecorder &rec, int *count = nullptr)
{
    QStringList faults;
    const QList<QLineEdit *> boxes = boxesOf(window);
    if (count)
        *count = int(boxes.size());
    for (QLineEdit *e : boxes) {
        const QString name = nameOf(e);
        auto *number = qobject_cast<ui::NumericEdit *>(e);
        const QString caption = number && !number->caption().isEmpty() ? number->caption() : ui::fieldCaption(e);
        if (caption == QStringLiteral("输入的内容"))
            faults << name + QStringLiteral(": no field name for its messages");
        const struct {
            QString text;
            QString message;
        } pastes[] = {
            {QStringLiteral("甲\n乙"), ui::ControlCharMessage(caption)},
            {QStringLiteral("甲\r\n乙"), ui::ControlCharMessage(caption)},
            {QStringLiteral("甲\t乙"), ui::ControlCharMessage(caption)},
            {QStringLiteral("甲|乙"), number ? ui::NotNumberMessage(caption) : ui::RefusedCharMessage(caption)},
            {QStringLiteral("甲^乙"), number ? ui::NotNumberMessage(caption) : ui::RefusedCharMessage(caption)},
        };
        for (const auto &p : pastes) {
            QString before;
            const QStringList shown = pasteInto(e, p.text, rec, &before);
            const QString what = QString(p.text).replace(u'\n', QStringLiteral("\\n")).replace(u'\r', QStringLiteral("\\r"))
                                     .replace(u'\t', QStringLiteral("\\t"));
            if (e->text() != before)
                faults << name + QStringLiteral(": took the paste of ") + what + QStringLiteral(" as ") + e->text();
            if (shown.count(p.message) != 1)
                faults << name + QStringLiteral(": for ") + what + QStringLiteral(" showed [") + shown.join(u'|')
                              + QStringLiteral("], not ") + p.message;
        }
        // A typed "|" is dropped as the forms always did, without a word.
        QWidget *target = focusTarget(e);
        target->setFocus(Qt::OtherFocusReason);
        e->end(false);
        const QString before = e->text();
        rec.clear();
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QStringLiteral("|"), {});
        QCoreApplication::processEvents();
        if (e->text() != before)
            faults << name + QStringLiteral(": took a typed \"|\"");
    }
    return faults;
}

} // namespace entrywalk
