#include "freight/queries/Hzcctj.h"

#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "platform/ui/BusyWork.h"
#include "platform/ui/ListFrame.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using namespace common;

using namespace queries;

namespace {

// Two-line titles: the group caption over the column caption; the first
// three columns have one caption over both lines. The footer of a figure
// column is its total with each loading list counted once (ReadTripTotals),
// not the sum of the rows shown, which holds the year's lists twice when
// the months and the "合计" rows are shown together; empty without a list.
std::vector<ui::GridColumn> TripColumns(const TripFigures *totals = nullptr)
{
    const QString money = QStringLiteral("0.00");
    const QString whole = QStringLiteral("0");
    const TripFigures t = totals ? *totals : TripFigures();
    auto figure = [&](const char *field, const QString &title, int width, const QString &format, qint64 total) {
        return ui::GridColumn(QString::fromLatin1(field), title, width)
            .withFormat(format)
            .textFooter(totals ? ui::formatGridValue(QVariant(total), format) : QString())
            .footerAligned(Qt::AlignRight | Qt::AlignVCenter);
    };
    const QString out = QStringLiteral("发车统计"), in = QStringLiteral("接车统计"), both = QStringLiteral("合计");
    const QString amount = QStringLiteral("\n金额"), trips = QStringLiteral("\n车次");
    return {
        ui::GridColumn(QStringLiteral("vin"), QStringLiteral("车牌号"), 90).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("netname"), QStringLiteral("网点名称"), 90).countFooter(),
        ui::GridColumn(QStringLiteral("itemname"), QStringLiteral("月份"), 56),
        figure("je1", out + amount, 90, money, t.je1),
        figure("num1", out + trips, 60, whole, t.num1),
        figure("je2", in + amount, 90, money, t.je2),
        figure("num2", in + trips, 60, whole, t.num2),
        figure("je3", both + amount, 90, money, t.je3()),
        figure("num3", both + trips, 60, whole, t.num3()),
    };
}

// The choice of a box: empty for its first entry and for no selection.
QString Chosen(const QComboBox *box)
{
    return box->currentIndex() > 0 ? box->currentText() : QString();
}

} // namespace

TFrm_hzcctj::TFrm_hzcctj(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_hzcctj"));
    setWindowTitle(QStringLiteral("出车统计汇总"));
    setSizeGripEnabled(true);
    resize(760, 560);

    RzPanel1 = ui::AddFilterPanel(this, 46);

    // The three boxes in one row.
    const int H = 22, Y = 12;
    auto box = [&](const char *name, const QString &caption, int x) {
        auto *c = ui::AddControl<QComboBox>(RzPanel1, name, QRect(x + 68, Y, 130, H));
        c->setMaxVisibleItems(15);
        ui::AddCaption(RzPanel1, caption, QRect(x, Y, 62, H), c);
        return c;
    };
    RzComboBox1 = box("RzComboBox1", QStringLiteral("汇总网点"), 6);
    RzComboBox2 = box("RzComboBox2", QStringLiteral("汇总时间"), 222);
    RzComboBox3 = box("RzComboBox3", QStringLiteral("汇总车辆"), 438);

    const ui::ListFrame frame = ui::FinishListFrame(this, RzPanel1);
    RzPanel2 = frame.bottom;
    DBGridEh1 = frame.grid;
    DBGridEh1->setColumns(TripColumns());
    DBGridEh1->view()->horizontalHeader()->setMinimumHeight(2 * DBGridEh1->view()->fontMetrics().height() + 8);

    // Buttons from the right, 81 pixels apart: 关闭, 汇总, 查询.
    const QList<QPushButton *> buttons = ui::AddPanelButtons(
        RzPanel2, {{"RzBitBtn3", QStringLiteral("查询")}, {"RzBitBtn2", QStringLiteral("汇总")},
                   {"RzBitBtn1", QStringLiteral("关闭")}});
    RzBitBtn3 = buttons[0];
    RzBitBtn2 = buttons[1];
    RzBitBtn1 = buttons[2];

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("导出..."));
    N1->setObjectName(QStringLiteral("N1"));
    DBGridEh1->setPopupMenu(PopupMenu1);

    for (QComboBox *c : {RzComboBox1, RzComboBox2, RzComboBox3})
        connect(c, &QComboBox::currentIndexChanged, this, &TFrm_hzcctj::RzBitBtn3Click);
    setEnterTarget(RzComboBox1, RzComboBox2);
    setEnterTarget(RzComboBox2, RzComboBox3);
    setEnterTarget(RzComboBox3, RzComboBox1);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrm_hzcctj::RzBitBtn3Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_hzcctj::RzBitBtn2Click);
    connect(N1, &QAction::triggered, this, &TFrm_hzcctj::N1Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_hzcctj::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    FormShow();
}

void TFrm_hzcctj::FormShow()
{
    for (QWidget *p : {RzPanel1, RzPanel2})
        colourPanel(p, CurrentStyleColor());
    m_showing = true;
    RzComboBox1->clear();
    RzComboBox1->addItem(TripAllBranchesText);
    for (const Tnetfk &b : RemoteBranches)
        RzComboBox1->addItem(b.netname);
    RzComboBox2->clear();
    RzComboBox2->addItem(TripAllPeriodsText);
    RzComboBox2->addItems(TripPeriodNames());
    RzComboBox3->clear();
    RzComboBox3->addItem(TripAllVehiclesText);
    RzComboBox3->addItems(TripVehiclePlates(frm_dm->ADOC));
    for (QComboBox *c : {RzComboBox1, RzComboBox2, RzComboBox3})
        c->setCurrentIndex(-1);
    m_showing = false;
    DBGridEh1->close();
    RzComboBox1->setFocus();
}

TripFilter TFrm_hzcctj::filter() const
{
    TripFilter f;
    f.branch = Chosen(RzComboBox1);
    f.period = Chosen(RzComboBox2);
    f.vin = Chosen(RzComboBox3);
    return f;
}

void TFrm_hzcctj::RzBitBtn3Click()
{
    if (m_showing)
        return;   // the boxes are being filled; the grid starts empty
    DBGridEh1->close();
    const TripFilter f = filter();
    // The footer's totals and the rows come from one read of the table.
    db::ReadTransaction read(frm_dm->ADOC);
    const TripFigures totals = ReadTripTotals(frm_dm->ADOC, f);
    QHeaderView *header = DBGridEh1->view()->horizontalHeader();
    QList<int> widths;
    for (int i = 0; i < header->count(); ++i)
        widths << header->sectionSize(i);
    DBGridEh1->setColumns(TripColumns(&totals));
    for (int i = 0; i < widths.size() && i < header->count(); ++i)
        header->resizeSection(i, widths[i]);
    DBGridEh1->open(frm_dm->ADOC, TripStatisticsQuery(f));
}

void TFrm_hzcctj::RzBitBtn2Click()
{
    RzBitBtn2->setEnabled(false);
    RzBitBtn3->setEnabled(false);
    // A database failure ends the rebuild with the error message; the
    // buttons come back either way so that the form stays usable.
    struct Enable {
        TFrm_hzcctj *f;
        ~Enable()
        {
            f->RzBitBtn2->setEnabled(true);
            f->RzBitBtn3->setEnabled(true);
        }
    } enable{this};
    // The list reads its rows as they scroll in: it lets go of the old rows
    // before they are deleted.
    DBGridEh1->close();
    QStringList branches;
    for (const Tnetfk &b : RemoteBranches)
        branches << b.netname;
    ui::WithBusyWork(frm_dm->ADOC, QStringLiteral("正在汇总，请稍候……"), [&] {
        RebuildTripStatistics(frm_dm->ADOC, QDate::currentDate().year(), branches, LocalNetName);
    });
    RzBitBtn3Click();
}

void TFrm_hzcctj::N1Click()
{
    ExportGrid(DBGridEh1, QStringLiteral("出车汇总统计"));
}

void OpenTripStatistics(QWidget *parent)
{
    TFrm_hzcctj f(parent);
    f.exec();
}
