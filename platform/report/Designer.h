#pragma once
// The report designer: the loaded template's bands and objects on a page;
// select, move and resize objects with the mouse or the arrow keys, edit a
// memo's text, font, alignment and frame, add and delete objects and bands,
// insert a field from the datasets' aliases, set the page, and save the
// template to its file.
#include "platform/report/Template.h"

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QTreeWidget;
class QToolBar;
class QAction;

namespace report {

class Report;

// Which band (and object in it) is selected; object -1 = the band itself.
struct DesignSelection {
    int band = -1;
    int object = -1;
    bool operator==(const DesignSelection &) const = default;
};

class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(QWidget *parent = nullptr);
    void setPage(Page *page);
    void setSelection(const DesignSelection &s);
    DesignSelection selection() const { return m_sel; }
    double scale() const { return m_scale; }
    void setScale(double pxPerMm);
    // Where a band's body starts, in canvas pixels.
    int bandTop(int band) const;
    QPointF bodyOrigin(int band) const;
    // Canvas pixels of a point (mm) inside a band.
    QPoint toCanvas(int band, const QPointF &mm) const;
    QSize sizeHint() const override;
    static constexpr int Caption = 18;
    static constexpr int Margin = 16;
signals:
    void selectionChanged(const DesignSelection &s);
    void changed();                 // an object or band was moved or resized
    void editText(int band, int object);
    void deleteRequested();
protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
private:
    enum class Drag { None, Move, Resize, BandHeight };
    QRectF objectRect(int band, int object) const;       // canvas pixels
    int handleAt(const QPoint &p) const;                  // 0..7 or -1
    DesignSelection hitTest(const QPoint &p, bool *onBandEdge) const;
    int bandAtY(double y) const;
    void relocateToBandUnder(ReportObject moved);

    Page *m_page = nullptr;
    double m_scale = 96 / 25.4;
    DesignSelection m_sel;
    Drag m_drag = Drag::None;
    int m_handle = -1;
    QPoint m_pressPos;
    QRectF m_startRect;             // mm
    double m_startHeight = 0;
    bool m_moved = false;
};

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    DesignerWindow(Report *engine, QWidget *parent = nullptr);

    const Template &currentTemplate() const { return m_t; }
    bool isModified() const { return m_dirty; }
    DesignCanvas *canvas() const { return m_canvas; }
    DesignSelection selection() const { return m_sel; }
    // Selects an object by name (false when none has it).
    bool selectObject(const QString &name);
    void select(const DesignSelection &s);
    bool save();
    void addObject(ObjectKind kind);
    void addBand(BandKind kind);
    void deleteSelection();
    void insertField(const QString &expression);
    void pageSetup();
    void preview();

    // Closes; asks first whether to save a changed template.
    void reject() override;

private:
    Page &page() { return m_t.pages[size_t(m_pageIndex)]; }
    ReportObject *selectedObject();
    Band *selectedBand();
    QString uniqueName(const QString &prefix) const;
    void markChanged();
    void rebuildTree();
    void loadInspector();
    void applyInspector();
    void buildInspector(QWidget *host);
    QAction *addAction(QToolBar *bar, const QString &name, const QString &text, const QKeySequence &key = {});

    Report *m_engine;
    Template m_t;
    int m_pageIndex = 0;
    DesignSelection m_sel;
    bool m_dirty = false;
    bool m_loading = false;

    DesignCanvas *m_canvas;
    QScrollArea *m_scroll;
    QTreeWidget *m_tree;
    QListWidget *m_fields;
    QComboBox *m_pages;
    QLabel *m_status;

    // inspector
    QGroupBox *m_pageBox, *m_geomBox, *m_textBox, *m_frameBox, *m_barcodeBox, *m_pictureBox, *m_bandBox;
    QLabel *m_pageInfo;
    QLineEdit *m_name;
    QDoubleSpinBox *m_left, *m_top, *m_width, *m_height;
    QPlainTextEdit *m_text;
    QPushButton *m_fontBtn, *m_colorBtn;
    QComboBox *m_align, *m_valign;
    QCheckBox *m_wrap;
    QLineEdit *m_format;
    QCheckBox *m_frameL, *m_frameT, *m_frameR, *m_frameB;
    QDoubleSpinBox *m_frameWidth;
    QPushButton *m_frameColorBtn, *m_fillBtn;
    QCheckBox *m_noFill, *m_dashed;
    QComboBox *m_barcodeType;
    QCheckBox *m_showText;
    QPushButton *m_loadPicture;
    QCheckBox *m_keepAspect;
    QLineEdit *m_bandName;
    QDoubleSpinBox *m_bandHeight;
    QComboBox *m_bandDataset;
    QCheckBox *m_newPage;
};

} // namespace report
