#pragma once
// The vehicle list: live search, add, edit, delete, export; also the vehicle
// picker of loading, the vehicle settlement list and the loading-list query.
//
// Pick protocol (MasterList.h): the form's `pickTag`. "关闭" and Esc leave
// pickTag. PickVehicle does all
// of this.
#include "freight/masterdata/ClmngOps.h"
#include "freight/masterdata/MasterList.h"
#include "platform/ui/Dialog.h"

#include <optional>

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_clmng : public masterdata::MasterList {
    Q_OBJECT
public:
    explicit TFrm_clmng(QWidget *parent = nullptr);

    // The current row of the list; empty values and id 0 when there is none.
    masterdata::CarPick currentPick() const;

    QPushButton *RzBitBtn3 = nullptr;      // 添加
    QPushButton *RzBitBtn2 = nullptr;      // 修改
    QPushButton *RBBtn_close = nullptr;    // 关闭
    QAction *N1 = nullptr, *N2 = nullptr, *N11 = nullptr, *N7 = nullptr, *N8 = nullptr;   // 添加, 修改, 导出..., 删除, 全部删除

    void refresh() override;

    void N7Click() { deleteClick(); }         // 删除
    void N8Click() { deleteAllClick(); }      // 全部删除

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

// Runs the vehicle list as a picker (vehicles of every status); the picked
// vehicle, or nothing when the list was closed without a pick. A
// double-click on an empty list picks "no vehicle": id 0 and empty texts.
std::optional<masterdata::CarPick> PickVehicle(QWidget *parent);
// The vehicle list for maintenance (navigation entry "车辆管理").
void OpenVehicleList(QWidget *parent);
