/*
 * Shows a prepared report one page at a time in a modal dialog, with a PageView inside a
 * non-resizing scroll area. The toolbar, page spin box, outline list, zoom combo, keys and
 * Ctrl+wheel all lead to goToPage, setZoom or the two fit modes. These update m_page or m_zoom and
 * call refresh, which hands the page, scale and highlight to the view and syncs the controls back
 * without re-firing their signals. Whenever m_report is replaced (construction, loadFrom,
 * pageSetup), rebuild must run so the outline, page range, search state and m_page match the new
 * pages. Printing, PDF export and saving pass the whole PreparedReport to the render functions or
 * to its own file methods.
 */
#include "platform/report/Preview.h"

#include "platform/report/PageSetupDialog.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageSink.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace report {

// The paint event fills the whole rect first, so declaring the widget opaque lets Qt skip erasing
// the background.
PageView::PageView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PV_page"));
    setAccessibleName(QStringLiteral("页面"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// The pointer is not owned; refresh points it into PreviewWindow's m_report, so it must be reset
// whenever m_report is replaced. The highlight is cleared because its rect belongs to an object on
// the previous page.
void PageView::setPage(const PreparedPage *page)
{
    m_page = page;
    m_highlight = QRectF();
    // sizeHint depends on the page, and the scroll area does not resize its widget, so adjustSize
    // is what actually resizes the view.
    updateGeometry();
    adjustSize();
    update();
}

void PageView::setScale(double pxPerMm)
{
    m_scale = pxPerMm;
    updateGeometry();
    adjustSize();
    update();
}

// Millimetres to widget pixels, truncated toward zero: at scale 4, (10, 20) mm becomes (12+40,
// 12+80) = (52, 92).
QPoint PageView::toView(const QPointF &mm) const
{
    return QPoint(int(Margin + mm.x() * m_scale), int(Margin + mm.y() * m_scale));
}

// With no page a fixed 200×200 placeholder is returned; otherwise, for example, a 210×297 mm page
// at scale 4 gives 840+24 by 1188+24 = 864×1212 pixels.
QSize PageView::sizeHint() const
{
    if (!m_page)
        return QSize(200, 200);
    const QSizeF s = m_page->size() * m_scale;
    return QSize(int(s.width()) + 2 * Margin, int(s.height()) + 2 * Margin);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x80, 0x80, 0x80));
    if (!m_page)
        return;
    const QPointF origin(Margin, Margin);
    const QSizeF s = m_page->size() * m_scale;
    // The darker shadow is drawn 3 px down-right before the page, so only its right and bottom
    // strips stay visible.
    p.fillRect(QRectF(origin + QPointF(3, 3), s), QColor(0x50, 0x50, 0x50));
    paintPage(p, *m_page, m_scale, origin);
    if (m_highlight.isValid()) {
        // The highlight is stored in page millimetres and converted the same way as toView, but
        // kept in floating point.
        const QRectF h(origin.x() + m_highlight.x() * m_scale, origin.y() + m_highlight.y() * m_scale,
                       m_highlight.width() * m_scale, m_highlight.height() * m_scale);
        p.fillRect(h, QColor(255, 200, 0, 90));
        p.setPen(QPen(QColor(230, 120, 0), 2));
        p.drawRect(h);
    }
}

// Only the direction of a Ctrl+wheel turn is reported; a zero vertical delta counts as a step
// down. Without Ctrl the base class ignores the event, so the scroll area scrolls.
void PageView::wheelEvent(QWheelEvent *e)
{
    if (e->modifiers() & Qt::ControlModifier) {
        emit wheelZoom(e->angleDelta().y() > 0 ? 1 : -1);
        e->accept();
        return;
    }
    QWidget::wheelEvent(e);
}

// Names both the action and its tool button with the same object name, and gives the button an
// accessible name. Shortcuts get window context so they work from any child of the dialog; the
// tooltip falls back to the text.
QAction *PreviewWindow::addAction(QToolBar *bar, const QString &name, const QString &text, const QKeySequence &key,
                                  const QString &tip)
{
    QAction *a = bar->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
    }
    a->setToolTip(tip.isEmpty() ? text : tip);
    if (QWidget *w = bar->widgetForAction(a)) {
        w->setObjectName(name);
        w->setAccessibleName(text);
    }
    return a;
}

// m_report holds its own copy of the pages. A null engine leaves page setup disabled, since only
// the engine can prepare the pages again.
PreviewWindow::PreviewWindow(const PreparedReport &pages, Report *engine, QWidget *parent)
    : QDialog(parent), m_report(pages), m_engine(engine)
{
    setObjectName(QStringLiteral("PreviewWindow"));
    setWindowTitle(m_report.name.isEmpty() ? QStringLiteral("预览") : QStringLiteral("预览 - %1").arg(m_report.name));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1000, 720);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("PV_toolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(addAction(bar, QStringLiteral("PV_print"), QStringLiteral("打印"), QKeySequence::Print), &QAction::triggered,
            this, &PreviewWindow::printWithDialog);
    m_setupAct = addAction(bar, QStringLiteral("PV_pagesetup"), QStringLiteral("页面设置"), {});
    connect(m_setupAct, &QAction::triggered, this, &PreviewWindow::pageSetup);
    m_setupAct->setEnabled(m_engine != nullptr);
    connect(addAction(bar, QStringLiteral("PV_export"), QStringLiteral("导出PDF"), {}), &QAction::triggered, this,
            &PreviewWindow::exportPdf);
    connect(addAction(bar, QStringLiteral("PV_open"), QStringLiteral("打开"), QKeySequence::Open), &QAction::triggered,
            this, &PreviewWindow::load);
    connect(addAction(bar, QStringLiteral("PV_save"), QStringLiteral("保存"), QKeySequence::Save), &QAction::triggered,
            this, &PreviewWindow::save);
    bar->addSeparator();
    connect(addAction(bar, QStringLiteral("PV_find"), QStringLiteral("查找"), QKeySequence::Find), &QAction::triggered,
            this, &PreviewWindow::showFind);
    m_outlineAct = addAction(bar, QStringLiteral("PV_outlinebutton"), QStringLiteral("目录"), {});
    m_outlineAct->setCheckable(true);
    m_outlineAct->setChecked(true);
    bar->addSeparator();
    connect(addAction(bar, QStringLiteral("PV_first"), QStringLiteral("首页"), QKeySequence(Qt::CTRL | Qt::Key_Home)),
            &QAction::triggered, this, &PreviewWindow::firstPage);
    connect(addAction(bar, QStringLiteral("PV_prev"), QStringLiteral("上一页"), QKeySequence(Qt::Key_PageUp)),
            &QAction::triggered, this, &PreviewWindow::prevPage);
    // With keyboard tracking off, valueChanged fires only when typing is committed, not on each
    // digit, so typing "12" does not first jump to page 1.
    m_pageNo = new QSpinBox;
    m_pageNo->setObjectName(QStringLiteral("PV_pageno"));
    m_pageNo->setAccessibleName(QStringLiteral("页号"));
    m_pageNo->setMinimum(1);
    m_pageNo->setKeyboardTracking(false);
    bar->addWidget(m_pageNo);
    m_pageCount = new QLabel;
    m_pageCount->setObjectName(QStringLiteral("PV_pagecount"));
    bar->addWidget(m_pageCount);
    connect(addAction(bar, QStringLiteral("PV_next"), QStringLiteral("下一页"), QKeySequence(Qt::Key_PageDown)),
            &QAction::triggered, this, &PreviewWindow::nextPage);
    connect(addAction(bar, QStringLiteral("PV_last"), QStringLiteral("末页"), QKeySequence(Qt::CTRL | Qt::Key_End)),
            &QAction::triggered, this, &PreviewWindow::lastPage);
    bar->addSeparator();
    m_zoomBox = new QComboBox;
    m_zoomBox->setObjectName(QStringLiteral("PV_zoom"));
    m_zoomBox->setAccessibleName(QStringLiteral("缩放"));
    // Item data -1 and -2 mark the page-width and whole-page modes; every other entry stores a
    // percentage. The activated handler below decodes them.
    m_zoomBox->addItem(QStringLiteral("页宽"), -1);
    m_zoomBox->addItem(QStringLiteral("整页"), -2);
    for (int z : {50, 75, 100, 125, 150, 200, 300})
        m_zoomBox->addItem(QStringLiteral("%1%").arg(z), z);
    bar->addWidget(m_zoomBox);
    // Each step multiplies or divides by 1.25, for example 100 → 125 → 156 %. Off the preset list,
    // findData finds no item and the combo selection is cleared.
    connect(addAction(bar, QStringLiteral("PV_zoomout"), QStringLiteral("缩小"), QKeySequence::ZoomOut),
            &QAction::triggered, this, [this] { setZoom(m_zoom / 1.25); });
    connect(addAction(bar, QStringLiteral("PV_zoomin"), QStringLiteral("放大"), QKeySequence::ZoomIn),
            &QAction::triggered, this, [this] { setZoom(m_zoom * 1.25); });
    bar->addSeparator();
    connect(addAction(bar, QStringLiteral("PV_close"), QStringLiteral("关闭"), {}), &QAction::triggered, this,
            &QDialog::reject);
    layout->addWidget(bar);

    m_findBar = new QWidget;
    m_findBar->setObjectName(QStringLiteral("PV_findbar"));
    auto *fl = new QHBoxLayout(m_findBar);
    fl->setContentsMargins(6, 3, 6, 3);
    auto *findLabel = new QLabel(QStringLiteral("查找内容(&N)"));
    m_findText = new QLineEdit;
    m_findText->setObjectName(QStringLiteral("PV_findtext"));
    m_findText->setAccessibleName(QStringLiteral("查找内容"));
    findLabel->setBuddy(m_findText);
    auto *findNextBtn = new QPushButton(QStringLiteral("查找下一个(&F)"));
    findNextBtn->setObjectName(QStringLiteral("PV_findnext"));
    findNextBtn->setAutoDefault(false);
    auto *findClose = new QPushButton(QStringLiteral("关闭查找"));
    findClose->setObjectName(QStringLiteral("PV_findclose"));
    findClose->setAutoDefault(false);
    fl->addWidget(findLabel);
    fl->addWidget(m_findText, 1);
    fl->addWidget(findNextBtn);
    fl->addWidget(findClose);
    m_findBar->hide();
    layout->addWidget(m_findBar);
    connect(findNextBtn, &QPushButton::clicked, this, &PreviewWindow::findNext);
    connect(m_findText, &QLineEdit::returnPressed, this, &PreviewWindow::findNext);
    connect(findClose, &QPushButton::clicked, this, [this] {
        m_findBar->hide();
        m_view->setHighlight({});
    });

    // The outline sits left and the scroll area right; only the scroll area stretches when the
    // dialog grows.
    auto *split = new QSplitter;
    m_outline = new QListWidget;
    m_outline->setObjectName(QStringLiteral("PV_outline"));
    m_outline->setAccessibleName(QStringLiteral("页面目录"));
    m_outline->setMaximumWidth(160);
    split->addWidget(m_outline);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("PV_scroll"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    {
        QPalette pal = m_scroll->palette();
        pal.setColor(QPalette::Dark, QColor(0x80, 0x80, 0x80));
        m_scroll->setPalette(pal);
    }
    m_view = new PageView;
    m_scroll->setWidget(m_view);
    // The view keeps its own size hint instead of being fitted to the viewport, so zooming in
    // produces scroll bars.
    m_scroll->setWidgetResizable(false);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 1);
    split->setSizes({130, 870});
    layout->addWidget(split, 1);
    connect(m_outlineAct, &QAction::toggled, m_outline, &QWidget::setVisible);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("PV_status"));
    m_status->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_status);

    // Row -1 (an empty list) is ignored. The equality check skips a redundant reload when the row
    // already matches the shown page.
    connect(m_outline, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != m_page)
            goToPage(row);
    });
    // The spin box is 1-based while m_page is 0-based.
    connect(m_pageNo, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != m_page)
            goToPage(v - 1);
    });
    // activated fires only on user choice, not on the setCurrentIndex calls in setZoom and the fit
    // modes, so those calls do not loop back here.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) {
        const int v = m_zoomBox->itemData(i).toInt();
        if (v == -1) zoomToWidth();
        else if (v == -2) zoomToPage();
        else setZoom(v / 100.0);
    });
    connect(m_view, &PageView::wheelZoom, this, [this](int steps) { setZoom(steps > 0 ? m_zoom * 1.25 : m_zoom / 1.25); });

    // rebuild runs before the combo is set to 100 because m_zoom starts at 1.0 and refresh needs
    // the outline and page range in place.
    rebuild();
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(100));
}

// Signals are blocked while the outline and spin box are refilled, so clearing and adding items
// does not trigger goToPage. The spin box maximum is at least 1 to stay consistent with its
// minimum of 1.
void PreviewWindow::rebuild()
{
    m_outline->blockSignals(true);
    m_outline->clear();
    for (int i = 0; i < pageCount(); ++i)
        m_outline->addItem(QStringLiteral("第 %1 页").arg(i + 1));
    m_outline->blockSignals(false);
    m_pageNo->blockSignals(true);
    m_pageNo->setMaximum(std::max(1, pageCount()));
    m_pageNo->blockSignals(false);
    m_pageCount->setText(QStringLiteral(" / %1 ").arg(pageCount()));
    // Found indexes refer to the old pages, so they are dropped. m_page is clamped: 5 pages with
    // m_page 7 gives 4, and 0 pages gives 0.
    m_foundPage = m_foundObject = -1;
    if (m_page >= pageCount())
        m_page = std::max(0, pageCount() - 1);
    refresh();
}

void PreviewWindow::refresh()
{
    // With no pages the view gets null and shows only the grey background.
    const PreparedPage *pg = pageCount() > 0 ? &m_report.pages[size_t(m_page)] : nullptr;
    m_view->setPage(pg);
    // Pixels per mm at this zoom: at 96 dpi and 100 %, 96 / 25.4 ≈ 3.78. Set after setPage, which
    // clears the highlight that the next step may restore.
    m_view->setScale(m_zoom * logicalDpiX() / 25.4);
    // The last hit is re-marked only when it is on the shown page and its index is still within
    // that page's objects.
    if (m_foundPage == m_page && m_foundObject >= 0 && pg && m_foundObject < int(pg->objects.size()))
        m_view->setHighlight(pg->objects[size_t(m_foundObject)].rect);
    m_outline->blockSignals(true);
    m_outline->setCurrentRow(m_page);
    m_outline->blockSignals(false);
    m_pageNo->blockSignals(true);
    m_pageNo->setValue(m_page + 1);
    m_pageNo->blockSignals(false);
    m_status->setText(pageCount() > 0 ? QStringLiteral("第 %1 页 / 共 %2 页    %3%")
                                            .arg(m_page + 1).arg(pageCount()).arg(qRound(m_zoom * 100))
                                      : QStringLiteral("没有页面"));
}

// Does nothing with no pages. Otherwise clamps, so nextPage on the last page stays put, and
// scrolls back to the top of the new page.
void PreviewWindow::goToPage(int index)
{
    if (pageCount() == 0)
        return;
    index = std::clamp(index, 0, pageCount() - 1);
    m_page = index;
    refresh();
    m_scroll->verticalScrollBar()->setValue(0);
}

// Any explicit zoom leaves fit mode, so resizing no longer refits; the fit functions set their
// mode after calling this. Zoom is kept within 10 %–800 %.
void PreviewWindow::setZoom(double z)
{
    m_zoomMode = 0;
    m_zoom = std::clamp(z, 0.1, 8.0);
    m_zoomBox->setCurrentIndex(m_zoomBox->findData(qRound(m_zoom * 100)));
    refresh();
}

// Subtracts the vertical scroll bar's width because a fitted page is usually taller than the
// viewport. Example: 900 px viewport, margins 24, bar 17 leaves 859 px; an A4 width at 96 dpi is
// about 793.7 px, so the zoom is about 1.08.
void PreviewWindow::zoomToWidth()
{
    if (pageCount() == 0)
        return;
    const double avail = m_scroll->viewport()->width() - 2 * PageView::Margin - m_scroll->verticalScrollBar()->sizeHint().width();
    setZoom(avail / (m_report.pages[size_t(m_page)].size().width() * logicalDpiX() / 25.4));
    m_zoomMode = 1;
    m_zoomBox->setCurrentIndex(0);
}

// mm actually holds the page size in pixels at 100 %; the smaller of the two ratios makes both
// dimensions fit without scrolling.
void PreviewWindow::zoomToPage()
{
    if (pageCount() == 0)
        return;
    const QSizeF mm = m_report.pages[size_t(m_page)].size() * (logicalDpiX() / 25.4);
    const double w = (m_scroll->viewport()->width() - 2 * PageView::Margin) / mm.width();
    const double h = (m_scroll->viewport()->height() - 2 * PageView::Margin) / mm.height();
    setZoom(std::min(w, h));
    m_zoomMode = 2;
    m_zoomBox->setCurrentIndex(1);
}

// Percent mode (0) leaves the zoom alone; fit modes are recomputed for the current viewport and
// page.
void PreviewWindow::applyZoomMode()
{
    if (m_zoomMode == 1)
        zoomToWidth();
    else if (m_zoomMode == 2)
        zoomToPage();
}

void PreviewWindow::resizeEvent(QResizeEvent *e)
{
    QDialog::resizeEvent(e);
    applyZoomMode();
}

void PreviewWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // A page wider than the window starts at the page width.
    if (pageCount() > 0 && m_zoomMode == 0 && m_zoom == 1.0) {
        const double w = m_report.pages[size_t(m_page)].size().width() * logicalDpiX() / 25.4 + 2 * PageView::Margin;
        if (w > m_scroll->viewport()->width())
            zoomToWidth();
    }
}

// Home and End move to the first or last page unless the find box has focus, where they must still
// move the text cursor. F3 searches from anywhere.
void PreviewWindow::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Home:
        if (!m_findText->hasFocus()) { firstPage(); return; }
        break;
    case Qt::Key_End:
        if (!m_findText->hasFocus()) { lastPage(); return; }
        break;
    case Qt::Key_F3:
        findNext();
        return;
    default:
        break;
    }
    QDialog::keyPressEvent(e);
}

bool PreviewWindow::find(const QString &text)
{
    // Empty text or no pages finds nothing and leaves the previous hit unchanged.
    if (text.isEmpty() || pageCount() == 0)
        return false;
    int page = m_page, obj = 0;
    // Repeating the same text resumes after the last hit; new text starts at object 0 of the shown
    // page.
    if (text == m_lastFind && m_foundPage >= 0) {
        page = m_foundPage;
        obj = m_foundObject + 1;
    }
    m_lastFind = text;
    // Every object once, and one step past the end of each page.
    int total = pageCount() + 1;
    for (const PreparedPage &p : m_report.pages)
        total += int(p.objects.size());
    // A step past a page's last object moves to the next page, wrapping to the first. Example:
    // pages with 3 and 0 objects give total 6, so at most 7 visits; resuming at object 1 of page 1
    // covers 1, 2, the page end, page 2's end, then 0 and 1 again, so the last hit itself can be
    // found again.
    for (int visited = 0; visited <= total; ++visited) {
        const auto &objs = m_report.pages[size_t(page)].objects;
        if (obj >= int(objs.size())) {
            page = (page + 1) % pageCount();
            obj = 0;
            continue;
        }
        const ReportObject &o = objs[size_t(obj)];
        // Only memo and barcode text is searched, ignoring case.
        if ((o.kind == ObjectKind::Memo || o.kind == ObjectKind::Barcode) && o.text.contains(text, Qt::CaseInsensitive)) {
            m_foundPage = page;
            m_foundObject = obj;
            m_page = page;
            refresh();
            // Scrolls the hit's centre into view with an 80 px margin on each side.
            const QPoint c = m_view->toView(o.rect.center());
            m_scroll->ensureVisible(c.x(), c.y(), 80, 80);
            return true;
        }
        ++obj;
    }
    // On failure the search state is cleared, so the next search restarts from the shown page.
    m_foundPage = m_foundObject = -1;
    m_view->setHighlight({});
    return false;
}

void PreviewWindow::showFind()
{
    m_findBar->show();
    m_findText->setFocus();
    m_findText->selectAll();
}

// When the find bar is hidden or its text is empty, F3 or the button only opens and focuses the
// bar.
void PreviewWindow::findNext()
{
    const QString text = m_findText->text();
    if (!m_findBar->isVisible() || text.isEmpty()) {
        showFind();
        return;
    }
    if (!find(text))
        ui::showMessage(ui::BoxKind::Information, QStringLiteral("没有找到“%1”。").arg(text));
}

// On success the status bar shows the path with native separators; on failure a message box shows
// the error text from exportPdf.
bool PreviewWindow::exportPdfTo(const QString &path)
{
    QString error;
    if (!report::exportPdf(m_report, path, &error)) {
        ui::showMessage(ui::BoxKind::Error, QStringLiteral("导出失败：%1").arg(error));
        return false;
    }
    m_status->setText(QStringLiteral("已导出到 %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void PreviewWindow::exportPdf()
{
    if (pageCount() == 0)
        return;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), m_report.name + QStringLiteral(".pdf"),
                                                QStringLiteral("PDF 文件 (*.pdf)"));
    if (path.isEmpty())
        return;
    // The suffix is appended when it is not "pdf" in any case, so "report.txt" becomes
    // "report.txt.pdf".
    if (QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".pdf");
    exportPdfTo(path);
}

bool PreviewWindow::saveTo(const QString &path)
{
    QString error;
    if (!m_report.saveToFile(path, &error)) {
        ui::showMessage(ui::BoxKind::Error, QStringLiteral("保存失败：%1").arg(error));
        return false;
    }
    m_status->setText(QStringLiteral("已保存到 %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void PreviewWindow::save()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存预览文件"), m_report.name + QStringLiteral(".frp"),
                                                QStringLiteral("预览文件 (*.frp)"));
    if (path.isEmpty())
        return;
    // Unlike the PDF export, any existing suffix is kept here; ".frp" is added only when there is
    // none.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".frp");
    saveTo(path);
}

// Reads into a temporary, so a failed load leaves the shown pages, engine and title as they were.
bool PreviewWindow::loadFrom(const QString &path)
{
    PreparedReport r;
    QString error;
    if (!r.loadFromFile(path, &error)) {
        ui::showMessage(ui::BoxKind::Error, QStringLiteral("无法打开预览文件：%1").arg(error));
        return false;
    }
    m_report = std::move(r);
    m_engine = nullptr;          // these pages no longer come from the report
    m_setupAct->setEnabled(false);
    m_page = 0;
    // The title falls back to the file name when the loaded report has no name. m_page is set to 0
    // before rebuild so the new report opens on its first page.
    setWindowTitle(QStringLiteral("预览 - %1").arg(m_report.name.isEmpty() ? QFileInfo(path).fileName() : m_report.name));
    rebuild();
    return true;
}

void PreviewWindow::load()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("打开预览文件"), QString(),
                                                      QStringLiteral("预览文件 (*.frp)"));
    if (!path.isEmpty())
        loadFrom(path);
}

void PreviewWindow::printWithDialog()
{
    if (pageCount() == 0)
        return;
    // The dialog allows pages 1 to pageCount and starts with that full range.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_report.name);
    QPrintDialog dlg(&printer, this);
    dlg.setWindowTitle(QStringLiteral("打印"));
    dlg.setMinMax(1, pageCount());
    dlg.setFromTo(1, pageCount());
    if (dlg.exec() != QDialog::Accepted)
        return;
    // A page range uses the dialog's from/to, Current Page prints only the shown page, and any
    // other choice prints every page. printPages clamps the range again.
    int from = 1, to = pageCount();
    if (printer.printRange() == QPrinter::PageRange) {
        from = printer.fromPage();
        to = printer.toPage();
    } else if (printer.printRange() == QPrinter::CurrentPage) {
        from = to = m_page + 1;
    }
    QString error;
    if (!printPages(printer, m_report, from, to, &error))
        ui::showMessage(ui::BoxKind::Error, QStringLiteral("打印失败：%1").arg(error));
}

void PreviewWindow::pageSetup()
{
    // Needs an engine with at least one template page; the dialog starts from the first template
    // page's settings.
    if (!m_engine || m_engine->templ().pages.empty())
        return;
    PageSetupDialog dlg(m_engine->templ().pages.front(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    const Page chosen = dlg.result();
    // The chosen paper, custom size, orientation and margins are copied to every template page, so
    // all pages share one setup.
    for (Page &p : m_engine->templ().pages) {
        p.paper = chosen.paper;
        p.customSize = chosen.customSize;
        p.landscape = chosen.landscape;
        p.margins = chosen.margins;
    }
    // If preparing again fails, the previously shown pages stay. On success the new pages are
    // copied in, and the fit mode is reapplied because the paper size may have changed.
    if (!m_engine->PrepareReport())
        return;
    m_report = m_engine->prepared();
    rebuild();
    applyZoomMode();
}

} // namespace report
