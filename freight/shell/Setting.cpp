/*
 * Builds the two-page settings dialog, reloads its boxes from the run-time settings each time it
 * is shown, and on 确认 hands them to SaveSettings. The 回付时, 扣付时 and 挂账时 groups follow the
 * payment-method boxes RCB_hdf, RCB_kf and RCB_gz: methodToggled enables or disables a group and
 * clears its fee boxes. The fee boxes sit in fee[] in screen order, while SettingBoxes::deferred
 * is in bit order; FormShow and boxes() both convert between the two through kFeeBoxes and
 * deferredIndexOfBit. The Enter handlers read the same enabled state, so focus skips disabled
 * groups.
 */
#include "freight/shell/Setting.h"

#include "freight/common/Dm.h"
#include "freight/common/Globe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace common;

namespace {

// RzCheckBox1..9 in screen order and the bit each one stands for.
struct FeeBox { const char *name; const char *caption; int bit; };
// Row g*3+k becomes fee[g*3+k], so rows 0-2 fill the 回付时 group, rows 3-5 扣付时 and rows 6-8 挂账时. The
// bits are not in screen order: the third row of each group carries that group's lowest bit
// (0x001, 0x008, 0x040).
const FeeBox kFeeBoxes[9] = {
    {"RzCheckBox1", "中转费回付", 0x002}, {"RzCheckBox2", "送货费回付", 0x004}, {"RzCheckBox3", "保值费回付", 0x001},
    {"RzCheckBox4", "中转费扣付", 0x010}, {"RzCheckBox5", "送货费扣付", 0x020}, {"RzCheckBox6", "保值费扣付", 0x008},
    {"RzCheckBox7", "中转费挂账", 0x080}, {"RzCheckBox8", "送货费挂账", 0x100}, {"RzCheckBox9", "保值费挂账", 0x040},
};
// RzCheckBox11..24 in the order of SettingBoxes::autoPrint.
struct PrintBox { const char *name; const char *caption; };
// Entry i becomes print[i] and SettingBoxes::autoPrint[i], so this order has to match
// kAutoPrintBits in SettingOps.cpp.
const PrintBox kPrintBoxes[5] = {
    {"RzCheckBox11", "保存托运单时自动打印"}, {"RzCheckBox12", "装车完成后自动打印装车单"},
    {"RzCheckBox21", "自动打印提款单"}, {"RzCheckBox22", "自动打印托运单结算单"},
    {"RzCheckBox24", "自动打印装车单结算单"},
};

// The index in SettingBoxes::deferred of a DeferredFeeRules bit (0x1 .. 0x100).
int deferredIndexOfBit(int bit)
{
    // Finds the i for which 1 << i equals bit: 0x010 gives 4 and 0x100 gives 8. A value that is
    // not one of these nine single bits falls through to 0.
    for (int i = 0; i < 9; ++i)
        if ((1 << i) == bit)
            return i;
    return 0;
}

} // namespace

TFrm_setting::TFrm_setting(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_setting"));
    setWindowTitle(QStringLiteral("系统设置"));
    setFixedSize(560, 420);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    RPC_set = new QTabWidget(this);
    RPC_set->setObjectName(QStringLiteral("RPC_set"));
    outer->addWidget(RPC_set, 1);

    // Page "物流参数".
    auto *page1 = new QWidget;
    page1->setObjectName(QStringLiteral("TabSheet1"));
    auto *p1 = new QVBoxLayout(page1);
    auto *methods = new QGroupBox(QStringLiteral("付运费方式"), page1);
    methods->setObjectName(QStringLiteral("RzGroupBox4"));
    auto *ml = new QHBoxLayout(methods);
    // Creates one payment-method box in the RzGroupBox4 row and stores it through the reference,
    // which is how each RCB_ member gets set.
    auto method = [&](QCheckBox *&box, const char *name, const QString &caption) {
        box = new QCheckBox(caption, methods);
        box->setObjectName(QString::fromLatin1(name));
        ml->addWidget(box);
    };
    method(RCB_xf, "RCB_xf", QStringLiteral("现付"));
    method(RCB_tf, "RCB_tf", QStringLiteral("提付"));
    method(RCB_sff, "RCB_sff", QStringLiteral("双方付"));
    method(RCB_kf, "RCB_kf", QStringLiteral("扣付"));
    method(RCB_hdf, "RCB_hdf", QStringLiteral("回付"));
    method(RCB_gz, "RCB_gz", QStringLiteral("挂账"));
    p1->addWidget(methods);
    auto *groupsRow = new QHBoxLayout;
    QGroupBox **groups[3] = {&RzGroupBox1, &RzGroupBox2, &RzGroupBox3};
    const QString groupCaptions[3] = {QStringLiteral("回付时"), QStringLiteral("扣付时"), QStringLiteral("挂账时")};
    // Group g holds fee[g*3] to fee[g*3+2], so indices 0, 3 and 6 are the first box of each group,
    // as used by firstEnabledFeeBox and the Enter handlers.
    for (int g = 0; g < 3; ++g) {
        *groups[g] = new QGroupBox(groupCaptions[g], page1);
        (*groups[g])->setObjectName(QStringLiteral("RzGroupBox%1").arg(g + 1));
        auto *gl = new QVBoxLayout(*groups[g]);
        for (int k = 0; k < 3; ++k) {
            const FeeBox &fb = kFeeBoxes[g * 3 + k];
            fee[g * 3 + k] = new QCheckBox(QString::fromUtf8(fb.caption), *groups[g]);
            fee[g * 3 + k]->setObjectName(QString::fromLatin1(fb.name));
            gl->addWidget(fee[g * 3 + k]);
        }
        groupsRow->addWidget(*groups[g]);
    }
    p1->addLayout(groupsRow);
    auto *note = new QLabel(QStringLiteral("扣付时、回付时、挂账时的中转费、送货费、保值费的挂\n账规则为选中必须挂账，不选中必须现付。"), page1);
    note->setObjectName(QStringLiteral("RzLabel1"));
    note->setStyleSheet(QStringLiteral("color:red;"));
    p1->addWidget(note);
    p1->addStretch(1);
    RPC_set->addTab(page1, QStringLiteral("物流参数"));

    // Page "打印".
    auto *page2 = new QWidget;
    page2->setObjectName(QStringLiteral("TabSheet2"));
    auto *p2 = new QGridLayout(page2);
    auto *layoutLabel = new QLabel(QStringLiteral("托运单打印方式"), page2);
    RzComboBox1 = new QComboBox(page2);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItems({QStringLiteral("套打"), QStringLiteral("平打"), QStringLiteral("标签")});
    layoutLabel->setBuddy(RzComboBox1);
    p2->addWidget(layoutLabel, 0, 0);
    p2->addWidget(RzComboBox1, 0, 1);
    for (int i = 0; i < 5; ++i) {
        print[i] = new QCheckBox(QString::fromUtf8(kPrintBoxes[i].caption), page2);
        print[i]->setObjectName(QString::fromLatin1(kPrintBoxes[i].name));
        p2->addWidget(print[i], i + 1, 0, 1, 2);
    }
    p2->setRowStretch(6, 1);
    p2->setColumnStretch(2, 1);
    RPC_set->addTab(page2, QStringLiteral("打印"));
    auto *page3 = new QWidget;   // "短信息": present but hidden, without function
    page3->setObjectName(QStringLiteral("TabSheet3"));
    RPC_set->addTab(page3, QStringLiteral("短信息"));
    RPC_set->setTabVisible(2, false);

    RP_buttom = new QWidget(this);
    RP_buttom->setObjectName(QStringLiteral("RP_buttom"));
    RP_buttom->setFixedHeight(48);
    RBB_ok = new QPushButton(QStringLiteral("确认"), RP_buttom);
    RBB_ok->setObjectName(QStringLiteral("RBB_ok"));
    RBB_cancel = new QPushButton(QStringLiteral("关闭"), RP_buttom);
    RBB_cancel->setObjectName(QStringLiteral("RBB_cancel"));
    // Only the size and the y position are fixed here; resizeEvent places both buttons
    // horizontally from the panel width.
    for (QPushButton *b : {RBB_ok, RBB_cancel}) {
        b->resize(84, 28);
        b->move(b->x(), 10);
        b->setAutoDefault(false);
    }
    outer->addWidget(RP_buttom);
    colourPanel(RP_buttom, CurrentStyleColor());
    colourPanel(RPC_set, CurrentStyleColor());

    // clicked is emitted only for user clicks and not for setChecked, so FormShow calls
    // methodToggled itself after loading the boxes.
    connect(RCB_hdf, &QCheckBox::clicked, this, [this] { methodToggled(RCB_hdf, RzGroupBox1); });
    connect(RCB_kf, &QCheckBox::clicked, this, [this] { methodToggled(RCB_kf, RzGroupBox2); });
    connect(RCB_gz, &QCheckBox::clicked, this, [this] { methodToggled(RCB_gz, RzGroupBox3); });
    connect(RBB_ok, &QPushButton::clicked, this, [this] { RBB_okClick(); });
    connect(RBB_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Enter moves through the boxes as the groups allow.
    setEnterHandler(RCB_gz, [this] {
        if (QWidget *w = firstEnabledFeeBox())
            w->setFocus(Qt::TabFocusReason);
        else
            focusNext();
    });
    // fee[2] is the last box of the 回付时 group. Enter from it moves to the first box of the next
    // enabled group, e.g. fee[6] when 扣付 is off and 挂账 is on.
    setEnterHandler(fee[2], [this] {   // 保值费回付
        if (RzGroupBox2->isEnabled())
            fee[3]->setFocus(Qt::TabFocusReason);
        else if (RzGroupBox3->isEnabled())
            fee[6]->setFocus(Qt::TabFocusReason);
        else
            focusNext();
    });
    setEnterHandler(fee[5], [this] {   // 保值费扣付
        if (RzGroupBox3->isEnabled())
            fee[6]->setFocus(Qt::TabFocusReason);
        else
            focusNext();
    });
    setEnterTarget(print[4], RBB_ok);
}

// Checks the groups in screen order and returns the first box of the first enabled one. It returns
// nullptr when all three methods are off, and the RCB_gz handler then falls back to focusNext.
QWidget *TFrm_setting::firstEnabledFeeBox() const
{
    if (RzGroupBox1->isEnabled())
        return fee[0];
    if (RzGroupBox2->isEnabled())
        return fee[3];
    if (RzGroupBox3->isEnabled())
        return fee[6];
    return nullptr;
}

// Turning a method off also clears its group's fee boxes. A disabled group therefore never keeps
// checked boxes, boxes() reports them as false and the saved rules drop them.
void TFrm_setting::methodToggled(QCheckBox *method, QGroupBox *group)
{
    const bool on = method->isChecked();
    group->setEnabled(on);
    if (!on)
        for (QCheckBox *b : group->findChildren<QCheckBox *>())
            b->setChecked(false);
}

// Reloading on every showing discards any edits left from an earlier closing with 关闭.
void TFrm_setting::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    FormShow();
}

void TFrm_setting::FormShow()
{
    const SettingBoxes b = CurrentSettingBoxes();
    RCB_xf->setChecked(b.xf);
    RCB_tf->setChecked(b.tf);
    RCB_sff->setChecked(b.sff);
    RCB_kf->setChecked(b.kf);
    RCB_hdf->setChecked(b.hdf);
    RCB_gz->setChecked(b.gz);
    for (int i = 0; i < 9; ++i)
        fee[i]->setChecked(b.deferred[deferredIndexOfBit(kFeeBoxes[i].bit)]);
    // A layoutIndex of -1, which CurrentSettingBoxes gives for a style outside 0..2, leaves the
    // list without a selection.
    RzComboBox1->setCurrentIndex(b.layoutIndex);
    for (int i = 0; i < 5; ++i)
        print[i]->setChecked(b.autoPrint[i]);
    // These calls must come after the fee boxes are loaded, because a stored fee rule whose method
    // is off gets cleared here. For example, 送货费扣付 stored as set while 扣付 is off shows unchecked
    // and is written back as off on 确认.
    methodToggled(RCB_hdf, RzGroupBox1);
    methodToggled(RCB_kf, RzGroupBox2);
    methodToggled(RCB_gz, RzGroupBox3);
    RPC_set->setCurrentIndex(0);
    RCB_xf->setFocus();
}

// Reverses the loading in FormShow: fee box i writes the deferred slot of its bit, e.g. fee[0]
// (bit 0x002) goes to deferred[1]. With no list selection, layoutIndex comes back as -1.
SettingBoxes TFrm_setting::boxes() const
{
    SettingBoxes b;
    b.xf = RCB_xf->isChecked();
    b.tf = RCB_tf->isChecked();
    b.sff = RCB_sff->isChecked();
    b.kf = RCB_kf->isChecked();
    b.hdf = RCB_hdf->isChecked();
    b.gz = RCB_gz->isChecked();
    for (int i = 0; i < 9; ++i)
        b.deferred[deferredIndexOfBit(kFeeBoxes[i].bit)] = fee[i]->isChecked();
    b.layoutIndex = RzComboBox1->currentIndex();
    for (int i = 0; i < 5; ++i)
        b.autoPrint[i] = print[i]->isChecked();
    return b;
}

void TFrm_setting::RBB_okClick()
{
    // A database error reaches the exception box; the dialog stays open.
    SaveSettings(frm_dm->ADOC, boxes());
    accept();
}

void TFrm_setting::resizeEvent(QResizeEvent *e)
{
    ui::Dialog::resizeEvent(e);
    // "关闭" 100 pixels left of the panel's right edge, "确认" 90 pixels left of "关闭".
    RBB_cancel->move(RP_buttom->width() - 100, 10);
    RBB_ok->move(RBB_cancel->x() - 90, 10);
}
