#pragma once
// The settlement-slip view "结算单查看": one settlement read-only, its
// header and the documents it settled (waybills of a freight settlement,
// loading lists of a vehicle settlement); prints or designs the customer
// settlement slip.
//
// The opener sets settlementId (the id the close button's Tag carried)
// before showing it; an id below 1 closes the view at once.
#include "freight/settlement/ViewvipjsOps.h"
#include "platform/ui/Dialog.h"

class QAction;
class QLineEdit;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_viewvipjs : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_viewvipjs(QWidget *parent = nullptr);

    qint64 settlementId = 0;
    int kindTag = 0;                      // jsdtype of the shown settlement (RzEdit1's Tag)

    QLineEdit *RzEdit1 = nullptr;         // 单据类型
    QLineEdit *RzEdit2 = nullptr;         // 结算对象
    QLineEdit *RzEdit3 = nullptr;         // 托运单数
    QLineEdit *RzEdit4 = nullptr;         // 结算金额
    QLineEdit *RzEdit5 = nullptr;         // 结算时间
    QLineEdit *RzEdit6 = nullptr;         // 操作员
    ui::ListGrid *DBGridEh1 = nullptr;    // settled waybills
    ui::ListGrid *DBGridEh2 = nullptr;    // settled loading lists
    ui::ListGrid *DBGridEh3 = nullptr;    // delivery documents: part of the layout, never shown
    QPushButton *RzBitBtn1 = nullptr;     // 关闭
    QPushButton *RzBitBtn2 = nullptr;     // 查看
    QMenu *PopupMenu1 = nullptr;
    QMenu *N1 = nullptr, *N2 = nullptr;   // 相关操作, 查看相关单据

    void FormShow();
    void ViewCurrent();                   // 查看 / double-click
    void PrintSlip(int action);           // 设计结算单 (3), 打印计算单 (2)
    void ExportList();

protected:
    void showEvent(QShowEvent *e) override;

private:
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr;
};

// Opens the view of a t_calculate row, modal.
void ShowCustomerSettlement(QWidget *parent, qint64 calculateId);
