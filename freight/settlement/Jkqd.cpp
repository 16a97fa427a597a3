/*
 * Builds and runs the payment list dialog. The opener functions fix its view through RzBitBtn1Tag,
 * RzBitBtn2Tag and DateTimePicker1 before exec. On first show, FormShow turns these into a
 * ListSelection, opens the grid with its query and remembers the listed ids in m_listed, which the
 * hand-in later posts. The slip header and the 交款 button appear only in the view that uses them.
 * The grid's context menu is rebuilt on each popup, so the waybill submenus follow the current
 * row.
 */
#include "freight/settlement/Jkqd.h"

#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Messages.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/common/Print.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace text;

using namespace common;

using namespace settlement;

namespace settlement {

std::vector<ui::GridColumn> CashBookColumns(const QString &typeTitle, const QString &amountTitle,
                                            const QString &timeTitle, const QString &timeFormat)
{
    // Two columns are computed per row: 收支 from outgoings through CashDirectionText, and the
    // amount signed by direction through SignedCashAmount, so the red sum footer adds signed
    // amounts.
    return {
        ui::GridColumn(QStringLiteral("xgtype"), typeTitle, 80).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("inout"), QStringLiteral("收支"), 50)
            .computed([](const ui::GridRow &r) -> QVariant {
                return CashDirectionText(int(r.toInt(QStringLiteral("outgoings"))));
            })
            .countFooter(),
        ui::GridColumn(QStringLiteral("fyname"), QStringLiteral("相关操作"), 90),
        ui::GridColumn(QStringLiteral("fsje"), amountTitle, 80)
            .computed([](const ui::GridRow &r) -> QVariant {
                return QVariant::fromValue(
                    SignedCashAmount(r.money(QStringLiteral("payje")), int(r.toInt(QStringLiteral("outgoings")))));
            })
            .withFormat(QStringLiteral("0.00"))
            .colored(Qt::red, true)
            .sumFooter(QStringLiteral("0.00"))
            .footerStyle(Qt::red, true),
        ui::GridColumn(QStringLiteral("optime"), timeTitle, timeFormat.size() > 12 ? 190 : 110).withFormat(timeFormat),
        ui::GridColumn(QStringLiteral("jkcontent"), QStringLiteral("备注"), 260),
    };
}

} // namespace settlement

TFrm_jkqd::TFrm_jkqd(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_jkqd"));
    setWindowTitle(QStringLiteral("交款清单"));
    setSizeGripEnabled(true);
    resize(800, 520);

    // Slip header, shown only in the slip view.
    RzPanel3 = new QWidget(this);
    RzPanel3->setObjectName(QStringLiteral("RzPanel3"));
    auto *hl = new QGridLayout(RzPanel3);
    hl->setContentsMargins(12, 8, 12, 8);
    hl->setHorizontalSpacing(8);
    hl->setVerticalSpacing(6);
    // Places each label in grid column col*2 and its read-only edit in col*2+1. For example, col 1
    // puts the label in column 2 and the edit in column 3; columns 1 and 3 stretch, so only the
    // edits widen.
    auto edit = [this, hl](const char *name, const QString &label, int row, int col) {
        auto *e = new QLineEdit(RzPanel3);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        auto *l = new QLabel(label, RzPanel3);
        l->setBuddy(e);
        hl->addWidget(l, row, col * 2);
        hl->addWidget(e, row, col * 2 + 1);
        return e;
    };
    RzEdit1 = edit("RzEdit1", QStringLiteral("交款单号："), 0, 0);
    RzEdit6 = edit("RzEdit6", QStringLiteral("单据状态："), 0, 1);
    RzEdit2 = edit("RzEdit2", QStringLiteral("交  款  人："), 1, 0);
    RzEdit4 = edit("RzEdit4", QStringLiteral("交款时间："), 1, 1);
    RzEdit3 = edit("RzEdit3", QStringLiteral("收  款  人："), 2, 0);
    RzEdit5 = edit("RzEdit5", QStringLiteral("审  核  人："), 2, 1);
    RzEdit7 = edit("RzEdit7", QStringLiteral("审核时间："), 3, 1);
    hl->setColumnStretch(1, 1);
    hl->setColumnStretch(3, 1);
    RzPanel3->setFixedHeight(129);

    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(CashBookColumns(QStringLiteral("类型"), QStringLiteral("交款金额"), QStringLiteral("发生时间"),
                                          QStringLiteral("yyyy年mm月dd日hh时nn分ss秒")));

    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzBitBtn3 = new QPushButton(QStringLiteral("打印"), RzPanel1);
    RzBitBtn3->setObjectName(QStringLiteral("RzBitBtn3"));
    RzBitBtn2 = new QPushButton(QStringLiteral("交款"), RzPanel1);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), RzPanel1);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    // With autoDefault off, no button becomes the dialog's default when it gets focus.
    for (QPushButton *b : {RzBitBtn3, RzBitBtn2, RzBitBtn1}) {
        b->setAutoDefault(false);
        b->setFixedWidth(75);
    }
    DateTimePicker1 = new QDateTimeEdit(RzPanel1);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Defaults to now. ShowPaymentDueThen overwrites it before exec, and FormShow reads it once on
    // first show, so any value must be set before the dialog is shown.
    DateTimePicker1->setDateTime(QDateTime::currentDateTime());
    DateTimePicker1->hide();
    auto *bl = new QHBoxLayout(RzPanel1);
    bl->setContentsMargins(10, 8, 6, 8);
    bl->setSpacing(6);
    bl->addStretch();
    bl->addWidget(RzBitBtn3);
    bl->addWidget(RzBitBtn2);
    bl->addWidget(RzBitBtn1);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel3);
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(RzPanel1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N1 = PopupMenu1->addAction(QStringLiteral("查看相关单据"));
    N1->setObjectName(QStringLiteral("N1"));
    N2 = PopupMenu1->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    N3 = PopupMenu1->addMenu(QStringLiteral("相关操作"));
    N3->setObjectName(QStringLiteral("N3"));
    N4 = PopupMenu1->addMenu(QStringLiteral("相关单据"));
    N4->setObjectName(QStringLiteral("N4"));
    N5 = PopupMenu1->addSeparator();
    N5->setObjectName(QStringLiteral("N5"));
    EXCEL1 = PopupMenu1->addAction(QStringLiteral("导出..."));
    EXCEL1->setObjectName(QStringLiteral("EXCEL1"));
    // The waybill submenus show only over a waybill's row.
    N2->setVisible(false);
    N3->menuAction()->setVisible(false);
    N4->menuAction()->setVisible(false);
    DBGridEh1->setPopupMenu(PopupMenu1);
    // PopupMenu1Popup runs on aboutToShow, so the submenus are built for the row that is current
    // at that moment.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TFrm_jkqd::PopupMenu1Popup);
    connect(N1, &QAction::triggered, this, &TFrm_jkqd::N1Click);
    connect(EXCEL1, &QAction::triggered, this, &TFrm_jkqd::EXCEL1Click);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    N7 = PopupMenu2->addAction(QStringLiteral("打印交款单"));
    N7->setObjectName(QStringLiteral("N7"));
    N6 = PopupMenu2->addAction(QStringLiteral("设计交款单"));
    N6->setObjectName(QStringLiteral("N6"));
    connect(N7, &QAction::triggered, this, [this] { PrintList(ReportAction::Preview); });
    connect(N6, &QAction::triggered, this, [this] { PrintList(ReportAction::Design); });
    // A right-click on 打印 opens the preview/design menu, while a plain click previews directly.
    RzBitBtn3->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzBitBtn3, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu2->popup(RzBitBtn3->mapToGlobal(p)); });

    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(RzBitBtn2, &QPushButton::clicked, this, &TFrm_jkqd::RzBitBtn2Click);
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { PrintList(ReportAction::Preview); });
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { N1Click(); });
}

void TFrm_jkqd::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

void TFrm_jkqd::FormShow()
{
    colourPanel(RzPanel1, CurrentStyleColor());
    colourPanel(RzPanel3, CurrentStyleColor());
    // SelectView chooses the view from the two tags, the picker time and the logged-in operator;
    // this happens only once, on first show.
    m_sel = SelectView(RzBitBtn1Tag, RzBitBtn2Tag, DateTimePicker1->dateTime(), OperatorId);
    DBGridEh1->open(frm_dm->ADOC, PaymentListQuery(m_sel));
    // Captured right after the grid opens: the hand-in posts these ids, not rows added to the
    // database since.
    m_listed = ListedIds(*DBGridEh1);

    const bool slip = m_sel.view == ListView::Slip;
    RzPanel3->setVisible(slip);
    // 交款 appears only in the hand-in view; the slip and due-then views are read-only.
    RzBitBtn2->setVisible(m_sel.view == ListView::HandIn);
    if (slip) {
        // The header is read only in the slip view, using the slip id the selection resolved.
        const SlipHeader h = ReadSlipHeader(frm_dm->ADOC, m_sel.slipId);
        RzEdit1->setText(h.paymentno);
        RzEdit2->setText(h.opername);
        RzEdit3->setText(h.payeeid);
        RzEdit4->setText(h.payeetime);
        RzEdit5->setText(h.examineid);
        RzEdit6->setText(h.statusText);
        RzEdit7->setText(h.examinetime);
    }
    DBGridEh1->view()->setFocus();
}

void TFrm_jkqd::RzBitBtn2Click()
{
    // Without an operator, the hand-in is refused before the confirmation is asked.
    if (OperatorId == 0) {
        ErrorBox(QStringLiteral("您没有操作权限！"));
        return;
    }
    if (ConfirmBox(QStringLiteral("确认要交款吗？")) != ui::IdYes)
        return;
    try {
        // A Stale result means the listed rows no longer match the open rows, and the dialog stays
        // open with that message. Any exception from the posting shows a generic failure instead,
        // and only success closes the dialog.
        if (HandInOpenRows(frm_dm->ADOC, m_listed).kind == HandInResult::Stale) {
            ErrorBox(StaleHandInText());
            return;
        }
    } catch (const std::exception &) {
        ErrorBox(QStringLiteral("操作失败！"));
        return;
    }
    InfoBox(QStringLiteral("操作成功！"));
    accept();
}

void TFrm_jkqd::PrintList(int action)
{
    // A closed grid prints nothing and says nothing; an empty one reports that there is nothing to
    // print.
    if (!DBGridEh1->isOpen())
        return;
    if (DBGridEh1->isEmpty()) {
        ErrorBox(QStringLiteral("没有选择相应的交款项目！"));
        return;
    }
    // PrintPaymentList receives the message to show when the list has changed since it opened.
    PrintPaymentList(*DBGridEh1, action, QStringLiteral("交款清单已经变动，请重新打开交款清单后再打印！"));
}

void TFrm_jkqd::N1Click()
{
    if (DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    // xgtype names the kind of the related document and xgid its id; OpenDocument opens that
    // document.
    OpenDocument(DBGridEh1->currentValue(QStringLiteral("xgtype")).toString(),
                 DBGridEh1->currentValue(QStringLiteral("xgid")).toLongLong());
}

void TFrm_jkqd::PopupMenu1Popup()
{
    if (DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    // All three are hidden first, so submenus built for an earlier waybill row do not stay visible
    // over a non-waybill row.
    N2->setVisible(false);
    N3->menuAction()->setVisible(false);
    N4->menuAction()->setVisible(false);
    if (DBGridEh1->currentValue(QStringLiteral("xgtype")).toString() != DocumentType::Waybill)
        return;
    const qint64 waybill = DBGridEh1->currentValue(QStringLiteral("xgid")).toLongLong();
    BuildWaybillOperationsMenu(N3, waybill);
    BuildWaybillQueriesMenu(N4, waybill);
    N2->setVisible(true);
    N3->menuAction()->setVisible(true);
    N4->menuAction()->setVisible(true);
}

void TFrm_jkqd::EXCEL1Click()
{
    ExportGrid(DBGridEh1, QDateTime::currentDateTime().toString(QStringLiteral("yyMMdd")) + OperatorName
                              + QStringLiteral("交款单"));
}

void ShowPaymentList(QWidget *parent, qint64 paymentId)
{
    TFrm_jkqd f(parent);
    // A positive tag selects the slip view of that slip.
    f.RzBitBtn1Tag = paymentId;
    f.exec();
}

void OpenPaymentList(QWidget *parent)
{
    TFrm_jkqd f(parent);
    // Tag 0 selects the hand-in view of the logged-in operator.
    f.RzBitBtn1Tag = 0;
    f.exec();
}

void ShowPaymentDueThen(QWidget *parent, qint64 operid, qint64 paymentId, const QDateTime &slipTime)
{
    TFrm_jkqd f(parent);
    // Both ids are negated, which marks the due-then view; e.g. operator 12 and slip 345 become
    // the tags -12 and -345.
    f.RzBitBtn1Tag = -operid;
    f.RzBitBtn2Tag = -paymentId;
    // The slip's time must be set before exec, because FormShow reads the picker on first show.
    f.DateTimePicker1->setDateTime(slipTime);
    f.exec();
}
