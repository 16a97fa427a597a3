#pragma once
// The vehicle list: live search, add, edit, delete, export; also the vehicle
// picker of loading, the vehicle settlement list and the loading-list query.
//
// Pick protocol: the original kept it in the Tag of the close button
// "RBBtn_close"; here it is the form's `pickTag`. The opener sets 2 for
// picking (0 for maintenance); a double-click on the list sets 1 and closes;
// "关闭" and Esc leave it. The opener reads the current row (currentPick)
// only when pickTag is 1. PickVehicle does all of this.
#include "freight/masterdata/ClmngOps.h"
#include "platform/ui/Dialog.h"

#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_clmng : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_clmng(QWidget *parent = nullptr);

    int pickTag = 0;

    // The current row of the list; empty values and id 0 when there is none.
    CarPick currentPick() const;

    QLineEdit *RzEdit1 = nullptr;          // 搜索条件
    ui::ListGrid *DBGridEh1 = nullptr;
    QPushButton *RzBitBtn3 = nullptr;      // 添加
    QPushButton *RzBitBtn2 = nullptr;      // 修改
    QPushButton *RBBtn_close = nullptr;    // 关闭
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr, *N2 = nullptr, *N11 = nullptr, *N7 = nullptr, *N8 = nullptr;   // 添加, 修改, 导出..., 删除, 全部删除

    void refresh();

    void RzBitBtn3Click();   // 添加
    void RzBitBtn2Click();   // 修改
    void N7Click();          // 删除
    void N8Click();          // 全部删除
    void N11Click();         // 导出...

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void DBGridEh1DblClick();
    QWidget *m_top = nullptr;
    QWidget *m_bottom = nullptr;
};

// Runs the vehicle list as a picker (vehicles of every status); the picked
// vehicle, or nothing when the list was closed without a pick. A
// double-click on an empty list picks "no vehicle": id 0 and empty texts.
std::optional<CarPick> PickVehicle(QWidget *parent);
// The vehicle list for maintenance (navigation entry "车辆管理").
void OpenVehicleList(QWidget *parent);
