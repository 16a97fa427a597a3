#include "freight/queries/Zcdcx.h"

#include "freight/masterdata/Clmng.h"
#include "freight/settlement/VipjsOps.h"
#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Lookups.h"
#include "freight/shell/Operview.h"
#include "platform/text/Dates.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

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

    // Filters.
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFixedHeight(76);
    const int H = 22, Y1 = 12, Y2 = 42;
    auto label = [&](const QString &text, int x, int y, QWidget *buddy) {
        auto *l = new QLabel(text, RzPanel1);
        l->setGeometry(x, y, 66, H);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(buddy);
        return l;
    };
    RzEdit1 = new QLineEdit(RzPanel1);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setGeometry(78, Y1, 150, H);
    label(QStringLiteral("装车单号"), 6, Y1, RzEdit1);
    RzButtonEdit1 = new QLineEdit(RzPanel1);
    RzButtonEdit1->setObjectName(QStringLiteral("RzButtonEdit1"));
    RzButtonEdit1->setGeometry(316, Y1, 128, H);
    label(QStringLiteral("使用车辆"), 244, Y1, RzButtonEdit1);
    RzButtonEdit1Btn = new QToolButton(RzPanel1);
    RzButtonEdit1Btn->setObjectName(QStringLiteral("RzButtonEdit1Btn"));
    RzButtonEdit1Btn->setText(QStringLiteral("…"));
    RzButtonEdit1Btn->setToolTip(QStringLiteral("从车辆列表中选择车辆"));
    RzButtonEdit1Btn->setGeometry(445, Y1, 22, H);
    RzButtonEdit1Btn->setFocusPolicy(Qt::NoFocus);
    RzComboBox1 = new QComboBox(RzPanel1);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setGeometry(554, Y1, 130, H);
    label(QStringLiteral("装车网点"), 482, Y1, RzComboBox1);
    RzComboBox2 = new QComboBox(RzPanel1);
    RzComboBox2->setObjectName(QStringLiteral("RzComboBox2"));
    RzComboBox2->setGeometry(772, Y1, 130, H);
    label(QStringLiteral("到货网点"), 700, Y1, RzComboBox2);

    auto picker = [&](const char *name, int x) {
        auto *d = new QDateEdit(RzPanel1);
        d->setObjectName(QString::fromLatin1(name));
        d->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
        d->setCalendarPopup(true);
        d->setGeometry(x, Y2, 150, H);
        return d;
    };
    RzDateTimePicker1 = picker("RzDateTimePicker1", 78);
    label(QStringLiteral("装车时间"), 6, Y2, RzDateTimePicker1);
    RzDateTimePicker2 = picker("RzDateTimePicker2", 316);
    label(QStringLiteral("至"), 244, Y2, RzDateTimePicker2);

    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(QueryColumns());

    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, RzPanel2);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(75, 25);
        b->setAutoDefault(false);
        return b;
    };
    RzBitBtn2 = button("RzBitBtn2", QStringLiteral("查看"));
    RzBitBtn1 = button("RzBitBtn1", QStringLiteral("关闭"));
    auto *bl = new QHBoxLayout(RzPanel2);
    bl->setContentsMargins(10, 8, 6, 8);
    bl->setSpacing(6);
    bl->addStretch();
    bl->addWidget(RzBitBtn2);
    bl->addWidget(RzBitBtn1);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel1);
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(RzPanel2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("查看装车单"));
    N1->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addSeparator();
    N3 = PopupMenu1->addAction(QStringLiteral("导出..."));
    N3->setObjectName(QStringLiteral("N3"));
    DBGridEh1->setPopupMenu(PopupMenu1);

    // Every filter runs the query as it changes.
    connect(RzEdit1, &QLineEdit::textChanged, this, &TFrm_zcdcx::RzEdit1Change);
    connect(RzButtonEdit1, &QLineEdit::textChanged, this, &TFrm_zcdcx::RzEdit1Change);
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, &TFrm_zcdcx::RzEdit1Change);
    connect(RzComboBox2, &QComboBox::currentIndexChanged, this, &TFrm_zcdcx::RzEdit1Change);
    connect(RzDateTimePicker1, &QDateEdit::dateChanged, this, &TFrm_zcdcx::RzEdit1Change);
    connect(RzDateTimePicker2, &QDateEdit::dateChanged, this, &TFrm_zcdcx::RzEdit1Change);
    setEnterTarget(RzDateTimePicker2, RzEdit1);
    connect(RzButtonEdit1Btn, &QToolButton::clicked, this, &TFrm_zcdcx::RzButtonEdit1ButtonClick);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_zcdcx::RzBitBtn2Click);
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
    m_showing = true;
    RzComboBox2->clear();
    RzComboBox2->addItems(LoadingDestinations(frm_dm->ADOC));
    RzComboBox1->clear();
    RzComboBox1->addItems(LoadingBranches(frm_dm->ADOC));
    RzEdit1->clear();
    RzComboBox1->setCurrentIndex(-1);
    RzComboBox2->setCurrentIndex(-1);
    RzButtonEdit1->clear();
    RzButtonEdit1Tag = 0;
    const QDate today = QDate::currentDate();
    RzDateTimePicker1->setDate(QDate(today.year(), today.month(), 1));
    RzDateTimePicker2->setDate(today);
    m_showing = false;
    RzEdit1Change();
    RzEdit1->setFocus();
}

LoadingQueryFilter TFrm_zcdcx::filter() const
{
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
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    ShowLoadingList(DBGridEh1->currentId());
}

void TFrm_zcdcx::RzButtonEdit1ButtonClick()
{
    if (const std::optional<CarPick> pick = PickVehicle(this)) {
        {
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
    ExportGrid(DBGridEh1, dates::toChineseDate(QDate::currentDate()) + QStringLiteral("装车单查询结果"));
}

void OpenLoadingQuery(QWidget *parent)
{
    TFrm_zcdcx f(parent);
    f.exec();
}
