#pragma once
// The member list: live search, add, edit, delete, export; also the member
// picker of waybill entry, the freight settlement list and the waybill search.
//
// Pick protocol (MasterList.h): the form's `pickTag`. Esc sets pickTag 0; "关闭" leaves it. PickMember
// does all of this.
#include "freight/masterdata/MasterList.h"
#include "freight/masterdata/VipmngOps.h"
#include "platform/ui/Dialog.h"

#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_vipmng : public masterdata::MasterList {
    Q_OBJECT
public:
    explicit TFrm_vipmng(QWidget *parent = nullptr);

    // The current row of the list; empty values and id 0 when there is none.
    VipPick currentPick() const;

    QPushButton *BitBtn3 = nullptr;        // 添加
    QPushButton *BitBtn2 = nullptr;        // 修改
    QPushButton *RBBtn_close = nullptr;    // 关闭
    QAction *N1 = nullptr, *N2 = nullptr, *N9 = nullptr, *N11 = nullptr, *N12 = nullptr;   // 添加, 修改, 导出..., 删除, 全部删除

    void refresh() override;

    void N11Click() { deleteClick(); }          // 删除
    void N12Click() { deleteAllClick(); }       // 全部删除

    void reject() override;

protected:
    void addRecord() override;
    void editRecord() override;
    QString deleteQuestion() override;
    QString deleteCurrent() override;
    QString deleteAllQuestion() override;
    QString deleteListed() override;
};

// Runs the member list as a picker; the picked member, or nothing when the
// list was closed without a pick. A double-click on an empty list picks
// "nobody": a member with id 0 and empty texts.
std::optional<VipPick> PickMember(QWidget *parent);
// The member list for maintenance (navigation entry "会员管理").
void OpenMemberList(QWidget *parent);
