#pragma once
// The settings dialog: payment methods, deferred fees, waybill layout and
// automatic prints, written to t_setting.
#include "freight/shell/SettingOps.h"
#include "platform/ui/Dialog.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QTabWidget;

class TFrm_setting : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_setting(QWidget *parent = nullptr);

    // The opener's mark (1 from the login, 2 from the main window); not read.
    void setOkTag(int tag) { m_okTag = tag; }

    SettingBoxes boxes() const;

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void FormShow();
    void methodToggled(QCheckBox *method, QGroupBox *group);
    void RBB_okClick();
    QWidget *firstEnabledFeeBox() const;

    int m_okTag = 0;
    QTabWidget *RPC_set = nullptr;
    QWidget *RP_buttom = nullptr;
    QCheckBox *RCB_xf = nullptr, *RCB_tf = nullptr, *RCB_sff = nullptr, *RCB_kf = nullptr, *RCB_hdf = nullptr, *RCB_gz = nullptr;
    QGroupBox *RzGroupBox1 = nullptr, *RzGroupBox2 = nullptr, *RzGroupBox3 = nullptr;
    QCheckBox *fee[9] = {};          // RzCheckBox1 .. RzCheckBox9
    QComboBox *RzComboBox1 = nullptr;
    QCheckBox *print[5] = {};        // RzCheckBox11, 12, 21, 22, 24
    QPushButton *RBB_ok = nullptr;
    QPushButton *RBB_cancel = nullptr;
};
