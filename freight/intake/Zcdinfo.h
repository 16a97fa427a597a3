#pragma once
// The loading-list view "装车单详情": one saved loading list, read-only: its
// header from t_zcd and its undeleted waybills. From it the operator opens
// a waybill's goods status, previews, designs or exports the list.
#include "freight/intake/ZcdinfoOps.h"
#include "platform/ui/Dialog.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

// Opens the view of the loading list with that t_zcd id modally.
void ShowLoadingList(QWidget *parent, qint64 zcdid);

class TFrm_zcdinfo : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_zcdinfo(QWidget *parent = nullptr);

    // The id of the list to show (the Tag of the close button); 0 = none.
    qint64 RzBitBtn1Tag = 0;

    QLineEdit *RzEdit1;          // 装车单号
    QLineEdit *RzButtonEdit1;    // 车牌号; its Tag holds clid
    qint64 RzButtonEdit1Tag = 0;
    QLineEdit *RzButtonEdit3;    // 装车网点
    QLineEdit *RzButtonEdit2;    // 到货网点
    QLineEdit *RzEdit2;          // 司机
    QLineEdit *RzEdit3;          // 点货人
    QLineEdit *RzEdit4;          // 装车方付费
    QLineEdit *RzEdit5;          // 卸车方付费
    QLineEdit *RzEdit6;          // 状态
    QLineEdit *RzEdit7;          // 是否挂账
    QLineEdit *RzEdit8;          // 装车时间
    QLineEdit *RzEdit9;          // 备注
    QLineEdit *RzEdit10;         // 总件数
    QLineEdit *RzEdit12;         // 总票数
    QLineEdit *RzEdit11;         // 操作员 (hidden, never filled)
    ui::ListGrid *DBGridEh1;
    QPushButton *RzBitBtn1;      // 关闭
    QMenu *PopupMenu1;
    QAction *N6, *N3, *N2;       // 打印装车单, 设计装车单, 导出...
    QMenu *N4, *N7;              // 托运单操作, 查询相关单据

    // Loads header and waybills; false (after "未找到该装车单！") when there
    // is no such list.
    bool load();

    void N6Click();
    void N3Click();
    void N2Click();
    void DBGridEh1DblClick();

protected:
    void showEvent(QShowEvent *e) override;

private:
    void PopupMenu1Popup();
    QWidget *RzPanel1 = nullptr;
    QWidget *RzPanel2 = nullptr;
    bool m_shown = false;
};
