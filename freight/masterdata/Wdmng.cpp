/*
 * The branch list dialog, built on MasterList: setup() gives the base its window, control names,
 * search hint, warning and five columns, and the constructor copies the buttons and actions the
 * base creates into the named members the rest of the form uses. The overrides are the base's
 * hooks. refresh opens the grid with BranchListQuery for the search text. addRecord and editRecord
 * fill and run TFrm_wdinfo. The delete hooks pair a check, a question and the deletion itself,
 * each returning an empty string to go on or the message to show. PickBranch and OpenBranchList
 * run the same form as a picker or for maintenance.
 */
#include "freight/masterdata/Wdmng.h"

#include "freight/masterdata/VipmngOps.h"
#include "freight/masterdata/Wdinfo.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Writers.h"
#include "platform/ui/ListGrid.h"

#include <QLineEdit>

using namespace common;

using namespace masterdata;

namespace {

// The fixed look of the list; in the footer, netno shows 合计 and netname shows the row count.
masterdata::MasterListSetup setup()
{
    masterdata::MasterListSetup s;
    s.objectName = "Frm_wdmng";
    s.title = QStringLiteral("网点管理");
    s.minimumSize = QSize(551, 120);
    s.size = QSize(720, 460);
    s.searchWidth = 200;
    s.hint = QStringLiteral("可查找网点代码、网点名称、助记码，直接输入即可过滤");
    s.hintStyle = QStringLiteral("color: red;");
    s.warning = QStringLiteral("为防止错误，一般请勿设置此页面相关信息");
    s.addName = "RzBitBtn2";
    s.editName = "RzBitBtn3";
    s.closeName = "RzBitBtn1";
    s.exportName = "N10";
    s.deleteName = "N6";
    s.deleteAllName = "N7";
    s.columns = {
        ui::GridColumn(QStringLiteral("netno"), QStringLiteral("网点代码"), 80).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("netname"), QStringLiteral("网点名称"), 130).countFooter(),
        ui::GridColumn(QStringLiteral("netshotname"), QStringLiteral("网点简称"), 70),
        ui::GridColumn(QStringLiteral("Mnemoniccode"), QStringLiteral("助记码"), 90),
        ui::GridColumn(QStringLiteral("netcompanyname"), QStringLiteral("公司名称"), 220),
    };
    s.right = QStringLiteral("网点管理");
    s.exportTitle = QStringLiteral("网点列表");
    return s;
}

} // namespace

// The base builds every control from setup(); these assignments only give the base's buttons and
// actions the member names the form's other code uses.
TFrm_wdmng::TFrm_wdmng(QWidget *parent) : masterdata::MasterList(parent, setup())
{
    RzBitBtn2 = m_addButton;
    RzBitBtn3 = m_editButton;
    RzBitBtn1 = m_closeButton;
    N1 = m_add;
    N2 = m_edit;
    N10 = m_export;
    N6 = m_delete;
    N7 = m_deleteAll;
}

// LoadRemoteBranches runs before the base closes, whatever r is, so a pick, Esc and 关闭 all end in
// the reload.
void TFrm_wdmng::done(int r)
{
    // The list grid keeps its rows, so a picker's opener still reads the pick.
    LoadRemoteBranches();
    ui::Dialog::done(r);
}

// Each call reruns the query with the current search text; an empty text lists every branch except
// the local one.
void TFrm_wdmng::refresh()
{
    openList(BranchListQuery(RzEdit1->text()));
}

// The id comes out of the grid as a 64-bit value and is narrowed to int, which is what NetPick
// holds.
NetPick TFrm_wdmng::currentPick() const
{
    NetPick p;
    if (DBGridEh1->currentRow() < 0)
        return p;
    p.id = int(DBGridEh1->currentValue(QStringLiteral("id")).toLongLong());
    p.netno = DBGridEh1->currentValue(QStringLiteral("netno")).toString();
    p.netname = DBGridEh1->currentValue(QStringLiteral("netname")).toString();
    p.netshotname = DBGridEh1->currentValue(QStringLiteral("netshotname")).toString();
    p.sfpra1 = DBGridEh1->currentValue(QStringLiteral("sfpra1")).toInt();
    p.fcpra1 = DBGridEh1->currentValue(QStringLiteral("fcpra1")).toInt();
    return p;
}

// A new branch: editId 0 makes the dialog add a row, the number field gets ProposeBranchNumber
// (e.g. "2058" when 2057 is the greatest whole number), and the other fields and both refund-item
// values start empty or 0.
void TFrm_wdmng::addRecord()
{
    TFrm_wdinfo f(this);
    f.editId = 0;
    f.RE_netno->setText(ProposeBranchNumber(frm_dm->ADOC));
    f.RE_netname->clear();
    f.RE_netshotname->clear();
    f.RE_Mnemoniccode->clear();
    f.RE_netcompanyname->clear();
    f.setRefundItems(0, 0);
    f.exec();
}

// With no current row nothing is filled and editId is not set here, so the dialog runs with its
// own initial values.
void TFrm_wdmng::editRecord()
{
    TFrm_wdinfo f(this);
    if (DBGridEh1->currentRow() >= 0) {
        auto value = [this](const char *field) { return DBGridEh1->currentValue(QString::fromLatin1(field)).toString(); };
        f.RE_netno->setText(value("netno"));
        // The name first: its change proposes a mnemonic, which the stored one replaces.
        f.RE_netname->setText(value("netname"));
        f.RE_netshotname->setText(value("netshotname"));
        f.RE_Mnemoniccode->setText(value("Mnemoniccode"));
        f.RE_netcompanyname->setText(value("netcompanyname"));
        // The current row's id, so that saving updates this row instead of adding one.
        f.editId = int(DBGridEh1->currentId());
        f.setRefundItems(DBGridEh1->currentValue(QStringLiteral("sfpra1")).toInt(),
                         DBGridEh1->currentValue(QStringLiteral("fcpra1")).toInt());
    }
    f.exec();
}

namespace {
// BranchInUse serves both the check before the question and the deletion; BranchesInUse does the
// same for deleting all.
const QString BranchInUse = QStringLiteral("本网点已经使用，不能删除！");
const QString BranchesInUse = QStringLiteral("已有网点被使用，不能全部删除！");
} // namespace

// Checked by the current name before the question is asked; deleteCurrent checks again inside its
// transaction, because a waybill can be booked while the question is open.
QString TFrm_wdmng::deleteBlocked()
{
    const QString name = DBGridEh1->currentValue(QStringLiteral("netname")).toString();
    return BranchUsedByWaybill(frm_dm->ADOC, name) ? BranchInUse : QString();
}

QString TFrm_wdmng::deleteQuestion()
{
    const QString name = DBGridEh1->currentValue(QStringLiteral("netname")).toString();
    return QStringLiteral("确认要删除网点") + name + QStringLiteral("吗？");
}

// False from DeleteBranch means that a waybill named the branch by the time of the delete, so the
// same in-use message is returned.
QString TFrm_wdmng::deleteCurrent()
{
    return DeleteBranch(frm_dm->ADOC, int(DBGridEh1->currentId())) ? QString() : BranchInUse;
}

// Any waybill at all blocks deleting all, not only a waybill that names one of the listed
// branches.
QString TFrm_wdmng::deleteAllBlocked()
{
    return AnyWaybill(frm_dm->ADOC) ? BranchesInUse : QString();
}

QString TFrm_wdmng::deleteAllQuestion()
{
    return QStringLiteral("确认要删除全部网点吗？");
}

// m_listed holds the ids the list showed. A count, even 0, converts to true and means success;
// nullopt, when a waybill exists, gives the message.
QString TFrm_wdmng::deleteListed()
{
    return DeleteListedBranches(frm_dm->ADOC, RzEdit1->text(), m_listed) ? QString() : BranchesInUse;
}

// Picker mode: see the pick protocol in the header.
std::optional<NetPick> PickBranch(QWidget *parent)
{
    return masterdata::RunPicker<TFrm_wdmng>(parent);
}

void OpenBranchList(QWidget *parent)
{
    masterdata::RunMaintenance<TFrm_wdmng>(parent);
}
