#include "freight/masterdata/Vipinfo.h"

#include "freight/masterdata/VipinfoOps.h"
#include "freight/masterdata/VipmngOps.h"
#include "freight/shell/Codes.h"
#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Messages.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

void BankNameCombo::showPopup()
{
    // The list is replaced by the distinct stored names; the typed text stays.
    const QString text = currentText();
    clear();
    addItems(StoredBankNames(frm_dm->ADOC));
    setEditText(text);
    QComboBox::showPopup();
}

namespace {

QLabel *requiredMark(QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("*"), parent);
    l->setStyleSheet(QStringLiteral("color: red;"));
    return l;
}

QLineEdit *lineEdit(QWidget *parent, const char *name, int maxLength)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaxLength(maxLength);
    return e;
}

} // namespace

TFrm_vipinfo::TFrm_vipinfo(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_vipinfo"));
    setWindowTitle(QStringLiteral("会员信息"));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("RzPanel1"));
    RE_vipname = lineEdit(m_panel, "RE_vipname", 20);
    RNE_vipno = new ui::NumericEdit(m_panel, 0);
    RNE_vipno->setObjectName(QStringLiteral("RNE_vipno"));
    RE_sfcard = lineEdit(m_panel, "RE_sfcard", 30);
    RE_mobile = lineEdit(m_panel, "RE_mobile", 50);
    RCB_bankname = new BankNameCombo(m_panel);
    RCB_bankname->setObjectName(QStringLiteral("RCB_bankname"));
    RCB_bankname->setEditable(true);
    RCB_bankname->setInsertPolicy(QComboBox::NoInsert);
    RCB_bankname->lineEdit()->setMaxLength(50);
    RE_bankacc = lineEdit(m_panel, "RE_bankacc", 50);
    RE_content = lineEdit(m_panel, "RE_content", 50);
    RzCheckBox1 = new QCheckBox(QStringLiteral("发送短信息"), m_panel);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzCheckBox2 = new QCheckBox(QStringLiteral("始终索要回单"), m_panel);
    RzCheckBox2->setObjectName(QStringLiteral("RzCheckBox2"));
    RzCheckBox3 = new QCheckBox(QStringLiteral("备用1"), m_panel);
    RzCheckBox3->setObjectName(QStringLiteral("RzCheckBox3"));
    RzCheckBox3->setVisible(false);
    RzCheckBox4 = new QCheckBox(QStringLiteral("备用2"), m_panel);
    RzCheckBox4->setObjectName(QStringLiteral("RzCheckBox4"));
    RzCheckBox4->setVisible(false);

    auto *grid = new QGridLayout(m_panel);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int row = 0;
    auto addRow = [&](const QString &caption, QWidget *field, bool required) {
        auto *label = new QLabel(caption, m_panel);
        label->setBuddy(field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (required)
            grid->addWidget(requiredMark(m_panel), row, 2);
        ++row;
    };
    addRow(QStringLiteral("会员名称"), RE_vipname, true);
    addRow(QStringLiteral("会员编号"), RNE_vipno, true);
    addRow(QStringLiteral("身份证号"), RE_sfcard, false);
    addRow(QStringLiteral("手机号码"), RE_mobile, true);
    auto *hint = new QLabel(QStringLiteral("多手机号可直接使用分号（;）隔开"), m_panel);
    hint->setObjectName(QStringLiteral("RzLabel9"));
    hint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    grid->addWidget(hint, row++, 1, 1, 2);
    addRow(QStringLiteral("银行名称"), RCB_bankname, false);
    addRow(QStringLiteral("银行账号"), RE_bankacc, false);
    addRow(QStringLiteral("备        注"), RE_content, false);
    auto *flags = new QHBoxLayout;
    flags->addWidget(RzCheckBox1);
    flags->addWidget(RzCheckBox2);
    flags->addWidget(RzCheckBox3);
    flags->addWidget(RzCheckBox4);
    flags->addStretch();
    grid->addLayout(flags, row++, 1, 1, 2);
    grid->setColumnMinimumWidth(1, 260);

    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("RzPanel2"));
    RBB_ok = new QPushButton(QStringLiteral("确认"), m_buttons);
    RBB_ok->setObjectName(QStringLiteral("RBB_ok"));
    RBB_ok->setAutoDefault(false);
    RzBitBtn1 = new QPushButton(QStringLiteral("取消"), m_buttons);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setAutoDefault(false);
    auto *bl = new QHBoxLayout(m_buttons);
    bl->setContentsMargins(12, 8, 12, 8);
    bl->addStretch();
    bl->addWidget(RBB_ok);
    bl->addWidget(RzBitBtn1);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(m_panel);
    vl->addWidget(m_buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // Enter moves through the fields in this order; from "始终索要回单" (the
    // spare boxes are hidden) and from "备用2" it goes to "确认".
    QWidget *order[] = {RE_vipname, RNE_vipno, RE_sfcard, RE_mobile, RCB_bankname, RE_bankacc,
                        RE_content, RzCheckBox1, RzCheckBox2, RzCheckBox3, RzCheckBox4, RBB_ok, RzBitBtn1};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    setEnterHandler(RzCheckBox1, [this] { focusNext(); });
    setEnterHandler(RzCheckBox2, [this] { RzCheckBox3->isVisible() ? focusNext() : RBB_ok->setFocus(); });
    setEnterHandler(RzCheckBox3, [this] { focusNext(); });
    setEnterTarget(RzCheckBox4, RBB_ok);

    connect(RBB_ok, &QPushButton::clicked, this, &TFrm_vipinfo::RBB_okClick);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrm_vipinfo::flags() const
{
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

    RBB_ok->setEnabled(false);
    auto enable = qScopeGuard([this] { RBB_ok->setEnabled(true); });
    switch (SaveMember(frm_dm->ADOC, in)) {
    case VipSaveResult::Empty:
        ErrorBox(QStringLiteral("会员姓名、手机号码或会员编号为空！"));
        RE_vipname->setFocus();
        return;
    case VipSaveResult::DuplicateNumber:
        if (editId != 0) {
            ErrorBox(QStringLiteral("会员编号已经存在，请重新输入会员编号！"));
        } else {
            ErrorBox(QStringLiteral("会员代码已经存在！"));
            RNE_vipno->setIntValue(NextMemberNumber(frm_dm->ADOC));
        }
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
