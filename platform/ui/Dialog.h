#pragma once
// The base of every form: keys previewed as the forms expect them, panels
// in the style colour, and the numeric edits.
#include "platform/text/Currency.h"

#include <QDialog>
#include <QLineEdit>
#include <QList>
#include <functional>

class QAbstractButton;
class QPushButton;
class QTableView;

namespace ui {

// A modal form.
// - Esc closes the form (reject), unless escCloses is switched off.
// - Enter in an entry control moves to the next control of the focus chain;
//   on a button it clicks the button. A form may say where Enter goes from a
//   given control (setEnterTarget) or handle it itself (setEnterHandler).
// - "|" and "^" are refused in every text field of the form.
class Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Dialog(QWidget *parent = nullptr);

    // Enter in `from` moves the focus to `to` (or clicks it when it is a button).
    void setEnterTarget(QWidget *from, QWidget *to);
    // Enter in `from` calls `handler` instead of moving on.
    void setEnterHandler(QWidget *from, std::function<void()> handler);
    void setEscCloses(bool on) { m_escCloses = on; }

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
    bool m_escCloses = true;
    bool m_fitted = false;
};

// True for the two characters no text field accepts.
bool IsRefusedChar(QChar c);

// Lays out buttons in a row from the right edge of `container`, `gap` pixels
// apart and `margin` from the edge, in the order given (the first rightmost).
void LayoutButtonsFromRight(QWidget *container, const QList<QAbstractButton *> &buttons, int gap = 8, int margin = 8);

// Widens every column of a table view whose header title would be cut
// (drop-down lists such as "网点代码"); a column already wide enough stays.
void WidenColumnsToTitles(QTableView *view);

// A numeric edit with the display format ",0.00;(,0.00)" (decimals 2) or
// ",0;(,0)" (decimals 0): grouped thousands, negatives in parentheses. While
// it has the focus it shows the plain number for typing. Only digits, one
// point (when decimals > 0) and a leading minus are accepted.
class NumericEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumericEdit(QWidget *parent = nullptr, int decimals = 2);

    void setDecimals(int d);
    int decimals() const { return m_decimals; }
    void setAllowNegative(bool on) { m_allowNegative = on; }

    Currency value() const;            // the typed value, rounded to the decimals
    qint64 intValue() const { return value().truncYuan(); }
    void setValue(Currency v);
    void setIntValue(qint64 v) { setValue(Currency::fromYuan(v)); }

    // The display text of a value in this format.
    static QString formatted(Currency v, int decimals);

signals:
    void valueChanged(Currency v);

protected:
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void showFormatted();
    Currency m_value;
    int m_decimals = 2;
    bool m_allowNegative = true;
    bool m_editing = false;
};

} // namespace ui
