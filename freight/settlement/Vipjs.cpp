/*
 * Runs the freight settlement dialog: the filter row (customer, waybill search text, destination)
 * narrows the candidate grid on the left, and the waybill ids a user adds go into ListBox1, from
 * which the chosen grid on the right is rebuilt. Every change to a filter or to ListBox1 ends in
 * RzComboBox2Change, which reopens the candidates with the current filter (leaving out chosen
 * ids), stores that filter in m_shownFilter and then runs RefreshChosenList, which records the ids
 * the right grid shows in m_chosenShown. The customer box has a member drop-down driven by a
 * TypingSearch and the event filter; choosing from it sets customerTag and the hidden RzLabel4.
 * RzBitBtn2Click hands m_chosenShown to TFrm_vipjsover and then clears the choice.
 */
#include "freight/settlement/Vipjs.h"

#include "freight/masterdata/Vipmng.h"
#include "freight/queries/Findtyd.h"
#include "freight/settlement/Vipjsover.h"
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
#include "platform/ui/TypingSearch.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace text;

using namespace common;

using namespace settlement;

namespace {

// The waybill columns of both lists; the chosen list shows the delivery fee
// only for goods that are delivered (shfy). The amounts come from the lists'
// SQL, so the footers sum them there.
std::vector<ui::GridColumn> WaybillColumns(bool chosen)
{
    // One format string shared by every money column, so both lists show amounts with two
    // decimals.
    const QString money = QStringLiteral("0.00");
    // Money columns default to 62 pixels wide and total their values in the footer.
    auto fee = [&](const char *field, const QString &title, int w = 62) {
        return ui::GridColumn(QString::fromLatin1(field), title, w).withFormat(money).sumFooter();
    };
    // The chosen list shows shfy, which the SQL makes zero unless ifsend is set, while the
    // candidates show the raw sendfy; for goods not delivered the two lists can therefore show
    // different delivery fees.
    ui::GridColumn delivery = chosen ? fee("shfy", QStringLiteral("送货费用")) : fee("sendfy", QStringLiteral("送货费用"));
    return {
        ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 100).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 80).countFooter(),
        ui::GridColumn(QStringLiteral("stsstr"), QStringLiteral("货物状态"), 130)
            .computed([](const ui::GridRow &r) -> QVariant { return WaybillStatusText(r); }),
        ui::GridColumn(QStringLiteral("ysje"), QStringLiteral("应收金额"), 70)
            .withFormat(money).sumFooter().colored(Qt::red, true),
        fee("dshk", QStringLiteral("代收货款")),
        fee("sxf", QStringLiteral("手续费"), 50),
        fee("sendyf", QStringLiteral("现付运费")),
        fee("recyf", QStringLiteral("提付运费")),
        fee("bzf", QStringLiteral("保值费"), 50),
        fee("zzfy", QStringLiteral("中转费"), 50),
        delivery,
        ui::GridColumn(QStringLiteral("sendnet"), QStringLiteral("发货网点"), 64),
        ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点"), 64),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 64),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("发货电话"), 90),
        ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人"), 64),
        ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话"), 90),
        ui::GridColumn(QStringLiteral("fyffs"), QStringLiteral("付运费方式"), 70),
        ui::GridColumn(QStringLiteral("laiyuan"), QStringLiteral("货物来源"), 64)
            .computed([](const ui::GridRow &r) -> QVariant { return WaybillSourceText(r); }),
        ui::GridColumn(QStringLiteral("hwname"), QStringLiteral("货物名称"), 70),
        ui::GridColumn(QStringLiteral("hwbz"), QStringLiteral("包装方式"), 60),
        ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 44).sumFooter(),
        ui::GridColumn(QStringLiteral("getdatetime"), QStringLiteral("收货时间"), 110)
            .withFormat(QStringLiteral("yyyy年mm月dd日")),
        ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作员"), 64),
    };
}

QList<qint64> IdsOf(const ui::ListGrid *grid)
{
    // The keys of the rows the grid currently shows; RefreshChosenList stores them as the set the
    // posting dialog receives, and AddAll appends them to the choice.
    return grid->shownKeys();
}

} // namespace

TFrm_vipjs::TFrm_vipjs(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_vipjs"));
    setWindowTitle(QStringLiteral("运费结算(托运单结算)"));
    setSizeGripEnabled(true);
    resize(1180, 640);

    // Filters.
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFixedHeight(66);
    // Captions and find buttons sit on the first row (Y1) and the blue hints on the second row
    // (Y2), both inside the 66-pixel panel.
    const int H = 22, Y1 = 12, Y2 = 38;
    auto label = [&](const QString &text, int x, int w, QWidget *buddy) {
        return ui::AddCaption(RzPanel1, text, QRect(x, Y1, w, H), buddy);
    };
    auto findButton = [&](const char *name, int x) {
        return ui::AddFindButton(RzPanel1, name, QRect(x, Y1, 22, H));
    };
    auto hint = [&](const QString &text, int x, int w) {
        auto *l = new QLabel(text, RzPanel1);
        l->setGeometry(x, Y2, w, 20);
        l->setStyleSheet(QStringLiteral("color: #0000c0;"));
        return l;
    };
    RzButtonEdit1 = new QLineEdit(RzPanel1);
    RzButtonEdit1->setObjectName(QStringLiteral("RzButtonEdit1"));
    RzButtonEdit1->setGeometry(78, Y1, 170, H);
    label(QStringLiteral("客        户"), 4, 70, RzButtonEdit1);
    RzButtonEdit1Btn = findButton("RzButtonEdit1Btn", 249);
    RzButtonEdit1Btn->setToolTip(QStringLiteral("从会员列表中选择客户"));
    auto *hint1 = hint(QStringLiteral("输入客户编号、客户姓名、手机号码可以查找"), 78, 280);
    hint1->setObjectName(QStringLiteral("RzLabel2"));
    // Never shown: it holds the chosen member's vipno, which currentFilter passes on as customerNo
    // for the vipno condition.
    RzLabel4 = new QLabel(RzPanel1);
    RzLabel4->setObjectName(QStringLiteral("RzLabel4"));
    RzLabel4->hide();

    RzEdit1 = new QLineEdit(RzPanel1);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setGeometry(400, Y1, 170, H);
    ui::setHalfWidthEntry(RzEdit1);   // a waybill number as stored
    label(QStringLiteral("托运单号"), 326, 70, RzEdit1);
    RzEdit1Btn = findButton("RzEdit1Btn", 571);
    RzEdit1Btn->setToolTip(QStringLiteral("从托运单查询中选择托运单"));
    auto *hint2 = hint(QStringLiteral("输入托运单号、货号、收货人电话、收货人等可查找"), 400, 300);
    hint2->setObjectName(QStringLiteral("RzLabel3"));

    RzComboBox2 = new QComboBox(RzPanel1);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->setGeometry(700, Y1, 130, H);
    label(QStringLiteral("到货网点"), 626, 70, RzComboBox2);

    // The two lists side by side.
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    RzPanel2 = new QWidget(m_splitter);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    DBGridEh1 = new ui::ListGrid(RzPanel2);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(WaybillColumns(false));
    auto *l2 = new QVBoxLayout(RzPanel2);
    l2->setContentsMargins(2, 2, 2, 2);
    l2->addWidget(DBGridEh1);
    RzPanel3 = new QWidget(m_splitter);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    DBGridEh3 = new ui::ListGrid(RzPanel3);
    DBGridEh3->setObjectName(QStringLiteral("DBGridEh3"));
    DBGridEh3->setColumns(WaybillColumns(true));
    auto *l3 = new QVBoxLayout(RzPanel3);
    l3->setContentsMargins(2, 2, 2, 2);
    l3->addWidget(DBGridEh3);
    m_splitter->addWidget(RzPanel2);
    m_splitter->addWidget(RzPanel3);
    // Keeps either list from being dragged down to zero width.
    m_splitter->setChildrenCollapsible(false);

    // Bottom: the note and the buttons, right-aligned 81 pixels apart.
    RzPanel4 = new QWidget(this);
    RzPanel4->setObjectName(QStringLiteral("RzPanel4"));
    auto *note = new QLabel(QStringLiteral("本界面结算货物流入（网点收货、货物转入、客户下单）时未收的托运费等"), RzPanel4);
    note->setObjectName(QStringLiteral("RzLabel5"));
    note->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, RzPanel4);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(75, 25);
        // Without autoDefault a focused button does not become the dialog's default, so Enter is
        // left to the enter handlers set up below.
        b->setAutoDefault(false);
        return b;
    };
    RzBitBtn4 = button("RzBitBtn4", QStringLiteral("全选"));
    RzBitBtn3 = button("RzBitBtn3", QStringLiteral("全删"));
    RzBitBtn2 = button("RzBitBtn2", QStringLiteral("结算"));
    RzBitBtn1 = button("RzBitBtn1", QStringLiteral("关闭"));
    auto *bl = new QHBoxLayout(RzPanel4);
    bl->setContentsMargins(10, 8, 10, 8);
    bl->setSpacing(6);
    bl->addWidget(note);
    bl->addStretch();
    for (QPushButton *b : {RzBitBtn4, RzBitBtn3, RzBitBtn2, RzBitBtn1})
        bl->addWidget(b);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel1);
    // Only the splitter gets the stretch factor, so the filter row and the button row keep their
    // height when the dialog is resized.
    vl->addWidget(m_splitter, 1);
    vl->addWidget(RzPanel4);

    // The member drop-down, over the lists under the customer box.
    DBGridEh2 = new ui::ListGrid(this);
    // Parented to the dialog itself rather than placed in a layout, so it can float over the lists
    // where showDropDown puts it.
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns({
        ui::GridColumn(QStringLiteral("vipno"), QStringLiteral("客户代码"), 70),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("客户姓名"), 90),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("手机号码"), 110),
    });
    DBGridEh2->setFrameShape(QFrame::Box);
    // Stays hidden until a key typed in the customer box opens it.
    DBGridEh2->hide();

    // Popup menus.
    auto action = [this](QMenu *menu, const char *name, const QString &text, std::function<void()> fn) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::move(fn));
        return a;
    };
    auto submenu = [](QMenu *menu, const char *name, const QString &text) {
        QMenu *m = menu->addMenu(text);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    action(PopupMenu1, "N1", QStringLiteral("添加"), [this] { AddCurrent(); });
    action(PopupMenu1, "N2", QStringLiteral("全部添加"), [this] { AddAll(); });
    PopupMenu1->addSeparator();
    // The submenus start empty and are filled by FillWaybillMenus each time the popup is about to
    // show.
    N3 = submenu(PopupMenu1, "N3", QStringLiteral("相关操作"));
    N4 = submenu(PopupMenu1, "N4", QStringLiteral("相关单据"));
    PopupMenu1->addSeparator();
    action(PopupMenu1, "N5", QStringLiteral("导出..."), [this] { ExportList(DBGridEh1); });
    action(PopupMenu1, "N6", QStringLiteral("打印列表"),
           [this] { PrintList(DBGridEh1, ReportAction::Preview, QStringLiteral("没有选择托运单！")); });
    action(PopupMenu1, "N7", QStringLiteral("设计列表"),
           [this] { PrintList(DBGridEh1, ReportAction::Design, QStringLiteral("没有选择托运单!")); });
    DBGridEh1->setPopupMenu(PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    action(PopupMenu2, "N11", QStringLiteral("删除"), [this] { RemoveCurrent(); });
    action(PopupMenu2, "N12", QStringLiteral("全部删除"), [this] { RemoveAll(); });
    PopupMenu2->addSeparator();
    N13 = submenu(PopupMenu2, "N13", QStringLiteral("托运单操作"));
    N14 = submenu(PopupMenu2, "N14", QStringLiteral("托运单查询"));
    PopupMenu2->addSeparator();
    action(PopupMenu2, "N15", QStringLiteral("导出..."), [this] { ExportList(DBGridEh3); });
    action(PopupMenu2, "N16", QStringLiteral("打印列表"),
           [this] { PrintList(DBGridEh3, ReportAction::Preview, QStringLiteral("没有选择托运单！")); });
    action(PopupMenu2, "N17", QStringLiteral("设计列表"),
           [this] { PrintList(DBGridEh3, ReportAction::Design, QStringLiteral("没有选择托运单！")); });
    DBGridEh3->setPopupMenu(PopupMenu2);

    // Wiring.
    // The drop-down list follows the typed text once typing pauses.
    connect(RzButtonEdit1, &QLineEdit::textChanged, this, [this] { customerTag = 0; });
    // The textChanged connection above zeroes customerTag on any edit, so a customer counts only
    // when picked from the drop-down or the find button; both of those set the text with the box's
    // signals blocked so the handler does not undo the pick.
    auto *typing = new ui::TypingSearch(this, [this] { requeryDropDown(); });
    typing->watch(RzButtonEdit1);
    connect(RzButtonEdit1Btn, &QToolButton::clicked, this, &TFrm_vipjs::PickCustomer);
    // Flushing first makes the drop-down match the text typed just before Enter, so the chosen row
    // never comes from a stale query.
    setEnterHandler(RzButtonEdit1, [this, typing] {
        typing->flush();
        ChooseFromDropDown();
    });
    setEnterHandler(DBGridEh2->view(), [this, typing] {
        typing->flush();
        ChooseFromDropDown();
    });
    // A double-click on a member chooses it the same way Enter does.
    connect(DBGridEh2, &ui::ListGrid::rowDoubleClicked, this, [this](int) { ChooseFromDropDown(); });
    // Enter in the search box or the destination box adds the candidate at once when exactly one
    // is listed; see enterInFilter.
    setEnterHandler(RzEdit1, [this] { enterInFilter(true); });
    setEnterHandler(RzComboBox2, [this] { enterInFilter(false); });
    // Picking a destination refreshes both lists immediately.
    connect(RzComboBox2, &QComboBox::currentIndexChanged, this, [this] { RzComboBox2Change(); });
    connect(RzEdit1Btn, &QToolButton::clicked, this, &TFrm_vipjs::PickWaybillNumber);
    // The waybill submenus are filled for the row the menu opens on.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { FillWaybillMenus(DBGridEh1, N3, N4); });
    connect(PopupMenu2, &QMenu::aboutToShow, this, [this] { FillWaybillMenus(DBGridEh3, N13, N14); });
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { AddCurrent(); });
    connect(DBGridEh3, &ui::ListGrid::rowDoubleClicked, this, [this](int) { RemoveCurrent(); });
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFrm_vipjs::AddAll);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrm_vipjs::RemoveAll);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_vipjs::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only moves inside this window count as leaving (not another window
        // coming up in front of it).
        if (!now || now->window() != this)
            return;
        // Focus leaving the customer box may refresh the lists; focus leaving the drop-down for
        // anything other than the customer box closes it.
        if (old == RzButtonEdit1)
            customerLeft(now);
        else if (old == DBGridEh2->view() && now != RzButtonEdit1)
            hideDropDown();
    });
    // The filter opens the drop-down on typing and sends Up and Down into it; see eventFilter.
    RzButtonEdit1->installEventFilter(this);
}

void TFrm_vipjs::showEvent(QShowEvent *e)
{
    // FormShow runs on every show, so the filters and the choice start out empty each time the
    // dialog appears.
    ui::Dialog::showEvent(e);
    FormShow();
}

void TFrm_vipjs::FormShow()
{
    const QString colour = CurrentStyleColor();
    for (QWidget *p : {RzPanel1, RzPanel2, RzPanel3, RzPanel4})
        colourPanel(p, colour);
    {
        // Signals are blocked while the destinations reload so the index change does not refresh
        // the lists before the other filters are reset.
        const QSignalBlocker block(RzComboBox2);
        RzComboBox2->clear();
        RzComboBox2->addItems(LoadingDestinations(frm_dm->ADOC));
        // Index -1 leaves no destination chosen: currentText is then empty and
        // FreightCandidateQuery adds no recnet term.
        RzComboBox2->setCurrentIndex(-1);
    }
    {
        // Blocked so that clearing runs neither the textChanged handler nor the typing search.
        const QSignalBlocker block(RzButtonEdit1);
        RzButtonEdit1->clear();
    }
    // Set by hand because the blocked clear above did not run the handler that zeroes it.
    customerTag = 0;
    RzEdit1->clear();
    RzLabel4->clear();
    ListBox1.clear();
    hideDropDown();
    // A single refresh after every filter is reset, which also records m_shownFilter for
    // customerLeft.
    RzComboBox2Change();
    RzButtonEdit1->setFocus();
}

bool TFrm_vipjs::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == RzButtonEdit1 && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(ev)->key();
        // Any key other than Tab, Backtab or Escape opens the drop-down, so the list appears on
        // the first keystroke while moving away or cancelling leaves it closed.
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape && !DBGridEh2->isVisible())
            showDropDown();
        // Up and Down move focus into the drop-down and are consumed, so the line edit does not
        // act on them.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            DBGridEh2->view()->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return ui::Dialog::eventFilter(obj, ev);
}

// ---------------------------------------------------------------- customer box

void TFrm_vipjs::showDropDown()
{
    // Placed 5 pixels below the customer box in dialog coordinates, since the drop-down is a child
    // of the dialog and not of the box.
    const QPoint at = RzButtonEdit1->mapTo(this, QPoint(0, RzButtonEdit1->height() + 5));
    DBGridEh2->setGeometry(at.x(), at.y(), 320, 220);
    DBGridEh2->show();
    DBGridEh2->raise();
    // Queried right away because requeryDropDown skips the query while the drop-down is hidden.
    requeryDropDown();
}

void TFrm_vipjs::hideDropDown()
{
    DBGridEh2->hide();
}

void TFrm_vipjs::requeryDropDown()
{
    const QString text = TrimBlank(RzButtonEdit1->text());
    // An emptied box also drops the stored vipno, even while the drop-down is closed.
    if (text.isEmpty())
        RzLabel4->clear();
    if (!DBGridEh2->isVisible())
        return;   // opened when it is shown
    DBGridEh2->open(frm_dm->ADOC, MemberDropDownQuery(text));
}

void TFrm_vipjs::ChooseFromDropDown()
{
    // With no row to take, Enter resets the customer to none and keeps focus in the box for
    // another try.
    if (!DBGridEh2->isOpen() || DBGridEh2->isEmpty() || DBGridEh2->currentRow() < 0) {
        {
            const QSignalBlocker block(RzButtonEdit1);
            RzButtonEdit1->clear();
        }
        RzLabel4->clear();
        customerTag = 0;
        RzButtonEdit1->setFocus();
    } else {
        // Only setText runs with signals blocked, so the customerTag assigned next is not zeroed
        // again by the textChanged handler.
        RzLabel4->setText(DBGridEh2->currentValue(QStringLiteral("vipno")).toString());
        {
            const QSignalBlocker block(RzButtonEdit1);
            RzButtonEdit1->setText(DBGridEh2->currentValue(QStringLiteral("vipname")).toString());
        }
        customerTag = DBGridEh2->currentId();
        hideDropDown();
        RzEdit1->setFocus();
    }
    // Refreshes whether or not a member was taken, so the candidates follow the new customer or
    // the cleared one.
    RzComboBox2Change();
}

void TFrm_vipjs::customerLeft(QWidget *to)
{
    // The drop-down stays open when focus moves into it, so the arrow keys can pick a row there.
    if (to != DBGridEh2->view())
        hideDropDown();
    // Leaving the box applies a changed condition; with the condition as the
    // lists were last refreshed with, there is nothing to refresh (moving on
    // to the destination box would otherwise refresh once with the old
    // destination and once more with the new one).
    if (currentFilter() != m_shownFilter)
        RzComboBox2Change();
}

void TFrm_vipjs::PickCustomer()
{
    // Zeroed before the modal picker opens; a cancelled pick leaves the customer cleared rather
    // than restoring the previous one.
    customerTag = 0;
    const std::optional<VipPick> pick = PickMember(this);
    {
        // Signals stay blocked for the whole block, so the textChanged handler cannot zero the
        // customerTag assigned inside it.
        const QSignalBlocker block(RzButtonEdit1);
        if (pick) {
            RzLabel4->setText(pick->vipno);
            RzButtonEdit1->setText(pick->vipname);
            customerTag = pick->id;
        } else {
            RzButtonEdit1->clear();
            RzLabel4->clear();
            customerTag = 0;
        }
    }
    // Read before focus moves, because moving focus out of the box is what triggers customerLeft's
    // refresh.
    const bool wasInBox = RzButtonEdit1->hasFocus();
    RzEdit1->setFocus();
    hideDropDown();
    // Leaving the box refreshes; when the focus was elsewhere the list is
    // brought up to date here, so the chosen customer always takes effect.
    if (!wasInBox)
        RzComboBox2Change();
}

void TFrm_vipjs::PickWaybillNumber()
{
    // A cancelled pick keeps whatever search text was already typed.
    if (const std::optional<WaybillPick> pick = PickWaybill(this); pick)
        RzEdit1->setText(pick->tydh);
    // The refresh also applies a typed search text.
    RzComboBox2Change();
}

void TFrm_vipjs::FillWaybillMenus(ui::ListGrid *grid, QMenu *operations, QMenu *queries)
{
    // With no current row the submenus keep whatever entries they were last filled with.
    if (!grid->isOpen() || grid->isEmpty() || grid->currentRow() < 0)
        return;
    BuildWaybillOperationsMenu(operations, grid->currentId());
    BuildWaybillQueriesMenu(queries, grid->currentId());
}

// ---------------------------------------------------------------- the lists

FreightCandidateFilter TFrm_vipjs::currentFilter() const
{
    // Gathers every filter the candidate query needs, including the chosen ids so they are left
    // out of the candidates; RzComboBox2Change stores a copy as m_shownFilter for comparison.
    FreightCandidateFilter f;
    f.customerId = customerTag;
    f.customerNo = RzLabel4->text();
    f.destination = RzComboBox2->currentText();
    f.search = RzEdit1->text();
    f.chosen = ListBox1;
    return f;
}

void TFrm_vipjs::RzComboBox2Change()
{
    // The filter is taken and stored as m_shownFilter before reopening, so customerLeft can tell
    // whether the lists already match the controls.
    const FreightCandidateFilter f = currentFilter();
    DBGridEh1->close();
    m_shownFilter = f;
    DBGridEh1->open(frm_dm->ADOC, FreightCandidateQuery(f));
    // The chosen list is rebuilt on every refresh, even when only a filter changed.
    RefreshChosenList();
}

void TFrm_vipjs::RefreshChosenList()
{
    DBGridEh3->close();
    m_chosenShown.clear();
    DBGridEh3->open(frm_dm->ADOC, FreightChosenQuery(ListBox1));
    // The chosen waybills as this refresh shows them: what "结算" hands on.
    m_chosenShown = IdsOf(DBGridEh3);
}

void TFrm_vipjs::enterInFilter(bool fromSearch)
{
    // A single remaining candidate is added straight away; e.g. a search text matching one waybill
    // adds it, refreshes both lists and puts focus on the 结算 button.
    if (DBGridEh1->isOpen() && DBGridEh1->rowCount() == 1) {
        // Read from row 0 rather than the current row, because it is the only row.
        ListBox1 << DBGridEh1->value(0, QStringLiteral("id")).toLongLong();
        RzComboBox2Change();
        RzBitBtn2->setFocus();
        return;
    }
    // Otherwise Enter in the search box moves to 结算 and Enter in the destination box moves to the
    // next control.
    if (fromSearch)
        RzBitBtn2->setFocus();
    else
        focusNext();
}

void TFrm_vipjs::AddCurrent()
{
    // The candidate query leaves out ids already in ListBox1, so a listed row is not already
    // chosen.
    if (DBGridEh1->isOpen() && !DBGridEh1->isEmpty() && DBGridEh1->currentRow() >= 0)
        ListBox1 << DBGridEh1->currentId();
    // Refreshes even when nothing was added, so both lists still match the filters.
    RzComboBox2Change();
}

void TFrm_vipjs::AddAll()
{
    // Appends every listed candidate in the order shown; after the refresh they drop out of the
    // candidates.
    if (DBGridEh1->isOpen())
        ListBox1 << IdsOf(DBGridEh1);
    RzComboBox2Change();
}

void TFrm_vipjs::RemoveCurrent()
{
    if (DBGridEh3->isOpen() && !DBGridEh3->isEmpty() && DBGridEh3->currentRow() >= 0)
        ListBox1.removeOne(DBGridEh3->currentId());
    RzComboBox2Change();
}

void TFrm_vipjs::RemoveAll()
{
    // After the refresh the removed waybills come back among the candidates if they still match
    // the filters.
    ListBox1.clear();
    RzComboBox2Change();
}

void TFrm_vipjs::RzBitBtn2Click()
{
    // A closed chosen list means there is nothing to post, and no message is shown.
    if (!DBGridEh3->isOpen())
        return;
    if (DBGridEh3->isEmpty()) {
        ErrorBox(QStringLiteral("请选择要结算的单据。"));
        return;
    }
    {
        TFrm_vipjsover f(this);
        // The posting dialog is told whether a customer was chosen (1 or 0) and the member id, 0
        // when none.
        f.RzNumericEdit3->setIntValue(customerTag > 0 ? 1 : 0);
        f.RzNumericEdit4->setIntValue(customerTag > 0 ? customerTag : 0);
        // The waybills as the list showed them at its last refresh, not as
        // the database holds them now.
        f.RE_list = m_chosenShown;
        // Runs modally; the posting dialog is destroyed at the end of this block, before the
        // choice is cleared.
        f.exec();
    }
    // Posted or not, the next settlement starts from an empty choice.
    ListBox1.clear();
    // Waybills whose ifjs is now non-zero no longer match the candidate condition, so the refresh
    // leaves them out.
    RzComboBox2Change();
}

void TFrm_vipjs::PrintList(ui::ListGrid *grid, int action, const QString &emptyText)
{
    // A closed grid prints nothing and says nothing; an open but empty grid shows the caller's
    // message.
    if (!grid->isOpen())
        return;
    if (grid->isEmpty()) {
        ErrorBox(emptyText);
        return;
    }
    // Each list prints the waybills it shows.
    PrintWaybillList(*grid, action, common::OrderByEntryTime);
}

void TFrm_vipjs::ExportList(ui::ListGrid *grid)
{
    // The export title starts with today's date in Chinese form and is the same for both lists.
    ExportGrid(grid, dates::toChineseDate(QDate::currentDate()) + QStringLiteral("待结算托运单明细"));
}

void OpenFreightSettlement(QWidget *parent)
{
    // Shown modally on the stack; the dialog is destroyed when the user closes it.
    TFrm_vipjs f(parent);
    f.exec();
}
