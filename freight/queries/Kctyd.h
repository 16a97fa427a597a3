#pragma once
// The goods-in-stock list "库存货物": the waybills whose goods lie at this
// branch (taken in here and not loaded, returned to origin and not closed,
// or sent by another branch and arrived). It is the waybill query dialog of
// the unfinished waybills with its own query, columns and export name, and
// branch boxes that take a typed name as well as a chosen one.
#include "freight/queries/Noovertyd.h"

class TFrm_kctyd : public TFrm_noovertyd {
    Q_OBJECT
public:
    explicit TFrm_kctyd(QWidget *parent = nullptr) : TFrm_noovertyd(Kind::Stock, parent) {}
};

// The navigation entry "货物库存".
void OpenGoodsInStock(QWidget *parent);
