/*
 * Shows one loading list (装车单) read-only: its header fields above a grid of its waybills, with a
 * close button below. ShowLoadingList puts the list id into RzBitBtn1Tag and runs the dialog. On
 * its first show the dialog fills the grid and reads the header, and it closes again when either
 * step finds nothing. The grid's popup menu rebuilds its waybill submenus for the current row each
 * time it opens, and offers printing, designing and exporting; a double click shows the current
 * waybill's goods status.
 */
#include "freight/intake/Zcdinfo.h"

#include "freight/intake/HwzcOps.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "freight/common/Messages.h"
#include "freight/common/RelatedDocuments.h"
#include "freight/common/Print.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace common;

// Modal. The id has to be set before exec, because loading happens in the first showEvent and not
// in the constructor.
void ShowLoadingList(QWidget *parent, qint64 zcdid)
{
    TFrm_zcdinfo f(parent);
    f.RzBitBtn1Tag = zcdid;
    f.exec();
}

TFrm_zcdinfo::TFrm_zcdinfo(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_zcdinfo"));
    setWindowTitle(QStringLiteral("装车单详情"));
    setSizeGripEnabled(true);
    resize(900, 560);

    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    auto *gl = new QGridLayout(RzPanel1);
    gl->setContentsMargins(12, 10, 12, 10);
    gl->setHorizontalSpacing(8);
    gl->setVerticalSpacing(6);
    // Each logical column takes two grid columns: the label at col*2 and the box from col*2+1
    // across span*2-1 columns. For RzEdit9 (col 1, span 2), the label sits in column 2 and the box
    // covers columns 3 to 5.
    auto field = [&](const char *name, const QString &caption, int row, int col, bool highlight = false,
                     int span = 1) {
        auto *e = new QLineEdit(RzPanel1);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        if (highlight) {
            QPalette p = e->palette();
            p.setColor(QPalette::Text, Qt::red);
            e->setPalette(p);
            QFont f = e->font();
            f.setBold(true);
            e->setFont(f);
        }
        auto *l = new QLabel(caption, RzPanel1);
        l->setBuddy(e);
        gl->addWidget(l, row, col * 2, Qt::AlignRight);
        gl->addWidget(e, row, col * 2 + 1, 1, span * 2 - 1);
        return e;
    };
    RzEdit1 = field("RzEdit1", QStringLiteral("装 车  单 号"), 0, 0);
    RzButtonEdit1 = field("RzButtonEdit1", QStringLiteral("车    牌    号"), 0, 1);
    RzButtonEdit3 = field("RzButtonEdit3", QStringLiteral("装 车  网 点"), 0, 2);
    RzButtonEdit2 = field("RzButtonEdit2", QStringLiteral("到 货  网 点"), 1, 0);
    RzEdit2 = field("RzEdit2", QStringLiteral("司            机"), 1, 1);
    RzEdit3 = field("RzEdit3", QStringLiteral("点    货    人"), 1, 2);
    RzEdit4 = field("RzEdit4", QStringLiteral("装车方付费"), 2, 0, true);
    RzEdit5 = field("RzEdit5", QStringLiteral("卸车方付费"), 2, 1, true);
    RzEdit6 = field("RzEdit6", QStringLiteral("状            态"), 2, 2);
    RzEdit7 = field("RzEdit7", QStringLiteral("是 否  挂 账"), 3, 0);
    RzEdit10 = field("RzEdit10", QStringLiteral("总    件    数"), 3, 1, true);
    RzEdit12 = field("RzEdit12", QStringLiteral("总    票    数"), 3, 2, true);
    RzEdit8 = field("RzEdit8", QStringLiteral("装 车  时 间"), 4, 0);
    RzEdit9 = field("RzEdit9", QStringLiteral("备            注"), 4, 1, false, 2);
    // The operator's field is there but never shown nor filled.
    RzEdit11 = new QLineEdit(RzPanel1);
    RzEdit11->setObjectName(QStringLiteral("RzEdit11"));
    RzEdit11->hide();
    // Only the box columns stretch, so the labels keep their width when the dialog is resized.
    for (int c : {1, 3, 5})
        gl->setColumnStretch(c, 1);
    for (QLineEdit *e : {RzEdit4, RzEdit5, RzEdit10, RzEdit12})
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns(intake::LoadingListColumns());

    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    auto *bl = new QHBoxLayout(RzPanel2);
    bl->setContentsMargins(10, 8, 10, 8);
    bl->addStretch();
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), RzPanel2);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn1->setAutoDefault(false);
    RzBitBtn1->setFixedWidth(82);
    bl->addWidget(RzBitBtn1);

    auto *vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(RzPanel1);
    vl->addWidget(DBGridEh1, 1);
    vl->addWidget(RzPanel2);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    N4 = PopupMenu1->addMenu(QStringLiteral("托运单操作"));
    N4->setObjectName(QStringLiteral("N4"));
    N7 = PopupMenu1->addMenu(QStringLiteral("查询相关单据"));
    N7->setObjectName(QStringLiteral("N7"));
    PopupMenu1->addSeparator();
    // Adds a named action to the popup and connects its trigger to a member slot of this dialog.
    auto action = [this](const char *name, const QString &text, void (TFrm_zcdinfo::*slot)()) {
        QAction *a = PopupMenu1->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    N6 = action("N6", QStringLiteral("打印装车单"), &TFrm_zcdinfo::N6Click);
    N3 = action("N3", QStringLiteral("设计装车单"), &TFrm_zcdinfo::N3Click);
    PopupMenu1->addSeparator();
    N2 = action("N2", QStringLiteral("导出..."), &TFrm_zcdinfo::N2Click);
    DBGridEh1->setPopupMenu(PopupMenu1);
    // The submenus are prepared anew on every popup, so they always follow the row that is current
    // at that moment.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TFrm_zcdinfo::PopupMenu1Popup);

    // The clicked row index is dropped; the handler works from the grid's current row.
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { DBGridEh1DblClick(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_zcdinfo::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    // showEvent can arrive again, for example after a restore, but colouring and loading run only
    // once.
    if (m_shown)
        return;
    m_shown = true;
    colourPanel(RzPanel1, CurrentStyleColor());
    colourPanel(RzPanel2, CurrentStyleColor());
    if (!load())
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

bool TFrm_zcdinfo::load()
{
    // An id of 0 means no loading list was given. The error is shown and the dialog closes without
    // querying.
    if (RzBitBtn1Tag == 0) {
        ErrorBox(QStringLiteral("未找到该装车单！"));
        return false;
    }
    // The grid is opened before the header is read. If the header row is missing, the grid still
    // holds its query, but the dialog closes.
    DBGridEh1->open(frm_dm->ADOC, intake::LoadingListWaybillsQuery(RzBitBtn1Tag));
    intake::LoadingListHeader h;
    if (!intake::ReadLoadingList(frm_dm->ADOC, RzBitBtn1Tag, &h)) {
        ErrorBox(QStringLiteral("未找到该装车单！"));
        return false;
    }
    RzEdit1->setText(h.zcdh);
    RzButtonEdit1->setText(h.vin);
    // The clid of the header is kept beside the displayed vin, since the box shows only the text.
    RzButtonEdit1Tag = h.clid;
    RzButtonEdit3->setText(h.zcwd);
    RzButtonEdit2->setText(h.dhwd);
    RzEdit2->setText(h.siji);
    RzEdit3->setText(h.dhr);
    RzEdit4->setText(h.zcfff.toString(2));
    RzEdit5->setText(h.recff.toString(2));
    RzEdit6->setText(intake::LoadingListStateText(h.status));
    RzEdit7->setText(intake::LoadingListSettledText(h.ifjs));
    // An invalid entry time leaves the box empty instead of showing a malformed date.
    RzEdit8->setText(h.optime.isValid() ? h.optime.toString(QStringLiteral("yyyy年MM月dd日HH时mm分")) : QString());
    RzEdit9->setText(h.ncontent);
    RzEdit10->setText(QString::number(h.totelnum));
    RzEdit12->setText(QString::number(h.totelhs));
    return true;
}

void TFrm_zcdinfo::DBGridEh1DblClick()
{
    // With no rows there is no current id to show.
    if (DBGridEh1->isEmpty())
        return;
    ShowGoodsStatus(DBGridEh1->currentValue(QStringLiteral("id")).toLongLong());
}

void TFrm_zcdinfo::PopupMenu1Popup()
{
    const bool rows = DBGridEh1->isOpen() && !DBGridEh1->isEmpty();
    // When the grid is closed or empty, the submenus are prepared with 0 instead of a row's id.
    intake::PrepareWaybillSubmenus(N4, N7, rows ? DBGridEh1->currentValue(QStringLiteral("id")).toLongLong() : 0);
}

void TFrm_zcdinfo::N6Click()
{
    if (DBGridEh1->isEmpty())
        return;
    // The id printed comes from the current row's zcdid column, not from RzBitBtn1Tag, so an empty
    // grid prints nothing.
    PrintLoadingList(DBGridEh1->currentValue(QStringLiteral("zcdid")).toLongLong(), ReportAction::Preview);
}

void TFrm_zcdinfo::N3Click()
{
    if (DBGridEh1->isEmpty())
        return;
    // Same as printing, except the report opens in design mode instead of preview.
    PrintLoadingList(DBGridEh1->currentValue(QStringLiteral("zcdid")).toLongLong(), ReportAction::Design);
}

void TFrm_zcdinfo::N2Click()
{
    // Export does not check for rows; an empty grid is still handed to ExportGrid.
    ExportGrid(DBGridEh1, QStringLiteral("装车单"));
}
