/*
 * The member dialog for adding and editing t_vip rows, and its bank-name combo box. The
 * constructor lays out the fields with the masterdata builders and sets the Enter and tab chain.
 * flags and setFlags convert between the four check boxes and the vippra bits. "确认" gathers the
 * fields into a VipInput, passes it to SaveMember and acts on the result. In edit mode a
 * successful save closes the dialog; in add mode the dialog stays open for the next member, with
 * the number moved on.
 */
#include "freight/masterdata/Vipinfo.h"

#include "freight/masterdata/MasterList.h"
#include "freight/masterdata/VipinfoOps.h"
#include "freight/masterdata/VipmngOps.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using namespace text;

using namespace common;

using namespace masterdata;

void BankNameCombo::showPopup()
{
    // The list is replaced by the distinct stored names; the typed text stays.
    const QString text = currentText();
    // Clearing the list also clears the edit text, so the typed text is saved first and put back
    // afterwards. Every opening queries the database again.
    clear();
    addItems(StoredBankNames(frm_dm->ADOC));
    setEditText(text);
    QComboBox::showPopup();
}

TFrm_vipinfo::TFrm_vipinfo(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_vipinfo"));
    setWindowTitle(QStringLiteral("会员信息"));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("RzPanel1"));
    RE_vipname = masterdata::AddLineEdit(m_panel, "RE_vipname", 20);
    RNE_vipno = new ui::NumericEdit(m_panel, 0);
    RNE_vipno->setObjectName(QStringLiteral("RNE_vipno"));
    // The upper bound is a Currency made from 999'999'999 yuan; the lower bound is a
    // default-constructed Currency.
    RNE_vipno->setRange(Currency(), Currency::fromYuan(999'999'999));
    RE_sfcard = masterdata::AddLineEdit(m_panel, "RE_sfcard", 30);
    RE_mobile = masterdata::AddLineEdit(m_panel, "RE_mobile", 50);
    RCB_bankname = new BankNameCombo(m_panel);
    RCB_bankname->setObjectName(QStringLiteral("RCB_bankname"));
    RCB_bankname->setEditable(true);
    // NoInsert keeps typed names out of the list, so the list only ever holds what StoredBankNames
    // returns.
    RCB_bankname->setInsertPolicy(QComboBox::NoInsert);
    ui::setTextLimit(RCB_bankname, 50);
    RE_bankacc = masterdata::AddLineEdit(m_panel, "RE_bankacc", 50);
    RE_content = masterdata::AddLineEdit(m_panel, "RE_content", 50);
    // Numbers: full-width digits and letters are stored half-width.
    for (QLineEdit *e : {RE_sfcard, RE_mobile, RE_bankacc})
        ui::setHalfWidthEntry(e);
    RzCheckBox1 = new QCheckBox(QStringLiteral("发送短信息"), m_panel);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzCheckBox2 = new QCheckBox(QStringLiteral("始终索要回单"), m_panel);
    RzCheckBox2->setObjectName(QStringLiteral("RzCheckBox2"));
    RzCheckBox3 = new QCheckBox(QStringLiteral("备用1"), m_panel);
    RzCheckBox3->setObjectName(QStringLiteral("RzCheckBox3"));
    // The spare boxes are hidden, but they still feed flags() and still sit in the tab chain.
    RzCheckBox3->setVisible(false);
    RzCheckBox4 = new QCheckBox(QStringLiteral("备用2"), m_panel);
    RzCheckBox4->setObjectName(QStringLiteral("RzCheckBox4"));
    RzCheckBox4->setVisible(false);

    masterdata::FieldGrid grid(m_panel);
    grid.addRow(QStringLiteral("会员名称"), RE_vipname, true);
    grid.addRow(QStringLiteral("会员编号"), RNE_vipno, true);
    grid.addRow(QStringLiteral("身份证号"), RE_sfcard, false);
    grid.addRow(QStringLiteral("手机号码"), RE_mobile, true);
    auto *hint = new QLabel(QStringLiteral("多手机号可直接使用分号（;）隔开"), m_panel);
    hint->setObjectName(QStringLiteral("RzLabel9"));
    hint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The hint spans columns 1 and 2 on a row of its own. row++ keeps FieldGrid's counter in step,
    // so the next addRow goes below it.
    grid.layout()->addWidget(hint, grid.row++, 1, 1, 2);
    grid.addRow(QStringLiteral("银行名称"), RCB_bankname, false);
    grid.addRow(QStringLiteral("银行账号"), RE_bankacc, false);
    grid.addRow(QStringLiteral("备        注"), RE_content, false);
    auto *flags = new QHBoxLayout;
    flags->addWidget(RzCheckBox1);
    flags->addWidget(RzCheckBox2);
    flags->addWidget(RzCheckBox3);
    flags->addWidget(RzCheckBox4);
    flags->addStretch();
    grid.layout()->addLayout(flags, grid.row++, 1, 1, 2);
    // Column 1 is at least 260 pixels wide, so the dialog's fixed size has room for the fields.
    grid.layout()->setColumnMinimumWidth(1, 260);

    const masterdata::DialogButtons buttons = masterdata::AddDialogButtons(this, "RzBitBtn1", QStringLiteral("取消"));
    m_buttons = buttons.panel;
    RBB_ok = buttons.ok;
    RzBitBtn1 = buttons.cancel;
    masterdata::StackDialogPanels(this, m_panel, m_buttons);

    // Enter moves through the fields in this order; from "始终索要回单" (the
    // spare boxes are hidden) and from "备用2" it goes to "确认".
    masterdata::SetTabChain({RE_vipname, RNE_vipno, RE_sfcard, RE_mobile, RCB_bankname, RE_bankacc, RE_content,
                             RzCheckBox1, RzCheckBox2, RzCheckBox3, RzCheckBox4, RBB_ok, RzBitBtn1});
    setEnterHandler(RzCheckBox1, [this] { focusNext(); });
    setEnterHandler(RzCheckBox2, [this] { RzCheckBox3->isVisible() ? focusNext() : RBB_ok->setFocus(); });
    setEnterHandler(RzCheckBox3, [this] { focusNext(); });
    setEnterTarget(RzCheckBox4, RBB_ok);

    connect(RBB_ok, &QPushButton::clicked, this, &TFrm_vipinfo::RBB_okClick);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrm_vipinfo::flags() const
{
    // The four boxes are passed in order, from 发送短信息 to 备用2.
    return MemberFlagsOf(RzCheckBox1->isChecked(), RzCheckBox2->isChecked(), RzCheckBox3->isChecked(),
                         RzCheckBox4->isChecked());
}

void TFrm_vipinfo::setFlags(int vippra)
{
    RzCheckBox1->setChecked(vippra & MemberFlags::SendSms);
    RzCheckBox2->setChecked(vippra & MemberFlags::AlwaysRequireReceipt);
    RzCheckBox3->setChecked(vippra & MemberFlags::Spare1);
    RzCheckBox4->setChecked(vippra & MemberFlags::Spare2);
}

void TFrm_vipinfo::showEvent(QShowEvent *e)
{
    colourPanel(m_panel, CurrentStyleColor());
    colourPanel(m_buttons, CurrentStyleColor());
    ui::Dialog::showEvent(e);
    RE_vipname->setFocus();
}

void TFrm_vipinfo::RBB_okClick()
{
    // editId 0 makes SaveMember add a member; any other value names the row to update.
    VipInput in;
    in.id = editId;
    in.vipname = RE_vipname->text();
    in.vipsfcard = RE_sfcard->text();
    in.mobile = RE_mobile->text();
    in.bankname = RCB_bankname->currentText();
    in.bankacc = RE_bankacc->text();
    in.content = RE_content->text();
    in.vipno = RNE_vipno->intValue();
    in.vippra = flags();

    // "确认" is disabled while the save runs. The scope guard enables it again on every way out of
    // this method, including each early return in the switch.
    RBB_ok->setEnabled(false);
    auto enable = qScopeGuard([this] { RBB_ok->setEnabled(true); });
    switch (SaveMember(frm_dm->ADOC, in)) {
    case VipSaveResult::Empty:
        ErrorBox(QStringLiteral("会员姓名、手机号码或会员编号为空！"));
        // Focus goes to the name box whichever of the three required values was empty.
        RE_vipname->setFocus();
        return;
    case VipSaveResult::DuplicateNumber:
        // When editing, the typed number is kept so the operator can change it. When adding, the
        // box is replaced with NextMemberNumber, so the next "确认" can go through.
        if (editId != 0) {
            ErrorBox(QStringLiteral("会员编号已经存在，请重新输入会员编号！"));
        } else {
            ErrorBox(QStringLiteral("会员代码已经存在！"));
            RNE_vipno->setIntValue(NextMemberNumber(frm_dm->ADOC));
        }
        return;
    case VipSaveResult::Gone:
        // The dialog stays open with the typed values after this message.
        ErrorBox(QStringLiteral("该会员已被删除，不能保存修改！"));
        return;
    case VipSaveResult::Saved:
        break;
    }
    if (editId != 0) {
        accept();
        return;
    }
    // Ready for the next member of the series: number on, bank and flags kept.
    RNE_vipno->setIntValue(in.vipno + 1);
    RE_vipname->clear();
    RE_sfcard->clear();
    RE_mobile->clear();
    RE_bankacc->clear();
    RE_content->clear();
    RE_vipname->setFocus();
}
