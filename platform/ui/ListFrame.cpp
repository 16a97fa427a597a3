/*
 * Builds the shared list-dialog layout and the small named controls of its panels. AddFilterPanel
 * makes the top panel first; FinishListFrame then creates the grid and the bottom panel and gives
 * the dialog a margin-free vertical layout. The order of calls therefore fixes the creation order,
 * and with it the focus order. The other helpers create named children at fixed geometry for
 * panels laid out by coordinates.
 */
#include "platform/ui/ListFrame.h"

#include "platform/ui/ListGrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

QWidget *AddFilterPanel(QWidget *dialog, int height)
{
    auto *top = new QWidget(dialog);
    top->setObjectName(QStringLiteral("RzPanel1"));
    top->setFixedHeight(height);
    return top;
}

ListFrame FinishListFrame(QWidget *dialog, QWidget *filterPanel)
{
    ListFrame f;
    f.top = filterPanel;
    f.grid = new ListGrid(dialog);
    f.grid->setObjectName(QStringLiteral("DBGridEh1"));
    f.bottom = new QWidget(dialog);
    f.bottom->setObjectName(QStringLiteral("RzPanel2"));
    // The layout is installed on the dialog itself, so the dialog must not have a layout yet.
    auto *vl = new QVBoxLayout(dialog);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(f.top);
    // Stretch 1 gives the grid all the height the two panels leave.
    vl->addWidget(f.grid, 1);
    vl->addWidget(f.bottom);
    return f;
}

QList<QPushButton *> AddPanelButtons(QWidget *panel, const QList<std::pair<const char *, QString>> &buttons, int step)
{
    constexpr int W = 75, H = 25;
    auto *bl = new QHBoxLayout(panel);
    bl->setContentsMargins(10, 8, 6, 8);
    // The gap is the step less the button width: the default 81 gives 6 pixels, and a step no
    // wider than a button gives 0.
    bl->setSpacing(step > W ? step - W : 0);
    // The stretch in front pushes the buttons against the right edge.
    bl->addStretch();
    QList<QPushButton *> out;
    for (const auto &[name, text] : buttons) {
        auto *b = new QPushButton(text, panel);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(W, H);
        // With auto-default off, Enter in the dialog does not press these buttons.
        b->setAutoDefault(false);
        bl->addWidget(b);
        out << b;
    }
    return out;
}

QLabel *AddCaption(QWidget *parent, const QString &text, const QRect &r, QWidget *buddy)
{
    auto *l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setBuddy(buddy);
    return l;
}

QDateEdit *AddLongDateEdit(QWidget *parent, const char *name, const QRect &r)
{
    auto *d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    d->setCalendarPopup(true);
    d->setGeometry(r);
    return d;
}

QToolButton *AddFindButton(QWidget *parent, const char *name, const QRect &r, const QString &tip)
{
    auto *b = AddControl<QToolButton>(parent, name, r);
    b->setText(QStringLiteral("…"));
    if (!tip.isEmpty())
        b->setToolTip(tip);
    // Clicking the button leaves the focus on the edit beside it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

} // namespace ui
