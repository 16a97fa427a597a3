#pragma once
// The window of the setup program: the connection test, then the pages of
// what the database still lacks (company and local branch, fee parameters,
// login settings), and "确认", which writes them and starts the main program.
#include "dhwlset/MainOps.h"
#include "platform/ui/Dialog.h"

#include <QLineEdit>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QTabWidget;

namespace dhwlset {

// A line edit that reports when the focus leaves it for another control of
// the window (not when the window itself loses the focus).
class ExitLineEdit : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
    std::function<void()> onExit;
protected:
    void focusOutEvent(QFocusEvent *e) override;
};

// The short name: takes no further character once it holds ShortNameLength.
class ShortNameEdit : public ExitLineEdit {
    Q_OBJECT
public:
    using ExitLineEdit::ExitLineEdit;
protected:
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
private:
    void tellFull();   // says why a further character was refused
};

class TFrm_main : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_main(const QString &appDir, QWidget *parent = nullptr);

    // Starts a program by absolute path (the main program at the end); tests replace it.
    std::function<bool(const QString &)> startProgram;

    // The pages shown after the last connection test.
    const SetupPages &pages() const { return m_pages; }

    void RBB_testClick();
    void RBB_okClick();
    // Prepares the pages after a successful connection; false when not connected.
    // *busy (when given) is set when the tables could not be read because
    // another program held the database.
    bool InitSetupPages(bool *busy = nullptr);

    // The page input as plain values.
    CompanyInfo company() const;
    FeeParams fees() const;
    LoginInput login() const;

protected:
    void showEvent(QShowEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    struct FeeBox {
        QComboBox *mode = nullptr;
        ui::NumericEdit *rate = nullptr;
        QLabel *thresholdLabel = nullptr;
        ui::NumericEdit *threshold = nullptr;
        ui::NumericEdit *minimum = nullptr;
        QLabel *note = nullptr;
    };

    void buildConnectionPage();
    void buildCompanyPage();
    void buildFeePage();
    void buildLoginPage();
    void buildBottomPanel();
    QGroupBox *buildFeeGroup(const QString &title, FeeBox &box, const QString &modeName, const QString &rateName,
                             const QString &thresholdName, const QString &minName, const QString &noteName);
    void setFeeGroup(FeeBox &box, const FeeGroup &g);
    FeeGroup feeGroup(const FeeBox &box) const;
    void modeChanged(FeeBox &box);
    void setPagesVisible(const SetupPages &p);
    void pageChanged();
    void layOutButtons();
    void enterFromCompanyShortName();
    void enterFromValuationMinimum();
    void activatePage(QWidget *page);
    QLineEdit *companyBox(CompanyField f) const;

    QString m_appDir;
    SetupPages m_pages;

    QTabWidget *RzPageControl1 = nullptr;
    QWidget *TabSheet1 = nullptr, *TabSheet3 = nullptr, *TabSheet4 = nullptr, *TabSheet5 = nullptr;
    QComboBox *RCB_databasetype = nullptr;
    QPushButton *RBB_test = nullptr;
    QStatusBar *RSB_set = nullptr;
    QLabel *RSP_message = nullptr;

    ExitLineEdit *RE_companyname = nullptr, *RE_netname = nullptr, *RE_netcode = nullptr;
    ShortNameEdit *RE_shortname = nullptr;
    ExitLineEdit *RE_Mnemoniccode = nullptr, *RE_gsshortname = nullptr;

    FeeBox m_cod, m_valuation;
    QCheckBox *RCB_in = nullptr;

    QLineEdit *RE_opername = nullptr, *RE_password = nullptr, *RE_password2 = nullptr;

    QFrame *RP_buttom = nullptr;
    QLabel *RzLabel54 = nullptr;
    QPushButton *RBB_ok = nullptr, *RBB_cancel = nullptr;
};

// The one window of the process.
extern TFrm_main *Frm_main;

} // namespace dhwlset
