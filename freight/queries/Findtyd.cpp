/*
 * A waybill search dialog with a filter panel on top, a result grid and a 确认/关闭 bar. Every filter
 * change ends in RzEdit1Change, which turns the controls into a WaybillSearchFilter through
 * currentFilter and reopens the grid with WaybillSearchQuery. Text boxes and editable combos go
 * through TypingSearch, and the other controls call its runNow. Nothing is searched until the
 * first show has reset the filters and set m_ready. pickTag decides what 确认 does: at 2 (picker
 * mode) a confirm sets it to 1 and PickWaybill returns currentPick; 关闭 and Esc set it to 0. The
 * 更多/更少 button shows or hides a hand-placed extra panel inside the filter panel.
 */
#include "freight/queries/Findtyd.h"

#include "freight/masterdata/Vipmng.h"
#include "freight/queries/WaybillListMenu.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Messages.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/common/Print.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListFrame.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <vector>

using namespace text;

using namespace common;

namespace {

constexpr int RowH = 22;
// Filter panel heights in the two states; the extra panel gets the difference, 345 + 44 - 152 =
// 237 px.
constexpr int CollapsedHeight = 152;
// The extra panel has room for the three rows of 货物状态 and the four of 特殊状态.
constexpr int ExpandedHeight = 345 + 2 * RowH;
// The dialog's minimum height per state; expanded it is 507 + 44 = 551.
constexpr int CollapsedMinHeight = 255;
constexpr int ExpandedMinHeight = 507 + 2 * RowH;
// 特殊状态 in five columns: its longest captions ("送货时挂账至客户",
// "发货方已结算") keep their whole width on a 1024x768 screen.
constexpr int SpecialColumns = 5;

// The button caption is the only record of the expanded state: expanded() compares it with Less.
const QString More = QStringLiteral("更多");
const QString Less = QStringLiteral("更少");

} // namespace

TFrm_findtyd::TFrm_findtyd(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_findtyd"));
    setWindowTitle(QStringLiteral("查找托运单"));
    setSizeGripEnabled(true);
    setMinimumWidth(912);
    setMinimumHeight(CollapsedMinHeight);
    resize(1000, 600);

    // ---------------------------------------------------------------- filters
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    // A fixed height, so the layout gives all spare height to the grid; RzBitBtn3Click and
    // resetFilters change it with the state.
    RzPanel2->setFixedHeight(CollapsedHeight);

    // The helpers below place controls at absolute positions on their parent, each one RowH high.
    auto label = [](QWidget *parent, const QString &text, int x, int y, int w, QWidget *buddy) {
        return ui::AddCaption(parent, text, QRect(x, y, w, RowH), buddy);
    };
    // NoInsert keeps typed text out of the item list, so only resetFilters fills the branch and
    // destination lists.
    auto combo = [](QWidget *parent, const char *name, int x, int y, int w, bool editable) {
        auto *c = new QComboBox(parent);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(editable);
        if (editable)
            c->setInsertPolicy(QComboBox::NoInsert);
        c->setGeometry(x, y, w, RowH);
        return c;
    };
    auto check = [](QWidget *parent, const char *name, const QString &text) {
        auto *b = new QCheckBox(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    auto picker = [](QWidget *parent, const char *name, int x, int y) {
        auto *d = new QDateEdit(parent);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
        d->setGeometry(x, y, 108, RowH);
        return d;
    };

    // Row 1: the fuzzy text.
    int y = 8;
    RzEdit1 = new QLineEdit(RzPanel2);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setGeometry(76, y, 250, RowH);
    // Numbers and phones are stored half-width: so is what is searched.
    ui::setHalfWidthEntry(RzEdit1);
    label(RzPanel2, QStringLiteral("模糊搜素"), 6, y, 64, RzEdit1);
    auto *hint = new QLabel(QStringLiteral("输入托运单号、货号、发货人、发货电话、收货人、收货电话、货物名称、包装方式、备注等可查找"), RzPanel2);
    hint->setObjectName(QStringLiteral("RzLabel1"));
    hint->setGeometry(334, y, 570, RowH);
    hint->setStyleSheet(QStringLiteral("color: red;"));

    // Row 2: branches, transfer destination, order.
    y = 36;
    // Editable, so a branch can be typed as well as chosen; TypingSearch watches the text of all
    // three.
    RzComboBox1 = combo(RzPanel2, "RzComboBox1", 76, y, 110, true);
    label(RzPanel2, QStringLiteral("收货网点"), 6, y, 64, RzComboBox1);
    RzComboBox2 = combo(RzPanel2, "RzComboBox2", 262, y, 110, true);
    label(RzPanel2, QStringLiteral("到货网点"), 192, y, 64, RzComboBox2);
    RzComboBox3 = combo(RzPanel2, "RzComboBox3", 448, y, 110, true);
    label(RzPanel2, QStringLiteral("转货地"), 378, y, 64, RzComboBox3);

    // Row 3: payment methods.
    y = 64;
    auto *methods = new QLabel(QStringLiteral("付运费方式"), RzPanel2);
    methods->setGeometry(6, y, 64, RowH);
    methods->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The loop reads six captions from this list; each caption is also what currentFilter passes
    // on as a chosen method.
    const QStringList methodTexts = queries::PaymentMethodBoxes();
    QCheckBox **methodBoxes[] = {&RzCheckBox1, &RzCheckBox2, &RzCheckBox3, &RzCheckBox4, &RzCheckBox5, &RzCheckBox6};
    for (int i = 0; i < 6; ++i) {
        // The object names RzCheckBox1 to RzCheckBox6 are built from the index, matching the
        // member order in methodBoxes.
        QCheckBox *b = check(RzPanel2, QStringLiteral("RzCheckBox%1").arg(i + 1).toLatin1().constData(), methodTexts.at(i));
        b->setGeometry(80 + i * 74, y, 70, RowH);
        *methodBoxes[i] = b;
    }

    // Rows 4 and 5: the date windows.
    auto window = [&](QCheckBox **box, const char *name, const QString &text, QDateEdit **from, const char *fromName,
                      QDateEdit **to, const char *toName, int x, int yy, bool enabled) {
        *box = check(RzPanel2, name, text);
        (*box)->setGeometry(x, yy, 80, RowH);
        (*box)->setEnabled(enabled);
        *from = picker(RzPanel2, fromName, x + 82, yy);
        auto *tilde = new QLabel(QStringLiteral("~"), RzPanel2);
        tilde->setGeometry(x + 192, yy, 12, RowH);
        tilde->setAlignment(Qt::AlignCenter);
        *to = picker(RzPanel2, toName, x + 206, yy);
    };
    // Each window is a check box at x, the from picker 82 px to its right, a tilde and the to
    // picker 206 px to its right; the last argument enables the box.
    window(&RzCheckBox24, "RzCheckBox24", QStringLiteral("收货日期"), &DateTimePicker1, "DateTimePicker1", &DateTimePicker2,
           "DateTimePicker2", 8, 92, true);
    window(&RzCheckBox25, "RzCheckBox25", QStringLiteral("到货结算"), &DateTimePicker3, "DateTimePicker3", &DateTimePicker4,
           "DateTimePicker4", 336, 92, false);
    window(&RzCheckBox26, "RzCheckBox26", QStringLiteral("结束日期"), &DateTimePicker5, "DateTimePicker5", &DateTimePicker6,
           "DateTimePicker6", 8, 120, true);
    window(&RzCheckBox27, "RzCheckBox27", QStringLiteral("提货日期"), &DateTimePicker7, "DateTimePicker7", &DateTimePicker8,
           "DateTimePicker8", 336, 120, false);

    // Not editable: currentFilter maps index 1 to ordering by end time and, on the next combo, to
    // descending.
    RzComboBox4 = combo(RzPanel2, "RzComboBox4", 700, 92, 90, false);
    RzComboBox4->addItems({QStringLiteral("收货日期"), QStringLiteral("结束日期")});
    label(RzPanel2, QStringLiteral("排序"), 660, 92, 34, RzComboBox4);
    RzComboBox5 = combo(RzPanel2, "RzComboBox5", 794, 92, 64, false);
    RzComboBox5->addItems({QStringLiteral("升序"), QStringLiteral("降序")});
    RzComboBox5->setAccessibleName(QStringLiteral("升降序"));

    // No position here: eventFilter places it on each resize of RzPanel2, 81 px from the right
    // edge.
    RzBitBtn3 = new QPushButton(More, RzPanel2);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    RzBitBtn3->setAutoDefault(false);
    RzBitBtn3->resize(75, 25);

    // ------------------------------------------------------------ extra panel
    RzPanel3 = new QWidget(RzPanel2);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    // A child of RzPanel2 starting 2 px above its collapsed bottom, so it only shows once RzPanel2
    // has grown to ExpandedHeight; eventFilter keeps its width equal to RzPanel2's.
    RzPanel3->setGeometry(0, CollapsedHeight - 2, 912, ExpandedHeight - CollapsedHeight);
    RzPanel3->hide();

    auto *statusGroup = new QGroupBox(QStringLiteral("货物状态"), RzPanel3);
    statusGroup->setObjectName(QStringLiteral("RzGroupBox1"));
    auto *sg = new QGridLayout(statusGroup);
    sg->setContentsMargins(6, 2, 6, 2);
    sg->setVerticalSpacing(0);
    const struct { const char *name; const char *text; } statusBoxes[] = {
        {"RzCheckBox7", "挂单"},    {"RzCheckBox8", "已下单"},  {"RzCheckBox9", "已收货（已划价）"},
        {"RzCheckBox10", "待装车"}, {"RzCheckBox11", "已装车"}, {"RzCheckBox12", "已到货"},
        {"RzCheckBox13", "已取货"}, {"RzCheckBox14", "已转出"}, {"RzCheckBox15", "已送货"},
        {"RzCheckBox16", "已原返"}, {"RzCheckBox17", "已付款"}, {"RzCheckBox18", "已转入"},
        {"RzCheckBox19", "已返款"}, {"RzCheckBox20", "已确认"}, {"RzCheckBox21", "已审核"},
        {"RzCheckBox22", "已发放"}, {"RzCheckBox23", "已结束"},
    };
    int i = 0;
    for (const auto &s : statusBoxes) {
        QCheckBox *b = check(statusGroup, s.name, QString::fromUtf8(s.text));
        // Six per row, so the 17 boxes fill rows of 6, 6 and 5.
        sg->addWidget(b, i / 6, i % 6);
        ++i;
        // The box is chosen by object name: the table order fixes only the grid position.
        const QString n = b->objectName();
        // Only 待装车, 已装车 and 已结束 get members and stay enabled; the other fourteen are disabled and
        // kept in disabledStatusBoxes.
        if (n == QLatin1String("RzCheckBox10"))
            RzCheckBox10 = b;
        else if (n == QLatin1String("RzCheckBox11"))
            RzCheckBox11 = b;
        else if (n == QLatin1String("RzCheckBox23"))
            RzCheckBox23 = b;
        else {
            b->setEnabled(false);
            disabledStatusBoxes << b;
        }
    }

    auto *specialGroup = new QGroupBox(QStringLiteral("特殊状态"), RzPanel3);
    specialGroup->setObjectName(QStringLiteral("RzGroupBox2"));
    auto *pg = new QGridLayout(specialGroup);
    pg->setContentsMargins(6, 2, 6, 2);
    pg->setVerticalSpacing(0);
    const struct { const char *name; const char *text; } specialBoxes[] = {
        {"RzCheckBox44", "发货方已结算"}, {"RzCheckBox28", "未原返"},       {"RzCheckBox30", "保值费挂账"},
        {"RzCheckBox31", "中转费挂账"},   {"RzCheckBox32", "送货费挂账"},   {"RzCheckBox33", "送货时挂账至客户"},
        {"RzCheckBox34", "索要回单"},     {"RzCheckBox35", "已回单登记"},   {"RzCheckBox36", "已回单签收"},
        {"RzCheckBox37", "等通知"},       {"RzCheckBox38", "已通知"},       {"RzCheckBox39", "无主货"},
        {"RzCheckBox40", "纠纷单"},       {"RzCheckBox41", "挂失单"},       {"RzCheckBox42", "提必付"},
        {"RzCheckBox43", "发短信"},       {"RzCheckBox45", "原返单"},
    };
    i = 0;
    for (const auto &s : specialBoxes) {
        QCheckBox *b = check(specialGroup, s.name, QString::fromUtf8(s.text));
        // With five columns the 17 boxes fill four rows: indexes 0 to 16 give rows 0 to 3.
        pg->addWidget(b, i / SpecialColumns, i % SpecialColumns);
        ++i;
        // Only 发货方已结算 stays enabled; the other sixteen are disabled and kept in
        // disabledStatusBoxes.
        if (b->objectName() == QLatin1String("RzCheckBox44")) {
            RzCheckBox44 = b;
        } else {
            b->setEnabled(false);
            disabledStatusBoxes << b;
        }
    }

    // Customer, amount ranges, delivery and source.
    auto *side = new QWidget(RzPanel3);
    side->setObjectName(QStringLiteral("RzPanel7"));
    side->setFixedWidth(372);
    RzButtonEdit1 = new QLineEdit(side);
    RzButtonEdit1->setObjectName(QStringLiteral("RzButtonEdit1"));
    RzButtonEdit1->setGeometry(64, 4, 100, RowH);
    ui::setHalfWidthEntry(RzButtonEdit1);   // a member number
    label(side, QStringLiteral("客户"), 0, 4, 58, RzButtonEdit1);
    // Clicking it runs PickCustomer (connected below).
    RzButtonEdit1Btn = ui::AddFindButton(side, "RzButtonEdit1Btn", QRect(165, 4, 22, RowH),
                                         QStringLiteral("从会员列表中选择客户"));
    // Shows the picked or found member's name; RzButtonEdit1 keeps the number.
    RzLabel17 = new QLabel(side);
    RzLabel17->setObjectName(QStringLiteral("RzLabel17"));
    RzLabel17->setGeometry(192, 4, 136, RowH);
    RzLabel17->setStyleSheet(QStringLiteral("color: #0000c0;"));

    // The to edit has no caption of its own, so it gets an accessible name made of the caption and
    // 至.
    auto range = [&](ui::NumericEdit **from, const char *fromName, ui::NumericEdit **to, const char *toName,
                     const QString &text, int yy) {
        *from = new ui::NumericEdit(side, 2);
        (*from)->setObjectName(QString::fromLatin1(fromName));
        (*from)->setGeometry(64, yy, 100, RowH);
        (*from)->setAllowNegative(false);
        label(side, text, 0, yy, 58, *from);
        auto *tilde = new QLabel(QStringLiteral("~"), side);
        tilde->setGeometry(166, yy, 12, RowH);
        tilde->setAlignment(Qt::AlignCenter);
        *to = new ui::NumericEdit(side, 2);
        (*to)->setObjectName(QString::fromLatin1(toName));
        (*to)->setGeometry(180, yy, 100, RowH);
        (*to)->setAllowNegative(false);
        (*to)->setAccessibleName(text + QStringLiteral("至"));
    };
    range(&RzNumericEdit1, "RzNumericEdit1", &RzNumericEdit4, "RzNumericEdit4", QStringLiteral("代收货款"), 30);
    range(&RzNumericEdit2, "RzNumericEdit2", &RzNumericEdit3, "RzNumericEdit3", QStringLiteral("保值费"), 56);

    auto *deliveryGroup = new QGroupBox(QStringLiteral("送货方式"), side);
    deliveryGroup->setObjectName(QStringLiteral("RzGroupBox3"));
    deliveryGroup->setGeometry(4, 82, 364, 44);
    auto *dl = new QHBoxLayout(deliveryGroup);
    dl->setContentsMargins(6, 0, 6, 0);
    RzCheckBox50 = check(deliveryGroup, "RzCheckBox50", QStringLiteral("发货方指定送货"));
    RzCheckBox51 = check(deliveryGroup, "RzCheckBox51", QStringLiteral("收货方指定送货"));
    RzCheckBox51->setEnabled(false);
    RzCheckBox52 = check(deliveryGroup, "RzCheckBox52", QStringLiteral("客户自提"));
    dl->addWidget(RzCheckBox50);
    dl->addWidget(RzCheckBox51);
    dl->addWidget(RzCheckBox52);

    auto *sourceGroup = new QGroupBox(QStringLiteral("货物来源"), side);
    sourceGroup->setObjectName(QStringLiteral("RzGroupBox4"));
    sourceGroup->setGeometry(4, 130, 364, 44);
    auto *srl = new QHBoxLayout(sourceGroup);
    srl->setContentsMargins(6, 0, 6, 0);
    RzCheckBox53 = check(sourceGroup, "RzCheckBox53", QStringLiteral("收取"));
    RzCheckBox54 = check(sourceGroup, "RzCheckBox54", QStringLiteral("转入"));
    RzCheckBox55 = check(sourceGroup, "RzCheckBox55", QStringLiteral("客户下单"));
    RzCheckBox55->setEnabled(false);
    srl->addWidget(RzCheckBox53);
    srl->addWidget(RzCheckBox54);
    srl->addWidget(RzCheckBox55);

    auto *left = new QVBoxLayout;
    left->setSpacing(2);
    left->addWidget(statusGroup);
    left->addWidget(specialGroup);
    auto *el = new QHBoxLayout(RzPanel3);
    el->setContentsMargins(6, 2, 6, 4);
    el->addLayout(left, 1);
    el->addWidget(side);
    // The extra panel is placed by hand, outside the dialog's layout: the
    // dialog is made no narrower than the panel needs for its captions.
    setMinimumWidth(std::max(minimumWidth(), el->minimumSize().width()));

    // ------------------------------------------------------------------ list
    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(queries::WaybillSearchColumns());

    // The shared waybill list menu; its export, print and design actions are connected below as
    // N4, N6 and N7.
    const WaybillListMenu menu = AddWaybillListMenu(this, DBGridEh1);
    PopupMenu1 = menu.menu;
    N1 = menu.operations;
    N2 = menu.related;
    N4 = menu.exportAction;
    N6 = menu.printAction;
    N7 = menu.designAction;

    // ------------------------------------------------------------ bottom bar
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("确认"), RzPanel1);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), RzPanel1);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    auto *bl = new QHBoxLayout(RzPanel1);
    bl->setContentsMargins(8, 6, 6, 6);
    bl->addStretch();
    // autoDefault is off, so a button does not become the default just by taking focus.
    for (QPushButton *b : {RzBitBtn2, RzBitBtn1}) {
        b->setAutoDefault(false);
        b->setFixedWidth(75);
        bl->addWidget(b);
    }

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel2);
    // Stretch 1: the grid takes every pixel the fixed-height panels leave.
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(RzPanel1);

    // The focus chain of the filters: text, branches, methods, windows, order.
    QWidget *chain[] = {RzEdit1,      RzComboBox1,     RzComboBox2,     RzComboBox3,     RzCheckBox1,
                        RzCheckBox2,  RzCheckBox3,     RzCheckBox4,     RzCheckBox5,     RzCheckBox6,
                        RzCheckBox24, DateTimePicker1, DateTimePicker2, RzCheckBox26,    DateTimePicker5,
                        DateTimePicker6, RzComboBox4,  RzComboBox5,     RzBitBtn3};
    for (size_t k = 1; k < std::size(chain); ++k)
        setTabOrder(chain[k - 1], chain[k]);

    // --------------------------------------------------------------- signals
    typing = new ui::TypingSearch(this, [this] { RzEdit1Change(); });
    auto search = [this] { typing->runNow(); };
    typing->watch(RzEdit1);
    for (QComboBox *c : {RzComboBox1, RzComboBox2, RzComboBox3})
        typing->watch(c);
    for (QComboBox *c : {RzComboBox4, RzComboBox5})
        connect(c, &QComboBox::currentIndexChanged, this, search);
    for (QCheckBox *b : {RzCheckBox1, RzCheckBox2, RzCheckBox3, RzCheckBox4, RzCheckBox5, RzCheckBox6, RzCheckBox10,
                         RzCheckBox11, RzCheckBox23, RzCheckBox44, RzCheckBox50, RzCheckBox52, RzCheckBox53, RzCheckBox54})
        connect(b, &QCheckBox::toggled, this, search);
    // A date box runs dateBoxClicked, which enables its pickers and then searches.
    for (QCheckBox *b : {RzCheckBox24, RzCheckBox25, RzCheckBox26, RzCheckBox27})
        connect(b, &QCheckBox::toggled, this, [this, b] { dateBoxClicked(b); });
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2, DateTimePicker3, DateTimePicker4, DateTimePicker5,
                         DateTimePicker6, DateTimePicker7, DateTimePicker8})
        connect(d, &QDateEdit::dateChanged, this, search);
    for (ui::NumericEdit *n : {RzNumericEdit1, RzNumericEdit4, RzNumericEdit2, RzNumericEdit3})
        connect(n, &ui::NumericEdit::valueChanged, this, search);
    typing->watch(RzButtonEdit1);
    connect(RzButtonEdit1Btn, &QToolButton::clicked, this, &TFrm_findtyd::PickCustomer);
    // Enter in the customer box looks the number up; Enter on the last method moves the focus on.
    setEnterHandler(RzButtonEdit1, [this] { CustomerEnter(); });
    setEnterHandler(RzCheckBox6, [this] { lastMethodEnter(); });
    // Focus leaving the customer box is handled in eventFilter.
    RzButtonEdit1->installEventFilter(this);

    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrm_findtyd::RzBitBtn3Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_findtyd::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &TFrm_findtyd::RzBitBtn1Click);
    connect(DBGridEh1, &ui::ListGrid::doubleClicked, this, [this](int) { RzBitBtn2Click(); });
    connect(N4, &QAction::triggered, this, &TFrm_findtyd::N4Click);
    connect(N6, &QAction::triggered, this, [this] { PrintList(ReportAction::Preview); });
    connect(N7, &QAction::triggered, this, [this] { PrintList(ReportAction::Design); });
    // Resizes of the filter panel reposition RzBitBtn3 and the extra panel in eventFilter.
    RzPanel2->installEventFilter(this);
}

bool TFrm_findtyd::expanded() const
{
    return RzBitBtn3->text() == Less;
}

// Only the first show runs FormShow; m_ready is never cleared afterwards, so a later show keeps
// the filters.
void TFrm_findtyd::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    if (!m_ready)
        FormShow();
}

// Panels are coloured, the filters reset and m_ready set only afterwards, so the reset causes no
// search; the first search then runs once.
void TFrm_findtyd::FormShow()
{
    for (QWidget *p : {RzPanel1, RzPanel2, RzPanel3})
        colourPanel(p, CurrentStyleColor());
    resetFilters();
    m_ready = true;
    RzEdit1Change();
    RzEdit1->setFocus();
}

void TFrm_findtyd::resetFilters()
{
    // One search once everything is reset, not one per control.
    std::vector<std::unique_ptr<QSignalBlocker>> blocks;
    // findChildren is recursive, so every control of both panels and the grid is blocked; each
    // blocker restores its widget when `blocks` goes out of scope at the end.
    for (QWidget *w : findChildren<QWidget *>())
        blocks.push_back(std::make_unique<QSignalBlocker>(w));

    const QStringList branches = queries::BranchChoices();
    for (QComboBox *c : {RzComboBox1, RzComboBox2}) {
        c->clear();
        c->addItems(branches);
    }
    RzComboBox3->clear();
    RzComboBox3->addItems(queries::TransferDestinations(frm_dm->ADOC));
    // Index -1 and an empty edit text, so currentText gives an empty branch and destination.
    for (QComboBox *c : {RzComboBox1, RzComboBox2, RzComboBox3}) {
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
    RzComboBox4->setCurrentIndex(0);
    RzComboBox5->setCurrentIndex(0);

    RzEdit1->clear();
    // RzPanel3 is a child of RzPanel2, so this clears every check box of both panels; 收货日期 is
    // ticked again below.
    for (QCheckBox *b : RzPanel2->findChildren<QCheckBox *>())
        b->setChecked(false);
    for (ui::NumericEdit *n : {RzNumericEdit1, RzNumericEdit4, RzNumericEdit2, RzNumericEdit3})
        n->setValue(Currency());
    RzButtonEdit1->clear();
    customerTag = 0;
    RzLabel17->clear();

    const QDate today = QDate::currentDate();
    const QDate first = dates::monthStart(today);
    // The from pickers get the first day of the current month, the to pickers today.
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker3, DateTimePicker5, DateTimePicker7})
        d->setDate(first);
    for (QDateEdit *d : {DateTimePicker2, DateTimePicker4, DateTimePicker6, DateTimePicker8})
        d->setDate(today);
    RzCheckBox24->setChecked(true);
    const std::pair<QCheckBox *, std::pair<QDateEdit *, QDateEdit *>> windows[] = {
        {RzCheckBox24, {DateTimePicker1, DateTimePicker2}},
        {RzCheckBox25, {DateTimePicker3, DateTimePicker4}},
        {RzCheckBox26, {DateTimePicker5, DateTimePicker6}},
        {RzCheckBox27, {DateTimePicker7, DateTimePicker8}},
    };
    // Signals are blocked, so dateBoxClicked does not run for these changes; this loop matches
    // each window's pickers to its box instead.
    for (const auto &w : windows) {
        w.second.first->setEnabled(w.first->isChecked());
        w.second.second->setEnabled(w.first->isChecked());
    }

    // Collapsed.
    RzBitBtn3->setText(More);
    RzPanel3->hide();
    RzPanel2->setFixedHeight(CollapsedHeight);
    setMinimumHeight(CollapsedMinHeight);
}

// Any box other than the first three is taken as 提货日期's.
void TFrm_findtyd::dateBoxClicked(QCheckBox *box)
{
    QDateEdit *from = nullptr, *to = nullptr;
    if (box == RzCheckBox24) {
        from = DateTimePicker1;
        to = DateTimePicker2;
    } else if (box == RzCheckBox25) {
        from = DateTimePicker3;
        to = DateTimePicker4;
    } else if (box == RzCheckBox26) {
        from = DateTimePicker5;
        to = DateTimePicker6;
    } else {
        from = DateTimePicker7;
        to = DateTimePicker8;
    }
    from->setEnabled(box->isChecked());
    to->setEnabled(box->isChecked());
    // Searches at once; before FormShow RzEdit1Change returns without searching.
    RzEdit1Change();
}

// The from and to dates are read whether or not their window is ticked; the window flag says
// whether they apply.
queries::WaybillSearchFilter TFrm_findtyd::currentFilter() const
{
    queries::WaybillSearchFilter f;
    f.fuzzy = RzEdit1->text();
    f.sendnet = RzComboBox1->currentText();
    f.recnet = RzComboBox2->currentText();
    f.zzwd = RzComboBox3->currentText();
    const QCheckBox *methodBoxes[] = {RzCheckBox1, RzCheckBox2, RzCheckBox3, RzCheckBox4, RzCheckBox5, RzCheckBox6};
    for (const QCheckBox *b : methodBoxes)
        if (b->isChecked())
            f.methods << b->text();
    f.receivedWindow = RzCheckBox24->isChecked();
    f.receivedFrom = DateTimePicker1->date();
    f.receivedTo = DateTimePicker2->date();
    f.endWindow = RzCheckBox26->isChecked();
    f.endFrom = DateTimePicker5->date();
    f.endTo = DateTimePicker6->date();

    // Tells the query whether the extra panel is shown.
    f.expanded = expanded();
    // The three enabled status boxes map to GoodsStatus values.
    if (RzCheckBox10->isChecked())
        f.statuses << int(GoodsStatus::AwaitingLoading);
    if (RzCheckBox11->isChecked())
        f.statuses << int(GoodsStatus::Loaded);
    if (RzCheckBox23->isChecked())
        f.statuses << int(GoodsStatus::Closed);
    f.settledOnly = RzCheckBox44->isChecked();
    f.homeDelivery = RzCheckBox50->isChecked();
    f.selfPickup = RzCheckBox52->isChecked();
    f.collected = RzCheckBox53->isChecked();
    f.transferredIn = RzCheckBox54->isChecked();
    f.codFrom = RzNumericEdit1->value();
    f.codTo = RzNumericEdit4->value();
    f.valuationFrom = RzNumericEdit2->value();
    f.valuationTo = RzNumericEdit3->value();
    // customerTag can be 0 while the box holds a number that was typed but not confirmed, so both
    // the id and the text are passed.
    f.customerId = customerTag;
    f.customerNo = RzButtonEdit1->text();

    // Index 0 of each combo means ordering by received date, ascending.
    f.orderByEndTime = RzComboBox4->currentIndex() == 1;
    f.descending = RzComboBox5->currentIndex() == 1;
    return f;
}

void TFrm_findtyd::RzEdit1Change()
{
    // Signals fired while the form is built or reset reach here before m_ready is set and are
    // dropped.
    if (!m_ready)
        return;
    DBGridEh1->open(frm_dm->ADOC, queries::WaybillSearchQuery(currentFilter()));
}

void TFrm_findtyd::RzBitBtn3Click()
{
    // Only the layout changes; the list follows at the next filter change.
    if (expanded()) {
        RzBitBtn3->setText(More);
        RzPanel3->hide();
        RzPanel2->setFixedHeight(CollapsedHeight);
        setMinimumHeight(CollapsedMinHeight);
    } else {
        RzBitBtn3->setText(Less);
        RzPanel2->setFixedHeight(ExpandedHeight);
        RzPanel3->show();
        setMinimumHeight(ExpandedMinHeight);
        // The dialog only grows: at 500 px high it becomes 551, while at 600 it keeps its height.
        if (height() < ExpandedMinHeight)
            resize(width(), ExpandedMinHeight);
    }
}

// A default WaybillPick when there is no current row.
WaybillPick TFrm_findtyd::currentPick() const
{
    WaybillPick p;
    if (DBGridEh1->currentRow() < 0)
        return p;
    p.id = DBGridEh1->currentId();
    p.tydh = DBGridEh1->currentValue(QStringLiteral("tydh")).toString();
    return p;
}

void TFrm_findtyd::RzBitBtn2Click()
{
    // Flushed first, so the grid reflects the last keystrokes before the row is read.
    typing->flush();
    // In picker mode a confirm sets pickTag to 1 and closes; otherwise the current waybill's goods
    // status is shown and the dialog stays open.
    if (pickTag == 2) {
        pickTag = 1;
        QDialog::done(QDialog::Accepted);
        return;
    }
    ShowGoodsStatus(currentPick().id);
}

void TFrm_findtyd::RzBitBtn1Click()
{
    // pickTag 0 makes PickWaybill return nothing.
    pickTag = 0;
    QDialog::done(QDialog::Rejected);
}

void TFrm_findtyd::reject()
{
    // Esc clears pickTag like 关闭 does.
    pickTag = 0;
    QDialog::reject();
}

void TFrm_findtyd::lastMethodEnter()
{
    // Enter on the last payment method ends the entry.
    typing->flush();
    // With exactly one row found the focus goes to 确认; otherwise back to the text box for another
    // try.
    if (DBGridEh1->isOpen() && DBGridEh1->rowCount() == 1)
        RzBitBtn2->setFocus(Qt::TabFocusReason);
    else
        RzEdit1->setFocus(Qt::TabFocusReason);
}

void TFrm_findtyd::PickCustomer()
{
    // Cleared before the picker opens, so a cancelled pick leaves no customer behind.
    customerTag = 0;
    const std::optional<VipPick> p = PickMember(this);
    {
        // The blocker keeps these setText calls from starting the typing search; RzEdit1Change
        // runs once at the end instead.
        const QSignalBlocker block(RzButtonEdit1);
        if (p) {
            RzLabel17->setText(p->vipname);
            RzButtonEdit1->setText(p->vipno);
            customerTag = p->id;
        } else {
            RzButtonEdit1->clear();
            RzLabel17->clear();
            customerTag = 0;
        }
    }
    RzNumericEdit1->setFocus(Qt::OtherFocusReason);
    RzEdit1Change();
}

void TFrm_findtyd::CustomerEnter()
{
    // An empty number only moves the focus on; customerTag is cleared by eventFilter when the
    // focus leaves the empty box.
    if (TrimBlank(RzButtonEdit1->text()).isEmpty()) {
        RzNumericEdit1->setFocus(Qt::TabFocusReason);
        return;
    }
    queries::CustomerMatch m;
    const bool found = queries::FindCustomerByNo(frm_dm->ADOC, RzButtonEdit1->text(), &m);
    // An unknown number shows an error, and the block below clears the box, the name and
    // customerTag.
    if (!found)
        ErrorBox(QStringLiteral("未发现此客户！"));
    {
        const QSignalBlocker block(RzButtonEdit1);
        if (found) {
            customerTag = m.id;
            RzLabel17->setText(m.vipname);
            RzButtonEdit1->setText(m.vipno);
        } else {
            customerTag = 0;
            RzButtonEdit1->clear();
            RzLabel17->clear();
        }
    }
    RzNumericEdit1->setFocus(Qt::TabFocusReason);
    RzEdit1Change();
}

bool TFrm_findtyd::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == RzButtonEdit1 && ev->type() == QEvent::FocusOut) {
        // Leaving the box for another control of the form (not the window).
        const auto reason = static_cast<QFocusEvent *>(ev)->reason();
        // Focus lost to another window or to a popup is ignored, so switching windows or opening a
        // menu keeps the customer.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (TrimBlank(RzButtonEdit1->text()).isEmpty()) {
                RzLabel17->clear();
                customerTag = 0;
            } else {
                // A typed number that was not confirmed runs a search with the current
                // customerTag, as currentFilter passes both.
                RzEdit1Change();
            }
        }
    }
    if (obj == RzPanel2 && ev->type() == QEvent::Resize) {
        // Keeps the button 81 px from the right edge of the panel, at y 118, and the extra panel
        // as wide as the filter panel.
        RzBitBtn3->move(RzPanel2->width() - 81, 118);
        RzPanel3->resize(RzPanel2->width(), RzPanel3->height());
    }
    return ui::Dialog::eventFilter(obj, ev);
}

void TFrm_findtyd::N4Click()
{
    // Nothing is exported when the grid is closed or empty.
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty())
        return;
    // The title is today's date as yyyy年MM月dd日 followed by 托运单查找.
    ExportGrid(DBGridEh1, QDate::currentDate().toString(QStringLiteral("yyyy年MM月dd日")) + QStringLiteral("托运单查找"));
}

void TFrm_findtyd::PrintList(int action)
{
    // When there are rows, the current row moves to the last one before printing.
    if (DBGridEh1->isOpen() && !DBGridEh1->isEmpty())
        DBGridEh1->setCurrentRow(DBGridEh1->rowCount() - 1);
    const queries::WaybillSearchFilter f = currentFilter();
    // The order tail comes from the current order and direction combos.
    PrintListedWaybills(DBGridEh1, action, queries::WaybillListOrderTail(f.orderByEndTime, f.descending));
}

std::optional<WaybillPick> PickWaybill(QWidget *parent)
{
    TFrm_findtyd f(parent);
    // 2 puts the form in picker mode; only a confirm in RzBitBtn2Click sets it to 1.
    f.pickTag = 2;
    f.exec();
    // Any close other than a confirm leaves pickTag at 2 or 0, and no pick is returned.
    if (f.pickTag != 1)
        return std::nullopt;
    return f.currentPick();
}

void OpenWaybillSearch(QWidget *parent)
{
    TFrm_findtyd f(parent);
    // pickTag 0, so 确认 shows the goods status of the current waybill instead of closing.
    f.pickTag = 0;
    f.exec();
}
