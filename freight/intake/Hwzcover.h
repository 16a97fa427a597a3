#pragma once
// The loading dialog "货物装车": turns the waybills picked in the picking
// dialog into one loading list for one vehicle and one destination, saved in
// one transaction (HwzcoverOps). It also previews, designs and, after saving
// when so configured, prints the list being loaded.
//
// The opener sets the destination name into RzButtonEdit2 and the chosen
// waybill ids into RE_list before showing it.
#include "freight/intake/HwzcoverOps.h"
#include "platform/ui/Dialog.h"

#include <QDateTime>
#include <QHash>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
namespace ui { class ListGrid; }

class TFrm_hwzcover : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_hwzcover(QWidget *parent = nullptr);

    // --- inputs ---
    QList<qint64> RE_list;               // the chosen waybill ids, in order
    // --- entries ---
    QLineEdit *RzButtonEdit2;            // 到货网点
    QToolButton *RzButtonEdit2Btn;       // its find button
    QTableView *DBGrid2;                 // its drop-down list
    qint64 RzButtonEdit2Tag = 0;         // the picked branch's id, 0 = none
    QLineEdit *RzButtonEdit1;            // 选择车辆
    QToolButton *RzButtonEdit1Btn;
    QTableView *DBGrid1;
    qint64 RzButtonEdit1Tag = 0;         // the picked vehicle's id, 0 = none
    QComboBox *RzComboBox2;              // 车牌号
    QComboBox *RzComboBox3;              // 司机
    QComboBox *RzComboBox1;              // 点货人
    ui::NumericEdit *RzNumericEdit1;     // 装车方付运费
    ui::NumericEdit *RzNumericEdit2;     // 卸车方付运费
    QDateTimeEdit *RzDateTimePicker1;    // 装车日期
    ui::NumericEdit *RzNumericEdit3;     // 总票数
    ui::NumericEdit *RzNumericEdit4;     // 总件数
    QLineEdit *RzEdit1;                  // 装车单号
    QCheckBox *RzCheckBox1;              // 车辆费用暂时挂账
    QLineEdit *RzEdit2;                  // 备注
    ui::ListGrid *DBGridEh1;             // the listed waybills
    // --- buttons and menu ---
    QPushButton *RzBitBtn3;              // 打印
    QPushButton *RzBitBtn2;              // 确认装车
    QPushButton *RzBitBtn1;              // 关闭
    QMenu *PopupMenu1;                   // the grid's menu
    QMenu *PopupMenu2;                   // the menu of "打印" (right click)
    QAction *N1, *N2;                    // 打印装车单, 设计装车单 (in both menus)
    QAction *N3, *N4, *N6;               // 删除, 托运单详情, 导出...

    void LoadSelectedWaybills();
    void RzBitBtn2Click();               // 确认装车
    void N1Click();                      // preview the list being loaded
    void N2Click();                      // design it
    void N3Click();                      // take the current waybill off the list
    void N5Click();                      // the goods status of the current waybill
    void N6Click();                      // export the waybill grid

    // The entries as the confirm takes them.
    intake::LoadingEntry entry() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    struct Picker {
        QLineEdit *box = nullptr;
        QTableView *list = nullptr;
        QStandardItemModel *model = nullptr;
        qint64 *tag = nullptr;
        bool vehicle = false;
        std::vector<intake::VehicleCandidate> vehicles;
        std::vector<intake::BranchCandidate> branches;
    };
    void FormShow();
    void ADOQuery4AfterScroll();
    void RzDateTimePicker1Exit();
    void RzNumericEdit1Exit();
    void search(Picker &p, bool all);
    void showList(Picker &p);
    void enterInList(Picker &p);
    void takeRow(Picker &p, int row, bool clicked);
    void findButton(Picker &p);
    void focusChanged(QWidget *old, QWidget *now);
    QWidget *controlOf(QWidget *w) const;
    intake::LoadingPrint printFields() const;
    void printCurrent(int action);
    // Picking a branch sets the box's text without this being called; typing
    // drops the pick.
    void RzButtonEdit2Edited();

    Picker m_vehicle, m_branch;
    QWidget *m_head = nullptr;
    QWidget *m_bottom = nullptr;
    QDateTime m_opened;
    bool m_shown = false;
    // The waybills the list showed at its last opening: the confirm loads
    // exactly these, never what the database holds at the moment of the confirm.
    QList<qint64> m_listed;
    // Their pieces and amounts as the list showed them.
    std::vector<intake::ShownWaybill> m_shownFigures;
};
