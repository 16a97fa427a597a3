#include "freight/masterdata/Vipmng.h"

#include "freight/masterdata/Vipinfo.h"
#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Lookups.h"
#include "freight/shell/Messages.h"
#include "freight/shell/Writers.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QCheckBox>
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
const QString Right = QStringLiteral("会员管理");
}

TFrm_vipmng::TFrm_vipmng(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_vipmng"));
    setWindowTitle(QStringLiteral("会员管理"));
    setSizeGripEnabled(true);
    resize(920, 520);

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("RzPanel1"));
    auto *label = new QLabel(QStringLiteral("搜索条件"), m_top);
    RzEdit1 = new QLineEdit(m_top);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setMinimumWidth(220);
    label->setBuddy(RzEdit1);
    auto *hint = new QLabel(QStringLiteral("可查找会员VIP编号、客户名称、联系电话、银行账号，直接输入即可过滤"), m_top);
    hint->setObjectName(QStringLiteral("RzLabel2"));
    hint->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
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
        ui::GridColumn(QStringLiteral("vipno"), QStringLiteral("VIP编号"), 80).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("客户名称"), 120).countFooter(),
        ui::GridColumn(QStringLiteral("pinyin"), QStringLiteral("拼音码"), 100),
        ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("手机号码"), 160),
        ui::GridColumn(QStringLiteral("vipsfcard"), QStringLiteral("身份证号"), 150),
        ui::GridColumn(QStringLiteral("vipbankname"), QStringLiteral("银行名称"), 100),
        ui::GridColumn(QStringLiteral("vipbankacc"), QStringLiteral("银行账号"), 160),
    });

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("RzPanel2"));
    BitBtn3 = new QPushButton(QStringLiteral("添加"), m_bottom);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn2 = new QPushButton(QStringLiteral("修改"), m_bottom);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    RBBtn_close = new QPushButton(QStringLiteral("关闭"), m_bottom);
    RBBtn_close->setObjectName(QStringLiteral("RBBtn_close"));
    for (QPushButton *b : {BitBtn3, BitBtn2, RBBtn_close})
        b->setAutoDefault(false);
    auto *bl = new QHBoxLayout(m_bottom);
    bl->setContentsMargins(10, 8, 10, 8);
    bl->addStretch();
    bl->addWidget(BitBtn3);
    bl->addWidget(BitBtn2);
    bl->addWidget(RBBtn_close);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(m_top);
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(m_bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const char *name, const QString &text, void (TFrm_vipmng::*slot)()) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N1 = action("N1", QStringLiteral("添加"), &TFrm_vipmng::BitBtn3Click);
    N2 = action("N2", QStringLiteral("修改"), &TFrm_vipmng::BitBtn2Click);
    PopupMenu1->addSeparator();
    N9 = action("N9", QStringLiteral("导出..."), &TFrm_vipmng::N9Click);
    PopupMenu1->addSeparator();
    N11 = action("N11", QStringLiteral("删除"), &TFrm_vipmng::N11Click);
    N12 = action("N12", QStringLiteral("全部删除"), &TFrm_vipmng::N12Click);
    DBGridEh1->setPopupMenu(PopupMenu1);

    setEnterHandler(RzEdit1, [this] { RzEdit1Enter(); });
    connect(RzEdit1, &QLineEdit::textChanged, this, &TFrm_vipmng::refresh);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrm_vipmng::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrm_vipmng::BitBtn2Click);
    // "关闭" closes without touching the pick state.
    connect(RBBtn_close, &QPushButton::clicked, this, [this] { QDialog::done(QDialog::Rejected); });
    DBGridEh1->view()->viewport()->installEventFilter(this);
}

void TFrm_vipmng::showEvent(QShowEvent *e)
{
    colourPanel(m_top, CurrentStyleColor());
    colourPanel(m_bottom, CurrentStyleColor());
    ui::Dialog::showEvent(e);
    const bool may = UserHasRight(Right);
    BitBtn3->setEnabled(may);
    BitBtn2->setEnabled(may);
    const QSignalBlocker block(RzEdit1);
    RzEdit1->clear();
    refresh();
    RzEdit1->setFocus();
}

void TFrm_vipmng::reject()
{
    // Esc and the window's close box: nothing picked.
    pickTag = 0;
    QDialog::reject();
}

bool TFrm_vipmng::eventFilter(QObject *obj, QEvent *ev)
{
    if (DBGridEh1 && obj == DBGridEh1->view()->viewport() && ev->type() == QEvent::MouseButtonDblClick) {
        DBGridEh1DblClick();
        return true;
    }
    return ui::Dialog::eventFilter(obj, ev);
}

void TFrm_vipmng::refresh()
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_vip");
    q.orderBy = QStringLiteral("pinyin");
    const QString p = masterdata::LikePattern(RzEdit1->text());
    if (!p.isEmpty()) {
        q.where = VipSearchCondition();
        q.params.bind(QStringLiteral("p"), p);
    }
    DBGridEh1->open(frm_dm->ADOC, q);
}

VipPick TFrm_vipmng::currentPick() const
{
    VipPick p;
    if (DBGridEh1->currentRow() < 0)
        return p;
    p.id = int(DBGridEh1->currentValue(QStringLiteral("id")).toLongLong());
    p.vipno = DBGridEh1->currentValue(QStringLiteral("vipno")).toString();
    p.vipname = DBGridEh1->currentValue(QStringLiteral("vipname")).toString();
    p.vipmobile = DBGridEh1->currentValue(QStringLiteral("vipmobile")).toString();
    p.vippra = DBGridEh1->currentValue(QStringLiteral("vippra")).toInt();
    return p;
}

void TFrm_vipmng::RzEdit1Enter()
{
    if (DBGridEh1->isOpen() && DBGridEh1->rowCount() == 1 && UserHasRight(Right))
        BitBtn2Click();
}

void TFrm_vipmng::DBGridEh1DblClick()
{
    if (pickTag == 2) {
        pickTag = 1;
        QDialog::done(QDialog::Accepted);
        return;
    }
    if (!UserHasRight(Right))
        return;
    if (DBGridEh1->isEmpty())
        BitBtn3Click();
    else
        BitBtn2Click();
}

void TFrm_vipmng::BitBtn3Click()
{
    if (!UserHasRight(Right))
        return;
    const MemberProposal p = ProposeMember(frm_dm->ADOC);
    TFrm_vipinfo f(this);
    f.editId = 0;
    f.RNE_vipno->setIntValue(p.vipno);
    f.RCB_bankname->setEditText(p.bankname);
    f.exec();
    refresh();
}

void TFrm_vipmng::BitBtn2Click()
{
    if (!UserHasRight(Right))
        return;
    qint64 no = 0;
    if (DBGridEh1->currentRow() < 0
        || !masterdata::ParseWholeNumber(DBGridEh1->currentValue(QStringLiteral("vipno")).toString(), &no)) {
        refresh();
        return;
    }
    auto value = [this](const char *field) { return DBGridEh1->currentValue(QString::fromLatin1(field)).toString(); };
    TFrm_vipinfo f(this);
    f.RE_vipname->setText(value("vipname"));
    f.RE_sfcard->setText(value("vipsfcard"));
    f.RE_mobile->setText(value("vipmobile"));
    f.RE_bankacc->setText(value("vipbankacc"));
    f.RE_content->setText(value("vipcontent"));
    f.editId = int(DBGridEh1->currentId());
    f.RNE_vipno->setIntValue(no);
    f.RCB_bankname->setEditText(value("vipbankname"));
    f.setFlags(DBGridEh1->currentValue(QStringLiteral("vippra")).toInt());
    f.exec();
    refresh();
}

void TFrm_vipmng::N11Click()
{
    if (!UserHasRight(Right) || DBGridEh1->currentRow() < 0)
        return;
    const QString name = DBGridEh1->currentValue(QStringLiteral("vipname")).toString();
    if (ConfirmBox(QStringLiteral("确认要删除会员名称为") + name + QStringLiteral("的会员信息吗？")) != 6)
        return;
    DeleteMember(frm_dm->ADOC, int(DBGridEh1->currentId()));
    refresh();
}

void TFrm_vipmng::N12Click()
{
    if (!UserHasRight(Right))
        return;
    if (ConfirmBox(QStringLiteral("确认要删除全部会员信息吗？")) != 6)
        return;
    DeleteListedMembers(frm_dm->ADOC, RzEdit1->text());
    refresh();
}

void TFrm_vipmng::N9Click()
{
    ExportGrid(DBGridEh1, QStringLiteral("会员列表"));
}

std::optional<VipPick> PickMember(QWidget *parent)
{
    TFrm_vipmng f(parent);
    f.pickTag = 2;
    f.exec();
    if (f.pickTag != 1)
        return std::nullopt;
    return f.currentPick();
}

void OpenMemberList(QWidget *parent)
{
    TFrm_vipmng f(parent);
    f.pickTag = 0;
    f.exec();
}
