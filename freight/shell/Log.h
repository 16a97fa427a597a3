#pragma once
// The operation-log list: t_log rows by operator, time window and document
// type, newest first; opens the document a row refers to.
#include "platform/ui/Dialog.h"

#include <QDate>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
namespace ui { class ListGrid; }

class TFrm_log : public ui::Dialog {
    Q_OBJECT
public:
    explicit TFrm_log(QWidget *parent = nullptr);
    ui::ListGrid *grid() const { return DBGridEh1; }

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void RzEdit1Change();
    void RzBitBtn2Click();
    void N1Click();

    bool m_shown = false;
    QWidget *RzPanel2 = nullptr;
    QWidget *RzPanel1 = nullptr;
    QLineEdit *RzEdit1 = nullptr;
    QDateEdit *DateTimePicker1 = nullptr;
    QDateEdit *DateTimePicker2 = nullptr;
    QComboBox *RzComboBox1 = nullptr;
    ui::ListGrid *DBGridEh1 = nullptr;
    QPushButton *RzBitBtn2 = nullptr;
    QPushButton *RzBitBtn1 = nullptr;
};

// Opens the log list (navigation "查看日志").
void OpenLogList(QWidget *parent);
