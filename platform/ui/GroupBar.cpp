/*
 * Builds a column of collapsible groups. Each group is a bold header button over a hidden body
 * widget that holds entry buttons and separators, and all of them are stacked in one vertical
 * layout above a trailing stretch. A header click toggles its group through setOpen, which shows
 * at most one body. setOpen also records an "open" property on each header and re-polishes the
 * header when it changes, so style rules keyed on that property take effect. Groups are addressed
 * by the index addGroup returns; the other methods read m_groups with at(), which throws
 * std::out_of_range for a bad index.
 */
#include "platform/ui/GroupBar.h"

#include <QFrame>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

GroupBar::GroupBar(QWidget *parent) : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(2);
    // The stretch stays the last item so groups pack at the top; addGroup inserts before it at
    // count() - 1.
    m_layout->addStretch(1);
}

int GroupBar::addGroup(const QString &objectName, const QString &caption, const QColor &captionColour)
{
    Group g;
    g.header = new QPushButton(caption, this);
    g.header->setObjectName(objectName);
    g.header->setMinimumHeight(30);
    QString css = QStringLiteral("QPushButton{text-align:left;padding-left:10px;font-weight:bold;"
                                 "border:1px solid #9db7d6;border-radius:3px;"
                                 "background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #f4f8fd,stop:1 #d5e3f3);");
    // The default, invalid colour leaves the caption colour to the rest of the sheet.
    if (captionColour.isValid())
        css += QStringLiteral("color:%1;").arg(captionColour.name());
    css += QStringLiteral("}QPushButton:checked{background:qlineargradient(x1:0,y1:0,x2:0,y2:1,stop:0 #dfeaf7,stop:1 #b8cfea);}");
    g.header->setStyleSheet(css);
    g.body = new QWidget(this);
    g.body->setObjectName(objectName + QStringLiteral("_items"));
    g.bodyLayout = new QVBoxLayout(g.body);
    g.bodyLayout->setContentsMargins(8, 2, 4, 6);
    g.bodyLayout->setSpacing(0);
    g.body->setVisible(false);
    // The index is the group's position in m_groups before the push, and the click lambda captures
    // it. No method here removes a group, so it stays valid.
    const int index = int(m_groups.size());
    m_layout->insertWidget(m_layout->count() - 1, g.header);
    m_layout->insertWidget(m_layout->count() - 1, g.body);
    connect(g.header, &QPushButton::clicked, this, [this, index] { setOpen(index, !isOpen(index)); });
    m_groups.push_back(g);
    return index;
}

QToolButton *GroupBar::addEntry(int group, const QString &objectName, const QString &caption, std::function<void()> action)
{
    Group &g = m_groups.at(size_t(group));
    auto *b = new QToolButton(g.body);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setMinimumHeight(24);
    b->setStyleSheet(QStringLiteral("QToolButton{text-align:left;padding-left:14px;border:none;}"
                                    "QToolButton:hover{color:#1d4f8c;background:#e3edf9;}"
                                    "QToolButton:disabled{color:#9a9a9a;}"));
    // A null action leaves the entry disabled instead of connecting a call to nothing.
    if (action)
        connect(b, &QToolButton::clicked, this, [action] { action(); });
    else
        b->setEnabled(false);
    g.bodyLayout->addWidget(b);
    return b;
}

void GroupBar::addSeparator(int group)
{
    Group &g = m_groups.at(size_t(group));
    auto *line = new QFrame(g.body);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    g.bodyLayout->addWidget(line);
}

QString GroupBar::caption(int group) const
{
    return m_groups.at(size_t(group)).header->text();
}

bool GroupBar::isOpen(int group) const
{
    // Visibility is judged relative to the bar, so a group reads as open even while the bar itself
    // is hidden or not yet shown.
    return m_groups.at(size_t(group)).body->isVisibleTo(const_cast<GroupBar *>(this));
}

QPushButton *GroupBar::header(int group) const
{
    return m_groups.at(size_t(group)).header;
}

void GroupBar::setOpen(int group, bool open)
{
    for (size_t i = 0; i < m_groups.size(); ++i) {
        // Every body is set here, so setOpen(g, false) closes all groups. Example: with group 2
        // open, setOpen(0, false) closes group 2 as well.
        const bool o = open && int(i) == group;
        m_groups[i].body->setVisible(o);
        QPushButton *h = m_groups[i].header;
        // A changed dynamic property does not restyle the widget by itself, hence the unpolish and
        // polish, done only when the value really changes.
        if (h->property("open").toBool() != o) {
            h->setProperty("open", o);
            h->style()->unpolish(h);
            h->style()->polish(h);
        }
    }
}

int GroupBar::openGroup() const
{
    for (size_t i = 0; i < m_groups.size(); ++i)
        if (isOpen(int(i)))
            return int(i);
    return -1;
}

} // namespace ui
