/*
 * Builds the setup window of four tab pages (connection, company, fees, login) over a bottom
 * panel, and runs the setup from it. The test button opens the database through frm_dm, then
 * InitSetupPages resets every field to its defaults and asks PagesToShow which pages remain,
 * showing only those. The confirm button gathers company(), fees() and login() as plain values and
 * passes them, with the open connection, to ConfirmSetup. Its outcome either starts the main
 * program and accepts the window, or moves to the page and box concerned. AppDir is set only in
 * showEvent, so the window must be shown before a test or confirm reads it.
 */
#include "dhwlset/Main.h"

#include "dhwlset/Dm.h"
#include "dhwlset/Globe.h"
#include "freight/common/BranchFields.h"
#include "freight/common/Pinyin.h"
#include "platform/shell/Application.h"
#include "platform/text/Gbk.h"
#include "platform/ui/MessageSink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace text;

using namespace common;

namespace dhwlset {

TFrm_main *Frm_main = nullptr;

namespace {

// Tab indexes in the order the constructor adds the pages. setTabVisible hides a tab without
// removing it, so these indexes stay valid whatever the last test showed.
constexpr int PageConnection = 0;
constexpr int PageCompany = 1;
constexpr int PageFees = 2;
constexpr int PageLogin = 3;

// Builds a word-wrapped label in red, one line per string.
QLabel *redNote(const QStringList &lines, QWidget *parent)
{
    auto *l = new QLabel(lines.join(u'\n'), parent);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    l->setPalette(p);
    l->setWordWrap(true);
    return l;
}

// A named number box that takes no minus sign.
ui::NumericEdit *numberBox(const QString &name, QWidget *parent)
{
    auto *e = new ui::NumericEdit(parent, 0);
    e->setObjectName(name);
    e->setAllowNegative(false);
    return e;
}

// A number box's whole value within 0 and its upper bound.
int boundedValue(const ui::NumericEdit *e, int upper)
{
    // Clamps in 64 bits before narrowing, so a large entry cannot wrap when cast to int. With
    // upper 1000, an entry of 5000 gives 1000 and -3 gives 0.
    return int(qBound(qint64(0), e->intValue(), qint64(upper)));
}

} // namespace

// ---------------------------------------------------------------------------

void ExitLineEdit::focusOutEvent(QFocusEvent *e)
{
    // The base handling runs first, so the edit finishes its own focus-out processing before
    // onExit may rewrite its text.
    QLineEdit::focusOutEvent(e);
    if (onExit && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        onExit();
}

void ShortNameEdit::keyPressEvent(QKeyEvent *e)
{
    // ShortNameRefusesKey decides from the current text, the limit and the typed text. A refused
    // key is accepted so it goes no further, and nothing is inserted.
    if (ShortNameRefusesKey(text(), ShortNameLength, e->text())) {
        e->accept();
        tellFull();
        return;
    }
    ExitLineEdit::keyPressEvent(e);
}

void ShortNameEdit::inputMethodEvent(QInputMethodEvent *e)
{
    // Only committed text can lengthen the field. A refused commit is passed on as an event that
    // carries just the preedit, so composition goes on showing but nothing is inserted.
    if (!e->commitString().isEmpty() && ShortNameRefusesKey(text(), ShortNameLength, e->commitString())) {
        QInputMethodEvent without(e->preeditString(), e->attributes());
        ExitLineEdit::inputMethodEvent(&without);
        tellFull();
        return;
    }
    ExitLineEdit::inputMethodEvent(e);
}

void ShortNameEdit::tellFull()
{
    // The message gives the box's caption and the limit counted in characters.
    ui::tellRefusedEntry(this, ui::TooLongMessage(ui::fieldCaption(this), ShortNameLength, ui::TextLimitUnit::Characters));
}

// ---------------------------------------------------------------------------

TFrm_main::TFrm_main(const QString &appDir, QWidget *parent) : ui::Dialog(parent), m_appDir(appDir)
{
    setObjectName(QStringLiteral("Frm_main"));
    setModal(false);
    setWindowTitle(QStringLiteral("岱禾专线物流设置程序"));
    // System menu and minimise box only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // RBB_okClick calls this with the main program's path after a completed confirm.
    startProgram = [](const QString &path) { return pshell::StartProgram(path); };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    layout->addWidget(RzPageControl1, 1);
    // The build order fixes the tab indexes PageConnection to PageLogin. buildBottomPanel must run
    // after buildConnectionPage because it changes RBB_test.
    buildConnectionPage();
    buildCompanyPage();
    buildFeePage();
    buildLoginPage();
    buildBottomPanel();
    layout->addWidget(RP_buttom);

    const QString colour = QStringLiteral("fafafa");
    colourPanel(RzPageControl1, colour);
    for (QWidget *page : {TabSheet1, TabSheet3, TabSheet4, TabSheet5})
        colourPanel(page, colour);
    colourPanel(RP_buttom, colour);
    colourPanel(RSB_set, colour);

    // Each page switch refreshes the page label and, once the window is shown, the focus.
    connect(RzPageControl1, &QTabWidget::currentChanged, this, [this] { pageChanged(); });
    // The bottom panel's buttons are placed by hand, not by a layout, so each resize of the panel
    // places them again.
    RP_buttom->installEventFilter(this);

    // Enter goes on as the forms expect; elsewhere it moves as Tab would.
    setEnterTarget(RE_shortname, RE_netcode);
    // The last company box and the valuation minimum lead on to the next page the last test left
    // visible, or else to the confirm button.
    setEnterHandler(RE_gsshortname, [this] { enterFromCompanyShortName(); });
    setEnterTarget(m_cod.minimum, m_valuation.mode);
    setEnterHandler(m_valuation.minimum, [this] { enterFromValuationMinimum(); });
    setEnterTarget(RE_password2, RBB_ok);

    // The size of the pages, at least 535 × 350, fixed.
    RzPageControl1->setCurrentIndex(PageFees);
    // The size hint is measured with the fee page current, then fixed, so later page switches and
    // tab hiding never resize the window.
    const QSize hint = sizeHint().expandedTo(QSize(535, 350));
    setFixedSize(hint);
    // Back to the connection page, with the other tabs set from a default SetupPages, the same
    // value each test starts from.
    RzPageControl1->setCurrentIndex(PageConnection);
    setPagesVisible(SetupPages{});
}

void TFrm_main::buildConnectionPage()
{
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *v = new QVBoxLayout(TabSheet1);
    auto *row = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("数据库类型"), TabSheet1);
    RCB_databasetype = new QComboBox(TabSheet1);
    RCB_databasetype->setObjectName(QStringLiteral("RCB_databasetype"));
    RCB_databasetype->addItem(QStringLiteral("ACCESS数据库"));
    // A single database type is listed and the box is disabled, so the test button is the page's
    // only action.
    RCB_databasetype->setEnabled(false);
    RCB_databasetype->setMinimumWidth(200);
    label->setBuddy(RCB_databasetype);
    RBB_test = new QPushButton(QStringLiteral("测试"), TabSheet1);
    RBB_test->setObjectName(QStringLiteral("RBB_test"));
    row->addStretch();
    row->addWidget(label);
    row->addWidget(RCB_databasetype);
    row->addWidget(RBB_test);
    row->addStretch();
    v->addStretch();
    v->addLayout(row);
    v->addSpacing(24);
    auto *note = redNote({QStringLiteral("岱禾公司提醒您："), QStringLiteral("为了您的数据安全，此设置只能进行一次，且不能修改。"),
                          QStringLiteral("请谨慎操作！")},
                         TabSheet1);
    note->setObjectName(QStringLiteral("RzLabel1"));
    note->setAlignment(Qt::AlignCenter);
    v->addWidget(note);
    v->addStretch();
    // The status bar stays hidden until a test fails. RBB_testClick then shows it with the reason.
    RSB_set = new QStatusBar(TabSheet1);
    RSB_set->setObjectName(QStringLiteral("RSB_set"));
    RSB_set->setSizeGripEnabled(false);
    RSP_message = new QLabel(RSB_set);
    RSP_message->setObjectName(QStringLiteral("RSP_message"));
    RSB_set->addWidget(RSP_message, 1);
    RSB_set->hide();
    v->addWidget(RSB_set);
    RzPageControl1->addTab(TabSheet1, QStringLiteral("数据库连接"));
    connect(RBB_test, &QPushButton::clicked, this, [this] { RBB_testClick(); });
}

void TFrm_main::buildCompanyPage()
{
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    auto *v = new QVBoxLayout(TabSheet3);
    auto *form = new QFormLayout;
    // Names the box and adds it to the form with a buddy label. It returns the box with its own
    // type, so RE_shortname keeps the ShortNameEdit type.
    auto edit = [this](auto *e, const QString &name, const QString &label, QFormLayout *f) {
        e->setObjectName(name);
        auto *l = new QLabel(label, TabSheet3);
        l->setBuddy(e);
        f->addRow(l, e);
        return e;
    };
    RE_companyname = edit(new ExitLineEdit(TabSheet3), QStringLiteral("RE_companyname"), QStringLiteral("公司名称："), form);
    RE_netname = edit(new ExitLineEdit(TabSheet3), QStringLiteral("RE_netname"), QStringLiteral("网点名称："), form);
    RE_shortname = edit(new ShortNameEdit(TabSheet3), QStringLiteral("RE_shortname"), QStringLiteral("网点简称："), form);
    RE_netcode = edit(new ExitLineEdit(TabSheet3), QStringLiteral("RE_netcode"), QStringLiteral("网点代码："), form);
    RE_Mnemoniccode = edit(new ExitLineEdit(TabSheet3), QStringLiteral("RE_Mnemoniccode"), QStringLiteral("助  记  码："), form);
    RE_gsshortname = edit(new ExitLineEdit(TabSheet3), QStringLiteral("RE_gsshortname"), QStringLiteral("公司简称："), form);
    v->addLayout(form);
    v->addSpacing(12);
    auto *note = redNote({QStringLiteral("网点简称、助记码（拼音码）、网点代码均用于快速查找网点使用"),
                          QStringLiteral("网点简称、网点代码用于生成单号、货号等"),
                          QStringLiteral("公司简称用于报表打印、短信息发送等")},
                         TabSheet3);
    note->setObjectName(QStringLiteral("RzLabel2"));
    v->addWidget(note);
    v->addStretch();
    RzPageControl1->addTab(TabSheet3, QStringLiteral("公司信息"));

    // The limits and characters of the branch dialog for the same columns;
    // the company short name is bounded as the company name.
    ui::setTextLimit(RE_companyname, common::CompanyNameBytes);
    ui::setTextLimit(RE_netname, common::NetNameBytes);
    ui::setTextLimit(RE_netcode, common::NetCodeLength, ui::TextLimitUnit::Characters);
    // The net code takes half-width input and only the characters IsNetCodeChar allows;
    // NetCodeCharsText describes them in refusals.
    ui::setHalfWidthEntry(RE_netcode);
    ui::setAllowedCharacters(RE_netcode, common::IsNetCodeChar, common::NetCodeCharsText());
    ui::setTextLimit(RE_Mnemoniccode, common::MnemonicBytes);
    ui::setTextLimit(RE_gsshortname, common::CompanyNameBytes);

    // The mnemonic code follows the net name, replacing what was typed there.
    connect(RE_netname, &QLineEdit::textChanged, this,
            [this](const QString &t) { RE_Mnemoniccode->setText(PinyinInitials(TrimEntry(t))); });
    // Leaving the short name pads it with PadShortName to ShortNameLength, the value
    // InitSetupPages sets after a successful connection.
    RE_shortname->onExit = [this] { RE_shortname->setText(PadShortName(RE_shortname->text(), ShortNameLength)); };
    // Padded with "0" to the code's width, as in the branch dialog.
    RE_netcode->onExit = [this] { RE_netcode->setText(common::PadNetCode(RE_netcode->text())); };
}

QGroupBox *TFrm_main::buildFeeGroup(const QString &title, FeeBox &box, const QString &modeName, const QString &rateName,
                                    const QString &thresholdName, const QString &minName, const QString &noteName)
{
    // Fills box with the group's widgets, which the rest of the window reads through m_cod or
    // m_valuation.
    auto *g = new QGroupBox(title, TabSheet4);
    auto *grid = new QGridLayout(g);
    box.mode = new QComboBox(g);
    box.mode->setObjectName(modeName);
    // The selected index of this list is the mode stored in FeeGroup::mode.
    box.mode->addItems(FeeModeNames());
    box.rate = numberBox(rateName, g);
    box.threshold = numberBox(thresholdName, g);
    box.minimum = numberBox(minName, g);
    auto *modeLabel = new QLabel(QStringLiteral("计费方式："), g);
    modeLabel->setBuddy(box.mode);
    auto *rateLabel = new QLabel(QStringLiteral("费        率："), g);
    rateLabel->setBuddy(box.rate);
    // The threshold label is kept in box because modeChanged shows and hides it together with its
    // box.
    box.thresholdLabel = new QLabel(QStringLiteral("参  数  二："), g);
    box.thresholdLabel->setBuddy(box.threshold);
    auto *minLabel = new QLabel(QStringLiteral("最  小  值："), g);
    minLabel->setBuddy(box.minimum);
    auto *permille = new QLabel(QStringLiteral("‰"), g);
    grid->addWidget(modeLabel, 0, 0);
    grid->addWidget(box.mode, 0, 1);
    grid->addWidget(rateLabel, 1, 0);
    grid->addWidget(box.rate, 1, 1);
    grid->addWidget(permille, 1, 2);
    grid->addWidget(box.thresholdLabel, 2, 0);
    grid->addWidget(box.threshold, 2, 1);
    grid->addWidget(minLabel, 3, 0);
    grid->addWidget(box.minimum, 3, 1);
    box.note = new QLabel(g);
    box.note->setObjectName(noteName);
    box.note->setWordWrap(true);
    QPalette p = box.note->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    box.note->setPalette(p);
    // The note spans all three columns under the boxes; modeChanged sets its text per mode.
    grid->addWidget(box.note, 4, 0, 1, 3);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);
    // Each box takes only whole numbers from 0 to its bound.
    box.rate->setRange(Currency(), Currency::fromYuan(RateMax));
    box.threshold->setRange(Currency(), Currency::fromYuan(ThresholdMax));
    box.minimum->setRange(Currency(), Currency::fromYuan(MinimumMax));
    // A refusal names the group and the box: "保值费最小值必须在 0 到 1,000 之间！".
    box.rate->setCaption(title + QStringLiteral("费率"));
    box.threshold->setCaption(title + QStringLiteral("参数二"));
    box.minimum->setCaption(title + QStringLiteral("最小值"));
    // box is captured by reference. It is always m_cod or m_valuation, members that live as long
    // as the window.
    connect(box.mode, &QComboBox::currentIndexChanged, this, [this, &box] { modeChanged(box); });
    return g;
}

void TFrm_main::buildFeePage()
{
    TabSheet4 = new QWidget;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    auto *h = new QHBoxLayout(TabSheet4);
    auto *codGroup = buildFeeGroup(QStringLiteral("代收款手续费"), m_cod, QStringLiteral("RzComboBox1"), QStringLiteral("RNE_dshkfl"),
                                   QStringLiteral("RzNumericEdit1"), QStringLiteral("RNE_dshkmin"), QStringLiteral("RzLabel62"));
    codGroup->setObjectName(QStringLiteral("RzGroupBox1"));
    // RCB_in sits beside the mode list in row 0, column 2. The cast relies on buildFeeGroup giving
    // each group a QGridLayout.
    RCB_in = new QCheckBox(QStringLiteral("转入货物不扣手续费"), codGroup);
    RCB_in->setObjectName(QStringLiteral("RCB_in"));
    static_cast<QGridLayout *>(codGroup->layout())->addWidget(RCB_in, 0, 2);
    // RCB_in sits after the mode list in the focus chain, before the rate.
    setTabOrder(m_cod.mode, RCB_in);
    setTabOrder(RCB_in, m_cod.rate);
    auto *valGroup = buildFeeGroup(QStringLiteral("保值费"), m_valuation, QStringLiteral("RzComboBox2"), QStringLiteral("RNE_bzffl"),
                                   QStringLiteral("RzNumericEdit2"), QStringLiteral("RNE_bzfmin"), QStringLiteral("RzLabel22"));
    valGroup->setObjectName(QStringLiteral("RzGroupBox2"));
    h->addWidget(codGroup, 1);
    h->addWidget(valGroup, 1);
    RzPageControl1->addTab(TabSheet4, QStringLiteral("物流参数"));
}

void TFrm_main::buildLoginPage()
{
    TabSheet5 = new QWidget;
    TabSheet5->setObjectName(QStringLiteral("TabSheet5"));
    auto *v = new QVBoxLayout(TabSheet5);
    auto *form = new QFormLayout;
    auto edit = [this, form](const QString &name, const QString &label) {
        auto *e = new QLineEdit(TabSheet5);
        e->setObjectName(name);
        auto *l = new QLabel(label, TabSheet5);
        l->setBuddy(e);
        form->addRow(l, e);
        return e;
    };
    RE_opername = edit(QStringLiteral("RE_opername"), QStringLiteral("操作员名称："));
    RE_password = edit(QStringLiteral("RE_password"), QStringLiteral("登录密码："));
    RE_password2 = edit(QStringLiteral("RE_password2"), QStringLiteral("确认密码："));
    // The name goes into "rarezi.ini" and every log row: GBK, and as wide
    // as the narrowest operator column.
    ui::setTextLimit(RE_opername, OperatorNameBytes);
    // Both password boxes echo as dots and ask input methods for no prediction or stored text.
    for (QLineEdit *e : {RE_password, RE_password2}) {
        e->setEchoMode(QLineEdit::Password);
        e->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    }
    v->addLayout(form);
    v->addSpacing(12);
    auto *note = redNote({QStringLiteral("操作员名称和登录密码用于登录主程序。"), QStringLiteral("请牢记登录密码！")}, TabSheet5);
    note->setObjectName(QStringLiteral("RzLabel3"));
    v->addWidget(note);
    v->addStretch();
    RzPageControl1->addTab(TabSheet5, QStringLiteral("登录设置"));
}

void TFrm_main::buildBottomPanel()
{
    // A panel of fixed height 44. Its buttons have absolute geometry: y 8, size 75 by 28, with x
    // set by layOutButtons.
    RP_buttom = new QFrame(this);
    RP_buttom->setObjectName(QStringLiteral("RP_buttom"));
    RP_buttom->setFrameShape(QFrame::StyledPanel);
    RP_buttom->setFixedHeight(44);
    // RzLabel54 shows the text pageChanged builds from the current page and the count of visible
    // pages.
    RzLabel54 = new QLabel(RP_buttom);
    RzLabel54->setObjectName(QStringLiteral("RzLabel54"));
    RzLabel54->setGeometry(12, 12, 120, 20);
    RBB_ok = new QPushButton(QStringLiteral("确认"), RP_buttom);
    RBB_ok->setObjectName(QStringLiteral("RBB_ok"));
    RBB_cancel = new QPushButton(QStringLiteral("关闭"), RP_buttom);
    RBB_cancel->setObjectName(QStringLiteral("RBB_cancel"));
    for (QPushButton *b : {RBB_ok, RBB_cancel}) {
        // With auto-default off, a focused button does not become the dialog's default, so Enter
        // in a box is not taken as a click on it.
        b->setAutoDefault(false);
        b->setGeometry(0, 8, 75, 28);
    }
    // The test button gets the same treatment, which needs the connection page built first.
    RBB_test->setAutoDefault(false);
    connect(RBB_ok, &QPushButton::clicked, this, [this] { RBB_okClick(); });
    // Closing rejects the dialog, so nothing is written and no program is started.
    connect(RBB_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

// ---------------------------------------------------------------------------

void TFrm_main::showEvent(QShowEvent *e)
{
    // AppDir is published only here, so RBB_testClick and RBB_okClick, which read it, need the
    // window shown first.
    AppDir = m_appDir;
    // Centres the window on its own screen, or on the primary screen when it is not yet on one.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    ui::Dialog::showEvent(e);
    layOutButtons();
    // pageChanged now also moves the focus, which it skipped while the window was hidden.
    pageChanged();
}

bool TFrm_main::eventFilter(QObject *obj, QEvent *ev)
{
    // Only resizes of the bottom panel re-place the buttons. Every event still goes on to the base
    // filter.
    if (obj == RP_buttom && ev->type() == QEvent::Resize)
        layOutButtons();
    return ui::Dialog::eventFilter(obj, ev);
}

void TFrm_main::layOutButtons()
{
    // "关闭" 81 pixels left of the panel's right edge, "确认" 81 left of "关闭".
    RBB_cancel->move(RP_buttom->width() - 81, RBB_cancel->y());
    // For a panel 535 wide, "关闭" goes to x 454 and "确认" to x 373.
    RBB_ok->move(RBB_cancel->x() - 81, RBB_ok->y());
}

void TFrm_main::setPagesVisible(const SetupPages &p)
{
    // The connection tab, index 0, is never hidden here.
    RzPageControl1->setTabVisible(PageCompany, p.company);
    RzPageControl1->setTabVisible(PageFees, p.fees);
    RzPageControl1->setTabVisible(PageLogin, p.login);
}

void TFrm_main::pageChanged()
{
    // Counts the visible tabs, so PageLabelText gets the current index together with how many
    // pages the last test left.
    int visible = 0;
    for (int i = 0; i < RzPageControl1->count(); ++i)
        if (RzPageControl1->isTabVisible(i))
            ++visible;
    RzLabel54->setText(PageLabelText(RzPageControl1->currentIndex(), visible));
    // Each page puts the focus on its first field when it comes up.
    if (!isVisible())
        return;
    // The connection page has no box to focus, so it leaves the focus where it is.
    QWidget *page = RzPageControl1->currentWidget();
    if (page == TabSheet3)
        RE_companyname->setFocus(Qt::OtherFocusReason);
    else if (page == TabSheet4)
        m_cod.mode->setFocus(Qt::OtherFocusReason);
    else if (page == TabSheet5)
        RE_password->setFocus(Qt::OtherFocusReason);
}

void TFrm_main::activatePage(QWidget *page)
{
    // setCurrentIndex emits currentChanged only on a real change, hence the direct call when the
    // page is already current.
    const int i = RzPageControl1->indexOf(page);
    if (RzPageControl1->currentIndex() == i)
        pageChanged();   // already active: the focus goes to its first field all the same
    else
        RzPageControl1->setCurrentIndex(i);
}

void TFrm_main::enterFromCompanyShortName()
{
    // Goes to the next page after the company page that the last test left visible, in the order
    // fees, then login, and otherwise to the confirm button.
    if (m_pages.fees)
        activatePage(TabSheet4);
    else if (m_pages.login)
        activatePage(TabSheet5);
    else
        RBB_ok->setFocus(Qt::TabFocusReason);
}

// After the fee page only the login page can follow; without it Enter goes to the confirm button.
void TFrm_main::enterFromValuationMinimum()
{
    if (m_pages.login)
        activatePage(TabSheet5);
    else
        RBB_ok->setFocus(Qt::TabFocusReason);
}

void TFrm_main::modeChanged(FeeBox &box)
{
    // The mode index decides whether the threshold row shows and which note text appears.
    const int mode = box.mode->currentIndex();
    box.thresholdLabel->setVisible(FeeModeShowsThreshold(mode));
    box.threshold->setVisible(FeeModeShowsThreshold(mode));
    box.note->setText(FeeModeNote(mode));
}

void TFrm_main::setFeeGroup(FeeBox &box, const FeeGroup &g)
{
    box.rate->setIntValue(g.rate);
    box.threshold->setIntValue(g.threshold);
    box.minimum->setIntValue(g.minimum);
    box.mode->setCurrentIndex(g.mode);
    // currentIndexChanged fires only when the index changes, so reloading the same mode would
    // otherwise leave the threshold row and the note stale.
    modeChanged(box);   // runs even when the index did not change
}

FeeGroup TFrm_main::feeGroup(const FeeBox &box) const
{
    FeeGroup g;
    // An empty selection (-1) is read as mode 0.
    g.mode = qMax(0, box.mode->currentIndex());
    // Each value is clamped to 0 and the group's bound, as its box's range also requires.
    g.rate = boundedValue(box.rate, RateMax);
    g.threshold = boundedValue(box.threshold, ThresholdMax);
    g.minimum = boundedValue(box.minimum, MinimumMax);
    return g;
}

// Maps a company field to its box.
QLineEdit *TFrm_main::companyBox(CompanyField f) const
{
    switch (f) {
    case CompanyField::CompanyName: return RE_companyname;
    case CompanyField::NetName: return RE_netname;
    case CompanyField::ShortName: return RE_shortname;
    case CompanyField::NetCode: return RE_netcode;
    case CompanyField::Mnemonic: return RE_Mnemoniccode;
    case CompanyField::GsShortName: return RE_gsshortname;
    case CompanyField::None: break;
    }
    // CompanyField::None gives null; RBB_okClick checks for it before moving the focus.
    return nullptr;
}

// The texts exactly as the boxes hold them, without trimming or padding.
CompanyInfo TFrm_main::company() const
{
    CompanyInfo c;
    c.companyName = RE_companyname->text();
    c.netName = RE_netname->text();
    c.shortName = RE_shortname->text();
    c.netCode = RE_netcode->text();
    c.mnemonicCode = RE_Mnemoniccode->text();
    c.gsShortName = RE_gsshortname->text();
    return c;
}

// Both groups are read through feeGroup, so modes and values are already within range here.
FeeParams TFrm_main::fees() const
{
    FeeParams f;
    f.cod = feeGroup(m_cod);
    f.collmonnoin = RCB_in->isChecked();
    f.valuation = feeGroup(m_valuation);
    return f;
}

// Both password entries are passed as typed; nothing here compares them.
LoginInput TFrm_main::login() const
{
    LoginInput l;
    l.operatorName = RE_opername->text();
    l.password = RE_password->text();
    l.password2 = RE_password2->text();
    return l;
}

// ---------------------------------------------------------------------------

void TFrm_main::RBB_testClick()
{
    // Every test first hides the pages left from the last one and disables the button, so the
    // button cannot be clicked again during the attempt.
    m_pages = SetupPages{};
    setPagesVisible(m_pages);
    RSB_set->hide();
    RBB_test->setEnabled(false);

    bool busy = false;
    // Short-circuits: with no data module, busy stays false. When Connect fails, InitSetupPages is
    // not called. Either step may set busy.
    const bool connected = frm_dm && frm_dm->Connect(AppDir, &busy) && InitSetupPages(&busy);
    if (connected) {
        // Connected, but no page is pending: the database already holds every setting. The button
        // stays disabled, so the test is not repeated.
        if (!m_pages.any())
            ui::showMessage(ui::BoxKind::Plain, msg::AlreadySet, msg::AlreadySetTitle);
    } else {
        // The reason is either the busy text or the no-database message.
        RSB_set->show();
        // A database another program holds is there: the test can be repeated once it is free.
        RSP_message->setText(busy ? db::BusyText : msg::NoDatabase);
        // The button is enabled again only after a failure, so the user can retry.
        RBB_test->setEnabled(true);
    }
    // Refreshes the page label and moves the focus to the first field of whichever page the test
    // made current.
    pageChanged();
}

bool TFrm_main::InitSetupPages(bool *busy)
{
    m_pages = SetupPages{};
    setPagesVisible(m_pages);
    // Fails without touching busy when there is no data module or no open connection.
    if (!frm_dm || !frm_dm->ADOC.isOpen())
        return false;

    // From here the short name's limit, the key filter and PadShortName all use the connected
    // length.
    ShortNameLength = common::ShortNameChars;
    // Every box is reset on each successful test. The net code takes the CompanyInfo default; the
    // other company boxes are cleared.
    const CompanyInfo c;
    RE_netcode->setText(c.netCode);
    for (QLineEdit *e : {static_cast<QLineEdit *>(RE_netname), static_cast<QLineEdit *>(RE_shortname),
                         static_cast<QLineEdit *>(RE_companyname), static_cast<QLineEdit *>(RE_gsshortname),
                         static_cast<QLineEdit *>(RE_Mnemoniccode)})
        e->clear();
    // One character of any width, also when an input method commits several.
    ui::setTextLimit(RE_shortname, ShortNameLength, ui::TextLimitUnit::Characters);
    // Default fees go through setFeeGroup, so each group's threshold row and note also match the
    // default mode.
    const FeeParams f;
    setFeeGroup(m_cod, f.cod);
    setFeeGroup(m_valuation, f.valuation);
    RCB_in->setChecked(f.collmonnoin);
    const LoginInput l;
    RE_opername->setText(l.operatorName);
    RE_password->clear();
    RE_password2->clear();

    try {
        // PagesToShow reads the open database and "rarezi.ini" in the program's folder to decide
        // which pages still need input.
        m_pages = PagesToShow(frm_dm->ADOC, AppDir + QStringLiteral("rarezi.ini"));
    } catch (const std::exception &e) {
        // A file that opens but holds none of our tables is no usable
        // database; one another program holds cannot be read now.
        const auto *dbError = dynamic_cast<const db::DbError *>(&e);
        if (busy && dbError)
            *busy = dbError->isBusy();
        // The connection is closed on failure, so RBB_okClick afterwards sees no connection and
        // passes no pages.
        frm_dm->ADOC.close();
        m_pages = SetupPages{};
        return false;
    }
    setPagesVisible(m_pages);
    // The first pending page becomes current. With none pending, the connection page stays
    // current.
    if (m_pages.company)
        activatePage(TabSheet3);
    else if (m_pages.fees)
        activatePage(TabSheet4);
    else if (m_pages.login)
        activatePage(TabSheet5);
    return true;
}

void TFrm_main::RBB_okClick()
{
    // c is null when no connection is open.
    db::Connection *c = frm_dm && frm_dm->ADOC.isOpen() ? &frm_dm->ADOC : nullptr;
    // Without a connection the pages default, so no page taken from an earlier test is passed as
    // pending.
    const SetupPages pages = c ? m_pages : SetupPages{};
    // The outcome only steers the window: each case below picks the page and the box that take the
    // focus.
    switch (ConfirmSetup(c, AppDir, pages, company(), fees(), login())) {
    case ConfirmOutcome::Done:
        // The result of starting the program is ignored, and the window is accepted in either
        // case.
        if (startProgram)
            startProgram(AppDir + QStringLiteral("freight"));
        accept();
        break;
    case ConfirmOutcome::MissingCompanyField:
        // Only the company name, net name, short name and net code are checked, in that order; a
        // box counts as empty when it holds only what TrimEntry removes.
        activatePage(TabSheet3);
        // The first required box still empty takes the focus.
        for (QLineEdit *e : {static_cast<QLineEdit *>(RE_companyname), static_cast<QLineEdit *>(RE_netname),
                             static_cast<QLineEdit *>(RE_shortname), static_cast<QLineEdit *>(RE_netcode)})
            if (TrimEntry(e->text()).isEmpty()) {
                e->setFocus(Qt::OtherFocusReason);
                break;
            }
        break;
    case ConfirmOutcome::CompanyRefused:
        activatePage(TabSheet3);
        // CompanyFieldRefused decides which box was refused from the same company() values. None
        // leaves the focus where activatePage put it.
        if (QLineEdit *e = companyBox(CompanyFieldRefused(company())))
            e->setFocus(Qt::OtherFocusReason);
        break;
    case ConfirmOutcome::NameTaken:
        activatePage(TabSheet3);
        // A taken name sends the focus to the net name box.
        RE_netname->setFocus(Qt::OtherFocusReason);
        break;
    case ConfirmOutcome::LoginRefused:
        activatePage(TabSheet5);
        // The name box takes the focus when it is empty after trimming or holds text GBK cannot
        // encode. Otherwise the password box, which activatePage has already focused through
        // pageChanged, has its text selected so it can be typed again.
        if (TrimEntry(RE_opername->text()).isEmpty() || !gbk::canEncode(RE_opername->text()))
            RE_opername->setFocus(Qt::OtherFocusReason);
        else
            RE_password->selectAll();
        break;
    // Both outcomes leave the window as it is.
    case ConfirmOutcome::NotConnected:
    case ConfirmOutcome::WriteFailed:
        break;
    }
}

} // namespace dhwlset
