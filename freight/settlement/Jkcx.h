#pragma once
// The payment query ("交款查询"): the payment slips by number, status,
// hand-in date and operator, read-only; a slip opens in the payment list's
// slip view or its due-then view.
#include "freight/settlement/Jkqr.h"
#include "platform/ui/Dialog.h"

class QAction;
class QMenu;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_jkcx : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_jkcx(QWidget *parent = nullptr);

    settlement::SlipFilterPanel *RzPanel2 = nullptr;
    ui::ListGrid *DBGridEh1 = nullptr;
    QWidget *RzPanel1 = nullptr;           // buttons
    QPushButton *RzBitBtn1 = nullptr;      // 关闭
    QPushButton *RzBitBtn2 = nullptr;      // 查看
    QMenu *PopupMenu1 = nullptr;
    QAction *N6 = nullptr, *N7 = nullptr, *N14 = nullptr, *N15 = nullptr;

    void BuildList();
    void N6Click();                        // 查看交款单: the slip view
    void N7Click();                        // 当时应交: the due-then view
    void N15Click();                       // 导出...

protected:
    void showEvent(QShowEvent *e) override;

private:
    void FormShow();
    bool m_shown = false;
};

// The navigation entry "交款查询".
void OpenPaymentQuery(QWidget *parent);
