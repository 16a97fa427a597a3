#pragma once
// The hidden report host: owns the report engine and the report datasets.
#include <QWidget>

class TFrm_print : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_print(QWidget *parent = nullptr);
};

extern TFrm_print *Frm_print;
