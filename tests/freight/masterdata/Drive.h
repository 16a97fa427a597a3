#pragma once
// Small helpers of the master-data widget tests: typing Chinese text, driving
// the next modal dialog of a type, double-clicking a list row.
#include "platform/ui/ListGrid.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace drive {

// Types text character by character (QTest::keyClicks asserts on Chinese).
inline void type(QWidget *w, const QString &text)
{
    for (QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Replaces the text of an edit by typing.
inline void retype(QLineEdit *e, const QString &text)
{
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Backspace);
    type(e, text);
}

// Watches for the next modal dialog of a type; the watch ends when the
// handle is released or once it ran.
struct Watch {
    bool ran = false;
    QPointer<QTimer> timer;
    ~Watch() { if (timer) timer->deleteLater(); }
};

// Runs `fn` on the next modal dialog of type T once it is the active modal
// widget. A dialog that fn leaves open is closed afterwards, so that a failed
// check inside fn cannot leave the test waiting.
template <class T>
std::shared_ptr<Watch> onModal(std::function<void(T *)> fn)
{
    auto watch = std::make_shared<Watch>();
    auto *timer = new QTimer;
    watch->timer = timer;
    timer->setInterval(5);
    std::weak_ptr<Watch> weak = watch;
    QObject::connect(timer, &QTimer::timeout, [timer, fn, weak] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!w)
            return;
        timer->stop();
        timer->deleteLater();
        if (auto s = weak.lock())
            s->ran = true;
        QPointer<T> guard(w);
        // Offscreen a dialog may never report itself active; it is driven anyway.
        (void)QTest::qWaitForWindowActive(w);
        fn(w);
        if (guard && guard->isVisible())
            guard->reject();
    });
    timer->start();
    return watch;
}

inline QWidget *viewport(ui::ListGrid *g) { return g->view()->viewport(); }

// Double-clicks a row of the grid (a row below the last one when row < 0).
inline void doubleClickRow(ui::ListGrid *g, int row)
{
    QTableView *v = g->view();
    QPoint pos;
    if (row >= 0 && v->model()->rowCount() > row) {
        pos = v->visualRect(v->model()->index(row, 0)).center();
    } else {
        pos = QPoint(10, v->viewport()->height() - 5);
    }
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, pos);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, pos);
}

inline QStringList column(ui::ListGrid *g, const QString &field)
{
    QStringList l;
    for (const QVariant &v : g->shownValues(field))
        l << v.toString();
    return l;
}

// Opens a list over a screen's query as the screen does (the grid of the
// programs) and returns one field of every row in list order.
inline QStringList listed(db::Connection &c, const ui::GridQuery &q, const QString &field)
{
    ui::ListGrid g;
    g.open(c, q);
    return column(&g, field);
}

} // namespace drive
