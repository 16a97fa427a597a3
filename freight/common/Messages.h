#pragma once
// The three message boxes of every form, through the message sink.
#include <QString>

void ErrorBox(const QString &text);     // error icon, OK
void InfoBox(const QString &text);      // information icon, OK
int ConfirmBox(const QString &text);    // question icon, Yes (6) / No (7)
