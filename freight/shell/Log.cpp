/*
 * Builds the operation-log list: a filter bar (operator text, date range, type), a grid of t_log
 * rows and two buttons. Every filter change goes to RzEdit1Change, which reopens the grid through
 * LogListQuery but only once showEvent has set m_shown. The first show sets the default filters
 * with signals blocked and then runs one query. 查看, Enter in the type box and a double-click open
 * the document the current row refers to. 查看日志 opens the record viewer for the row's id.
 */
#include "freight/shell/Log.h"

#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/shell/LogOps.h"
#include "freight/common/RelatedDocuments.h"
#include "platform/text/Dates.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/TypingSearch.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

using namespace text;

using namespace common;

using namespace shell;

TFrm_log::TFrm_log(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_log"));
    setWindowTitle(QStringLiteral("日志"));
    resize(820, 560);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    RzPanel2 = new QWidget(this);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    auto *filters = new QHBoxLayout(RzPanel2);
    auto *opLabel = new QLabel(QStringLiteral("操  作  员"), RzPanel2);
    RzEdit1 = new QLineEdit(RzPanel2);
    RzEdit1->setObjectName(QStringLiteral("RzEdit1"));
    RzEdit1->setFixedWidth(110);
    opLabel->setBuddy(RzEdit1);
    auto *hint = new QLabel(QStringLiteral("输入操作员姓名及操作代码可以查找"), RzPanel2);
    hint->setStyleSheet(QStringLiteral("color:red;"));
    auto *timeLabel = new QLabel(QStringLiteral("操作时间"), RzPanel2);
    DateTimePicker1 = new QDateEdit(RzPanel2);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    timeLabel->setBuddy(DateTimePicker1);
    auto *toLabel = new QLabel(QStringLiteral("至"), RzPanel2);
    DateTimePicker2 = new QDateEdit(RzPanel2);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    toLabel->setBuddy(DateTimePicker2);
    for (QDateEdit *d : {DateTimePicker1, DateTimePicker2}) {
        d->setDisplayFormat(QStringLiteral("yyyy年MM月dd日"));
        d->setCalendarPopup(true);
    }
    auto *typeLabel = new QLabel(QStringLiteral("操作类型"), RzPanel2);
    RzComboBox1 = new QComboBox(RzPanel2);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->addItem(QStringLiteral("全部"));
    RzComboBox1->addItems(DocumentType::LogFilterTexts());
    // The blank last item has an index above 0, so it filters on an empty type and matches rows
    // whose xgtype is null or empty.
    RzComboBox1->addItem(QString());
    typeLabel->setBuddy(RzComboBox1);
    for (QWidget *w : std::initializer_list<QWidget *>{opLabel, RzEdit1, hint, timeLabel, DateTimePicker1, toLabel,
                                                      DateTimePicker2, typeLabel, RzComboBox1})
        filters->addWidget(w);
    filters->addStretch(1);
    outer->addWidget(RzPanel2);

    DBGridEh1 = new ui::ListGrid(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    DBGridEh1->setColumns({
        ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作员"), 110).textFooter(QStringLiteral("合计")),
        ui::GridColumn(QStringLiteral("xgtype"), QStringLiteral("操作类型"), 110).countFooter(),
        ui::GridColumn(QStringLiteral("optime"), QStringLiteral("操作时间"), 200).withFormat(QStringLiteral("yyyy年mm月dd日hh时nn分ss秒")),
        ui::GridColumn(QStringLiteral("logcontent"), QStringLiteral("备注"), 300),
    });
    outer->addWidget(DBGridEh1, 1);
    auto *menu = new QMenu(this);
    // Opens the record viewer in kind 0 (an operation-log row) for the current row.
    connect(menu->addAction(QStringLiteral("查看日志")), &QAction::triggered, this, [this] { N1Click(); });
    menu->addSeparator();
    connect(menu->addAction(QStringLiteral("查看相关单据")), &QAction::triggered, this, [this] { RzBitBtn2Click(); });
    DBGridEh1->setPopupMenu(menu);
    // A double-click does the same as the 查看 button.
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this] { RzBitBtn2Click(); });

    RzPanel1 = new QWidget(this);
    RzPanel1->setObjectName(QStringLiteral("RzPanel1"));
    RzPanel1->setFixedHeight(46);
    RzBitBtn2 = new QPushButton(QStringLiteral("查看"), RzPanel1);
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    RzBitBtn1 = new QPushButton(QStringLiteral("关闭"), RzPanel1);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    // Only the y position is set here; resizeEvent sets the x positions.
    for (QPushButton *b : {RzBitBtn2, RzBitBtn1}) {
        b->resize(75, 28);
        b->move(0, 9);
        b->setAutoDefault(false);
    }
    outer->addWidget(RzPanel1);
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    connect(RzBitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    (new ui::TypingSearch(this, [this] { RzEdit1Change(); }))->watch(RzEdit1);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { RzEdit1Change(); });
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, [this] { RzEdit1Change(); });
    connect(RzComboBox1, &QComboBox::currentIndexChanged, this, [this] { RzEdit1Change(); });
    // Enter in the type box opens the current row's document instead of moving on.
    setEnterHandler(RzComboBox1, [this] { RzBitBtn2Click(); });
}

void TFrm_log::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    // Runs on the first show only; later shows keep the filters and the loaded grid.
    if (m_shown)
        return;
    m_shown = true;
    colourPanel(RzPanel1, CurrentStyleColor());
    colourPanel(RzPanel2, CurrentStyleColor());
    // The blockers stop each reset from starting its own query; the single query runs after the
    // resets.
    const QSignalBlocker b1(RzEdit1), b2(DateTimePicker1), b3(DateTimePicker2), b4(RzComboBox1);
    RzEdit1->clear();
    const QDate today = QDate::currentDate();
    // The default window runs from the start of the current month to today.
    DateTimePicker1->setDate(dates::monthStart(today));
    DateTimePicker2->setDate(today);
    RzComboBox1->setCurrentIndex(0);
    RzEdit1Change();
    RzEdit1->setFocus();
}

void TFrm_log::RzEdit1Change()
{
    // Before the first show the filters are not set yet, so no query is run.
    if (!m_shown)
        return;
    // Index 0 (全部) means every type; any other index filters on the item's text.
    DBGridEh1->open(frm_dm->ADOC, LogListQuery(RzEdit1->text(), DateTimePicker1->date(), DateTimePicker2->date(),
                                               RzComboBox1->currentIndex(), RzComboBox1->currentText()));
}

void TFrm_log::RzBitBtn2Click()
{
    // Does nothing if the grid has no result or no current row.
    if (!DBGridEh1->isOpen() || DBGridEh1->currentRow() < 0)
        return;
    OpenDocument(DBGridEh1->currentValue(QStringLiteral("xgtype")).toString(),
                 DBGridEh1->currentValue(QStringLiteral("xgid")).toLongLong());
}

void TFrm_log::N1Click()
{
    if (DBGridEh1->currentRow() < 0)
        return;
    // The id is the grid's key column, which LogListQuery sets to t_log.id.
    ShowLogView(0, DBGridEh1->currentId());
}

void TFrm_log::resizeEvent(QResizeEvent *e)
{
    ui::Dialog::resizeEvent(e);
    // Right-aligns the buttons in steps of 81 (75 wide plus 6 apart). For example, at a panel
    // width of 820, 关闭 sits at x 739 and 查看 at 658.
    RzBitBtn1->move(RzPanel1->width() - 81, 9);
    RzBitBtn2->move(RzBitBtn1->x() - 81, 9);
}

void OpenLogList(QWidget *parent)
{
    // Runs modally; the dialog is destroyed when the function returns.
    TFrm_log f(parent);
    f.exec();
}
