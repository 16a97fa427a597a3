#include "freight/shell/Print.h"

TFrm_print *Frm_print = nullptr;

TFrm_print::TFrm_print(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Frm_print"));
}
