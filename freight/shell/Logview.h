#pragma once
// The record viewer: one operation-log row (kind 0) or one tracking row of
// t_tydcllog (kinds 2, 8, 9, 10) with the number of its document.
#include "freight/shell/LogviewOps.h"
#include "platform/ui/Dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

class TFrm_logview : public ui::Dialog {
    Q_OBJECT
public:
    TFrm_logview(int kind, qint64 rowId, QWidget *parent = nullptr);
    const LogViewContent &content() const { return m_content; }

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void RzBitBtn2Click();

    int m_kind;
    qint64 m_rowId;
    LogViewContent m_content;
    QWidget *RzPanel1 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;
    QPushButton *RzBitBtn1 = nullptr;
};
