/*
 * Passes each of the three boxes to ui::showMessage with its icon kind; only ConfirmBox returns
 * the reply.
 */
#include "freight/common/Messages.h"

#include "platform/ui/MessageSink.h"

namespace common {

void ErrorBox(const QString &text)
{
    ui::showMessage(ui::BoxKind::Error, text);
}

void InfoBox(const QString &text)
{
    ui::showMessage(ui::BoxKind::Information, text);
}

int ConfirmBox(const QString &text)
{
    return ui::showMessage(ui::BoxKind::Question, text);
}

} // namespace common
