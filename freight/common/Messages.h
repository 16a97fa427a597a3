#pragma once
// The three message boxes of every form, through the message sink.
#include "platform/ui/MessageSink.h"

#include <QString>

namespace common {

void ErrorBox(const QString &text);     // error icon, OK
void InfoBox(const QString &text);      // information icon, OK
int ConfirmBox(const QString &text);    // question icon, ui::IdYes / ui::IdNo

} // namespace common
