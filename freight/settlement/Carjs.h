#pragma once
// The vehicle settlement list "装车单结算": for one chosen vehicle, the
// loading lists loaded here whose vehicle fee is still unpaid, narrowed by
// destination and status. The operator marks lists (the marks live in
// t_zcd.ifsel) and "结算" hands the marked lists to the posting dialog.
#include "freight/settlement/CarjsOps.h"
#include "platform/ui/Dialog.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
namespace ui { class ListGrid; }

class TFrm_carjs : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_carjs(QWidget *parent = nullptr);

    // The vehicle box shows the chosen vehicle's plate number (vin);
    // RzButtonEdit1Tag holds its t_carinfo id (0 = no vehicle).
    QLineEdit *RzButtonEdit1 = nullptr;
    QToolButton *RzButtonEdit1Btn = nullptr;
    qint64 RzButtonEdit1Tag = 0;
    ui::ListGrid *DBGridEh2 = nullptr;        // idle vehicles, under the vehicle box
    QComboBox *RzComboBox2 = nullptr;         // 到货网点
    QCheckBox *RzCheckBox1 = nullptr;         // 已装车
    QCheckBox *RzCheckBox2 = nullptr;         // 已签收
    QCheckBox *RzCheckBox3 = nullptr;         // 全部签收
    ui::ListGrid *DBGridEh1 = nullptr;        // the loading lists
    QPushButton *RzBitBtn4 = nullptr;         // 全选
    QPushButton *RzBitBtn3 = nullptr;         // 全不选
    QPushButton *RzBitBtn2 = nullptr;         // 结算
    QPushButton *RzBitBtn1 = nullptr;         // 关闭
    QMenu *PopupMenu1 = nullptr;
    QAction *N2 = nullptr, *N1 = nullptr, *N4 = nullptr, *N5 = nullptr, *N10 = nullptr;
    // 选择/不选择, 查看装车单, 全部选择, 全部不选择, 导出...

    // The filters as the controls hold them.
    settlement::VehicleListFilter filter() const;

    // Rebuilds the list from the filters (closed without a vehicle).
    void RzComboBox2Change();
    void ToggleCurrentFromCell();    // a click in the column 选择
    void N2Click();                  // 选择 / 不选择
    void MarkAll(bool marked);       // 全选 / 全不选
    void RzBitBtn2Click();           // 结算
    void ShowCurrent();              // 查看装车单 / double-click
    void ExportList();               // 导出...
    void PickVehicleFromList();      // the vehicle box's find button
    void ChooseFromDropDown();       // Enter in the vehicle box or its drop-down

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void FormShow();
    void showDropDown();
    void hideDropDown();
    void requeryDropDown();
    void setVehicle(qint64 id, const QString &vin);
    void rememberShownMarks();
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr;
    // The ids of the lists marked as the list showed them at its last
    // opening: what "结算" hands to the posting dialog.
    QList<qint64> m_markedShown;
};

// The navigation entry "装车单结算".
void OpenVehicleSettlement(QWidget *parent);
