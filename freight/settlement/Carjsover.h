#pragma once
// Posting a vehicle settlement "装车单结算": the loading lists chosen in the
// vehicle settlement list with the amount payable to the vehicle; the vehicle
// settlement slip can be printed, and "结算" writes the settlement.
//
// The opener sets the hidden inputs before showing it: RzNumericEdit3 the
// counterpart kind (2, a vehicle), RzNumericEdit4 the vehicle's id, RE_list
// the loading-list ids, and RzEdit1 the vehicle's
// plate number as its box shows it (printed on the slip).
#include "freight/settlement/CarjsoverOps.h"
#include "platform/ui/Dialog.h"

class QAction;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; class NumericEdit; }

class TFrm_carjsover : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_carjsover(QWidget *parent = nullptr);

    ui::NumericEdit *RzNumericEdit3 = nullptr;   // hidden: counterpart kind
    ui::NumericEdit *RzNumericEdit4 = nullptr;   // hidden: counterpart id
    QList<qint64> RE_list;                       // the chosen loading-list ids
    QLineEdit *RzEdit1 = nullptr;                // 车  牌  号
    qint64 RzEdit1Tag = 0;                       // the vehicle's id, as the opener sets it (not read here)
    int RzBitBtn1Tag = 0;                        // set to 0 by the opener (not read here)
    ui::ListGrid *DBGridEh1 = nullptr;
    ui::NumericEdit *RzNumericEdit1 = nullptr;   // 总  车  数
    ui::NumericEdit *RzNumericEdit2 = nullptr;   // 总  金  额
    QLineEdit *RzEdit2 = nullptr;                // 结算日期
    QPushButton *RzBitBtn1 = nullptr;            // 关闭
    QPushButton *RzBitBtn2 = nullptr;            // 结算
    QPushButton *RzBitBtn3 = nullptr;            // 打印
    QMenu *PopupMenu1 = nullptr;                 // the grid's menu
    QMenu *PopupMenu2 = nullptr;                 // 打印's right-click menu
    QAction *N1 = nullptr, *N2 = nullptr, *N7 = nullptr;   // 删除, 装车单详情, 导出...
    QAction *N8 = nullptr, *N9 = nullptr;                  // 打印车辆结算单, 设计车辆结算单

    void LoadSettlementList();
    void RzBitBtn2Click();             // 结算
    // The vehicle settlement slip of the RE_list lists: print at once (1),
    // preview (2) or design (3). False when it could not be printed.
    bool PrintVehicleSettlementSlip(int action);
    void RemoveCurrent();              // 删除
    void ShowCurrent();                // 装车单详情 / double-click
    void ExportList();                 // 导出...

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr, *RzPanel3 = nullptr;
    std::vector<settlement::VehicleSettlementLine> m_lines;   // as shown when last loaded: what is posted
};
