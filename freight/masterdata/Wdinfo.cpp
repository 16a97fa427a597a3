/*
 * Builds the branch dialog and turns its entries into a SaveBranch call. The constructor lays out
 * five entry boxes with their limits, two columns of six refund-item boxes and the buttons, then
 * fixes the tab and Enter order. showEvent switches between add mode (editId 0, every entry open)
 * and edit mode, where only the mnemonic and company name stay enabled. The event filter pads the
 * code and short name when the operator leaves them while adding, and refuses input once the short
 * name is full. RBB_okClick gathers the entries and both refund bit sets and maps each SaveBranch
 * result to a message.
 */
#include "freight/masterdata/Wdinfo.h"

#include "freight/masterdata/MasterList.h"
#include "freight/masterdata/WdinfoOps.h"
#include "freight/common/BranchFields.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Messages.h"
#include "freight/common/Pinyin.h"
#include "platform/text/Gbk.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

#include <algorithm>

using namespace common;

using namespace masterdata;

TFrm_wdinfo::TFrm_wdinfo(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_wdinfo"));
    setWindowTitle(QStringLiteral("网点信息"));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("RzPanel1"));
    // The limits the setup program's company page gives the same columns.
    RE_netname = masterdata::AddLineEdit(m_panel, "RE_netname", common::NetNameBytes);
    RE_netno = masterdata::AddLineEdit(m_panel, "RE_netno", 0);
    // The code box takes half-width input and only the characters IsNetCodeChar accepts; its
    // length limit is set in showEvent from the text present then.
    ui::setHalfWidthEntry(RE_netno);
    ui::setAllowedCharacters(RE_netno, common::IsNetCodeChar, common::NetCodeCharsText());
    RE_netshotname = masterdata::AddLineEdit(m_panel, "RE_netshotname", 0);
    // One character of any width, also when an input method commits several.
    ui::setTextLimit(RE_netshotname, ShortNameLength, ui::TextLimitUnit::Characters);
    RE_Mnemoniccode = masterdata::AddLineEdit(m_panel, "RE_Mnemoniccode", common::MnemonicBytes);
    RE_netcompanyname = masterdata::AddLineEdit(m_panel, "RE_netcompanyname", common::CompanyNameBytes);

    masterdata::FieldGrid grid(m_panel);
    grid.addRow(QStringLiteral("网点名称"), RE_netname, true);
    grid.addRow(QStringLiteral("网点代码"), RE_netno, true);
    grid.addRow(QStringLiteral("网点简称"), RE_netshotname, false);
    grid.addRow(QStringLiteral("助  记  码"), RE_Mnemoniccode, false);
    grid.addRow(QStringLiteral("公司名称"), RE_netcompanyname, false);
    auto *hint = new QLabel(QStringLiteral("网点代码不足位数时前面自动补0；助记码由网点名称的拼音首字母"
                                           "自动生成，可以修改；网点简称用作货号的开头"),
                            m_panel);
    hint->setObjectName(QStringLiteral("RzLabel7"));
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The hint spans all three grid columns, and grid.row++ moves later rows below it.
    grid.layout()->addWidget(hint, grid.row++, 0, 1, 3);

    // Both groups use the same captions, so box i in either group stands for the same item and for
    // bit i of its value.
    const QStringList captions = RefundItems::Captions();
    RzGroupBox1 = new QGroupBox(QStringLiteral("始发货（需返款项目）"), m_panel);
    RzGroupBox1->setObjectName(QStringLiteral("RzGroupBox1"));
    RzGroupBox2 = new QGroupBox(QStringLiteral("返程货（需返款项目）"), m_panel);
    RzGroupBox2->setObjectName(QStringLiteral("RzGroupBox2"));
    auto *g1 = new QVBoxLayout(RzGroupBox1);
    auto *g2 = new QVBoxLayout(RzGroupBox2);
    // Outgoing boxes are named RzCheckBox1 to 6 and returned boxes RzCheckBox7 to 12.
    for (int i = 0; i < 6; ++i) {
        outgoing[i] = new QCheckBox(captions.value(i), RzGroupBox1);
        outgoing[i]->setObjectName(QStringLiteral("RzCheckBox%1").arg(i + 1));
        g1->addWidget(outgoing[i]);
        returned[i] = new QCheckBox(captions.value(i), RzGroupBox2);
        returned[i]->setObjectName(QStringLiteral("RzCheckBox%1").arg(i + 7));
        g2->addWidget(returned[i]);
    }
    auto *groups = new QHBoxLayout;
    groups->addWidget(RzGroupBox1);
    groups->addWidget(RzGroupBox2);
    grid.layout()->addLayout(groups, grid.row++, 0, 1, 3);
    grid.layout()->setColumnMinimumWidth(1, 280);

    const masterdata::DialogButtons buttons = masterdata::AddDialogButtons(this, "RzBitBtn2", QStringLiteral("关闭"));
    m_buttons = buttons.panel;
    RBB_ok = buttons.ok;
    RzBitBtn2 = buttons.cancel;
    setMinimumSize(442, 300);
    masterdata::StackDialogPanels(this, m_panel, m_buttons);

    QList<QWidget *> order{RE_netname, RE_netno, RE_netshotname, RE_Mnemoniccode, RE_netcompanyname};
    for (QCheckBox *b : outgoing)
        order << b;
    for (QCheckBox *b : returned)
        order << b;
    order << RBB_ok << RzBitBtn2;
    // Tab goes through the five entries, then the outgoing boxes, then the returned boxes, then
    // "确认" and "关闭".
    masterdata::SetTabChain(order);
    // Enter: from the short name to the mnemonic, from the company name and
    // the last box to "确认", from every other box to the next control.
    setEnterTarget(RE_netshotname, RE_Mnemoniccode);
    setEnterTarget(RE_netcompanyname, RBB_ok);
    for (int i = 0; i < 6; ++i)
        setEnterHandler(outgoing[i], [this] { focusNext(); });
    for (int i = 0; i < 5; ++i)
        setEnterHandler(returned[i], [this] { focusNext(); });
    setEnterTarget(returned[5], RBB_ok);

    // The mnemonic follows the name (also when the opener sets the name).
    connect(RE_netname, &QLineEdit::textChanged, this,
            [this](const QString &name) { RE_Mnemoniccode->setText(PinyinInitials(name)); });
    connect(RBB_ok, &QPushButton::clicked, this, &TFrm_wdinfo::RBB_okClick);
    // "关闭" rejects the dialog without any save.
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

int TFrm_wdinfo::sfpra1() const
{
    // Box i gives bit i; for example, the first and third boxes ticked (i 0 and 2) give 1 + 4 = 5.
    bool t[6];
    for (int i = 0; i < 6; ++i)
        t[i] = outgoing[i]->isChecked();
    return RefundBitsOf(t);
}

int TFrm_wdinfo::fcpra1() const
{
    bool t[6];
    for (int i = 0; i < 6; ++i)
        t[i] = returned[i]->isChecked();
    return RefundBitsOf(t);
}

void TFrm_wdinfo::setRefundItems(int sf, int fc)
{
    for (int i = 0; i < 6; ++i) {
        // This is the inverse of sfpra1/fcpra1: bit i ticks box i, and bits above 5 are ignored.
        // For example, sf 5 ticks outgoing[0] and outgoing[2].
        outgoing[i]->setChecked(sf & (1 << i));
        returned[i]->setChecked(fc & (1 << i));
    }
}

void TFrm_wdinfo::showEvent(QShowEvent *e)
{
    // Both panels take the current style colour each time the dialog is shown.
    colourPanel(m_panel, CurrentStyleColor());
    colourPanel(m_buttons, CurrentStyleColor());
    ui::Dialog::showEvent(e);
    // editId is read here because the opener sets it after construction but before showing.
    const bool adding = editId == 0;
    // The limit is for typing: a longer text that the opener put in (a
    // proposal past 9999) is saved as it is, and typing may fill its width.
    ui::setTextLimit(RE_netno, std::max(NetNoLength, int(RE_netno->text().size())), ui::TextLimitUnit::Characters);
    // In edit mode the name, code, short name and both refund groups are locked; a save writes the
    // loaded refund bits back unchanged.
    for (QWidget *w : {static_cast<QWidget *>(RE_netname), static_cast<QWidget *>(RE_netno),
                       static_cast<QWidget *>(RE_netshotname), static_cast<QWidget *>(RzGroupBox1),
                       static_cast<QWidget *>(RzGroupBox2)})
        w->setEnabled(adding);
    (adding ? RE_netname : RE_Mnemoniccode)->setFocus();
}

bool TFrm_wdinfo::eventFilter(QObject *obj, QEvent *ev)
{
    // Only the operator leaving a box pads it: a message (a refused paste)
    // or another window taking the focus for a moment does not.
    const bool left = ev->type() == QEvent::FocusOut && editId == 0
                   && static_cast<QFocusEvent *>(ev)->reason() != Qt::ActiveWindowFocusReason
                   && static_cast<QFocusEvent *>(ev)->reason() != Qt::PopupFocusReason;
    if (obj == RE_netno && left) {
        RE_netno->setText(PadBranchNumber(RE_netno->text(), NetNoLength));
    } else if (obj == RE_netshotname && left) {
        // An empty short name stays empty here, so the check in RBB_okClick can refuse it.
        RE_netshotname->setText(PadShortName(RE_netshotname->text(), ShortNameLength));
    } else if (obj == RE_netshotname && ev->type() == QEvent::KeyPress) {
        // Once the short name holds its bytes, only Enter and Backspace pass.
        auto *ke = static_cast<QKeyEvent *>(ev);
        const bool enterOrBack = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter
                              || ke->key() == Qt::Key_Backspace;
        // Keys with no text or with non-printable text, such as arrows and Tab, also pass; only
        // printable characters are stopped.
        if (!enterOrBack && !ke->text().isEmpty() && ke->text().at(0).isPrint()
            && ShortNameFull(RE_netshotname->text(), ShortNameLength)) {
            shortNameFull();
            // Returning true swallows the key, so the box never receives it.
            return true;
        }
    } else if (obj == RE_netshotname && ev->type() == QEvent::InputMethod) {
        auto *ie = static_cast<QInputMethodEvent *>(ev);
        // Input-method commits do not arrive as key presses, so they need their own check.
        if (!ie->commitString().isEmpty() && ShortNameFull(RE_netshotname->text(), ShortNameLength)) {
            shortNameFull();
            return true;
        }
    }
    // Every other event goes on to the base filter.
    return ui::Dialog::eventFilter(obj, ev);
}

void TFrm_wdinfo::shortNameFull()
{
    ui::tellRefusedEntry(RE_netshotname, ui::TooLongMessage(ui::fieldCaption(RE_netshotname), ShortNameLength,
                                                            ui::TextLimitUnit::Characters));
}

void TFrm_wdinfo::RBB_okClick()
{
    // The editId copied into in.id decides whether SaveBranch updates or inserts.
    NetInput in;
    in.id = editId;
    in.netname = RE_netname->text();
    in.netno = RE_netno->text();
    in.netshotname = RE_netshotname->text();
    in.Mnemoniccode = RE_Mnemoniccode->text();
    in.netcompanyname = RE_netcompanyname->text();
    in.sfpra1 = sfpra1();
    in.fcpra1 = fcpra1();

    // The short name begins every goods number to the branch: a new branch
    // without one is refused (a made-up "0" would stay on its numbers).
    if (editId == 0 && !text::TrimEntry(in.netname).isEmpty() && !text::TrimEntry(in.netno).isEmpty()
        && text::TrimEntry(in.netshotname).isEmpty()) {
        ErrorBox(QStringLiteral("网点简称为空，请输入网点简称！"));
        // The dialog takes the keyboard back from the message (without a
        // window manager nobody else gives it back).
        activateWindow();
        RE_netshotname->setFocus();
        return;
    }
    // The button is off during the save so a second click cannot start a second save; the guard
    // turns it back on at every return, including after accept.
    RBB_ok->setEnabled(false);
    auto enable = qScopeGuard([this] { RBB_ok->setEnabled(true); });
    switch (SaveBranch(frm_dm->ADOC, in)) {
    case NetSaveResult::Empty:
        ErrorBox(QStringLiteral("网点名称或网点代码为空！"));
        RE_netname->setFocus();
        return;
    // An edit is checked only for a code taken by another row, while an add is checked for name or
    // code, hence the two messages.
    case NetSaveResult::DuplicateEdit:
        ErrorBox(QStringLiteral("网点代码已经存在！"));
        return;
    case NetSaveResult::DuplicateAdd:
        ErrorBox(QStringLiteral("网点名称或网点代码重复！"));
        // Focus returns to the name for the two name-related refusals; the other failures leave it
        // where it was.
        RE_netname->setFocus();
        return;
    case NetSaveResult::Gone:
        ErrorBox(QStringLiteral("该网点已被删除，不能保存修改！"));
        return;
    case NetSaveResult::Saved:
        break;
    }
    // The dialog closes only after Saved.
    accept();
}
