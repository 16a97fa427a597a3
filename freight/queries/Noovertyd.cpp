/*
 * Builds and drives the waybill query dialog in two kinds, unfinished waybills and goods in stock.
 * The kinds differ in title, object name, branch-box editability, query, columns and export name.
 * build lays out the filter panel, grid, buttons and menu, and wires every filter to
 * RzButtonEdit1Change. Each show resets the filters in FormShow under m_showing and then runs one
 * query. enterIn, RzBitBtn2Click and the menu actions work on the rows the grid holds.
 */
#include "freight/queries/Noovertyd.h"

#include "freight/queries/Findtyd.h"
#include "freight/queries/WaybillListMenu.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/PrintOps.h"
#include "freight/common/RelatedDocuments.h"
#include "platform/text/Dates.h"
#include "platform/ui/ListFrame.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace text;

using namespace common;

// The public constructor gives the unfinished-waybill kind; only subclasses reach the Kind
// constructor.
TFrm_noovertyd::TFrm_noovertyd(QWidget *parent) : TFrm_noovertyd(Kind::Unfinished, parent)
{
}

TFrm_noovertyd::TFrm_noovertyd(Kind kind, QWidget *parent) : ui::Dialog(parent), m_kind(kind)
{
    build();
}

void TFrm_noovertyd::build()
{
    // Every kind-dependent choice below rests on this flag. m_kind is already set, because the
    // constructor's initialiser list runs before build.
    const bool stock = m_kind == Kind::Stock;
    setObjectName(stock ? QStringLiteral("Frm_kctyd") : QStringLiteral("Frm_noovertyd"));
    setWindowTitle(stock ? QStringLiteral("库存货物") : QStringLiteral("未结束托运单"));
    setSizeGripEnabled(true);
    resize(1060, 600);

    RzPanel1 = ui::AddFilterPanel(this, 76);

    // The filters.
    const int H = 22, Y1 = 12, Y2 = 42;
    RzButtonEdit1 = ui::AddControl<QLineEdit>(RzPanel1, "RzButtonEdit1", QRect(78, Y1, 256, H));
    ui::setHalfWidthEntry(RzButtonEdit1);   // numbers and phones as stored
    ui::AddCaption(RzPanel1, QStringLiteral("查找条件"), QRect(6, Y1, 66, H), RzButtonEdit1);
    RzButtonEdit1Btn = ui::AddFindButton(RzPanel1, "RzButtonEdit1Btn", QRect(335, Y1, 22, H), QStringLiteral("查找托运单"));
    auto *hint = new QLabel(QStringLiteral("输入托运单号、货号、收货人、收货电话、发货人、发货电话等可查找"), RzPanel1);
    hint->setObjectName(QStringLiteral("RzLabel3"));
    hint->setGeometry(366, Y1, 520, H);

    DateTimePicker1 = ui::AddLongDateEdit(RzPanel1, "DateTimePicker1", QRect(78, Y2, 130, H));
    ui::AddCaption(RzPanel1, QStringLiteral("收货日期"), QRect(6, Y2, 66, H), DateTimePicker1);
    DateTimePicker2 = ui::AddLongDateEdit(RzPanel1, "DateTimePicker2", QRect(234, Y2, 130, H));
    ui::AddCaption(RzPanel1, QStringLiteral("到"), QRect(208, Y2, 22, H), DateTimePicker2);

    // In the stock kind the branch boxes accept a typed name. NoInsert keeps typed names out of
    // the item list, so the list stays what FormShow loaded.
    auto combo = [&](const char *name, int x) {
        auto *c = ui::AddControl<QComboBox>(RzPanel1, name, QRect(x, Y2, 130, H));
        if (stock) {
            c->setEditable(true);
            c->setInsertPolicy(QComboBox::NoInsert);
        }
        return c;
    };
    RzComboBox1 = combo("RzComboBox1", 450);
    ui::AddCaption(RzPanel1, QStringLiteral("发货网点"), QRect(378, Y2, 66, H), RzComboBox1);
    RzComboBox2 = combo("RzComboBox2", 668);
    ui::AddCaption(RzPanel1, QStringLiteral("到货网点"), QRect(596, Y2, 66, H), RzComboBox2);

    // Part of the layout, without a condition behind them.
    RzCheckBox1 = new QCheckBox(QStringLiteral("对方客户未结算"), RzPanel1);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    RzCheckBox1->setGeometry(820, Y2, 110, H);
    RzCheckBox1->hide();
    RzCheckBox2 = new QCheckBox(QStringLiteral("我方客户未结算"), RzPanel1);
    RzCheckBox2->setObjectName(QStringLiteral("RzCheckBox2"));
    RzCheckBox2->setGeometry(930, Y2, 110, H);
    RzCheckBox2->hide();

    const ui::ListFrame frame = ui::FinishListFrame(this, RzPanel1);
    RzPanel2 = frame.bottom;
    DBGridEh1 = frame.grid;
    DBGridEh1->setColumns(stock ? queries::StockWaybillColumns() : queries::UnfinishedWaybillColumns());

    // "查看" stands 88 pixels left of "关闭".
    const QList<QPushButton *> buttons = ui::AddPanelButtons(
        RzPanel2, {{"RzBitBtn2", QStringLiteral("查看")}, {"RzBitBtn1", QStringLiteral("关闭")}}, 88);
    RzBitBtn2 = buttons[0];
    RzBitBtn1 = buttons[1];

    const WaybillListMenu menu = AddWaybillListMenu(this, DBGridEh1);
    PopupMenu1 = menu.menu;
    N1 = menu.operations;
    N2 = menu.related;
    N4 = menu.exportAction;
    N6 = menu.printAction;
    N7 = menu.designAction;

    setTabOrder(RzButtonEdit1, DateTimePicker1);
    setTabOrder(DateTimePicker1, DateTimePicker2);
    setTabOrder(DateTimePicker2, RzComboBox1);
    setTabOrder(RzComboBox1, RzComboBox2);

    // Every filter requeries as it changes, each typed character included.
    // Typed text waits for a pause in the typing.
    m_typing = new ui::TypingSearch(this, [this] { RzButtonEdit1Change(); });
    m_typing->watch(RzButtonEdit1);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TFrm_noovertyd::RzButtonEdit1Change);
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, &TFrm_noovertyd::RzButtonEdit1Change);
    // Editable boxes are watched as typed text, so a typed branch requeries after a pause. Fixed
    // boxes requery on each change of the chosen item.
    for (QComboBox *c : {RzComboBox1, RzComboBox2}) {
        if (stock)
            m_typing->watch(c);
        else
            connect(c, &QComboBox::currentIndexChanged, this, &TFrm_noovertyd::RzButtonEdit1Change);
    }
    // Enter moves from the search box to the start date, and round the branch boxes back to the
    // search box, except when enterIn opens a single found waybill.
    setEnterHandler(RzButtonEdit1, [this] { enterIn(DateTimePicker1); });
    setEnterHandler(RzComboBox1, [this] { enterIn(RzComboBox2); });
    setEnterHandler(RzComboBox2, [this] { enterIn(RzButtonEdit1); });

    connect(RzButtonEdit1Btn, &QToolButton::clicked, this, &TFrm_noovertyd::RzButtonEdit1ButtonClick);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_noovertyd::RzBitBtn2Click);
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { RzBitBtn2Click(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(N4, &QAction::triggered, this, &TFrm_noovertyd::N4Click);
    connect(N6, &QAction::triggered, this, [this] { PrintList(2); });
    connect(N7, &QAction::triggered, this, [this] { PrintList(3); });
}

// FormShow runs on every show, so reopening the dialog resets all filters and requeries.
void TFrm_noovertyd::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    FormShow();
}

void TFrm_noovertyd::FormShow()
{
    for (QWidget *p : {RzPanel1, RzPanel2})
        colourPanel(p, CurrentStyleColor());
    // m_showing stops the clear, addItems, setCurrentIndex and setDate calls below from each
    // requerying through their signals; the single query runs after it is cleared.
    m_showing = true;
    RzComboBox1->clear();
    RzComboBox1->addItems(queries::WaybillSendBranches(frm_dm->ADOC));
    // Index -1 leaves no branch chosen, so the filter's branch text is empty and no branch term
    // applies.
    RzComboBox1->setCurrentIndex(-1);
    RzComboBox2->clear();
    RzComboBox2->addItems(queries::WaybillReceiveBranches(frm_dm->ADOC));
    RzComboBox2->setCurrentIndex(-1);
    RzButtonEdit1->clear();
    const QDate today = QDate::currentDate();
    // The window opens from the first of the current month to today.
    DateTimePicker1->setDate(dates::monthStart(today));
    DateTimePicker2->setDate(today);
    m_showing = false;
    RzButtonEdit1Change();
    RzButtonEdit1->setFocus();
}

queries::WaybillQueryFilter TFrm_noovertyd::filter() const
{
    queries::WaybillQueryFilter f;
    f.text = RzButtonEdit1->text();
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    f.sendnet = RzComboBox1->currentText();
    f.recnet = RzComboBox2->currentText();
    return f;
}

void TFrm_noovertyd::RzButtonEdit1Change()
{
    if (m_showing)
        return;   // the filters are being prepared; the query runs once they are
    // Closes the grid before reopening it with the query of this kind. Only the stock query takes
    // LocalNetName, as the branch the goods lie at.
    DBGridEh1->close();
    const queries::WaybillQueryFilter f = filter();
    DBGridEh1->open(frm_dm->ADOC, m_kind == Kind::Stock ? queries::StockWaybillQuery(f, LocalNetName)
                                                        : queries::UnfinishedWaybillQuery(f));
}

void TFrm_noovertyd::enterIn(QWidget *next)
{
    // Exactly one waybill found: Enter shows it; otherwise the focus moves on.
    m_typing->flush();
    if (DBGridEh1->isOpen() && DBGridEh1->rowCount() == 1)
        RzBitBtn2Click();
    else
        next->setFocus(Qt::TabFocusReason);
}

void TFrm_noovertyd::RzBitBtn2Click()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentId() == 0)
        return;
    ShowGoodsStatus(DBGridEh1->currentId());
}

void TFrm_noovertyd::RzButtonEdit1ButtonClick()
{
    // A cancelled pick returns no value and leaves the search text as it was.
    if (const std::optional<WaybillPick> pick = PickWaybill(this))
        RzButtonEdit1->setText(pick->tydh);   // refreshes
}

void TFrm_noovertyd::N4Click()
{
    const QString name = m_kind == Kind::Stock ? QStringLiteral("库存货物列表") : QStringLiteral("未结束托运单");
    // The export name starts with today's date in Chinese form, followed by the list's name.
    ExportGrid(DBGridEh1, dates::toChineseDate(QDate::currentDate()) + name);
}

void TFrm_noovertyd::PrintList(int action)
{
    // The listed waybills are printed or designed in the order common::OrderByEntryTime gives.
    PrintListedWaybills(DBGridEh1, action, common::OrderByEntryTime);
}

// Runs the unfinished-waybill dialog modally; the call returns when the dialog closes.
void OpenUnfinishedWaybills(QWidget *parent)
{
    TFrm_noovertyd f(parent);
    f.exec();
}
