#pragma once
// The waybill entry form "网点收货": the list of stock waybills with its two
// searches on the left, the entry panel on the right and the button bar.
// The panel's money, numbers, checks and saving are the plain functions of
// TydinputOps; the form reads its controls into their records and writes
// the results back.
#include "freight/intake/TydinputOps.h"
#include "freight/common/Globe.h"
#include "platform/ui/Dialog.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class QToolButton;
namespace ui { class ListGrid; }

// Opens the waybill entry modally over parent (the main window's "网点收货"
// and the centre click area). Refused with "系统至少设置一个网点！" while
// there is no other branch.
void OpenWaybillIntake(QWidget *parent);

class TFrm_tydinput : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_tydinput(QWidget *parent = nullptr);
    ~TFrm_tydinput() override;

    // The mode: 0 while a new waybill is entered, else the id of the waybill
    // loaded for editing; "保存" updates that row instead of adding one.
    qint64 editId() const { return m_editId; }

    // --- entry panel ---
    QCheckBox *RzCheckBox1;          // 录单时间
    QDateTimeEdit *RzDateTimePicker1;
    QLineEdit *RzEdit1;              // 托运单号
    QLineEdit *RzEdit2;              // 发货网点
    QLineEdit *RzEdit3;              // 到货网点
    QComboBox *RzEdit4;              // 转
    QLineEdit *RzEdit5;              // 会员编号
    QToolButton *RzEdit5AltBtn;      // its find button
    QLineEdit *RzEdit6;              // 发货人
    QLineEdit *RzEdit7;              // 发货电话
    QLineEdit *RzEdit8;              // 收货电话
    QLineEdit *RzEdit9;              // 收货人
    ui::NumericEdit *RzNumericEdit1;    // 代收货款
    ui::NumericEdit *RzNumericEdit2;    // 声明价值
    ui::NumericEdit *RzNumericEdit10;   // 保值比率
    ui::NumericEdit *RzNumericEdit3;    // 保值费用
    QCheckBox *RzCheckBox2;          // 送货上门
    QLabel *RzLabel14;               // 送货费
    ui::NumericEdit *RzNumericEdit4;    // 送货费
    QLineEdit *RzEdit15;             // 备注
    QLineEdit *RzEdit16;             // 货物名称
    QToolButton *RzEdit16Btn;
    QLineEdit *RzEdit17;             // 包装方式
    QToolButton *RzEdit17Btn;
    ui::NumericEdit *RzNumericEdit5;    // 货物件数
    QCheckBox *RzCheckBox3;          // 提必付
    QCheckBox *RzCheckBox4;          // 等通知
    QCheckBox *RzCheckBox5;          // 索要回单
    QCheckBox *RzCheckBox6;          // 短信息服务
    QCheckBox *RzCheckBox7;          // 转入货
    QComboBox *RzComboBox1;          // 付运费方式
    ui::NumericEdit *RzNumericEdit11;   // 中转费
    QLineEdit *RzEdit23;             // 货号
    ui::NumericEdit *RzNumericEdit6;    // 总运费
    ui::NumericEdit *RzNumericEdit7;    // 现付运费
    ui::NumericEdit *RzNumericEdit8;    // 提付运费
    ui::NumericEdit *RzNumericEdit9;    // 发方付费
    ui::NumericEdit *RzNumericEdit12;   // 暂时挂账
    QLabel *RzLabel25;               // （大写）of 发方付费
    QLabel *RzLabel30;               // （大写）of 暂时挂账
    QLabel *RzLabel31;
    // The fees as loaded for editing (never shown).
    ui::NumericEdit *RzNumericEdit13;   // bzf
    ui::NumericEdit *RzNumericEdit14;   // sendfy
    ui::NumericEdit *RzNumericEdit15;   // sendyf (paid at once)
    ui::NumericEdit *RzNumericEdit16;   // zzfy
    QTableView *DBGridEh2;           // branch drop-down
    QPlainTextEdit *RzMemo1;         // goods-name legend
    QPlainTextEdit *RzMemo2;         // packing-name legend

    // --- list ---
    QLineEdit *RzEdit25;             // search: 托运单号
    QLineEdit *RzEdit26;             // search: 到货网点
    ui::ListGrid *DBGridEh1;

    // --- buttons ---
    QPushButton *RzBitBtn4;          // 删除
    QPushButton *RzBitBtn3;          // 开单
    QPushButton *RzBitBtn5;          // 打印
    QPushButton *RzBitBtn2;          // 保存
    QPushButton *RBBtn_close;        // 关闭
    QMenu *PopupMenu2;
    QAction *N5, *N4, *N1, *N2, *N7, *N6, *N8, *N9;

    // --- actions (also driven by the tests) ---
    void RzBitBtn3Click();           // 开单
    void RzBitBtn2Click();           // 保存
    void RzBitBtn4Click();           // 删除
    void RzBitBtn5Click();           // 打印
    void PrintMenu(int layout, int action);
    void RzEdit26Change();           // rebuild the stock list
    bool LoadWaybillIntoForm();      // the list's current row, for editing
    void RzNumericEdit6Exit();       // the fee calculation
    void RebuildPaymentMethodList();
    void FillQuickCodeMemos();
    QString MakeWaybillNumber();
    QString MakeGoodsNumber();

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void takeKeyboardBack();
    void errorBox(const QString &text);
    void infoBox(const QString &text);
    int confirmBox(const QString &text);

    void build();
    void buildList(QWidget *left);
    void buildPanel(QWidget *panel);
    void buildButtons(QWidget *bar);
    void wireKeys();
    void FormShow();

    // Leaving a control for another control of the form.
    void onFocusChanged(QWidget *old, QWidget *now);
    QWidget *controlOf(QWidget *w) const;
    void returnFocus(QWidget *w);
    void moveTo(QWidget *w);

    void RzCheckBox1Click();
    void RzCheckBox2Click();
    void RzCheckBox4Click();
    void RzEdit4Exit();
    void RzEdit3Exit();
    void RzNumericEdit1Exit();
    void RzNumericEdit5Exit();
    void RzComboBox1Exit();
    void RzEdit5Enter();
    void RzEdit5AltBtnClick();
    void RzEdit8Enter();
    void quickCodeEnter(bool goods);
    void quickCodePick(bool goods);
    void showLegend(bool goods, bool show);
    void applyMemberFlags(int vippra);

    void showDropDown();
    void hideDropDown();
    void refilterDropDown();
    void pickFromDropDown();

    void showFees(const intake::FeeOutcome &o);
    QWidget *fieldWidget(intake::Field f) const;
    ui::NumericEdit *numberBox(intake::Field f) const;
    void focusField(intake::Field f);
    intake::WaybillEntry readEntry() const;
    intake::PreviousFees readPrevious() const;
    void writeEntry(const intake::WaybillEntry &e);
    QString method() const;

    QWidget *m_left = nullptr;
    QWidget *m_panel = nullptr;
    QWidget *m_bar = nullptr;
    QGroupBox *m_search = nullptr;
    QStandardItemModel *m_branches = nullptr;
    QHash<QWidget *, std::function<void()>> m_exits;
    QPointer<QWidget> m_suppressExit;
    bool m_shown = false;
    bool m_firstResetDone = false;
    qint64 m_editId = 0;
    QString m_lastProposal;          // the last waybill number proposed
};

// The quick-code names of the unit, refreshed at every rebuild of the legends.
extern std::vector<common::Thwname> GoodsQuickNames;
extern std::vector<common::Thwname> PackageQuickNames;
