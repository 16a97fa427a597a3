#pragma once
// The base of every form: keys previewed as the forms expect them, panels
// in the style colour, and the numeric edits.
#include "platform/text/Currency.h"

#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QTableView;

namespace ui {

// A modal form.
// - Esc closes the form (reject), unless escCloses is switched off.
// - Enter in an entry control moves to the next control of the focus chain;
//   on a button it clicks the button. A form may say where Enter goes from a
//   given control (setEnterTarget) or handle it itself (setEnterHandler).
// - "|" and "^" are refused in every text field of the form: a typed one is
//   dropped without a word, as the forms always did; a paste, drop or
//   input-method text holding one is refused whole with a message.
// - Every single-line box of the form takes its text through the entry
//   rules (guardTextEntry): no line break, tab or other control character,
//   however it comes in.
// - Every label of the form shows its text as plain text, so a stored name
//   such as "<b>广州</b>" shows as those characters.
class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget *parent = nullptr);

    // Enter in `from` moves the focus to `to` (or clicks it when it is a button).
    void setEnterTarget(QWidget *from, QWidget *to);
    // Enter in `from` calls `handler` instead of moving on.
    void setEnterHandler(QWidget *from, std::function<void()> handler);

    // Colours a panel (any widget) with the colour text "rrggbb" or "#rrggbb".
    static void colourPanel(QWidget *panel, const QString &colour);

    // Moves the focus as the Tab key would.
    void focusNext() { focusNextPrevChild(true); }

    // Makes the form fit the available area of its screen: its own size where
    // that fits, otherwise as large as the area allows, and moved inside it.
    // Runs when the form is first shown.
    void fitToScreen();

protected:
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void keyPressEvent(QKeyEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void childEvent(QChildEvent *e) override;

private:
    void watch(QObject *o);
    bool handleEnter(QWidget *w);
    QHash<QWidget *, QWidget *> m_enterTargets;
    QHash<QWidget *, std::function<void()>> m_enterHandlers;
    bool m_fitted = false;
};

// True for the two characters no text field accepts.
bool IsRefusedChar(QChar c);

// Widens every column of a table view whose header title would be cut
// (drop-down lists such as "网点代码"); a column already wide enough stays.
void WidenColumnsToTitles(QTableView *view);

// The message for a value outside a declared range, naming the field:
// "货物件数必须在 1 到 9,999 之间！" (the ends shown with `decimals` decimals).
QString RangeMessage(const QString &caption, text::Currency minimum, text::Currency maximum, int decimals);

// How a text box counts its limit.
enum class TextLimitUnit {
    GbkBytes,     // bytes in GBK: a Chinese character counts 2, ASCII 1
    Characters,   // characters, whatever their width
};

// The messages of refused entries, each naming the field.
QString NotNumberMessage(const QString &caption);        // "货物件数只能输入数字！"
QString NotWholeNumberMessage(const QString &caption);   // "费率只能输入整数！"
QString DecimalsMessage(const QString &caption, int decimals);   // "代收货款最多只能输入 2 位小数！"
QString BlankInNumberMessage(const QString &caption);       // a blank inside a number ("1 000")
QString FullWidthInNumberMessage(const QString &caption);   // a full-width character ("￥100")
QString ControlCharMessage(const QString &caption);      // a line break, tab or other control character
QString RefusedCharMessage(const QString &caption);      // "|" or "^"
QString TooLongMessage(const QString &caption, int limit, TextLimitUnit unit);

// The field's name in messages: the caption set with setFieldCaption, else
// the text of the label whose buddy the box is (or the drop-down the box
// belongs to) without blanks, "：" and "*", else "输入的内容".
QString fieldCaption(const QWidget *box);
void setFieldCaption(QWidget *box, const QString &caption);

// A numeric edit with the display format ",0.00;(,0.00)" (decimals 2) or
// ",0;(,0)" (decimals 0): grouped thousands, negatives in parentheses. While
// it has the focus it shows the plain number for typing.
//
// Each box has a declared range, by default 0 to DefaultCeiling. What the
// operator types, pastes or commits through an input method is refused (the
// box keeps its old text) unless the whole text is a number with at most
// `decimals` decimals that lies in the range; "12abc", "1e5", a 20-digit
// paste and a minus in a box without negatives all leave the box as it was.
// A start such as "", "-" or "12." stands for the number it shows so far.
// Commas group thousands as the box shows them: a pasted "1,000" is 1000, a
// typed comma is taken where the grouping can still be completed ("1," on
// the way to "1,000"; the value is that of the digits while typing), "1,00"
// pasted and "1,0000" typed are refused, and so is "1,00" typed when the
// operator leaves the box: the box says so, goes back to the value it had
// and takes the focus back with the text typed. Full-width digits and the
// full-width point and comma are theirs, typed or pasted ("１２．５" is
// 12.5). A paste loses the blanks around it and one trailing line break
// ("100\r\n" from a spreadsheet cell is 100).
// The shown text and value() always agree. setValue() takes any value (the
// opener's or a computed total), so a form checks the range again at save
// with checkRange().
//
// The box also says why it refused: after the key, paste, drop or
// input-method event that the box refused has finished, it shows one error
// box (one per refused event) naming the field (its caption, else
// fieldCaption()) and keeps the focus and the old text. A text that is no
// number says NotNumberMessage(), one holding a line break or another
// control character ControlCharMessage(), a blank BlankInNumberMessage(), a
// full-width character FullWidthInNumberMessage(), a point in a whole-number box
// NotWholeNumberMessage(), too many decimals DecimalsMessage(), a number
// outside the range (a minus where no negatives are taken included)
// RangeMessage(). Every refused change counts, a letter typed on its own as
// much as a pasted "12abc".
class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    // 99,999,999.99: the largest amount a box takes unless it declares more.
    static constexpr text::Currency DefaultCeiling = text::Currency::fromRaw(999'999'999'900);

    explicit NumericEdit(QWidget *parent = nullptr, int decimals = 2);

    void setDecimals(int d);
    int decimals() const { return m_decimals; }
    // The values the operator may enter, both ends included.
    void setRange(text::Currency minimum, text::Currency maximum);
    text::Currency minimum() const { return m_min; }
    text::Currency maximum() const { return m_max; }
    // Negatives down to minus the ceiling (on), or none (off).
    void setAllowNegative(bool on);
    // The field's name in messages; empty (the default): fieldCaption().
    void setCaption(const QString &caption) { m_caption = caption; }
    QString caption() const { return m_caption; }

    text::Currency value() const;            // the shown value, rounded to the decimals
    qint64 intValue() const { return value().truncYuan(); }
    void setValue(text::Currency v);
    void setIntValue(qint64 v) { setValue(text::Currency::fromYuan(v)); }

    // Empty when value() lies in the range; otherwise the message naming
    // the field: "货物件数必须在 1 到 9,999 之间！".
    QString rangeError(const QString &caption) const;
    // At save: when the value lies outside the range, shows rangeError()
    // as an error box, puts the focus on the box and returns false.
    bool checkRange(const QString &caption);

    // The display text of a value in this format.
    static QString formatted(text::Currency v, int decimals);

signals:
    void valueChanged(text::Currency v);

protected:
    bool event(QEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    void showFormatted();
    // `back`: the operator has left the box; the focus returns to it.
    void tellRefused(const QString &message, bool back = false);
    QValidator *m_validator = nullptr;
    QString m_caption;
    int m_inputDepth = 0;
    bool m_messagePending = false;
    // The text shown when a refusal's message took the focus away.
    struct Kept { QString text; int cursor; text::Currency value; };
    std::optional<Kept> m_kept;
    text::Currency m_value;
    text::Currency m_entered;   // the value when the operator entered the box
    text::Currency m_min;
    text::Currency m_max = DefaultCeiling;
    int m_decimals = 2;
    bool m_editing = false;
};

// The entry rules of a single-line text box (a QLineEdit, or the edit of an
// editable QComboBox). They judge the operator's change (what is typed,
// pasted, dropped or committed through an input method), never a text the
// program puts into the box, which stays exactly as it is. A change that
// breaks a rule is refused whole, the box keeps its old text and, once the
// event has finished, one error box says why, naming the field
// (fieldCaption()); the focus stays on the box. A paste (keys, menu, middle
// button, drop; into an editable drop-down as into a box) first loses the
// blanks at both ends (a web page's non-breaking space too) and one
// trailing line break (LF, CR or CRLF) among them, as a copied spreadsheet
// cell or line ends with one; a break, tab or invisible character inside it
// stays. The rules, in this order:
// - no line break, carriage return, tab or other control character
//   (ControlCharMessage);
// - in a box of a form (ui::Dialog), no "|" or "^" (RefusedCharMessage);
// - with declared characters, only those (setAllowedCharacters);
// - with a limit, no character that GBK cannot hold (the system's files and
//   texts are GBK) and no text longer than the limit (TooLongMessage); a
//   stored value longer than the limit may be shortened, not lengthened.
// guardTextEntry gives a box the first rules without a limit; ui::Dialog
// does so for every box it holds that has no validator of its own.
void guardTextEntry(QLineEdit *edit);
// Bounds a box: the rules above with `limit`. Replaces the box's maxLength
// (set to the widest) and any validator. A limit of 0 or less removes the
// bound and keeps the other rules.
void setTextLimit(QLineEdit *edit, int limit, TextLimitUnit unit = TextLimitUnit::GbkBytes);
void setTextLimit(QComboBox *box, int limit, TextLimitUnit unit = TextLimitUnit::GbkBytes);
// The limit set on a box, 0 when none.
int textLimit(const QLineEdit *edit);
// A box for a code, number or search (phone, plate, member or branch code,
// a search over them): the operator's full-width digits, letters and number
// signs (text::ToHalfWidth), typed or pasted, go in as their half-width
// forms, so that a lookup with half-width text finds them. Keeps the limit.
void setHalfWidthEntry(QLineEdit *edit);
void setHalfWidthEntry(QComboBox *box);
// Declares the only characters a box takes (a code of digits and letters):
// `allowed` judges each character of a change; a refused change shows
// caption + "只能输入" + `what` + "！". Keeps the box's limit.
void setAllowedCharacters(QLineEdit *edit, bool (*allowed)(char32_t), const QString &what);

// Tells the operator why a box refused a change: `message` as an error box
// once the event has finished (one box however often it is asked during
// the event), then the focus back on the box. For a form's own key rule;
// the entry rules and NumericEdit call it themselves.
void tellRefusedEntry(QWidget *box, const QString &message);

// At save, for a text bound for a GBK file: when GBK cannot hold a character
// of text, shows text::gbk::unencodableMessage(caption, text) as an error box,
// puts the focus on `focus` (when given) and returns false.
bool checkGbkText(const QString &text, const QString &caption, QWidget *focus = nullptr);
// At save, for a value bound for a line of a GBK file: first no control
// character (ControlCharMessage), then checkGbkText.
bool checkFileText(const QString &text, const QString &caption, QWidget *focus = nullptr);

} // namespace ui
