#include "platform/ui/Dialog.h"

#include "platform/text/Gbk.h"
#include "platform/ui/MessageSink.h"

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
#include <QTimer>
#include <QWindow>
#include <QTextEdit>
#include <QValidator>

#include <algorithm>
#include <utility>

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

namespace {

// The operator's change: what replaced what between the text before and the
// text after (the longest common start and end are left out; a surrogate
// pair is never split).
QString insertedPart(const QString &before, const QString &after)
{
    qsizetype p = 0;
    const qsizetype n = std::min(before.size(), after.size());
    while (p < n && before.at(p) == after.at(p))
        ++p;
    if (p > 0 && p < after.size() && after.at(p).isLowSurrogate())
        --p;
    qsizetype q = 0;
    while (q < n - p && before.at(before.size() - 1 - q) == after.at(after.size() - 1 - q))
        ++q;
    qsizetype end = after.size() - q;
    if (end < after.size() && end > p && after.at(end).isLowSurrogate())
        ++end;
    return after.mid(p, end - p);
}

// Validates a number box: see NumericEdit. A text the program sets (the
// box is unmodified) is always taken, so that the display format and any
// value the opener puts in stay as they are.
class NumericValidator : public QValidator {
public:
    explicit NumericValidator(NumericEdit *edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString &input, int &) const override
    {
        if (!m_edit->isModified())
            return Acceptable;
        const State s = check(input);
        if (s == Invalid)
            refused = true;   // only noted: the box tells the operator after the event
        return s;
    }

    // Set when a check refused a text; the box clears it around each input event.
    mutable bool refused = false;

    State check(const QString &input) const
    {
        QString s = input;
        const bool negative = s.startsWith(u'-');
        if (negative) {
            if (m_edit->minimum() >= Currency())
                return Invalid;
            s = s.mid(1);
        }
        const qsizetype dot = s.indexOf(u'.');
        QString whole = dot < 0 ? s : s.left(dot);
        const QString frac = dot < 0 ? QString() : s.mid(dot + 1);
        if (dot >= 0 && (m_edit->decimals() == 0 || frac.size() > m_edit->decimals()))
            return Invalid;
        if (whole.contains(u',')) {
            // Grouping as the box shows it: 1 to 3 digits, then groups of 3.
            const QStringList groups = whole.split(u',');
            if (groups.first().isEmpty() || groups.first().size() > 3)
                return Invalid;
            for (qsizetype i = 1; i < groups.size(); ++i)
                if (groups.at(i).size() != 3)
                    return Invalid;
            whole.remove(u',');
        }
        for (const QString &part : {whole, frac})
            for (QChar c : part)
                if (c < u'0' || c > u'9')
                    return Invalid;
        if (whole.isEmpty() && frac.isEmpty())
            return Intermediate;   // "", "-", "." : nothing typed yet
        Currency v;
        if (!Currency::parse((negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole)
                                 + (frac.isEmpty() ? QString() : QStringLiteral(".") + frac),
                             &v))
            return Invalid;        // past what the money type holds
        if (v > m_edit->maximum())
            return Invalid;
        if (v < m_edit->minimum())
            // More digits only take a negative further down; a small positive
            // may still grow into the range.
            return v < Currency() ? Invalid : Intermediate;
        return Acceptable;
    }

private:
    NumericEdit *m_edit;
};

// Validates a text box with a limit: see setTextLimit.
class TextLimitValidator : public QValidator {
public:
    TextLimitValidator(QLineEdit *edit, int limit, TextLimitUnit unit)
        : QValidator(edit), m_edit(edit), m_limit(limit), m_unit(unit), m_last(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &t) { m_last = t; });
    }

    int limit() const { return m_limit; }

    State validate(QString &input, int &) const override
    {
        // A text the program sets stays exactly as it is.
        if (!m_edit->isModified() || input == m_last)
            return Acceptable;
        if (!gbk::canEncode(insertedPart(m_last, input)))
            return Invalid;
        const int size = measure(input);
        return size <= m_limit || size <= measure(m_last) ? Acceptable : Invalid;
    }

private:
    int measure(const QString &t) const
    {
        if (m_unit == TextLimitUnit::GbkBytes)
            return gbk::length(t);
        int n = 0;
        for (qsizetype i = 0; i < t.size(); ++i)
            if (!t.at(i).isLowSurrogate() || i == 0 || !t.at(i - 1).isHighSurrogate())
                ++n;
        return n;
    }

    QLineEdit *m_edit;
    int m_limit;
    TextLimitUnit m_unit;
    QString m_last;
};

} // namespace

NumericEdit::NumericEdit(QWidget *parent, int decimals) : QLineEdit(parent), m_decimals(decimals)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_validator = new NumericValidator(this);
    setValidator(m_validator);
    // Only what the validator let through reaches here, so the text always
    // reads as a number (or as nothing yet, which is 0).
    connect(this, &QLineEdit::textEdited, this, [this](const QString &t) {
        QString s = t;
        s.remove(u',');
        Currency c;
        if (s.isEmpty() || s == u"-" || s == u"." || s == u"-." || !Currency::parse(s, &c))
            c = Currency();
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

void NumericEdit::setRange(Currency minimum, Currency maximum)
{
    m_min = minimum;
    m_max = std::max(minimum, maximum);
}

void NumericEdit::setAllowNegative(bool on)
{
    m_min = on ? -m_max : Currency();
}

QString RangeMessage(const QString &caption, Currency minimum, Currency maximum, int decimals)
{
    return caption + QStringLiteral("必须在 ") + minimum.toString(decimals, true) + QStringLiteral(" 到 ")
         + maximum.toString(decimals, true) + QStringLiteral(" 之间！");
}

QString NumericEdit::rangeError(const QString &caption) const
{
    const Currency v = value();
    if (v >= m_min && v <= m_max)
        return {};
    return RangeMessage(caption, m_min, m_max, m_decimals);
}

bool NumericEdit::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::ContextMenu:          // the menu's paste runs inside it
    case QEvent::MouseButtonRelease:   // a middle-button paste
        break;
    default:
        return QLineEdit::event(e);
    }
    auto *validator = static_cast<NumericValidator *>(m_validator);
    const bool outer = m_inputDepth++ == 0;
    if (outer)
        validator->refused = false;
    const QString before = text();
    const bool handled = QLineEdit::event(e);
    --m_inputDepth;
    // Refused: a check said no and the box went back to its old text.
    if (outer && validator->refused && text() == before)
        tellRefused();
    if (outer)
        validator->refused = false;
    return handled;
}

void NumericEdit::tellRefused()
{
    if (m_caption.isEmpty() || m_messagePending)
        return;
    // Shown once the event has finished, never from inside the validator or
    // the key handling, so the box is back at its old text first.
    m_messagePending = true;
    QTimer::singleShot(0, this, [this] {
        m_messagePending = false;
        // The message takes the focus away for a moment; when it comes back
        // the box shows the text the operator had, not its reformatted value.
        m_kept = Kept{text(), cursorPosition(), m_value};
        showMessage(BoxKind::Error, RangeMessage(m_caption, m_min, m_max, m_decimals));
        // The box's window takes the keyboard back once the message has
        // closed (without a window manager nobody else gives it back).
        if (isVisible() && isEnabled()) {
            window()->activateWindow();
            setFocus(Qt::OtherFocusReason);
        }
        if (hasFocus())
            m_kept.reset();   // the focus never left (or is back already)
    });
}

bool NumericEdit::checkRange(const QString &caption)
{
    const QString message = rangeError(caption);
    if (message.isEmpty())
        return true;
    showMessage(BoxKind::Error, message);
    setFocus(Qt::OtherFocusReason);
    return false;
}

QString NumericEdit::formatted(Currency v, int decimals)
{
    const QString s = (v < Currency() ? -v : v).toString(decimals, true);
    return v < Currency() && s != Currency().toString(decimals) ? QStringLiteral("(") + s + u')' : s;
}

Currency NumericEdit::value() const
{
    // Rounded to the shown decimals.
    return Currency::fromString(m_value.toString(m_decimals));
}

void NumericEdit::setValue(Currency v)
{
    const bool changed = v != m_value;
    m_value = v;
    if (m_editing)
        setText(value().isZero() ? QStringLiteral("0") : value().toString(m_decimals));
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
    const std::optional<Kept> kept = std::exchange(m_kept, std::nullopt);
    if (kept && kept->value == m_value) {
        // Back from the message about a refused change.
        setText(kept->text);
        QLineEdit::focusInEvent(e);
        deselect();
        setCursorPosition(kept->cursor);
        return;
    }
    setText(value().isZero() ? QStringLiteral("0") : value().toString(m_decimals));
    QLineEdit::focusInEvent(e);
    selectAll();
}

void NumericEdit::focusOutEvent(QFocusEvent *e)
{
    // Only a message or another window taking the focus keeps the text for
    // the return; a move to another control does not.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        m_kept.reset();
    m_editing = false;
    showFormatted();
    QLineEdit::focusOutEvent(e);
}

void setTextLimit(QLineEdit *edit, int limit, TextLimitUnit unit)
{
    edit->setMaxLength(32767);   // the widest: the validator bounds the text
    if (auto *old = dynamic_cast<TextLimitValidator *>(const_cast<QValidator *>(edit->validator())))
        old->deleteLater();
    edit->setValidator(limit > 0 ? new TextLimitValidator(edit, limit, unit) : nullptr);
}

void setTextLimit(QComboBox *box, int limit, TextLimitUnit unit)
{
    if (QLineEdit *edit = box->lineEdit())
        setTextLimit(edit, limit, unit);
}

int textLimit(const QLineEdit *edit)
{
    auto *v = dynamic_cast<const TextLimitValidator *>(edit->validator());
    return v ? v->limit() : 0;
}

bool checkGbkText(const QString &text, const QString &caption, QWidget *focus)
{
    if (gbk::canEncode(text))
        return true;
    showMessage(BoxKind::Error, gbk::unencodableMessage(caption, text));
    if (focus)
        focus->setFocus(Qt::OtherFocusReason);
    return false;
}

} // namespace ui
