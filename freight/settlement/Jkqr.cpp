/*
 * Runs the payment confirmation dialog: a filter panel drives a list of handed-in slips, and a
 * second grid shows the cash-book rows of the current slip. The filter panel's signals lead to
 * BuildList, which opens the slip grid from the panel's SlipFilter, records the ids it shows in
 * m_listedSlips and then reloads the detail grid. Slip marks are kept in the database, so every
 * mark change writes there first and then rebuilds the list. Confirming first narrows the list to
 * marked slips and asks the operator. It then passes the recorded ids to ConfirmSlips and restores
 * the full list.
 */
#include "freight/settlement/Jkqr.h"

#include "freight/settlement/Jkqd.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Messages.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/common/Print.h"
#include "platform/text/Dates.h"
#include "platform/ui/ListFrame.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/TypingSearch.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

using namespace text;

using namespace common;

using namespace settlement;

namespace settlement {

// ---------------------------------------------------------------- the filter panel

SlipFilterPanel::SlipFilterPanel(QWidget *parent, bool withConfirmedBox) : QWidget(parent)
{
    setObjectName(QStringLiteral("RzPanel2"));
    // Each label is 64 by 22 at the given spot; a buddy ties the label to that input.
    auto label = [this](const QString &text, int x, int y, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setGeometry(x, y, 64, 22);
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };
    RzEdit1 = new QLineEdit(this);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setGeometry(75, 12, 170, 22);
    ui::setHalfWidthEntry(RzEdit1);   // a payment-slip number as stored
    label(QStringLiteral("交款单号："), 8, 12, RzEdit1);

    auto box = [this](const char *name, const QString &text, int x) {
        auto *b = new QCheckBox(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 12, 80, 22);
        // clicked fires only on a user action, not on setChecked, so setting boxes in code does
        // not emit filterClicked.
        connect(b, &QCheckBox::clicked, this, &SlipFilterPanel::filterClicked);
        return b;
    };
    auto *statusLabel = label(QStringLiteral("状态："), 270, 12, nullptr);
    statusLabel->setObjectName(QStringLiteral("RzLabel2"));
    // Boxes 1 and 2 share x 315; box 1 is hidden, which leaves box 2 in that spot.
    RzCheckBox1 = box("RzCheckBox1", QStringLiteral("待交款"), 315);
    RzCheckBox1->hide();
    RzCheckBox2 = box("RzCheckBox2", QStringLiteral("待审核"), 315);
    RzCheckBox3 = box("RzCheckBox3", QStringLiteral("已交款"), 405);
    // Without withConfirmedBox, RzCheckBox4 stays null; filter() never reads it.
    if (withConfirmedBox) {
        RzCheckBox4 = box("RzCheckBox4", QStringLiteral("已确认"), 495);
        RzCheckBox4->hide();
    }

    auto picker = [this](const char *name, int x) {
        auto *d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        d->setCalendarPopup(true);
        d->setGeometry(x, 46, 150, 24);
        // Unlike the boxes' clicked, dateChanged also fires on setDate from code, which is why
        // resetFilter blocks the pickers' signals.
        connect(d, &QDateEdit::dateChanged, this, &SlipFilterPanel::filterClicked);
        return d;
    };
    RzDateTimePicker1 = picker("RzDateTimePicker1", 75);
    RzDateTimePicker2 = picker("RzDateTimePicker2", 255);
    label(QStringLiteral("交款时间："), 8, 47, RzDateTimePicker1);
    auto *to = label(QStringLiteral("至"), 232, 47, RzDateTimePicker2);
    to->setFixedWidth(20);
    label(QStringLiteral("交款人："), 8, 83, nullptr);

    (new ui::TypingSearch(this, [this] { emit numberChanged(); }))->watch(RzEdit1);
    // 113 is the base height; layoutOperatorBoxes may change it once operator boxes exist.
    setFixedHeight(113);
}

void SlipFilterPanel::createOperatorBoxes(db::Connection &c)
{
    // Each call adds another box per operator, so it is run only from FormShow, which runs once.
    for (const SlipOperator &op : ReadSlipOperators(c)) {
        auto *b = new QCheckBox(op.opername, this);
        b->setObjectName(QStringLiteral("RCB_user") + QString::number(op.operid));
        // The Tag property holds the operid that filter() returns for a ticked box.
        b->setProperty("Tag", op.operid);
        b->resize(90, 20);
        // Qt does not show a child added to a widget that is already on screen, hence show().
        b->show();
        connect(b, &QCheckBox::clicked, this, &SlipFilterPanel::filterClicked);
        operatorBoxes << b;
    }
}

void SlipFilterPanel::layoutOperatorBoxes(bool lastBoxRule)
{
    int height = 113;
    // OperatorBoxPositions returns one point per box and writes the panel height those rows need
    // into height.
    const std::vector<QPoint> pos = OperatorBoxPositions(int(operatorBoxes.size()), width(), lastBoxRule, &height);
    for (int i = 0; i < operatorBoxes.size(); ++i)
        operatorBoxes[i]->move(pos[size_t(i)]);
    // Setting the height only when it differs stops the resize it causes from setting it again
    // through the dialog's event filter.
    if (this->height() != height)
        setFixedHeight(height);
}

void SlipFilterPanel::resetFilter()
{
    // While the three are blocked the reset emits no change signal; the caller rebuilds the list
    // itself afterwards.
    const QSignalBlocker b1(RzEdit1), b2(RzDateTimePicker1), b3(RzDateTimePicker2);
    RzEdit1->clear();
    const QDate today = QDate::currentDate();
    // The range runs from the first of the current month to today.
    RzDateTimePicker1->setDate(dates::monthStart(today));
    RzDateTimePicker2->setDate(today);
}

SlipFilter SlipFilterPanel::filter() const
{
    SlipFilter f;
    f.number = RzEdit1->text();
    f.awaitingHandIn = RzCheckBox1->isChecked();
    f.awaitingReview = RzCheckBox2->isChecked();
    f.handedIn = RzCheckBox3->isChecked();
    f.from = RzDateTimePicker1->date();
    f.to = RzDateTimePicker2->date();
    // Only ticked operator boxes contribute, so none ticked leaves operators empty.
    for (QCheckBox *b : operatorBoxes)
        if (b->isChecked())
            f.operators << b->property("Tag").toLongLong();
    return f;
}

// ---------------------------------------------------------------- the slip grid

std::vector<ui::GridColumn> SlipColumns(bool withMark)
{
    std::vector<ui::GridColumn> cols;
    // The mark column reads ifsel through SlipMarked and carries the footer label.
    if (withMark)
        cols.push_back(ui::GridColumn(QStringLiteral("select"), QStringLiteral("选择"), 40)
                           .computed([](const ui::GridRow &r) -> QVariant {
                               return SlipMarked(r.str(QStringLiteral("ifsel")));
                           })
                           .withFormat(QStringLiteral("check"))
                           .aligned(Qt::AlignCenter)
                           .textFooter(QStringLiteral("合计")));
    ui::GridColumn number(QStringLiteral("paymentno"), QStringLiteral("交款单号"), 150);
    ui::GridColumn name(QStringLiteral("opername"), QStringLiteral("交款人"), 80);
    // The 合计 label sits in the first column and the row count in the second, whether or not the
    // mark column is there.
    if (withMark) {
        number.countFooter();
    } else {
        number.textFooter(QStringLiteral("合计"));
        name.countFooter();
    }
    cols.push_back(number);
    cols.push_back(name);
    // status is shown as its text, computed for each row.
    cols.push_back(ui::GridColumn(QStringLiteral("stsste"), QStringLiteral("状态"), 60)
                       .computed([](const ui::GridRow &r) -> QVariant {
                           return SlipStatusText(int(r.toInt(QStringLiteral("status"))));
                       }));
    cols.push_back(ui::GridColumn(QStringLiteral("optime"), QStringLiteral("操作时间"), 110)
                       .withFormat(QStringLiteral("yyyy年mm月dd日")));
    // The total column is shown in red and summed into its footer.
    cols.push_back(ui::GridColumn(QStringLiteral("totel"), QStringLiteral("总金额"), 80)
                       .withFormat(QStringLiteral("0.00"))
                       .colored(Qt::red, true)
                       .sumFooter(QStringLiteral("0.00")));
    cols.push_back(ui::GridColumn(QStringLiteral("examineid"), QStringLiteral("审核人"), 80));
    cols.push_back(ui::GridColumn(QStringLiteral("payeeid"), QStringLiteral("收款人"), 80));
    cols.push_back(ui::GridColumn(QStringLiteral("examinetime"), QStringLiteral("审核时间"), 180));
    cols.push_back(ui::GridColumn(QStringLiteral("payeetime"), QStringLiteral("交款时间"), 180));
    return cols;
}

} // namespace settlement

// ---------------------------------------------------------------- the dialog

TFrm_jkqr::TFrm_jkqr(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_jkqr"));
    setWindowTitle(QStringLiteral("交款确认"));
    setSizeGripEnabled(true);
    resize(1000, 560);

    // false: this dialog's panel has no 已确认 box.
    RzPanel2 = new SlipFilterPanel(this, false);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    DBGridEh1 = new ui::ListGrid(Splitter1);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(SlipColumns(true));
    RzPanel4 = new QWidget(Splitter1);
    RzPanel4->setObjectName(QStringLiteral("RzPanel4"));
    DBGridEh2 = new ui::ListGrid(RzPanel4);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns(CashBookColumns(QStringLiteral("相关单据"), QStringLiteral("发生金额"), QStringLiteral("操作时间"),
                                          QStringLiteral("yyyy年mm月dd日")));
    auto *dl = new QVBoxLayout(RzPanel4);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->addWidget(DBGridEh2);
    Splitter1->addWidget(DBGridEh1);
    Splitter1->addWidget(RzPanel4);
    // The slip grid takes three parts of the width and the detail panel two.
    Splitter1->setStretchFactor(0, 3);
    Splitter1->setStretchFactor(1, 2);

    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    const QList<QPushButton *> buttons = ui::AddPanelButtons(
        RzPanel1, {{"RzBitBtn4", QStringLiteral("全选")}, {"RzBitBtn3", QStringLiteral("全不选")},
                   {"RzBitBtn2", QStringLiteral("确认")}, {"RzBitBtn1", QStringLiteral("关闭")}});
    // The buttons come back in the order they were listed.
    RzBitBtn4 = buttons[0];
    RzBitBtn3 = buttons[1];
    RzBitBtn2 = buttons[2];
    RzBitBtn1 = buttons[3];

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel2);
    vl->addWidget(Splitter1, 1);
    vl->addWidget(RzPanel1);

    auto action = [this](QMenu *menu, const char *name, const QString &text, std::function<void()> fn) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::move(fn));
        return a;
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = action(PopupMenu1, "N1", QStringLiteral("选择"), [this] { ToggleCurrentMark(false); });
    PopupMenu1->addSeparator();
    N3 = action(PopupMenu1, "N3", QStringLiteral("全部选择"), [this] { SetAllMarks(true); });
    N4 = action(PopupMenu1, "N4", QStringLiteral("全部不选"), [this] { SetAllMarks(false); });
    PopupMenu1->addSeparator();
    // Shows or hides the detail panel together with its grid.
    N6 = action(PopupMenu1, "N6", QStringLiteral("查看交款单"), [this] { RzPanel4->setVisible(!RzPanel4->isVisible()); });
    N7 = action(PopupMenu1, "N7", QStringLiteral("当时应交"), [this] { N7Click(); });
    PopupMenu1->addSeparator();
    N15 = action(PopupMenu1, "N15", QStringLiteral("导出..."), [this] { N15Click(); });
    DBGridEh1->setPopupMenu(PopupMenu1);
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TFrm_jkqr::PopupMenu1Popup);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N8 = action(PopupMenu2, "N8", QStringLiteral("查看相关单据"), [this] { N8Click(); });
    N9 = PopupMenu2->addSeparator();
    N9->setObjectName(QStringLiteral("N9"));
    N10 = PopupMenu2->addMenu(QStringLiteral("相关操作"));
    N10->setObjectName(QStringLiteral("N10"));
    N11 = PopupMenu2->addMenu(QStringLiteral("相关单据"));
    N11->setObjectName(QStringLiteral("N11"));
    // The separator and both submenus stay hidden until PopupMenu2Popup finds a waybill row.
    N9->setVisible(false);
    N10->menuAction()->setVisible(false);
    N11->menuAction()->setVisible(false);
    PopupMenu2->addSeparator();
    N13 = action(PopupMenu2, "N13", QStringLiteral("导出..."), [this] { N13Click(); });
    PopupMenu2->addSeparator();
    N18 = action(PopupMenu2, "N18", QStringLiteral("打印交款单"), [this] { PrintSlip(ReportAction::Preview); });
    N17 = action(PopupMenu2, "N17", QStringLiteral("设计交款单"), [this] { PrintSlip(ReportAction::Design); });
    DBGridEh2->setPopupMenu(PopupMenu2);
    connect(PopupMenu2, &QMenu::aboutToShow, this, &TFrm_jkqr::PopupMenu2Popup);

    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_jkqr::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { SetAllMarks(false); });
    connect(RzBitBtn4, &QPushButton::clicked, this, [this] { SetAllMarks(true); });
    connect(RzPanel2, &SlipFilterPanel::numberChanged, this, &TFrm_jkqr::BuildList);
    // A status box decides whether confirming is allowed, so the button state is updated before
    // the rebuild.
    connect(RzPanel2, &SlipFilterPanel::filterClicked, this, [this] {
        UpdateConfirmState();
        BuildList();
    });
    connect(DBGridEh1, &ui::ListGrid::cellClicked, this, [this](int row, const QString &field) {
        // Clicks on a closed or empty list do nothing.
        if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty())
            return;
        DBGridEh1->setCurrentRow(row);
        // A click in the mark column flips the mark and reloads the details; a click in any other
        // column just shows that slip's rows.
        if (field == u"select")
            ToggleCurrentMark(true);
        else
            LoadSlipDetails();
    });
    connect(DBGridEh2, &ui::ListGrid::rowDoubleClicked, this, [this](int) { N8Click(); });
    // The dialog watches the panel's resizes so it can lay out the operator boxes again.
    RzPanel2->installEventFilter(this);
}

void TFrm_jkqr::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    // m_shown limits FormShow to the first show; later shows keep the filter as it was.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

bool TFrm_jkqr::eventFilter(QObject *obj, QEvent *ev)
{
    // Before the first show there are no operator boxes to place.
    if (obj == RzPanel2 && ev->type() == QEvent::Resize && m_shown)
        RzPanel2->layoutOperatorBoxes(true);
    return ui::Dialog::eventFilter(obj, ev);
}

void TFrm_jkqr::FormShow()
{
    colourPanel(RzPanel1, CurrentStyleColor());
    colourPanel(RzPanel2, CurrentStyleColor());
    // The marks of an earlier use are cleared on every slip.
    SetAllSlipMarks(frm_dm->ADOC, false);
    RzPanel2->createOperatorBoxes(frm_dm->ADOC);
    RzPanel2->layoutOperatorBoxes(true);
    // setChecked emits no clicked, so these calls and resetFilter cause no rebuild. BuildList
    // below runs once, with 待审核 ticked and the other two unticked; in that state
    // UpdateConfirmState would also enable 确认.
    RzPanel2->RzCheckBox2->setChecked(true);
    RzPanel2->RzCheckBox3->setChecked(false);
    RzPanel2->RzCheckBox1->setChecked(false);
    RzPanel2->resetFilter();
    RzBitBtn2->setEnabled(true);
    BuildList();
}

void TFrm_jkqr::BuildList()
{
    SlipFilter f = RzPanel2->filter();
    // m_markedOnly is true only while a confirmation is running.
    f.markedOnly = m_markedOnly;
    DBGridEh1->open(frm_dm->ADOC, ConfirmationSlipsQuery(f));
    // Recorded right after opening, so a confirmation takes the slips the operator last saw
    // listed.
    m_listedSlips = ListedIds(*DBGridEh1);
    // The details follow every opening of the list, for the slip then
    // current (the first).
    LoadSlipDetails();
}

void TFrm_jkqr::LoadSlipDetails()
{
    // With no current slip the detail grid is closed rather than left showing an earlier slip's
    // rows.
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0) {
        DBGridEh2->close();
        return;
    }
    DBGridEh2->open(frm_dm->ADOC, SlipRowsQuery(DBGridEh1->currentId()));
}

void TFrm_jkqr::UpdateConfirmState()
{
    // Confirming is allowed only when 待审核 is ticked and 已交款 is not.
    RzBitBtn2->setEnabled(!RzPanel2->RzCheckBox3->isChecked() && RzPanel2->RzCheckBox2->isChecked());
}

void TFrm_jkqr::ToggleCurrentMark(bool loadDetails)
{
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    // The row is remembered because BuildList reopens the list; afterwards it is clamped to the
    // last row in case the list got shorter.
    const int row = DBGridEh1->currentRow();
    ToggleSlipMark(frm_dm->ADOC, DBGridEh1->currentId());
    BuildList();
    DBGridEh1->setCurrentRow(std::min(row, DBGridEh1->rowCount() - 1));
    // BuildList has loaded the details of the first row; only with loadDetails are they reloaded
    // for the restored row.
    if (loadDetails)
        LoadSlipDetails();
}

void TFrm_jkqr::SetAllMarks(bool marked)
{
    // The marks are written even when the list is closed; only the rebuild is skipped then.
    SetAllSlipMarks(frm_dm->ADOC, marked);
    if (!DBGridEh1->isOpen())
        return;
    const int row = DBGridEh1->currentRow();
    BuildList();
    if (row >= 0 && DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentRow(std::min(row, DBGridEh1->rowCount() - 1));
}

void TFrm_jkqr::RzBitBtn2Click()
{
    // Without a logged-in operator nothing is confirmed.
    if (OperatorId == 0) {
        ErrorBox(QStringLiteral("您没有操作权限"));
        return;
    }
    if (!DBGridEh1->isOpen()) {
        ErrorBox(QStringLiteral("没有选择交款清单，不能进行确认！"));
        return;
    }
    // The list restricted to its marked slips.
    m_markedOnly = true;
    BuildList();
    // lift restores the full list, and every way out below calls it.
    auto lift = [this] {
        m_markedOnly = false;
        BuildList();
    };
    // An empty restricted list means no slip is marked.
    if (DBGridEh1->isEmpty()) {
        lift();
        ErrorBox(QStringLiteral("先选择要确认的清单后方可进行确认！"));
        return;
    }
    if (ConfirmBox(QStringLiteral("确认要对交款单进行确认吗？")) != ui::IdYes) {
        lift();
        return;
    }
    // The marked slips as the restricted list showed them at the question.
    const QList<qint64> ids = m_listedSlips;
    // The button is disabled while ConfirmSlips runs and enabled again on every outcome, failure
    // included.
    RzBitBtn2->setEnabled(false);
    const QDateTime when = QDateTime::currentDateTime();
    try {
        const ConfirmResult r = ConfirmSlips(frm_dm->ADOC, ids, when);
        const QString outcome = ConfirmOutcomeText(r);
        // An empty outcome text means full success. When no slip was confirmed the text is shown
        // as an error, otherwise as information.
        if (outcome.isEmpty())
            InfoBox(QStringLiteral("操作成功！"));
        else if (r.confirmed == 0)
            ErrorBox(outcome);
        else
            InfoBox(outcome);
    } catch (const std::exception &) {
        // Any std::exception ends in one failure message, and the full list is still restored
        // below.
        ErrorBox(QStringLiteral("操作失败！"));
    }
    RzBitBtn2->setEnabled(true);
    lift();
}

void TFrm_jkqr::PopupMenu1Popup()
{
    // The item's text follows the current slip's ifsel mark through SlipMarked; with no current
    // row it keeps its last text.
    if (DBGridEh1->currentRow() >= 0)
        N1->setText(SlipMarked(DBGridEh1->currentValue(QStringLiteral("ifsel")).toString()) ? QStringLiteral("选择")
                                                                                            : QStringLiteral("不选"));
}

void TFrm_jkqr::PopupMenu2Popup()
{
    // With no current detail row the items keep whatever visibility they last had.
    if (!DBGridEh2->isOpen() || DBGridEh2->isEmpty() || DBGridEh2->currentRow() < 0)
        return;
    const bool waybill = DBGridEh2->currentValue(QStringLiteral("xgtype")).toString() == DocumentType::Waybill;
    N9->setVisible(waybill);
    N10->menuAction()->setVisible(waybill);
    N11->menuAction()->setVisible(waybill);
    // Both submenus are rebuilt for the current waybill each time the menu opens.
    if (waybill) {
        const qint64 id = DBGridEh2->currentValue(QStringLiteral("xgid")).toLongLong();
        BuildWaybillOperationsMenu(N10, id);
        BuildWaybillQueriesMenu(N11, id);
    }
}

void TFrm_jkqr::N7Click()
{
    // On an empty list there is no slip whose dues could be shown.
    if (!DBGridEh1->isOpen() || DBGridEh1->currentRow() < 0)
        return;
    // The due-then view is given the slip's operator, its id and its optime, all read from the
    // current slip row.
    ShowPaymentDueThen(this, DBGridEh1->currentValue(QStringLiteral("operid")).toLongLong(), DBGridEh1->currentId(),
                       dates::fromDb(DBGridEh1->currentValue(QStringLiteral("optime")).toString()));
}

void TFrm_jkqr::N15Click()
{
    // The file name is today's date as yyMMdd, then the operator name, then a fixed suffix.
    ExportGrid(DBGridEh1, QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd")) + OperatorName
                              + QStringLiteral("交款确认单"));
}

void TFrm_jkqr::N13Click()
{
    // The date in this file name is the current slip's optime, not today.
    const QDateTime t = dates::fromDb(DBGridEh1->currentValue(QStringLiteral("optime")).toString());
    ExportGrid(DBGridEh2, t.toString(QStringLiteral("yyMMdd")) + OperatorName + QStringLiteral("交款单"));
}

void TFrm_jkqr::PrintSlip(int action)
{
    // A closed detail grid does nothing; an empty one gets a message that differs between design
    // and preview.
    if (!DBGridEh2->isOpen())
        return;
    if (DBGridEh2->isEmpty()) {
        ErrorBox(action == ReportAction::Design ? QStringLiteral("没有选择项目！")
                                                : QStringLiteral("没有选择相应的交款项目！"));
        return;
    }
    PrintPaymentList(*DBGridEh2, action);
}

void TFrm_jkqr::N8Click()
{
    if (!DBGridEh2->isOpen() || DBGridEh2->currentRow() < 0)
        return;
    // xgtype and xgid name the related document of the current row.
    OpenDocument(DBGridEh2->currentValue(QStringLiteral("xgtype")).toString(),
                 DBGridEh2->currentValue(QStringLiteral("xgid")).toLongLong());
}

void OpenPaymentConfirmation(QWidget *parent)
{
    // The dialog lives on the stack, and exec blocks until it closes.
    TFrm_jkqr f(parent);
    f.exec();
}
