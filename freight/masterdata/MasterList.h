#pragma once
// What the member, branch and vehicle lists share: a top panel with the
// search box and a hint, the list, a bottom panel with "添加", "修改" and
// "关闭", the popup menu (添加, 修改, 导出..., 删除, 全部删除), the right
// check on show, the pick protocol and the delete flows. Each list names its
// controls, gives its columns and texts, and fills in what it does with a row.
//
// Pick protocol: the form's `pickTag` says how the list was left. The opener sets 2 for picking (0 for maintenance);
// a double-click on the list sets 1 and closes. The opener reads the current
// row (currentPick) only when pickTag is 1. RunPicker does all of this.
//
// Also the small builders of the three record dialogs (fields with captions
// in a grid, the "确认" button panel).
#include "platform/ui/Dialog.h"
#include "platform/ui/ListGrid.h"

#include <optional>
#include <utility>
#include <vector>

class QAction;
class QGridLayout;
class QLineEdit;
class QMenu;
class QPushButton;

namespace masterdata {

struct MasterListSetup {
    const char *objectName = "";
    QString title;
    QSize size;
    QSize minimumSize;             // empty: none
    int searchWidth = 200;         // minimum width of the search box
    QString hint;                  // red text right of the search box
    QString hintStyle;
    QString warning;               // red text at the left of the buttons; empty: none
    const char *addName = "";      // object names of "添加", "修改", "关闭"
    const char *editName = "";
    const char *closeName = "";
    const char *exportName = "";   // object names of "导出...", "删除", "全部删除"
    const char *deleteName = "";
    const char *deleteAllName = "";
    std::vector<ui::GridColumn> columns;
    QString right;                 // the right needed to change the list
    QString exportTitle;
    bool enterEditsSingleRow = false;   // Enter in the search box edits a single listed row
};

class MasterList : public ui::Dialog {
    Q_OBJECT
public:
    int pickTag = 0;

    QLineEdit *RzEdit1 = nullptr;          // 搜索条件
    ui::ListGrid *DBGridEh1 = nullptr;
    QMenu *PopupMenu1 = nullptr;

    // Reopens the list with the current search text, from its first row.
    virtual void refresh() = 0;

protected:
    MasterList(QWidget *parent, const MasterListSetup &setup);

    QPushButton *m_addButton = nullptr;
    QPushButton *m_editButton = nullptr;
    QPushButton *m_closeButton = nullptr;
    QAction *m_add = nullptr, *m_edit = nullptr, *m_export = nullptr, *m_delete = nullptr,
            *m_deleteAll = nullptr;

    bool mayChange() const;

    // Opens the list on the query and keeps the ids of the rows it shows:
    // "全部删除" takes those, never rows another copy added since.
    void openList(const ui::GridQuery &q);
    QList<qint64> m_listed;

    // The flows of the buttons and menu entries: the right check, the
    // list's own part, the list reopened.
    void addClick();         // 添加
    void editClick();        // 修改
    void deleteClick();      // 删除 (the current row)
    void deleteAllClick();   // 全部删除 (the listed rows)
    void exportClick();      // 导出...

    // The dialog of a new record, and of the current row.
    virtual void addRecord() = 0;
    virtual void editRecord() = 0;
    // An error text when the current row may not be deleted; empty when it may.
    virtual QString deleteBlocked() { return {}; }
    virtual QString deleteQuestion() = 0;
    // Deletes the current row after the question; an error text when the
    // row came into use meanwhile and nothing was deleted, empty otherwise.
    virtual QString deleteCurrent() = 0;
    // An error text when the listed rows may not be deleted; empty when they may.
    virtual QString deleteAllBlocked() { return {}; }
    virtual QString deleteAllQuestion() = 0;
    // Deletes the listed rows after the question; an error text when a row
    // came into use meanwhile and nothing was deleted, empty otherwise.
    virtual QString deleteListed() = 0;

    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void DBGridEh1DblClick();
    void RzEdit1Enter();
    QString m_right;
    QString m_exportTitle;
    bool m_enterEdits = false;
    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
};

// Runs a list as a picker; the picked row, or nothing when the list was
// closed without a pick.
template <class Form>
auto RunPicker(QWidget *parent) -> std::optional<decltype(std::declval<const Form &>().currentPick())>
{
    Form f(parent);
    f.pickTag = 2;
    f.exec();
    if (f.pickTag != 1)
        return std::nullopt;
    return f.currentPick();
}

// Runs a list for maintenance.
template <class Form>
void RunMaintenance(QWidget *parent)
{
    Form f(parent);
    f.pickTag = 0;
    f.exec();
}

// A line edit of a record dialog that takes at most maxBytes GBK bytes of
// typed, pasted or input-method text (0: no limit); see ui::setTextLimit.
QLineEdit *AddLineEdit(QWidget *parent, const char *name, int maxBytes);

// The grid of captioned fields of a record dialog: caption right-aligned,
// field, a red "*" for required fields.
class FieldGrid {
public:
    explicit FieldGrid(QWidget *panel);
    void addRow(const QString &caption, QWidget *field, bool required);
    QGridLayout *layout() const { return m_grid; }
    int row = 0;

private:
    QWidget *m_panel;
    QGridLayout *m_grid;
};

// The button panel "RzPanel2" of a record dialog: "确认" ("RBB_ok") and the
// closing button, right-aligned, never default buttons.
struct DialogButtons {
    QWidget *panel = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};
DialogButtons AddDialogButtons(QWidget *dialog, const char *cancelName, const QString &cancelCaption);

// Stacks the field panel over the button panel, without margins, at a fixed size.
void StackDialogPanels(QWidget *dialog, QWidget *panel, QWidget *buttons);

// The tab order, in the given order.
void SetTabChain(const QList<QWidget *> &order);

} // namespace masterdata
