/*
 * Edits the ten quick-code names of dezu.ini, either goods names or packing names as m_closeTag
 * chooses, and lets an opener pick one slot. Each time the form is shown, FormShow loads the
 * stored names into the ten boxes, enables "保存" only for users with the matching right, and shows
 * the "选择" buttons only in pick mode. A "选择" button stores its slot in m_pickTag and accepts, so
 * the opener reads slotText(pickTag()). "保存" checks every box, writes all ten through
 * SaveQuickCodeNames and closes, or shows the error and stays open.
 */
#include "freight/masterdata/Hwmng.h"

#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Messages.h"
#include "freight/common/Writers.h"
#include "platform/text/Gbk.h"
#include "platform/text/IniFile.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace text;

using namespace common;

// Writes exactly ten keys "0" to "9": names past the tenth are ignored, and a missing name is
// written as empty so an old value in that slot is cleared. The error text is set only when a
// pointer is given.
bool SaveQuickCodeNames(int kind, const QStringList &names, QString *error)
{
    IniFile ini(AppDir + QStringLiteral("dezu.ini"));
    // Only kind 0 means goods, so kind 1 and kind -1 both write "bzname".
    const QString section = kind != 0 ? QStringLiteral("bzname") : QStringLiteral("hwname");
    for (int i = 0; i < 10; ++i)
        ini.writeString(section, QString::number(i), TrimEntry(i < names.size() ? names[i] : QString()));
    if (ini.save())
        return true;
    if (error)
        *error = ini.errorText();
    return false;
}

namespace {

// The name of a slot's box in messages.
QString slotCaption(int slot)
{
    return QStringLiteral("数字键%1的名称").arg(slot);
}

} // namespace

TFrm_hwmng::TFrm_hwmng(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_hwmng"));
    setFixedSize(400, 470);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto *pl = new QVBoxLayout(RzPanel1);
    auto *group = new QGroupBox(RzPanel1);
    group->setObjectName(QStringLiteral("RzGroupBox1"));
    auto *grid = new QGridLayout(group);
    auto *h1 = new QLabel(QStringLiteral("数字键"), group);
    auto *h2 = new QLabel(QStringLiteral("名称"), group);
    h1->setStyleSheet(QStringLiteral("font-weight:bold;"));
    h2->setStyleSheet(QStringLiteral("font-weight:bold;"));
    grid->addWidget(h1, 0, 0);
    grid->addWidget(h2, 0, 1);
    for (int i = 0; i < 10; ++i) {
        auto *digit = new QLabel(QString::number(i), group);
        digit->setAlignment(Qt::AlignCenter);
        m_edits[i] = new QLineEdit(group);
        m_edits[i]->setObjectName(QStringLiteral("RzEdit%1").arg(i + 1));
        ui::setTextLimit(m_edits[i], 50);
        ui::setFieldCaption(m_edits[i], slotCaption(i));
        digit->setBuddy(m_edits[i]);
        m_pick[i] = new QPushButton(QStringLiteral("选择"), group);
        m_pick[i]->setObjectName(QStringLiteral("RzBitBtn%1").arg(i + 2));
        m_pick[i]->setAutoDefault(false);
        m_pick[i]->setFocusPolicy(Qt::NoFocus);
        const int slot = i;
        // The slot is captured by value so each button reports its own index. Setting m_pickTag
        // before accept() turns the pick-mode 60 into 0..9, while "关闭" rejects and leaves the tag
        // unchanged.
        connect(m_pick[i], &QPushButton::clicked, this, [this, slot] {
            m_pickTag = slot;
            accept();
        });
        grid->addWidget(digit, i + 1, 0);
        grid->addWidget(m_edits[i], i + 1, 1);
        grid->addWidget(m_pick[i], i + 1, 2);
        // Tab runs through the ten boxes in slot order.
        if (i > 0)
            QWidget::setTabOrder(m_edits[i - 1], m_edits[i]);
    }
    grid->setColumnStretch(1, 1);
    pl->addWidget(group);
    outer->addWidget(RzPanel1, 1);

    RP_buttom = new QWidget(this);
    RP_buttom->setObjectName(QStringLiteral("RP_buttom"));
    RP_buttom->setFixedHeight(46);
    RzBitBtn1 = new QPushButton(QStringLiteral("保存"), RP_buttom);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RBBtn_close = new QPushButton(QStringLiteral("关闭"), RP_buttom);
    RBBtn_close->setObjectName(QStringLiteral("RBBtn_close"));
    for (QPushButton *b : {RzBitBtn1, RBBtn_close}) {
        b->resize(75, 28);
        b->move(0, 9);
        b->setAutoDefault(false);
    }
    outer->addWidget(RP_buttom);
    // The tab and Enter chain continue from the tenth box to "保存", then to "关闭".
    QWidget::setTabOrder(m_edits[9], RzBitBtn1);
    QWidget::setTabOrder(RzBitBtn1, RBBtn_close);
    setEnterTarget(m_edits[9], RzBitBtn1);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { RzBitBtn1Click(); });
    connect(RBBtn_close, &QPushButton::clicked, this, &QDialog::reject);
}

QString TFrm_hwmng::rightName() const
{
    // The same rule as the file section: a nonzero closeTag selects the packing right, zero the
    // goods right.
    return m_closeTag != 0 ? QStringLiteral("包装类型") : QStringLiteral("货物名称");
}

QString TFrm_hwmng::slotText(int slot) const
{
    // A tag that is not a slot gives empty text instead of an out-of-range index; for example
    // slotText(60) after a pick-mode close without a pick.
    return (slot >= 0 && slot < 10) ? m_edits[slot]->text() : QString();
}

void TFrm_hwmng::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    // FormShow runs on every show, so the boxes are reloaded from the stored names each time and
    // edits left unsaved from an earlier showing are dropped.
    FormShow();
}

void TFrm_hwmng::FormShow()
{
    colourPanel(RzPanel1, CurrentStyleColor());
    colourPanel(RP_buttom, CurrentStyleColor());
    const std::vector<Thwname> names = m_closeTag != 0 ? ReadPackageNames() : ReadGoodsNames();
    for (int i = 0; i < 10; ++i)
        m_edits[i]->setText(size_t(i) < names.size() ? names[size_t(i)].name : QString());
    RzBitBtn1->setEnabled(UserHasRight(rightName()));
    for (QPushButton *b : m_pick)
        b->setVisible(m_pickTag <= 60);
    m_edits[0]->setFocus();
}

void TFrm_hwmng::RzBitBtn1Click()
{
    // The right is checked again at save time; without it the click does nothing.
    if (!UserHasRight(rightName()))
        return;
    QStringList names;
    for (int i = 0; i < 10; ++i) {
        // "dezu.ini" is GBK, one name a line: a name it cannot hold is
        // refused at its slot, not changed.
        if (!ui::checkFileText(m_edits[i]->text(), slotCaption(i), m_edits[i]))
            return;
        names << m_edits[i]->text();
    }
    // A failed save is shown and the form stays open with the typed names.
    QString error;
    // m_closeTag is passed as the kind, so the names go back to the same section FormShow read
    // them from.
    if (!SaveQuickCodeNames(m_closeTag, names, &error)) {
        ErrorBox(error);
        return;
    }
    accept();
}

void TFrm_hwmng::resizeEvent(QResizeEvent *e)
{
    ui::Dialog::resizeEvent(e);
    // "关闭" 81 pixels left of the panel's right edge, "保存" 81 pixels left of "关闭".
    RBBtn_close->move(RP_buttom->width() - 81, 9);
    // "关闭" is placed first because the position of "保存" is taken from its new x.
    RzBitBtn1->move(RBBtn_close->x() - 81, 9);
}
