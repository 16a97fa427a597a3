#pragma once
// The monthly business report ("营业月报") and, built the same way, the
// yearly one ("营业年报"): per day of a month (per month of a year) the signed
// total of each of the sixteen cash-book items and their sum, in a grid and
// as a pie, bar or line chart; optionally only what was handed in, and only
// the ticked items. They only read.
#include "freight/queries/RptmonthOps.h"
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

class TFrm_rptmonth : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_rptmonth(QWidget *parent = nullptr) : TFrm_rptmonth(reports::Period::Month, parent) {}

    reports::Period period() const { return m_period; }

    QWidget *RzPanel1 = nullptr;            // top: the period, the filters and the style
    QLabel *Label1 = nullptr;               // 收款日期
    QComboBox *RzComboBox2 = nullptr;       // the years of the cash book
    QComboBox *RzComboBox3 = nullptr;       // 1月..12月 (monthly report only; nullptr in the yearly)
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

    // The chart's series.
    static constexpr int Series1 = 0;       // pie
    static constexpr int Series2 = 1;       // bars
    static constexpr int Series4 = 2;       // line (titled "Series3")

    // The name of the first column: 日期 (monthly) or 月份 (yearly).
    QString periodField() const;
    reports::ReportFilter filter() const;
    const std::vector<reports::PeriodRow> &rows() const { return m_rows; }

    void RzComboBox2Change();               // rebuilds the report
    void RzComboBox1Change();               // switches the chart and sets its title
    void N14Click();                        // 导出...

protected:
    TFrm_rptmonth(reports::Period period, QWidget *parent);
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void FormShow();
    void FormResize();
    void setColumns(const reports::PeriodTotals &totals);
    QString titleText() const;              // "2012年5月营业月报" / "2012年营业年报"
    QCheckBox *itemBox(const QString &caption) const;
    reports::Period m_period;
    std::vector<reports::PeriodRow> m_rows;
    bool m_shown = false;
};

// The yearly report: the year list only, one row per month.
class TFrm_rptyear : public TFrm_rptmonth {
    Q_OBJECT
public:
    explicit TFrm_rptyear(QWidget *parent = nullptr) : TFrm_rptmonth(reports::Period::Year, parent) {}
};

// The navigation entries "营业月报" and "营业年报".
void OpenMonthlyReport(QWidget *parent);
void OpenYearlyReport(QWidget *parent);
