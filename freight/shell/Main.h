#pragma once
// The main window.
#include <QMainWindow>

class TFrm_main : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrm_main(QWidget *parent = nullptr);
    // True when the creation asked the application to end (setup program started).
    bool terminateRequested() const { return m_terminate; }

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void FormCreate();
    bool m_terminate = false;
    bool m_firstShow = true;
};

extern TFrm_main *Frm_main;
