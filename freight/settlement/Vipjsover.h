#pragma once
// Posting a freight settlement: the chosen waybills with their count and the
// amount receivable; waybills can be dropped, the list and the customer
// settlement slip printed, and "结算" writes the settlement.
//
// The opener sets the three hidden inputs before showing it: RzNumericEdit3
// the counterpart kind (1 a customer, 0 none), RzNumericEdit4 the member's
// id (0 when none), RE_list the waybill ids.
#include "freight/settlement/VipjsoverOps.h"
#include "platform/ui/Dialog.h"

class QAction;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; class NumericEdit; }

class TFrm_vipjsover : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_vipjsover(QWidget *parent = nullptr);

    ui::NumericEdit *RzNumericEdit3 = nullptr;   // hidden: counterpart kind
    ui::NumericEdit *RzNumericEdit4 = nullptr;   // hidden: counterpart id
    QList<qint64> RE_list;                       // the chosen waybill ids
    ui::ListGrid *DBGridEh1 = nullptr;
    ui::NumericEdit *RzNumericEdit1 = nullptr;   // 总  票  数
    ui::NumericEdit *RzNumericEdit2 = nullptr;   // 应收金额
    QPushButton *RzBitBtn1 = nullptr;            // 关闭
    QPushButton *RzBitBtn2 = nullptr;            // 结算
    QPushButton *RzBitBtn3 = nullptr;            // 打印
    QMenu *PopupMenu1 = nullptr;                 // the grid's menu
    QMenu *PopupMenu2 = nullptr;                 // 打印's right-click menu
    QMenu *N3 = nullptr, *N4 = nullptr;          // 相关操作, 相关查询

    void LoadSettlementList();
    void RemoveCurrent();              // 删除
    void RzBitBtn2Click();             // 结算
    // The customer settlement slip of the listed waybills: print at once (1),
    // preview (2) or design (3). False when it could not be printed.
    bool PrintSettlementSlip(int action);
    void PrintList(int action);        // 打印列表 / 设计列表
    void ExportList();                 // 导出...

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr, *RzPanel3 = nullptr;
    std::vector<settlement::FreightLine> m_lines;   // as shown when last loaded: what is posted
};
