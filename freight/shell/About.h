/*
 * Declares the about dialog, which the login screen opens modally.
 */
#pragma once
// The about box.
#include "platform/ui/Dialog.h"

class TFrm_about : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_about(QWidget *parent = nullptr);
};
