#pragma once
// The loading-list summary "装车单汇总": per loading list of a date window,
// the waybills still open and the amounts still outstanding on them, on this
// branch's side and the other side. Writes nothing.
#include "freight/queries/HzzcdOps.h"
#include "platform/ui/Dialog.h"

class QAction;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_hzzcd : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_hzzcd(QWidget *parent = nullptr);

    QComboBox *RzComboBox1 = nullptr;          // 装车网点
    QComboBox *RzComboBox2 = nullptr;          // 到货网点
    QLineEdit *RzEdit1 = nullptr;              // 装车单号
    QDateEdit *DateTimePicker1 = nullptr;      // from
    QDateEdit *DateTimePicker2 = nullptr;      // to
    ui::ListGrid *DBGridEh1 = nullptr;
    QPushButton *RzBitBtn3 = nullptr;          // 查询 (hidden: every filter runs the query)
    QPushButton *RzBitBtn1 = nullptr;          // 关闭
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr, *N3 = nullptr;      // 查看装车单, 导出...

    queries::LoadingSummaryFilter filter() const;
    void RzBitBtn3Click();                     // runs the query
    void N1Click();                            // 查看装车单 / double-click
    void N3Click();                            // 导出...

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormShow();
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr;
    bool m_showing = false;
};

// The navigation entry "装车单汇总".
void OpenLoadingSummary(QWidget *parent);
