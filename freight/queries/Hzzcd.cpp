/*
 * Shows the loading-list summary dialog 装车单汇总: a filter panel of loading branch, destination, list
 * number and date range above a grid of summary columns per loading list, split into our side and
 * the other side. Every filter change reruns LoadingSummaryQuery through RzBitBtn3Click, and a
 * typed number waits for a pause first. The m_showing flag stops the resets that FormShow makes on
 * each show from querying one by one; a single query runs after them. A double click or 查看装车单
 * opens the current row's loading list by its zcdid, and 导出... exports the grid.
 */
#include "freight/queries/Hzzcd.h"

#include "freight/queries/ZcdcxOps.h"
#include "freight/common/WaybillRows.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/RelatedDocuments.h"
#include "platform/text/Dates.h"
#include "platform/ui/ListFrame.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/TypingSearch.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace text;

using namespace common;

using namespace queries;

namespace {

// Two-line titles: the group caption over the column caption.
std::vector<ui::GridColumn> SummaryColumns()
{
    const QString money = QStringLiteral("0.00");
    const QString whole = QStringLiteral("0");
    const QString own = QStringLiteral("我方未结束\n");
    const QString other = QStringLiteral("对方未结束\n");
    // These columns carry no format of their own; 我方等通知, 对方票数 and 对方等通知 add the whole-number
    // format afterwards.
    auto number = [](const QString &field, const QString &title, int w) {
        return ui::GridColumn(field, title, w).sumFooter();
    };
    auto amount = [&](const QString &field, const QString &title) {
        return ui::GridColumn(field, title, 68).withFormat(money).colored(Qt::red).sumFooter(money);
    };
    // The first three captions start with a line break so they sit on the second header line under
    // an empty group line. Amount columns are red and totalled in the footer with two decimals,
    // and 装车网点 counts the rows.
    return {
        ui::GridColumn(QStringLiteral("装车单号"), QStringLiteral("\n装车单号"), 120).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("装车网点"), QStringLiteral("\n装车网点"), 76).countFooter(),
        ui::GridColumn(QStringLiteral("到货网点"), QStringLiteral("\n到货网点"), 76),
        number(QStringLiteral("总票数"), QStringLiteral("合计\n总票数"), 52),
        number(QStringLiteral("未结束票数"), QStringLiteral("合计\n未结束"), 52),
        number(QStringLiteral("我方票数"), own + QStringLiteral("票数"), 64),
        amount(QStringLiteral("我方代收款"), own + QStringLiteral("代收货款")),
        amount(QStringLiteral("我方托运费"), own + QStringLiteral("托运费")),
        amount(QStringLiteral("我方保值费"), own + QStringLiteral("保值费")),
        amount(QStringLiteral("我方中转费"), own + QStringLiteral("中转费")),
        amount(QStringLiteral("我方送货费"), own + QStringLiteral("送货费")),
        number(QStringLiteral("我方等通知"), own + QStringLiteral("等通知"), 64).withFormat(whole),
        number(QStringLiteral("对方票数"), other + QStringLiteral("票数"), 64).withFormat(whole),
        amount(QStringLiteral("对方代收款"), other + QStringLiteral("代收货款")),
        amount(QStringLiteral("对方托运费"), other + QStringLiteral("托运费")),
        amount(QStringLiteral("对方保值费"), other + QStringLiteral("保值费")),
        amount(QStringLiteral("对方中转费"), other + QStringLiteral("中转费")),
        amount(QStringLiteral("对方送货费"), other + QStringLiteral("送货费")),
        number(QStringLiteral("对方等通知"), other + QStringLiteral("等通知"), 64).withFormat(whole),
    };
}

} // namespace

TFrm_hzzcd::TFrm_hzzcd(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_hzzcd"));
    setWindowTitle(QStringLiteral("装车单汇总"));
    setSizeGripEnabled(true);
    resize(1180, 600);

    // The panel is 76 pixels high to hold two rows of controls, at Y1 and Y2.
    RzPanel1 = ui::AddFilterPanel(this, 76);

    const int H = 22, Y1 = 12, Y2 = 42;
    auto label = [&](const QString &text, int x, int y, QWidget *buddy) {
        return ui::AddCaption(RzPanel1, text, QRect(x, y, 66, H), buddy);
    };
    RzComboBox1 = ui::AddControl<QComboBox>(RzPanel1, "RzComboBox1", QRect(78, Y1, 130, H));
    label(QStringLiteral("装车网点"), 6, Y1, RzComboBox1);
    RzComboBox2 = ui::AddControl<QComboBox>(RzPanel1, "RzComboBox2", QRect(296, Y1, 130, H));
    label(QStringLiteral("到货网点"), 224, Y1, RzComboBox2);
    RzEdit1 = ui::AddControl<QLineEdit>(RzPanel1, "RzEdit1", QRect(514, Y1, 150, H));
    ui::setHalfWidthEntry(RzEdit1);   // a loading-list number as stored
    label(QStringLiteral("装车单号"), 442, Y1, RzEdit1);
    DateTimePicker1 = ui::AddLongDateEdit(RzPanel1, "DateTimePicker1", QRect(78, Y2, 130, H));
    label(QStringLiteral("装车时间"), 6, Y2, DateTimePicker1);
    DateTimePicker2 = ui::AddLongDateEdit(RzPanel1, "DateTimePicker2", QRect(296, Y2, 130, H));
    label(QStringLiteral("至"), 224, Y2, DateTimePicker2);
    // 查询 is hidden; it stays connected, but each filter change already reruns the query.
    RzBitBtn3 = new QPushButton(QStringLiteral("查询"), RzPanel1);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    RzBitBtn3->hide();

    const ui::ListFrame frame = ui::FinishListFrame(this, RzPanel1);
    RzPanel2 = frame.bottom;
    DBGridEh1 = frame.grid;
    DBGridEh1->setColumns(SummaryColumns());
    // Twice the font height plus 8 pixels leaves room for the two-line titles.
    DBGridEh1->view()->horizontalHeader()->setMinimumHeight(2 * DBGridEh1->view()->fontMetrics().height() + 8);

    RzBitBtn1 = ui::AddPanelButtons(RzPanel2, {{"RzBitBtn1", QStringLiteral("关闭")}}).first();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("查看装车单"));
    N1->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addSeparator();
    N3 = PopupMenu1->addAction(QStringLiteral("导出..."));
    N3->setObjectName(QStringLiteral("N3"));
    DBGridEh1->setPopupMenu(PopupMenu1);

    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, &TFrm_hzzcd::RzBitBtn3Click);
    connect(RzComboBox2, &QComboBox::currentIndexChanged, this, &TFrm_hzzcd::RzBitBtn3Click);
    // A typed number waits for a pause in the typing.
    auto *typing = new ui::TypingSearch(this, [this] { RzBitBtn3Click(); });
    typing->watch(RzEdit1);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &TFrm_hzzcd::RzBitBtn3Click);
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, &TFrm_hzzcd::RzBitBtn3Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrm_hzzcd::RzBitBtn3Click);
    // Enter on the end date goes back to the loading-branch box.
    setEnterTarget(DateTimePicker2, RzComboBox1);
    // Double-clicking a row does what 查看装车单 does.
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { N1Click(); });
    connect(N1, &QAction::triggered, this, &TFrm_hzzcd::N1Click);
    connect(N3, &QAction::triggered, this, &TFrm_hzzcd::N3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_hzzcd::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    FormShow();
}

void TFrm_hzzcd::FormShow()
{
    for (QWidget *p : {RzPanel1, RzPanel2})
        colourPanel(p, CurrentStyleColor());
    // While m_showing is set, the signals emitted by clear(), setCurrentIndex and setDate reach
    // RzBitBtn3Click and return at once.
    m_showing = true;
    RzComboBox1->clear();
    RzComboBox1->addItem(AllBranchesText);
    RzComboBox1->addItems(LoadingBranches(frm_dm->ADOC));
    RzComboBox2->clear();
    RzComboBox2->addItem(AllBranchesText);
    RzComboBox2->addItems(LoadingDestinations(frm_dm->ADOC));
    RzComboBox1->setCurrentIndex(0);
    RzComboBox2->setCurrentIndex(0);
    const QDate today = QDate::currentDate();
    // The range defaults to the first of the current month through today.
    DateTimePicker1->setDate(dates::monthStart(today));
    DateTimePicker2->setDate(today);
    RzEdit1->clear();
    m_showing = false;
    // One query, with every filter in place.
    RzBitBtn3Click();
    RzComboBox1->setFocus();
}

LoadingSummaryFilter TFrm_hzzcd::filter() const
{
    LoadingSummaryFilter f;
    // The first entry of each list, "所有网点", sets no condition.
    if (RzComboBox1->currentIndex() > 0)
        f.loadingBranch = RzComboBox1->currentText();
    if (RzComboBox2->currentIndex() > 0)
        f.destination = RzComboBox2->currentText();
    // The number is passed as typed, untrimmed.
    f.number = RzEdit1->text();
    f.from = DateTimePicker1->date();
    f.to = DateTimePicker2->date();
    return f;
}

void TFrm_hzzcd::RzBitBtn3Click()
{
    if (m_showing)
        return;   // the filters are being prepared; the query runs once they are
    // The grid lets go of its old rows before the new query opens.
    DBGridEh1->close();
    DBGridEh1->open(frm_dm->ADOC, LoadingSummaryQuery(filter()));
}

void TFrm_hzzcd::N1Click()
{
    // There is nothing to open without an open, non-empty grid and a current row.
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    // zcdid is not one of the shown columns; it is read from the current row's values as the query
    // returns them.
    ShowLoadingList(DBGridEh1->currentValue(QStringLiteral("zcdid")).toLongLong());
}

void TFrm_hzzcd::N3Click()
{
    ExportGrid(DBGridEh1, QStringLiteral("装车单汇总表"));
}

void OpenLoadingSummary(QWidget *parent)
{
    TFrm_hzzcd f(parent);
    f.exec();
}
