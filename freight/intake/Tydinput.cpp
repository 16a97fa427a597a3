// The waybill entry form "网点收货".
#include "freight/intake/Tydinput.h"

#include "freight/masterdata/Hwmng.h"
#include "freight/masterdata/Vipmng.h"
#include "freight/common/Codes.h"
#include "freight/common/Dm.h"
#include "freight/common/FeeRules.h"
#include "freight/common/Lookups.h"
#include "freight/common/Messages.h"
#include "freight/common/Print.h"
#include "freight/common/Writers.h"
#include "platform/db/Db.h"
#include "platform/text/Gbk.h"
#include "platform/ui/ListFrame.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/TypingSearch.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace text;

using namespace common;

// The goods quick names shared between the legend and the Enter handling of 货物名称.
// FillQuickCodeMemos reloads them on every reset and after the quick-code manager closes.
// quickCodeEnter hands them to ApplyQuickCode, so a code typed on Enter resolves against the same
// list the legend shows.
std::vector<Thwname> GoodsQuickNames;
// The package counterpart of GoodsQuickNames, filled and read the same way for 包装方式.
std::vector<Thwname> PackageQuickNames;

namespace {

// Pale background used by the read-only info boxes, the legends and the footer of the stock list.
// It marks these boxes as showing derived values rather than entries.
const QColor InfoColour(0xff, 0xff, 0xe1);   // the read-only info fields
// Text colour of the stock list's footer totals.
const QColor Fuchsia(0xff, 0x00, 0xff);

// Every database call of the form goes through this connection. refilterDropDown and
// RzEdit26Change first check that frm_dm exists and the connection is open; the other callers do
// not check.
db::Connection &Conn() { return frm_dm->ADOC; }

// Sets the bold state. When the colour is valid it also sets the text colour for Text, WindowText
// and ButtonText, so one call works for edits, labels and check boxes alike. Passing QColor()
// changes only the weight, as for the caption and 声明价值.
void styleFont(QWidget *w, const QColor &colour, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
    if (colour.isValid()) {
        QPalette p = w->palette();
        p.setColor(QPalette::Text, colour);
        p.setColor(QPalette::WindowText, colour);
        p.setColor(QPalette::ButtonText, colour);
        w->setPalette(p);
    }
}

// Without autoFillBackground the Window colour would not be painted for widgets that do not fill
// their own background; the Base colour covers the edit area.
void infoColour(QWidget *w)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, InfoColour);
    p.setColor(QPalette::Window, InfoColour);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// With no remote branch the form is not opened at all. Otherwise it runs modally, and this call
// returns when it closes.
void OpenWaybillIntake(QWidget *parent)
{
    if (CountRemoteBranches() <= 0) {
        ErrorBox(QStringLiteral("系统至少设置一个网点！"));
        return;
    }
    TFrm_tydinput dlg(parent);
    dlg.exec();
}

// build() runs before the size calls, so the fixed 644-pixel panel and the 40-pixel bar already
// exist when the minimum size is applied.
TFrm_tydinput::TFrm_tydinput(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_tydinput"));
    setWindowTitle(QStringLiteral("网点收货"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    build();
    // Width at least 850 (with the frame), height fixed.
    setMinimumSize(842, 500);
    // Together with the minimum height of 500 this pins the height. 500 is the panel's 460 plus
    // the bar's 40.
    setMaximumHeight(500);
    resize(1010, 500);
    // The application-wide focus signal drives onFocusChanged, which runs the leave handlers
    // stored in m_exits. Nothing else triggers them.
    connect(qApp, &QApplication::focusChanged, this, &TFrm_tydinput::onFocusChanged);
}

TFrm_tydinput::~TFrm_tydinput()
{
    // Disconnecting in the body stops the slot before the base destructors delete the child
    // widgets. Their removal can move the focus while this object is already partly destroyed.
    disconnect(qApp, &QApplication::focusChanged, this, &TFrm_tydinput::onFocusChanged);
}

// ---------------------------------------------------------------- messages

// The form takes the keyboard back once a box or window it opened has
// closed (without a window manager nobody else gives it back).
void TFrm_tydinput::takeKeyboardBack()
{
    // Only a visible form reclaims activation, so a box shown while the form is closing does not
    // bring it back.
    if (isVisible())
        activateWindow();
}

// Each message wrapper shows the shared box and then hands the keyboard back to the form.
void TFrm_tydinput::errorBox(const QString &text)
{
    ErrorBox(text);
    takeKeyboardBack();
}

// Same pattern as errorBox, for success messages such as 操作成功.
void TFrm_tydinput::infoBox(const QString &text)
{
    InfoBox(text);
    takeKeyboardBack();
}

// Returns ConfirmBox's answer unchanged; RzBitBtn4Click compares it with ui::IdYes.
int TFrm_tydinput::confirmBox(const QString &text)
{
    const int r = ConfirmBox(text);
    takeKeyboardBack();
    return r;
}

// ---------------------------------------------------------------- building

void TFrm_tydinput::build()
{
    // The outer layout holds the list and the panel side by side above the button bar. Margins and
    // spacing are zero, so the fixed sizes add up exactly.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    outer->addLayout(top, 1);

    m_left = new QWidget(this);
    m_left->setObjectName(QStringLiteral("RzPanel1"));
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("RzPanel2"));
    // The panel never grows. All entry widgets are placed on it with absolute geometry, and
    // buildPanel's coordinates assume this 644x460 area.
    m_panel->setFixedSize(644, 460);
    // Only the left list has a stretch factor, so any width beyond the minimum goes to the stock
    // list.
    top->addWidget(m_left, 1);
    top->addWidget(m_panel, 0);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("RzPanel3"));
    m_bar->setFixedHeight(40);
    outer->addWidget(m_bar);

    // The panel first, so that the focus chain follows the entry order.
    buildPanel(m_panel);
    // The list and the buttons follow the panel. Their widgets come later in the focus chain than
    // the entry boxes.
    buildList(m_left);
    buildButtons(m_bar);
    // wireKeys needs every panel widget and the search boxes to exist, so it runs last.
    wireKeys();
}

// Builds the stock list with its two search boxes. The boxes filter by waybill number and
// destination through RzEdit26Change.
void TFrm_tydinput::buildList(QWidget *left)
{
    auto *lay = new QVBoxLayout(left);
    lay->setContentsMargins(4, 4, 2, 4);
    lay->setSpacing(4);
    m_search = new QGroupBox(QStringLiteral("搜索"), left);
    m_search->setObjectName(QStringLiteral("RzGroupBox1"));
    auto *sl = new QHBoxLayout(m_search);
    sl->setContentsMargins(6, 2, 6, 4);
    auto *l1 = new QLabel(QStringLiteral("托运单号"), m_search);
    RzEdit25 = new QLineEdit(m_search);
    RzEdit25->setObjectName(QStringLiteral("RzEdit25"));
    ui::setHalfWidthEntry(RzEdit25);   // a waybill number as stored
    l1->setBuddy(RzEdit25);
    auto *l2 = new QLabel(QStringLiteral("到货网点"), m_search);
    RzEdit26 = new QLineEdit(m_search);
    RzEdit26->setObjectName(QStringLiteral("RzEdit26"));
    l2->setBuddy(RzEdit26);
    sl->addWidget(l1);
    sl->addWidget(RzEdit25, 1);
    sl->addWidget(l2);
    sl->addWidget(RzEdit26, 1);
    lay->addWidget(m_search);

    // The footer shows 合计 under the number, a count of goods numbers, and sums of pieces, sender
    // freight and collect-on-delivery, the last two formatted to two decimals.
    DBGridEh1 = new ui::ListGrid(left);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    std::vector<ui::GridColumn> cols;
    cols.push_back(ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 80)
                       .textFooter(QStringLiteral("合计"))
                       .footerAligned(Qt::AlignCenter));
    cols.push_back(ui::GridColumn(QStringLiteral("huono"), QStringLiteral("货号"), 56).countFooter().footerAligned(Qt::AlignCenter));
    cols.push_back(ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 26).sumFooter().footerAligned(Qt::AlignCenter));
    cols.push_back(ui::GridColumn(QStringLiteral("sendnet"), QStringLiteral("发货网点"), 55));
    cols.push_back(ui::GridColumn(QStringLiteral("recnet"), QStringLiteral("到货网点"), 55));
    cols.push_back(ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人")));
    cols.push_back(ui::GridColumn(QStringLiteral("vipmobile"), QStringLiteral("发货电话")));
    cols.push_back(ui::GridColumn(QStringLiteral("recname"), QStringLiteral("收货人")));
    cols.push_back(ui::GridColumn(QStringLiteral("recmobile"), QStringLiteral("收货电话")));
    cols.push_back(ui::GridColumn(QStringLiteral("fyffs"), QStringLiteral("付运费方式"), 65));
    cols.push_back(ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("发方运费合计"), 76)
                       .withFormat(QStringLiteral("0.00"))
                       .sumFooter(QStringLiteral("0.00")));
    cols.push_back(ui::GridColumn(QStringLiteral("dshk"), QStringLiteral("代收货款"), 55)
                       .withFormat(QStringLiteral("0.00"))
                       .sumFooter(QStringLiteral("0.00")));
    cols.push_back(ui::GridColumn(QStringLiteral("opername"), QStringLiteral("操作员"), 55));
    DBGridEh1->setColumns(std::move(cols));
    DBGridEh1->setFooterBackground(InfoColour);
    DBGridEh1->setFooterForeground(Fuchsia, true);
    lay->addWidget(DBGridEh1, 1);

    // The stock list follows the typed numbers once typing pauses.
    auto *typing = new ui::TypingSearch(this, [this] { RzEdit26Change(); });
    // Both search boxes feed the same delayed search, so a change in either reloads the list with
    // both texts.
    typing->watch(RzEdit25);
    typing->watch(RzEdit26);
    // A double click opens the clicked waybill in the panel for editing; the row index is not
    // used, LoadWaybillIntoForm reads the current row.
    connect(DBGridEh1, &ui::ListGrid::rowDoubleClicked, this, [this](int) { LoadWaybillIntoForm(); });
}

void TFrm_tydinput::buildPanel(QWidget *p)
{
    // Three columns of label and field; the drop-down and the legends stand
    // where the operator expects them (under 到货网点, 货物名称 and 包装方式).
    const int L1 = 4, F1 = 88, L2 = 232, F2 = 309, L3 = 444, F3 = 520;
    // L and F are the label and field x positions of the three columns, LW the label widths, W the
    // field widths. row(r) gives the top edge, e.g. row(4) = 30 + 4*28 = 142.
    const int LW1 = 82, LW2 = 75, LW3 = 74, W1 = 140, W2 = 130, W3 = 116, H = 22;
    auto row = [](int r) { return 30 + r * 28; };
    // A starred label shrinks its caption by 8 pixels and puts a red asterisk in those last 8. For
    // example, LW2 = 75 gives a 67-wide caption with the star at x + 67.
    auto label = [&](const QString &text, int x, int y, int w, QWidget *buddy, bool star = false) {
        auto *l = ui::AddCaption(p, text, QRect(x, y, w - (star ? 8 : 2), H), buddy);
        if (star) {
            auto *s = new QLabel(QStringLiteral("*"), p);
            s->setGeometry(x + w - 8, y, 8, H);
            styleFont(s, Qt::red, true);
        }
        return l;
    };
    // maxLen 0 leaves the box without a byte limit.
    auto edit = [&](const char *name, int x, int y, int w, int maxLen = 0) {
        auto *e = new QLineEdit(p);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(x, y, w, H);
        if (maxLen > 0)
            ui::setTextLimit(e, maxLen);   // GBK bytes, typed, pasted or committed alike
        return e;
    };
    // decimals defaults to 2 for money. The rate and pieces boxes pass 0, so they hold whole
    // numbers read with intValue.
    auto number = [&](const char *name, int x, int y, int w, int decimals = 2) {
        auto *e = new ui::NumericEdit(p, decimals);
        e->setObjectName(QString::fromLatin1(name));
        e->setGeometry(x, y, w, H);
        return e;
    };
    // Money boxes are number boxes in bold red.
    auto money = [&](const char *name, int x, int y, int w) {
        auto *e = number(name, x, y, w);
        styleFont(e, Qt::red, true);
        return e;
    };
    auto check = [&](const char *name, const QString &text, int x, int y, int w) {
        auto *c = new QCheckBox(text, p);
        c->setObjectName(QString::fromLatin1(name));
        c->setGeometry(x, y, w, H);
        return c;
    };
    auto button = [&](const char *name, int x, int y) {
        return ui::AddFindButton(p, name, QRect(x, y, 22, H));
    };

    auto *caption = new QLabel(QStringLiteral("托运单信息"), p);
    caption->setGeometry(8, 4, 200, H);
    styleFont(caption, QColor(), true);

    // Row 0: entry date, waybill number.
    RzCheckBox1 = check("RzCheckBox1", QStringLiteral("录单时间"), L1 + 8, row(0), LW1 - 8);
    RzDateTimePicker1 = new QDateTimeEdit(p);
    RzDateTimePicker1->setObjectName(QStringLiteral("RzDateTimePicker1"));
    RzDateTimePicker1->setGeometry(F1, row(0), W1, H);
    RzDateTimePicker1->setDisplayFormat(QStringLiteral("yyyy年M月d日"));
    RzDateTimePicker1->setCalendarPopup(true);
    RzDateTimePicker1->setAccessibleName(QStringLiteral("录单时间"));
    // The waybill number spans the second and third columns: F3 + W3 - F2 = 520 + 116 - 309 = 327
    // pixels.
    RzEdit1 = edit("RzEdit1", F2, row(0), F3 + W3 - F2, 50);
    styleFont(RzEdit1, Qt::blue, true);
    label(QStringLiteral("托运单号"), L2, row(0), LW2, RzEdit1);

    // Row 1: branches.
    RzEdit2 = edit("RzEdit2", F1, row(1), W1);
    // The sending branch is never typed. FormShow fills it with LocalNetName, and writeEntry fills
    // it from a loaded waybill.
    RzEdit2->setReadOnly(true);
    infoColour(RzEdit2);
    label(QStringLiteral("发货网点"), L1, row(1), LW1, RzEdit2);
    RzEdit3 = edit("RzEdit3", F2, row(1), W2);
    label(QStringLiteral("到货网点"), L2, row(1), LW2, RzEdit3, true);
    // Editable, and typed text is not added to the list. The items are TransitBranches, refilled
    // on every reset, and readEntry takes whatever text stands in the box.
    RzEdit4 = new QComboBox(p);
    RzEdit4->setObjectName(QStringLiteral("RzEdit4"));
    RzEdit4->setEditable(true);
    RzEdit4->setInsertPolicy(QComboBox::NoInsert);
    RzEdit4->setGeometry(F3, row(1), W3, H);
    // The destination goes into "rarezi.ini": 50 GBK bytes, and no character
    // GBK cannot hold.
    ui::setTextLimit(RzEdit4, 50);
    label(QStringLiteral("转"), L3, row(1), LW3, RzEdit4);

    // Row 2: member and sender.
    RzEdit5 = edit("RzEdit5", F1, row(2), W1 - 24);
    // The member box is 24 pixels narrower than the column so the 22-pixel find button fits at F1
    // + W1 - 22 = 206.
    RzEdit5AltBtn = button("RzEdit5AltBtn", F1 + W1 - 22, row(2));
    RzEdit5AltBtn->setToolTip(QStringLiteral("选择会员"));
    label(QStringLiteral("会员编号"), L1, row(2), LW1, RzEdit5);
    RzEdit6 = edit("RzEdit6", F2, row(2), W2, 20);
    label(QStringLiteral("发  货  人"), L2, row(2), LW2, RzEdit6, true);
    RzEdit7 = edit("RzEdit7", F3, row(2), W3, 20);
    label(QStringLiteral("发货电话"), L3, row(2), LW3, RzEdit7, true);

    // Row 3: receiver and collect on delivery.
    RzEdit8 = edit("RzEdit8", F1, row(3), W1, 20);
    label(QStringLiteral("收货电话"), L1, row(3), LW1, RzEdit8);
    RzEdit9 = edit("RzEdit9", F2, row(3), W2, 20);
    label(QStringLiteral("收  货  人"), L2, row(3), LW2, RzEdit9);
    RzNumericEdit1 = money("RzNumericEdit1", F3, row(3), W3);
    label(QStringLiteral("代收货款"), L3, row(3), LW3, RzNumericEdit1);

    // Row 4: valuation.
    RzNumericEdit2 = number("RzNumericEdit2", F1, row(4), W1);
    styleFont(RzNumericEdit2, QColor(), true);
    label(QStringLiteral("声明价值"), L1, row(4), LW1, RzNumericEdit2);
    // The rate box is 44 wide, whole-number and read-only. Each reset sets it to ValuationFeeRate,
    // and a loaded waybill sets its stored rate.
    RzNumericEdit10 = number("RzNumericEdit10", F2, row(4), 44, 0);
    RzNumericEdit10->setReadOnly(true);
    infoColour(RzNumericEdit10);
    label(QStringLiteral("保值比率"), L2, row(4), LW2, RzNumericEdit10);
    auto *permille = new QLabel(QStringLiteral("‰   保值费用"), p);
    permille->setGeometry(F2 + 46, row(4), 84, H);
    // The valuation fee fills the rest of the row after the ‰ caption: x = 309 + 132 = 441, width
    // 327 - 132 = 195.
    RzNumericEdit3 = money("RzNumericEdit3", F2 + 132, row(4), F3 + W3 - F2 - 132);
    permille->setBuddy(RzNumericEdit3);

    // Row 5: delivery and transfer fees.
    RzCheckBox2 = check("RzCheckBox2", QStringLiteral("送货上门"), F1, row(5), W1);
    RzNumericEdit4 = money("RzNumericEdit4", F2, row(5), W2);
    // The caption is kept so RzCheckBox2Click and writeEntry can enable it together with the fee
    // box.
    RzLabel14 = label(QStringLiteral("送货费"), L2, row(5), LW2, RzNumericEdit4);
    RzLabel14->setObjectName(QStringLiteral("RzLabel14"));
    RzNumericEdit11 = money("RzNumericEdit11", F3, row(5), W3);
    RzNumericEdit11->setToolTip(QStringLiteral("只有“转”后面的输入框输入到货地后方可输入中转费"));
    label(QStringLiteral("中  转  费"), L3, row(5), LW3, RzNumericEdit11);

    // Row 6: remark.
    RzEdit15 = edit("RzEdit15", F1, row(6), F3 + W3 - F1, 255);
    // The remark runs from the first field column to the panel's right edge, 548 pixels, limited
    // to 255 GBK bytes.
    label(QStringLiteral("备        注"), L1, row(6), LW1, RzEdit15);

    // Row 7: goods.
    RzEdit16 = edit("RzEdit16", F1, row(7), W1 - 24, 50);
    RzEdit16Btn = button("RzEdit16Btn", F1 + W1 - 22, row(7));
    label(QStringLiteral("货物名称"), L1, row(7), LW1, RzEdit16);
    RzEdit17 = edit("RzEdit17", F2, row(7), W2 - 24, 50);
    RzEdit17Btn = button("RzEdit17Btn", F2 + W2 - 22, row(7));
    label(QStringLiteral("包装方式"), L2, row(7), LW2, RzEdit17);
    RzNumericEdit5 = number("RzNumericEdit5", F3, row(7), W3, 0);
    label(QStringLiteral("货物件数"), L3, row(7), LW3, RzNumericEdit5);

    // Row 8: the flags.
    RzCheckBox3 = check("RzCheckBox3", QStringLiteral("提必付"), F1, row(8), 70);
    RzCheckBox4 = check("RzCheckBox4", QStringLiteral("等通知"), F1 + 76, row(8), 70);
    RzCheckBox5 = check("RzCheckBox5", QStringLiteral("索要回单"), F1 + 152, row(8), 84);
    RzCheckBox6 = check("RzCheckBox6", QStringLiteral("短信息服务"), F1 + 240, row(8), 96);
    // The five flags sit on one row at fixed offsets from F1. The legends open over this row when
    // shown.
    RzCheckBox7 = check("RzCheckBox7", QStringLiteral("转入货"), F1 + 340, row(8), 80);

    // Row 9: payment method, goods number, total freight.
    RzComboBox1 = new QComboBox(p);
    RzComboBox1->setObjectName(QStringLiteral("RzComboBox1"));
    RzComboBox1->setEditable(true);
    RzComboBox1->setInsertPolicy(QComboBox::NoInsert);
    RzComboBox1->setGeometry(F1, row(9), W1, H);
    label(QStringLiteral("付运费方式"), L1, row(9), LW1, RzComboBox1, true);
    // 货号 is rewritten by RzNumericEdit5Exit each time the pieces box is left.
    RzEdit23 = edit("RzEdit23", F2, row(9), W2, 50);
    // Numbers and codes: full-width digits and letters go in half-width, so
    // the phone book, the searches and the member lookup find them.
    for (QLineEdit *e : {RzEdit1, RzEdit5, RzEdit7, RzEdit8, RzEdit23})
        ui::setHalfWidthEntry(e);
    label(QStringLiteral("货         号"), L2, row(9), LW2, RzEdit23, true);
    RzNumericEdit6 = money("RzNumericEdit6", F3, row(9), W3);
    label(QStringLiteral("总  运  费"), L3, row(9), LW3, RzNumericEdit6);

    // Row 10: the freight split.
    RzNumericEdit7 = money("RzNumericEdit7", F1, row(10), W1);
    label(QStringLiteral("现付运费"), L1, row(10), LW1, RzNumericEdit7);
    RzNumericEdit8 = money("RzNumericEdit8", F2, row(10), W2);
    RzNumericEdit8->setToolTip(QStringLiteral("仅在“双方付”方式下才可输入提付运费"));
    label(QStringLiteral("提付运费"), L2, row(10), LW2, RzNumericEdit8);

    // Rows 11, 12: what is paid now and what is deferred.
    RzNumericEdit9 = number("RzNumericEdit9", F1, row(11), W1);
    // 发方付费 is only a result: showFees writes the outcome's P here and its caption to RzLabel25
    // beside it.
    RzNumericEdit9->setReadOnly(true);
    infoColour(RzNumericEdit9);
    label(QStringLiteral("发方付费"), L1, row(11), LW1, RzNumericEdit9);
    RzLabel25 = new QLabel(p);
    RzLabel25->setObjectName(QStringLiteral("RzLabel25"));
    RzLabel25->setGeometry(F1 + W1 + 8, row(11), 400, H);
    styleFont(RzLabel25, Qt::red, true);
    RzNumericEdit12 = number("RzNumericEdit12", F1, row(12), W1);
    // 暂时挂账 likewise holds the outcome's H, with its caption in RzLabel30.
    RzNumericEdit12->setReadOnly(true);
    infoColour(RzNumericEdit12);
    label(QStringLiteral("暂时挂账"), L1, row(12), LW1, RzNumericEdit12);
    RzLabel30 = new QLabel(p);
    RzLabel30->setObjectName(QStringLiteral("RzLabel30"));
    RzLabel30->setGeometry(F1 + W1 + 8, row(12), 400, H);
    styleFont(RzLabel30, Qt::red, true);

    RzLabel31 = new QLabel(QStringLiteral("现付运费是发货方需支付的托运费部分，提付运费是提货方需要支付的运费部分。"), p);
    RzLabel31->setObjectName(QStringLiteral("RzLabel31"));
    RzLabel31->setGeometry(8, row(13) + 4, 630, H);
    styleFont(RzLabel31, Qt::red, true);

    // The declared ranges of the number boxes (none of these fields has a
    // meaning for a negative value); the save checks them again on the
    // record it reads. A box names its field when it refuses a change.
    for (const intake::FieldBound &b : intake::EntryBounds()) {
        // numberBox returns a pointer only for ui::NumericEdit widgets and the result is used
        // without a check. Every field that EntryBounds lists must therefore map to one of the
        // number boxes in fieldWidget.
        numberBox(b.field)->setRange(b.min, b.max);
        numberBox(b.field)->setCaption(b.caption);
    }

    // The fees as loaded, for the cash-book difference; never shown.
    RzNumericEdit13 = number("RzNumericEdit13", 0, 0, 10);
    // readPrevious maps the hidden boxes 13, 14, 15, 16 to bzf, sendfy, sendyf and zzfy.
    // LoadWaybillIntoForm fills them and each reset zeroes them. NoFocus keeps them out of the Tab
    // order.
    RzNumericEdit14 = number("RzNumericEdit14", 0, 0, 10);
    RzNumericEdit15 = number("RzNumericEdit15", 0, 0, 10);
    RzNumericEdit16 = number("RzNumericEdit16", 0, 0, 10);
    for (auto *e : {RzNumericEdit13, RzNumericEdit14, RzNumericEdit15, RzNumericEdit16}) {
        e->hide();
        e->setFocusPolicy(Qt::NoFocus);
    }

    // Branch drop-down under 到货网点.
    m_branches = new QStandardItemModel(0, 2, this);
    // Column 0 holds netno and column 1 netname. pickFromDropDown takes column 1, so the name is
    // what lands in 到货网点.
    m_branches->setHorizontalHeaderLabels({QStringLiteral("网点代码"), QStringLiteral("网点名称")});
    DBGridEh2 = new QTableView(p);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->setModel(m_branches);
    DBGridEh2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridEh2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridEh2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGridEh2->verticalHeader()->hide();
    DBGridEh2->verticalHeader()->setDefaultSectionSize(20);
    DBGridEh2->setColumnWidth(0, 50);
    DBGridEh2->setColumnWidth(1, 80);
    ui::WidenColumnsToTitles(DBGridEh2);
    DBGridEh2->horizontalHeader()->setStretchLastSection(true);
    // The top edge 80 is row(1) + H = 58 + 22, which puts the drop-down just under the destination
    // box. showDropDown moves it back here each time.
    DBGridEh2->setGeometry(310, 80, 180, 150);
    DBGridEh2->hide();
    // A click picks at once, like Enter.
    connect(DBGridEh2, &QTableView::clicked, this, [this](const QModelIndex &) { pickFromDropDown(); });

    // Quick-code legends.
    auto memo = [&](const char *name, int x) {
        // Legends are read-only and never take the focus, so typing stays in the goods or package
        // box beside them.
        auto *m = new QPlainTextEdit(p);
        m->setObjectName(QString::fromLatin1(name));
        m->setReadOnly(true);
        m->setFocusPolicy(Qt::NoFocus);
        // They open at y 253 over the flag row and the rows below it, at x 88 (goods) or 309
        // (package). showLegend uses the same positions.
        m->setGeometry(x, 253, 220, 74);
        m->setLineWrapMode(QPlainTextEdit::NoWrap);
        m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette pal = m->palette();
        pal.setColor(QPalette::Base, InfoColour);
        m->setPalette(pal);
        m->hide();
        return m;
    };
    RzMemo1 = memo("RzMemo1", 88);
    RzMemo2 = memo("RzMemo2", 309);

    // Check boxes and buttons of the panel.
    connect(RzCheckBox1, &QCheckBox::clicked, this, [this] { RzCheckBox1Click(); });
    // 索要回单 runs the same handler as 等通知. Clicking it rebuilds the method list and recalculates the
    // fees, and clears 代收货款 when 等通知 is ticked.
    connect(RzCheckBox2, &QCheckBox::clicked, this, [this] { RzCheckBox2Click(); });
    connect(RzCheckBox4, &QCheckBox::clicked, this, [this] { RzCheckBox4Click(); });
    connect(RzCheckBox5, &QCheckBox::clicked, this, [this] { RzCheckBox4Click(); });
    // Each change of the destination text refills the drop-down, so its rows always match the
    // typed text.
    connect(RzEdit3, &QLineEdit::textChanged, this, [this] { refilterDropDown(); });
    connect(RzEdit5AltBtn, &QToolButton::clicked, this, [this] { RzEdit5AltBtnClick(); });
    connect(RzEdit16Btn, &QToolButton::clicked, this, [this] { quickCodePick(true); });
    connect(RzEdit17Btn, &QToolButton::clicked, this, [this] { quickCodePick(false); });

    // Leaving a control.
    auto fees = [this] { RzNumericEdit6Exit(); };
    // m_exits maps a control to the code run when the focus leaves it for another control of the
    // form. The fee boxes all share one recalculation.
    m_exits.insert(RzEdit3, [this] { RzEdit3Exit(); });
    m_exits.insert(RzEdit4, [this] { RzEdit4Exit(); });
    m_exits.insert(RzEdit16, [this] { showLegend(true, false); });
    m_exits.insert(RzEdit17, [this] { showLegend(false, false); });
    m_exits.insert(RzNumericEdit1, [this] { RzNumericEdit1Exit(); });
    m_exits.insert(RzNumericEdit5, [this] { RzNumericEdit5Exit(); });
    m_exits.insert(RzComboBox1, [this] { RzComboBox1Exit(); });
    for (QWidget *w : std::initializer_list<QWidget *>{RzCheckBox2, RzNumericEdit2, RzNumericEdit3, RzNumericEdit4,
                                                       RzNumericEdit6, RzNumericEdit7, RzNumericEdit8, RzNumericEdit10,
                                                       RzNumericEdit11})
        m_exits.insert(w, fees);

    for (QWidget *w : std::initializer_list<QWidget *>{RzEdit3, RzEdit5, RzEdit8, RzEdit16, RzEdit17, DBGridEh2})
        w->installEventFilter(this);
}

void TFrm_tydinput::buildButtons(QWidget *bar)
{
    // Buttons start at x 0. 删除 is moved to the left edge below, and resizeEvent places the other
    // four from the right. autoDefault off keeps Enter in a box from pressing a button.
    auto button = [&](const char *name, const QString &text) {
        auto *b = new QPushButton(text, bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(0, 8, 75, 25);
        b->setAutoDefault(false);
        return b;
    };
    RzBitBtn4 = button("RzBitBtn4", QStringLiteral("删除"));
    RzBitBtn4->move(8, 8);
    RzBitBtn3 = button("RzBitBtn3", QStringLiteral("开单"));
    RzBitBtn5 = button("RzBitBtn5", QStringLiteral("打印"));
    RzBitBtn2 = button("RzBitBtn2", QStringLiteral("保存"));
    RBBtn_close = button("RBBtn_close", QStringLiteral("关闭"));

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    // The layout is also stored as the action's data. Each item calls PrintMenu with its layout
    // and action 3 for the 设计 entries or 2 for the 预览 entries.
    auto item = [&](const char *name, const QString &text, int layout, int action) {
        QAction *a = PopupMenu2->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        a->setData(layout);
        connect(a, &QAction::triggered, this, [this, layout, action] { PrintMenu(layout, action); });
        return a;
    };
    N5 = item("N5", QStringLiteral("设计套打格式"), int(WaybillLayout::PrePrinted), 3);
    N4 = item("N4", QStringLiteral("设计平打格式"), int(WaybillLayout::Plain), 3);
    N1 = item("N1", QStringLiteral("设计标签格式"), int(WaybillLayout::Label), 3);
    N2 = item("N2", QStringLiteral("设计条码格式"), int(WaybillLayout::Barcode), 3);
    PopupMenu2->addSeparator()->setObjectName(QStringLiteral("N3"));
    N7 = item("N7", QStringLiteral("预览套打格式"), int(WaybillLayout::PrePrinted), 2);
    N6 = item("N6", QStringLiteral("预览平打格式"), int(WaybillLayout::Plain), 2);
    N8 = item("N8", QStringLiteral("预览标签格式"), int(WaybillLayout::Label), 2);
    N9 = item("N9", QStringLiteral("预览条码格式"), int(WaybillLayout::Barcode), 2);
    // A right click on 打印 opens the design and preview menu; a left click prints at once with
    // WaybillPrintStyle.
    RzBitBtn5->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(RzBitBtn5, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu2->popup(RzBitBtn5->mapToGlobal(pos)); });

    connect(RzBitBtn4, &QPushButton::clicked, this, [this] { RzBitBtn4Click(); });
    connect(RzBitBtn3, &QPushButton::clicked, this, [this] { RzBitBtn3Click(); });
    connect(RzBitBtn5, &QPushButton::clicked, this, [this] { RzBitBtn5Click(); });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] { RzBitBtn2Click(); });
    connect(RBBtn_close, &QPushButton::clicked, this, [this] { reject(); });
}

void TFrm_tydinput::resizeEvent(QResizeEvent *e)
{
    ui::Dialog::resizeEvent(e);
    // "关闭" at the bar's width - 81, each next button 81 pixels further left.
    int x = m_bar->width() - 81;
    // For a bar 1010 wide: 关闭 at 929, 保存 at 848, 打印 at 767, 开单 at 686. 删除 keeps its place at 8.
    for (QPushButton *b : {RBBtn_close, RzBitBtn2, RzBitBtn5, RzBitBtn3}) {
        b->move(x, b->y());
        x -= 81;
    }
}

// ---------------------------------------------------------------- keyboard

void TFrm_tydinput::moveTo(QWidget *w)
{
    // A disabled or hidden target, such as 中转费 without a transit branch, hands the focus on along
    // the chain instead.
    if (w->isEnabled() && w->isVisible())
        w->setFocus(Qt::TabFocusReason);
    else
        focusNext();
}

// Enter drives the entry order. Fee boxes recalculate before moving on, and some steps skip rows
// depending on the method or the transit branch.
void TFrm_tydinput::wireKeys()
{
    // The shared recalculation, alone and followed by a move to the next control in the chain.
    auto fees = [this] { RzNumericEdit6Exit(); };
    auto feesThenNext = [this, fees] {
        fees();
        focusNext();
    };
    setEnterTarget(RzDateTimePicker1, RzEdit3);
    setEnterTarget(RzEdit1, RzEdit3);
    setEnterHandler(RzEdit3, [this] { pickFromDropDown(); });
    setEnterHandler(DBGridEh2, [this] { pickFromDropDown(); });
    setEnterHandler(RzEdit5, [this] { RzEdit5Enter(); });
    setEnterHandler(RzEdit8, [this] { RzEdit8Enter(); });
    // From 代收货款, Enter recalculates and jumps over rows 4 to 6 to 货物名称, opening the goods legend
    // for the quick code.
    setEnterHandler(RzNumericEdit1, [this, fees] {
        fees();
        moveTo(RzEdit16);
        showLegend(true, true);
    });
    setEnterHandler(RzEdit16, [this] { quickCodeEnter(true); });
    setEnterHandler(RzEdit17, [this] { quickCodeEnter(false); });
    setEnterTarget(RzNumericEdit5, RzComboBox1);
    setEnterTarget(RzCheckBox7, RzComboBox1);
    // 中转费 is offered only when 转 holds text. Otherwise RzEdit4Exit has disabled it, and Enter goes
    // straight to 总运费.
    setEnterHandler(RzComboBox1, [this, fees] {
        fees();
        moveTo(TrimEntry(RzEdit4->currentText()).isEmpty() ? static_cast<QWidget *>(RzNumericEdit6) : RzNumericEdit11);
    });
    setEnterHandler(RzNumericEdit11, [this, fees] {
        fees();
        moveTo(RzNumericEdit6);
    });
    // Only 双方付 asks for the split via 现付运费. Every other method goes from 总运费 to 保存.
    setEnterHandler(RzNumericEdit6, [this, fees] {
        fees();
        if (method() == PaymentMethod::SplitPay)
            moveTo(RzNumericEdit7);
        else
            moveTo(RzBitBtn2);
    });
    setEnterHandler(RzNumericEdit7, [this, fees] {
        fees();
        moveTo(RzBitBtn2);
    });
    setEnterHandler(RzNumericEdit8, [this, fees] {
        fees();
        moveTo(RzBitBtn2);
    });
    // From 货号, Enter jumps back to 总运费, since the number is normally formed from the pieces.
    setEnterTarget(RzEdit23, RzNumericEdit6);
    for (QWidget *w : std::initializer_list<QWidget *>{RzNumericEdit2, RzNumericEdit3, RzNumericEdit4, RzNumericEdit9,
                                                       RzNumericEdit10, RzNumericEdit12, RzCheckBox2})
        setEnterHandler(w, feesThenNext);
    // Check boxes move on with Enter instead of toggling.
    for (QWidget *w : std::initializer_list<QWidget *>{RzCheckBox1, RzCheckBox3, RzCheckBox4, RzCheckBox5, RzCheckBox6})
        setEnterHandler(w, [this] { focusNext(); });
    // The list's search boxes: Enter goes to the other one.
    setEnterTarget(RzEdit25, RzEdit26);
    setEnterTarget(RzEdit26, RzEdit25);
}

// Every key in 到货网点 other than Enter, Esc, Tab and Backtab opens the drop-down. Up and Down move
// into it and are consumed, so the line edit never sees them. Other keys pass on to change the
// text, which refilters through textChanged.
bool TFrm_tydinput::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(ev);
        const bool enter = ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
        if (obj == RzEdit3 && !enter && ke->key() != Qt::Key_Escape && ke->key() != Qt::Key_Tab
            && ke->key() != Qt::Key_Backtab) {
            if (!DBGridEh2->isVisible())
                showDropDown();
            if (ke->key() == Qt::Key_Up || ke->key() == Qt::Key_Down) {
                DBGridEh2->setFocus(Qt::OtherFocusReason);
                return true;
            }
        } else if (obj == RzEdit16 && !enter) {
            showLegend(true, true);
        } else if (obj == RzEdit17 && !enter) {
            showLegend(false, true);
        }
    }
    return ui::Dialog::eventFilter(obj, ev);
}

// ---------------------------------------------------------------- leaving controls

QWidget *TFrm_tydinput::controlOf(QWidget *w) const
{
    // Walks up to the panel-level control that owns a widget. The inner edit of a date picker or
    // combo maps to the picker or combo, and the drop-down's viewport maps to 到货网点. Moving between
    // the destination and its drop-down is therefore not a leave.
    for (; w; w = w->parentWidget()) {
        if (w == DBGridEh2)
            return RzEdit3;   // the drop-down belongs to 到货网点
        if (w->parentWidget() == m_panel || w->parentWidget() == m_search || w->parentWidget() == m_bar
            || w == DBGridEh1)
            return w;
        // Widgets of this form outside the panel, search box and bar, such as the left panel
        // itself, belong to no control.
        if (w == this)
            return nullptr;
    }
    return nullptr;
}

void TFrm_tydinput::returnFocus(QWidget *w)
{
    // Marks the control that holds the focus now. Moving back to w then does not run that
    // control's own leave handler. For example, if 代收货款 is refused after Tab reached 声明价值,
    // returning to 代收货款 does not recalculate on leaving 声明价值.
    QWidget *now = controlOf(QApplication::focusWidget());
    if (now && now != w)
        m_suppressExit = now;
    w->setFocus(Qt::OtherFocusReason);
}

void TFrm_tydinput::onFocusChanged(QWidget *old, QWidget *now)
{
    // Only a move between two controls of this form leaves a control; a
    // message box or another window taking the focus does not.
    if (!old || !now || old->window() != this || now->window() != this)
        return;
    // The focus moving inside one control, such as into a combo's edit, is not a leave.
    QWidget *from = controlOf(old);
    QWidget *to = controlOf(now);
    if (!from || from == to)
        return;
    // The mark skips exactly one leave. It is cleared on any other leave, so a stale mark cannot
    // swallow a later one.
    if (m_suppressExit && m_suppressExit == from) {
        m_suppressExit = nullptr;
        return;
    }
    m_suppressExit = nullptr;
    if (auto h = m_exits.find(from); h != m_exits.end())
        (*h)();
}

// ---------------------------------------------------------------- showing and resetting

void TFrm_tydinput::showEvent(QShowEvent *e)
{
    // FormShow runs on the first show only. Later shows, for example after minimising, leave the
    // entry alone.
    ui::Dialog::showEvent(e);
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Order matters: the drop-down is filled first, and the search boxes are cleared with their
// signals blocked so that one explicit list load follows. The date is reset and the form is
// blanked by RzBitBtn3Click before the method list is rebuilt.
void TFrm_tydinput::FormShow()
{
    const QString colour = CurrentStyleColor();
    for (QWidget *w : {m_left, m_panel, m_bar, static_cast<QWidget *>(m_search)})
        colourPanel(w, colour);
    refilterDropDown();
    RzEdit25->blockSignals(true);
    RzEdit26->blockSignals(true);
    RzEdit25->clear();
    RzEdit26->clear();
    RzEdit25->blockSignals(false);
    RzEdit26->blockSignals(false);
    RzEdit26Change();
    RzEdit2->setText(LocalNetName);
    RzCheckBox1->setChecked(false);
    RzCheckBox1Click();
    RzBitBtn3Click();
    RebuildPaymentMethodList();
}

// Blanks the form for a new waybill. The focus goes to 到货网点 with the drop-down open, and the
// quick-code legends reload.
void TFrm_tydinput::RzBitBtn3Click()
{
    RzEdit3->setFocus(Qt::OtherFocusReason);
    showDropDown();
    RzEdit1->clear();
    m_lastProposal.clear();
    FillQuickCodeMemos();
    for (QLineEdit *e : {RzEdit3, RzEdit5, RzEdit6, RzEdit7, RzEdit8, RzEdit9, RzEdit15, RzEdit16, RzEdit17, RzEdit23})
        e->clear();
    RzEdit4->setEditText(QString());
    for (ui::NumericEdit *e : {RzNumericEdit1, RzNumericEdit2, RzNumericEdit3, RzNumericEdit5, RzNumericEdit6,
                               RzNumericEdit7, RzNumericEdit8, RzNumericEdit9, RzNumericEdit10, RzNumericEdit11,
                               RzNumericEdit12, RzNumericEdit13, RzNumericEdit14, RzNumericEdit15, RzNumericEdit16})
        e->setValue(Currency());
    for (QCheckBox *c : {RzCheckBox3, RzCheckBox4, RzCheckBox5, RzCheckBox6, RzCheckBox7})
        c->setChecked(false);
    RzCheckBox5->setEnabled(true);
    // The transit list is refilled, then left unselected and empty. RzEdit4Exit then zeroes and
    // disables 中转费.
    RzEdit4->clear();
    RzEdit4->addItems(TransitBranches);
    RzEdit4->setCurrentIndex(-1);
    RzEdit4->setEditText(QString());
    RzEdit4Exit();
    RzDateTimePicker1->setDateTime(QDateTime::currentDateTime());
    // With 代收货款 at zero this rebuilds the method list and recalculates the now-empty fees.
    RzCheckBox4Click();
    RzLabel25->setText(QStringLiteral("（大写）：零元整"));
    RzLabel30->setText(QStringLiteral("（大写）：零元整"));
    RzCheckBox2->setChecked(false);
    RzCheckBox2Click();
    // 0 marks a new waybill: RzEdit3Exit proposes numbers only then, and SaveWaybill receives 0.
    m_editId = 0;
    // The first reset, while the form opens, leaves the method empty; every
    // later one proposes the first method of the list.
    if (m_firstResetDone && RzComboBox1->count() > 0) {
        // Only resets after the first one, while the form opens, propose the first method of the
        // list.
        RzComboBox1->setCurrentIndex(0);
    } else {
        RzComboBox1->setCurrentIndex(-1);
        RzComboBox1->setEditText(QString());
    }
    m_firstResetDone = true;
    RzNumericEdit10->setIntValue(ValuationFeeRate);
}

// The date is reset to now whether the box was ticked or not, so unticking discards a chosen date.
void TFrm_tydinput::RzCheckBox1Click()
{
    RzDateTimePicker1->setEnabled(RzCheckBox1->isChecked());
    RzDateTimePicker1->setDateTime(QDateTime::currentDateTime());
}

// Toggling delivery always zeroes the delivery fee; the box and its caption are usable only while
// ticked.
void TFrm_tydinput::RzCheckBox2Click()
{
    const bool on = RzCheckBox2->isChecked();
    RzNumericEdit4->setValue(Currency());
    RzLabel14->setEnabled(on);
    RzNumericEdit4->setEnabled(on);
}

// Ticking 等通知 zeroes 代收货款. The method list depends on that amount, so it is rebuilt before the
// fees are recalculated.
void TFrm_tydinput::RzCheckBox4Click()
{
    if (RzCheckBox4->isChecked())
        RzNumericEdit1->setValue(Currency());
    RebuildPaymentMethodList();
    RzNumericEdit6Exit();
}

void TFrm_tydinput::RebuildPaymentMethodList()
{
    // The typed or chosen method stays while the list changes.
    const QString text = RzComboBox1->currentText();
    RzComboBox1->blockSignals(true);
    RzComboBox1->clear();
    RzComboBox1->addItems(intake::PaymentMethodList(RzNumericEdit1->value()));
    const int i = RzComboBox1->findText(text);
    RzComboBox1->setCurrentIndex(i);
    if (i < 0)
        RzComboBox1->setEditText(text);
    RzComboBox1->blockSignals(false);
}

QString TFrm_tydinput::method() const
{
    // Trimmed, for comparison with the PaymentMethod names.
    return TrimBlank(RzComboBox1->currentText());
}

// ---------------------------------------------------------------- the branch drop-down

void TFrm_tydinput::showDropDown()
{
    // Always back under 到货网点 and raised above the panel's other widgets.
    DBGridEh2->move(310, 80);
    DBGridEh2->show();
    DBGridEh2->raise();
}

void TFrm_tydinput::hideDropDown()
{
    DBGridEh2->hide();
}

void TFrm_tydinput::refilterDropDown()
{
    // Without an open connection the drop-down keeps its old rows.
    if (!frm_dm || !Conn().isOpen())
        return;
    // The branch whose name or number equals the text is the first row, so
    // Enter takes it before any other match.
    m_branches->removeRows(0, m_branches->rowCount());
    for (const BranchChoice &b : RemoteBranchChoices(Conn(), RzEdit3->text()))
        m_branches->appendRow({new QStandardItem(b.netno), new QStandardItem(b.netname)});
    if (m_branches->rowCount() > 0)
        DBGridEh2->setCurrentIndex(m_branches->index(0, 0));
}

// With no match, Enter clears the destination and keeps the focus there, so an unknown branch
// cannot be entered this way. Without a current row the first row is taken.
void TFrm_tydinput::pickFromDropDown()
{
    if (m_branches->rowCount() == 0) {
        RzEdit3->clear();
        RzEdit3->setFocus(Qt::OtherFocusReason);
        return;
    }
    int row = DBGridEh2->currentIndex().row();
    if (row < 0)
        row = 0;
    const QString name = m_branches->item(row, 1)->text();
    RzEdit3->setText(name);
    // The focus moves before the drop-down is hidden. Leaving 到货网点 this way runs RzEdit3Exit.
    RzEdit5->setFocus(Qt::OtherFocusReason);
    hideDropDown();
}

void TFrm_tydinput::RzEdit3Exit()
{
    hideDropDown();
    // Each time the destination is left on a new waybill, the proposal overwrites the number box.
    // It is also kept in m_lastProposal, which SaveWaybill receives.
    if (m_editId == 0 && AutoWaybillNumber) {
        m_lastProposal = MakeWaybillNumber();
        RzEdit1->setText(m_lastProposal);
    }
}

void TFrm_tydinput::RzEdit4Exit()
{
    // 中转费 is usable only with a transit branch; clearing 转 zeroes it.
    if (TrimEntry(RzEdit4->currentText()).isEmpty()) {
        RzNumericEdit11->setValue(Currency());
        RzNumericEdit11->setEnabled(false);
    } else {
        RzNumericEdit11->setEnabled(true);
    }
}

// ---------------------------------------------------------------- numbers

QString TFrm_tydinput::MakeWaybillNumber()
{
    // The number is formed from the picker's date and time, not the clock.
    return intake::MakeWaybillNumber(Conn(), RzDateTimePicker1->dateTime());
}

QString TFrm_tydinput::MakeGoodsNumber()
{
    // Formed from the destination, the entry date and the pieces, so it changes when any of them
    // changes.
    return intake::MakeGoodsNumber(Conn(), RzEdit3->text(), RzDateTimePicker1->dateTime(), RzNumericEdit5->intValue());
}

void TFrm_tydinput::RzNumericEdit5Exit()
{
    // Each time pieces are left, 货号 is rewritten, replacing a typed number.
    RzEdit23->setText(MakeGoodsNumber());
}

// ---------------------------------------------------------------- member and receiver

void TFrm_tydinput::applyMemberFlags(int vippra)
{
    // A member who always wants a receipt, or the allowed 回单付 method, ticks and locks 索要回单.
    // Without these, the box is only unticked.
    if ((vippra & MemberFlags::AlwaysRequireReceipt)
        || (method() == PaymentMethod::PayOnReturn && AllowPayOnReturn)) {
        RzCheckBox5->setChecked(true);
        RzCheckBox5->setEnabled(false);
    } else {
        RzCheckBox5->setChecked(false);
    }
    // The SMS flag likewise ticks and locks 短信息服务.
    if (vippra & MemberFlags::SendSms) {
        RzCheckBox6->setChecked(true);
        RzCheckBox6->setEnabled(false);
    } else {
        RzCheckBox6->setChecked(false);
    }
}

void TFrm_tydinput::RzEdit5Enter()
{
    // An empty member number moves on to 发货人. An unknown one is refused and keeps the focus. A
    // known one fills sender name, phone and flags and skips to 收货电话.
    const QString no = TrimEntry(RzEdit5->text());
    if (no.isEmpty()) {
        moveTo(RzEdit6);
        return;
    }
    const intake::MemberRow m = intake::FindMember(Conn(), no);
    if (!m.found) {
        errorBox(QStringLiteral("未发现此客户！"));
        RzEdit5->setFocus(Qt::OtherFocusReason);
        return;
    }
    RzEdit6->setText(m.vipname);
    RzEdit7->setText(PickMobileNumber(m.vipmobile));
    applyMemberFlags(m.vippra);
    moveTo(RzEdit8);
}

void TFrm_tydinput::RzEdit5AltBtnClick()
{
    // An error inside the picker leaves the panel as it was.
    std::optional<VipPick> pick;
    // The picker's errors are logged and leave pick empty, as a cancel does, so the boxes stay
    // unchanged.
    RunLoggingErrors(DialogErrorPrefix, [&] { pick = PickMember(this); });
    takeKeyboardBack();
    if (!pick)
        return;
    RzEdit5->setText(pick->vipno);
    RzEdit6->setText(pick->vipname);
    RzEdit7->setText(PickMobileNumber(pick->vipmobile));
    applyMemberFlags(pick->vippra);
    moveTo(RzEdit8);
}

void TFrm_tydinput::RzEdit8Enter()
{
    bool found = false;
    // A phone number already known fills the receiver and skips to 代收货款. An unknown one moves to
    // 收货人 for typing.
    const QString name = intake::FindReceiverName(Conn(), RzEdit8->text(), &found);
    if (found) {
        RzEdit9->setText(name);
        moveTo(RzNumericEdit1);
    } else {
        moveTo(RzEdit9);
    }
}

// ---------------------------------------------------------------- quick codes

void TFrm_tydinput::FillQuickCodeMemos()
{
    // Reloaded on every reset and after the manager closes, so renamed slots show at once.
    GoodsQuickNames = ReadGoodsNames();
    PackageQuickNames = ReadPackageNames();
    RzMemo1->setPlainText(intake::QuickCodeLegend(GoodsQuickNames).join(u'\n'));
    RzMemo2->setPlainText(intake::QuickCodeLegend(PackageQuickNames).join(u'\n'));
}

void TFrm_tydinput::showLegend(bool goods, bool show)
{
    QPlainTextEdit *m = goods ? RzMemo1 : RzMemo2;
    // With all ten slots empty (no "dezu.ini" yet) there is nothing to show;
    // an empty box would only cover the check boxes beneath it.
    if (show && !m->toPlainText().trimmed().isEmpty()) {
        // The position matches the box it belongs to: 88 under 货物名称, 309 under 包装方式.
        m->move(goods ? 88 : 309, 253);
        m->show();
        m->raise();
    } else {
        m->hide();
    }
}

void TFrm_tydinput::quickCodeEnter(bool goods)
{
    QLineEdit *e = goods ? RzEdit16 : RzEdit17;
    bool replaced = false;
    // When the text matches a quick code, it is replaced by the slot's name and the legend closes.
    // Either way the focus moves on, to 包装方式 with its legend, or to 货物件数.
    const QString text = intake::ApplyQuickCode(e->text(), goods ? GoodsQuickNames : PackageQuickNames, &replaced);
    if (replaced) {
        e->setText(text);
        showLegend(goods, false);
    }
    if (goods) {
        moveTo(RzEdit17);
        showLegend(false, true);
    } else {
        moveTo(RzNumericEdit5);
    }
}

void TFrm_tydinput::quickCodePick(bool goods)
{
    // An error inside the picker leaves the panel as it was.
    RunLoggingErrors(DialogErrorPrefix, [&] {
        TFrm_hwmng f(this);
        // Only a slot 0 to 9 chosen in the manager fills the box; any other value leaves it as it
        // was.
        f.setPickTag(60);
        f.setCloseTag(goods ? 0 : 1);
        f.setWindowTitle(goods ? QStringLiteral("货物名称管理") : QStringLiteral("货物包装管理"));
        f.exec();
        const int slot = f.pickTag();
        if (slot >= 0 && slot <= 9)
            (goods ? RzEdit16 : RzEdit17)->setText(f.slotText(slot));
    });
    takeKeyboardBack();
    // Refreshes the legends and the quick names, which the manager may have changed.
    FillQuickCodeMemos();
}

// ---------------------------------------------------------------- amounts

void TFrm_tydinput::RzNumericEdit1Exit()
{
    // A nonzero amount under 5 yuan is refused, zeroed and the focus brought back, e.g. 3.50 → 0.
    // Zero is allowed. The list and the fees then follow the amount that stands.
    const Currency c = RzNumericEdit1->value();
    if (!c.isZero() && c < Currency::fromYuan(5)) {
        errorBox(QStringLiteral("代收货款最小为5元！"));
        RzNumericEdit1->setValue(Currency());
        returnFocus(RzNumericEdit1);
    }
    RebuildPaymentMethodList();
    RzNumericEdit6Exit();
}

void TFrm_tydinput::RzComboBox1Exit()
{
    const QString m = method();
    // Said once, and the focus goes where the operator went: to 代收货款 to
    // enter the amount the message asks for, or anywhere else; the save
    // refuses the combination again. Leaving for 关闭 abandons the entry.
    if (m == PaymentMethod::DeductFromCod && AllowDeductFromCod && RzNumericEdit1->value().isZero()
        && QApplication::focusWidget() != RBBtn_close)
        errorBox(QStringLiteral("扣付方式不允许代收款为0！"));
    // The fees are recalculated for the new method before the receipt box is set.
    RzNumericEdit6Exit();
    // 回单付 locks the receipt box ticked and skips the member check.
    if (m == PaymentMethod::PayOnReturn && AllowPayOnReturn) {
        RzCheckBox5->setChecked(true);
        RzCheckBox5->setEnabled(false);
        return;
    }
    // Otherwise a member flagged for receipts locks it too. No branch here unlocks the box.
    if (!TrimEntry(RzEdit5->text()).isEmpty() && intake::MemberAlwaysWantsReceipt(Conn(), RzEdit5->text())) {
        RzCheckBox5->setChecked(true);
        RzCheckBox5->setEnabled(false);
    }
}

void TFrm_tydinput::RzNumericEdit6Exit()
{
    // The whole entry is read again, so every fee box agrees with the latest values of all boxes.
    showFees(intake::CalculateFees(intake::FeeFieldsOf(readEntry())));
}

void TFrm_tydinput::showFees(const intake::FeeOutcome &o)
{
    // Each message of the calculation is shown before the boxes are updated.
    for (const QString &m : o.messages)
        errorBox(m);
    // V, C, S and R are written back into 保值费用, 代收货款, 现付运费 and 提付运费, so the calculation may
    // correct what was typed.
    RzNumericEdit3->setValue(o.fields.V);
    RzNumericEdit1->setValue(o.fields.C);
    RzNumericEdit7->setValue(o.fields.S);
    RzNumericEdit8->setValue(o.fields.R);
    RzNumericEdit7->setReadOnly(o.sBox.readOnly);
    RzNumericEdit8->setReadOnly(o.rBox.readOnly);
    // Enabled state changes only when the outcome says it did; read-only is set every time.
    if (o.sBox.enabledChanged)
        RzNumericEdit7->setEnabled(o.sBox.enabled);
    if (o.rBox.enabledChanged)
        RzNumericEdit8->setEnabled(o.rBox.enabled);
    RzNumericEdit9->setValue(o.P);
    RzNumericEdit12->setValue(o.H);
    RzLabel25->setText(o.pCaption);
    RzLabel30->setText(o.hCaption);
}

// ---------------------------------------------------------------- the entry as a record

intake::WaybillEntry TFrm_tydinput::readEntry() const
{
    // Maps the boxes to the record. Note the receiver phone comes from RzEdit8 and the name from
    // RzEdit9. The result is passed through TrimmedEntry.
    intake::WaybillEntry w;
    w.tydh = RzEdit1->text();
    w.huono = RzEdit23->text();
    w.sendnet = RzEdit2->text();
    w.recnet = RzEdit3->text();
    w.zzwd = RzEdit4->currentText();
    w.zzfy = RzNumericEdit11->value();
    w.vipno = RzEdit5->text();
    w.vipname = RzEdit6->text();
    w.vipmobile = RzEdit7->text();
    w.recname = RzEdit9->text();
    w.recmobile = RzEdit8->text();
    w.fyffs = RzComboBox1->currentText();
    w.sendyf = RzNumericEdit7->value();
    w.recyf = RzNumericEdit8->value();
    w.totalFreight = RzNumericEdit6->value();
    w.dshk = RzNumericEdit1->value();
    w.smbz = RzNumericEdit2->value();
    w.bzf = RzNumericEdit3->value();
    w.bzfl = RzNumericEdit10->intValue();
    w.ifsend = RzCheckBox2->isChecked();
    w.sendfy = RzNumericEdit4->value();
    w.sendfytotel = RzNumericEdit9->value();
    w.hwname = RzEdit16->text();
    w.hwbz = RzEdit17->text();
    w.hwnum = RzNumericEdit5->intValue();
    w.hwcontent = RzEdit15->text();
    w.mustPayOnPickup = RzCheckBox3->isChecked();
    w.waitForNotice = RzCheckBox4->isChecked();
    w.receiptRequired = RzCheckBox5->isChecked();
    w.transferredIn = RzCheckBox7->isChecked();
    w.getdatetime = RzDateTimePicker1->dateTime();
    return intake::TrimmedEntry(w);
}

intake::PreviousFees TFrm_tydinput::readPrevious() const
{
    // The fees as they stood when the waybill was loaded, or zero for a new one. SaveWaybill
    // receives them with the new fees.
    intake::PreviousFees p;
    p.bzf = RzNumericEdit13->value();
    p.sendfy = RzNumericEdit14->value();
    p.sendyf = RzNumericEdit15->value();
    p.zzfy = RzNumericEdit16->value();
    return p;
}

QWidget *TFrm_tydinput::fieldWidget(intake::Field f) const
{
    using intake::Field;
    QWidget *w = nullptr;
    // Field::None yields no widget, so focusField then leaves the focus where it is.
    switch (f) {
    case Field::Destination: w = RzEdit3; break;
    case Field::Sender: w = RzEdit6; break;
    case Field::SenderPhone: w = RzEdit7; break;
    case Field::Pieces: w = RzNumericEdit5; break;
    case Field::Method: w = RzComboBox1; break;
    case Field::Cod: w = RzNumericEdit1; break;
    case Field::MemberNo: w = RzEdit5; break;
    case Field::WaybillNo: w = RzEdit1; break;
    case Field::Transit: w = RzEdit4; break;
    case Field::DeclaredValue: w = RzNumericEdit2; break;
    case Field::ValuationFee: w = RzNumericEdit3; break;
    case Field::DeliveryFee: w = RzNumericEdit4; break;
    case Field::TransferFee: w = RzNumericEdit11; break;
    case Field::Freight: w = RzNumericEdit6; break;
    case Field::SenderFreight: w = RzNumericEdit7; break;
    case Field::PickupFreight: w = RzNumericEdit8; break;
    case Field::Rate: w = RzNumericEdit10; break;
    case Field::None: break;
    }
    return w;
}

ui::NumericEdit *TFrm_tydinput::numberBox(intake::Field f) const
{
    // nullptr for a field whose widget is not a number box, such as 到货网点.
    return qobject_cast<ui::NumericEdit *>(fieldWidget(f));
}

void TFrm_tydinput::focusField(intake::Field f)
{
    // Uses returnFocus, so moving back to the field does not run the leave handler of the control
    // the operator went to.
    if (QWidget *w = fieldWidget(f))
        returnFocus(w);
}

// ---------------------------------------------------------------- saving

void TFrm_tydinput::RzBitBtn2Click()
{
    // The boxes are read once; the fee calculation and the save work on
    // that record. Every number the calculation reads must lie in its range
    // before the fees are worked out from it (a waybill stored by an earlier
    // version may hold any amount).
    intake::WaybillEntry w = readEntry();
    // Refusals name the field and put the focus on it; nothing is written until every check has
    // passed.
    intake::Check check = intake::CheckBounds(w, false);
    if (!check.ok()) {
        errorBox(check.message);
        focusField(check.focus);
        return;
    }
    // The stored fees always agree with what the sender pays now.
    const intake::FeeOutcome fees = intake::CalculateFees(intake::FeeFieldsOf(w));
    // The recalculated fees are shown and copied into the record, so the stored and the shown
    // figures match.
    showFees(fees);
    intake::ApplyFees(w, fees);
    check = intake::ValidateWaybill(Conn(), w);
    if (!check.ok()) {
        errorBox(check.message);
        focusField(check.focus);
        return;
    }
    // m_editId 0 inserts, otherwise the loaded waybill is updated. The number proposed by this
    // form goes along with the entry.
    const intake::SaveResult r = intake::SaveWaybill(Conn(), w, m_editId, readPrevious(), m_lastProposal);
    switch (r.kind) {
    case intake::SaveResult::Saved:
        break;
    case intake::SaveResult::Failed:
        errorBox(QStringLiteral("操作失败！"));
        return;
    // Any result other than Saved or Failed carries a check with its message and the field to
    // focus.
    default:
        errorBox(r.check.message);
        focusField(r.check.focus);
        return;
    }
    // The number as stored is shown before printing, reloading the list and blanking the form for
    // the next waybill.
    RzEdit1->setText(r.tydh);
    infoBox(QStringLiteral("操作成功！"));
    if (AutoPrintWaybillOnSave)
        PrintWaybillById(r.id, WaybillPrintStyle, ReportAction::Print);
    takeKeyboardBack();
    DBGridEh1->reload();
    RzBitBtn3Click();
}

// ---------------------------------------------------------------- the list

void TFrm_tydinput::RzEdit26Change()
{
    // The list is filtered by both search texts together.
    if (!frm_dm || !Conn().isOpen())
        return;
    DBGridEh1->open(Conn(), intake::StockListQuery({RzEdit25->text(), RzEdit26->text()}));
}

void TFrm_tydinput::writeEntry(const intake::WaybillEntry &e)
{
    // The inverse of readEntry. The delivery fee is shown only when delivery is ticked, and the
    // receipt box is locked only for 回单付.
    RzEdit1->setText(e.tydh);
    RzEdit23->setText(e.huono);
    RzEdit2->setText(e.sendnet);
    RzEdit3->setText(e.recnet);
    RzEdit4->setEditText(e.zzwd);
    RzNumericEdit11->setValue(e.zzfy);
    RzEdit5->setText(e.vipno);
    RzEdit6->setText(e.vipname);
    RzEdit7->setText(e.vipmobile);
    RzEdit9->setText(e.recname);
    RzEdit8->setText(e.recmobile);
    RzComboBox1->setEditText(e.fyffs);
    RzNumericEdit7->setValue(e.sendyf);
    RzNumericEdit8->setValue(e.recyf);
    RzNumericEdit6->setValue(e.totalFreight);
    RzNumericEdit1->setValue(e.dshk);
    RzNumericEdit2->setValue(e.smbz);
    RzNumericEdit3->setValue(e.bzf);
    RzNumericEdit10->setIntValue(e.bzfl);
    RzCheckBox2->setChecked(e.ifsend);
    RzLabel14->setEnabled(e.ifsend);
    RzNumericEdit4->setEnabled(e.ifsend);
    RzNumericEdit4->setValue(e.ifsend ? e.sendfy : Currency());
    RzEdit16->setText(e.hwname);
    RzEdit17->setText(e.hwbz);
    RzNumericEdit5->setIntValue(e.hwnum);
    RzEdit15->setText(e.hwcontent);
    RzDateTimePicker1->setDateTime(e.getdatetime);
    RzCheckBox7->setChecked(e.transferredIn);
    RzCheckBox3->setChecked(e.mustPayOnPickup);
    RzCheckBox4->setChecked(e.waitForNotice);
    RzCheckBox5->setChecked(e.receiptRequired);
    RzCheckBox5->setEnabled(TrimBlank(e.fyffs) != PaymentMethod::PayOnReturn);
}

bool TFrm_tydinput::LoadWaybillIntoForm()
{
    // Returns false, leaving the form untouched, without a current row or when the waybill cannot
    // be read.
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return false;
    intake::LoadedWaybill l;
    if (!intake::ReadWaybill(Conn(), DBGridEh1->currentId(), &l))
        return false;
    writeEntry(l.entry);
    // Rebuilds the method list for the loaded 代收货款 and recalculates the fees, as a click on 等通知
    // would.
    RzCheckBox4Click();
    // From here a save updates this waybill, and RzEdit3Exit no longer proposes a number.
    m_editId = l.id;
    m_lastProposal.clear();
    // The loaded fees go into the hidden boxes that readPrevious reads on save.
    RzNumericEdit16->setValue(l.previous.zzfy);
    RzNumericEdit13->setValue(l.previous.bzf);
    RzNumericEdit14->setValue(l.previous.sendfy);
    RzNumericEdit15->setValue(l.previous.sendyf);
    RzEdit4Exit();
    hideDropDown();
    RzEdit3->setFocus(Qt::OtherFocusReason);
    return true;
}

void TFrm_tydinput::RzBitBtn4Click()
{
    // An operator id of 0 may not delete.
    if (OperatorId == 0) {
        errorBox(QStringLiteral("您没有操作权限！"));
        return;
    }
    if (!DBGridEh1->isOpen() || DBGridEh1->isEmpty() || DBGridEh1->currentRow() < 0)
        return;
    const qint64 id = DBGridEh1->currentId();
    const QString tydh = DBGridEh1->currentValue(QStringLiteral("tydh")).toString();
    // Checked before asking. DeleteWaybill reports HandedIn again, since the waybill can be handed
    // in while the question is open.
    if (intake::IntakeHandedIn(Conn(), id)) {
        errorBox(QStringLiteral("单据已经交款，不能删除！"));
        return;
    }
    if (confirmBox(QStringLiteral("确认要删除托运单号为") + tydh + QStringLiteral("的托运单吗？")) != ui::IdYes)
        return;
    switch (intake::DeleteWaybill(Conn(), id)) {
    case intake::DeleteResult::Deleted:
        break;
    case intake::DeleteResult::HandedIn:
        errorBox(QStringLiteral("单据已经交款，不能删除！"));
        return;
    case intake::DeleteResult::NotInStock:
        // The waybill is no longer in stock, so the list is reloaded to drop it.
        errorBox(intake::DeleteNotInStockText);
        RzEdit26Change();
        return;
    case intake::DeleteResult::Failed:
        errorBox(QStringLiteral("操作失败！"));
        return;
    }
    RzEdit26Change();
}

void TFrm_tydinput::RzBitBtn5Click()
{
    // The button prints at once in the configured layout.
    PrintMenu(WaybillPrintStyle, ReportAction::Print);
}

void TFrm_tydinput::PrintMenu(int layout, int action)
{
    // Prints by the number in the box, so a waybill must be typed or loaded there first.
    const QString tydh = TrimEntry(RzEdit1->text());
    if (tydh.isEmpty()) {
        errorBox(QStringLiteral("没有选择托运单，无法打印！"));
        return;
    }
    PrintWaybill(tydh, layout, action);
    takeKeyboardBack();
}
