/*
 * Builds and runs the main window of the freight program: a top bar of click labels, a navigation
 * group bar in a scroll area, a centre picture with three click areas, and a status bar. The
 * constructor lays these out, then buildNavigation fills the group bar and FormCreate loads the
 * start data or hands over to the setup program. Every navigation entry is wrapped by entry(),
 * which checks the operator's right and then runs the dialog through runDialog. The top-bar labels
 * and centre areas go through wayIn, which clicks the group-bar button of the same caption, so
 * they pass the same right check. The first show defers the login to the event loop, and closing
 * is confirmed asynchronously through the m_askingClose and m_closeConfirmed flags. m_logOff skips
 * both the question and the write of the destinations file.
 */
#include "freight/shell/Main.h"

#include "freight/intake/Hwzc.h"
#include "freight/intake/Tydinput.h"
#include "freight/masterdata/Clmng.h"
#include "freight/masterdata/Hwmng.h"
#include "freight/masterdata/Vipmng.h"
#include "freight/masterdata/Wdmng.h"
#include "freight/queries/Findtyd.h"
#include "freight/queries/Hwstatus.h"
#include "freight/queries/Hzcctj.h"
#include "freight/queries/Hzzcd.h"
#include "freight/queries/Kctyd.h"
#include "freight/queries/Rptday.h"
#include "freight/queries/Rptmonth.h"
#include "freight/queries/Zcdcx.h"
#include "freight/settlement/Carjs.h"
#include "freight/settlement/Jkcx.h"
#include "freight/settlement/Jkqd.h"
#include "freight/settlement/Jkqr.h"
#include "freight/settlement/Vipjs.h"
#include "freight/shell/About.h"
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/shell/Log.h"
#include "freight/shell/Login.h"
#include "freight/common/Lookups.h"
#include "freight/shell/MainOps.h"
#include "freight/common/Messages.h"
#include "freight/shell/Setting.h"
#include "freight/common/Writers.h"
#include "platform/shell/Application.h"
#include "platform/ui/BusyWork.h"
#include "platform/ui/GroupBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

using namespace common;

using namespace shell;

TFrm_main *Frm_main = nullptr;

namespace {

// A label that reports clicks (the top-bar labels, pictures and click areas).
class ClickLabel : public QLabel {
public:
    // onClick may be empty; mouseReleaseEvent checks it before calling.
    ClickLabel(const QString &name, QWidget *parent, std::function<void()> onClick)
        : QLabel(parent), m_onClick(std::move(onClick))
    {
        setObjectName(name);
        setCursor(Qt::PointingHandCursor);
    }
protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Fires only when the left button is released inside the label, so pressing and then
        // dragging off the label does nothing.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_onClick)
            m_onClick();
    }
private:
    std::function<void()> m_onClick;
};

// An entry's dialog: run modally; an exception that escapes it is dropped
// without a message, leaving its reason in the error log.
template <typename F> void runDialog(F &&f)
{
    RunLoggingErrors(DialogErrorPrefix, f);
}

} // namespace

TFrm_main::TFrm_main(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("Frm_main"));
    setMinimumWidth(860);
    setWindowTitle(ProductTitle + QStringLiteral("——") + ProductVersion);
    const QString pictures = pshell::ApplicationDir();

    auto *central = new QWidget(this);
    auto *outer = new QVBoxLayout(central);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Top bar: the logo (opens the web page) and four shortcuts.
    auto *top = new QWidget(central);
    top->setObjectName(QStringLiteral("RP_top"));
    top->setFixedHeight(52);
    top->setAutoFillBackground(true);
    top->setStyleSheet(QStringLiteral("#RP_top{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #3b7bc4,stop:1 #245a99);}"
                                      "#RP_top QLabel{color:white;font-size:11pt;padding:0 10px;}"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(4, 2, 12, 2);
    // Nothing opens unless rarezi.ini holds a valid http or https address, because WebPageAddress
    // returns empty text otherwise.
    auto *logo = new ClickLabel(QStringLiteral("Image8"), top, [this] { openWebPage(); });
    logo->setPixmap(QPixmap(pictures + QStringLiteral("logo.png")));
    topLayout->addWidget(logo);
    topLayout->addStretch(1);
    // These labels pass their caption to wayIn, so they run the same group-bar entry, with the
    // same right check, as the navigation.
    auto *lblGoods = new ClickLabel(QStringLiteral("Lbl_username"), top, [this] { wayIn(QStringLiteral("货物查询")); });
    lblGoods->setText(QStringLiteral("货物查询"));
    auto *lblLoading = new ClickLabel(QStringLiteral("Label2"), top, [this] { wayIn(QStringLiteral("装车查询")); });
    lblLoading->setText(QStringLiteral("装车查询"));
    auto *lblSearch = new ClickLabel(QStringLiteral("Label3"), top, [this] { wayIn(QStringLiteral("综合查询")); });
    lblSearch->setText(QStringLiteral("综合查询"));
    // close() goes through closeEvent, so the exit label also asks for confirmation.
    auto *lblExit = new ClickLabel(QStringLiteral("Label4"), top, [this] { close(); });
    lblExit->setText(QStringLiteral("退出"));
    lblExit->setStyleSheet(QStringLiteral("color:#974c1c;background:#fff3e6;border-radius:3px;font-weight:bold;"));
    for (QLabel *l : {static_cast<QLabel *>(lblGoods), static_cast<QLabel *>(lblLoading), static_cast<QLabel *>(lblSearch),
                      static_cast<QLabel *>(lblExit)})
        topLayout->addWidget(l);
    outer->addWidget(top);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // Created without a parent; the scroll area takes it over through setWidget.
    RzGroupBar1 = new ui::GroupBar;
    RzGroupBar1->setObjectName(QStringLiteral("RzGroupBar1"));
    auto *scroll = new QScrollArea(central);
    scroll->setWidget(RzGroupBar1);
    scroll->setWidgetResizable(true);
    // The fixed width and the hidden horizontal scroll bar keep a long caption from widening the
    // navigation column.
    scroll->setFixedWidth(190);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    body->addWidget(scroll);

    // Centre panel with the picture and its three click areas.
    RzPanel2 = new QWidget(central);
    RzPanel2->setObjectName(QStringLiteral("RzPanel2"));
    RzPanel2->setAutoFillBackground(true);
    QPalette pal = RzPanel2->palette();
    pal.setColor(QPalette::Window, QColor(QStringLiteral("#fafafa")));
    RzPanel2->setPalette(pal);
    centrePicture = new QLabel(RzPanel2);
    centrePicture->setObjectName(QStringLiteral("Image1"));
    // The unscaled pixmap is kept so that each rescale starts from the original, not from an
    // already shrunk copy.
    m_centreFull = QPixmap(pictures + QStringLiteral("center.png"));
    centrePicture->setPixmap(m_centreFull);
    // When center.png cannot be loaded, a 1000x600 frame stands in for it, so the click areas
    // still have a size to scale against; centrePictureInPanel uses the same fallback.
    centrePicture->resize(m_centreFull.isNull() ? QSize(1000, 600) : m_centreFull.size());
    struct Area { const char *name; const char *entry; QRect rect; };
    // Rectangles are in the picture's own pixels and are stored in m_centreAreas so that
    // centrePictureInPanel can scale them along with the picture.
    for (const Area &a : {Area{"RzLabel1", "网点收货", QRect(110, 330, 220, 140)},
                          Area{"RzLabel6", "货物装车", QRect(390, 330, 220, 140)},
                          Area{"RzLabel18", "运费结算", QRect(670, 330, 220, 140)}}) {
        const QString which = QString::fromUtf8(a.entry);
        auto *l = new ClickLabel(QString::fromLatin1(a.name), centrePicture, [this, which] { wayIn(which); });
        l->setGeometry(a.rect);
        m_centreAreas.emplace_back(l, a.rect);
        l->setAccessibleName(which);
        // Translucent, so the picture shows through the click area.
        l->setAttribute(Qt::WA_TranslucentBackground);
    }
    // The panel's own resize events re-fit the picture as well as the window's resize.
    RzPanel2->installEventFilter(this);
    body->addWidget(RzPanel2, 1);
    outer->addLayout(body, 1);
    setCentralWidget(central);

    // Status bar.
    auto *sb = new QStatusBar(this);
    sb->setObjectName(QStringLiteral("RSB_main"));
    auto *sbPicture = new ClickLabel(QStringLiteral("Image2"), sb, [this] { openWebPage(); });
    // Same logo as the top bar, scaled to a 20-pixel height to fit the status bar.
    sbPicture->setPixmap(QPixmap(pictures + QStringLiteral("logo.png")).scaledToHeight(20, Qt::SmoothTransformation));
    RL_upleft = new QLabel(sb);
    RL_upleft->setObjectName(QStringLiteral("RL_upleft"));
    RL_downleft = new QLabel(sb);
    RL_downleft->setObjectName(QStringLiteral("RL_downleft"));
    RL_netname = new QLabel(sb);
    RL_netname->setObjectName(QStringLiteral("RL_netname"));
    RL_netname->setStyleSheet(QStringLiteral("padding:0 8px;background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #d6e4f3,stop:1 #b9d3ee);"));
    RL_status = new QLabel(sb);
    RL_status->setObjectName(QStringLiteral("RL_status"));
    sb->addWidget(sbPicture);
    // The branch and the operator are stored names: shown as the characters
    // they are, never as rich text.
    for (QLabel *l : {RL_upleft, RL_downleft, RL_netname, RL_status})
        l->setTextFormat(Qt::PlainText);
    sb->addWidget(RL_upleft);
    sb->addWidget(RL_downleft);
    sb->addWidget(RL_netname);
    sb->addWidget(RL_status, 1);
    setStatusBar(sb);

    // Must come before FormCreate, which opens the last group by index and needs the groups to
    // exist.
    buildNavigation();
    FormCreate();
}

void TFrm_main::FormCreate()
{
    // Without an open connection nothing is loaded; FormShow then ends the application.
    if (!frm_dm || !frm_dm->ADOC.isOpen())
        return;
    // Only "报表统计" is open until the login names its page.
    RzGroupBar1->setOpen(RzGroupBar1->count() - 1, true);
    // m_terminate is set whether or not the setup program could start; the caller reads it through
    // terminateRequested.
    if (CheckStartData() == StartCheck::NeedSetup) {
        // The setup program is deleted once the office is set up; should the
        // branch rows or the login settings be lost later, the program says
        // why it ends instead of ending without a word.
        HandOverToSetup();
        m_terminate = true;
        return;
    }
    RL_upleft->setText(QStringLiteral("版本：") + ProductVersion);
    // The branch name is cut to its first 16 GBK bytes.
    RL_netname->setText(NetNameStatusText(LocalNetName));
    RL_status->setText(QString());
}

// An entry with no action gets an empty function rather than a wrapper. An empty right skips the
// check.
std::function<void()> TFrm_main::entry(const QString &right, std::function<void()> action)
{
    if (!action)
        return {};
    // right and action are copied into the closure because the Item lists are local to
    // buildNavigation and are gone once it returns.
    return [right, action] {
        if (!right.isEmpty() && !UserHasRight(right)) {
            ErrorBox(QStringLiteral("您没有该操作的权限！"));
            return;
        }
        runDialog(action);
    };
}

void TFrm_main::buildNavigation()
{
    using Action = std::function<void()>;
    struct Item { QString caption; QString right; Action action; bool separatorBefore = false; };
    auto none = Action();
    // Kind 0 opens the goods-name list and kind 1 the packaging list. The same kind is passed as
    // the close tag, and both kinds use a pick tag of 100.
    auto quickCodes = [this](int kind) {
        return [this, kind] {
            TFrm_hwmng f(this);
            f.setWindowTitle(kind == 0 ? QStringLiteral("货物名称管理") : QStringLiteral("货物包装管理"));
            f.setCloseTag(kind);
            f.setPickTag(100);
            f.exec();
        };
    };

    // Each group is a caption with its items: caption, right name, action (none for entries
    // without one) and whether a separator comes before the entry. The right name can differ from
    // the caption; for example "货物库存" needs the right "库存货物".
    const QList<QPair<QString, QList<Item>>> groups = {
        {QStringLiteral("系统管理"), {
            {QStringLiteral("注销"), {}, [this] { LogOff(); }},
            {QStringLiteral("修改密码"), {}, none, true},
            {QStringLiteral("个人设置"), {}, none},
            {QStringLiteral("权限管理"), {}, none},
            {QStringLiteral("系统设置"), QStringLiteral("系统设置"), [this] { TFrm_setting f(this); f.setOkTag(2); f.exec(); }, true},
            {QStringLiteral("计算器"), {}, [] { StartCalculator(); }},
            {QStringLiteral("关于..."), {}, [this] { TFrm_about f(this); f.exec(); }},
            {QStringLiteral("数据压缩"), {}, [this] { CompactDatabase(); }, true},
            {QStringLiteral("查看日志"), QStringLiteral("查看日志"), [this] { OpenLogList(this); }},
        }},
        {QStringLiteral("基础数据"), {
            {QStringLiteral("网点管理"), QStringLiteral("网点管理"), [this] { OpenBranchList(this); }},
            {QStringLiteral("会员管理"), QStringLiteral("会员管理"), [this] { OpenMemberList(this); }},
            {QStringLiteral("车辆管理"), QStringLiteral("车辆管理"), [this] { OpenVehicleList(this); }},
            {QStringLiteral("货物名称"), QStringLiteral("货物名称"), quickCodes(0), true},
            {QStringLiteral("包装类型"), QStringLiteral("包装类型"), quickCodes(1)},
            {QStringLiteral("用户管理"), {}, none, true},
            {QStringLiteral("合作物流公司"), {}, none},
            {QStringLiteral("清除数据"), {}, none},
        }},
        {QStringLiteral("配送管理"), {
            {QStringLiteral("网点收货"), QStringLiteral("网点收货"), [this] {
                 // The branch count is checked after the right, inside the action, so an operator
                 // without the right never reaches this message.
                 if (CountRemoteBranches() > 0)
                     OpenWaybillIntake(this);
                 else
                     ErrorBox(QStringLiteral("系统至少设置一个网点！"));
             }},
            {QStringLiteral("货物装车"), QStringLiteral("货物装车"), [this] { OpenLoadingPicker(this); }},
            {QStringLiteral("到货签收"), {}, none, true},
            {QStringLiteral("客户提货"), {}, none},
            {QStringLiteral("货物转出"), {}, none},
            {QStringLiteral("送货上门"), {}, none},
            {QStringLiteral("原返登记"), {}, none},
            {QStringLiteral("回单登记"), {}, none},
            {QStringLiteral("回单签收"), {}, none},
            {QStringLiteral("原返签收"), {}, none},
            {QStringLiteral("强制结束"), {}, none},
            {QStringLiteral("取货通知"), {}, none},
        }},
        {QStringLiteral("资金管理"), {
            {QStringLiteral("交款清单"), QStringLiteral("交款清单"), [this] { OpenPaymentList(this); }},
            {QStringLiteral("交款确认"), QStringLiteral("交款确认"), [this] { OpenPaymentConfirmation(this); }},
            {QStringLiteral("运费结算"), QStringLiteral("运费结算"), [this] { OpenFreightSettlement(this); }, true},
            {QStringLiteral("装车单结算"), QStringLiteral("装车单结算"), [this] { OpenVehicleSettlement(this); }},
            {QStringLiteral("代收款结算"), {}, none, true},
            {QStringLiteral("送货费结算"), {}, none},
            {QStringLiteral("转出单结算"), {}, none},
            {QStringLiteral("返代收款"), {}, none},
            {QStringLiteral("审代收款"), {}, none},
            {QStringLiteral("确认返款"), {}, none},
            {QStringLiteral("发代收款"), {}, none},
            {QStringLiteral("提代收款"), {}, none},
            {QStringLiteral("修改托运单"), {}, none},
        }},
        {QStringLiteral("客户服务"), {
            {QStringLiteral("货物查询"), QStringLiteral("货物查询"), [this] { OpenGoodsStatus(this); }},
            {QStringLiteral("装车查询"), QStringLiteral("装车查询"), [this] { OpenLoadingQuery(this); }},
            {QStringLiteral("货物挂失"), {}, none, true},
            {QStringLiteral("货物解挂"), {}, none},
            {QStringLiteral("转正常货"), {}, none},
            {QStringLiteral("转无主货"), {}, none},
            {QStringLiteral("纠纷登记"), {}, none},
            {QStringLiteral("纠纷处理"), {}, none},
        }},
        {QStringLiteral("数据查询"), {
            {QStringLiteral("货物查询"), QStringLiteral("货物查询"), [this] { OpenGoodsStatus(this); }},
            {QStringLiteral("装车查询"), QStringLiteral("装车查询"), [this] { OpenLoadingQuery(this); }},
            {QStringLiteral("交款查询"), QStringLiteral("交款查询"), [this] { OpenPaymentQuery(this); }},
            {QStringLiteral("转出查询"), {}, none, true},
            {QStringLiteral("送货查询"), {}, none},
            {QStringLiteral("提货查询"), {}, none},
            {QStringLiteral("返款查询"), {}, none},
            {QStringLiteral("提款查询"), {}, none},
            {QStringLiteral("纠纷查询"), {}, none},
            {QStringLiteral("其他查询"), {}, none},
            {QStringLiteral("修改单查询"), {}, none},
        }},
        {QStringLiteral("报表统计"), {
            {QStringLiteral("营业日报"), QStringLiteral("营业日报"), [this] { OpenDailyReport(this); }},
            {QStringLiteral("营业月报"), QStringLiteral("营业月报"), [this] { OpenMonthlyReport(this); }},
            {QStringLiteral("营业年报"), QStringLiteral("营业年报"), [this] { OpenYearlyReport(this); }},
            {QStringLiteral("未结束托运单"), QStringLiteral("未结束托运单"), [this] { OpenUnfinishedWaybills(this); }, true},
            {QStringLiteral("货物库存"), QStringLiteral("库存货物"), [this] { OpenGoodsInStock(this); }},
            {QStringLiteral("装车单汇总"), QStringLiteral("装车单汇总"), [this] { OpenLoadingSummary(this); }},
            {QStringLiteral("出车统计"), QStringLiteral("出车统计"), [this] { OpenTripStatistics(this); }},
            {QStringLiteral("送货查询"), {}, none, true},
            {QStringLiteral("综合汇总表"), {}, none},
            {QStringLiteral("网点结算表"), {}, none},
        }},
    };
    // g numbers the groups for their object names (RzGroup1 onward). The fourth group, "资金管理",
    // gets a red caption.
    int g = 0;
    for (const auto &group : groups) {
        const int gi = RzGroupBar1->addGroup(QStringLiteral("RzGroup%1").arg(g + 1), group.first,
                                             g == 3 ? QColor(Qt::red) : QColor());
        // k counts separators too, so item names skip a number at each one. In "系统管理", for
        // example: "注销" is RzGroup1Items0, the separator takes 1, and "修改密码" is RzGroup1Items2.
        int k = 0;
        for (const Item &it : group.second) {
            if (it.separatorBefore) {
                RzGroupBar1->addSeparator(gi);
                ++k;
            }
            RzGroupBar1->addEntry(gi, QStringLiteral("RzGroup%1Items%2").arg(g + 1).arg(k), it.caption, entry(it.right, it.action));
            ++k;
        }
        ++g;
    }
}

// When no group has this caption, nothing opens.
void TFrm_main::openGroup(const QString &caption)
{
    for (int i = 0; i < RzGroupBar1->count(); ++i) {
        if (RzGroupBar1->caption(i) == caption) {
            RzGroupBar1->setOpen(i, true);
            return;
        }
    }
}

void TFrm_main::wayIn(const QString &which)
{
    // "综合查询" has no navigation entry, so it is handled here directly.
    if (which == u"综合查询") {
        // The waybill search opens without a rights check, once there is another branch.
        if (CountRemoteBranches() > 0)
            runDialog([this] { OpenWaybillSearch(this); });
        else
            ErrorBox(QStringLiteral("系统至少设置一个网点！"));
        return;
    }
    // The top-bar labels and centre areas do what the entries of the same name do.
    const auto buttons = RzGroupBar1->findChildren<QToolButton *>();
    for (QToolButton *b : buttons) {
        if (b->text() == which && b->isEnabled()) {
            b->click();
            return;
        }
    }
}

// Only the first show matters. The zero-delay timer lets the window appear and the event loop run
// before the login dialog opens, instead of inside showEvent.
void TFrm_main::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    if (!m_firstShow)
        return;
    m_firstShow = false;
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TFrm_main::FormShow()
{
    // FormCreate loaded nothing without a connection, so the program ends instead of asking for a
    // login.
    if (!frm_dm || !frm_dm->ADOC.isOpen()) {
        QApplication::exit(0);
        return;
    }
    TFrm_login login(this);
    if (login.exec() != QDialog::Accepted) {
        // Only a successful login opens the main window.
        m_logOff = true;
        QApplication::exit(0);
        return;
    }
    // The operator's name is shown only after a successful login.
    RL_downleft->setText(QStringLiteral("用户：") + OperatorName);
    RL_status->setText(QStringLiteral("解析程序未启动..."));
    if (!DefaultPage.isEmpty())
        openGroup(DefaultPage);
}

void TFrm_main::keyPressEvent(QKeyEvent *e)
{
    // Escape closes through closeEvent, so it is confirmed like any other close.
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TFrm_main::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    // Keeps the picture fitted when the window changes size.
    centrePictureInPanel();
}

bool TFrm_main::eventFilter(QObject *obj, QEvent *ev)
{
    if (obj == RzPanel2 && ev->type() == QEvent::Resize)
        centrePictureInPanel();
    return QMainWindow::eventFilter(obj, ev);
}

void TFrm_main::centrePictureInPanel()
{
    // Before layout, the panel can be zero-sized; the pointers are also still null while the
    // constructor runs.
    if (!RzPanel2 || !centrePicture || RzPanel2->width() <= 0 || RzPanel2->height() <= 0)
        return;
    // The picture keeps its own size where the panel has room for it; on a
    // smaller screen (1024x768) it shrinks, with its click areas, to fit
    // the panel, so that all three ways in can be seen and clicked.
    const QSize full = m_centreFull.isNull() ? QSize(1000, 600) : m_centreFull.size();
    // Never enlarges (at most 1.0). For example, a 800x500 panel with a 1000x600 picture gives
    // min(1, 0.8, 0.833) = 0.8.
    const double scale = std::min({1.0, double(RzPanel2->width()) / full.width(), double(RzPanel2->height()) / full.height()});
    // With the 0.8 example, shown is 800x480; KeepAspectRatio absorbs the rounding of the two int
    // casts.
    const QSize shown = full.scaled(QSize(int(full.width() * scale), int(full.height() * scale)), Qt::KeepAspectRatio);
    // The pixmap is rescaled only when the shown size changes; re-centring below runs on every
    // call.
    if (centrePicture->size() != shown) {
        if (!m_centreFull.isNull())
            centrePicture->setPixmap(shown == full ? m_centreFull
                                                   : m_centreFull.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        centrePicture->resize(shown);
        // Areas scale by the same factors: at 0.8 the rectangle (110, 330, 220, 140) becomes (88,
        // 264, 176, 112).
        const double sx = double(shown.width()) / full.width(), sy = double(shown.height()) / full.height();
        for (const auto &[area, rect] : m_centreAreas)
            area->setGeometry(QRect(int(rect.x() * sx), int(rect.y() * sy), int(rect.width() * sx), int(rect.height() * sy)));
    }
    // Centred in the panel; since scale never exceeds the fit, both offsets are zero or positive.
    centrePicture->move((RzPanel2->width() - shown.width()) / 2, (RzPanel2->height() - shown.height()) / 2);
}

void TFrm_main::closeEvent(QCloseEvent *e)
{
    // m_logOff comes from a failed login or from LogOff; m_closeConfirmed comes from a yes to the
    // question below.
    if (m_logOff || m_closeConfirmed) {
        // The program still ends when the destinations cannot be written
        // back, but the operator learns why; the old file stays whole.
        QString error;
        // The transit destinations are written back only on a confirmed close, not on log-off.
        if (!m_logOff && !WriteTransitBranches(AppDir + QStringLiteral("rarezi.ini"), TransitBranches, &error))
            ErrorBox(error);
        e->accept();
        return;
    }
    // The first close is refused; the question is asked later, and a yes closes again with
    // m_closeConfirmed set.
    e->ignore();
    // A second close while the question is pending (Escape pressed twice, for example) does not
    // ask again.
    if (m_askingClose)
        return;
    m_askingClose = true;
    // A short pause before the question, without blocking the event loop.
    QTimer::singleShot(200, this, [this] {
        // m_askingClose is cleared on either answer; on no the window simply stays open.
        const bool yes = ConfirmBox(QStringLiteral("确认要退出程序吗？")) == ui::IdYes;
        m_askingClose = false;
        if (yes) {
            m_closeConfirmed = true;
            close();
        }
    });
}

void TFrm_main::LogOff()
{
    // A new copy is started first, then this one exits with m_logOff set so no close question
    // appears.
    pshell::StartProgram(AppDir + QStringLiteral("freight"));
    m_logOff = true;
    QApplication::exit(0);
}

void TFrm_main::CompactDatabase()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Processing events lets the wait cursor appear before the work begins.
    QApplication::processEvents();
    // A large file takes a while: once that is more than a second, a window
    // says that the program is compacting, kept painted while SQLite works.
    ui::BusyWork busy(QStringLiteral("正在压缩数据库，请稍候……"), this);
    busy.setObjectName(QStringLiteral("CompactProgress"));
    busy.setTitle(QStringLiteral("数据压缩"));
    // busy.tick is called from the SQLite ticker while VACUUM runs; an empty result means success.
    const QString error = CompactDatabaseFile(Tfrm_dm::DatabasePath(AppDir), [&busy] { busy.tick(); });
    // The busy window is closed before the cursor is restored and the result box appears.
    busy.finish();
    QApplication::restoreOverrideCursor();
    if (error.isEmpty())
        InfoBox(QStringLiteral("压缩成功！"));
    else
        ErrorBox(QStringLiteral("压缩失败：") + error);
}

void TFrm_main::openWebPage()
{
    const QString address = WebPageAddress();
    // An empty address (missing, malformed, or not http/https) opens nothing.
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}
