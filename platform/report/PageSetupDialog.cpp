/*
 * A dialog that edits a copy of a template page's paper, orientation and margins. The constructor
 * builds a paper combo holding the named sizes plus a custom entry, millimetre spin boxes for the
 * size and margins, and orientation radio buttons, all seeded from the given page. paperChanged
 * keeps the size boxes in step with the chosen paper. result builds a Page from the stored copy
 * and the widgets, and the OK handler uses it to refuse margins that leave no room to print.
 */
#include "platform/report/PageSetupDialog.h"

#include "platform/ui/MessageSink.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace report {

namespace {
QDoubleSpinBox *mmSpin(const QString &name, double lo, double hi, double v)
{
    // Each box shows one decimal, steps by 1 mm and carries an " mm" suffix. setValue is called
    // after setRange, so a seed outside lo..hi is clamped by QDoubleSpinBox.
    auto *s = new QDoubleSpinBox;
    s->setObjectName(name);
    s->setRange(lo, hi);
    s->setDecimals(1);
    s->setSingleStep(1);
    s->setSuffix(QStringLiteral(" mm"));
    s->setValue(v);
    return s;
}
} // namespace

PageSetupDialog::PageSetupDialog(const Page &page, QWidget *parent) : QDialog(parent), m_page(page)
{
    setObjectName(QStringLiteral("PageSetupDialog"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto *layout = new QVBoxLayout(this);

    auto *paperBox = new QGroupBox(QStringLiteral("纸张"));
    auto *pf = new QFormLayout(paperBox);
    m_paper = new QComboBox;
    m_paper->setObjectName(QStringLiteral("PS_paper"));
    for (const PaperSize &p : namedPaperSizes())
        m_paper->addItem(QStringLiteral("%1 (%2 × %3 mm)").arg(p.name).arg(p.size.width()).arg(p.size.height()), p.name);
    // The custom entry is added last; the fallback below selects the last item when the page's
    // paper is not found.
    m_paper->addItem(QStringLiteral("自定义"), QStringLiteral("custom"));
    const QSizeF ps = page.paperSize();
    // Width is limited to 10..2000 mm and height to 10..5000 mm.
    m_width = mmSpin(QStringLiteral("PS_width"), 10, 2000, ps.width());
    m_height = mmSpin(QStringLiteral("PS_height"), 10, 5000, ps.height());
    auto *paperLabel = new QLabel(QStringLiteral("纸张大小(&P)"));
    paperLabel->setBuddy(m_paper);
    pf->addRow(paperLabel, m_paper);
    auto *wl = new QLabel(QStringLiteral("宽度(&W)"));
    wl->setBuddy(m_width);
    pf->addRow(wl, m_width);
    auto *hl = new QLabel(QStringLiteral("高度(&H)"));
    hl->setBuddy(m_height);
    pf->addRow(hl, m_height);
    layout->addWidget(paperBox);

    auto *orientBox = new QGroupBox(QStringLiteral("方向"));
    auto *ol = new QHBoxLayout(orientBox);
    m_portrait = new QRadioButton(QStringLiteral("纵向"));
    m_portrait->setObjectName(QStringLiteral("PS_portrait"));
    m_landscape = new QRadioButton(QStringLiteral("横向"));
    m_landscape->setObjectName(QStringLiteral("PS_landscape"));
    (page.landscape ? m_landscape : m_portrait)->setChecked(true);
    ol->addWidget(m_portrait);
    ol->addWidget(m_landscape);
    layout->addWidget(orientBox);

    auto *marginBox = new QGroupBox(QStringLiteral("页边距"));
    auto *mf = new QFormLayout(marginBox);
    m_left = mmSpin(QStringLiteral("PS_left"), 0, 500, page.margins.left());
    m_top = mmSpin(QStringLiteral("PS_top"), 0, 500, page.margins.top());
    m_right = mmSpin(QStringLiteral("PS_right"), 0, 500, page.margins.right());
    m_bottom = mmSpin(QStringLiteral("PS_bottom"), 0, 500, page.margins.bottom());
    const QList<std::pair<QString, QDoubleSpinBox *>> margins = {
        {QStringLiteral("左(&L)"), m_left}, {QStringLiteral("上(&T)"), m_top},
        {QStringLiteral("右(&R)"), m_right}, {QStringLiteral("下(&B)"), m_bottom}};
    for (const auto &[text, spin] : margins) {
        auto *l = new QLabel(text);
        l->setBuddy(spin);
        mf->addRow(l, spin);
    }
    layout->addWidget(marginBox);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("PS_ok"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("PS_cancel"));
    layout->addWidget(buttons);
    // OK checks the resulting page before accepting. If its size() height is 297 and the top and
    // bottom margins are 150 each, 297 - 300 = -3, so an error is shown and the dialog stays open.
    // A band width of zero or less is refused the same way.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const Page p = result();
        if (p.bandWidth() <= 0 || p.size().height() - p.margins.top() - p.margins.bottom() <= 0) {
            ui::showMessage(ui::BoxKind::Error, QStringLiteral("页边距大于纸张，请重新设置！"));
            return;
        }
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    int idx = m_paper->findData(page.paper == u"custom" ? QStringLiteral("custom") : page.paper);
    // A paper name that is not in the list selects the custom entry, keeping the seeded width and
    // height editable.
    m_paper->setCurrentIndex(idx < 0 ? m_paper->count() - 1 : idx);
    // The signal is connected after the initial selection, and paperChanged is then called once by
    // hand to set the boxes' enabled state and sizes.
    connect(m_paper, &QComboBox::currentIndexChanged, this, &PageSetupDialog::paperChanged);
    paperChanged();
}

void PageSetupDialog::paperChanged()
{
    const QString name = m_paper->currentData().toString();
    const bool custom = name == u"custom";
    // Only the custom entry leaves the size boxes editable.
    m_width->setEnabled(custom);
    m_height->setEnabled(custom);
    // A named paper overwrites both boxes with its size, so switching back to custom starts from
    // the last named size.
    for (const PaperSize &p : namedPaperSizes())
        if (p.name == name) {
            m_width->setValue(p.size.width());
            m_height->setValue(p.size.height());
        }
}

Page PageSetupDialog::result() const
{
    // Starting from the stored copy keeps the bands and every field this dialog does not edit.
    Page p = m_page;
    p.paper = m_paper->currentData().toString();
    // customSize is always taken from the boxes, even when a named paper is chosen.
    p.customSize = QSizeF(m_width->value(), m_height->value());
    p.landscape = m_landscape->isChecked();
    p.margins = QMarginsF(m_left->value(), m_top->value(), m_right->value(), m_bottom->value());
    return p;
}

} // namespace report
