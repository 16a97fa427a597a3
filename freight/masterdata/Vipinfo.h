#pragma once
// The member dialog: adds members one after the other, or edits one.
#include "platform/ui/Dialog.h"

#include <QComboBox>

class QCheckBox;
class QLineEdit;
class QPushButton;

// The bank-name box: an editable drop-down whose list is filled with the
// stored bank names each time it opens.
class BankNameCombo : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;
};

class TFrm_vipinfo : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_vipinfo(QWidget *parent = nullptr);

    // The mode of "确认": 0 = add, else the id of the
    // t_vip row being edited. Set by the opener before showing.
    int editId = 0;

    QLineEdit *RE_vipname = nullptr;
    ui::NumericEdit *RNE_vipno = nullptr;
    QLineEdit *RE_sfcard = nullptr;
    QLineEdit *RE_mobile = nullptr;
    BankNameCombo *RCB_bankname = nullptr;
    QLineEdit *RE_bankacc = nullptr;
    QLineEdit *RE_content = nullptr;
    QCheckBox *RzCheckBox1 = nullptr;   // 发送短信息
    QCheckBox *RzCheckBox2 = nullptr;   // 始终索要回单
    QCheckBox *RzCheckBox3 = nullptr;   // 备用1 (hidden)
    QCheckBox *RzCheckBox4 = nullptr;   // 备用2 (hidden)
    QPushButton *RBB_ok = nullptr;
    QPushButton *RzBitBtn1 = nullptr;   // 取消

    // vippra from the four boxes, and the boxes from a vippra.
    int flags() const;
    void setFlags(int vippra);

protected:
    void showEvent(QShowEvent *e) override;

private:
    void RBB_okClick();
    QWidget *m_panel = nullptr;
    QWidget *m_buttons = nullptr;
};
