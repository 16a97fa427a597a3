#include "platform/ui/Dialog.h"

#include "platform/text/Gbk.h"
#include "platform/ui/MessageSink.h"

#include <QAbstractButton>
#include <QAction>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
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
#include <memory>
#include <utility>

using namespace text;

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
    // Labels show stored and typed texts: never as rich text.
    if (auto *l = qobject_cast<QLabel *>(o); l && l->textFormat() != Qt::PlainText)
        l->setTextFormat(Qt::PlainText);
    // A spin box's own edit keeps the spin box's validator.
    if (auto *e = qobject_cast<QLineEdit *>(o); e && !qobject_cast<QAbstractSpinBox *>(e->parentWidget()))
        guardTextEntry(e);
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
            if (ke->key() == Qt::Key_Escape) {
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
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Enter on the form itself never triggers a default button by surprise.
        return;
    }
    QDialog::keyPressEvent(e);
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

// Why a number box refused a change.
enum class NumberRefusal { None, NotNumber, NotWhole, Decimals, Range, Control, Blank, FullWidth };

// A paste the box takes differently from the clipboard's text: `clean`
// gives what goes into the box. The box's own handling pastes when the
// text stays as it is; otherwise the cleaned text is inserted where the box
// would have put it, through the box's rules. True when it did so.
// `receiver` is the widget the event came to: the box itself, or the
// editable drop-down that hands its keys and its menu on to the box.
bool pasteCleaned(QLineEdit *edit, QWidget *receiver, QEvent *e, QString (*clean)(const QString &))
{
    if (edit->isReadOnly())
        return false;
    QClipboard *cb = QGuiApplication::clipboard();
    auto insertAt = [&](const QString &raw, std::optional<QPoint> at) {
        const QString cleaned = clean(raw);
        if (cleaned == raw)
            return false;
        if (at) {
            edit->deselect();
            edit->setCursorPosition(edit->cursorPositionAt(*at));
        }
        edit->insert(cleaned);
        return true;
    };
    switch (e->type()) {
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(e)->matches(QKeySequence::Paste))
            return insertAt(cb->text(QClipboard::Clipboard), std::nullopt);
        return false;
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() != Qt::MiddleButton || !cb->supportsSelection())
            return false;
        return insertAt(cb->text(QClipboard::Selection), me->position().toPoint());
    }
    case QEvent::Drop: {
        auto *de = static_cast<QDropEvent *>(e);
        if (de->source() == edit || !de->mimeData()->hasText())
            return false;
        if (!insertAt(de->mimeData()->text(), de->position().toPoint()))
            return false;
        de->acceptProposedAction();
        return true;
    }
    case QEvent::ContextMenu: {
        // The standard menu, its paste going through `clean` too; shown
        // until chosen, so that the paste runs inside this event.
        if (receiver->contextMenuPolicy() != Qt::DefaultContextMenu)
            return false;   // a menu of the form's own
        auto *ce = static_cast<QContextMenuEvent *>(e);
        std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        if (!menu)
            return false;
        // The menu's paste, known by the text the line edit gives it.
        const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
        QAction *paste = nullptr;
        for (QAction *a : menu->actions())
            if (a->objectName() == u"edit-paste" || (!pasteText.isEmpty() && a->text().startsWith(pasteText)))
                paste = a;
        if (paste) {
            paste->disconnect(edit);
            QObject::connect(paste, &QAction::triggered, edit, [edit, clean, cb] {
                const QString raw = cb->text(QClipboard::Clipboard);
                const QString cleaned = clean(raw);
                edit->insert(cleaned);
            });
        }
        menu->exec(ce->globalPos());
        return true;
    }
    default:
        return false;
    }
}

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool isSpace(QChar c)
{
    return c == u' ' || c.category() == QChar::Separator_Space;
}

// A pasted text as it was meant: without the blanks at both ends (a web
// page's non-breaking space, a thin space) and one trailing line break (LF,
// CR or CRLF) among them, as a spreadsheet cell or a copied line ends.
QString pastedText(const QString &text)
{
    qsizetype b = 0, n = text.size();
    while (b < n && isSpace(text.at(b)))
        ++b;
    while (n > b && isSpace(text.at(n - 1)))
        --n;
    if (n > b && isBreak(text.at(n - 1))) {
        --n;
        if (text.at(n) == u'\n' && n > b && text.at(n - 1) == u'\r')
            --n;
        while (n > b && isSpace(text.at(n - 1)))
            --n;
    }
    return text.mid(b, n - b);
}

// A number pasted as it is copied from a sheet or a page: full-width digits
// as digits, without the blanks around it and one trailing line break.
QString pastedNumber(const QString &text)
{
    return TrimEntry(pastedText(ToHalfWidth(text)));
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
        // Full-width digits (an input method in full-width mode) are digits.
        input = ToHalfWidth(input);
        NumberRefusal why = NumberRefusal::None;
        const State s = check(input, &why);
        if (s == Invalid && refused == NumberRefusal::None)
            refused = why;   // only noted: the box tells the operator after the event
        return s;
    }

    // Set when a check refused a text; the box clears it around each input event.
    mutable NumberRefusal refused = NumberRefusal::None;
    // Set while a typed key is being judged.
    bool typing = false;

    // True when input is a number as it may be left in the box, its
    // grouping complete ("1,00" is a start while typing, not a number).
    bool complete(const QString &input)
    {
        const bool wasTyping = std::exchange(typing, false);
        NumberRefusal why = NumberRefusal::None;
        const bool ok = check(input, &why) != Invalid;
        typing = wasTyping;
        return ok;
    }

    State check(const QString &input, NumberRefusal *why) const
    {
        auto no = [why](NumberRefusal r) {
            *why = r;
            return Invalid;
        };
        QString s = input;
        // What the operator sees as a number but is not one: say what is wrong.
        if (std::any_of(s.begin(), s.end(), IsControlChar))
            return no(NumberRefusal::Control);
        if (std::any_of(s.begin(), s.end(), IsBlankChar))
            return no(NumberRefusal::Blank);
        if (std::any_of(s.begin(), s.end(), IsFullWidthChar))
            return no(NumberRefusal::FullWidth);
        const bool negative = s.startsWith(u'-');
        if (negative)
            s = s.mid(1);
        // A sign where the box takes no negatives is outside its range.
        if ((negative || s.contains(u'-')) && m_edit->minimum() >= Currency())
            return no(NumberRefusal::Range);
        // Digits, the grouping commas and one point: anything else is no number.
        for (QChar c : s)
            if (!(c >= u'0' && c <= u'9') && c != u',' && c != u'.')
                return no(NumberRefusal::NotNumber);
        const qsizetype dot = s.indexOf(u'.');
        QString whole = dot < 0 ? s : s.left(dot);
        const QString frac = dot < 0 ? QString() : s.mid(dot + 1);
        if (dot >= 0 && m_edit->decimals() == 0)
            return no(NumberRefusal::NotWhole);
        if (frac.contains(u'.') || frac.contains(u','))
            return no(NumberRefusal::NotNumber);
        bool groupOpen = false;
        if (whole.contains(u',')) {
            // Grouping as the box shows it: 1 to 3 digits, then groups of 3.
            // While typing, the last group may still be short ("1,0" on the
            // way to "1,000"); a pasted number must be grouped in full.
            const QStringList groups = whole.split(u',');
            if (groups.first().isEmpty() || groups.first().size() > 3)
                return no(NumberRefusal::NotNumber);
            for (qsizetype i = 1; i < groups.size(); ++i) {
                const bool last = i == groups.size() - 1 && dot < 0;
                if (last && typing && groups.at(i).size() < 3)
                    groupOpen = true;
                else if (groups.at(i).size() != 3)
                    return no(NumberRefusal::NotNumber);
            }
            whole.remove(u',');
        }
        if (frac.size() > m_edit->decimals())
            return no(NumberRefusal::Decimals);
        if (whole.isEmpty() && frac.isEmpty())
            return Intermediate;   // "", "-", "." : nothing typed yet
        Currency v;
        if (!Currency::parse((negative ? QStringLiteral("-") : QString()) + (whole.isEmpty() ? QStringLiteral("0") : whole)
                                 + (frac.isEmpty() ? QString() : QStringLiteral(".") + frac),
                             &v))
            return no(NumberRefusal::Range);   // past what the money type holds
        if (v > m_edit->maximum())
            return no(NumberRefusal::Range);
        if (groupOpen)
            return Intermediate;
        if (v < m_edit->minimum())
            // More digits only take a negative further down; a small positive
            // may still grow into the range.
            return v < Currency() ? no(NumberRefusal::Range) : Intermediate;
        return Acceptable;
    }

private:
    NumericEdit *m_edit;
};

// The entry rules of a text box: see guardTextEntry and setTextLimit.
class EntryValidator : public QValidator {
public:
    explicit EntryValidator(QLineEdit *edit) : QValidator(edit), m_edit(edit), m_last(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString &t) { m_last = t; });
        // Emitted right after validate() said no and before the box goes
        // back to its old text.
        connect(edit, &QLineEdit::inputRejected, this, [this] { tellRefused(); });
    }

    int limit = 0;
    TextLimitUnit unit = TextLimitUnit::GbkBytes;
    bool (*allowed)(char32_t) = nullptr;
    QString allowedWhat;
    bool halfWidth = false;

    State validate(QString &input, int &) const override
    {
        // A text the program sets stays exactly as it is.
        if (!m_edit->isModified() || input == m_last)
            return Acceptable;
        // A code or number takes full-width digits and letters as theirs.
        if (halfWidth)
            input = ToHalfWidth(input);
        m_message = refusal(insertedPart(m_last, input), input);
        return m_message.isEmpty() ? Acceptable : Invalid;
    }

private:
    // Empty when the change is taken, else the message saying why not.
    QString refusal(const QString &added, const QString &input) const
    {
        // The name is looked up only for a refusal.
        auto caption = [this] { return fieldCaption(m_edit); };
        if (HasControlChar(added))
            return ControlCharMessage(caption());
        if (qobject_cast<Dialog *>(m_edit->window()) && std::any_of(added.begin(), added.end(), IsRefusedChar))
            return RefusedCharMessage(caption());
        if (allowed) {
            for (char32_t c : added.toUcs4())
                if (!allowed(c))
                    return caption() + QStringLiteral("只能输入") + allowedWhat + QStringLiteral("！");
        }
        if (limit <= 0)
            return {};
        if (!gbk::canEncode(added))
            return gbk::unencodableMessage(caption(), added);
        const int size = measure(input);
        if (size > limit && size > measure(m_last))
            return TooLongMessage(caption(), limit, unit);
        return {};
    }

    int measure(const QString &t) const
    {
        if (unit == TextLimitUnit::GbkBytes)
            return gbk::length(t);
        return int(t.toUcs4().size());
    }

    void tellRefused()
    {
        if (!m_message.isEmpty())
            tellRefusedEntry(m_edit, m_message);
    }

    QLineEdit *m_edit;
    QString m_last;
    mutable QString m_message;
};

// A paste into a single-line box loses the blanks at its ends and one
// trailing line break (a copied spreadsheet cell ends with one) before the
// box's rules judge it. An editable drop-down has the focus itself and
// hands its keys and its menu to its edit directly, past the edit's
// filters: the cleaner watches the drop-down too.
class PasteCleaner : public QObject {
public:
    explicit PasteCleaner(QLineEdit *edit) : QObject(edit), m_edit(edit)
    {
        edit->installEventFilter(this);
        if (auto *cb = qobject_cast<QComboBox *>(edit->parentWidget()); cb && cb->lineEdit() == edit) {
            m_combo = cb;
            cb->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject *obj, QEvent *e) override
    {
        if ((obj == m_edit || (m_combo && obj == m_combo))
            && pasteCleaned(m_edit, static_cast<QWidget *>(obj), e, pastedText))
            return true;
        return QObject::eventFilter(obj, e);
    }

private:
    QLineEdit *m_edit;
    QPointer<QComboBox> m_combo;
};

EntryValidator *entryValidator(const QLineEdit *edit)
{
    return dynamic_cast<EntryValidator *>(const_cast<QValidator *>(edit->validator()));
}

// The box's entry rules, installed when it has none yet (replacing any other
// validator when `replace`).
EntryValidator *entryRules(QLineEdit *edit, bool replace)
{
    if (EntryValidator *v = entryValidator(edit))
        return v;
    if (edit->validator() && !replace)
        return nullptr;
    auto *v = new EntryValidator(edit);
    edit->setValidator(v);
    if (!edit->property("pasteCleaner").toBool()) {
        edit->setProperty("pasteCleaner", true);
        new PasteCleaner(edit);
    }
    return v;
}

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
        validator->refused = NumberRefusal::None;
    const QString before = text();
    const bool typed = e->type() == QEvent::KeyPress && !static_cast<QKeyEvent *>(e)->matches(QKeySequence::Paste);
    const bool wasTyping = std::exchange(validator->typing, typed);
    const bool handled = pasteCleaned(this, this, e, pastedNumber) || QLineEdit::event(e);
    validator->typing = wasTyping;
    --m_inputDepth;
    // Refused: a check said no and the box went back to its old text.
    if (outer && validator->refused != NumberRefusal::None && text() == before) {
        const QString caption = m_caption.isEmpty() ? fieldCaption(this) : m_caption;
        switch (validator->refused) {
        case NumberRefusal::NotNumber: tellRefused(NotNumberMessage(caption)); break;
        case NumberRefusal::NotWhole: tellRefused(NotWholeNumberMessage(caption)); break;
        case NumberRefusal::Decimals: tellRefused(DecimalsMessage(caption, m_decimals)); break;
        case NumberRefusal::Control: tellRefused(ControlCharMessage(caption)); break;
        case NumberRefusal::Blank: tellRefused(BlankInNumberMessage(caption)); break;
        case NumberRefusal::FullWidth: tellRefused(FullWidthInNumberMessage(caption)); break;
        default: tellRefused(RangeMessage(caption, m_min, m_max, m_decimals)); break;
        }
    }
    if (outer)
        validator->refused = NumberRefusal::None;
    return handled;
}

void NumericEdit::tellRefused(const QString &message, bool back)
{
    if (m_messagePending)
        return;
    // Shown once the event has finished, never from inside the validator or
    // the key handling, so the box is back at its old text first.
    m_messagePending = true;
    QTimer::singleShot(0, this, [this, message, back] {
        m_messagePending = false;
        // A form closed in the meantime (关闭, Esc) has nothing to say.
        if (back && !isVisible())
            return;
        // The message takes the focus away for a moment; when it comes back
        // the box shows the text the operator had, not its reformatted value.
        const bool hadFocus = back || hasFocus() || !QApplication::focusWidget();
        if (hadFocus && !back)
            m_kept = Kept{text(), cursorPosition(), m_value};
        showMessage(BoxKind::Error, message);
        // The box's window takes the keyboard back once the message has
        // closed (without a window manager nobody else gives it back), when
        // the focus was still on it.
        if (hadFocus && isVisible() && isEnabled()) {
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
    // What the operator typed stays as typed when a recalculation sets the
    // value it already has (a refused text back for mending included).
    if (!m_editing)
        showFormatted();
    else if (changed || !isModified())
        setText(value().isZero() ? QStringLiteral("0") : value().toString(m_decimals));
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
        // Back from the message about a refused change: the operator's text
        // again, to be mended (and judged again on leaving).
        setText(kept->text);
        setModified(true);
        QLineEdit::focusInEvent(e);
        deselect();
        setCursorPosition(kept->cursor);
        return;
    }
    m_entered = m_value;
    setText(value().isZero() ? QStringLiteral("0") : value().toString(m_decimals));
    QLineEdit::focusInEvent(e);
    selectAll();
}

void NumericEdit::focusOutEvent(QFocusEvent *e)
{
    // Only a message or another window taking the focus keeps the text for
    // the return; a move to another control does not.
    const bool leaving = e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
    if (leaving)
        m_kept.reset();
    // A thousands group still short when the operator leaves ("1,00" on the
    // way to "1,000") is no amount: refused as the same text pasted is. The
    // box goes back to the value it had on entering, so nothing reads the
    // digits as another amount, and the focus returns to the text typed.
    const bool unfinished = leaving && m_editing && isModified()
                         && !static_cast<NumericValidator *>(m_validator)->complete(text());
    if (unfinished)
        m_kept = Kept{text(), cursorPosition(), m_entered};
    m_editing = false;
    const bool changed = unfinished && m_value != m_entered;
    if (unfinished)
        m_value = m_entered;
    showFormatted();
    QLineEdit::focusOutEvent(e);
    if (changed)
        emit valueChanged(m_value);
    if (unfinished)
        tellRefused(NotNumberMessage(m_caption.isEmpty() ? fieldCaption(this) : m_caption), true);
}

void tellRefusedEntry(QWidget *box, const QString &message)
{
    // One message per event, shown once the event has finished, never from
    // inside the key or paste handling, so the box is back at its old text.
    static const char *const pending = "refusalPending";
    if (box->property(pending).toBool())
        return;
    box->setProperty(pending, true);
    QPointer<QWidget> b(box);
    QTimer::singleShot(0, box, [b, message] {
        b->setProperty(pending, false);
        // The focus goes back to the box only when it was there: a focus
        // the operator moved on in the meantime stays where it is.
        const bool hadFocus = b->hasFocus() || !QApplication::focusWidget();
        showMessage(BoxKind::Error, message);
        // The box's window takes the keyboard back once the message has
        // closed (without a window manager nobody else gives it back).
        if (b && hadFocus && b->isVisible() && b->isEnabled()) {
            b->window()->activateWindow();
            b->setFocus(Qt::OtherFocusReason);
        }
    });
}

void guardTextEntry(QLineEdit *edit)
{
    entryRules(edit, false);
}

void setTextLimit(QLineEdit *edit, int limit, TextLimitUnit unit)
{
    edit->setMaxLength(32767);   // the widest: the validator bounds the text
    EntryValidator *v = entryRules(edit, true);
    v->limit = std::max(limit, 0);
    v->unit = unit;
}

void setTextLimit(QComboBox *box, int limit, TextLimitUnit unit)
{
    if (QLineEdit *edit = box->lineEdit())
        setTextLimit(edit, limit, unit);
}

int textLimit(const QLineEdit *edit)
{
    const EntryValidator *v = entryValidator(edit);
    return v ? v->limit : 0;
}

void setHalfWidthEntry(QLineEdit *edit)
{
    entryRules(edit, true)->halfWidth = true;
}

void setHalfWidthEntry(QComboBox *box)
{
    if (QLineEdit *edit = box->lineEdit())
        setHalfWidthEntry(edit);
}

void setAllowedCharacters(QLineEdit *edit, bool (*allowed)(char32_t), const QString &what)
{
    EntryValidator *v = entryRules(edit, true);
    v->allowed = allowed;
    v->allowedWhat = what;
}

QString NotNumberMessage(const QString &caption)
{
    return caption + QStringLiteral("只能输入数字！");
}

QString NotWholeNumberMessage(const QString &caption)
{
    return caption + QStringLiteral("只能输入整数！");
}

QString BlankInNumberMessage(const QString &caption)
{
    return caption + QStringLiteral("不能含有空格，请只输入数字！");
}

QString FullWidthInNumberMessage(const QString &caption)
{
    return caption + QStringLiteral("不能含有全角字符，请输入半角数字！");
}

QString DecimalsMessage(const QString &caption, int decimals)
{
    return caption + QStringLiteral("最多只能输入 ") + QString::number(decimals) + QStringLiteral(" 位小数！");
}

QString ControlCharMessage(const QString &caption)
{
    return caption + QStringLiteral("不能含有换行符、制表符等控制字符！");
}

QString RefusedCharMessage(const QString &caption)
{
    return caption + QStringLiteral("不能含有字符“|”或“^”！");
}

QString TooLongMessage(const QString &caption, int limit, TextLimitUnit unit)
{
    if (unit == TextLimitUnit::Characters)
        return caption + QStringLiteral("最多只能输入 ") + QString::number(limit) + QStringLiteral(" 个字符！");
    return caption + QStringLiteral("最多只能输入 ") + QString::number(limit)
         + QStringLiteral(" 个字节（一个汉字占 2 个字节）！");
}

namespace {

const char *const CaptionProperty = "fieldCaption";

// A label's text as a field name: "费        率：" gives "费率".
QString captionOfLabel(const QString &text)
{
    QString t;
    for (QChar c : text)
        if (!c.isSpace() && c != u'&' && c != u'*' && c != u'：' && c != u':')
            t += c;
    return t;
}

} // namespace

void setFieldCaption(QWidget *box, const QString &caption)
{
    box->setProperty(CaptionProperty, caption);
}

QString fieldCaption(const QWidget *box)
{
    // The box itself, or the drop-down whose edit it is.
    QList<const QWidget *> boxes{box};
    if (auto *cb = qobject_cast<const QComboBox *>(box->parentWidget()); cb && cb->lineEdit() == box)
        boxes << cb;
    for (const QWidget *b : boxes) {
        const QString set = b->property(CaptionProperty).toString();
        if (!set.isEmpty())
            return set;
    }
    for (const QLabel *l : box->window()->findChildren<QLabel *>()) {
        if (l->buddy() && boxes.contains(l->buddy())) {
            const QString c = captionOfLabel(l->text());
            if (!c.isEmpty())
                return c;
        }
    }
    for (const QWidget *b : boxes)
        if (!b->accessibleName().isEmpty())
            return b->accessibleName();
    return QStringLiteral("输入的内容");
}

bool checkFileText(const QString &text, const QString &caption, QWidget *focus)
{
    if (HasControlChar(text)) {
        showMessage(BoxKind::Error, ControlCharMessage(caption));
        if (focus)
            focus->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return checkGbkText(text, caption, focus);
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
