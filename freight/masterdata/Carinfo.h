#pragma once
// The vehicle dialog: adds vehicles one after the other, or edits one.
#include "platform/ui/Dialog.h"

class QComboBox;
class QLineEdit;
class QPushButton;

class TFrm_carinfo : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_carinfo(QWidget *parent = nullptr);

    // The mode of "确认": 0 = add, else the id of the
    // t_carinfo row being edited. Set by the opener before showing.
    int editId = 0;

    QLineEdit *RE_carno = nullptr;       // read-only: the proposed or stored code
    QLineEdit *RE_vin = nullptr;
    QLineEdit *RE_carhoner = nullptr;
    QLineEdit *RE_carmobile = nullptr;
    QComboBox *RCB_status = nullptr;     // 空闲, 占用, 维修: the item index is stored
    QPushButton *RBB_ok = nullptr;
    QPushButton *RzBitBtn2 = nullptr;    // 取消

protected:
    void showEvent(QShowEvent *e) override;

private:
    void RBB_okClick();
    QWidget *m_panel = nullptr;
    QWidget *m_buttons = nullptr;
};
