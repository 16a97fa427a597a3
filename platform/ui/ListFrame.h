#pragma once
// The frame the list dialogs share: a filter panel on top whose controls are
// placed by coordinates, the list, and a panel of buttons at the bottom
// aligned to its right edge; with the small builders of the filter controls.
#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>
#include <utility>

class QDateEdit;
class QLabel;
class QPushButton;
class QToolButton;

namespace ui {

class ListGrid;

struct ListFrame {
    QWidget *top = nullptr;      // "RzPanel1", of the given fixed height
    ListGrid *grid = nullptr;    // "DBGridEh1", taking the room that is left
    QWidget *bottom = nullptr;   // "RzPanel2"
};

// The filter panel "RzPanel1" of the given fixed height. Its controls are
// made before the list (FinishListFrame), so that the focus goes from the
// filters to the list and then to the buttons.
QWidget *AddFilterPanel(QWidget *dialog, int height);
// Makes the list and the button panel and stacks filter panel, list and
// button panel in the dialog, without margins between them.
ListFrame FinishListFrame(QWidget *dialog, QWidget *filterPanel);

// Buttons of the bottom panel, 75 x 25 and never the default button, named
// and captioned as given, left to right; the last one stands at the right
// edge and each one `step` pixels left of the next.
QList<QPushButton *> AddPanelButtons(QWidget *panel, const QList<std::pair<const char *, QString>> &buttons,
                                     int step = 81);

// A caption right-aligned before its control.
QLabel *AddCaption(QWidget *parent, const QString &text, const QRect &r, QWidget *buddy);

// A date box showing the long date, with a calendar to pick from.
QDateEdit *AddLongDateEdit(QWidget *parent, const char *name, const QRect &r);

// The find button "…" beside an edit: it opens a picker and never takes the
// focus from the edit.
QToolButton *AddFindButton(QWidget *parent, const char *name, const QRect &r, const QString &tip = {});

// A control of the given kind, named and placed.
template <class W>
W *AddControl(QWidget *parent, const char *name, const QRect &r)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(r);
    return w;
}

} // namespace ui
