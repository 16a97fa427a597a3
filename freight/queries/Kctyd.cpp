/*
 * Runs the goods-in-stock list as a modal dialog until it closes.
 */
#include "freight/queries/Kctyd.h"


void OpenGoodsInStock(QWidget *parent)
{
    TFrm_kctyd f(parent);
    f.exec();
}
