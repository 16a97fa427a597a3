/*
 * A base dialog for a searchable master-data list, plus small builders shared by the record
 * dialogs. The constructor builds the search panel, the grid, the button panel and the popup menu
 * from a MasterListSetup. Typing in the search box reopens the list through the subclass's
 * refresh(). Every add, edit and delete flow checks the right first, then calls the subclass's
 * virtual part, then refreshes. A double-click either ends a pick or adds or edits. openList keeps
 * the ids of the shown rows in m_listed for "全部删除". AddLineEdit, FieldGrid, AddDialogButtons,
 * StackDialogPanels and SetTabChain lay out the record dialogs.
 */
#include "freight/masterdata/MasterList.h"

#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Messages.h"
#include "freight/common/Writers.h"
#include "freight/common/Dm.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TypingSearch.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace common;

namespace masterdata {

MasterList::MasterList(QWidget *parent, const MasterListSetup &s)
    : ui::Dialog(parent), m_right(s.right), m_exportTitle(s.exportTitle), m_enterEdits(s.enterEditsSingleRow)
{
    setObjectName(QString::fromLatin1(s.objectName));
    setWindowTitle(s.title);
    setSizeGripEnabled(true);
    // An empty minimumSize in the setup leaves the dialog without a minimum size.
    if (!s.minimumSize.isEmpty())
        setMinimumSize(s.minimumSize);
    resize(s.size);

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("RzPanel1"));
    auto *label = new QLabel(QStringLiteral("搜索条件"), m_top);
    RzEdit1 = new QLineEdit(m_top);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setMinimumWidth(s.searchWidth);
    // Codes and phone numbers are stored half-width: so is what is searched.
    ui::setHalfWidthEntry(RzEdit1);
    label->setBuddy(RzEdit1);
    auto *hint = new QLabel(s.hint, m_top);
    hint->setObjectName(QStringLiteral("RzLabel2"));
    hint->setStyleSheet(s.hintStyle);
    auto *tl = new QHBoxLayout(m_top);
    tl->setContentsMargins(10, 8, 10, 8);
    tl->addWidget(label);
    tl->addWidget(RzEdit1);
    tl->addSpacing(12);
    tl->addWidget(hint);
    tl->addStretch();

    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(s.columns);

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("RzPanel2"));
    // The warning label exists only when the setup gives a text. Otherwise the layout starts with
    // the stretch and the three buttons stay right-aligned.
    QLabel *warning = nullptr;
    if (!s.warning.isEmpty()) {
        warning = new QLabel(s.warning, m_bottom);
        warning->setObjectName(QStringLiteral("RzLabel3"));
        warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    }
    // None of the list's buttons is auto-default, so none of them becomes the dialog's default
    // button when it has focus.
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, m_bottom);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_addButton = button(s.addName, QStringLiteral("添加"));
    m_editButton = button(s.editName, QStringLiteral("修改"));
    m_closeButton = button(s.closeName, QStringLiteral("关闭"));
    auto *bl = new QHBoxLayout(m_bottom);
    bl->setContentsMargins(10, 8, 10, 8);
    if (warning)
        bl->addWidget(warning);
    bl->addStretch();
    bl->addWidget(m_addButton);
    bl->addWidget(m_editButton);
    bl->addWidget(m_closeButton);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(m_top);
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(m_bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each menu entry is connected to its flow method. "N1" and "N2" are fixed object names; the
    // others come from the setup.
    auto action = [this](const char *name, const QString &text, void (MasterList::*slot)()) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    m_add = action("N1", QStringLiteral("添加"), &MasterList::addClick);
    m_edit = action("N2", QStringLiteral("修改"), &MasterList::editClick);
    PopupMenu1->addSeparator();
    m_export = action(s.exportName, QStringLiteral("导出..."), &MasterList::exportClick);
    PopupMenu1->addSeparator();
    m_delete = action(s.deleteName, QStringLiteral("删除"), &MasterList::deleteClick);
    m_deleteAll = action(s.deleteAllName, QStringLiteral("全部删除"), &MasterList::deleteAllClick);
    DBGridEh1->setPopupMenu(PopupMenu1);

    // Enter in the search box edits a single listed row where the list asks
    // for it, and does nothing otherwise.
    // The list follows the typed text once typing pauses.
    auto *typing = new ui::TypingSearch(this, [this] { refresh(); });
    typing->watch(RzEdit1);
    setEnterHandler(RzEdit1, [this, typing] {
        // Enter first applies any pending typing search, so RzEdit1Enter counts the rows of the
        // full typed text rather than of the list from before the pause.
        typing->flush();
        RzEdit1Enter();
    });
    connect(m_addButton, &QPushButton::clicked, this, &MasterList::addClick);
    connect(m_editButton, &QPushButton::clicked, this, &MasterList::editClick);
    // "关闭" closes without touching the pick state (a list's own done() still runs).
    connect(m_closeButton, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    // Double-clicks arrive at the grid's viewport, so the filter is installed there and
    // eventFilter consumes them.
    DBGridEh1->view()->viewport()->installEventFilter(this);
}

bool MasterList::mayChange() const
{
    return UserHasRight(m_right);
}

void MasterList::openList(const ui::GridQuery &q)
{
    // The ids are rebuilt from what the grid shows after each open, so m_listed always belongs to
    // the latest search.
    m_listed.clear();
    DBGridEh1->open(frm_dm->ADOC, q);
    m_listed = DBGridEh1->shownKeys();
}

void MasterList::showEvent(QShowEvent *e)
{
    colourPanel(m_top, CurrentStyleColor());
    colourPanel(m_bottom, CurrentStyleColor());
    ui::Dialog::showEvent(e);
    // Only the two buttons are disabled. The menu entries stay enabled, but each flow checks
    // mayChange itself.
    const bool may = mayChange();
    m_addButton->setEnabled(may);
    m_editButton->setEnabled(may);
    // Signals are blocked so clearing the box does not start a typing-search refresh; the list is
    // opened once, directly, on the cleared text.
    const QSignalBlocker block(RzEdit1);
    RzEdit1->clear();
    refresh();
    RzEdit1->setFocus();
}

bool MasterList::eventFilter(QObject *obj, QEvent *ev)
{
    if (DBGridEh1 && obj == DBGridEh1->view()->viewport() && ev->type() == QEvent::MouseButtonDblClick) {
        DBGridEh1DblClick();
        // Returning true keeps the view's own double-click handling from running as well.
        return true;
    }
    return ui::Dialog::eventFilter(obj, ev);
}

void MasterList::RzEdit1Enter()
{
    // All four must hold: the list opted in, the grid is open, exactly one row is shown, and the
    // user has the right. For example, a search that narrows to one row opens its dialog on Enter,
    // while two rows do nothing.
    if (m_enterEdits && DBGridEh1->isOpen() && DBGridEh1->rowCount() == 1 && mayChange())
        editClick();
}

void MasterList::DBGridEh1DblClick()
{
    // While picking (2), a double-click ends the pick whatever the user's rights; the current row
    // is left in place for currentPick. In maintenance it adds on an empty list and edits the
    // current row otherwise.
    if (pickTag == 2) {
        pickTag = 1;
        done(QDialog::Accepted);
        return;
    }
    if (!mayChange())
        return;
    if (DBGridEh1->isEmpty())
        addClick();
    else
        editClick();
}

void MasterList::addClick()
{
    if (!mayChange())
        return;
    addRecord();
    // The list is reopened after the dialog whether it saved or not, and starts again from its
    // first row.
    refresh();
}

void MasterList::editClick()
{
    if (!mayChange())
        return;
    editRecord();
    refresh();
}

void MasterList::deleteClick()
{
    // Deleting needs a current row; with none, nothing happens and no message is shown.
    if (!mayChange() || DBGridEh1->currentRow() < 0)
        return;
    const QString blocked = deleteBlocked();
    if (!blocked.isEmpty()) {
        ErrorBox(blocked);
        return;
    }
    if (ConfirmBox(deleteQuestion()) != ui::IdYes)
        return;
    // The check runs again with the delete: the row may have come into use
    // while the question was open.
    const QString refused = deleteCurrent();
    if (!refused.isEmpty())
        ErrorBox(refused);
    refresh();
}

// "全部删除" needs no current row: it works on the ids kept in m_listed.
void MasterList::deleteAllClick()
{
    if (!mayChange())
        return;
    const QString blocked = deleteAllBlocked();
    if (!blocked.isEmpty()) {
        ErrorBox(blocked);
        return;
    }
    if (ConfirmBox(deleteAllQuestion()) != ui::IdYes)
        return;
    const QString refused = deleteListed();
    if (!refused.isEmpty())
        ErrorBox(refused);
    refresh();
}

void MasterList::exportClick()
{
    ExportGrid(DBGridEh1, m_exportTitle);
}

QLineEdit *AddLineEdit(QWidget *parent, const char *name, int maxBytes)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    // The limit counts GBK bytes of what the operator enters; a longer
    // stored value the opener puts in stays whole.
    if (maxBytes > 0)
        ui::setTextLimit(e, maxBytes);
    return e;
}

// The grid becomes the panel's layout. row is public so callers can add spanning widgets
// themselves and advance it, as the member dialog does.
FieldGrid::FieldGrid(QWidget *panel) : m_panel(panel), m_grid(new QGridLayout(panel))
{
    m_grid->setContentsMargins(16, 16, 16, 12);
    m_grid->setHorizontalSpacing(8);
    m_grid->setVerticalSpacing(8);
}

void FieldGrid::addRow(const QString &caption, QWidget *field, bool required)
{
    auto *label = new QLabel(caption, m_panel);
    label->setBuddy(field);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(label, row, 0);
    m_grid->addWidget(field, row, 1);
    if (required) {
        auto *mark = new QLabel(QStringLiteral("*"), m_panel);
        mark->setStyleSheet(QStringLiteral("color: red;"));
        m_grid->addWidget(mark, row, 2);
    }
    // Each call takes the next grid row, whether or not a "*" was added in column 2.
    ++row;
}

// Both buttons are right-aligned after a stretch, and the panel is a child of the dialog. The
// dialog still has to place the panel, for example with StackDialogPanels.
DialogButtons AddDialogButtons(QWidget *dialog, const char *cancelName, const QString &cancelCaption)
{
    DialogButtons d;
    d.panel = new QWidget(dialog);
    d.panel->setObjectName(QStringLiteral("RzPanel2"));
    d.ok = new QPushButton(QStringLiteral("确认"), d.panel);
    d.ok->setObjectName(QStringLiteral("RBB_ok"));
    d.ok->setAutoDefault(false);
    d.cancel = new QPushButton(cancelCaption, d.panel);
    d.cancel->setObjectName(QString::fromLatin1(cancelName));
    d.cancel->setAutoDefault(false);
    auto *bl = new QHBoxLayout(d.panel);
    bl->setContentsMargins(12, 8, 12, 8);
    bl->addStretch();
    bl->addWidget(d.ok);
    bl->addWidget(d.cancel);
    return d;
}

void StackDialogPanels(QWidget *dialog, QWidget *panel, QWidget *buttons)
{
    auto *vl = new QVBoxLayout(dialog);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(panel);
    vl->addWidget(buttons);
    // With SetFixedSize the dialog takes its layout's size hint and cannot be resized.
    vl->setSizeConstraint(QLayout::SetFixedSize);
}

void SetTabChain(const QList<QWidget *> &order)
{
    // Links each neighbouring pair; a list of fewer than two widgets changes nothing.
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

} // namespace masterdata
