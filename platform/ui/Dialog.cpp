#include "platform/ui/Dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QWindow>
#include <QTextEdit>

namespace ui {

bool IsRefusedChar(QChar c)
{
    return c == u'|' || c == u'^';
}

Dialog::Dialog(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);
}

void Dialog::setEnterTarget(QWidget *from, QWidget *to)
{
    m_enterTargets.insert(from, to);
}

void Dialog::setEnterHandler(QWidget *from, std::function<void()> handler)
{
    m_enterHandlers.insert(from, std::move(handler));
}

void Dialog::colourPanel(QWidget *panel, const QString &colour)
{
    const QString c = colour.startsWith(u'#') ? colour : QStringLiteral("#") + colour;
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, QColor(c));
    panel->setPalette(p);
    panel->setAutoFillBackground(true);
}

void Dialog::watch(QObject *o)
{
    if (o->isWidgetType())
        o->installEventFilter(this);
    for (QObject *c : o->children())
        watch(c);
}

void Dialog::childEvent(QChildEvent *e)
{
    QDialog::childEvent(e);
    if (e->added() && e->child()->isWidgetType())
        watch(e->child());
}

void Dialog::showEvent(QShowEvent *e)
{
    // Children created after the constructor (the usual case) are watched here.
    watch(this);
    if (!m_fitted && !e->spontaneous()) {
        m_fitted = true;
        fitToScreen();
    }
    QDialog::showEvent(e);
}

void Dialog::fitToScreen()
{
    // The screen the form opens on: its owner's (Qt centres the form over
    // the owner), else the one under the place Qt chose for it.
    QScreen *s = nullptr;
    if (QWidget *owner = parentWidget())
        s = owner->window()->screen();
    if (!s)
        s = QGuiApplication::screenAt(geometry().center());
    if (!s)
        s = screen();
    if (!s)
        return;
    const QRect avail = s->availableGeometry();
    // The window manager's frame is known only once it has decorated the
    // window; until then room is left for a title bar and a thin border.
    QMargins frame;
    if (const QWindow *w = windowHandle())
        frame = w->frameMargins();
    if (frame.isNull() && !(windowFlags() & Qt::FramelessWindowHint)) {
        const int border = 4;
        frame = QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border);
    }
    const QSize room = avail.size().shrunkBy(frame).expandedTo(QSize(1, 1));

    // A minimum the form set itself gives way too; one its layout demands
    // stays (the controls would overlap below it).
    if (minimumWidth() > room.width() || minimumHeight() > room.height())
        setMinimumSize(minimumSize().boundedTo(room));
    const QSize want = size();
    const QSize fitted = want.boundedTo(room).expandedTo(minimumSize());
    if (fitted != want) {
        resize(fitted);
        if (!testAttribute(Qt::WA_Moved))
            adjustPosition(parentWidget());
    }

    // Keep the whole frame inside the area, the top-left corner first
    // (a window's position is that of its frame).
    const QSize outer = size().grownBy(frame);
    const QPoint p = pos();
    const int maxX = avail.right() - outer.width() + 1, maxY = avail.bottom() - outer.height() + 1;
    const QPoint at(std::max(avail.left(), std::min(p.x(), maxX)), std::max(avail.top(), std::min(p.y(), maxY)));
    if (at != p)
        move(at);
}

bool Dialog::handleEnter(QWidget *w)
{
    if (auto h = m_enterHandlers.find(w); h != m_enterHandlers.end()) {
        (*h)();
        return true;
    }
    if (auto t = m_enterTargets.find(w); t != m_enterTargets.end()) {
        QWidget *to = *t;
        if (auto *b = qobject_cast<QAbstractButton *>(to); b && !qobject_cast<QAbstractButton *>(w)) {
            if (b->isEnabled() && b->isVisible())
                b->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (to->isEnabled() && to->isVisible())
            to->setFocus(Qt::TabFocusReason);
        return true;
    }
    // Enter on a check box or radio button moves on, as in the entry fields;
    // on a push button it presses it.
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
        focusNextPrevChild(true);
        return true;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (b->isEnabled())
            b->animateClick();
        return true;
    }
    if (qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w))
        return false;   // multi-line fields keep their line breaks
    // A drop-down whose list is open picks with Enter itself.
    if (auto *cb = qobject_cast<QComboBox *>(w); cb && cb->view() && cb->view()->isVisible())
        return false;
    focusNextPrevChild(true);
    return true;
}

bool Dialog::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(ev);
        QWidget *w = qobject_cast<QWidget *>(obj);
        if (w && w->window() == this) {
            const QString t = ke->text();
            if (t.size() == 1 && IsRefusedChar(t.at(0))
                && (qobject_cast<QLineEdit *>(w) || qobject_cast<QTextEdit *>(w) || qobject_cast<QPlainTextEdit *>(w)
                    || qobject_cast<QComboBox *>(w))) {
                return true;   // swallowed
            }
            if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && ke->modifiers() == Qt::NoModifier) {
                // The line edit inside an editable combo box reports to the box.
                QWidget *target = w;
                if (auto *cb = qobject_cast<QComboBox *>(w->parentWidget()); cb && cb->lineEdit() == w)
                    target = cb;
                if (handleEnter(target))
                    return true;
            }
            if (ke->key() == Qt::Key_Escape && m_escCloses) {
                if (auto *cb = qobject_cast<QComboBox *>(w); cb && cb->view() && cb->view()->isVisible())
                    return false;
                reject();
                return true;
            }
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void Dialog::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape) {
        if (m_escCloses)
            reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter on the form itself never triggers a default button by surprise.
        return;
    }
    QDialog::keyPressEvent(e);
}

void LayoutButtonsFromRight(QWidget *container, const QList<QAbstractButton *> &buttons, int gap, int margin)
{
    int x = container->width() - margin;
    for (QAbstractButton *b : buttons) {
        if (!b->isVisibleTo(container))
            continue;
        x -= b->width();
        b->move(x, b->y());
        x -= gap;
    }
}

void WidenColumnsToTitles(QTableView *view)
{
    QHeaderView *hh = view->horizontalHeader();
    const QFontMetrics fm(hh->font());
    QStyleOptionHeader opt;
    opt.initFrom(hh);
    const int pad = 2 * hh->style()->pixelMetric(QStyle::PM_HeaderMargin, &opt, hh) + 8;
    QAbstractItemModel *m = view->model();
    if (!m)
        return;
    for (int c = 0; c < m->columnCount(); ++c) {
        const int need = fm.horizontalAdvance(m->headerData(c, Qt::Horizontal).toString()) + pad;
        if (hh->sectionSize(c) < need)
            hh->resizeSection(c, need);
    }
}

NumericEdit::NumericEdit(QWidget *parent, int decimals) : QLineEdit(parent), m_decimals(decimals)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        Currency c;
        QString s = t;
        s.remove(u',');
        if (s.isEmpty() || s == u"-")
            c = Currency();
        else if (!Currency::parse(s, &c))
            return;
        if (c != m_value) {
            m_value = c;
            emit valueChanged(m_value);
        }
    });
    showFormatted();
}

void NumericEdit::setDecimals(int d)
{
    m_decimals = d;
    showFormatted();
}

QString NumericEdit::formatted(Currency v, int decimals)
{
    const QString s = (v < Currency() ? -v : v).toString(decimals, true);
    return v < Currency() && s != Currency().toString(decimals) ? QStringLiteral("(") + s + u')' : s;
}

Currency NumericEdit::value() const
{
    // Rounded to the shown decimals.
    Currency c = Currency::fromString(Currency::fromRaw(m_value.raw()).toString(m_decimals));
    return c;
}

void NumericEdit::setValue(Currency v)
{
    const bool changed = v != m_value;
    m_value = v;
    if (m_editing)
        setText(v.isZero() ? QStringLiteral("0") : v.toPlainString());
    else
        showFormatted();
    if (changed)
        emit valueChanged(m_value);
}

void NumericEdit::showFormatted()
{
    setText(formatted(m_value, m_decimals));
}

void NumericEdit::focusInEvent(QFocusEvent *e)
{
    m_editing = true;
    setText(value().isZero() ? QStringLiteral("0") : value().toString(m_decimals));
    QLineEdit::focusInEvent(e);
    selectAll();
}

void NumericEdit::focusOutEvent(QFocusEvent *e)
{
    m_editing = false;
    showFormatted();
    QLineEdit::focusOutEvent(e);
}

void NumericEdit::keyPressEvent(QKeyEvent *e)
{
    const QString t = e->text();
    if (t.size() == 1 && t.at(0).isPrint()) {
        const QChar c = t.at(0);
        const bool ok = (c >= u'0' && c <= u'9') || (c == u'.' && m_decimals > 0 && !text().contains(u'.'))
                     || (c == u'-' && m_allowNegative && cursorPosition() == 0 && !text().contains(u'-'));
        if (!ok)
            return;
    }
    QLineEdit::keyPressEvent(e);
}

} // namespace ui
