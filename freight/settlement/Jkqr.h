#pragma once
// The payment confirmation ("交款确认"): the handed-in slips by number,
// status, date and operator; the operator marks slips (the marks live in
// t_Payment.ifsel) and confirms them all in one transaction. Beside the slip
// list, the cash-book rows of the current slip.
//
// The filter panel is shared with the payment query (Jkcx).
#include "freight/settlement/JkqrOps.h"
#include "platform/ui/Dialog.h"

#include "platform/ui/ListGrid.h"

#include <QList>
#include <QWidget>

class QAction;
class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSplitter;

namespace settlement {

// The header panel RzPanel2 of both slip screens: the number, the status
// boxes, the two dates and one 交款人 box per operator ("RCB_user" + operid,
// the operid also in the box's property "Tag").
class SlipFilterPanel : public QWidget {
    Q_OBJECT
public:
    // withConfirmedBox adds the hidden "已确认" box of the query.
    SlipFilterPanel(QWidget *parent, bool withConfirmedBox);

    QLineEdit *RzEdit1 = nullptr;          // 交款单号
    QCheckBox *RzCheckBox1 = nullptr;      // 待交款 (hidden)
    QCheckBox *RzCheckBox2 = nullptr;      // 待审核
    QCheckBox *RzCheckBox3 = nullptr;      // 已交款
    QCheckBox *RzCheckBox4 = nullptr;      // 已确认 (query only; hidden, no filter)
    QDateEdit *RzDateTimePicker1 = nullptr;   // 交款时间 from
    QDateEdit *RzDateTimePicker2 = nullptr;   // to
    QList<QCheckBox *> operatorBoxes;

    // One box per operator that has slips, unticked.
    void createOperatorBoxes(db::Connection &c);
    // Places the boxes by the panel's width and sets the panel's height.
    void layoutOperatorBoxes(bool lastBoxRule);
    // The dates as at opening: the first of this month to today; no number.
    void resetFilter();
    SlipFilter filter() const;

signals:
    // A status box, date or operator box was changed by the operator.
    void filterClicked();
    // The number was edited.
    void numberChanged();
};

// The columns of a slip grid; withMark puts the mark column 选择 first.
std::vector<ui::GridColumn> SlipColumns(bool withMark);

} // namespace settlement

class TFrm_jkqr : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_jkqr(QWidget *parent = nullptr);

    settlement::SlipFilterPanel *RzPanel2 = nullptr;
    QSplitter *Splitter1 = nullptr;
    ui::ListGrid *DBGridEh1 = nullptr;     // slips
    QWidget *RzPanel4 = nullptr;           // detail panel
    ui::ListGrid *DBGridEh2 = nullptr;     // cash-book rows of the current slip
    QWidget *RzPanel1 = nullptr;           // buttons
    QPushButton *RzBitBtn1 = nullptr;      // 关闭
    QPushButton *RzBitBtn2 = nullptr;      // 确认
    QPushButton *RzBitBtn3 = nullptr;      // 全不选
    QPushButton *RzBitBtn4 = nullptr;      // 全选
    QMenu *PopupMenu1 = nullptr;           // slip grid
    QAction *N1 = nullptr, *N3 = nullptr, *N4 = nullptr, *N6 = nullptr, *N7 = nullptr, *N15 = nullptr;
    QMenu *PopupMenu2 = nullptr;           // detail grid
    QAction *N8 = nullptr, *N9 = nullptr, *N13 = nullptr, *N18 = nullptr, *N17 = nullptr;
    QMenu *N10 = nullptr, *N11 = nullptr;  // 相关操作, 相关单据

    void BuildList();                      // the slip list from the filter
    void LoadSlipDetails();                // the rows of the current slip
    void UpdateConfirmState();
    void RzBitBtn2Click();                 // 确认
    void SetAllMarks(bool marked);         // 全选 / 全不选
    void ToggleCurrentMark(bool loadDetails);
    void PopupMenu1Popup();
    void PopupMenu2Popup();
    void N7Click();                        // 当时应交
    void N15Click();                       // 导出 the slips
    void N13Click();                       // 导出 the rows
    void PrintSlip(int action);            // 打印交款单 / 设计交款单
    void N8Click();                        // 查看相关单据

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void FormShow();
    bool m_shown = false;
    bool m_markedOnly = false;
    // The slips the list showed at its last opening: the confirmation takes
    // these (the print of the rows takes what their list shows).
    QList<qint64> m_listedSlips;
};

// The navigation entry "交款确认".
void OpenPaymentConfirmation(QWidget *parent);
