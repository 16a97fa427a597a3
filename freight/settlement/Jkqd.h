#pragma once
// The payment list ("交款清单"): cash-book rows in one of three views,
// chosen by the opener before the dialog is shown:
//   - RzBitBtn1Tag 0: the logged-in operator's open rows, with "交款", which
//     hands all of them in on one new slip;
//   - RzBitBtn1Tag = a slip id: the rows of that slip, with its header;
//   - RzBitBtn1Tag = minus an operator id, RzBitBtn2Tag = minus a slip id and
//     DateTimePicker1 = the slip's time: what that operator owed then, the
//     rows booked up to the slip's time that are on the slip or still open.
#include "freight/settlement/JkqdOps.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListGrid.h"

class QAction;
class QDateTimeEdit;
class QLineEdit;
class QMenu;
class QPushButton;

namespace settlement {
// The columns of a cash-book grid: 类型/相关单据, 收支, 相关操作, the signed
// amount to the fen (red, summed), the time and 备注.
std::vector<ui::GridColumn> CashBookColumns(const QString &typeTitle, const QString &amountTitle,
                                            const QString &timeTitle, const QString &timeFormat);
} // namespace settlement

class TFrm_jkqd : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_jkqd(QWidget *parent = nullptr);

    qint64 RzBitBtn1Tag = 0;
    qint64 RzBitBtn2Tag = 0;
    QDateTimeEdit *DateTimePicker1 = nullptr;   // hidden: the slip's time in the due-then view

    QWidget *RzPanel1 = nullptr;                // buttons
    QWidget *RzPanel3 = nullptr;                // slip header
    QLineEdit *RzEdit1 = nullptr, *RzEdit2 = nullptr, *RzEdit3 = nullptr, *RzEdit4 = nullptr,
              *RzEdit5 = nullptr, *RzEdit6 = nullptr, *RzEdit7 = nullptr;
    ui::ListGrid *DBGridEh1 = nullptr;
    QPushButton *RzBitBtn1 = nullptr;           // 关闭
    QPushButton *RzBitBtn2 = nullptr;           // 交款
    QPushButton *RzBitBtn3 = nullptr;           // 打印
    QMenu *PopupMenu1 = nullptr;                // grid
    QAction *N1 = nullptr, *N2 = nullptr, *N5 = nullptr, *EXCEL1 = nullptr;
    QMenu *N3 = nullptr, *N4 = nullptr;         // 相关操作, 相关单据
    QMenu *PopupMenu2 = nullptr;                // on 打印
    QAction *N7 = nullptr, *N6 = nullptr;       // 打印交款单, 设计交款单

    // The view chosen at opening.
    const settlement::ListSelection &selection() const { return m_sel; }

    void RzBitBtn2Click();          // 交款
    void PrintList(int action);     // 打印 / 打印交款单 (2), 设计交款单 (3)
    void N1Click();                 // 查看相关单据
    void PopupMenu1Popup();
    void EXCEL1Click();             // 导出...

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormShow();
    settlement::ListSelection m_sel;
    // The ids of the rows the list showed when it opened: the hand-in and
    // the print take these, never the rows the database holds later.
    QList<qint64> m_listed;
    bool m_shown = false;
};

// The slip view of one payment slip (the related-documents layer opens it).
void ShowPaymentList(QWidget *parent, qint64 paymentId);
// The hand-in view of the logged-in operator (navigation entry "交款清单").
void OpenPaymentList(QWidget *parent);
// The due-then view of a slip: its operator, id and time.
void ShowPaymentDueThen(QWidget *parent, qint64 operid, qint64 paymentId, const QDateTime &slipTime);
