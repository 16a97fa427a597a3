#pragma once
// The branch list: live search (never the local branch), add, edit, delete,
// export; also the branch picker of the loading dialog. Whenever it closes
// it reloads RemoteBranches.
//
// Pick protocol (MasterList.h): the form's `pickTag`. Esc and "关闭" leave
// pickTag. PickBranch does all of this.
#include "freight/masterdata/MasterList.h"
#include "freight/masterdata/WdmngOps.h"
#include "platform/ui/Dialog.h"

#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_wdmng : public masterdata::MasterList {
    Q_OBJECT
public:
    explicit TFrm_wdmng(QWidget *parent = nullptr);

    // The current row of the list; empty values and id 0 when there is none.
    masterdata::NetPick currentPick() const;

    QPushButton *RzBitBtn2 = nullptr;      // 添加
    QPushButton *RzBitBtn3 = nullptr;      // 修改
    QPushButton *RzBitBtn1 = nullptr;      // 关闭
    QAction *N1 = nullptr, *N2 = nullptr, *N10 = nullptr, *N6 = nullptr, *N7 = nullptr;   // 添加, 修改, 导出..., 删除, 全部删除

    void refresh() override;

    void N6Click() { deleteClick(); }         // 删除
    void N7Click() { deleteAllClick(); }      // 全部删除

    // Every way of closing ends here: RemoteBranches is reloaded.
    void done(int r) override;

protected:
    void addRecord() override;
    void editRecord() override;
    QString deleteBlocked() override;
    QString deleteQuestion() override;
    QString deleteCurrent() override;
    QString deleteAllBlocked() override;
    QString deleteAllQuestion() override;
    QString deleteListed() override;
};

// Runs the branch list as a picker; the picked branch, or nothing when the
// list was closed without a pick. A double-click on an empty list picks
// "no branch": id 0 and empty texts.
std::optional<masterdata::NetPick> PickBranch(QWidget *parent);
// The branch list for maintenance (navigation entry "网点管理").
void OpenBranchList(QWidget *parent);
