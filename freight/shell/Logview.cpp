/*
 * Shows one record read by ReadLogViewContent when the dialog is built. It lays the content out as
 * six read-only label and edit rows; the goods-number and type rows are hidden when the content's
 * flags say so. 相关 opens what the record refers to, chosen by kind, and then closes the dialog.
 */
#include "freight/shell/Logview.h"

#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/RelatedDocuments.h"
#include "platform/text/Gbk.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace text;

using namespace common;

TFrm_logview::TFrm_logview(int kind, qint64 rowId, QWidget *parent) : ui::Dialog(parent), m_kind(kind), m_rowId(rowId)
{
    setObjectName(QStringLiteral("Frm_logview"));
    setWindowTitle(QStringLiteral("查看记录"));
    setFixedSize(420, 300);
    // The content is read once; the dialog does not reload it afterwards.
    m_content = ReadLogViewContent(frm_dm->ADOC, kind, rowId);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    auto *grid = new QGridLayout(RzPanel2);
    // Each row pairs a label with its read-only edit and shows or hides both together.
    auto row = [&](int r, const char *labelName, const QString &label, const char *editName, const QString &text, bool shown) {
        auto *l = new QLabel(label, RzPanel2);
        l->setObjectName(QString::fromLatin1(labelName));
        auto *e = new QLineEdit(text, RzPanel2);
        e->setObjectName(QString::fromLatin1(editName));
        e->setReadOnly(true);
        l->setBuddy(e);
        grid->addWidget(l, r, 0);
        grid->addWidget(e, r, 1);
        l->setVisible(shown);
        e->setVisible(shown);
    };
    row(0, "RzLabel1", m_content.numberLabel, "RzEdit1", m_content.number, true);
    row(1, "RzLabel2", QStringLiteral("货        号"), "RzEdit2", m_content.goodsNumber, m_content.goodsNumberShown);
    row(2, "RzLabel3", QStringLiteral("操  作  人"), "RzEdit3", m_content.operatorName, true);
    row(3, "RzLabel4", QStringLiteral("操作时间"), "RzEdit4", m_content.time, true);
    row(4, "RzLabel5", QStringLiteral("备        注"), "RzEdit5", m_content.remark, true);
    row(5, "RzLabel9", QStringLiteral("操作类型"), "RzEdit9", m_content.type, m_content.typeShown);
    outer->addWidget(RzPanel2, 1);
    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFixedHeight(46);
    RzBitBtn2 = new QPushButton(QStringLiteral("相关"), RzPanel1);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), RzPanel1);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    for (QPushButton *b : {RzBitBtn2, RzBitBtn1}) {
        b->resize(75, 28);
        b->move(0, 9);
        b->setAutoDefault(false);
    }
    outer->addWidget(RzPanel1);
    colourPanel(RzPanel1, CurrentStyleColor());
    colourPanel(RzPanel2, CurrentStyleColor());
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);
}

void TFrm_logview::RzBitBtn2Click()
{
    const qint64 tag = m_content.relatedId;
    // A related id of 0 means nothing is linked, so the click does nothing and the dialog stays
    // open.
    if (tag == 0)
        return;
    // Tracking kinds show the goods status of the waybill id; kind 0 opens the document named by
    // the trimmed type.
    if (m_kind != 0)
        ShowGoodsStatus(tag);
    else
        OpenDocument(TrimBlank(m_content.type), tag);
    // Closes the viewer after handing off to the document or status view.
    accept();
}

void TFrm_logview::resizeEvent(QResizeEvent *e)
{
    ui::Dialog::resizeEvent(e);
    // Uses the same right alignment as the log list: steps of 81 from the panel's right edge.
    RzBitBtn1->move(RzPanel1->width() - 81, 9);
    RzBitBtn2->move(RzBitBtn1->x() - 81, 9);
}
