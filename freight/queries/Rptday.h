#pragma once
// The daily business report ("营业日报"): the signed total of each cash-book
// item over one day, in a grid and as a pie, vertical-bar or horizontal-bar
// chart; optionally only what was handed in, and only the ticked items.
// It only reads.
#include "freight/queries/RptdayOps.h"
#include "platform/ui/Dialog.h"

#include <QList>

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
namespace ui { class Chart; class ListGrid; }

class TFrm_rptday : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_rptday(QWidget *parent = nullptr);

    QWidget *RzPanel1 = nullptr;            // top: the day, the filters and the style
    QLabel *Label1 = nullptr;               // 收款日期
    QDateEdit *DateTimePicker1 = nullptr;
    QCheckBox *RzCheckBox1 = nullptr;       // 已交款收入
    QLabel *Label2 = nullptr;               // 图形样式
    QComboBox *RzComboBox1 = nullptr;
    QGroupBox *RzGroupBox1 = nullptr;       // 操作选择
    QList<QCheckBox *> ItemBoxes;           // the sixteen item boxes in group order
    QWidget *RzPanel2 = nullptr;            // middle: grid and chart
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
    static constexpr int Series2 = 1;       // vertical bars
    static constexpr int Series3 = 2;       // horizontal bars

    // The filters as the controls hold them.
    reports::ReportFilter filter() const;
    // The rows shown.
    const std::vector<reports::ItemTotal> &rows() const { return m_rows; }

    void DateTimePicker1Change();           // rebuilds the report
    void RzComboBox1Change();               // switches the chart and sets its title
    void N14Click();                        // 导出...

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void FormShow();
    void FormResize();
    QCheckBox *itemBox(const QString &caption) const;
    std::vector<reports::ItemTotal> m_rows;
    bool m_shown = false;
};

// The navigation entry "营业日报".
void OpenDailyReport(QWidget *parent);
