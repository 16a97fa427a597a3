/*
 * Configures the shared MasterList as the member list and supplies its member-specific actions.
 * setup() gives the list its title, columns, search hint and the object names of its buttons and
 * menu entries. The constructor then exposes the base's widgets under those names. Add and edit
 * open TFrm_vipinfo, prefilled from ProposeMember or from the current grid row, and deletions go
 * through the VipmngOps functions. PickMember and OpenMemberList run the same form either as a
 * picker or for maintenance.
 */
#include "freight/masterdata/Vipmng.h"

#include "freight/masterdata/Vipinfo.h"
#include "freight/common/Dm.h"
#include "freight/common/Lookups.h"
#include "freight/common/Writers.h"
#include "platform/ui/ListGrid.h"

#include <QComboBox>
#include <QLineEdit>

using namespace common;

namespace {

masterdata::MasterListSetup setup()
{
    masterdata::MasterListSetup s;
    s.objectName = "Frm_vipmng";
    s.title = QStringLiteral("会员管理");
    s.size = QSize(920, 520);
    s.searchWidth = 220;
    s.hint = QStringLiteral("可查找会员VIP编号、客户名称、联系电话、银行账号，直接输入即可过滤");
    s.hintStyle = QStringLiteral("color: red; font-weight: bold;");
    s.addName = "BitBtn3";
    s.editName = "BitBtn2";
    s.closeName = "RBBtn_close";
    s.exportName = "N9";
    s.deleteName = "N11";
    s.deleteAllName = "N12";
    // Each column key is a t_vip column read by MemberListQuery's select *; the vipno footer shows
    // a caption and the vipname footer counts the rows.
    s.columns = {
        ui::GridColumn(QStringLiteral("vipno"), QStringLiteral("VIP编号"), 80).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("客户名称"), 120).countFooter(),
        ui::GridColumn(QStringLiteral("pinyin"), QStringLiteral("拼音码"), 100),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("手机号码"), 160),
        ui::GridColumn(QStringLiteral("vipsfcard"), QStringLiteral("身份证号"), 150),
        ui::GridColumn(QStringLiteral("vipbankname"), QStringLiteral("银行名称"), 100),
        ui::GridColumn(QStringLiteral("vipbankacc"), QStringLiteral("银行账号"), 160),
    };
    s.right = QStringLiteral("会员管理");
    s.exportTitle = QStringLiteral("会员列表");
    // Enter in the search box edits the member when exactly one is listed.
    s.enterEditsSingleRow = true;
    return s;
}

} // namespace

TFrm_vipmng::TFrm_vipmng(QWidget *parent) : masterdata::MasterList(parent, setup())
{
    // These members point at the same objects the base made from setup's names.
    BitBtn3 = m_addButton;
    BitBtn2 = m_editButton;
    RBBtn_close = m_closeButton;
    N1 = m_add;
    N2 = m_edit;
    N9 = m_export;
    N11 = m_delete;
    N12 = m_deleteAll;
}

void TFrm_vipmng::reject()
{
    // Esc and the window's close box: nothing picked.
    pickTag = 0;
    QDialog::reject();
}

void TFrm_vipmng::refresh()
{
    // The search text goes in as typed; MemberListQuery trims it and drops the filter when nothing
    // is left.
    openList(MemberListQuery(RzEdit1->text()));
}

VipPick TFrm_vipmng::currentPick() const
{
    VipPick p;
    if (DBGridEh1->currentRow() < 0)
        return p;
    // The id is read as a 64-bit value and narrowed to int to fit VipPick::id.
    p.id = int(DBGridEh1->currentValue(QStringLiteral("id")).toLongLong());
    p.vipno = DBGridEh1->currentValue(QStringLiteral("vipno")).toString();
    p.vipname = DBGridEh1->currentValue(QStringLiteral("vipname")).toString();
    p.vipmobile = DBGridEh1->currentValue(QStringLiteral("vipmobile")).toString();
    p.vippra = DBGridEh1->currentValue(QStringLiteral("vippra")).toInt();
    return p;
}

void TFrm_vipmng::addRecord()
{
    // Both proposals are read before the dialog opens; editId 0 makes its "确认" insert a new row.
    const MemberProposal p = ProposeMember(frm_dm->ADOC);
    TFrm_vipinfo f(this);
    f.editId = 0;
    f.RNE_vipno->setIntValue(p.vipno);
    f.RCB_bankname->setEditText(p.bankname);
    f.exec();
}

void TFrm_vipmng::editRecord()
{
    qint64 no = 0;
    // Nothing opens without a current row, or when the stored vipno is not a whole number by
    // ParseWholeNumber, such as "A12" or 16 digits, since the number edit takes an integer.
    if (DBGridEh1->currentRow() < 0
        || !masterdata::ParseWholeNumber(DBGridEh1->currentValue(QStringLiteral("vipno")).toString(), &no))
        return;
    auto value = [this](const char *field) { return DBGridEh1->currentValue(QString::fromLatin1(field)).toString(); };
    TFrm_vipinfo f(this);
    f.RE_vipname->setText(value("vipname"));
    f.RE_sfcard->setText(value("vipsfcard"));
    f.RE_mobile->setText(value("vipmobile"));
    f.RE_bankacc->setText(value("vipbankacc"));
    f.RE_content->setText(value("vipcontent"));
    // A nonzero editId makes the dialog's save an update of this row.
    f.editId = int(DBGridEh1->currentId());
    f.RNE_vipno->setIntValue(no);
    f.RCB_bankname->setEditText(value("vipbankname"));
    // The stored vippra bits are handed to the dialog to tick its boxes.
    f.setFlags(DBGridEh1->currentValue(QStringLiteral("vippra")).toInt());
    f.exec();
}

QString TFrm_vipmng::deleteQuestion()
{
    const QString name = DBGridEh1->currentValue(QStringLiteral("vipname")).toString();
    // The member's name is spliced into the question text.
    return QStringLiteral("确认要删除会员名称为") + name + QStringLiteral("的会员信息吗？");
}

QString TFrm_vipmng::deleteCurrent()
{
    DeleteMember(frm_dm->ADOC, int(DBGridEh1->currentId()));
    return {};
}

QString TFrm_vipmng::deleteAllQuestion()
{
    return QStringLiteral("确认要删除全部会员信息吗？");
}

QString TFrm_vipmng::deleteListed()
{
    // Both the current search text and m_listed are passed, so only rows that the list showed and
    // that still match are deleted.
    DeleteListedMembers(frm_dm->ADOC, RzEdit1->text(), m_listed);
    return {};
}

std::optional<VipPick> PickMember(QWidget *parent)
{
    // The same form runs as a picker; the result comes from its pickTag protocol.
    return masterdata::RunPicker<TFrm_vipmng>(parent);
}

void OpenMemberList(QWidget *parent)
{
    masterdata::RunMaintenance<TFrm_vipmng>(parent);
}
