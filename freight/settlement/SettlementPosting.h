#pragma once
// The posting flow both settlement forms share (the customer's freight
// settlement and the vehicle settlement): the right and the list are checked,
// the user confirms, the posting runs with the button disabled, a refusal or
// a failure is reported, success is reported and the slip printed on its own
// when the auto-print flag says so; then the form closes.
#include "freight/shell/Globe.h"
#include "freight/shell/Messages.h"
#include "platform/ui/ListGrid.h"

#include <QDateTime>
#include <QDialog>
#include <QPushButton>
#include <exception>

namespace settlement {

// The texts that differ between the two forms.
struct PostingTexts {
    QString done;          // the success message
    QString printFailed;   // the message when the automatic slip print fails
};

// The posting time: now, to the whole second.
inline QDateTime PostingTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
}

// Runs the flow on `form`. `post(time)` stores the settlement and throws
// `Refused` (with message()) when it refuses; `print()` prints the slip.
// `autoPrint` is the global auto-print flag, read once the posting is done.
template <class Refused, class Post, class Print>
void RunSettlementPosting(QDialog *form, QPushButton *postButton, const ui::ListGrid *grid, const PostingTexts &texts,
                          const bool &autoPrint, Post post, Print print)
{
    if (OperatorId == 0) {
        ErrorBox(QStringLiteral("您没有操作权限！"));
        return;
    }
    if (!grid->isOpen() || grid->isEmpty())
        return;
    if (ConfirmBox(QStringLiteral("确认要结算吗？")) != 6)
        return;
    postButton->setEnabled(false);
    bool posted = false;
    try {
        post(PostingTime());
        posted = true;
    } catch (const Refused &refused) {
        ErrorBox(refused.message());
    } catch (const std::exception &) {
        ErrorBox(QStringLiteral("操作失败！"));
    }
    if (posted) {
        InfoBox(texts.done);
        // The slip is printed only once the settlement is stored; a failing
        // print leaves the settlement as it is.
        if (autoPrint) {
            try {
                print();
            } catch (const std::exception &) {
                ErrorBox(texts.printFailed);
            }
        }
    }
    postButton->setEnabled(true);
    form->accept();
}

} // namespace settlement
