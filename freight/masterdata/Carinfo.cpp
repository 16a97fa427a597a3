#include "freight/masterdata/Carinfo.h"

#include "freight/masterdata/CarinfoOps.h"
#include "freight/masterdata/ClmngOps.h"
#include "freight/shell/Codes.h"
#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

TFrm_carinfo::TFrm_carinfo(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_carinfo"));
    setWindowTitle(QStringLiteral("车辆信息"));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("RzPanel1"));
    auto edit = [this](const char *name, int maxLength) {
        auto *e = new QLineEdit(m_panel);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        return e;
    };
    RE_carno = edit("RE_carno", 10);
    RE_carno->setReadOnly(true);
    RE_vin = edit("RE_vin", 10);
    RE_carhoner = edit("RE_carhoner", 20);
    RE_carmobile = edit("RE_carmobile", 50);
    RCB_status = new QComboBox(m_panel);
    RCB_status->setObjectName(QStringLiteral("RCB_status"));
    for (int s = 0; s <= 2; ++s)
        RCB_status->addItem(VehicleStatusName(s));

    auto *grid = new QGridLayout(m_panel);
    grid->setContentsMargins(16, 16, 16, 12);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    int row = 0;
    auto addRow = [&](const QString &caption, QWidget *field, bool required) {
        auto *label = new QLabel(caption, m_panel);
        label->setBuddy(field);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        if (required) {
            auto *mark = new QLabel(QStringLiteral("*"), m_panel);
            mark->setStyleSheet(QStringLiteral("color: red;"));
            grid->addWidget(mark, row, 2);
        }
        ++row;
    };
    addRow(QStringLiteral("车辆代码"), RE_carno, false);
    addRow(QStringLiteral("车  牌  号"), RE_vin, true);
    addRow(QStringLiteral("联  系  人"), RE_carhoner, false);
    addRow(QStringLiteral("联系电话"), RE_carmobile, false);
    addRow(QStringLiteral("车辆状态"), RCB_status, false);
    grid->setColumnMinimumWidth(1, 220);

    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("RzPanel2"));
    RBB_ok = new QPushButton(QStringLiteral("确认"), m_buttons);
    RBB_ok->setObjectName(QStringLiteral("RBB_ok"));
    RBB_ok->setAutoDefault(false);
    RzBitBtn2 = new QPushButton(QStringLiteral("取消"), m_buttons);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn2->setAutoDefault(false);
    auto *bl = new QHBoxLayout(m_buttons);
    bl->setContentsMargins(12, 8, 12, 8);
    bl->addStretch();
    bl->addWidget(RBB_ok);
    bl->addWidget(RzBitBtn2);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(m_panel);
    vl->addWidget(m_buttons);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    QWidget *order[] = {RE_carno, RE_vin, RE_carhoner, RE_carmobile, RCB_status, RBB_ok, RzBitBtn2};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // Enter in the status box saves, as "确认" does.
    setEnterHandler(RCB_status, [this] { RBB_okClick(); });

    connect(RBB_ok, &QPushButton::clicked, this, &TFrm_carinfo::RBB_okClick);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_carinfo::showEvent(QShowEvent *e)
{
    colourPanel(m_panel, CurrentStyleColor());
    colourPanel(m_buttons, CurrentStyleColor());
    ui::Dialog::showEvent(e);
    RE_vin->setFocus();
}

void TFrm_carinfo::RBB_okClick()
{
    CarInput in;
    in.id = editId;
    in.carno = RE_carno->text();
    in.vin = RE_vin->text();
    in.carhoner = RE_carhoner->text();
    in.carmobile = RE_carmobile->text();
    in.status = RCB_status->currentIndex();

    RBB_ok->setEnabled(false);
    auto enable = qScopeGuard([this] { RBB_ok->setEnabled(true); });
    switch (SaveVehicle(frm_dm->ADOC, in)) {
    case CarSaveResult::Empty:
        ErrorBox(QStringLiteral("车辆代码或车牌号为空！"));
        RE_vin->setFocus();
        return;
    case CarSaveResult::DuplicateEdit:
        ErrorBox(QStringLiteral("车辆信息已经存在！"));
        return;
    case CarSaveResult::DuplicateAdd:
        ErrorBox(QStringLiteral("车辆代码已经存在！"));
        RE_carno->setText(ProposeVehicleCode(frm_dm->ADOC));
        return;
    case CarSaveResult::Saved:
        break;
    }
    if (editId != 0) {
        accept();
        return;
    }
    // Ready for the next vehicle.
    RE_carno->setText(ProposeVehicleCode(frm_dm->ADOC));
    RE_vin->clear();
    RE_carmobile->clear();
    RE_carhoner->clear();
    RCB_status->setCurrentIndex(0);
    RE_vin->setFocus();
}
