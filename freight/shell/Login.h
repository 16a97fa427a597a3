#pragma once
// The login dialog: checks the password and sets the operator globals.
#include "freight/common/LoginSettings.h"
#include "platform/ui/Dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The globals a successful login sets, in this order.
void ApplyLogin(const QString &operatorName);
// Whether a typed password opens the program (blanks around it removed).
bool LoginPasswordMatches(const common::LoginSettings &settings, const QString &typed);

class TFrm_login : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_login(QWidget *parent = nullptr);

    QLineEdit *passwordField() const { return RE_userpass; }

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void RBB_okClick();
    void RBB_setClick();

    common::LoginSettings m_settings;
    QLabel *RzLabel5 = nullptr;
    QComboBox *RCB_usercode = nullptr;
    QLineEdit *RE_username = nullptr;
    QLineEdit *RE_userpass = nullptr;
    QPushButton *RBB_set = nullptr;
    QPushButton *RBB_ok = nullptr;
    QPushButton *RBB_cancel = nullptr;
    QPushButton *RzBitBtn1 = nullptr;
    QLabel *Image1 = nullptr;
};
