#pragma once
// The waybill query dialog "未结束托运单": the waybills neither deleted nor
// settled, received in a date window, narrowed by a search text and the
// sending and receiving branch, with what the sender still owes per waybill.
// The list of the goods in stock (Kctyd.h) is the same dialog with its own
// query and columns. Every change of a filter requeries at once. Writes
// nothing.
#include "freight/queries/NoovertydOps.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TypingSearch.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
namespace ui { class ListGrid; }

class TFrm_noovertyd : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_noovertyd(QWidget *parent = nullptr);

    QLineEdit *RzButtonEdit1 = nullptr;        // 查找条件
    QToolButton *RzButtonEdit1Btn = nullptr;   // its find button: the waybill search as a picker
    QDateEdit *DateTimePicker1 = nullptr;      // 收货日期 from
    QDateEdit *DateTimePicker2 = nullptr;      // to
    QComboBox *RzComboBox1 = nullptr;          // 发货网点
    QComboBox *RzComboBox2 = nullptr;          // 到货网点
    QCheckBox *RzCheckBox1 = nullptr;          // 对方客户未结算 (hidden, no condition)
    QCheckBox *RzCheckBox2 = nullptr;          // 我方客户未结算 (hidden, no condition)
    ui::ListGrid *DBGridEh1 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;          // 查看
    QPushButton *RzBitBtn1 = nullptr;          // 关闭
    QMenu *PopupMenu1 = nullptr;
    QMenu *N1 = nullptr, *N2 = nullptr;        // 托运单操作, 查询相关单据
    QAction *N4 = nullptr, *N6 = nullptr, *N7 = nullptr;   // 导出..., 打印列表, 设计列表

    queries::WaybillQueryFilter filter() const;
    void RzButtonEdit1Change();                // the refresh of every filter change
    void RzBitBtn2Click();                     // 查看 (and a double-click on the list)
    void RzButtonEdit1ButtonClick();           // the find button
    void N4Click();                            // 导出...
    void PrintList(int action);                // 打印列表 (2) / 设计列表 (3)

protected:
    // The goods-in-stock list: editable branch boxes, its own query, columns
    // and export name.
    enum class Kind { Unfinished, Stock };
    TFrm_noovertyd(Kind kind, QWidget *parent);
    void showEvent(QShowEvent *e) override;

private:
    void build();
    void FormShow();
    void enterIn(QWidget *next);
    Kind m_kind;
    ui::TypingSearch *m_typing = nullptr;   // runs the refresh when typing pauses
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr;
    bool m_showing = false;
};

// The navigation entry "未结束托运单".
void OpenUnfinishedWaybills(QWidget *parent);
