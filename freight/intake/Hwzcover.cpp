/*
 * Builds and runs the loading dialog: a head panel of entries, a grid of the chosen waybills taken
 * from RE_list, and print, confirm and close buttons. On the first show FormShow fills the combo
 * boxes, resets the entries and calls LoadSelectedWaybills, which opens the grid and records the
 * ids and figures it showed in m_listed and m_shownFigures. entry() packs those records with the
 * entries for the confirm, and printFields() does the same for the print. Each of the two pickers
 * (vehicle and branch) is one Picker: typing searches, other keys open the drop-down, and Enter or
 * a click takes a row into the box and its tag. The date and freight exits are detected from the
 * application's focus changes.
 */
#include "freight/intake/Hwzcover.h"

#include "freight/intake/HwzcOps.h"
#include "freight/masterdata/Clmng.h"
#include "freight/masterdata/Wdmng.h"
#include "freight/common/Dm.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Messages.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/common/Print.h"
#include "platform/text/Dates.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace text;

using namespace common;

using namespace masterdata;

namespace {

// Every database call of the dialog goes through the data module's one connection.
db::Connection &Conn() { return frm_dm->ADOC; }

// Sets both Text and WindowText, so the colour reaches typed text in the numeric edits and the
// caption of the check box; bold=false forces a normal weight.
void styleFont(QWidget *w, const QColor &c, bool bold)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, c);
    p.setColor(QPalette::WindowText, c);
    w->setPalette(p);
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

// The list starts hidden, read-only and one-row-at-a-time; showList later places it under its box
// and shows it.
QTableView *dropDownList(QWidget *parent, const char *name, QStandardItemModel *model)
{
    auto *v = new QTableView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setModel(model);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->verticalHeader()->hide();
    v->verticalHeader()->setDefaultSectionSize(20);
    v->horizontalHeader()->setStretchLastSection(true);
    v->hide();
    return v;
}

} // namespace

TFrm_hwzcover::TFrm_hwzcover(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_hwzcover"));
    setWindowTitle(QStringLiteral("货物装车"));

    m_head = new QWidget(this);
    m_head->setObjectName(QStringLiteral("RzPanel1"));
    auto *gl = new QGridLayout(m_head);
    gl->setContentsMargins(12, 10, 12, 10);
    gl->setHorizontalSpacing(8);
    gl->setVerticalSpacing(6);
    // Each pair puts its caption in grid column col*2 and the widget in col*2+1, so col 2 uses
    // columns 4 and 5. A required entry gets a red star inside the widget's cell.
    auto place = [&](const QString &caption, QWidget *w, int row, int col, bool required = false) {
        auto *l = new QLabel(caption, m_head);
        l->setBuddy(w);
        auto *cell = new QWidget(m_head);
        auto *h = new QHBoxLayout(cell);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(w, 1);
        if (required) {
            auto *star = new QLabel(QStringLiteral("*"), cell);
            star->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
            h->addWidget(star);
        }
        gl->addWidget(l, row, col * 2, Qt::AlignRight);
        gl->addWidget(cell, row, col * 2 + 1);
    };
    // The find button is a child of the line edit, laid out at its right edge; the 22-pixel right
    // text margin keeps typed text from running under it. NoFocus means Tab skips the button and a
    // click on it leaves the focus in place.
    auto buttonBox = [&](const char *name, QToolButton *&btn, int maxLen) {
        auto *e = new QLineEdit(m_head);
        e->setObjectName(QString::fromLatin1(name));
        ui::setTextLimit(e, maxLen);   // GBK bytes
        btn = new QToolButton(e);
        btn->setObjectName(QString::fromLatin1(name) + QStringLiteral("Btn"));
        btn->setText(QStringLiteral("…"));
        btn->setAccessibleName(QStringLiteral("查找"));
        btn->setCursor(Qt::ArrowCursor);
        btn->setFocusPolicy(Qt::NoFocus);
        auto *h = new QHBoxLayout(e);
        h->setContentsMargins(0, 0, 1, 0);
        h->addStretch();
        h->addWidget(btn);
        e->setTextMargins(0, 0, 22, 0);
        return e;
    };
    auto combo = [&](const char *name, int maxLen) {
        auto *c = new QComboBox(m_head);
        c->setObjectName(QString::fromLatin1(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        ui::setTextLimit(c, maxLen);   // GBK bytes
        return c;
    };
    auto number = [&](const char *name) {
        auto *n = new ui::NumericEdit(m_head, 0);
        n->setObjectName(QString::fromLatin1(name));
        n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return n;
    };

    // Created in the order of the focus chain.
    RzButtonEdit2 = buttonBox("RzButtonEdit2", RzButtonEdit2Btn, 20);
    RzButtonEdit1 = buttonBox("RzButtonEdit1", RzButtonEdit1Btn, 20);
    RzComboBox2 = combo("RzComboBox2", 50);
    ui::setHalfWidthEntry(RzComboBox2);   // the plate number
    RzComboBox3 = combo("RzComboBox3", 20);
    RzComboBox1 = combo("RzComboBox1", 20);
    RzNumericEdit1 = number("RzNumericEdit1");
    styleFont(RzNumericEdit1, Qt::red, true);
    RzNumericEdit2 = number("RzNumericEdit2");
    styleFont(RzNumericEdit2, Qt::blue, true);
    // The vehicle freight is paid, never refunded: whole yuan from 0 to the
    // money ceiling (checked again at the confirmation).
    for (ui::NumericEdit *n : {RzNumericEdit1, RzNumericEdit2})
        n->setRange(Currency(), Currency::fromYuan(MoneyCeiling.truncYuan()));
    RzNumericEdit1->setCaption(QStringLiteral("装车方付运费"));
    RzNumericEdit2->setCaption(QStringLiteral("卸车方付运费"));
    // Only the date is shown and edited; entry() adds the time of day recorded when the dialog was
    // opened.
    RzDateTimePicker1 = new QDateTimeEdit(m_head);
    RzDateTimePicker1->setObjectName(QStringLiteral("RzDateTimePicker1"));
    RzDateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    RzDateTimePicker1->setCalendarPopup(true);
    RzNumericEdit3 = number("RzNumericEdit3");
    RzNumericEdit4 = number("RzNumericEdit4");
    // The totals are output only: ADOQuery4AfterScroll fills them, and they take no focus.
    for (ui::NumericEdit *n : {RzNumericEdit3, RzNumericEdit4}) {
        n->setReadOnly(true);
        n->setFocusPolicy(Qt::NoFocus);
    }
    // The loading-list number is filled when the date loses focus and again with the saved number
    // after the confirm.
    RzEdit1 = new QLineEdit(m_head);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setMaxLength(20);
    RzEdit1->setReadOnly(true);
    // The on-account box is disabled whenever the loading-side freight is zero (see
    // RzNumericEdit1Exit).
    RzCheckBox1 = new QCheckBox(QStringLiteral("车辆费用暂时挂账"), m_head);
    RzCheckBox1->setObjectName(QStringLiteral("RzCheckBox1"));
    styleFont(RzCheckBox1, Qt::red, false);
    RzEdit2 = new QLineEdit(m_head);
    RzEdit2->setObjectName(QStringLiteral("RzEdit2"));
    ui::setTextLimit(RzEdit2, 255);

    place(QStringLiteral("到货网点"), RzButtonEdit2, 0, 0, true);
    place(QStringLiteral("选择车辆"), RzButtonEdit1, 0, 1, true);
    place(QStringLiteral("车  牌  号"), RzComboBox2, 0, 2);
    place(QStringLiteral("司        机"), RzComboBox3, 1, 0);
    place(QStringLiteral("点  货  人"), RzComboBox1, 1, 1);
    place(QStringLiteral("装车日期"), RzDateTimePicker1, 1, 2);
    place(QStringLiteral("装车方付运费"), RzNumericEdit1, 2, 0);
    place(QStringLiteral("卸车方付运费"), RzNumericEdit2, 2, 1);
    place(QStringLiteral("装车单号"), RzEdit1, 2, 2);
    place(QStringLiteral("总  票   数"), RzNumericEdit3, 3, 0);
    place(QStringLiteral("总  件   数"), RzNumericEdit4, 3, 1);
    // The check box sits in the widget column of the third pair, beside the two totals on row 3.
    gl->addWidget(RzCheckBox1, 3, 5);
    auto *remark = new QLabel(QStringLiteral("备         注"), m_head);
    remark->setBuddy(RzEdit2);
    gl->addWidget(remark, 4, 0, Qt::AlignRight);
    gl->addWidget(RzEdit2, 4, 1, 1, 5);
    // Only the widget columns stretch; the caption columns keep their natural width.
    for (int c : {1, 3, 5})
        gl->setColumnStretch(c, 1);

    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // The footers of these columns supply the totals: the count on huono and the sum on hwnum,
    // which ADOQuery4AfterScroll reads.
    DBGridEh1->setColumns(intake::ListedColumns());

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("RzPanel2"));
    auto *bl = new QHBoxLayout(m_bottom);
    bl->setContentsMargins(10, 8, 10, 8);
    bl->setSpacing(6);
    bl->addStretch();
    // With autoDefault off, a focused button does not become the dialog's default, so Enter in an
    // entry is left to the enter handlers.
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, m_bottom);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        b->setFixedWidth(82);
        return b;
    };
    RzBitBtn3 = button("RzBitBtn3", QStringLiteral("打印"));
    RzBitBtn2 = button("RzBitBtn2", QStringLiteral("确认装车"));
    RzBitBtn1 = button("RzBitBtn1", QStringLiteral("关闭"));
    for (QPushButton *b : {RzBitBtn3, RzBitBtn2, RzBitBtn1})
        bl->addWidget(b);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(m_head);
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(m_bottom);
    setFixedWidth(820);
    resize(820, 520);

    // The drop-down lists lie over the form, under their boxes.
    auto *vehicles = new QStandardItemModel(0, 4, this);
    // The column order must match the order in which search appends a vehicle's items.
    vehicles->setHorizontalHeaderLabels(
        {QStringLiteral("车辆代码"), QStringLiteral("车牌号"), QStringLiteral("司机"), QStringLiteral("电话")});
    DBGrid1 = dropDownList(this, "DBGrid1", vehicles);
    DBGrid1->setColumnWidth(0, 60);
    DBGrid1->setColumnWidth(1, 80);
    DBGrid1->setColumnWidth(2, 60);
    auto *branches = new QStandardItemModel(0, 2, this);
    branches->setHorizontalHeaderLabels({QStringLiteral("网点代码"), QStringLiteral("网点名称")});
    DBGrid2 = dropDownList(this, "DBGrid2", branches);
    DBGrid2->setColumnWidth(0, 70);
    ui::WidenColumnsToTitles(DBGrid1);
    ui::WidenColumnsToTitles(DBGrid2);
    // The tag pointers lead to this dialog's own id fields, so a pick writes straight into
    // RzButtonEdit1Tag or RzButtonEdit2Tag.
    m_vehicle = Picker{RzButtonEdit1, DBGrid1, vehicles, &RzButtonEdit1Tag, true, {}, {}};
    m_branch = Picker{RzButtonEdit2, DBGrid2, branches, &RzButtonEdit2Tag, false, {}, {}};

    // The grid's menu.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const char *name, const QString &text, void (TFrm_hwzcover::*slot)()) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N1 = action("N1", QStringLiteral("打印装车单"), &TFrm_hwzcover::N1Click);
    N2 = action("N2", QStringLiteral("设计装车单"), &TFrm_hwzcover::N2Click);
    PopupMenu1->addSeparator();
    N3 = action("N3", QStringLiteral("删除"), &TFrm_hwzcover::N3Click);
    // "托运单详情" runs N5Click, the same handler a double click on a row runs.
    N4 = action("N4", QStringLiteral("托运单详情"), &TFrm_hwzcover::N5Click);
    N6 = action("N6", QStringLiteral("导出..."), &TFrm_hwzcover::N6Click);
    DBGridEh1->setPopupMenu(PopupMenu1);
    // "打印" previews on a click; its right-click menu offers both entries.
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // N1 and N2 are shared with the grid's menu, so their one triggered connection serves both
    // menus.
    PopupMenu2->addAction(N1);
    PopupMenu2->addAction(N2);
    RzBitBtn3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzBitBtn3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(RzBitBtn3->mapToGlobal(p)); });

    // Handlers.
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_hwzcover::RzBitBtn2Click);
    // A plain left click on "打印" previews the list.
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrm_hwzcover::N1Click);
    // Every reload of the grid refreshes the ticket and piece totals.
    connect(DBGridEh1, &ui::ListGrid::reloaded, this, &TFrm_hwzcover::ADOQuery4AfterScroll);
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { N5Click(); });
    for (Picker *p : {&m_vehicle, &m_branch}) {
        // textChanged also fires on setText, so taking a row re-searches with the taken text and
        // replaces the candidate vectors. This is why takeRow copies its candidate first.
        connect(p->box, &QLineEdit::textChanged, this, [this, p] { search(*p, false); });
        connect(p->list, &QTableView::clicked, this, [this, p](const QModelIndex &i) { takeRow(*p, i.row(), true); });
        // Enter re-searches only when the box holds text; an empty box keeps the last list, and
        // enterInList then takes its current row.
        setEnterHandler(p->box, [this, p] {
            if (!TrimEntry(p->box->text()).isEmpty())
                search(*p, false);
            enterInList(*p);
        });
        setEnterHandler(p->list, [this, p] { enterInList(*p); });
    }
    // textEdited fires only on typing, not on setText, so a picked or opener-set name keeps its
    // tag while a hand edit drops it.
    connect(RzButtonEdit2, &QLineEdit::textEdited, this, &TFrm_hwzcover::RzButtonEdit2Edited);
    connect(RzButtonEdit1Btn, &QToolButton::clicked, this, [this] { findButton(m_vehicle); });
    connect(RzButtonEdit2Btn, &QToolButton::clicked, this, [this] { findButton(m_branch); });
    // Exits are detected application-wide, so the dialog can ignore focus that goes to another
    // window (see focusChanged).
    connect(qApp, &QApplication::focusChanged, this, &TFrm_hwzcover::focusChanged);

    // Keys: Enter moves on; from the date to the on-account box (or the
    // number), from the remark to "确认装车"; the check box moves on too.
    setEnterHandler(RzDateTimePicker1, [this] {
        // When the freight is zero the check box is disabled, and the focus goes to the read-only
        // number box instead.
        if (RzCheckBox1->isEnabled())
            RzCheckBox1->setFocus(Qt::TabFocusReason);
        else
            RzEdit1->setFocus(Qt::TabFocusReason);
    });
    setEnterHandler(RzCheckBox1, [this] { focusNext(); });
    setEnterHandler(RzEdit2, [this] { RzBitBtn2->setFocus(Qt::TabFocusReason); });
}

// FormShow runs only on the first show; a later show keeps the entries and the grid as they were.
void TFrm_hwzcover::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_hwzcover::FormShow()
{
    colourPanel(m_head, CurrentStyleColor());
    colourPanel(m_bottom, CurrentStyleColor());
    auto fill = [](QComboBox *c, const QStringList &values) {
        c->clear();
        c->addItems(values);
    };
    // The three combo boxes offer the distinct non-empty values of earlier loading lists.
    fill(RzComboBox1, intake::LoadingListValues(Conn(), QStringLiteral("dhr")));
    fill(RzComboBox2, intake::LoadingListValues(Conn(), QStringLiteral("vin")));
    fill(RzComboBox3, intake::LoadingListValues(Conn(), QStringLiteral("siji")));

    {
        // Blocking signals keeps the clear from starting a search; both lists are searched once at
        // the end of FormShow.
        const QSignalBlocker block(RzButtonEdit1);
        RzButtonEdit1->clear();
    }
    // The vehicle is always picked anew. The destination id comes from an exact name match in the
    // cached remote branches, and is 0 when none matches, which the confirm refuses.
    RzButtonEdit1Tag = 0;
    const QString destination = TrimEntry(RzButtonEdit2->text());
    RzButtonEdit2Tag = destination.isEmpty() ? 0 : intake::RemoteBranchId(destination);

    // The milliseconds are dropped, so 10:15:30.457 becomes 10:15:30.000; this time of day becomes
    // the loading time in entry().
    m_opened = QDateTime::currentDateTime();
    m_opened = m_opened.addMSecs(-m_opened.time().msec());
    RzDateTimePicker1->setDateTime(m_opened);
    for (QComboBox *c : {RzComboBox1, RzComboBox2, RzComboBox3})
        c->setEditText(QString());
    RzEdit2->clear();
    RzNumericEdit1->setIntValue(0);
    RzCheckBox1->setEnabled(true);
    RzCheckBox1->setChecked(false);
    // An empty vehicle box lists every candidate; the branch box lists those matching the name the
    // opener set.
    search(m_vehicle, false);
    search(m_branch, false);

    LoadSelectedWaybills();
    // With a destination already given, the operator starts at the vehicle.
    if (!destination.isEmpty())
        RzButtonEdit1->setFocus(Qt::OtherFocusReason);
    else
        RzButtonEdit2->setFocus(Qt::OtherFocusReason);
}

void TFrm_hwzcover::RzButtonEdit2Edited()
{
    // The list goes to the branch that was picked, under that branch's own
    // name: a typed text is not a branch until one is picked again.
    RzButtonEdit2Tag = 0;
}

// Reloads the grid from RE_list and rebuilds m_listed and m_shownFigures from what it now shows.
// The query drops waybills that now arrive at the local branch, so m_listed can be shorter than
// RE_list; the confirm reports that as a stale choice. An empty choice closes the grid, disables
// the confirm and zeroes the totals.
void TFrm_hwzcover::LoadSelectedWaybills()
{
    m_shownFigures.clear();
    if (RE_list.isEmpty()) {
        DBGridEh1->close();
        m_listed.clear();
        RzBitBtn2->setEnabled(false);
        ADOQuery4AfterScroll();
        return;
    }
    RzBitBtn2->setEnabled(true);
    DBGridEh1->open(Conn(), intake::ListedWaybillsQuery(RE_list));
    m_listed = DBGridEh1->shownKeys();
    // Records each shown row's pieces and amounts, in grid order; the confirm and the print
    // compare them with the stored waybills.
    DBGridEh1->forEachRow([this](int, const ui::GridRow &r) {
        m_shownFigures.push_back(intake::ShownWaybill::fromRow(r));
        return true;
    });
}

// A closed grid gives zeros. Three rows of 2, 5 and 1 pieces give 3 tickets and 8 pieces, the
// hwnum sum being truncated to a whole number.
void TFrm_hwzcover::ADOQuery4AfterScroll()
{
    const bool open = DBGridEh1->isOpen();
    RzNumericEdit3->setIntValue(open ? DBGridEh1->rowCount() : 0);
    RzNumericEdit4->setIntValue(open ? DBGridEh1->footerSum(QStringLiteral("hwnum")).truncYuan() : 0);
}

// chosen carries what the opener asked for and ids what the grid showed, so the confirm can tell
// whether the two differ.
intake::LoadingEntry TFrm_hwzcover::entry() const
{
    intake::LoadingEntry e;
    e.destination = RzButtonEdit2->text();
    e.destinationId = RzButtonEdit2Tag;
    e.vehicle = RzButtonEdit1->text();
    e.vehicleId = RzButtonEdit1Tag;
    e.vin = RzComboBox2->currentText();
    e.siji = RzComboBox3->currentText();
    e.dhr = RzComboBox1->currentText();
    e.remark = RzEdit2->text();
    e.zcfff = RzNumericEdit1->intValue();
    e.recff = RzNumericEdit2->intValue();
    e.loadingDate = QDateTime(RzDateTimePicker1->date(), m_opened.time());
    e.onAccount = RzCheckBox1->isChecked();
    e.chosen = RE_list;
    e.ids = m_listed;
    e.shown = m_shownFigures;
    return e;
}

// CheckLoading gives quick feedback before the question; ConfirmLoading checks again inside its
// transaction, and its result decides what is shown.
void TFrm_hwzcover::RzBitBtn2Click()
{
    const intake::LoadingEntry e = entry();
    const QString problem = intake::CheckLoading(e);
    if (!problem.isEmpty()) {
        ErrorBox(problem);
        return;
    }
    if (ConfirmBox(QStringLiteral("确认要装车吗？")) != ui::IdYes)
        return;
    const intake::ConfirmResult r = intake::ConfirmLoading(Conn(), e, QDateTime::currentDateTime());
    if (r.kind != intake::ConfirmResult::Saved) {
        ErrorBox(r.message);
        return;
    }
    RzEdit1->setText(r.zcdh);
    // The box receives the branch's stored name. setText does not fire textEdited, so the
    // destination tag stays.
    RzButtonEdit2->setText(r.destination);
    InfoBox(QStringLiteral("操作成功！"));
    // The list is committed; printing it can no longer undo the save. The
    // print shows the saved list, read back by its id.
    if (AutoPrintLoadingListOnLoad) {
        bool printed = false;
        try {
            // A zero return counts as printed, and an exception counts as a failure. The dialog is
            // accepted either way, because the list is already saved.
            printed = PrintLoadingList(r.id, ReportAction::Print) == 0;
        } catch (const std::exception &) {
            printed = false;
        }
        if (!printed)
            ErrorBox(QStringLiteral("装车单已经保存，但打印失败！"));
    }
    accept();
}

// The totals are read from the boxes, and the freights are turned from whole yuan into Currency,
// so the memos match what the dialog shows.
intake::LoadingPrint TFrm_hwzcover::printFields() const
{
    // The waybills the dialog lists, so that the print agrees with its totals.
    intake::LoadingPrint p;
    p.ids = m_listed;
    p.shown = m_shownFigures;
    p.destination = RzButtonEdit2->text();
    p.dhr = RzComboBox1->currentText();
    p.vin = RzComboBox2->currentText();
    p.siji = RzComboBox3->currentText();
    p.zcdh = RzEdit1->text();
    p.pieces = RzNumericEdit4->intValue();
    p.tickets = RzNumericEdit3->intValue();
    p.zcfff = Currency::fromYuan(RzNumericEdit1->intValue());
    p.recff = Currency::fromYuan(RzNumericEdit2->intValue());
    p.loadingDate = RzDateTimePicker1->date();
    return p;
}

void TFrm_hwzcover::printCurrent(int action)
{
    // The grid is passed so that the print can also require the grid to confirm its shown state.
    intake::PrintCurrentLoadingList(printFields(), action, DBGridEh1);
}

void TFrm_hwzcover::N1Click() { printCurrent(ReportAction::Preview); }
void TFrm_hwzcover::N2Click() { printCurrent(ReportAction::Design); }

// Only the id's first occurrence leaves RE_list. The reload then recomputes the totals, m_listed
// and m_shownFigures.
void TFrm_hwzcover::N3Click()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->currentRow() < 0)
        return;
    const qint64 id = DBGridEh1->currentId();
    const QString tydh = DBGridEh1->currentValue(QStringLiteral("tydh")).toString();
    if (ConfirmBox(QStringLiteral("托运单号为") + tydh + QStringLiteral("的货物确认不装车吗？")) != ui::IdYes)
        return;
    RE_list.removeOne(id);
    LoadSelectedWaybills();
}

void TFrm_hwzcover::N5Click()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->currentRow() < 0)
        return;
    ShowGoodsStatus(DBGridEh1->currentId());
}

// The export file name starts with today's date in Chinese form.
void TFrm_hwzcover::N6Click()
{
    ExportGrid(DBGridEh1, dates::toChineseDate(QDate::currentDate()) + QStringLiteral("待装车明细"));
}

// Each exit shows a fresh number for the picked date. It is not reserved: the confirm computes its
// own number and writes it back into this box.
void TFrm_hwzcover::RzDateTimePicker1Exit()
{
    RzEdit1->setText(intake::LoadingListNumber(Conn(), RzDateTimePicker1->date(), QDateTime::currentDateTime()));
}

// With no loading-side freight there is nothing to put on account, so the box is unchecked and
// locked.
void TFrm_hwzcover::RzNumericEdit1Exit()
{
    if (RzNumericEdit1->value().isZero()) {
        RzCheckBox1->setChecked(false);
        RzCheckBox1->setEnabled(false);
    } else {
        RzCheckBox1->setEnabled(true);
    }
}

// ---------------------------------------------------------------- the two pickers

void TFrm_hwzcover::search(Picker &p, bool all)
{
    // all=true ignores the typed text and lists every candidate. The model is rebuilt from the
    // candidate vector in the same order, so a model row indexes the vector directly.
    const QString text = all ? QString() : p.box->text();
    p.model->removeRows(0, p.model->rowCount());
    if (p.vehicle) {
        p.vehicles = intake::VehicleCandidates(Conn(), text);
        for (const intake::VehicleCandidate &v : p.vehicles) {
            p.model->appendRow({new QStandardItem(v.carno), new QStandardItem(v.vin), new QStandardItem(v.carhoner),
                                new QStandardItem(v.carmobile)});
        }
    } else {
        p.branches = intake::BranchCandidates(Conn(), text);
        for (const intake::BranchCandidate &b : p.branches)
            p.model->appendRow({new QStandardItem(b.netno), new QStandardItem(b.netname)});
    }
    if (p.model->rowCount() > 0)
        p.list->setCurrentIndex(p.model->index(0, 0));
}

void TFrm_hwzcover::showList(Picker &p)
{
    // The list is a child of the dialog, so the box's bottom-left corner is mapped into dialog
    // coordinates; the vehicle list is wider because it has four columns.
    const QPoint at = p.box->mapTo(this, QPoint(0, p.box->height()));
    p.list->setGeometry(at.x(), at.y(), p.vehicle ? 340 : 200, 160);
    p.list->show();
    p.list->raise();
}

void TFrm_hwzcover::enterInList(Picker &p)
{
    // With no match the box is cleared and keeps the focus; for the vehicle the tag is reset to 0
    // as well.
    if (p.model->rowCount() == 0) {
        p.box->clear();
        if (p.vehicle)
            *p.tag = 0;
        p.box->setFocus(Qt::OtherFocusReason);
        return;
    }
    const int row = p.list->currentIndex().isValid() ? p.list->currentIndex().row() : 0;
    takeRow(p, row, false);
}

void TFrm_hwzcover::takeRow(Picker &p, int row, bool clicked)
{
    if (p.vehicle) {
        // The row is checked against the candidate vector, which can be shorter than an index
        // coming from a stale click.
        if (row < 0 || size_t(row) >= p.vehicles.size())
            return;
        // The copy is needed: setText re-searches through textChanged and replaces p.vehicles
        // while v is still used.
        const intake::VehicleCandidate v = p.vehicles[size_t(row)];
        p.box->setText(v.carno);
        RzComboBox2->setEditText(v.vin);
        RzComboBox3->setEditText(v.carhoner);
        *p.tag = v.id;
        p.list->hide();
        (clicked ? RzComboBox3 : RzComboBox2)->setFocus(Qt::OtherFocusReason);
    } else {
        if (row < 0 || size_t(row) >= p.branches.size())
            return;
        const intake::BranchCandidate b = p.branches[size_t(row)];
        p.box->setText(b.netname);
        *p.tag = b.id;
        p.list->hide();
        RzButtonEdit1->setFocus(Qt::OtherFocusReason);
    }
}

void TFrm_hwzcover::findButton(Picker &p)
{
    if (p.vehicle) {
        // The vehicle master picker runs as a modal choice; on cancel the entries stay, but the
        // drop-down is still hidden and re-searched.
        const std::optional<CarPick> pick = PickVehicle(this);
        if (pick) {
            p.box->setText(pick->carno);
            RzComboBox2->setEditText(pick->vin);
            RzComboBox3->setEditText(pick->carhoner);
            *p.tag = pick->id;
            RzComboBox3->setFocus(Qt::OtherFocusReason);
        }
        p.list->hide();
        search(p, false);
    } else {
        const std::optional<NetPick> pick = PickBranch(this);
        if (pick) {
            p.box->setText(pick->netname);
            *p.tag = pick->id;
            p.list->hide();
            RzButtonEdit1->setFocus(Qt::OtherFocusReason);
        }
    }
}

// Walks up the parents, so focus on an inner part of a composite widget, such as the date edit's
// line edit, counts as that control. Any other widget gives nullptr.
QWidget *TFrm_hwzcover::controlOf(QWidget *w) const
{
    for (; w && w != this; w = w->parentWidget()) {
        for (QWidget *c : std::initializer_list<QWidget *>{RzButtonEdit1, DBGrid1, RzButtonEdit2, DBGrid2,
                                                           RzDateTimePicker1, RzNumericEdit1}) {
            if (w == c)
                return c;
        }
    }
    return nullptr;
}

void TFrm_hwzcover::focusChanged(QWidget *old, QWidget *now)
{
    QWidget *from = controlOf(old);
    QWidget *to = controlOf(now);
    // Focus coming from no tracked control, or staying in the same one, is not an exit.
    if (!from || from == to)
        return;
    // A drop-down list closes when the focus leaves both its box and itself.
    for (Picker *p : {&m_vehicle, &m_branch}) {
        if ((from == p->box || from == p->list) && to != p->box && to != p->list)
            p->list->hide();
    }
    // The focus moving into another window (a message, the picker) is no exit.
    if (now && now->window() != this)
        return;
    if (from == RzDateTimePicker1)
        RzDateTimePicker1Exit();
    else if (from == RzNumericEdit1)
        RzNumericEdit1Exit();
}

bool TFrm_hwzcover::eventFilter(QObject *obj, QEvent *ev)
{
    // Navigation keys pass through untouched. Any other key in a hidden picker first lists every
    // candidate; the typed character then changes the text and narrows the list through
    // textChanged.
    if (ev->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(ev);
        for (Picker *p : {&m_vehicle, &m_branch}) {
            if (obj != p->box)
                continue;
            const int k = ke->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab
                || k == Qt::Key_Backtab)
                break;
            if (!p->list->isVisible()) {
                showList(*p);
                search(*p, true);
            }
            // Up and Down move the focus into the list and are consumed, so the list's own key
            // handling takes over the selection.
            if (k == Qt::Key_Up || k == Qt::Key_Down) {
                p->list->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
    }
    return ui::Dialog::eventFilter(obj, ev);
}
