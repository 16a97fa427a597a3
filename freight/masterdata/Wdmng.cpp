#include "freight/masterdata/Wdmng.h"

#include "freight/masterdata/VipmngOps.h"
#include "freight/masterdata/Wdinfo.h"
#include "freight/shell/Dm.h"
#include "freight/shell/Globe.h"
#include "freight/shell/Lookups.h"
#include "freight/shell/Messages.h"
#include "freight/shell/Writers.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString Right = QStringLiteral("网点管理");
}

TFrm_wdmng::TFrm_wdmng(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_wdmng"));
    setWindowTitle(QStringLiteral("网点管理"));
    setSizeGripEnabled(true);
    setMinimumSize(551, 120);
    resize(720, 460);

    m_top = new QWidget(this);
    m_top->setObjectName(QStringLiteral("RzPanel1"));
    auto *label = new QLabel(QStringLiteral("搜索条件"), m_top);
    RzEdit1 = new QLineEdit(m_top);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setMinimumWidth(200);
    label->setBuddy(RzEdit1);
    auto *hint = new QLabel(QStringLiteral("可查找网点代码、网点名称、助记码，直接输入即可过滤"), m_top);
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
        ui::GridColumn(QStringLiteral("netno"), QStringLiteral("网点代码"), 80).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("netname"), QStringLiteral("网点名称"), 130).countFooter(),
        ui::GridColumn(QStringLiteral("netshotname"), QStringLiteral("网点简称"), 70),
        ui::GridColumn(QStringLiteral("Mnemoniccode"), QStringLiteral("助记码"), 90),
        ui::GridColumn(QStringLiteral("netcompanyname"), QStringLiteral("公司名称"), 220),
    });

    m_bottom = new QWidget(this);
    m_bottom->setObjectName(QStringLiteral("RzPanel2"));
    auto *warning = new QLabel(QStringLiteral("为防止错误，一般请勿设置此页面相关信息"), m_bottom);
    warning->setObjectName(QStringLiteral("RzLabel3"));
    warning->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    RzBitBtn2 = new QPushButton(QStringLiteral("添加"), m_bottom);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn3 = new QPushButton(QStringLiteral("修改"), m_bottom);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), m_bottom);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    for (QPushButton *b : {RzBitBtn2, RzBitBtn3, RzBitBtn1})
        b->setAutoDefault(false);
    auto *bl = new QHBoxLayout(m_bottom);
    bl->setContentsMargins(10, 8, 10, 8);
    bl->addWidget(warning);
    bl->addStretch();
    bl->addWidget(RzBitBtn2);
    bl->addWidget(RzBitBtn3);
    bl->addWidget(RzBitBtn1);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(m_top);
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(m_bottom);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto action = [this](const char *name, const QString &text, void (TFrm_wdmng::*slot)()) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N1 = action("N1", QStringLiteral("添加"), &TFrm_wdmng::RzBitBtn2Click);
    N2 = action("N2", QStringLiteral("修改"), &TFrm_wdmng::RzBitBtn3Click);
    PopupMenu1->addSeparator();
    N10 = action("N10", QStringLiteral("导出..."), &TFrm_wdmng::N10Click);
    PopupMenu1->addSeparator();
    N6 = action("N6", QStringLiteral("删除"), &TFrm_wdmng::N6Click);
    N7 = action("N7", QStringLiteral("全部删除"), &TFrm_wdmng::N7Click);
    DBGridEh1->setPopupMenu(PopupMenu1);

    // Enter in the search box does nothing.
    setEnterHandler(RzEdit1, [] {});
    connect(RzEdit1, &QLineEdit::textChanged, this, &TFrm_wdmng::refresh);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_wdmng::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, &TFrm_wdmng::RzBitBtn3Click);
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    DBGridEh1->view()->viewport()->installEventFilter(this);
}

void TFrm_wdmng::showEvent(QShowEvent *e)
{
    colourPanel(m_top, CurrentStyleColor());
    colourPanel(m_bottom, CurrentStyleColor());
    ui::Dialog::showEvent(e);
    const bool may = UserHasRight(Right);
    RzBitBtn2->setEnabled(may);
    RzBitBtn3->setEnabled(may);
    const QSignalBlocker block(RzEdit1);
    RzEdit1->clear();
    refresh();
    RzEdit1->setFocus();
}

void TFrm_wdmng::done(int r)
{
    // The list grid keeps its rows, so a picker's opener still reads the pick.
    LoadRemoteBranches();
    ui::Dialog::done(r);
}

bool TFrm_wdmng::eventFilter(QObject *obj, QEvent *ev)
{
    if (DBGridEh1 && obj == DBGridEh1->view()->viewport() && ev->type() == QEvent::MouseButtonDblClick) {
        DBGridEh1DblClick();
        return true;
    }
    return ui::Dialog::eventFilter(obj, ev);
}

void TFrm_wdmng::refresh()
{
    ui::GridQuery q;
    q.select = QStringLiteral("select * from t_netinfo");
    const QString p = masterdata::LikePattern(RzEdit1->text());
    q.where = NetListCondition(!p.isEmpty());
    if (!p.isEmpty())
        q.params.bind(QStringLiteral("p"), p);
    DBGridEh1->open(frm_dm->ADOC, q);
}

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

void TFrm_wdmng::DBGridEh1DblClick()
{
    if (pickTag == 2) {
        pickTag = 1;
        accept();
        return;
    }
    if (!UserHasRight(Right))
        return;
    if (DBGridEh1->isEmpty())
        RzBitBtn2Click();
    else
        RzBitBtn3Click();
}

void TFrm_wdmng::RzBitBtn2Click()
{
    if (!UserHasRight(Right))
        return;
    TFrm_wdinfo f(this);
    f.editId = 0;
    f.RE_netno->setText(ProposeBranchNumber(frm_dm->ADOC));
    f.RE_netname->clear();
    f.RE_netshotname->clear();
    f.RE_Mnemoniccode->clear();
    f.RE_netcompanyname->clear();
    f.setRefundItems(0, 0);
    f.exec();
    refresh();
}

void TFrm_wdmng::RzBitBtn3Click()
{
    if (!UserHasRight(Right))
        return;
    TFrm_wdinfo f(this);
    if (DBGridEh1->currentRow() >= 0) {
        auto value = [this](const char *field) { return DBGridEh1->currentValue(QString::fromLatin1(field)).toString(); };
        f.RE_netno->setText(value("netno"));
        // The name first: its change proposes a mnemonic, which the stored one replaces.
        f.RE_netname->setText(value("netname"));
        f.RE_netshotname->setText(value("netshotname"));
        f.RE_Mnemoniccode->setText(value("Mnemoniccode"));
        f.RE_netcompanyname->setText(value("netcompanyname"));
        f.editId = int(DBGridEh1->currentId());
        f.setRefundItems(DBGridEh1->currentValue(QStringLiteral("sfpra1")).toInt(),
                         DBGridEh1->currentValue(QStringLiteral("fcpra1")).toInt());
    }
    f.exec();
    refresh();
}

void TFrm_wdmng::N6Click()
{
    if (!UserHasRight(Right) || DBGridEh1->currentRow() < 0)
        return;
    const QString name = DBGridEh1->currentValue(QStringLiteral("netname")).toString();
    if (BranchUsedByWaybill(frm_dm->ADOC, name)) {
        ErrorBox(QStringLiteral("本网点已经使用，不能删除！"));
        return;
    }
    if (ConfirmBox(QStringLiteral("确认要删除网点") + name + QStringLiteral("吗？")) != 6)
        return;
    DeleteBranch(frm_dm->ADOC, int(DBGridEh1->currentId()));
    refresh();
}

void TFrm_wdmng::N7Click()
{
    if (!UserHasRight(Right))
        return;
    if (AnyWaybill(frm_dm->ADOC)) {
        ErrorBox(QStringLiteral("已有网点被使用，不能全部删除！"));
        return;
    }
    if (ConfirmBox(QStringLiteral("确认要删除全部网点吗？")) != 6)
        return;
    DeleteListedBranches(frm_dm->ADOC, RzEdit1->text());
    refresh();
}

void TFrm_wdmng::N10Click()
{
    ExportGrid(DBGridEh1, QStringLiteral("网点列表"));
}

std::optional<NetPick> PickBranch(QWidget *parent)
{
    TFrm_wdmng f(parent);
    f.pickTag = 2;
    f.exec();
    if (f.pickTag != 1)
        return std::nullopt;
    return f.currentPick();
}

void OpenBranchList(QWidget *parent)
{
    TFrm_wdmng f(parent);
    f.pickTag = 0;
    f.exec();
}
