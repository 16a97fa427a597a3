#pragma once
// What the daily, monthly and yearly business reports build and do alike:
// the top panel with "已交款收入", "图形样式" and the sixteen item boxes of
// "操作选择", the grid beside the chart, the bottom panel with "关闭" (and the
// hidden "查看"), the export menu, the style colour on show and the pie's
// legend following the chart's width. Each report adds its own period
// controls, columns, series and queries.
#include "freight/queries/RptdayOps.h"
#include "platform/ui/Dialog.h"

#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
namespace ui { class Chart; class ListGrid; }

class TRptForm : public ui::Dialog {
public:
    QWidget *RzPanel1 = nullptr;            // top: the period, the filters and the style
    QLabel *Label1 = nullptr;               // 收款日期
    QCheckBox *RzCheckBox1 = nullptr;       // 已交款收入
    QLabel *Label2 = nullptr;               // 图形样式
    QComboBox *RzComboBox1 = nullptr;
    QGroupBox *RzGroupBox1 = nullptr;       // 操作选择
    QList<QCheckBox *> ItemBoxes;           // the sixteen item boxes in group order
    QWidget *RzPanel2 = nullptr;            // middle: grid, splitter and chart
    QSplitter *Splitter1 = nullptr;
    ui::ListGrid *DBGridEh1 = nullptr;
    ui::Chart *DBChart1 = nullptr;
    QWidget *RzPanel3 = nullptr;            // bottom: the buttons
    QPushButton *RzBitBtn1 = nullptr;       // 关闭
    QPushButton *RzBitBtn2 = nullptr;       // 查看 (hidden, no function)
    QMenu *PopupMenu1 = nullptr;
    QAction *N14 = nullptr;                 // 导出...

    // The filters as the controls hold them.
    queries::ReportFilter filter() const;

    virtual void RzComboBox1Change() = 0;   // switches the chart and sets its title
    virtual void N14Click() = 0;            // 导出...

protected:
    explicit TRptForm(QWidget *parent) : ui::Dialog(parent) {}

    // The building steps, called by each report in this order (its own
    // controls in between keep the focus order of the form):
    // RzPanel1 and Label1 "收款日期".
    void addTopPanel();
    // "已交款收入", "图形样式" with its style list, and the group "操作选择".
    void addFilterControls(const QStringList &styles, int styleMinWidth);
    // One row: Label1, the period controls, the filters and the style; the
    // group below it.
    void layOutTopPanel(const QList<QWidget *> &periodControls);
    // RzPanel2 with the splitter and the grid in it.
    void addGrid();
    // The chart beside the grid.
    void addChart();
    // Puts grid and chart into the splitter and the splitter into RzPanel2.
    void finishGridAndChart(int gridStretch, const QList<int> &sizes);
    // RzPanel3 with the buttons, the three panels stacked, the export menu;
    // Enter from "已交款收入" to the style, from the style to the first item
    // box and from "装车单结算" back to `first`; the change signals wired.
    void addBottomPanel(QWidget *first);

    // Rebuilds the report from the controls.
    virtual void rebuild() = 0;
    // Fills the period controls when the form is first shown.
    virtual void setUpPeriod() = 0;

    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    QCheckBox *itemBox(const QString &caption) const;

    bool m_shown = false;

private:
    void FormShow();
    void FormResize();
};
