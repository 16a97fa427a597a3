#pragma once
// The posting flow both settlement forms share (the customer's freight
// settlement and the vehicle settlement): the right and the list are checked,
// the user confirms, the posting runs with the button disabled, a refusal or
// a failure is reported, success is reported and the slip printed on its own
// when the auto-print flag says so; then the form closes. Also the pieces
// both forms build alike: the list panel with the hidden inputs, the panel
// stacking and the named menu entries.
#include "freight/common/Globe.h"
#include "freight/common/Messages.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListGrid.h"

#include <QAction>
#include <QDateTime>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <functional>
#include <vector>

namespace settlement {

// The texts that differ between the two forms.
struct PostingTexts {
    QString done;          // the success message
    QString printFailed;   // the message when the automatic slip print fails
};

// The top panel RzPanel1 of both forms: the list of lines with `columns`
// and the two hidden inputs the opener sets (RzNumericEdit3 the
// counterpart kind, RzNumericEdit4 its id; the ids themselves are a member
// of each form).
struct PostingListPanel {
    QWidget *panel = nullptr;
    ui::ListGrid *grid = nullptr;
    ui::NumericEdit *custype = nullptr;
    ui::NumericEdit *cusid = nullptr;
};

inline PostingListPanel AddPostingListPanel(QWidget *form, std::vector<ui::GridColumn> columns)
{
    PostingListPanel p;
    p.panel = new QWidget(form);
    p.panel->setObjectName(QStringLiteral("RzPanel1"));
    p.grid = new ui::ListGrid(p.panel);
    p.grid->setObjectName(QStringLiteral("DBGridEh1"));
    p.grid->setColumns(std::move(columns));
    p.custype = new ui::NumericEdit(p.panel, 0);
    p.custype->setObjectName(QStringLiteral("RzNumericEdit3"));
    p.custype->hide();
    p.cusid = new ui::NumericEdit(p.panel, 0);
    p.cusid->setObjectName(QStringLiteral("RzNumericEdit4"));
    p.cusid->hide();
    auto *l1 = new QVBoxLayout(p.panel);
    l1->setContentsMargins(2, 2, 2, 2);
    l1->addWidget(p.grid);
    return p;
}

// The list on top taking the height, the totals and the buttons below.
inline void StackPostingPanels(QWidget *form, QWidget *list, QWidget *totals, QWidget *buttons)
{
    auto *vl = new QVBoxLayout(form);
    vl->setContentsMargins(0, 0, 0, 0);
    vl->setSpacing(0);
    vl->addWidget(list, 1);
    vl->addWidget(totals);
    vl->addWidget(buttons);
}

// A menu entry named `name` that calls `fn` (connected in `owner`'s context).
inline QAction *AddMenuAction(QObject *owner, QMenu *menu, const char *name, const QString &text,
                              std::function<void()> fn)
{
    QAction *a = menu->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, owner, std::move(fn));
    return a;
}

// The posting time: now, to the whole second.
inline QDateTime PostingTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

// Runs the flow on `form`. `post(time)` stores the settlement and throws
// `Refused` (with message()) when it refuses; `print()` prints the slip and
// returns false when it could not.
// `autoPrint` is the global auto-print flag, read once the posting is done.
template <class Refused, class Post, class Print>
void RunSettlementPosting(QDialog *form, QPushButton *postButton, const ui::ListGrid *grid, const PostingTexts &texts,
                          const bool &autoPrint, Post post, Print print)
{
    if (common::OperatorId == 0) {
        common::ErrorBox(QStringLiteral("您没有操作权限！"));
        return;
    }
    if (!grid->isOpen() || grid->isEmpty())
        return;
    if (common::ConfirmBox(QStringLiteral("确认要结算吗？")) != ui::IdYes)
        return;
    postButton->setEnabled(false);
    bool posted = false;
    try {
        post(PostingTime());
        posted = true;
    } catch (const Refused &refused) {
        common::ErrorBox(refused.message());
    } catch (const std::exception &) {
        common::ErrorBox(QStringLiteral("操作失败！"));
    }
    if (posted) {
        common::InfoBox(texts.done);
        // The slip is printed only once the settlement is stored; a failing
        // print leaves the settlement as it is.
        if (autoPrint) {
            bool printed = false;
            try {
                printed = print();
            } catch (const std::exception &) {
                printed = false;
            }
            if (!printed)
                common::ErrorBox(texts.printFailed);
        }
    }
    postButton->setEnabled(true);
    form->accept();
}

} // namespace settlement
