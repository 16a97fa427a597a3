/*
 * This is the goods status viewer. At the top is a search box with a waybill list; below it,
 * read-only detail boxes for the current waybill, followed by its history and cash-book grids side
 * by side. Typing pauses run RzEdit1Change, which opens the list through openList. openList always
 * calls ShowDetails, which clears the boxes, fills them from the current row and reopens both
 * lower grids for that waybill's id. The detail boxes are found by object name in m_boxes, the map
 * that apply fills. ShowGoodsStatus sets waybillTag before exec, and the first show opens that
 * waybill.
 */
#include "freight/queries/Hwstatus.h"

#include "freight/queries/Findtyd.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/RelatedDocuments.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace common;

namespace {

// The details panel has this fixed height, and RzBitBtn3Click keeps the details at it when the
// history is hidden.
constexpr int DetailHeight = 353;
// Room for the header, one row and the footer.
constexpr int ListHeight = 92;
// RzBitBtn3Click tells the two states apart by comparing the button's text with these strings.
const QString HideText = QStringLiteral("隐藏货物状态");
const QString ShowText = QStringLiteral("显示货物状态");

} // namespace

// The width is fixed at 737. The history/cash-book split further down is sized from that same
// number.
TFrm_hwstatus::TFrm_hwstatus(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_hwstatus"));
    setWindowTitle(QStringLiteral("货物状态查询"));
    setFixedWidth(737);
    setMinimumHeight(500);
    resize(737, 700);

    // ------------------------------------------------------------ search bar
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    auto *searchLabel = new QLabel(QStringLiteral("查找"), RzPanel3);
    RzEdit1 = new QLineEdit(RzPanel3);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setFixedWidth(200);
    // Numbers and phones are stored half-width: so is what is searched.
    ui::setHalfWidthEntry(RzEdit1);
    searchLabel->setBuddy(RzEdit1);
    RzEdit1Btn = new QToolButton(RzPanel3);
    RzEdit1Btn->setObjectName(QStringLiteral("RzEdit1Btn"));
    RzEdit1Btn->setText(QStringLiteral("…"));
    RzEdit1Btn->setToolTip(QStringLiteral("查找托运单"));
    RzEdit1Btn->setFocusPolicy(Qt::NoFocus);
    RzLabel1 = new QLabel(QStringLiteral("可输入托运单号、货号、收货电话、发货电话可查找"), RzPanel3);
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->setStyleSheet(QStringLiteral("color: red;"));
    auto *sl = new QHBoxLayout(RzPanel3);
    sl->setContentsMargins(8, 6, 8, 6);
    sl->setSpacing(2);
    sl->addWidget(searchLabel);
    sl->addSpacing(4);
    sl->addWidget(RzEdit1);
    sl->addWidget(RzEdit1Btn);
    sl->addSpacing(10);
    sl->addWidget(RzLabel1);
    sl->addStretch();

    // ------------------------------------------------------ waybill list
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    Splitter1 = new QSplitter(Qt::Vertical, RzPanel2);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setChildrenCollapsible(false);
    DBGrid1 = new ui::ListGrid(Splitter1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setColumns(queries::StatusWaybillColumns());
    DBGrid1->setMinimumHeight(ListHeight);

    // ------------------------------------------------------ details
    RzPanel4 = new QWidget(Splitter1);
    RzPanel4->setObjectName(QStringLiteral("RzPanel4"));
    RzPanel6 = new QWidget(RzPanel4);
    RzPanel6->setObjectName(QStringLiteral("RzPanel6"));
    RzPanel6->setFixedHeight(DetailHeight);

    // Each box goes in an odd grid column, with its caption in the even column to its left. A span
    // of s covers 2s-1 columns; for example, span 2 at col 0 takes columns 1 to 3. The box is
    // registered under "RzEdit<n>", the key apply uses.
    auto detail = [this](QWidget *parent, int n, const QString &caption, QGridLayout *grid, int row, int col,
                         int span = 1) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QStringLiteral("RzEdit%1").arg(n));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        auto *l = new QLabel(caption, parent);
        l->setObjectName(QStringLiteral("RzLabelFor%1").arg(n));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(e);
        grid->addWidget(l, row, col * 2);
        grid->addWidget(e, row, col * 2 + 1, 1, span * 2 - 1);
        m_boxes.insert(e->objectName(), e);
        return e;
    };

    auto *goods = new QGroupBox(QStringLiteral("货物状况"), RzPanel6);
    goods->setObjectName(QStringLiteral("RzGroupBox1"));
    auto *gg = new QGridLayout(goods);
    gg->setContentsMargins(6, 2, 6, 4);
    gg->setHorizontalSpacing(4);
    gg->setVerticalSpacing(3);
    detail(goods, 2, QStringLiteral("托运单号"), gg, 0, 0);
    detail(goods, 3, QStringLiteral("货号"), gg, 0, 1);
    detail(goods, 4, QStringLiteral("录单时间"), gg, 0, 2);
    detail(goods, 6, QStringLiteral("发货网点"), gg, 1, 0);
    detail(goods, 10, QStringLiteral("到货网点"), gg, 1, 1);
    detail(goods, 5, QStringLiteral("货物来源"), gg, 1, 2);
    detail(goods, 17, QStringLiteral("货物名称"), gg, 2, 0);
    detail(goods, 18, QStringLiteral("包装方式"), gg, 2, 1);
    detail(goods, 19, QStringLiteral("货物件数"), gg, 2, 2);
    detail(goods, 9, QStringLiteral("会员号"), gg, 3, 0);
    detail(goods, 7, QStringLiteral("发货人"), gg, 3, 1);
    detail(goods, 8, QStringLiteral("发货电话"), gg, 3, 2);
    // This box is hidden, but it stays registered, so apply can still set its text.
    QLineEdit *receiverMember = detail(goods, 32, QStringLiteral("会员号"), gg, 4, 0);
    receiverMember->hide();
    // The lambda names each caption "RzLabelFor<n>", which is why the caption can be found here
    // and hidden together with its box.
    goods->findChild<QLabel *>(QStringLiteral("RzLabelFor32"))->hide();
    detail(goods, 11, QStringLiteral("收货人"), gg, 4, 1);
    detail(goods, 12, QStringLiteral("收货电话"), gg, 4, 2);
    QLineEdit *status = detail(goods, 29, QStringLiteral("货物状态"), gg, 5, 0, 2);
    status->setStyleSheet(QStringLiteral("font-weight: bold;"));
    detail(goods, 30, QStringLiteral("备注"), gg, 5, 2);

    auto *money = new QGroupBox(QStringLiteral("资金状况"), RzPanel6);
    money->setObjectName(QStringLiteral("RzGroupBox2"));
    auto *mg = new QGridLayout(money);
    mg->setContentsMargins(6, 2, 6, 4);
    mg->setHorizontalSpacing(4);
    mg->setVerticalSpacing(3);
    detail(money, 22, QStringLiteral("运费方式"), mg, 0, 0);
    detail(money, 21, QStringLiteral("总运费"), mg, 0, 1);
    detail(money, 23, QStringLiteral("现付运费"), mg, 0, 2);
    detail(money, 27, QStringLiteral("提付运费"), mg, 0, 3);
    detail(money, 14, QStringLiteral("保值费"), mg, 1, 0, 2);
    detail(money, 20, QStringLiteral("中转费"), mg, 1, 2);
    detail(money, 13, QStringLiteral("代收货款"), mg, 1, 3);
    detail(money, 15, QStringLiteral("送货方式"), mg, 2, 0);
    detail(money, 35, QStringLiteral("发方付费"), mg, 2, 1);
    detail(money, 24, QStringLiteral("提方付费"), mg, 2, 2);
    detail(money, 34, QStringLiteral("手续费"), mg, 2, 3);
    detail(money, 28, QStringLiteral("发货结算"), mg, 3, 0);
    detail(money, 31, QStringLiteral("挂账项目"), mg, 3, 1, 3);
    QLineEdit *senderOwes = detail(money, 26, QStringLiteral("发方应收"), mg, 4, 0);
    senderOwes->setStyleSheet(QStringLiteral("font-weight: bold;"));
    detail(money, 16, QStringLiteral("应收款"), mg, 4, 1, 2);
    auto *senderCaption = new QLabel(QStringLiteral("发货方应收（运费结算额）"), money);
    senderCaption->setObjectName(QStringLiteral("RzLabel30"));
    senderCaption->setStyleSheet(QStringLiteral("color: red;"));
    mg->addWidget(senderCaption, 4, 6, 1, 2);
    QLineEdit *receiverOwes = detail(money, 25, QStringLiteral("提方应收"), mg, 5, 0);
    receiverOwes->setStyleSheet(QStringLiteral("font-weight: bold;"));
    detail(money, 33, QStringLiteral("应收款"), mg, 5, 1, 2);
    auto *receiverCaption = new QLabel(QStringLiteral("提货方应收（代收款结算额）"), money);
    receiverCaption->setObjectName(QStringLiteral("RzLabel31"));
    receiverCaption->setStyleSheet(QStringLiteral("color: red;"));
    mg->addWidget(receiverCaption, 5, 6, 1, 2);
    // Only the box columns stretch, so captions keep their natural width while the boxes share the
    // extra room.
    for (QGridLayout *g : {gg, mg})
        for (int c = 1; c < g->columnCount(); c += 2)
            g->setColumnStretch(c, 1);

    auto *dl = new QVBoxLayout(RzPanel6);
    dl->setContentsMargins(4, 0, 4, 2);
    dl->setSpacing(2);
    dl->addWidget(goods);
    dl->addWidget(money);

    // Fixed colours: the status bold blue, the two receivables red and blue.
    auto colour = [](QLineEdit *e, const QColor &c) {
        QPalette p = e->palette();
        p.setColor(QPalette::Text, c);
        e->setPalette(p);
    };
    // These are only the starting colours. apply replaces a box's text colour whenever the details
    // carry a colour for that box.
    colour(status, QColor(0, 0, 255));
    colour(senderOwes, QColor(255, 0, 0));
    colour(receiverOwes, QColor(0, 0, 255));

    // ------------------------------------------------------ history and cash book
    RzPanel5 = new QWidget(RzPanel4);
    RzPanel5->setObjectName(QStringLiteral("RzPanel5"));
    Splitter2 = new QSplitter(Qt::Horizontal, RzPanel5);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Splitter2->setChildrenCollapsible(false);
    DBGridEh1 = new ui::ListGrid(Splitter2);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(queries::HistoryColumns());
    DBGridEh2 = new ui::ListGrid(Splitter2);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns(queries::CashBookColumns());
    Splitter2->setStretchFactor(0, 1);
    Splitter2->setStretchFactor(1, 0);
    Splitter2->setSizes({737 - 320, 320});
    auto *hl = new QVBoxLayout(RzPanel5);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->addWidget(Splitter2);

    auto *pl = new QVBoxLayout(RzPanel4);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    pl->addWidget(RzPanel6);
    pl->addWidget(RzPanel5, 1);

    Splitter1->addWidget(DBGrid1);
    Splitter1->addWidget(RzPanel4);
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    auto *ml = new QVBoxLayout(RzPanel2);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->addWidget(Splitter1);

    // ------------------------------------------------------------ bottom bar
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFixedHeight(38);
    RzLabel20 = new QLabel(RzPanel1);
    RzLabel20->setObjectName(QStringLiteral("RzLabel20"));
    RzLabel20->setStyleSheet(QStringLiteral("color: #0000ff; font-weight: bold;"));
    // The label has a fixed place on the left. The buttons, in contrast, are moved against the
    // right edge by placeButtons on every resize.
    RzLabel20->setGeometry(10, 8, 400, 22);
    RzBitBtn2 = new QPushButton(QStringLiteral("处理"), RzPanel1);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn2->setGeometry(0, 6, 75, 26);
    // The button stays hidden here. placeButtons shows it only when processTag is not 0.
    RzBitBtn2->hide();
    RzBitBtn3 = new QPushButton(HideText, RzPanel1);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    RzBitBtn3->setGeometry(0, 6, 100, 26);
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), RzPanel1);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setGeometry(0, 6, 75, 26);
    // Without auto-default, no button becomes the dialog's default. Enter in the search box then
    // reaches searchEnter and does not press a button.
    for (QPushButton *b : {RzBitBtn2, RzBitBtn3, RzBitBtn1})
        b->setAutoDefault(false);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel3);
    vl->addWidget(RzPanel2, 1);
    vl->addWidget(RzPanel1);

    // ------------------------------------------------------------ menus
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N3 = PopupMenu1->addMenu(QStringLiteral("托运单操作"));
    N3->setObjectName(QStringLiteral("N3"));
    N5 = PopupMenu1->addMenu(QStringLiteral("查询相关单据"));
    N5->setObjectName(QStringLiteral("N5"));
    DBGrid1->setPopupMenu(PopupMenu1);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N1 = PopupMenu2->addAction(QStringLiteral("查看相关单据"));
    N1->setObjectName(QStringLiteral("N1"));
    PopupMenu2->addSeparator();
    N9 = PopupMenu2->addAction(QStringLiteral("导出"));
    N9->setObjectName(QStringLiteral("N9"));
    DBGridEh1->setPopupMenu(PopupMenu2);

    // ------------------------------------------------------------ signals
    typing = new ui::TypingSearch(this, [this] { RzEdit1Change(); });
    typing->watch(RzEdit1);
    connect(RzEdit1Btn, &QToolButton::clicked, this, &TFrm_hwstatus::PickWaybillNumber);
    setEnterHandler(RzEdit1, [this] { searchEnter(); });
    connect(DBGrid1, &ui::ListGrid::cellClicked, this, [this](int, const QString &) { ShowDetails(); });
    connect(DBGridEh1, &ui::ListGrid::doubleClicked, this, [this](int) { OpenHistoryDocument(); });
    connect(DBGridEh2, &ui::ListGrid::doubleClicked, this, [this](int) { OpenCashBookDocument(); });
    connect(N1, &QAction::triggered, this, &TFrm_hwstatus::OpenHistoryDocument);
    connect(N9, &QAction::triggered, this, &TFrm_hwstatus::N9Click);
    // Both submenus are rebuilt each time the menu opens, from the waybill that is current at that
    // moment.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        if (DBGrid1->isOpen() && !DBGrid1->isEmpty()) {
            BuildWaybillOperationsMenu(N3, DBGrid1->currentId());
            BuildWaybillQueriesMenu(N5, DBGrid1->currentId());
        } else {
            // Items of a waybill no longer listed would act on it.
            N3->clear();
            N5->clear();
        }
    });
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrm_hwstatus::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // "处理" has no action in this program.

    ClearDetails();
}

// Returns null when no box has that name. apply checks for this and skips such keys.
QLineEdit *TFrm_hwstatus::box(const QString &name) const
{
    return m_boxes.value(name);
}

// Returns an invalid QColor for an unknown name, so callers can tell it apart from a real colour.
QColor TFrm_hwstatus::boxColor(const QString &name) const
{
    QLineEdit *e = box(name);
    return e ? e->palette().color(QPalette::Text) : QColor();
}

void TFrm_hwstatus::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    // FormShow runs only on the first show. Later shows, for example after the dialog is restored,
    // keep the list and details as they are.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_hwstatus::resizeEvent(QResizeEvent *e)
{
    ui::Dialog::resizeEvent(e);
    placeButtons();
}

void TFrm_hwstatus::placeButtons()
{
    // The positions are measured from the panel's right edge: close 75 wide plus 6 of margin, the
    // toggle 100 plus 6, then the process button 75 plus 6. For example, width 737 gives x 656,
    // 550 and 469.
    const int close = RzPanel1->width() - 81;
    RzBitBtn1->move(close, RzBitBtn1->y());
    RzBitBtn3->move(close - 106, RzBitBtn3->y());
    RzBitBtn2->setVisible(processTag != 0);
    RzBitBtn2->move(close - 106 - 81, RzBitBtn2->y());
}

void TFrm_hwstatus::FormShow()
{
    for (QWidget *p : {RzPanel1, RzPanel2, RzPanel3, RzPanel4, RzPanel5, RzPanel6})
        colourPanel(p, CurrentStyleColor());
    // The list gets just enough height for the header, one row and the footer, and the rest goes
    // to the details. The max keeps the second size at least 1.
    Splitter1->setSizes({ListHeight, std::max(1, Splitter1->height() - ListHeight)});
    placeButtons();
    // m_requested holds the requested id only while the form opens it and puts its number in the
    // box. RzEdit1Change uses it to keep that waybill current.
    if (waybillTag != 0) {
        m_requested = waybillTag;
        openList(queries::WaybillByIdQuery(waybillTag));
        // If the id matches no row, the search box is left empty.
        const QString tydh = DBGrid1->isEmpty() ? QString() : DBGrid1->currentValue(QStringLiteral("tydh")).toString();
        RzEdit1->setText(tydh);
    } else {
        openList(queries::NoWaybillQuery());
        RzEdit1->clear();
    }
    m_requested = 0;
    RzLabel20->clear();
    RzEdit1->setFocus();
}

void TFrm_hwstatus::openList(const ui::GridQuery &q)
{
    DBGrid1->open(frm_dm->ADOC, q);
    ShowDetails();
}

void TFrm_hwstatus::RzEdit1Change()
{
    // Once the text is edited the search no longer belongs to the waybill it was opened for, so
    // the tag is cleared.
    waybillTag = 0;
    DBGrid1->close();
    DBGridEh1->close();
    // For text that is too short, the list is opened with no rows instead of being left closed.
    // The menu and the details then see an open, empty list.
    if (!queries::LongEnoughToSearch(RzEdit1->text())) {
        RzLabel20->setText(QStringLiteral("请输入4个以上字符开始查找"));
        openList(queries::NoWaybillQuery());
        ClearDetails();
        return;
    }
    openList(queries::GoodsStatusSearchQuery(RzEdit1->text()));
    if (m_requested != 0) {
        // Opened for one waybill: that one is shown, even when another
        // waybill's numbers also contain its number and comes first.
        const int row = DBGrid1->shownKeys().indexOf(m_requested);
        // A row of 0 is already the one shown, and -1 means the waybill is not listed; in both
        // cases the current row stays as it is.
        if (row > 0) {
            DBGrid1->setCurrentRow(row);
            ShowDetails();
        }
    }
    if (DBGrid1->isEmpty())
        ClearDetails();
    // The count is always written, including 0 when nothing matched.
    RzLabel20->setText(QStringLiteral("共找到") + QString::number(DBGrid1->rowCount()) + QStringLiteral("个托运单"));
}

void TFrm_hwstatus::apply(const queries::StatusDetails &d)
{
    // Texts are applied first and colours second. A key that names no box is ignored in both
    // passes.
    for (auto it = d.text.constBegin(); it != d.text.constEnd(); ++it) {
        if (QLineEdit *e = box(it.key())) {
            e->setText(it.value());
            // Moving the cursor to 0 makes long values show their beginning rather than their end.
            e->setCursorPosition(0);
        }
    }
    for (auto it = d.color.constBegin(); it != d.color.constEnd(); ++it) {
        if (QLineEdit *e = box(it.key())) {
            QPalette p = e->palette();
            p.setColor(QPalette::Text, it.value());
            e->setPalette(p);
        }
    }
}

void TFrm_hwstatus::ClearDetails()
{
    apply(queries::ClearedDetails());
}

void TFrm_hwstatus::ShowDetails()
{
    // The boxes are cleared and the lower grids closed first, so nothing from the previous waybill
    // remains when the guard returns early.
    ClearDetails();
    DBGridEh1->close();
    DBGridEh2->close();
    if (!DBGrid1->isOpen() || DBGrid1->isEmpty() || DBGrid1->currentRow() < 0)
        return;
    const queries::StatusWaybill w =
        queries::StatusWaybillFrom([this](const QString &field) { return DBGrid1->currentValue(field); });
    // The local branch name is passed in, because WaybillDetails uses it in working out the texts.
    apply(queries::WaybillDetails(w, LocalNetName));
    DBGridEh1->open(frm_dm->ADOC, queries::HistoryQuery(w.id));
    DBGridEh2->open(frm_dm->ADOC, queries::CashBookQuery(w.id));
}

void TFrm_hwstatus::searchEnter()
{
    // flush runs any search still waiting for the typing pause, so the row count checked next
    // matches the current text.
    typing->flush();
    // When the search leaves exactly one waybill, Enter presses "处理", but only while that button
    // is shown.
    if (DBGrid1->isOpen() && DBGrid1->rowCount() == 1 && RzBitBtn2->isVisible())
        RzBitBtn2->click();
}

void TFrm_hwstatus::RzBitBtn3Click()
{
    // Hiding: the history panel and the splitter handle disappear, the list takes the stretch, and
    // the details keep DetailHeight. For example, a splitter 600 high gives {247, 353}, and the
    // list never drops below ListHeight.
    if (RzBitBtn3->text() == HideText) {
        RzBitBtn3->setText(ShowText);
        RzPanel5->hide();
        Splitter1->handle(1)->hide();
        Splitter1->setStretchFactor(0, 1);
        Splitter1->setStretchFactor(1, 0);
        Splitter1->setSizes({std::max(ListHeight, Splitter1->height() - DetailHeight), DetailHeight});
    } else {
        RzBitBtn3->setText(HideText);
        RzPanel5->show();
        Splitter1->handle(1)->show();
        Splitter1->setStretchFactor(0, 0);
        Splitter1->setStretchFactor(1, 1);
        // Showing: the list gets the panel height minus 409, and the details and history take the
        // rest. For example, a panel 600 high gives a list of 191.
        const int list = std::max(ListHeight, RzPanel2->height() - 409);
        Splitter1->setSizes({list, std::max(1, Splitter1->height() - list)});
    }
}

void TFrm_hwstatus::PickWaybillNumber()
{
    // Nothing changes when the picker is closed without a pick. After a pick, the number goes into
    // the box, which RzEdit1 watches for searching.
    const std::optional<WaybillPick> p = PickWaybill(this);
    if (p)
        RzEdit1->setText(p->tydh);
}

void TFrm_hwstatus::OpenHistoryDocument()
{
    // The guard means a double-click or menu item on an empty or closed history grid does nothing.
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    // The row's xgtype and xgid together name the document that OpenDocument opens.
    OpenDocument(DBGridEh1->currentValue(QStringLiteral("xgtype")).toString(),
                 DBGridEh1->currentValue(QStringLiteral("xgid")).toLongLong());
}

void TFrm_hwstatus::OpenCashBookDocument()
{
    if (!DBGridEh2->isOpen() || DBGridEh2->isEmpty() || DBGridEh2->currentRow() < 0)
        return;
    OpenDocument(DBGridEh2->currentValue(QStringLiteral("xgtype")).toString(),
                 DBGridEh2->currentValue(QStringLiteral("xgid")).toLongLong());
}

void TFrm_hwstatus::N9Click()
{
    // The export is named after the current waybill number. With no current row the name is just
    // "货物状态".
    const QString tydh = DBGrid1->currentRow() >= 0 ? DBGrid1->currentValue(QStringLiteral("tydh")).toString() : QString();
    ExportGrid(DBGridEh1, tydh + QStringLiteral("货物状态"));
}

void ShowGoodsStatus(QWidget *parent, qint64 tydid)
{
    TFrm_hwstatus f(parent);
    // An id of 0 opens the form with an empty list. processTag 0 keeps "处理" hidden.
    f.waybillTag = tydid;
    f.processTag = 0;
    // The form runs modally on the stack, so it lives only until exec returns.
    f.exec();
}

void OpenGoodsStatus(QWidget *parent)
{
    // The standalone entry opens with no waybill requested.
    ShowGoodsStatus(parent, 0);
}
