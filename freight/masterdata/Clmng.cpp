/*
 * Adapts the shared master list to vehicles. setup supplies the title, widget names, search hint,
 * grid columns and right name, and the constructor maps the base's buttons and actions onto this
 * class's fields. refresh reopens the grid with CarListQuery for the search text, and add and edit
 * open a TFrm_carinfo filled from the current row. Each delete hook returns either an empty string
 * or the message to show. PickVehicle and OpenVehicleList run this same form either as a picker or
 * for maintenance.
 */
#include "freight/masterdata/Clmng.h"

#include "freight/masterdata/Carinfo.h"
#include "freight/common/Dm.h"
#include "freight/common/Lookups.h"
#include "freight/common/Writers.h"
#include "platform/ui/ListGrid.h"

#include <QComboBox>
#include <QLineEdit>

using namespace common;

using namespace masterdata;

namespace {

masterdata::MasterListSetup setup()
{
    masterdata::MasterListSetup s;
    s.objectName = "Frm_clmng";
    s.title = QStringLiteral("车辆管理");
    s.size = QSize(680, 460);
    s.searchWidth = 200;
    s.hint = QStringLiteral("可查找车牌号、车辆代码、联系人、联系电话，直接输入即可过滤");
    s.hintStyle = QStringLiteral("color: red;");
    s.addName = "RzBitBtn3";
    s.editName = "RzBitBtn2";
    s.closeName = "RBBtn_close";
    s.exportName = "N11";
    s.deleteName = "N7";
    s.deleteAllName = "N8";
    // The status column is computed for each row from the stored status number, so the grid shows
    // a name instead of the number.
    s.columns = {
        ui::GridColumn(QStringLiteral("carno"), QStringLiteral("车辆代码"), 80).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("vin"), QStringLiteral("车牌号"), 110).countFooter(),
        ui::GridColumn(QStringLiteral("车辆状态"), QStringLiteral("状态"), 70)
            .computed([](const ui::GridRow &r) -> QVariant { return CarStatusText(int(r.toInt(QStringLiteral("status")))); }),
        ui::GridColumn(QStringLiteral("carhoner"), QStringLiteral("联系人"), 100),
        ui::GridColumn(QStringLiteral("carmobile"), QStringLiteral("联系电话"), 180),
    };
    s.right = QStringLiteral("车辆管理");
    s.exportTitle = QStringLiteral("车辆列表");
    return s;
}

} // namespace

TFrm_clmng::TFrm_clmng(QWidget *parent) : masterdata::MasterList(parent, setup())
{
    RzBitBtn3 = m_addButton;
    RzBitBtn2 = m_editButton;
    RBBtn_close = m_closeButton;
    N1 = m_add;
    N2 = m_edit;
    N11 = m_export;
    N7 = m_delete;
    N8 = m_deleteAll;
}

void TFrm_clmng::refresh()
{
    openList(CarListQuery(RzEdit1->text()));
}

CarPick TFrm_clmng::currentPick() const
{
    CarPick p;
    // When there is no current row, the default CarPick is returned, with id 0 and empty texts.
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

void TFrm_clmng::addRecord()
{
    TFrm_carinfo f(this);
    // The proposed code goes into the code field, which the dialog shows read-only; editId 0 puts
    // the dialog in add mode.
    f.RE_carno->setText(ProposeVehicleCode(frm_dm->ADOC));
    f.editId = 0;
    f.RE_vin->clear();
    f.RE_carmobile->clear();
    f.RE_carhoner->clear();
    f.RCB_status->setCurrentIndex(0);
    f.exec();
}

void TFrm_clmng::editRecord()
{
    TFrm_carinfo f(this);
    // Without a current row nothing is filled in and editId stays 0, so the dialog opens in add
    // mode with blank fields.
    if (DBGridEh1->currentRow() >= 0) {
        auto value = [this](const char *field) { return DBGridEh1->currentValue(QString::fromLatin1(field)).toString(); };
        f.RE_carno->setText(value("carno"));
        f.RE_vin->setText(value("vin"));
        const int status = DBGridEh1->currentValue(QStringLiteral("status")).toInt();
        // A stored status outside the combo's items leaves nothing selected (index -1) instead of
        // picking a wrong status.
        f.RCB_status->setCurrentIndex(status >= 0 && status < f.RCB_status->count() ? status : -1);
        f.RE_carmobile->setText(value("carmobile"));
        f.RE_carhoner->setText(value("carhoner"));
        f.editId = int(DBGridEh1->currentId());
    }
    f.exec();
}

namespace {
const QString VehicleInUse = QStringLiteral("本车辆已经使用过，不能删除！");
const QString VehiclesInUse = QStringLiteral("已有车辆被使用过，不能全部删除！");
} // namespace

QString TFrm_clmng::deleteBlocked()
{
    // The vehicle is blocked when any t_zcd row refers to it through clid; otherwise an empty
    // string is returned.
    return VehicleUsedByLoadingList(frm_dm->ADOC, int(DBGridEh1->currentId())) ? VehicleInUse : QString();
}

QString TFrm_clmng::deleteQuestion()
{
    const QString vin = DBGridEh1->currentValue(QStringLiteral("vin")).toString();
    return QStringLiteral("确认要删除车牌号为") + vin + QStringLiteral("的车辆吗？");
}

QString TFrm_clmng::deleteCurrent()
{
    // DeleteVehicle repeats the check inside its own transaction, so a loading list created after
    // deleteBlocked ran still prevents the delete.
    return DeleteVehicle(frm_dm->ADOC, int(DBGridEh1->currentId())) ? QString() : VehicleInUse;
}

QString TFrm_clmng::deleteAllBlocked()
{
    // Any loading list at all blocks this, even when none of the listed vehicles appears on one.
    return AnyLoadingList(frm_dm->ADOC) ? VehiclesInUse : QString();
}

QString TFrm_clmng::deleteAllQuestion()
{
    return QStringLiteral("确认要删除全部车辆信息吗？");
}

QString TFrm_clmng::deleteListed()
{
    // Only rows that match the search text and were in the shown list (m_listed) are deleted. No
    // value back means a loading list exists; any count, 0 included, gives the empty string.
    return DeleteListedVehicles(frm_dm->ADOC, RzEdit1->text(), m_listed) ? QString() : VehiclesInUse;
}

std::optional<CarPick> PickVehicle(QWidget *parent)
{
    return masterdata::RunPicker<TFrm_clmng>(parent);
}

void OpenVehicleList(QWidget *parent)
{
    masterdata::RunMaintenance<TFrm_clmng>(parent);
}
