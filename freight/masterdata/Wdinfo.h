#pragma once
// The branch dialog: adds one branch or edits the mnemonic and company name
// of one.
#include "platform/ui/Dialog.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class TFrm_wdinfo : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_wdinfo(QWidget *parent = nullptr);

    // The mode of "确认": 0 = add, else the id of the
    // t_netinfo row being edited. Set by the opener before showing.
    int editId = 0;

    QLineEdit *RE_netname = nullptr;
    QLineEdit *RE_netno = nullptr;
    QLineEdit *RE_netshotname = nullptr;
    QLineEdit *RE_Mnemoniccode = nullptr;
    QLineEdit *RE_netcompanyname = nullptr;
    QGroupBox *RzGroupBox1 = nullptr;     // 始发货（需返款项目）
    QGroupBox *RzGroupBox2 = nullptr;     // 返程货（需返款项目）
    QCheckBox *outgoing[6] = {};     // RzCheckBox1 .. RzCheckBox6
    QCheckBox *returned[6] = {};     // RzCheckBox7 .. RzCheckBox12
    QPushButton *RBB_ok = nullptr;
    QPushButton *RzBitBtn2 = nullptr;     // 关闭

    int sfpra1() const;
    int fcpra1() const;
    void setRefundItems(int sfpra1, int fcpra1);

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void RBB_okClick();
    void shortNameFull();   // says why a further character was refused
    QWidget *m_panel = nullptr;
    QWidget *m_buttons = nullptr;
};
