#pragma once
// The member list: live search, add, edit, delete, export; also the member
// picker of waybill entry, the freight settlement list and the waybill search.
//
// Pick protocol: the original kept it in the Tag of the close button
// "RBBtn_close"; here it is the form's `pickTag`. The opener sets 2 for
// picking (0 for maintenance); a double-click on the list sets 1 and closes;
// Esc sets 0; "关闭" leaves it. The opener reads the current row
// (currentPick) only when pickTag is 1. PickMember does all of this.
#include "freight/masterdata/VipmngOps.h"
#include "platform/ui/Dialog.h"

#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_vipmng : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_vipmng(QWidget *parent = nullptr);

    int pickTag = 0;

    // The current row of the list; empty values and id 0 when there is none.
    VipPick currentPick() const;

    QLineEdit *RzEdit1 = nullptr;          // 搜索条件
    ui::ListGrid *DBGridEh1 = nullptr;
    QPushButton *BitBtn3 = nullptr;        // 添加
    QPushButton *BitBtn2 = nullptr;        // 修改
    QPushButton *RBBtn_close = nullptr;    // 关闭
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N9 = nullptr, *N11 = nullptr, *N12 = nullptr;   // 添加, 修改, 导出..., 删除, 全部删除

    // Reopens the list with the current search text, from its first row.
    void refresh();

    void BitBtn3Click();   // 添加
    void BitBtn2Click();   // 修改
    void N11Click();       // 删除
    void N12Click();       // 全部删除
    void N9Click();        // 导出...

    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void DBGridEh1DblClick();
    void RzEdit1Enter();
    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
};

// Runs the member list as a picker; the picked member, or nothing when the
// list was closed without a pick. A double-click on an empty list picks
// "nobody": a member with id 0 and empty texts.
std::optional<VipPick> PickMember(QWidget *parent);
// The member list for maintenance (navigation entry "会员管理").
void OpenMemberList(QWidget *parent);
