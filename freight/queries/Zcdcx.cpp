/*
 * Dialog that lists the loading lists matching its filter fields and opens the chosen one in the
 * loading-list view. Every filter change funnels into RzEdit1Change, which closes the grid and
 * reopens it with LoadingQuery built from filter(). FormShow resets all filters on each show under
 * the m_showing guard, then runs that query once. The 查看 button, a double click and the menu's
 * 查看装车单 all go through RzBitBtn2Click.
 */
#include "freight/queries/Zcdcx.h"

#include "freight/masterdata/Clmng.h"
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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

using namespace text;

using namespace common;

using namespace queries;

using namespace masterdata;

namespace {

std::vector<ui::GridColumn> QueryColumns()
{
    const QString money = QStringLiteral("0.00");
    return {
        ui::GridColumn(QStringLiteral("zcdh"), QStringLiteral("装车单号"), 120).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("stsstr"), QStringLiteral("状态"), 64)
            .computed([](const ui::GridRow &) -> QVariant { return QStringLiteral("已装车"); })
            .countFooter(),
        ui::GridColumn(QStringLiteral("gz"), QStringLiteral("挂账"), 56)
            .computed([](const ui::GridRow &r) -> QVariant {
                // 挂账 is computed per row from the boolean column ifjs, which the select * of
                // LoadingQuery supplies. The 状态 column above has no field behind it and shows 已装车
                // on every row, and its footer counts the rows.
                return LoadingListSettledText(r.toBool(QStringLiteral("ifjs")));
            }),
        ui::GridColumn(QStringLiteral("zcwd"), QStringLiteral("装车网点"), 80),
        ui::GridColumn(QStringLiteral("dhwd"), QStringLiteral("到货网点"), 80),
        ui::GridColumn(QStringLiteral("vin"), QStringLiteral("车牌号"), 80),
        ui::GridColumn(QStringLiteral("siji"), QStringLiteral("司机"), 64),
        ui::GridColumn(QStringLiteral("dhr"), QStringLiteral("点货人"), 64),
        ui::GridColumn(QStringLiteral("totelnum"), QStringLiteral("货物件数"), 64).sumFooter(),
        ui::GridColumn(QStringLiteral("zcfff"), QStringLiteral("装车方费用"), 80).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("recff"), QStringLiteral("卸车方费用"), 80).withFormat(money).sumFooter(money),
        ui::GridColumn(QStringLiteral("totelhs"), QStringLiteral("总票数"), 56).sumFooter(),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("装车时间"), 140),
    };
}

} // namespace

TFrm_zcdcx::TFrm_zcdcx(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_zcdcx"));
    setWindowTitle(QStringLiteral("装车单查询"));
    setSizeGripEnabled(true);
    resize(1060, 600);

    // Top filter panel, 76 pixels high, holding two rows of controls at Y1 and Y2.
    RzPanel1 = ui::AddFilterPanel(this, 76);

    // Filters.
    const int H = 22, Y1 = 12, Y2 = 42;
    // Each caption is 66 pixels wide, placed to the left of its control and passed that control as
    // buddy.
    auto label = [&](const QString &text, int x, int y, QWidget *buddy) {
        return ui::AddCaption(RzPanel1, text, QRect(x, y, 66, H), buddy);
    };
    RzEdit1 = ui::AddControl<QLineEdit>(RzPanel1, "RzEdit1", QRect(78, Y1, 150, H));
    ui::setHalfWidthEntry(RzEdit1);   // a loading-list number as stored
    label(QStringLiteral("装车单号"), 6, Y1, RzEdit1);
    // The vehicle box is matched by its text as the plate number (vin). The id the picker stores
    // in RzButtonEdit1Tag is not read by filter().
    RzButtonEdit1 = ui::AddControl<QLineEdit>(RzPanel1, "RzButtonEdit1", QRect(316, Y1, 128, H));
    label(QStringLiteral("使用车辆"), 244, Y1, RzButtonEdit1);
    RzButtonEdit1Btn = ui::AddFindButton(RzPanel1, "RzButtonEdit1Btn", QRect(445, Y1, 22, H),
                                         QStringLiteral("从车辆列表中选择车辆"));
    RzComboBox1 = ui::AddControl<QComboBox>(RzPanel1, "RzComboBox1", QRect(554, Y1, 130, H));
    label(QStringLiteral("装车网点"), 482, Y1, RzComboBox1);
    RzComboBox2 = ui::AddControl<QComboBox>(RzPanel1, "RzComboBox2", QRect(772, Y1, 130, H));
    label(QStringLiteral("到货网点"), 700, Y1, RzComboBox2);

    // The two dates bound the loading time. FormShow sets them to the first of the current month
    // and to today.
    RzDateTimePicker1 = ui::AddLongDateEdit(RzPanel1, "RzDateTimePicker1", QRect(78, Y2, 150, H));
    label(QStringLiteral("装车时间"), 6, Y2, RzDateTimePicker1);
    RzDateTimePicker2 = ui::AddLongDateEdit(RzPanel1, "RzDateTimePicker2", QRect(316, Y2, 150, H));
    label(QStringLiteral("至"), 244, Y2, RzDateTimePicker2);

    const ui::ListFrame frame = ui::FinishListFrame(this, RzPanel1);
    RzPanel2 = frame.bottom;
    DBGridEh1 = frame.grid;
    DBGridEh1->setColumns(QueryColumns());

    const QList<QPushButton *> buttons = ui::AddPanelButtons(
        RzPanel2, {{"RzBitBtn2", QStringLiteral("查看")}, {"RzBitBtn1", QStringLiteral("关闭")}});
    RzBitBtn2 = buttons[0];
    RzBitBtn1 = buttons[1];

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("查看装车单"));
    N1->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addSeparator();
    N3 = PopupMenu1->addAction(QStringLiteral("导出..."));
    N3->setObjectName(QStringLiteral("N3"));
    DBGridEh1->setPopupMenu(PopupMenu1);

    // Every filter runs the query as it changes.
    auto *typing = new ui::TypingSearch(this, [this] { RzEdit1Change(); });
    // The two text boxes go through TypingSearch, which calls RzEdit1Change for them. The combo
    // boxes and the dates call it directly on each change.
    typing->watch(RzEdit1);
    typing->watch(RzButtonEdit1);
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, &TFrm_zcdcx::RzEdit1Change);
    connect(RzComboBox2, &QComboBox::currentIndexChanged, this, &TFrm_zcdcx::RzEdit1Change);
    connect(RzDateTimePicker1, &QDateEdit::dateChanged, this, &TFrm_zcdcx::RzEdit1Change);
    connect(RzDateTimePicker2, &QDateEdit::dateChanged, this, &TFrm_zcdcx::RzEdit1Change);
    setEnterTarget(RzDateTimePicker2, RzEdit1);
    connect(RzButtonEdit1Btn, &QToolButton::clicked, this, &TFrm_zcdcx::RzButtonEdit1ButtonClick);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_zcdcx::RzBitBtn2Click);
    // A double click acts on the grid's current row; the row index the signal passes is ignored.
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { RzBitBtn2Click(); });
    connect(N1, &QAction::triggered, this, &TFrm_zcdcx::RzBitBtn2Click);
    connect(N3, &QAction::triggered, this, &TFrm_zcdcx::N3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_zcdcx::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    FormShow();
}

void TFrm_zcdcx::FormShow()
{
    for (QWidget *p : {RzPanel1, RzPanel2})
        colourPanel(p, CurrentStyleColor());
    // While m_showing is set, each clear, addItems, setCurrentIndex and setDate below returns
    // early from RzEdit1Change. The query therefore runs once, at the end, with the finished
    // filters.
    m_showing = true;
    RzComboBox2->clear();
    // Both drop-downs are refilled on every show, so branches added since the last show appear.
    // Index -1 afterwards leaves their text empty, which Condition treats as any.
    RzComboBox2->addItems(LoadingDestinations(frm_dm->ADOC));
    RzComboBox1->clear();
    RzComboBox1->addItems(LoadingBranches(frm_dm->ADOC));
    RzEdit1->clear();
    RzComboBox1->setCurrentIndex(-1);
    RzComboBox2->setCurrentIndex(-1);
    RzButtonEdit1->clear();
    RzButtonEdit1Tag = 0;
    const QDate today = QDate::currentDate();
    // Default window: the first day of this month to today, both days whole. On the 17th, for
    // example, it spans the 1st 00:00 to the 18th 00:00.
    RzDateTimePicker1->setDate(dates::monthStart(today));
    RzDateTimePicker2->setDate(today);
    m_showing = false;
    RzEdit1Change();
    RzEdit1->setFocus();
}

LoadingQueryFilter TFrm_zcdcx::filter() const
{
    // The raw texts are passed on; trimming and the empty-means-any rule are applied in Condition.
    LoadingQueryFilter f;
    f.number = RzEdit1->text();
    f.vin = RzButtonEdit1->text();
    f.loadingBranch = RzComboBox1->currentText();
    f.destination = RzComboBox2->currentText();
    f.from = RzDateTimePicker1->date();
    f.to = RzDateTimePicker2->date();
    return f;
}

void TFrm_zcdcx::RzEdit1Change()
{
    if (m_showing)
        return;   // the filters are being prepared; the query runs once they are
    DBGridEh1->close();
    DBGridEh1->open(frm_dm->ADOC, LoadingQuery(filter()));
}

void TFrm_zcdcx::RzBitBtn2Click()
{
    // Without an open grid and a current row nothing happens, so a double click on an empty list
    // opens nothing.
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    ShowLoadingList(DBGridEh1->currentId());
}

void TFrm_zcdcx::RzButtonEdit1ButtonClick()
{
    if (const std::optional<CarPick> pick = PickVehicle(this)) {
        {
            // The blocker keeps this text change from reaching TypingSearch, so the explicit
            // RzEdit1Change below is the only query run. That call runs even when the picker is
            // cancelled.
            const QSignalBlocker block(RzButtonEdit1);
            RzButtonEdit1->setText(pick->vin);
        }
        RzButtonEdit1Tag = pick->id;
        RzComboBox1->setFocus();
    }
    RzEdit1Change();
}

void TFrm_zcdcx::N3Click()
{
    // The export name is today's date in Chinese form followed by 装车单查询结果.
    ExportGrid(DBGridEh1, dates::toChineseDate(QDate::currentDate()) + QStringLiteral("装车单查询结果"));
}

void OpenLoadingQuery(QWidget *parent)
{
    // Modal: the dialog lives on the stack and the call returns when it closes; nothing is handed
    // back.
    TFrm_zcdcx f(parent);
    f.exec();
}
