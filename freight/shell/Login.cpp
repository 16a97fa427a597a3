/*
 * Implements the login dialog. It reads the login settings from rarezi.ini in AppDir once, at
 * construction. A typed password is trimmed and checked by the settings. A match sets the operator
 * globals through ApplyLogin and accepts the dialog. 设置 asks for the same password before it opens
 * the settings dialog. The window has no frame: it is centred on each show and moved by dragging
 * its picture.
 */
#include "freight/shell/Login.h"

#include "freight/shell/About.h"
#include "freight/common/Globe.h"
#include "freight/shell/Main.h"
#include "freight/common/Messages.h"
#include "freight/shell/Setting.h"
#include "platform/shell/Application.h"
#include "platform/text/Gbk.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

using namespace text;

using namespace common;

// Only the operator name comes from the caller. The id, number, page, style and input method are
// fixed values, and the number matches the one user code in the combo box.
void ApplyLogin(const QString &operatorName)
{
    OperatorName = operatorName;
    DefaultIme = QStringLiteral("中文 (简体) - 搜狗拼音输入法");
    OperatorId = 1;
    DefaultPage = QStringLiteral("基础数据");
    StyleIndex = 1;
    OperatorNo = QStringLiteral("1001");
}

bool LoginPasswordMatches(const LoginSettings &settings, const QString &typed)
{
    // Blanks are trimmed first, so " abc " is checked as "abc".
    return settings.matches(TrimBlank(typed));
}

TFrm_login::TFrm_login(QWidget *parent) : ui::Dialog(parent)
{
    setObjectName(QStringLiteral("Frm_login"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(QStringLiteral("登录"));
    setFixedSize(460, 300);
    m_settings = ReadLoginSettings(AppDir + QStringLiteral("rarezi.ini"));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(QPixmap(pshell::ApplicationDir() + QStringLiteral("login.png")));
    Image1->setGeometry(0, 0, 460, 300);
    Image1->setStyleSheet(QStringLiteral("background:#245a99;"));
    // The event filter lets a press on the picture drag the window.
    Image1->installEventFilter(this);

    RzLabel5 = new QLabel(this);
    RzLabel5->setObjectName(QStringLiteral("RzLabel5"));
    RzLabel5->setText(ProductTitle + QStringLiteral("——") + ProductVersion);
    RzLabel5->setGeometry(20, 40, 420, 60);
    RzLabel5->setAlignment(Qt::AlignCenter);
    RzLabel5->setStyleSheet(QStringLiteral("color:white;font-size:16pt;font-weight:bold;"));

    auto *close = new QPushButton(QStringLiteral("×"), this);
    close->setObjectName(QStringLiteral("Image3"));
    close->setAccessibleName(QStringLiteral("关闭窗口"));
    close->setGeometry(430, 6, 24, 22);
    close->setFlat(true);
    close->setFocusPolicy(Qt::NoFocus);
    close->setStyleSheet(QStringLiteral("color:white;font-size:14pt;border:none;"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    const QString labelCss = QStringLiteral("color:white;");
    auto addLabel = [&](const QString &text, int y, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setGeometry(90, y, 80, 24);
        l->setStyleSheet(labelCss);
        l->setBuddy(buddy);
    };
    RCB_usercode = new QComboBox(this);
    RCB_usercode->setObjectName(QStringLiteral("RCB_usercode"));
    RCB_usercode->addItem(QStringLiteral("1001"));
    // The user code is fixed, so the box is disabled.
    RCB_usercode->setEnabled(false);
    RCB_usercode->setGeometry(175, 144, 190, 24);
    addLabel(QStringLiteral("用户代码："), 144, RCB_usercode);

    RE_username = new QLineEdit(this);
    RE_username->setObjectName(QStringLiteral("RE_username"));
    RE_username->setReadOnly(true);
    // Shows a fixed name when the settings hold none; ApplyLogin still receives the settings' own
    // value.
    RE_username->setText(m_settings.operatorName.isEmpty() ? QStringLiteral("岱禾公司") : m_settings.operatorName);
    RE_username->setGeometry(175, 174, 190, 24);
    addLabel(QStringLiteral("用  户  名："), 174, RE_username);

    RE_userpass = new QLineEdit(this);
    RE_userpass->setObjectName(QStringLiteral("RE_userpass"));
    RE_userpass->setEchoMode(QLineEdit::Password);
    RE_userpass->setGeometry(175, 204, 190, 24);
    addLabel(QStringLiteral("密        码："), 204, RE_userpass);

    auto button = [&](const char *name, const QString &text, int x) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(x, 252, 84, 28);
        b->setAutoDefault(false);
        return b;
    };
    RBB_set = button("RBB_set", QStringLiteral("设置"), 40);
    RBB_ok = button("RBB_ok", QStringLiteral("确认"), 142);
    RBB_cancel = button("RBB_cancel", QStringLiteral("关闭"), 244);
    RzBitBtn1 = button("RzBitBtn1", QStringLiteral("关于..."), 346);
    connect(RBB_ok, &QPushButton::clicked, this, [this] { RBB_okClick(); });
    connect(RBB_set, &QPushButton::clicked, this, [this] { RBB_setClick(); });
    connect(RBB_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The about box runs modally on the stack and is owned by this dialog.
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { TFrm_about a(this); a.exec(); });

    // The tab order runs name, password, 确认, 关闭, 设置, 关于.
    QWidget::setTabOrder(RE_username, RE_userpass);
    QWidget::setTabOrder(RE_userpass, RBB_ok);
    QWidget::setTabOrder(RBB_ok, RBB_cancel);
    QWidget::setTabOrder(RBB_cancel, RBB_set);
    QWidget::setTabOrder(RBB_set, RzBitBtn1);
    // Enter moves from the name to the password and from the password to 确认.
    setEnterTarget(RE_username, RE_userpass);
    setEnterTarget(RE_userpass, RBB_ok);
}

void TFrm_login::showEvent(QShowEvent *e)
{
    ui::Dialog::showEvent(e);
    // Centred on the desktop.
    if (QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    // Focus goes to the password on every show.
    RE_userpass->setFocus();
}

bool TFrm_login::eventFilter(QObject *obj, QEvent *ev)
{
    // Dragging the borderless dialog by its picture.
    if (obj == Image1 && ev->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(ev)->button() == Qt::LeftButton && windowHandle()) {
        windowHandle()->startSystemMove();
        // Returning true consumes the press so the label does not handle it too.
        return true;
    }
    return ui::Dialog::eventFilter(obj, ev);
}

void TFrm_login::RBB_okClick()
{
    if (LoginPasswordMatches(m_settings, RE_userpass->text())) {
        ApplyLogin(m_settings.operatorName);
        accept();
        return;
    }
    // On a mismatch the dialog stays open and focus returns to the password.
    ErrorBox(QStringLiteral("输入用户名或密码错误，请重新输入！"));
    RE_userpass->setFocus();
}

void TFrm_login::RBB_setClick()
{
    // The settings open before the login only for whoever knows the password;
    // an empty box has not been tried yet, so the operator learns what is missing.
    if (TrimBlank(RE_userpass->text()).isEmpty()) {
        // An empty password gets its own message, so it is not reported as a wrong password.
        ErrorBox(QStringLiteral("请先输入登录密码，再进行设置！"));
        RE_userpass->setFocus();
        return;
    }
    if (!LoginPasswordMatches(m_settings, RE_userpass->text())) {
        ErrorBox(QStringLiteral("输入用户名或密码错误，请重新输入！"));
        RE_userpass->setFocus();
        return;
    }
    // The settings dialog runs modally over the login dialog.
    TFrm_setting s(this);
    s.setOkTag(1);
    s.exec();
}
