#include "freight/masterdata/Clmng.h"

#include "freight/masterdata/Carinfo.h"
#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Lookups.h"
#include "freight/shell/Messages.h"
#include "freight/shell/Writers.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString Right = QStringLiteral("车辆管理");
}

TFrm_clmng::TFrm_clmng(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_clmng"));
    setWindowTitle(QStringLiteral("车辆管理"));
    setSizeGripEnabled(true);
    resize(680, 460);

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("RzPanel1"));
    auto *label = new QLabel(QStringLiteral("搜索条件"), m_top);
    RzEdit1 = new QLineEdit(m_top);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setMinimumWidth(200);
    label->setBuddy(RzEdit1);
    auto *hint = new QLabel(QStringLiteral("可查找车牌号、车辆代码、联系人、联系电话，直接输入即可过滤"), m_top);
    hint->setObjectName(QStringLiteral("RzLabel2"));
    hint->setStyleSheet(QStringLiteral("color: red;"));
    auto *tl = new QHBoxLayout(m_top);
    tl->setContentsMargins(10, 8, 10, 8);
    tl->addWidget(label);
    tl->addWidget(RzEdit1);
    tl->addSpacing(12);
    tl->addWidget(hint);
    tl->addStretch();

    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({
        ui::GridColumn(QStringLiteral("carno"), QStringLiteral("车辆代码"), 80).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("vin"), QStringLiteral("车牌号"), 110).countFooter(),
        ui::GridColumn(QStringLiteral("车辆状态"), QStringLiteral("状态"), 70)
            .computed([](const ui::GridRow &r) -> QVariant { return CarStatusText(int(r.toInt(QStringLiteral("status")))); }),
        ui::GridColumn(QStringLiteral("carhoner"), QStringLiteral("联系人"), 100),
        ui::GridColumn(QStringLiteral("carmobile"), QStringLiteral("联系电话"), 180),
    });

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("RzPanel2"));
    RzBitBtn3 = new QPushButton(QStringLiteral("添加"), m_bottom);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    RzBitBtn2 = new QPushButton(QStringLiteral("修改"), m_bottom);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RBBtn_close = new QPushButton(QStringLiteral("关闭"), m_bottom);
    RBBtn_close->setObjectName(QStringLiteral("RBBtn_close"));
    for (QPushButton *b : {RzBitBtn3, RzBitBtn2, RBBtn_close})
        b->setAutoDefault(false);
    auto *bl = new QHBoxLayout(m_bottom);
    bl->setContentsMargins(10, 8, 10, 8);
    bl->addStretch();
    bl->addWidget(RzBitBtn3);
    bl->addWidget(RzBitBtn2);
    bl->addWidget(RBBtn_close);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(m_top);
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(m_bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const char *name, const QString &text, void (TFrm_clmng::*slot)()) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N1 = action("N1", QStringLiteral("添加"), &TFrm_clmng::RzBitBtn3Click);
    N2 = action("N2", QStringLiteral("修改"), &TFrm_clmng::RzBitBtn2Click);
    PopupMenu1->addSeparator();
    N11 = action("N11", QStringLiteral("导出..."), &TFrm_clmng::N11Click);
    PopupMenu1->addSeparator();
    N7 = action("N7", QStringLiteral("删除"), &TFrm_clmng::N7Click);
    N8 = action("N8", QStringLiteral("全部删除"), &TFrm_clmng::N8Click);
    DBGridEh1->setPopupMenu(PopupMenu1);

    // Enter in the search box does nothing.
    setEnterHandler(RzEdit1, [] {});
    connect(RzEdit1, &QLineEdit::textChanged, this, &TFrm_clmng::refresh);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrm_clmng::RzBitBtn3Click);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_clmng::RzBitBtn2Click);
    connect(RBBtn_close, &QPushButton::clicked, this, &QDialog::reject);
    DBGridEh1->view()->viewport()->installEventFilter(this);
}

void TFrm_clmng::showEvent(QShowEvent *e)
{
    colourPanel(m_top, CurrentStyleColor());
    colourPanel(m_bottom, CurrentStyleColor());
    ui::Dialog::showEvent(e);
    const bool may = UserHasRight(Right);
    RzBitBtn3->setEnabled(may);
    RzBitBtn2->setEnabled(may);
    const QSignalBlocker block(RzEdit1);
    RzEdit1->clear();
    refresh();
    RzEdit1->setFocus();
}

bool TFrm_clmng::eventFilter(QObject *obj, QEvent *ev)
{
    if (DBGridEh1 && obj == DBGridEh1->view()->viewport() && ev->type() == QEvent::MouseButtonDblClick) {
        DBGridEh1DblClick();
        return true;
    }
    return ui::Dialog::eventFilter(obj, ev);
}

void TFrm_clmng::refresh()
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_carinfo");
    q.where = CarSearchCondition();
    q.params.bind(QStringLiteral("p"), CarSearchPattern(RzEdit1->text()));
    DBGridEh1->open(frm_dm->ADOC, q);
}

CarPick TFrm_clmng::currentPick() const
{
    CarPick p;
    if (DBGridEh1->currentRow() < 0)
        return p;
    p.id = int(DBGridEh1->currentValue(QStringLiteral("id")).toLongLong());
    p.carno = DBGridEh1->currentValue(QStringLiteral("carno")).toString();
    p.vin = DBGridEh1->currentValue(QStringLiteral("vin")).toString();
    p.carhoner = DBGridEh1->currentValue(QStringLiteral("carhoner")).toString();
    p.carmobile = DBGridEh1->currentValue(QStringLiteral("carmobile")).toString();
    p.status = DBGridEh1->currentValue(QStringLiteral("status")).toInt();
    return p;
}

void TFrm_clmng::DBGridEh1DblClick()
{
    if (pickTag == 2) {
        pickTag = 1;
        accept();
        return;
    }
    if (!UserHasRight(Right))
        return;
    if (DBGridEh1->isEmpty())
        RzBitBtn3Click();
    else
        RzBitBtn2Click();
}

void TFrm_clmng::RzBitBtn3Click()
{
    if (!UserHasRight(Right))
        return;
    TFrm_carinfo f(this);
    f.RE_carno->setText(ProposeVehicleCode(frm_dm->ADOC));
    f.editId = 0;
    f.RE_vin->clear();
    f.RE_carmobile->clear();
    f.RE_carhoner->clear();
    f.RCB_status->setCurrentIndex(0);
    f.exec();
    refresh();
}

void TFrm_clmng::RzBitBtn2Click()
{
    if (!UserHasRight(Right))
        return;
    TFrm_carinfo f(this);
    if (DBGridEh1->currentRow() >= 0) {
        auto value = [this](const char *field) { return DBGridEh1->currentValue(QString::fromLatin1(field)).toString(); };
        f.RE_carno->setText(value("carno"));
        f.RE_vin->setText(value("vin"));
        const int status = DBGridEh1->currentValue(QStringLiteral("status")).toInt();
        f.RCB_status->setCurrentIndex(status >= 0 && status < f.RCB_status->count() ? status : -1);
        f.RE_carmobile->setText(value("carmobile"));
        f.RE_carhoner->setText(value("carhoner"));
        f.editId = int(DBGridEh1->currentId());
    }
    f.exec();
    refresh();
}

void TFrm_clmng::N7Click()
{
    if (!UserHasRight(Right) || DBGridEh1->currentRow() < 0)
        return;
    const int id = int(DBGridEh1->currentId());
    if (VehicleUsedByLoadingList(frm_dm->ADOC, id)) {
        ErrorBox(QStringLiteral("本车辆已经使用过，不能删除！"));
        return;
    }
    const QString vin = DBGridEh1->currentValue(QStringLiteral("vin")).toString();
    if (ConfirmBox(QStringLiteral("确认要删除车牌号为") + vin + QStringLiteral("的车辆吗？")) != 6)
        return;
    DeleteVehicle(frm_dm->ADOC, id);
    refresh();
}

void TFrm_clmng::N8Click()
{
    if (!UserHasRight(Right))
        return;
    if (AnyLoadingList(frm_dm->ADOC)) {
        ErrorBox(QStringLiteral("已有车辆被使用过，不能全部删除！"));
        return;
    }
    if (ConfirmBox(QStringLiteral("确认要删除全部车辆信息吗？")) != 6)
        return;
    DeleteListedVehicles(frm_dm->ADOC, RzEdit1->text());
    refresh();
}

void TFrm_clmng::N11Click()
{
    ExportGrid(DBGridEh1, QStringLiteral("车辆列表"));
}

std::optional<CarPick> PickVehicle(QWidget *parent)
{
    TFrm_clmng f(parent);
    f.pickTag = 2;
    f.exec();
    if (f.pickTag != 1)
        return std::nullopt;
    return f.currentPick();
}

void OpenVehicleList(QWidget *parent)
{
    TFrm_clmng f(parent);
    f.pickTag = 0;
    f.exec();
}
