#pragma once
// The preview window: the prepared pages one at a time, not editable, with
// print, page setup, zoom, find, a page list, navigation, save and load of
// prepared pages, and PDF export.
#include "platform/report/Prepared.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QAction;

namespace report {

class Report;

// One prepared page drawn at a zoom, with the found object marked.
class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);
    void setPage(const PreparedPage *page);
    void setScale(double pxPerMm);
    double scale() const { return m_scale; }
    void setHighlight(const QRectF &mm) { m_highlight = mm; update(); }
    QPoint toView(const QPointF &mm) const;
    QSize sizeHint() const override;
    static constexpr int Margin = 12;
signals:
    void wheelZoom(int steps);
protected:
    void paintEvent(QPaintEvent *) override;
    void wheelEvent(QWheelEvent *e) override;
private:
    const PreparedPage *m_page = nullptr;
    double m_scale = 4;
    QRectF m_highlight;
};

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    // engine: the report the pages came from (page setup prepares it again);
    // may be null for pages loaded from a file.
    PreviewWindow(const PreparedReport &pages, Report *engine, QWidget *parent = nullptr);

    const PreparedReport &pages() const { return m_report; }
    int currentPage() const { return m_page; }   // 0-based
    int pageCount() const { return int(m_report.pages.size()); }
    double zoom() const { return m_zoom; }       // 1.0 = 100 %

    void goToPage(int index);
    void firstPage() { goToPage(0); }
    void lastPage() { goToPage(pageCount() - 1); }
    void nextPage() { goToPage(m_page + 1); }
    void prevPage() { goToPage(m_page - 1); }
    void setZoom(double z);
    void zoomToWidth();
    void zoomToPage();
    // Finds the next object whose text contains the text (from the one after
    // the last found, around to the start); false when none has it.
    bool find(const QString &text);
    void showFind();
    bool exportPdfTo(const QString &path);
    bool saveTo(const QString &path);
    bool loadFrom(const QString &path);
    void printWithDialog();
    void pageSetup();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void rebuild();
    void refresh();
    void applyZoomMode();
    void exportPdf();
    void save();
    void load();
    void findNext();
    QAction *addAction(QToolBar *bar, const QString &name, const QString &text, const QKeySequence &key, const QString &tip = {});

    PreparedReport m_report;
    Report *m_engine;
    int m_page = 0;
    double m_zoom = 1.0;
    int m_zoomMode = 0;          // 0 percent, 1 page width, 2 whole page
    int m_foundPage = -1, m_foundObject = -1;
    QString m_lastFind;

    QListWidget *m_outline;
    QScrollArea *m_scroll;
    PageView *m_view;
    QSpinBox *m_pageNo;
    QLabel *m_pageCount;
    QComboBox *m_zoomBox;
    QWidget *m_findBar;
    QLineEdit *m_findText;
    QLabel *m_status;
    QAction *m_setupAct;
    QAction *m_outlineAct;
};

} // namespace report
