#pragma once
// The monthly business report ("营业月报") and, built the same way, the
// yearly one ("营业年报"): per day of a month (per month of a year) the signed
// total of each of the sixteen cash-book items and their sum, in a grid and
// as a pie, bar or line chart; optionally only what was handed in, and only
// the ticked items. They only read.
#include "freight/queries/RptCommon.h"
#include "freight/queries/RptmonthOps.h"

class TFrm_rptmonth : public TRptForm {
    Q_OBJECT
public:
    explicit TFrm_rptmonth(QWidget *parent = nullptr) : TFrm_rptmonth(queries::Period::Month, parent) {}

    queries::Period period() const { return m_period; }

    QComboBox *RzComboBox2 = nullptr;       // the years of the cash book
    QComboBox *RzComboBox3 = nullptr;       // 1月..12月 (monthly report only; nullptr in the yearly)

    // The chart's series.
    static constexpr int Series1 = 0;       // pie
    static constexpr int Series2 = 1;       // bars
    static constexpr int Series4 = 2;       // line (titled "Series3")

    // The name of the first column: 日期 (monthly) or 月份 (yearly).
    QString periodField() const;
    const std::vector<queries::PeriodRow> &rows() const { return m_rows; }

    void RzComboBox2Change();               // rebuilds the report
    void RzComboBox1Change() override;      // switches the chart and sets its title
    void N14Click() override;               // 导出...

protected:
    TFrm_rptmonth(queries::Period period, QWidget *parent);
    void rebuild() override { RzComboBox2Change(); }
    void setUpPeriod() override;

private:
    void setColumns(const queries::PeriodTotals &totals);
    QString titleText() const;              // "2012年5月营业月报" / "2012年营业年报"
    queries::Period m_period;
    std::vector<queries::PeriodRow> m_rows;
};

// The yearly report: the year list only, one row per month.
class TFrm_rptyear : public TFrm_rptmonth {
    Q_OBJECT
public:
    explicit TFrm_rptyear(QWidget *parent = nullptr) : TFrm_rptmonth(queries::Period::Year, parent) {}
};

// The navigation entries "营业月报" and "营业年报".
void OpenMonthlyReport(QWidget *parent);
void OpenYearlyReport(QWidget *parent);
