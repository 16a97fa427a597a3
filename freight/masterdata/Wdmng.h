#pragma once
// The branch list: live search (never the local branch), add, edit, delete,
// export; also the branch picker of the loading dialog. Whenever it closes
// it reloads RemoteBranches.
//
// Pick protocol: the original kept it in the Tag of the close button
// "RzBitBtn1"; here it is the form's `pickTag`. The opener sets 2 for
// picking (0 for maintenance); a double-click on the list sets 1 and closes;
// Esc and "关闭" leave it. The opener reads the current row (currentPick)
// only when pickTag is 1. PickBranch does all of this.
#include "freight/masterdata/WdmngOps.h"
#include "platform/ui/Dialog.h"

#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_wdmng : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_wdmng(QWidget *parent = nullptr);

    int pickTag = 0;

    // The current row of the list; empty values and id 0 when there is none.
    NetPick currentPick() const;

    QLineEdit *RzEdit1 = nullptr;          // 搜索条件
    ui::ListGrid *DBGridEh1 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;      // 添加
    QPushButton *RzBitBtn3 = nullptr;      // 修改
    QPushButton *RzBitBtn1 = nullptr;      // 关闭
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N10 = nullptr, *N6 = nullptr, *N7 = nullptr;   // 添加, 修改, 导出..., 删除, 全部删除

    void refresh();

    void RzBitBtn2Click();   // 添加
    void RzBitBtn3Click();   // 修改
    void N6Click();          // 删除
    void N7Click();          // 全部删除
    void N10Click();         // 导出...

    // Every way of closing ends here: RemoteBranches is reloaded.
    void done(int r) override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void DBGridEh1DblClick();
    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
};

// Runs the branch list as a picker; the picked branch, or nothing when the
// list was closed without a pick. A double-click on an empty list picks
// "no branch": id 0 and empty texts.
std::optional<NetPick> PickBranch(QWidget *parent);
// The branch list for maintenance (navigation entry "网点管理").
void OpenBranchList(QWidget *parent);
