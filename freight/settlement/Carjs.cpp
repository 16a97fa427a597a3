/*
 * Dialog for settling a vehicle's loading lists. The user picks a vehicle, by typing into a box
 * with a drop-down of matches or through the vehicle picker, narrows by destination and status,
 * marks lists and hands the marked ids to the settlement dialog. RzButtonEdit1Tag holds the chosen
 * vehicle's id and keys the list query. RzComboBox2Change is the one place that reopens the list,
 * and it keeps the list closed while no vehicle is chosen. Marks are stored in the database, and
 * each opening or reload records the marks shown in m_markedShown, which 结算 uses.
 */
#include "freight/settlement/Carjs.h"

#include "freight/masterdata/Clmng.h"
#include "freight/settlement/Carjsover.h"
#include "freight/settlement/VipjsOps.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Messages.h"
#include "freight/common/RelatedDocuments.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListFrame.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace common;

using namespace masterdata;

using namespace settlement;

namespace {

std::vector<ui::GridColumn> ListColumns()
{
    const QString money = QStringLiteral("0.00");
    return {
        ui::GridColumn(QStringLiteral("select"), QStringLiteral("选择"), 40)
            .withFormat(QStringLiteral("check"))
            .aligned(Qt::AlignCenter)
            .textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("zcdh"), QStringLiteral("装车单号"), 120).countFooter(),
        ui::GridColumn(QStringLiteral("ysje"), QStringLiteral("应付金额"), 80)
            .withFormat(money).colored(Qt::red, true).sumFooter(money).footerStyle(Qt::red, true),
        ui::GridColumn(QStringLiteral("zcdsts"), QStringLiteral("状态"), 70)
            .computed([](const ui::GridRow &r) -> QVariant {
                // 状态 is derived from the numeric status column. The 选择 column above shows the
                // stored mark "select" as a check box, and a click on that cell toggles it.
                return LoadingListStatusText(int(r.toInt(QStringLiteral("status"))));
            }),
        ui::GridColumn(QStringLiteral("zcwd"), QStringLiteral("装车网点"), 80),
        ui::GridColumn(QStringLiteral("dhwd"), QStringLiteral("到货网点"), 80),
        ui::GridColumn(QStringLiteral("vin"), QStringLiteral("车牌号"), 80),
        ui::GridColumn(QStringLiteral("siji"), QStringLiteral("司机"), 64),
        ui::GridColumn(QStringLiteral("dhr"), QStringLiteral("点货人"), 64),
        ui::GridColumn(QStringLiteral("totelnum"), QStringLiteral("货物件数"), 64).sumFooter(),
        ui::GridColumn(QStringLiteral("totelhs"), QStringLiteral("总票数"), 56).sumFooter(),
        ui::GridColumn(QStringLiteral("zcfff"), QStringLiteral("装车方付运费"), 90).withFormat(money).colored(Qt::red, true),
        ui::GridColumn(QStringLiteral("recff"), QStringLiteral("卸车方付运费"), 90)
            .withFormat(money).colored(Qt::red, true).sumFooter(money),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("装车时间"), 110).withFormat(QStringLiteral("yyyy年mm月dd日")),
        ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作人"), 70),
    };
}

} // namespace

TFrm_carjs::TFrm_carjs(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_carjs"));
    setWindowTitle(QStringLiteral("装车单结算"));
    setSizeGripEnabled(true);
    resize(1060, 600);

    // Filters.
    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    // Fixed-height filter panel with two rows at Y1 and Y2. Its controls are placed by absolute
    // geometry rather than by a layout.
    RzPanel2->setFixedHeight(72);
    const int H = 22, Y1 = 12, Y2 = 42;
    auto label = [&](const QString &text, int x, int y, int w, QWidget *buddy) {
        return ui::AddCaption(RzPanel2, text, QRect(x, y, w, H), buddy);
    };
    RzButtonEdit1 = new QLineEdit(RzPanel2);
    RzButtonEdit1->setObjectName(QStringLiteral("RzButtonEdit1"));
    RzButtonEdit1->setGeometry(78, Y1, 150, H);
    label(QStringLiteral("车    辆"), 4, Y1, 70, RzButtonEdit1);
    RzButtonEdit1Btn = ui::AddFindButton(RzPanel2, "RzButtonEdit1Btn", QRect(229, Y1, 22, H),
                                         QStringLiteral("从车辆列表中选择车辆"));
    auto *hint = new QLabel(QStringLiteral("输入车牌照、车辆代码可以查找车辆"), RzPanel2);
    hint->setObjectName(QStringLiteral("RzLabel2"));
    hint->setGeometry(260, Y1, 240, H);
    hint->setStyleSheet(QStringLiteral("color: red;"));

    RzComboBox2 = new QComboBox(RzPanel2);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->setGeometry(78, Y2, 150, H);
    label(QStringLiteral("到货网点"), 4, Y2, 70, RzComboBox2);

    auto *statusLabel = new QLabel(QStringLiteral("状    态"), RzPanel2);
    statusLabel->setGeometry(256, Y2, 60, H);
    statusLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto box = [&](const char *name, const QString &text, int x) {
        auto *b = new QCheckBox(text, RzPanel2);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, Y2, 86, H);
        return b;
    };
    // The three status boxes have no signal of their own wired. filter() reads their state
    // whenever RzComboBox2Change next runs.
    RzCheckBox1 = box("RzCheckBox1", QStringLiteral("已装车"), 324);
    RzCheckBox2 = box("RzCheckBox2", QStringLiteral("已签收"), 410);
    RzCheckBox3 = box("RzCheckBox3", QStringLiteral("全部签收"), 496);

    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(ListColumns());

    // Bottom: the buttons, right-aligned 81 pixels apart.
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    const QList<QPushButton *> buttons = ui::AddPanelButtons(
        RzPanel1, {{"RzBitBtn4", QStringLiteral("全选")}, {"RzBitBtn3", QStringLiteral("全不选")},
                   {"RzBitBtn2", QStringLiteral("结算")}, {"RzBitBtn1", QStringLiteral("关闭")}});
    RzBitBtn4 = buttons[0];
    RzBitBtn3 = buttons[1];
    RzBitBtn2 = buttons[2];
    RzBitBtn1 = buttons[3];

    // Vertical layout: filters on top, the list taking all spare height, buttons at the bottom.
    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel2);
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(RzPanel1);

    // The vehicle drop-down, over the list under the vehicle box.
    DBGridEh2 = new ui::ListGrid(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setColumns({
        ui::GridColumn(QStringLiteral("carno"), QStringLiteral("车辆代码"), 80),
        ui::GridColumn(QStringLiteral("vin"), QStringLiteral("车牌号"), 110),
    });
    DBGridEh2->setFrameShape(QFrame::Box);
    DBGridEh2->hide();

    // The list's menu.
    auto action = [this](const char *name, const QString &text, std::function<void()> fn) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, std::move(fn));
        return a;
    };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N2 = action("N2", QStringLiteral("选择"), [this] { N2Click(); });
    N1 = action("N1", QStringLiteral("查看装车单"), [this] { ShowCurrent(); });
    PopupMenu1->addSeparator();
    N4 = action("N4", QStringLiteral("全部选择"), [this] { MarkAll(true); });
    N5 = action("N5", QStringLiteral("全部不选择"), [this] { MarkAll(false); });
    PopupMenu1->addSeparator();
    N10 = action("N10", QStringLiteral("导出..."), [this] { ExportList(); });
    DBGridEh1->setPopupMenu(PopupMenu1);
    // The first item's text follows the current row's mark: 不选择 for a marked row, 选择 otherwise.
    // Without a current row the previous text stays.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        if (DBGridEh1->isOpen() && !DBGridEh1->isEmpty() && DBGridEh1->currentRow() >= 0)
            N2->setText(DBGridEh1->currentValue(QStringLiteral("select")).toInt() == 1 ? QStringLiteral("不选择")
                                                                                        : QStringLiteral("选择"));
    });

    // Wiring.
    connect(RzButtonEdit1, &QLineEdit::textEdited, this, [this] {
        // A typed text no longer names the chosen vehicle.
        if (RzButtonEdit1Tag != 0) {
            RzButtonEdit1Tag = 0;
            // With the id now 0, RzComboBox2Change only closes the list.
            RzComboBox2Change();
        }
        // The drop-down follows each edit; it requeries with the new text when it is visible.
        requeryDropDown();
    });
    connect(RzButtonEdit1Btn, &QToolButton::clicked, this, &TFrm_carjs::PickVehicleFromList);
    // Enter in the box or in the drop-down takes the drop-down's current vehicle.
    setEnterHandler(RzButtonEdit1, [this] { ChooseFromDropDown(); });
    setEnterHandler(DBGridEh2->view(), [this] { ChooseFromDropDown(); });
    connect(DBGridEh2, &ui::ListGrid::rowDoubleClicked, this, [this](int) { ChooseFromDropDown(); });
    connect(RzComboBox2, &QComboBox::currentIndexChanged, this, [this] { RzComboBox2Change(); });
    // Enter moves on through the destination and the status boxes to "结算".
    setEnterHandler(RzCheckBox3, [this] { RzBitBtn2->setFocus(); });
    connect(DBGridEh1, &ui::ListGrid::cellClicked, this, [this](int, const QString &field) {
        if (field == u"select")
            ToggleCurrentFromCell();
    });
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { ShowCurrent(); });
    // Every opening and reload of the list takes note of the marks it shows.
    connect(DBGridEh1, &ui::ListGrid::reloaded, this, &TFrm_carjs::rememberShownMarks);
    connect(RzBitBtn4, &QPushButton::clicked, this, [this] { MarkAll(true); });
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { MarkAll(false); });
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_carjs::RzBitBtn2Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    // Focus leaving the box for anything but the drop-down, or leaving the drop-down for anything
    // but the box, hides the drop-down. Moving between the two keeps it open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Only moves inside this window count as leaving.
        if (!now || now->window() != this)
            return;
        if (old == RzButtonEdit1 && now != DBGridEh2->view())
            hideDropDown();
        else if (old == DBGridEh2->view() && now != RzButtonEdit1)
            hideDropDown();
    });
    // Both filters are installed so eventFilter can open the drop-down while typing and pass
    // typing on from it.
    RzButtonEdit1->installEventFilter(this);
    DBGridEh2->view()->installEventFilter(this);
}

void TFrm_carjs::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    FormShow();
}

void TFrm_carjs::FormShow()
{
    for (QWidget *p : {RzPanel1, RzPanel2})
        colourPanel(p, CurrentStyleColor());
    // The marks are reset before the list is first opened, so the marks shown and remembered start
    // from that reset.
    ResetUnsettledLoadingListMarks(frm_dm->ADOC);
    {
        // Signals are blocked while the destinations are refilled, so the list is not reopened at
        // each step. The single RzComboBox2Change below does that, and with no vehicle chosen it
        // only closes the list.
        const QSignalBlocker block(RzComboBox2);
        RzComboBox2->clear();
        RzComboBox2->addItems(LoadingDestinations(frm_dm->ADOC));
        RzComboBox2->setCurrentIndex(-1);
    }
    RzButtonEdit1->clear();
    RzButtonEdit1Tag = 0;
    for (QCheckBox *b : {RzCheckBox1, RzCheckBox2, RzCheckBox3})
        b->setChecked(false);
    hideDropDown();
    RzComboBox2Change();
    RzButtonEdit1->setFocus();
}

bool TFrm_carjs::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == RzButtonEdit1 && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(ev)->key();
        // Any key but Tab, Backtab and Escape opens a hidden drop-down, so leaving the box or
        // cancelling does not pop it up.
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Escape && !DBGridEh2->isVisible())
            showDropDown();
        // Up and Down move focus into the drop-down and are consumed, so the box's cursor does not
        // move.
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            DBGridEh2->view()->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    if (DBGridEh2 && obj == DBGridEh2->view() && ev->type() == QEvent::KeyPress) {
        // Typing in the drop-down types into the vehicle box.
        auto *k = static_cast<QKeyEvent *>(ev);
        // Only printable text is redirected. A copy is sent to the box, which edits as if typed
        // there, and the original is consumed; arrows and Enter stay with the drop-down.
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) {
            RzButtonEdit1->setFocus(Qt::OtherFocusReason);
            QKeyEvent copy(k->type(), k->key(), k->modifiers(), k->text());
            QCoreApplication::sendEvent(RzButtonEdit1, &copy);
            return true;
        }
    }
    return ui::Dialog::eventFilter(obj, ev);
}

// ---------------------------------------------------------------- vehicle box

void TFrm_carjs::showDropDown()
{
    // A fixed spot below the vehicle box, in dialog coordinates; raise keeps it above the list.
    DBGridEh2->setGeometry(78, 39, 230, 220);
    DBGridEh2->show();
    DBGridEh2->raise();
    requeryDropDown();
}

void TFrm_carjs::hideDropDown()
{
    DBGridEh2->hide();
}

void TFrm_carjs::requeryDropDown()
{
    if (!DBGridEh2->isVisible())
        return;   // opened when it is shown
    // Reopened on every call, with the box's current text as the search text.
    DBGridEh2->open(frm_dm->ADOC, IdleVehicleQuery(RzButtonEdit1->text()));
}

void TFrm_carjs::setVehicle(qint64 id, const QString &vin)
{
    // The blocker suppresses textChanged for this programmatic change. setText does not emit
    // textEdited either, so the id set next is not cleared.
    const QSignalBlocker block(RzButtonEdit1);
    RzButtonEdit1->setText(vin);
    RzButtonEdit1Tag = id;
}

void TFrm_carjs::ChooseFromDropDown()
{
    // Enter with the drop-down hidden opens and queries it first. A typed text that finds a
    // vehicle is then taken in one key press, using the drop-down's current row.
    if (!DBGridEh2->isVisible())
        showDropDown();
    // With no row to take, the vehicle is cleared, text and id both, and the list closes.
    if (!DBGridEh2->isOpen() || DBGridEh2->isEmpty() || DBGridEh2->currentRow() < 0) {
        setVehicle(0, QString());
        requeryDropDown();   // the emptied box offers every idle vehicle again
        RzComboBox2Change();
        RzButtonEdit1->setFocus();
        return;
    }
    setVehicle(DBGridEh2->currentId(), DBGridEh2->currentValue(QStringLiteral("vin")).toString());
    hideDropDown();
    RzComboBox2Change();
    RzComboBox2->setFocus();
}

void TFrm_carjs::PickVehicleFromList()
{
    // A cancelled picker keeps the current vehicle. The list is reopened and focus moves on in
    // both cases.
    if (const std::optional<CarPick> pick = PickVehicle(this)) {
        setVehicle(pick->id, pick->vin);
        hideDropDown();
    }
    RzComboBox2Change();
    RzComboBox2->setFocus();
}

// ---------------------------------------------------------------- the list

VehicleListFilter TFrm_carjs::filter() const
{
    VehicleListFilter f;
    f.vehicleId = RzButtonEdit1Tag;
    f.destination = RzComboBox2->currentText();
    f.loaded = RzCheckBox1->isChecked();
    f.signedFor = RzCheckBox2->isChecked();
    f.allSignedFor = RzCheckBox3->isChecked();
    return f;
}

void TFrm_carjs::RzComboBox2Change()
{
    DBGridEh1->close();
    const VehicleListFilter f = filter();
    // Without a chosen vehicle the list stays closed. Any id above zero reopens it with all
    // filters applied.
    if (f.vehicleId <= 0)
        return;
    DBGridEh1->open(frm_dm->ADOC, VehicleSettlementQuery(f));
}

void TFrm_carjs::ToggleCurrentFromCell()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    const int row = DBGridEh1->currentRow();
    ToggleLoadingListMark(frm_dm->ADOC, DBGridEh1->currentId());
    DBGridEh1->reload();
    // The current row is restored after the reload, clamped to the last row in case the reload
    // returned fewer rows.
    DBGridEh1->setCurrentRow(std::min(row, DBGridEh1->rowCount() - 1));
}

void TFrm_carjs::N2Click()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    // Unlike the cell click, this reopens the list through RzComboBox2Change, so the current row
    // is not kept.
    ToggleLoadingListMark(frm_dm->ADOC, DBGridEh1->currentId());
    RzComboBox2Change();
}

void TFrm_carjs::MarkAll(bool marked)
{
    // The database marks change even when the list is closed. Only the reload and the restored
    // current row depend on the list being open.
    SetAllLoadingListMarks(frm_dm->ADOC, marked);
    if (!DBGridEh1->isOpen())
        return;
    const int row = DBGridEh1->currentRow();
    DBGridEh1->reload();
    if (row >= 0 && DBGridEh1->rowCount() > 0)
        DBGridEh1->setCurrentRow(std::min(row, DBGridEh1->rowCount() - 1));
}

void TFrm_carjs::RzBitBtn2Click()
{
    // Settling requires a chosen vehicle id, not just text in the box.
    if (RzButtonEdit1Tag <= 0) {
        ErrorBox(QStringLiteral("请选择车辆。"));
        return;
    }
    // The marks as the list showed them when it was last opened, not as the
    // database holds them now (another copy may have marked lists since).
    const QList<qint64> marked = m_markedShown;
    if (marked.isEmpty()) {
        ErrorBox(QStringLiteral("请选择要结算的单据。"));
        return;
    }
    {
        TFrm_carjsover f(this);
        // The settlement dialog receives the counterpart kind, the vehicle's id and plate, and the
        // marked loading-list ids.
        f.RzNumericEdit3->setIntValue(int(CounterpartKind::Vehicle));
        f.RzNumericEdit4->setIntValue(RzButtonEdit1Tag);
        f.RzBitBtn1Tag = 0;
        f.RE_list = marked;
        f.RzEdit1->setText(RzButtonEdit1->text());
        f.RzEdit1Tag = RzButtonEdit1Tag;
        f.exec();
    }
    // Settled lists leave the list; the others keep their marks.
    RzComboBox2Change();
}

void TFrm_carjs::rememberShownMarks()
{
    // Rebuilt from the rows the list holds at this opening or reload; a closed list leaves it
    // empty.
    m_markedShown.clear();
    if (!DBGridEh1->isOpen())
        return;
    DBGridEh1->forEachRow([this](int, const ui::GridRow &r) {
        // A row counts as marked only when select is exactly 1.
        if (r.toInt(QStringLiteral("select")) == 1)
            m_markedShown << r.toInt(QStringLiteral("id"));
        return true;
    });
}

void TFrm_carjs::ShowCurrent()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    ShowLoadingList(DBGridEh1->currentId());
}

void TFrm_carjs::ExportList()
{
    // The export name is today's date as yyyy-MM-dd followed by 待结算装车单.
    ExportGrid(DBGridEh1, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("待结算装车单"));
}

void OpenVehicleSettlement(QWidget *parent)
{
    TFrm_carjs f(parent);
    f.exec();
}
