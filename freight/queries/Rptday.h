#pragma once
// The daily business report ("营业日报"): the signed total of each cash-book
// item over one day, in a grid and as a pie, vertical-bar or horizontal-bar
// chart; optionally only what was handed in, and only the ticked items.
// It only reads.
#include "freight/queries/RptCommon.h"

class QDateEdit;

class TFrm_rptday : public TRptForm {
    Q_OBJECT
public:
    explicit TFrm_rptday(QWidget *parent = nullptr);

    QDateEdit *DateTimePicker1 = nullptr;   // the day

    // The chart's series.
    static constexpr int Series1 = 0;       // pie
    static constexpr int Series2 = 1;       // vertical bars
    static constexpr int Series3 = 2;       // horizontal bars

    // The rows shown.
    const std::vector<queries::ItemTotal> &rows() const { return m_rows; }

    void DateTimePicker1Change();           // rebuilds the report
    void RzComboBox1Change() override;      // switches the chart and sets its title
    void N14Click() override;               // 导出...

protected:
    void rebuild() override { DateTimePicker1Change(); }
    void setUpPeriod() override;

private:
    std::vector<queries::ItemTotal> m_rows;
};

// The navigation entry "营业日报".
void OpenDailyReport(QWidget *parent);
