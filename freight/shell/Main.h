#pragma once
// The main window: top bar, navigation bar, centre picture with its click
// areas and the status bar. Every piece of work opens from here as a modal
// dialog; closing the window ends the program.
#include <QMainWindow>
#include <QPixmap>
#include <QRect>
#include <functional>
#include <utility>
#include <vector>

class QLabel;
namespace ui { class GroupBar; }

class TFrm_main : public QMainWindow {
    Q_OBJECT
public:
    explicit TFrm_main(QWidget *parent = nullptr);
    // True when the creation asked the application to end (setup program started).
    bool terminateRequested() const { return m_terminate; }

    ui::GroupBar *groupBar() const { return RzGroupBar1; }
    // Opens the first group whose caption is `caption`.
    void openGroup(const QString &caption);

    // Log-off: starts the program anew and ends this one at once.
    void LogOff();
    // Database compaction with its messages.
    void CompactDatabase();

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;

private:
    void FormCreate();
    void FormShow();
    void buildNavigation();
    // Runs a navigation entry after asking its right.
    std::function<void()> entry(const QString &right, std::function<void()> action);
    void openWebPage();
    void centrePictureInPanel();
    void wayIn(const QString &which);   // the centre click areas and top-bar labels

    ui::GroupBar *RzGroupBar1 = nullptr;
    QWidget *RzPanel2 = nullptr;
    QLabel *centrePicture = nullptr;
    QPixmap m_centreFull;                                  // the picture at its own size
    std::vector<std::pair<QLabel *, QRect>> m_centreAreas; // click areas, in the picture's own pixels
    QLabel *RL_upleft = nullptr;
    QLabel *RL_downleft = nullptr;
    QLabel *RL_netname = nullptr;
    QLabel *RL_status = nullptr;
    bool m_terminate = false;
    bool m_firstShow = true;
    bool m_closeConfirmed = false;
    bool m_askingClose = false;
    bool m_logOff = false;
};

extern TFrm_main *Frm_main;

// The product title and version shown in captions.
inline const QString ProductTitle = QStringLiteral("岱禾专线物流管理系统");
inline const QString ProductVersion = QStringLiteral("Ver3.11");
