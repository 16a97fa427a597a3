/*
 * Builds and runs the vehicle dialog. The constructor lays out the code, plate, contact, phone and
 * status fields with OK and cancel buttons. showEvent colours the panels and puts focus on the
 * plate, and RBB_okClick hands the entries to SaveVehicle. The opener sets editId and fills the
 * fields before showing the dialog; editId 0 means adding, and after each successful add the form
 * clears itself and proposes the next code, so several vehicles can be entered in one go. In edit
 * mode a successful save closes the dialog with accept.
 */
#include "freight/masterdata/Carinfo.h"

#include "freight/masterdata/CarinfoOps.h"
#include "freight/masterdata/ClmngOps.h"
#include "freight/masterdata/MasterList.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Messages.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>

using namespace common;

using namespace masterdata;

TFrm_carinfo::TFrm_carinfo(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_carinfo"));
    setWindowTitle(QStringLiteral("车辆信息"));

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("RzPanel1"));
    RE_carno = masterdata::AddLineEdit(m_panel, "RE_carno", 10);
    // The code is never typed: it is either the value from ProposeVehicleCode or the code stored
    // for the vehicle being edited.
    RE_carno->setReadOnly(true);
    RE_vin = masterdata::AddLineEdit(m_panel, "RE_vin", 10);
    RE_carhoner = masterdata::AddLineEdit(m_panel, "RE_carhoner", 20);
    RE_carmobile = masterdata::AddLineEdit(m_panel, "RE_carmobile", 50);
    // The plate and the phone: full-width digits and letters are stored half-width.
    for (QLineEdit *e : {RE_vin, RE_carmobile})
        ui::setHalfWidthEntry(e);
    RCB_status = new QComboBox(m_panel);
    RCB_status->setObjectName(QStringLiteral("RCB_status"));
    // The items are added for 0 to 2 in order, so the combo's index equals the status number that
    // SaveVehicle stores.
    for (int s = 0; s <= 2; ++s)
        RCB_status->addItem(VehicleStatusName(s));

    masterdata::FieldGrid grid(m_panel);
    grid.addRow(QStringLiteral("车辆代码"), RE_carno, false);
    grid.addRow(QStringLiteral("车  牌  号"), RE_vin, true);
    grid.addRow(QStringLiteral("联  系  人"), RE_carhoner, false);
    grid.addRow(QStringLiteral("联系电话"), RE_carmobile, false);
    grid.addRow(QStringLiteral("车辆状态"), RCB_status, false);
    grid.layout()->setColumnMinimumWidth(1, 220);

    const masterdata::DialogButtons buttons = masterdata::AddDialogButtons(this, "RzBitBtn2", QStringLiteral("取消"));
    m_buttons = buttons.panel;
    RBB_ok = buttons.ok;
    RzBitBtn2 = buttons.cancel;
    masterdata::StackDialogPanels(this, m_panel, m_buttons);

    masterdata::SetTabChain({RE_carno, RE_vin, RE_carhoner, RE_carmobile, RCB_status, RBB_ok, RzBitBtn2});
    // Enter in the status box saves, as "确认" does.
    setEnterHandler(RCB_status, [this] { RBB_okClick(); });

    connect(RBB_ok, &QPushButton::clicked, this, &TFrm_carinfo::RBB_okClick);
    connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_carinfo::showEvent(QShowEvent *e)
{
    // The panels are coloured again on every show, so a style colour changed since the last
    // opening is used.
    colourPanel(m_panel, CurrentStyleColor());
    colourPanel(m_buttons, CurrentStyleColor());
    ui::Dialog::showEvent(e);
    // Focus is set after the base showEvent has run, so it lands on the plate field once the
    // dialog is visible.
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

    // The button stays disabled for the whole save, even while an ErrorBox is open. The scope
    // guard enables it again on every return path.
    RBB_ok->setEnabled(false);
    auto enable = qScopeGuard([this] { RBB_ok->setEnabled(true); });
    switch (SaveVehicle(frm_dm->ADOC, in)) {
    case CarSaveResult::Empty:
        ErrorBox(QStringLiteral("车辆代码或车牌号为空！"));
        // The code field is read-only, so focus goes to the plate, the field the user can actually
        // fix.
        RE_vin->setFocus();
        return;
    case CarSaveResult::DuplicateEdit:
        ErrorBox(QStringLiteral("车辆信息已经存在！"));
        return;
    case CarSaveResult::DuplicateAdd:
        ErrorBox(QStringLiteral("车辆代码已经存在！"));
        // The proposed code was taken after it was proposed, so a fresh proposal replaces it and
        // pressing 确认 again can succeed.
        RE_carno->setText(ProposeVehicleCode(frm_dm->ADOC));
        return;
    case CarSaveResult::Gone:
        ErrorBox(QStringLiteral("该车辆已被删除，不能保存修改！"));
        return;
    case CarSaveResult::Saved:
        break;
    }
    // An edit ends with accept. An add keeps the dialog open and resets it for the next vehicle.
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
