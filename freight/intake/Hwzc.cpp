/*
 * Runs the picking dialog. The operator narrows the stock list with the number, sender and
 * destination filters, moves waybills into a hidden list of chosen ids, and hands the chosen set
 * to the loading dialog. Every change of filter or choice goes through RzEdit1Change. It reopens
 * the stock grid without the chosen ids, then reopens the chosen grid from those ids, and records
 * the ids each grid showed. ListBox1 is the only store of the choice, and a destination must be
 * picked before any waybill can be chosen.
 */
#include "freight/intake/Hwzc.h"

#include "freight/intake/Hwzcover.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Messages.h"
#include "freight/common/Print.h"
#include "freight/common/Writers.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/TypingSearch.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace text;

using namespace common;

namespace {

// The one connection every query of this dialog runs on.
db::Connection &Conn() { return frm_dm->ADOC; }

QList<qint64> gridIds(const ui::ListGrid *g)
{
    // A closed grid gives an empty list, so a failed opening leaves no ids from an earlier opening
    // in the snapshot.
    return g->isOpen() ? g->shownKeys() : QList<qint64>();
}

} // namespace

void OpenLoadingPicker(QWidget *parent)
{
    // Modal and on the stack: the dialog and everything it holds are destroyed when exec returns.
    TFrm_hwzc f(parent);
    f.exec();
}

TFrm_hwzc::TFrm_hwzc(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_hwzc"));
    setWindowTitle(QStringLiteral("装车"));
    setSizeGripEnabled(true);
    resize(1180, 580);

    // ---- filters
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto *fl = new QHBoxLayout(RzPanel1);
    fl->setContentsMargins(10, 8, 10, 8);
    auto *l1 = new QLabel(QStringLiteral("托运单号："), RzPanel1);
    RzEdit1 = new QLineEdit(RzPanel1);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    ui::setHalfWidthEntry(RzEdit1);   // a waybill number as stored
    ui::setTextLimit(RzEdit1, 50);   // GBK bytes
    RzEdit1->setFixedWidth(150);
    l1->setBuddy(RzEdit1);
    auto *l2 = new QLabel(QStringLiteral("收货网点："), RzPanel1);
    RzComboBox1 = new QComboBox(RzPanel1);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setFixedWidth(120);
    l2->setBuddy(RzComboBox1);
    auto *l3 = new QLabel(QStringLiteral("到货网点："), RzPanel1);
    RzComboBox2 = new QComboBox(RzPanel1);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->setFixedWidth(120);
    l3->setBuddy(RzComboBox2);
    auto *star = new QLabel(QStringLiteral("*"), RzPanel1);
    star->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // Spacing follows only the number edit and the sender combo. The red star ends up after the
    // destination combo, the one filter destinationChosen requires.
    for (QWidget *w : std::initializer_list<QWidget *>{l1, RzEdit1, l2, RzComboBox1, l3, RzComboBox2, star}) {
        fl->addWidget(w);
        if (w == RzEdit1 || w == RzComboBox1)
            fl->addSpacing(16);
    }
    fl->addStretch();

    // ---- the two lists
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    auto *ml = new QVBoxLayout(RzPanel2);
    ml->setContentsMargins(6, 4, 6, 4);
    m_splitter = new QSplitter(Qt::Horizontal, RzPanel2);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    ml->addWidget(m_splitter);
    // Both grids take the same PickColumns, so their columns, footers and prints match.
    auto group = [this](const char *name, const QString &title, ui::ListGrid *&grid, const char *gridName) {
        auto *g = new QGroupBox(title, m_splitter);
        g->setObjectName(QString::fromLatin1(name));
        auto *l = new QVBoxLayout(g);
        l->setContentsMargins(4, 4, 4, 4);
        grid = new ui::ListGrid(g);
        grid->setObjectName(QString::fromLatin1(gridName));
        grid->setColumns(intake::PickColumns());
        l->addWidget(grid);
        m_splitter->addWidget(g);
        return g;
    };
    RzGroupBox1 = group("RzGroupBox1", QStringLiteral("库存货物"), DBGridEh1, "DBGridEh1");
    RzGroupBox2 = group("RzGroupBox2", QStringLiteral("准备装车"), DBGridEh2, "DBGridEh2");
    m_splitter->setSizes({590, 590});

    // Holds the chosen ids as decimal text in the order they were chosen; it is never shown.
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->hide();

    // ---- buttons: "关闭" rightmost, then "装车", "全删", "全选"
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    auto *bl = new QHBoxLayout(RzPanel3);
    bl->setContentsMargins(10, 8, 10, 8);
    bl->setSpacing(6);
    bl->addStretch();
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, RzPanel3);
        b->setObjectName(QString::fromLatin1(name));
        // Not an auto-default button, so Enter in a filter reaches the enter handler instead of
        // clicking a button.
        b->setAutoDefault(false);
        b->setFixedWidth(75);
        return b;
    };
    RzBitBtn4 = button("RzBitBtn4", QStringLiteral("全选"));
    RzBitBtn3 = button("RzBitBtn3", QStringLiteral("全删"));
    RzBitBtn2 = button("RzBitBtn2", QStringLiteral("装车"));
    RzBitBtn1 = button("RzBitBtn1", QStringLiteral("关闭"));
    for (QPushButton *b : {RzBitBtn4, RzBitBtn3, RzBitBtn2, RzBitBtn1})
        bl->addWidget(b);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel1);
    vl->addWidget(RzPanel2, 1);
    vl->addWidget(RzPanel3);

    // ---- menus
    auto action = [this](QMenu *menu, const char *name, const QString &text, void (TFrm_hwzc::*slot)()) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    auto submenu = [](QMenu *menu, const char *name, const QString &text) {
        QMenu *m = menu->addMenu(text);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N3 = action(PopupMenu1, "N3", QStringLiteral("选择"), &TFrm_hwzc::N3Click);
    // The menu's 全选 and the 全选 button share one handler, as 全部去除 and 全删 do below.
    N4 = action(PopupMenu1, "N4", QStringLiteral("全选"), &TFrm_hwzc::RzBitBtn4Click);
    PopupMenu1->addSeparator();
    N14 = action(PopupMenu1, "N14", QStringLiteral("打印列表"), &TFrm_hwzc::N14Click);
    N1 = action(PopupMenu1, "N1", QStringLiteral("设计列表"), &TFrm_hwzc::N1Click);
    PopupMenu1->addSeparator();
    N11 = submenu(PopupMenu1, "N11", QStringLiteral("托运单操作"));
    N12 = submenu(PopupMenu1, "N12", QStringLiteral("查询相关单据"));
    DBGridEh1->setPopupMenu(PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N8 = action(PopupMenu2, "N8", QStringLiteral("去除"), &TFrm_hwzc::N8Click);
    N9 = action(PopupMenu2, "N9", QStringLiteral("全部去除"), &TFrm_hwzc::RzBitBtn3Click);
    PopupMenu2->addSeparator();
    N6 = action(PopupMenu2, "N6", QStringLiteral("打印列表"), &TFrm_hwzc::N6Click);
    N7 = action(PopupMenu2, "N7", QStringLiteral("设计列表"), &TFrm_hwzc::N7Click);
    PopupMenu2->addSeparator();
    N15 = submenu(PopupMenu2, "N15", QStringLiteral("托运单操作"));
    N16 = submenu(PopupMenu2, "N16", QStringLiteral("查询相关单据"));
    DBGridEh2->setPopupMenu(PopupMenu2);
    // The waybill submenus are rebuilt for the current row just before each menu opens.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TFrm_hwzc::PopupMenu1Popup);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TFrm_hwzc::PopupMenu2Popup);

    // ---- handlers
    auto *typing = new ui::TypingSearch(this, [this] { RzEdit1Change(); });
    typing->watch(RzEdit1);
    // A new sender only refreshes the lists. A new destination goes through RzComboBox2Change,
    // which first empties the choice.
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, &TFrm_hwzc::RzEdit1Change);
    connect(RzComboBox2, &QComboBox::currentIndexChanged, this, &TFrm_hwzc::RzComboBox2Change);
    for (QWidget *w : std::initializer_list<QWidget *>{RzEdit1, RzComboBox1, RzComboBox2})
        setEnterHandler(w, [this, typing] {
            typing->flush();
            RzEdit1KeyPress();
        });
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { N3Click(); });
    connect(DBGridEh2, &ui::ListGrid::rowDoubleClicked, this, [this](int) { N8Click(); });
    connect(RzBitBtn4, &QPushButton::clicked, this, &TFrm_hwzc::RzBitBtn4Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrm_hwzc::RzBitBtn3Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_hwzc::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_hwzc::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    // FormShow runs on the first show only; showing the dialog again keeps the filters and the
    // choice.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_hwzc::FormShow()
{
    for (QWidget *p : {RzPanel1, RzPanel2, RzPanel3})
        colourPanel(p, CurrentStyleColor());
    // Signals are blocked while the combos are refilled and reset, so clearing and
    // setCurrentIndex(-1) fire no refresh and no emptying of the choice; one RzEdit1Change follows
    // at the end.
    const QSignalBlocker b1(RzEdit1), b2(RzComboBox1), b3(RzComboBox2);
    RzComboBox2->clear();
    RzComboBox2->addItems(intake::DestinationChoices(Conn()));
    RzComboBox1->clear();
    RzComboBox1->addItems(intake::SenderChoices(Conn()));
    RzEdit1->clear();
    // Index -1 leaves both combos without a choice, so the operator must pick a destination before
    // choosing anything.
    RzComboBox1->setCurrentIndex(-1);
    RzComboBox2->setCurrentIndex(-1);
    ListBox1->clear();
    RzEdit1Change();
    RzEdit1->setFocus();
}

QList<qint64> TFrm_hwzc::chosenIds() const
{
    QList<qint64> ids;
    for (int i = 0; i < ListBox1->count(); ++i)
        ids << ListBox1->item(i)->text().toLongLong();
    return ids;
}

void TFrm_hwzc::RzEdit1Change()
{
    intake::PickFilter f;
    f.number = RzEdit1->text();
    f.sendnet = RzComboBox1->currentText();
    f.recnet = RzComboBox2->currentText();
    // The stock query leaves out the chosen ids, so a waybill is listed in only one of the two
    // grids.
    DBGridEh1->open(Conn(), intake::StockQuery(f, chosenIds()));
    m_stockListed = gridIds(DBGridEh1);
    // The chosen grid is reopened after the stock grid on every refresh, so both reflect the same
    // ListBox1.
    RefreshChosenList();
}

void TFrm_hwzc::RefreshChosenList()
{
    DBGridEh2->open(Conn(), intake::ChosenQuery(chosenIds()));
    m_chosenListed = gridIds(DBGridEh2);
}

void TFrm_hwzc::RzComboBox2Change()
{
    // A new destination empties the choice, so the loading dialog never receives waybills picked
    // for the old destination.
    ListBox1->clear();
    RzEdit1Change();
}

bool TFrm_hwzc::destinationChosen()
{
    // Index -1 is the state FormShow leaves, and the choice handlers call this check before adding
    // anything.
    if (RzComboBox2->currentIndex() < 0) {
        ErrorBox(QStringLiteral("请先选择到货网点！"));
        return false;
    }
    return true;
}

void TFrm_hwzc::N3Click()
{
    if (!destinationChosen())
        return;
    // Nothing is added when the stock grid is closed, empty or has no current row.
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    // The refresh that follows drops the added waybill from the stock grid.
    ListBox1->addItem(QString::number(DBGridEh1->currentId()));
    RzEdit1Change();
}

void TFrm_hwzc::RzBitBtn4Click()
{
    if (!destinationChosen())
        return;
    // Adds the rows the stock grid showed at its last opening, in their listed order, not what the
    // database holds now.
    for (qint64 id : m_stockListed)
        ListBox1->addItem(QString::number(id));
    RzEdit1Change();
}

void TFrm_hwzc::RzEdit1KeyPress()
{
    // Enter chooses only when the filters narrow the stock to exactly one row, for example a full
    // waybill number that matches a single waybill; any other count does nothing.
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() != 1)
        return;
    if (!destinationChosen())
        return;
    DBGridEh1->setCurrentRow(0);
    ListBox1->addItem(QString::number(DBGridEh1->currentId()));
    // Blocked so that clearing the edit does not start a second refresh through the typing search;
    // the explicit RzEdit1Change below does it.
    const QSignalBlocker block(RzEdit1);
    RzEdit1->clear();
    RzEdit1Change();
}

void TFrm_hwzc::N8Click()
{
    // Removal does not check the destination: a choice can always be undone.
    if (!DBGridEh2->isOpen() || DBGridEh2->currentRow() < 0)
        return;
    const QString id = QString::number(DBGridEh2->currentId());
    for (int i = 0; i < ListBox1->count(); ++i) {
        if (ListBox1->item(i)->text() == id) {
            delete ListBox1->takeItem(i);
            // The first matching entry is removed and the refresh puts that waybill back into the
            // stock grid.
            break;
        }
    }
    RzEdit1Change();
}

void TFrm_hwzc::RzBitBtn3Click()
{
    ListBox1->clear();
    RzEdit1Change();
}

void TFrm_hwzc::RzBitBtn2Click()
{
    // A closed chosen grid returns silently; an open but empty one gets the message.
    if (!DBGridEh2->isOpen())
        return;
    if (DBGridEh2->isEmpty()) {
        ErrorBox(QStringLiteral("没有选择要装车的托运单！"));
        return;
    }
    // The loading dialog gets the ids in the order the chosen grid listed them, which ChosenQuery
    // decides, not in the order of ListBox1.
    const QList<qint64> ids = m_chosenListed;
    // The loading dialog tells the operator of its own failures; one that
    // escapes it leaves only its line in the error log.
    RunLoggingErrors(DialogErrorPrefix, [&] {
        TFrm_hwzcover f(this);
        // The destination name is passed trimmed, as the stock filter reads it.
        f.RzButtonEdit2->setText(TrimBlank(RzComboBox2->currentText()));
        f.RE_list = ids;
        f.exec();
    });
    // Whether the loading was saved, cancelled or failed, the choice is emptied and both lists are
    // reloaded from the database.
    const QSignalBlocker block(RzEdit1);
    RzEdit1->clear();
    ListBox1->clear();
    RzEdit1Change();
}

void TFrm_hwzc::printList(ui::ListGrid *grid, int action)
{
    if (!grid->isOpen())
        return;
    // Both lists print under this guard; an empty list gets the same message whichever grid it is.
    if (grid->isEmpty()) {
        ErrorBox(QStringLiteral("没有选择要装车的托运单！"));
        return;
    }
    intake::PrintPickList(*grid, action);
}

void TFrm_hwzc::N14Click() { printList(DBGridEh1, ReportAction::Preview); }
void TFrm_hwzc::N1Click() { printList(DBGridEh1, ReportAction::Design); }
void TFrm_hwzc::N6Click() { printList(DBGridEh2, ReportAction::Preview); }
void TFrm_hwzc::N7Click() { printList(DBGridEh2, ReportAction::Design); }

void TFrm_hwzc::PopupMenu1Popup()
{
    const bool rows = DBGridEh1->isOpen() && !DBGridEh1->isEmpty();
    // With no rows the id is 0, and PrepareWaybillSubmenus then leaves the submenus untouched.
    intake::PrepareWaybillSubmenus(N11, N12, rows ? DBGridEh1->currentId() : 0);
}

void TFrm_hwzc::PopupMenu2Popup()
{
    const bool rows = DBGridEh2->isOpen() && !DBGridEh2->isEmpty();
    intake::PrepareWaybillSubmenus(N15, N16, rows ? DBGridEh2->currentId() : 0);
}
