#pragma once
// A navigation bar of groups: each group a header that opens or closes a
// list of entries; at most one group is open at a time.
#include <QWidget>
#include <functional>
#include <vector>

class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace ui {

class GroupBar : public QWidget {
    Q_OBJECT
public:
    explicit GroupBar(QWidget *parent = nullptr);

    // Adds a group; returns its index.
    int addGroup(const QString &objectName, const QString &caption, const QColor &captionColour = QColor());
    // Adds an entry to a group; a null action shows the entry disabled.
    QToolButton *addEntry(int group, const QString &objectName, const QString &caption, std::function<void()> action);
    void addSeparator(int group);

    int count() const { return int(m_groups.size()); }
    QString caption(int group) const;
    bool isOpen(int group) const;
    void setOpen(int group, bool open);    // opening closes every other group
    int openGroup() const;                 // -1 when all are closed
    QPushButton *header(int group) const;

private:
    struct Group {
        QPushButton *header = nullptr;
        QWidget *body = nullptr;
        QVBoxLayout *bodyLayout = nullptr;
    };
    std::vector<Group> m_groups;
    QVBoxLayout *m_layout = nullptr;
};

} // namespace ui
