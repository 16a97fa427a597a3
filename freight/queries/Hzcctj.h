#pragma once
// The vehicle trip statistics "出车统计汇总": for the current year, per other
// branch, vehicle and month, the loading lists sent to that branch and those
// received from it, with their vehicle fees. "汇总" rebuilds the figures into
// t_cchzb; "查询" and the three boxes show them.
#include "freight/queries/HzcctjOps.h"
#include "platform/ui/Dialog.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_hzcctj : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_hzcctj(QWidget *parent = nullptr);

    QComboBox *RzComboBox1 = nullptr;          // 汇总网点
    QComboBox *RzComboBox2 = nullptr;          // 汇总时间
    QComboBox *RzComboBox3 = nullptr;          // 汇总车辆
    ui::ListGrid *DBGridEh1 = nullptr;
    QPushButton *RzBitBtn1 = nullptr;          // 关闭
    QPushButton *RzBitBtn2 = nullptr;          // 汇总
    QPushButton *RzBitBtn3 = nullptr;          // 查询
    QMenu *PopupMenu1 = nullptr;
    QAction *N1 = nullptr;                     // 导出...

    queries::TripFilter filter() const;
    void RzBitBtn3Click();                     // 查询 (and every box change)
    void RzBitBtn2Click();                     // 汇总: rebuild, then query
    void N1Click();                            // 导出...

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormShow();
    QWidget *RzPanel1 = nullptr, *RzPanel2 = nullptr;
    bool m_showing = false;
};

// The navigation entry "出车统计".
void OpenTripStatistics(QWidget *parent);
