/*
 * Lets a screen reader read the footer row of a ListGrid. A factory recognises a widget named
 * "GridFooter" whose parent is a ListGrid and wraps it in FooterAccessible, which reports one
 * child per grid column. Those children are FooterCell objects, made on first request, registered
 * with QAccessible, cached by column and deleted with the footer's interface. Each cell reads its
 * text, title, visibility and rectangle from the grid on every call instead of keeping copies, so
 * it follows later changes to the columns. InstallGridAccessibility registers the factory once.
 */
#include "platform/ui/GridAccessible.h"

#include "platform/ui/ListGrid.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHeaderView>
#include <QTableView>
#include <QHash>
#include <QPointer>

namespace ui {

namespace {

// The grid is the footer's parent. This gives null for a null object or a parent that is no
// ListGrid, and every caller checks for that before use.
ListGrid *gridOf(QObject *footer)
{
    return footer ? qobject_cast<ListGrid *>(footer->parent()) : nullptr;
}

// One footer cell: the text shown under column `column`.
class FooterCell : public QAccessibleInterface {
public:
    FooterCell(QAccessibleInterface *footer, QWidget *footerWidget, int column)
        : m_footer(footer), m_widget(footerWidget), m_column(column) {}

    // A cell stays valid only while the footer widget lives (the QPointer turns null when it is
    // destroyed), still sits under a grid, and that grid still has the column. Columns removed
    // after the cell was made turn it invalid rather than out of range.
    bool isValid() const override { return m_widget && gridOf(m_widget) && m_column < gridOf(m_widget)->columnCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_footer->window(); }
    QAccessibleInterface *parent() const override { return m_footer; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    // Read as text, not as a cell of the table above (the rows' cells stay
    // the only table cells of the grid).
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State st;
        st.readOnly = true;
        // A column hidden in the grid's header is reported invisible, and so is an invalid cell.
        if (!isValid() || gridOf(m_widget)->view()->horizontalHeader()->isSectionHidden(m_column))
            st.invisible = true;
        return st;
    }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const ListGrid *g = gridOf(m_widget);
        switch (t) {
        case QAccessible::Name:
        case QAccessible::Value:
            return g->footerCellText(m_column);
        // The column's title goes in the description, so the reader can say which column the
        // footer value belongs to.
        case QAccessible::Description:
            return g->column(m_column).title;
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const ListGrid *g = gridOf(m_widget);
        const QTableView *view = g->view();
        const QHeaderView *hh = view->horizontalHeader();
        // Lines the cell up with its column in the view: the view's frame and, when shown, the
        // vertical header come first. Example: frame 1, vertical header 30 wide and a section at
        // viewport position 100 put the cell at x 131, as high as the whole footer.
        const int left = view->frameWidth() + (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0);
        const QRect r(left + hh->sectionViewportPosition(m_column), 0, hh->sectionSize(m_column), m_widget->height());
        // Accessibility rectangles are in screen coordinates, so the footer-local rectangle is
        // mapped to global.
        return QRect(m_widget->mapToGlobal(r.topLeft()), r.size());
    }

private:
    QAccessibleInterface *m_footer;
    QPointer<QWidget> m_widget;
    int m_column;
};

class FooterAccessible : public QAccessibleWidget {
public:
    explicit FooterAccessible(QWidget *w) : QAccessibleWidget(w, QAccessible::Footer) {}
    ~FooterAccessible() override
    {
        // The cells are registered with QAccessible and are removed and deleted through their ids.
        for (QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override
    {
        const ListGrid *g = gridOf(widget());
        // Hidden columns count too; they report themselves invisible.
        return g ? g->columnCount() : 0;
    }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        if (auto it = m_cells.constFind(index); it != m_cells.constEnd())
            return QAccessible::accessibleInterface(*it);
        // The const_cast gives the cell a parent pointer from inside this const method. The id is
        // cached (m_cells is mutable for this), so later calls return the same interface.
        auto *cell = new FooterCell(const_cast<FooterAccessible *>(this), widget(), index);
        m_cells.insert(index, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        // Only cells already made can match; anything else gives -1.
        for (auto it = m_cells.constBegin(); it != m_cells.constEnd(); ++it)
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // Asking every child here makes any cell not yet made.
        for (int i = 0; i < childCount(); ++i)
            if (QAccessibleInterface *c = child(i); c && c->rect().contains(x, y))
                return c;
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name)
            return QAccessibleWidget::text(t);
        // The whole row at once: each shown footer text after its column's title.
        const ListGrid *g = gridOf(widget());
        if (!g)
            return {};
        QStringList parts;
        for (int c = 0; c < g->columnCount(); ++c) {
            const QString text = g->footerCellText(c);
            // Columns with an empty footer text or a hidden header section are left out of the
            // joined name.
            if (!text.isEmpty() && !g->view()->horizontalHeader()->isSectionHidden(c))
                parts << g->column(c).title + u' ' + text;
        }
        return parts.join(QStringLiteral(", "));
    }

private:
    mutable QHash<int, QAccessible::Id> m_cells;
};

// Returns null for every other object, so Qt falls back to its usual interfaces. The class name
// passed in is not used.
QAccessibleInterface *footerFactory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->objectName() == u"GridFooter" && gridOf(object))
        return new FooterAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

void InstallGridAccessibility()
{
    // A second call returns at once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(footerFactory);
}

} // namespace ui
