#pragma once
// The waybill search "查找托运单": every waybill that matches the filter
// controls (a fuzzy text, branches, payment methods, date windows, statuses,
// customer, amount ranges, delivery and source), rebuilt at every change of
// a filter. Standalone it opens a waybill's goods status, exports and prints
// the list and offers the waybill menus; it is also the waybill picker of
// the goods status, the freight settlement and the other waybill lists.
//
// Pick protocol: the form's `pickTag` says how the search was left. The opener sets 2 for picking
// (0 standalone); "确认" or a double-click on the list sets 1 and closes;
// "关闭", Esc and the window's close box set 0. The opener reads the current
// row (currentPick) only when pickTag is 1. PickWaybill does all of this.
#include "freight/queries/FindtydOps.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TypingSearch.h"

#include <QList>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
namespace ui { class ListGrid; class NumericEdit; }

// The waybill a pick returned.
struct WaybillPick {
    qint64 id = 0;       // 0 when the list was empty
    QString tydh;
};

class TFrm_findtyd : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_findtyd(QWidget *parent = nullptr);

    int pickTag = 0;     // the Tag of RzBitBtn1: 0 standalone, 2 picking; 1 picked
    ui::TypingSearch *typing = nullptr;   // runs the search when typing pauses

    // The current row of the list; id 0 and an empty number when there is none.
    WaybillPick currentPick() const;

    // --- basic filters (RzPanel2) ---
    QLineEdit *RzEdit1 = nullptr;                  // 模糊搜素
    QComboBox *RzComboBox1 = nullptr;              // 收货网点
    QComboBox *RzComboBox2 = nullptr;              // 到货网点
    QComboBox *RzComboBox3 = nullptr;              // 转货地
    QComboBox *RzComboBox4 = nullptr;              // 排序: 收货日期, 结束日期
    QComboBox *RzComboBox5 = nullptr;              // 升序, 降序
    QCheckBox *RzCheckBox1 = nullptr, *RzCheckBox2 = nullptr, *RzCheckBox3 = nullptr,   // 现付 提付 双方付
              *RzCheckBox4 = nullptr, *RzCheckBox5 = nullptr, *RzCheckBox6 = nullptr;   // 回付 扣付 挂账
    QCheckBox *RzCheckBox24 = nullptr, *RzCheckBox25 = nullptr,   // 收货日期, 到货结算 (disabled)
              *RzCheckBox26 = nullptr, *RzCheckBox27 = nullptr;   // 结束日期, 提货日期 (disabled)
    QDateEdit *DateTimePicker1 = nullptr, *DateTimePicker2 = nullptr, *DateTimePicker3 = nullptr,
              *DateTimePicker4 = nullptr, *DateTimePicker5 = nullptr, *DateTimePicker6 = nullptr,
              *DateTimePicker7 = nullptr, *DateTimePicker8 = nullptr;
    QPushButton *RzBitBtn3 = nullptr;              // 更多 / 更少

    // --- the extra panel (RzPanel3) ---
    QCheckBox *RzCheckBox10 = nullptr, *RzCheckBox11 = nullptr, *RzCheckBox23 = nullptr;   // 待装车 已装车 已结束
    QCheckBox *RzCheckBox44 = nullptr;             // 发货方已结算
    QLineEdit *RzButtonEdit1 = nullptr;            // 客户 (a member number)
    QToolButton *RzButtonEdit1Btn = nullptr;
    qint64 customerTag = 0;                        // the Tag of RzButtonEdit1: the chosen member's id
    QLabel *RzLabel17 = nullptr;                   // the chosen member's name
    ui::NumericEdit *RzNumericEdit1 = nullptr, *RzNumericEdit4 = nullptr;   // 代收货款 from ~ to
    ui::NumericEdit *RzNumericEdit2 = nullptr, *RzNumericEdit3 = nullptr;   // 保值费 from ~ to
    QCheckBox *RzCheckBox50 = nullptr, *RzCheckBox51 = nullptr, *RzCheckBox52 = nullptr;   // 发货方指定送货, 收货方指定送货 (disabled), 客户自提
    QCheckBox *RzCheckBox53 = nullptr, *RzCheckBox54 = nullptr, *RzCheckBox55 = nullptr;   // 收取, 转入, 客户下单 (disabled)
    QList<QCheckBox *> disabledStatusBoxes;        // the status and special-status boxes without a condition

    // --- list and buttons ---
    ui::ListGrid *DBGridEh1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *N1 = nullptr, *N2 = nullptr;            // 托运单操作, 查询相关单据
    QAction *N4 = nullptr, *N6 = nullptr, *N7 = nullptr;   // 导出..., 打印列表, 设计列表
    QPushButton *RzBitBtn2 = nullptr;              // 确认
    QPushButton *RzBitBtn1 = nullptr;              // 关闭

    // True while the extra panel is shown (the button reads "更少").
    bool expanded() const;
    // The filters as the controls hold them.
    queries::WaybillSearchFilter currentFilter() const;

    void RzEdit1Change();      // the search: rebuilds the list from the filters
    void RzBitBtn3Click();     // 更多 / 更少
    void RzBitBtn2Click();     // 确认 (and a double-click on the list)
    void RzBitBtn1Click();     // 关闭
    void PickCustomer();       // the customer box's find button
    void CustomerEnter();      // Enter in the customer box
    void N4Click();            // 导出...
    void PrintList(int action);   // 打印列表 (2) / 设计列表 (3)

    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void FormShow();
    void resetFilters();
    void dateBoxClicked(QCheckBox *box);
    void lastMethodEnter();
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr, *RzPanel3 = nullptr;
    bool m_ready = false;      // the filters have been reset once
};

// Runs the search as a picker; the picked waybill, or nothing when the list
// was closed without a pick. Confirming on an empty list picks id 0 with an
// empty number.
std::optional<WaybillPick> PickWaybill(QWidget *parent);
// The standalone search (top bar "综合查询").
void OpenWaybillSearch(QWidget *parent);
