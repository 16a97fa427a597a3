/*
 * Provides the report designer dialog. DesignCanvas draws one Page of a template as a stack of
 * bands, each a caption strip above a body in millimetres scaled by m_scale pixels per millimetre.
 * It turns mouse and key input into moves, resizes and band-height changes on that page, reporting
 * them through selectionChanged, changed, editText and deleteRequested. DesignerWindow edits a
 * copy of the engine's template (m_t) and keeps canvas, structure tree and property inspector in
 * step through one selection m_sel, where object -1 means the band itself. loadInspector fills the
 * widgets under m_loading so their signals do not write back; applyInspector copies every widget
 * into the selection. Edits set m_dirty, and save hands the copy to the engine and writes it.
 */
#include "platform/report/Designer.h"

#include "platform/report/PageSetupDialog.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/ui/MessageSink.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

namespace report {

namespace {

double snap(double v)
{
    // Rounds to the nearest half millimetre: 3.26 gives round(6.52)=7, so 3.5; 3.2 gives
    // round(6.4)=6, so 3.0.
    return std::round(v * 2.0) / 2.0;
}

QString objectCaption(ObjectKind k)
{
    // The Chinese kind name, used as the inspector's group title and in the structure tree.
    switch (k) {
    case ObjectKind::Memo: return QStringLiteral("文本");
    case ObjectKind::Line: return QStringLiteral("线条");
    case ObjectKind::Rect: return QStringLiteral("矩形");
    case ObjectKind::Picture: return QStringLiteral("图片");
    case ObjectKind::Barcode: return QStringLiteral("条码");
    }
    return {};
}

QString namePrefix(ObjectKind k)
{
    // The stem uniqueName numbers, so new memos become Memo1, Memo2 and so on.
    switch (k) {
    case ObjectKind::Memo: return QStringLiteral("Memo");
    case ObjectKind::Line: return QStringLiteral("Line");
    case ObjectKind::Rect: return QStringLiteral("Rect");
    case ObjectKind::Picture: return QStringLiteral("Picture");
    case ObjectKind::Barcode: return QStringLiteral("Barcode");
    }
    return {};
}

QString bandPrefix(BandKind k)
{
    // Band names are numbered from the same pool as object names, since uniqueName checks both.
    switch (k) {
    case BandKind::ReportTitle: return QStringLiteral("ReportTitle");
    case BandKind::PageHeader: return QStringLiteral("PageHeader");
    case BandKind::MasterData: return QStringLiteral("MasterData");
    case BandKind::Footer: return QStringLiteral("Footer");
    case BandKind::PageFooter: return QStringLiteral("PageFooter");
    }
    return {};
}

} // namespace

// ---------------------------------------------------------------- canvas

DesignCanvas::DesignCanvas(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DS_canvas"));
    setAccessibleName(QStringLiteral("设计页面"));
    setFocusPolicy(Qt::StrongFocus);
    // Tracking lets mouseMoveEvent see moves with no button down, which is how the cursor changes
    // over handles and band edges.
    setMouseTracking(true);
}

void DesignCanvas::setPage(Page *page)
{
    // The old selection indexes another page's bands, so it is cleared; updateGeometry and
    // adjustSize resize the widget inside its scroll area.
    m_page = page;
    m_sel = {};
    updateGeometry();
    adjustSize();
    update();
}

void DesignCanvas::setSelection(const DesignSelection &s)
{
    m_sel = s;
    update();
}

void DesignCanvas::setScale(double pxPerMm)
{
    // The same resize steps as setPage, because sizeHint depends on the scale.
    m_scale = pxPerMm;
    updateGeometry();
    adjustSize();
    update();
}

int DesignCanvas::bandTop(int band) const
{
    // Each earlier band adds its caption strip and its body height in pixels, and the band's own
    // caption is added last, so the result is the top of its body. At 4 px/mm with a 10 mm top
    // margin and band 0 20 mm high, bandTop(1) = round(Margin + 40 + Caption + 80) + Caption.
    double y = Margin + m_page->margins.top() * m_scale;
    for (int i = 0; i < band; ++i)
        y += Caption + m_page->bands[size_t(i)].height * m_scale;
    return int(std::round(y)) + Caption;
}

QPointF DesignCanvas::bodyOrigin(int band) const
{
    // x starts at the page's left margin, inside the grey canvas border.
    return QPointF(Margin + m_page->margins.left() * m_scale, bandTop(band));
}

QPoint DesignCanvas::toCanvas(int band, const QPointF &mm) const
{
    const QPointF o = bodyOrigin(band);
    // Millimetres inside a band become whole canvas pixels, rounded.
    return QPoint(int(std::round(o.x() + mm.x() * m_scale)), int(std::round(o.y() + mm.y() * m_scale)));
}

QSize DesignCanvas::sizeHint() const
{
    // With no page the canvas asks for a fixed 400 by 400.
    if (!m_page)
        return QSize(400, 400);
    const int n = int(m_page->bands.size());
    // bandTop(n) past the last band minus the caption it adds is the bottom of the last band; the
    // page's bottom margin, 10 mm more and the border follow.
    const int h = bandTop(n) - Caption + int((m_page->margins.bottom() + 10) * m_scale) + Margin;
    return QSize(int(m_page->size().width() * m_scale) + 2 * Margin, h);
}

QRectF DesignCanvas::objectRect(int band, int object) const
{
    const ReportObject &o = m_page->bands[size_t(band)].objects[size_t(object)];
    const QPointF org = bodyOrigin(band);
    QRectF r(org.x() + o.rect.x() * m_scale, org.y() + o.rect.y() * m_scale, o.rect.width() * m_scale,
             o.rect.height() * m_scale);
    // normalized() gives lines dragged up or left, whose width or height is negative, a positive
    // box for hit tests and outlines.
    return r.normalized();
}

int DesignCanvas::handleAt(const QPoint &p) const
{
    // Handles belong only to the selected object. For boxes they are numbered 0 to 7 clockwise
    // from the top-left corner (1 top middle, 3 right middle, 4 bottom-right, 6 bottom-left), hit
    // within 4 px on each axis. A line has only its start (0) and end (4), hit within a Manhattan
    // distance of 6. mouseMoveEvent reads these same numbers.
    if (m_sel.band < 0 || m_sel.object < 0)
        return -1;
    const ReportObject &o = m_page->bands[size_t(m_sel.band)].objects[size_t(m_sel.object)];
    QList<QPointF> pts;
    if (o.kind == ObjectKind::Line) {
        const QPoint a = toCanvas(m_sel.band, o.rect.topLeft());
        const QPoint b = toCanvas(m_sel.band, o.rect.topLeft() + QPointF(o.rect.width(), o.rect.height()));
        if ((p - a).manhattanLength() <= 6) return 0;
        if ((p - b).manhattanLength() <= 6) return 4;
        return -1;
    }
    const QRectF r = objectRect(m_sel.band, m_sel.object);
    pts = {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(), QPointF(r.right(), r.center().y()),
           r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
    for (int i = 0; i < pts.size(); ++i)
        if (std::abs(p.x() - pts[i].x()) <= 4 && std::abs(p.y() - pts[i].y()) <= 4)
            return i;
    return -1;
}

int DesignCanvas::bandAtY(double y) const
{
    // Only band bodies count; a y in a caption strip or below the last band gives -1.
    for (int i = 0; i < int(m_page->bands.size()); ++i) {
        const double top = bandTop(i);
        // The 0.01 slack keeps a y equal to the rounded top inside the band despite floating-point
        // error.
        if (y >= top - 0.01 && y < top + m_page->bands[size_t(i)].height * m_scale)
            return i;
    }
    return -1;
}

DesignSelection DesignCanvas::hitTest(const QPoint &p, bool *onBandEdge) const
{
    *onBandEdge = false;
    if (!m_page)
        return {};
    // Objects are tested from the last band and last object backwards, so the one painted on top
    // wins.
    for (int b = int(m_page->bands.size()) - 1; b >= 0; --b) {
        const auto &objs = m_page->bands[size_t(b)].objects;
        for (int i = int(objs.size()) - 1; i >= 0; --i) {
            QRectF r = objectRect(b, i);
            if (objs[size_t(i)].kind == ObjectKind::Line)
                r = r.adjusted(-3, -3, 3, 3);
            if (r.contains(p))
                return {b, i};
        }
    }
    for (int b = 0; b < int(m_page->bands.size()); ++b) {
        const int top = bandTop(b);
        const int bottom = top + int(std::round(m_page->bands[size_t(b)].height * m_scale));
        // Within 3 px of a band's bottom edge the band is picked for a height drag. Bands are
        // tested top-down, so this edge wins over the next band's caption, which starts at the
        // same y.
        if (std::abs(p.y() - bottom) <= 3) {
            *onBandEdge = true;
            return {b, -1};
        }
        // Anywhere in a band's caption or body selects the band itself.
        if (p.y() >= top - Caption && p.y() < bottom)
            return {b, -1};
    }
    return {};
}

void DesignCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0x9a, 0x9a, 0x9a));
    if (!m_page)
        return;
    const double s = m_scale;
    const QSize hint = sizeHint();
    // The paper's height follows sizeHint, not the paper size, so the white area grows with the
    // bands.
    const QRectF paper(Margin, Margin, m_page->size().width() * s, hint.height() - 2 * Margin);
    p.fillRect(paper, Qt::white);
    // Margins.
    p.setPen(QPen(QColor(0xc8, 0xc8, 0xc8), 1, Qt::DashLine));
    // ml and mr are the x positions of the left and right margins; captions, band bodies and the
    // grid span between them.
    const double ml = Margin + m_page->margins.left() * s;
    const double mr = Margin + (m_page->size().width() - m_page->margins.right()) * s;
    p.drawLine(QPointF(ml, paper.top()), QPointF(ml, paper.bottom()));
    p.drawLine(QPointF(mr, paper.top()), QPointF(mr, paper.bottom()));

    const QFont captionFont = font();
    for (int b = 0; b < int(m_page->bands.size()); ++b) {
        const Band &band = m_page->bands[size_t(b)];
        const int top = bandTop(b);
        const QRectF cap(ml, top - Caption, mr - ml, Caption);
        // The caption is highlighted only when the band itself, not one of its objects, is
        // selected.
        const bool bandSel = m_sel.band == b && m_sel.object < 0;
        p.fillRect(cap, bandSel ? QColor(0x9c, 0xc3, 0xef) : QColor(0xdc, 0xe6, 0xf2));
        p.setPen(QColor(0x30, 0x40, 0x60));
        p.setFont(captionFont);
        QString title = QStringLiteral("%1：%2").arg(bandKindCaption(band.kind), band.name);
        if (band.kind == BandKind::MasterData && !band.dataset.isEmpty())
            title += QStringLiteral("  [%1]").arg(band.dataset);
        p.drawText(cap.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
        const QRectF body(ml, top, mr - ml, band.height * s);
        // Grid every 5 mm.
        p.setPen(QColor(0xe4, 0xe4, 0xe4));
        // The grid dots lie every 5 mm from the body's top-left, leaving out the edges themselves.
        for (double x = 5; x < (mr - ml) / s; x += 5)
            for (double y = 5; y < band.height; y += 5)
                p.drawPoint(QPointF(ml + x * s, top + y * s));
        p.setPen(QPen(QColor(0xa0, 0xb4, 0xd0), 1, Qt::DashLine));
        p.drawLine(body.bottomLeft(), body.bottomRight());

        p.save();
        // Clipping to the band body (full paper width, plus one pixel for its bottom line) keeps
        // objects that stick out of their band from painting over neighbours; save and restore
        // drop the clip again.
        p.setClipRect(QRectF(paper.left(), body.top(), paper.width(), body.height() + 1));
        for (int i = 0; i < int(band.objects.size()); ++i) {
            // The object is copied, so the sample digits put into a barcode whose text is empty or
            // holds a field expression change only the drawing.
            ReportObject o = band.objects[size_t(i)];
            if (o.kind == ObjectKind::Barcode && (o.text.contains(u'[') || o.text.isEmpty()))
                o.text = QStringLiteral("1234567890");
            p.setRenderHint(QPainter::Antialiasing, true);
            paintObject(p, o, s, body.topLeft());
            const QRectF r = objectRect(b, i);
            // An unframed memo gets a dotted outline and a picture without an image a dashed
            // labelled box, so both stay visible while designing.
            if (o.kind == ObjectKind::Memo && o.frame == 0) {
                p.setPen(QPen(QColor(0xb0, 0xb0, 0xb0), 1, Qt::DotLine));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }
            if (o.kind == ObjectKind::Picture && o.imageData.isEmpty()) {
                p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
                p.drawRect(r);
                p.drawText(r, Qt::AlignCenter, QStringLiteral("图片"));
            }
        }
        p.restore();
    }
    // Selection.
    if (m_sel.band >= 0 && m_sel.object >= 0 && m_sel.band < int(m_page->bands.size())
        && m_sel.object < int(m_page->bands[size_t(m_sel.band)].objects.size())) {
        const ReportObject &o = m_page->bands[size_t(m_sel.band)].objects[size_t(m_sel.object)];
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(0x20, 0x60, 0xd0), 1, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        QList<QPointF> handles;
        // A line shows two end handles and no dashed box, matching handleAt.
        if (o.kind == ObjectKind::Line) {
            handles = {QPointF(toCanvas(m_sel.band, o.rect.topLeft())),
                       QPointF(toCanvas(m_sel.band, o.rect.topLeft() + QPointF(o.rect.width(), o.rect.height())))};
        } else {
            const QRectF r = objectRect(m_sel.band, m_sel.object);
            p.drawRect(r);
            handles = {r.topLeft(), QPointF(r.center().x(), r.top()), r.topRight(), QPointF(r.right(), r.center().y()),
                       r.bottomRight(), QPointF(r.center().x(), r.bottom()), r.bottomLeft(), QPointF(r.left(), r.center().y())};
        }
        p.setPen(QColor(0x20, 0x60, 0xd0));
        p.setBrush(QColor(0x20, 0x60, 0xd0));
        for (const QPointF &h : handles)
            p.drawRect(QRectF(h.x() - 3, h.y() - 3, 6, 6));
    }
}

void DesignCanvas::mousePressEvent(QMouseEvent *e)
{
    if (!m_page || e->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(e);
    setFocus();
    // The press position and the starting rect or height are kept, so each move is computed from
    // the press rather than summed from small steps.
    m_pressPos = e->position().toPoint();
    m_moved = false;
    m_drag = Drag::None;
    // Handles are tried before hitTest, so a handle lying outside its object or over another
    // object still resizes the selected one.
    const int h = handleAt(m_pressPos);
    if (h >= 0) {
        m_drag = Drag::Resize;
        m_handle = h;
        m_startRect = m_page->bands[size_t(m_sel.band)].objects[size_t(m_sel.object)].rect;
        return;
    }
    bool edge = false;
    const DesignSelection s = hitTest(m_pressPos, &edge);
    // selectionChanged is emitted only on a real change, which spares the window a tree rebuild on
    // every click.
    if (!(s == m_sel)) {
        m_sel = s;
        update();
        emit selectionChanged(m_sel);
    }
    if (s.band >= 0 && s.object >= 0) {
        m_drag = Drag::Move;
        m_startRect = m_page->bands[size_t(s.band)].objects[size_t(s.object)].rect;
    } else if (s.band >= 0 && edge) {
        m_drag = Drag::BandHeight;
        m_startHeight = m_page->bands[size_t(s.band)].height;
    }
}

void DesignCanvas::mouseMoveEvent(QMouseEvent *e)
{
    const QPoint pos = e->position().toPoint();
    // With no drag under way, moving only sets the cursor: size-all over a handle, vertical resize
    // over a band's bottom edge.
    if (m_drag == Drag::None || !(e->buttons() & Qt::LeftButton)) {
        bool edge = false;
        if (m_page && handleAt(pos) >= 0)
            setCursor(Qt::SizeAllCursor);
        else if (m_page && (hitTest(pos, &edge), edge))
            setCursor(Qt::SizeVerCursor);
        else
            unsetCursor();
        return;
    }
    // d is the pointer's offset since the press, in millimetres.
    const QPointF d = QPointF(pos - m_pressPos) / m_scale;
    // A drag starts only after 3 px of Manhattan movement, so a plain click never nudges an
    // object; after that m_moved stays set until release.
    if (!m_moved && (pos - m_pressPos).manhattanLength() < 3)
        return;
    m_moved = true;
    if (m_drag == Drag::BandHeight) {
        // The new height is the start height plus the offset, snapped and never below 0: from 8
        // mm, dragging 10 px at 4 px/mm gives 10.5 mm.
        m_page->bands[size_t(m_sel.band)].height = std::max(0.0, snap(m_startHeight + d.y()));
        updateGeometry();
        adjustSize();
        update();
        emit changed();
        return;
    }
    ReportObject &o = m_page->bands[size_t(m_sel.band)].objects[size_t(m_sel.object)];
    QRectF r = m_startRect;
    if (m_drag == Drag::Move) {
        // A move snaps the new top-left and keeps the size.
        r.moveTo(snap(r.x() + d.x()), snap(r.y() + d.y()));
    } else if (o.kind == ObjectKind::Line) {
        // A line's rect holds its start at topLeft and its end at topLeft plus (width, height),
        // which may be negative. Handle 0 moves the start and keeps the end; the other handle
        // moves the snapped end and recomputes the size from the start.
        if (m_handle == 0) {
            const QPointF end = r.topLeft() + QPointF(r.width(), r.height());
            const QPointF start(snap(r.x() + d.x()), snap(r.y() + d.y()));
            r = QRectF(start.x(), start.y(), end.x() - start.x(), end.y() - start.y());
        } else {
            r.setWidth(snap(r.x() + r.width() + d.x()) - r.x());
            r.setHeight(snap(r.y() + r.height() + d.y()) - r.y());
        }
    } else {
        // Handles 0, 6 and 7 move the left edge, 2, 3 and 4 the right, 0, 1 and 2 the top, and 4,
        // 5 and 6 the bottom.
        double l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
        if (m_handle == 0 || m_handle == 6 || m_handle == 7) l = snap(l + d.x());
        if (m_handle == 2 || m_handle == 3 || m_handle == 4) rr = snap(rr + d.x());
        if (m_handle == 0 || m_handle == 1 || m_handle == 2) t = snap(t + d.y());
        if (m_handle == 4 || m_handle == 5 || m_handle == 6) b = snap(b + d.y());
        // min and max reorder the edges, so dragging past the opposite edge flips the box instead
        // of giving it a negative size; each side stays at least 1 mm.
        r = QRectF(QPointF(std::min(l, rr), std::min(t, b)), QPointF(std::max(l, rr), std::max(t, b)));
        if (r.width() < 1) r.setWidth(1);
        if (r.height() < 1) r.setHeight(1);
    }
    o.rect = r;
    update();
    emit changed();
}

void DesignCanvas::relocateToBandUnder(ReportObject moved)
{
    // The object is taken by value because erasing it from its band would invalidate a reference.
    // absTop is its top edge in canvas pixels.
    const double absTop = bodyOrigin(m_sel.band).y() + moved.rect.top() * m_scale;
    const int target = bandAtY(absTop);
    // When the top lies over a caption or off every band, the object stays in its band even if its
    // rect now reaches outside it.
    if (target < 0 || target == m_sel.band)
        return;
    // The top is recomputed relative to the target band's body and snapped; the object is appended
    // last in that band and the selection follows it.
    moved.rect.moveTop(snap((absTop - bandTop(target)) / m_scale));
    auto &from = m_page->bands[size_t(m_sel.band)].objects;
    from.erase(from.begin() + m_sel.object);
    auto &to = m_page->bands[size_t(target)].objects;
    to.push_back(moved);
    m_sel = {target, int(to.size()) - 1};
    emit selectionChanged(m_sel);
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent *e)
{
    // Relocation happens only after a real move of an object, never after a resize or a
    // band-height drag.
    if (m_drag == Drag::Move && m_moved && m_sel.object >= 0)
        relocateToBandUnder(m_page->bands[size_t(m_sel.band)].objects[size_t(m_sel.object)]);
    // changed is emitted once more after relocation, so the window reloads the inspector for the
    // final position.
    if (m_moved)
        emit changed();
    m_drag = Drag::None;
    m_moved = false;
    update();
    QWidget::mouseReleaseEvent(e);
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent *e)
{
    bool edge = false;
    const DesignSelection s = hitTest(e->position().toPoint(), &edge);
    // Only a double-click on an object asks for text editing; the window ignores kinds without
    // text.
    if (s.band >= 0 && s.object >= 0)
        emit editText(s.band, s.object);
}

void DesignCanvas::keyPressEvent(QKeyEvent *e)
{
    if (!m_page)
        return QWidget::keyPressEvent(e);
    // Delete is forwarded even when only a band or nothing is selected; the window decides what,
    // if anything, to delete.
    if (e->key() == Qt::Key_Delete) {
        emit deleteRequested();
        return;
    }
    if (m_sel.band < 0 || m_sel.object < 0)
        return QWidget::keyPressEvent(e);
    // Arrows move by 0.5 mm, or resize with Shift; unlike mouse drags these steps are not snapped,
    // so an off-grid position stays off-grid.
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -0.5; break;
    case Qt::Key_Right: dx = 0.5; break;
    case Qt::Key_Up: dy = -0.5; break;
    case Qt::Key_Down: dy = 0.5; break;
    default: return QWidget::keyPressEvent(e);
    }
    ReportObject &o = m_page->bands[size_t(m_sel.band)].objects[size_t(m_sel.object)];
    if (e->modifiers() & Qt::ShiftModifier) {
        // A line's size may go negative (down to -5000) because its sign is the line's direction;
        // boxes keep at least 1 mm.
        o.rect.setWidth(std::max(o.kind == ObjectKind::Line ? -5000.0 : 1.0, o.rect.width() + dx));
        o.rect.setHeight(std::max(o.kind == ObjectKind::Line ? -5000.0 : 1.0, o.rect.height() + dy));
    } else {
        o.rect.translate(dx, dy);
    }
    update();
    emit changed();
}

// ---------------------------------------------------------------- window

QAction *DesignerWindow::addAction(QToolBar *bar, const QString &name, const QString &text, const QKeySequence &key)
{
    // The action and its tool button get the same object name, and the button takes the text as
    // its accessible name.
    QAction *a = bar->addAction(text);
    a->setObjectName(name);
    if (!key.isEmpty())
        a->setShortcut(key);
    if (QWidget *w = bar->widgetForAction(a)) {
        w->setObjectName(name);
        w->setAccessibleName(text);
    }
    return a;
}

// m_t is the template being edited; the engine's own template is left as it is until save().
DesignerWindow::DesignerWindow(Report *engine, QWidget *parent) : QDialog(parent), m_engine(engine), m_t(engine->templ())
{
    setObjectName(QStringLiteral("DesignerWindow"));
    // The title uses the file's name without its folder, or the template name when there is no
    // file yet.
    const QString file = engine->fileName().isEmpty() ? m_t.name : QFileInfo(engine->fileName()).fileName();
    setWindowTitle(QStringLiteral("报表设计 - %1").arg(file));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1220, 800);
    if (m_t.pages.empty()) {
        // A template that does not exist yet starts as one A4 page.
        Page p;
        Band header;
        header.kind = BandKind::PageHeader;
        header.name = QStringLiteral("PageHeader1");
        header.height = 20;
        Band data;
        data.kind = BandKind::MasterData;
        data.name = QStringLiteral("MasterData1");
        data.height = 8;
        // The data band is bound to the first dataset when the engine has one, else it has none.
        if (engine->DataSets().count() > 0)
            data.dataset = engine->DataSets().at(0)->userName();
        p.bands = {header, data};
        m_t.pages.push_back(p);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("DS_toolbar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(addAction(bar, QStringLiteral("DS_save"), QStringLiteral("保存"), QKeySequence::Save), &QAction::triggered,
            this, &DesignerWindow::save);
    connect(addAction(bar, QStringLiteral("DS_preview"), QStringLiteral("预览")), &QAction::triggered, this,
            &DesignerWindow::preview);
    connect(addAction(bar, QStringLiteral("DS_pagesetup"), QStringLiteral("页面设置")), &QAction::triggered, this,
            &DesignerWindow::pageSetup);
    bar->addSeparator();
    connect(addAction(bar, QStringLiteral("DS_addmemo"), QStringLiteral("文本")), &QAction::triggered, this,
            [this] { addObject(ObjectKind::Memo); });
    connect(addAction(bar, QStringLiteral("DS_addline"), QStringLiteral("线条")), &QAction::triggered, this,
            [this] { addObject(ObjectKind::Line); });
    connect(addAction(bar, QStringLiteral("DS_addrect"), QStringLiteral("矩形")), &QAction::triggered, this,
            [this] { addObject(ObjectKind::Rect); });
    connect(addAction(bar, QStringLiteral("DS_addpicture"), QStringLiteral("图片")), &QAction::triggered, this,
            [this] { addObject(ObjectKind::Picture); });
    connect(addAction(bar, QStringLiteral("DS_addbarcode"), QStringLiteral("条码")), &QAction::triggered, this,
            [this] { addObject(ObjectKind::Barcode); });
    auto *bandMenu = new QMenu(this);
    for (BandKind k : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::MasterData, BandKind::Footer, BandKind::PageFooter})
        bandMenu->addAction(bandKindCaption(k), this, [this, k] { addBand(k); });
    QAction *bandAct = addAction(bar, QStringLiteral("DS_addband"), QStringLiteral("区域"));
    bandAct->setMenu(bandMenu);
    // InstantPopup opens the band menu as soon as the button is clicked.
    if (auto *tb = qobject_cast<QToolButton *>(bar->widgetForAction(bandAct)))
        tb->setPopupMode(QToolButton::InstantPopup);
    bar->addSeparator();
    connect(addAction(bar, QStringLiteral("DS_delete"), QStringLiteral("删除")), &QAction::triggered, this,
            &DesignerWindow::deleteSelection);
    bar->addSeparator();
    m_pages = new QComboBox;
    m_pages->setObjectName(QStringLiteral("DS_pages"));
    m_pages->setAccessibleName(QStringLiteral("页"));
    for (const Page &p : m_t.pages)
        m_pages->addItem(p.name);
    bar->addWidget(m_pages);
    // The page selector is shown only when there is more than one page.
    m_pages->setVisible(m_t.pages.size() > 1);
    auto *zoom = new QComboBox;
    zoom->setObjectName(QStringLiteral("DS_zoom"));
    zoom->setAccessibleName(QStringLiteral("缩放"));
    for (int z : {50, 75, 100, 150, 200})
        zoom->addItem(QStringLiteral("%1%").arg(z), z);
    // Index 2 is the 100% entry; each entry carries its percentage as data for the zoom handler.
    zoom->setCurrentIndex(2);
    bar->addWidget(zoom);
    bar->addSeparator();
    connect(addAction(bar, QStringLiteral("DS_close"), QStringLiteral("关闭")), &QAction::triggered, this,
            &DesignerWindow::reject);
    layout->addWidget(bar);

    auto *split = new QSplitter;
    auto *left = new QSplitter(Qt::Vertical);
    m_tree = new QTreeWidget;
    m_tree->setObjectName(QStringLiteral("DS_tree"));
    m_tree->setAccessibleName(QStringLiteral("报表结构"));
    m_tree->setHeaderLabel(QStringLiteral("报表结构"));
    left->addWidget(m_tree);
    m_fields = new QListWidget;
    m_fields->setObjectName(QStringLiteral("DS_fields"));
    m_fields->setAccessibleName(QStringLiteral("数据字段"));
    m_fields->setToolTip(QStringLiteral("双击插入字段"));
    m_fields->setContextMenuPolicy(Qt::CustomContextMenu);
    // Every alias of every dataset is listed as ds."alias". UserRole holds the field expression
    // and UserRole+1 its SUM expression.
    for (DataSet *ds : engine->DataSets().items())
        for (const QString &alias : ds->fieldAliases()) {
            auto *it = new QListWidgetItem(QStringLiteral("%1.\"%2\"").arg(ds->userName(), alias));
            it->setData(Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(ds->userName(), alias));
            it->setData(Qt::UserRole + 1, QStringLiteral("[SUM(%1.\"%2\")]").arg(ds->userName(), alias));
            m_fields->addItem(it);
        }
    // These system entries get only a UserRole expression, so the context menu offers no total for
    // them.
    for (const auto &[text, expr] : {std::pair{QStringLiteral("页码"), QStringLiteral("[Page]")},
                                     std::pair{QStringLiteral("总页数"), QStringLiteral("[TotalPages]")},
                                     std::pair{QStringLiteral("行号"), QStringLiteral("[Line]")}}) {
        auto *it = new QListWidgetItem(QStringLiteral("%1 %2").arg(text, expr));
        it->setData(Qt::UserRole, expr);
        m_fields->addItem(it);
    }
    auto *fieldsBox = new QWidget;
    auto *fbl = new QVBoxLayout(fieldsBox);
    fbl->setContentsMargins(0, 0, 0, 0);
    auto *fieldsLabel = new QLabel(QStringLiteral("数据字段（双击插入）"));
    fieldsLabel->setBuddy(m_fields);
    fbl->addWidget(fieldsLabel);
    fbl->addWidget(m_fields);
    left->addWidget(fieldsBox);
    split->addWidget(left);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("DS_scroll"));
    m_canvas = new DesignCanvas;
    m_scroll->setWidget(m_canvas);
    m_scroll->setBackgroundRole(QPalette::Dark);
    split->addWidget(m_scroll);

    auto *inspectorScroll = new QScrollArea;
    inspectorScroll->setWidgetResizable(true);
    auto *inspector = new QWidget;
    inspector->setObjectName(QStringLiteral("DS_inspector"));
    buildInspector(inspector);
    inspectorScroll->setWidget(inspector);
    split->addWidget(inspectorScroll);
    // Only the canvas column takes extra width when the dialog grows.
    split->setStretchFactor(1, 1);
    split->setSizes({220, 720, 280});
    layout->addWidget(split, 1);

    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("DS_status"));
    m_status->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(m_status);

    // The canvas edits m_t's current page directly through this pointer, so setPage is called
    // again whenever the current page changes.
    m_canvas->setPage(&page());
    // The canvas already shows this selection, so only the tree and the inspector are refreshed.
    connect(m_canvas, &DesignCanvas::selectionChanged, this, [this](const DesignSelection &s) {
        m_sel = s;
        rebuildTree();
        loadInspector();
    });
    // Any canvas edit marks the template dirty and refreshes the inspector's figures.
    connect(m_canvas, &DesignCanvas::changed, this, [this] {
        m_dirty = true;
        loadInspector();
    });
    connect(m_canvas, &DesignCanvas::deleteRequested, this, &DesignerWindow::deleteSelection);
    connect(m_canvas, &DesignCanvas::editText, this, [this](int b, int o) {
        // Selecting first makes the inspector show the object being edited.
        select({b, o});
        ReportObject *obj = selectedObject();
        if (!obj || (obj->kind != ObjectKind::Memo && obj->kind != ObjectKind::Barcode))
            return;
        bool ok = false;
        const QString t = QInputDialog::getMultiLineText(this, QStringLiteral("编辑文本"), QStringLiteral("文本（可含字段表达式）"),
                                                         obj->text, &ok);
        if (ok) {
            obj->text = t;
            markChanged();
            loadInspector();
        }
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *it) {
        // rebuildTree sets m_loading while it clears and refills the tree, so the item changes
        // that causes are ignored here. Items store the band in UserRole and the object, or -1 for
        // the band, in UserRole+1.
        if (!it || m_loading)
            return;
        const DesignSelection s{it->data(0, Qt::UserRole).toInt(), it->data(0, Qt::UserRole + 1).toInt()};
        if (!(s == m_sel)) {
            m_sel = s;
            m_canvas->setSelection(s);
            loadInspector();
        }
    });
    connect(m_fields, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem *it) { insertField(it->data(Qt::UserRole).toString()); });
    connect(m_fields, &QListWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QListWidgetItem *it = m_fields->itemAt(pos);
        if (!it)
            return;
        QMenu menu(this);
        menu.addAction(QStringLiteral("插入字段"), this, [this, it] { insertField(it->data(Qt::UserRole).toString()); });
        // Only dataset fields carry a SUM expression, so only they offer 插入合计.
        if (it->data(Qt::UserRole + 1).isValid())
            menu.addAction(QStringLiteral("插入合计"), this, [this, it] { insertField(it->data(Qt::UserRole + 1).toString()); });
        menu.exec(m_fields->viewport()->mapToGlobal(pos));
    });
    connect(m_pages, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i < 0)
            return;
        m_pageIndex = i;
        // The old selection indexes another page, so it is cleared before the canvas switches.
        m_sel = {};
        m_canvas->setPage(&page());
        rebuildTree();
        loadInspector();
    });
    connect(zoom, &QComboBox::currentIndexChanged, this, [this, zoom](int i) {
        // Pixels per millimetre = percent / 100 × logical DPI / 25.4 mm per inch; at 96 DPI and
        // 100% that is about 3.78.
        m_canvas->setScale(zoom->itemData(i).toInt() / 100.0 * logicalDpiX() / 25.4);
    });
    // The initial scale is set directly, because the zoom combo got its index before this handler
    // was connected.
    m_canvas->setScale(logicalDpiX() / 25.4);
    rebuildTree();
    loadInspector();
}

void DesignerWindow::buildInspector(QWidget *host)
{
    auto *v = new QVBoxLayout(host);
    auto label = [](const QString &t, QWidget *buddy) {
        auto *l = new QLabel(t);
        l->setBuddy(buddy);
        return l;
    };
    // Millimetre spin boxes with one decimal and 0.5 mm steps; with keyboard tracking off, typed
    // values apply only once committed rather than on each key.
    auto spin = [](const QString &name, double lo, double hi) {
        auto *s = new QDoubleSpinBox;
        s->setObjectName(name);
        s->setRange(lo, hi);
        s->setDecimals(1);
        s->setSingleStep(0.5);
        s->setSuffix(QStringLiteral(" mm"));
        s->setKeyboardTracking(false);
        return s;
    };
    auto check = [](const QString &name, const QString &text) {
        auto *c = new QCheckBox(text);
        c->setObjectName(name);
        return c;
    };

    m_pageBox = new QGroupBox(QStringLiteral("页面"));
    auto *pl = new QVBoxLayout(m_pageBox);
    m_pageInfo = new QLabel;
    m_pageInfo->setObjectName(QStringLiteral("DS_pageinfo"));
    m_pageInfo->setWordWrap(true);
    pl->addWidget(m_pageInfo);
    auto *setupBtn = new QPushButton(QStringLiteral("页面设置…"));
    setupBtn->setObjectName(QStringLiteral("DS_pagesetupbutton"));
    pl->addWidget(setupBtn);
    connect(setupBtn, &QPushButton::clicked, this, &DesignerWindow::pageSetup);
    v->addWidget(m_pageBox);

    m_geomBox = new QGroupBox(QStringLiteral("对象"));
    auto *gf = new QFormLayout(m_geomBox);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("DS_name"));
    m_left = spin(QStringLiteral("DS_left"), -1000, 5000);
    m_top = spin(QStringLiteral("DS_top"), -1000, 5000);
    // Width and height may go down to -5000 so lines can keep a negative direction.
    m_width = spin(QStringLiteral("DS_width"), -5000, 5000);
    m_height = spin(QStringLiteral("DS_height"), -5000, 5000);
    gf->addRow(label(QStringLiteral("名称"), m_name), m_name);
    gf->addRow(label(QStringLiteral("左"), m_left), m_left);
    gf->addRow(label(QStringLiteral("上"), m_top), m_top);
    gf->addRow(label(QStringLiteral("宽"), m_width), m_width);
    gf->addRow(label(QStringLiteral("高"), m_height), m_height);
    v->addWidget(m_geomBox);

    m_textBox = new QGroupBox(QStringLiteral("文字与格式"));
    auto *tf = new QFormLayout(m_textBox);
    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("DS_text"));
    m_text->setAccessibleName(QStringLiteral("文本内容"));
    m_text->setMaximumHeight(90);
    tf->addRow(label(QStringLiteral("内容"), m_text), m_text);
    m_fontBtn = new QPushButton;
    m_fontBtn->setObjectName(QStringLiteral("DS_font"));
    tf->addRow(label(QStringLiteral("字体"), m_fontBtn), m_fontBtn);
    m_colorBtn = new QPushButton(QStringLiteral("文字颜色…"));
    m_colorBtn->setObjectName(QStringLiteral("DS_color"));
    tf->addRow(QString(), m_colorBtn);
    m_align = new QComboBox;
    m_align->setObjectName(QStringLiteral("DS_align"));
    m_align->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    tf->addRow(label(QStringLiteral("水平"), m_align), m_align);
    m_valign = new QComboBox;
    m_valign->setObjectName(QStringLiteral("DS_valign"));
    m_valign->addItems({QStringLiteral("顶端"), QStringLiteral("居中"), QStringLiteral("底端")});
    tf->addRow(label(QStringLiteral("垂直"), m_valign), m_valign);
    m_wrap = check(QStringLiteral("DS_wrap"), QStringLiteral("自动换行"));
    tf->addRow(QString(), m_wrap);
    m_format = new QLineEdit;
    m_format->setObjectName(QStringLiteral("DS_format"));
    m_format->setPlaceholderText(QStringLiteral("如 0.00 或 yyyy-MM-dd"));
    tf->addRow(label(QStringLiteral("格式"), m_format), m_format);
    v->addWidget(m_textBox);

    m_frameBox = new QGroupBox(QStringLiteral("边框与背景"));
    auto *ff = new QFormLayout(m_frameBox);
    auto *sides = new QWidget;
    auto *sl = new QHBoxLayout(sides);
    sl->setContentsMargins(0, 0, 0, 0);
    m_frameL = check(QStringLiteral("DS_frameleft"), QStringLiteral("左"));
    m_frameT = check(QStringLiteral("DS_frametop"), QStringLiteral("上"));
    m_frameR = check(QStringLiteral("DS_frameright"), QStringLiteral("右"));
    m_frameB = check(QStringLiteral("DS_framebottom"), QStringLiteral("下"));
    for (QCheckBox *c : {m_frameL, m_frameT, m_frameR, m_frameB})
        sl->addWidget(c);
    ff->addRow(QStringLiteral("边框"), sides);
    m_frameWidth = spin(QStringLiteral("DS_framewidth"), 0, 20);
    m_frameWidth->setDecimals(2);
    m_frameWidth->setSingleStep(0.1);
    ff->addRow(label(QStringLiteral("线宽"), m_frameWidth), m_frameWidth);
    m_frameColorBtn = new QPushButton(QStringLiteral("线条颜色…"));
    m_frameColorBtn->setObjectName(QStringLiteral("DS_framecolor"));
    ff->addRow(QString(), m_frameColorBtn);
    m_dashed = check(QStringLiteral("DS_dashed"), QStringLiteral("虚线"));
    ff->addRow(QString(), m_dashed);
    m_fillBtn = new QPushButton(QStringLiteral("背景色…"));
    m_fillBtn->setObjectName(QStringLiteral("DS_fill"));
    m_noFill = check(QStringLiteral("DS_nofill"), QStringLiteral("无背景"));
    ff->addRow(m_noFill, m_fillBtn);
    v->addWidget(m_frameBox);

    m_barcodeBox = new QGroupBox(QStringLiteral("条码"));
    auto *bf = new QFormLayout(m_barcodeBox);
    m_barcodeType = new QComboBox;
    m_barcodeType->setObjectName(QStringLiteral("DS_barcodetype"));
    m_barcodeType->addItem(QStringLiteral("Code 128"), QStringLiteral("code128"));
    m_barcodeType->addItem(QStringLiteral("Code 39"), QStringLiteral("code39"));
    m_barcodeType->addItem(QStringLiteral("EAN-13"), QStringLiteral("ean13"));
    m_barcodeType->addItem(QStringLiteral("QR 码"), QStringLiteral("qr"));
    bf->addRow(label(QStringLiteral("类型"), m_barcodeType), m_barcodeType);
    m_showText = check(QStringLiteral("DS_showtext"), QStringLiteral("显示文字"));
    bf->addRow(QString(), m_showText);
    v->addWidget(m_barcodeBox);

    m_pictureBox = new QGroupBox(QStringLiteral("图片"));
    auto *pf = new QFormLayout(m_pictureBox);
    m_loadPicture = new QPushButton(QStringLiteral("载入图片…"));
    m_loadPicture->setObjectName(QStringLiteral("DS_loadpicture"));
    pf->addRow(m_loadPicture);
    m_keepAspect = check(QStringLiteral("DS_keepaspect"), QStringLiteral("保持比例"));
    pf->addRow(m_keepAspect);
    v->addWidget(m_pictureBox);

    m_bandBox = new QGroupBox(QStringLiteral("区域"));
    auto *bdf = new QFormLayout(m_bandBox);
    m_bandName = new QLineEdit;
    m_bandName->setObjectName(QStringLiteral("DS_bandname"));
    bdf->addRow(label(QStringLiteral("名称"), m_bandName), m_bandName);
    m_bandHeight = spin(QStringLiteral("DS_bandheight"), 0, 5000);
    bdf->addRow(label(QStringLiteral("高度"), m_bandHeight), m_bandHeight);
    m_bandDataset = new QComboBox;
    m_bandDataset->setObjectName(QStringLiteral("DS_banddataset"));
    // The first entry carries an empty name, letting a band have no dataset.
    m_bandDataset->addItem(QStringLiteral("（无）"), QString());
    for (DataSet *ds : m_engine->DataSets().items())
        m_bandDataset->addItem(ds->userName(), ds->userName());
    bdf->addRow(label(QStringLiteral("数据集"), m_bandDataset), m_bandDataset);
    m_newPage = check(QStringLiteral("DS_newpage"), QStringLiteral("每行另起一页"));
    bdf->addRow(QString(), m_newPage);
    v->addWidget(m_bandBox);
    v->addStretch(1);

    // Every widget signal ends here, ignored while m_loading is set, because loadInspector's
    // setters fire these same signals.
    auto apply = [this] { if (!m_loading) applyInspector(); };
    connect(m_name, &QLineEdit::editingFinished, this, apply);
    for (QDoubleSpinBox *s : {m_left, m_top, m_width, m_height, m_frameWidth, m_bandHeight})
        connect(s, &QDoubleSpinBox::valueChanged, this, apply);
    connect(m_text, &QPlainTextEdit::textChanged, this, apply);
    for (QComboBox *c : {m_align, m_valign, m_barcodeType, m_bandDataset})
        connect(c, &QComboBox::currentIndexChanged, this, apply);
    for (QCheckBox *c : {m_wrap, m_frameL, m_frameT, m_frameR, m_frameB, m_noFill, m_dashed, m_showText, m_keepAspect, m_newPage})
        connect(c, &QCheckBox::toggled, this, apply);
    connect(m_format, &QLineEdit::editingFinished, this, apply);
    connect(m_bandName, &QLineEdit::editingFinished, this, apply);

    connect(m_fontBtn, &QPushButton::clicked, this, [this] {
        ReportObject *o = selectedObject();
        if (!o)
            return;
        // The dialog starts from the object's font. A chosen size that is not positive (a font set
        // in pixels reports -1 points) keeps the old size.
        QFont f(o->font.family);
        f.setPointSizeF(o->font.size);
        f.setBold(o->font.bold);
        f.setItalic(o->font.italic);
        f.setUnderline(o->font.underline);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, f, this, QStringLiteral("字体"));
        if (!ok)
            return;
        o->font.family = chosen.family();
        o->font.size = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : o->font.size;
        o->font.bold = chosen.bold();
        o->font.italic = chosen.italic();
        o->font.underline = chosen.underline();
        markChanged();
        loadInspector();
    });
    // member returns a reference to the colour being edited. The dialog starts from white when the
    // colour is unset, and a cancelled dialog returns an invalid colour, which leaves it
    // unchanged.
    auto colorPicker = [this](QPushButton *btn, auto member) {
        connect(btn, &QPushButton::clicked, this, [this, member] {
            ReportObject *o = selectedObject();
            if (!o)
                return;
            QColor &c = member(*o);
            const QColor chosen = QColorDialog::getColor(c.isValid() ? c : QColor(Qt::white), this);
            if (!chosen.isValid())
                return;
            c = chosen;
            markChanged();
            loadInspector();
        });
    };
    colorPicker(m_colorBtn, [](ReportObject &o) -> QColor & { return o.font.color; });
    colorPicker(m_frameColorBtn, [](ReportObject &o) -> QColor & { return o.frameColor; });
    colorPicker(m_fillBtn, [](ReportObject &o) -> QColor & { return o.fill; });
    connect(m_loadPicture, &QPushButton::clicked, this, [this] {
        ReportObject *o = selectedObject();
        if (!o || o->kind != ObjectKind::Picture)
            return;
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("载入图片"), QString(),
                                                          QStringLiteral("图片 (*.png *.jpg *.jpeg)"));
        if (path.isEmpty())
            return;
        QFile f(path);
        QByteArray data;
        if (f.open(QIODevice::ReadOnly))
            data = f.readAll();
        // An unreadable, empty or undecodable file is refused with a message, and the object keeps
        // its old image.
        if (data.isEmpty() || QImage::fromData(data).isNull()) {
            ui::showMessage(ui::BoxKind::Error, QStringLiteral("文件“%1”不是 PNG 或 JPEG 图片。").arg(QFileInfo(path).fileName()));
            return;
        }
        o->imageData = data;
        markChanged();
    });
}

ReportObject *DesignerWindow::selectedObject()
{
    Band *b = selectedBand();
    // Null when there is no band or the object index is past the band's end, so every caller copes
    // with a selection that no longer matches the page.
    if (!b || m_sel.object < 0 || m_sel.object >= int(b->objects.size()))
        return nullptr;
    return &b->objects[size_t(m_sel.object)];
}

Band *DesignerWindow::selectedBand()
{
    if (m_sel.band < 0 || m_sel.band >= int(page().bands.size()))
        return nullptr;
    return &page().bands[size_t(m_sel.band)];
}

void DesignerWindow::loadInspector()
{
    m_loading = true;
    ReportObject *o = selectedObject();
    Band *b = selectedBand();
    // The page box shows when nothing is selected, the band box for a band alone, and the object
    // groups by kind: text for memos and barcodes, frame for memos, lines and rectangles.
    m_pageBox->setVisible(!o && !b);
    m_geomBox->setVisible(o);
    m_textBox->setVisible(o && (o->kind == ObjectKind::Memo || o->kind == ObjectKind::Barcode));
    m_frameBox->setVisible(o && o->kind != ObjectKind::Picture && o->kind != ObjectKind::Barcode);
    m_barcodeBox->setVisible(o && o->kind == ObjectKind::Barcode);
    m_pictureBox->setVisible(o && o->kind == ObjectKind::Picture);
    m_bandBox->setVisible(b && !o);
    if (o) {
        m_geomBox->setTitle(objectCaption(o->kind));
        m_name->setText(o->name);
        m_left->setValue(o->rect.left());
        m_top->setValue(o->rect.top());
        m_width->setValue(o->rect.width());
        m_height->setValue(o->rect.height());
        // The text is replaced only when it differs, since setPlainText would reset the editor's
        // cursor and undo history.
        if (m_text->toPlainText() != o->text)
            m_text->setPlainText(o->text);
        const bool memo = o->kind == ObjectKind::Memo;
        for (QWidget *w : std::initializer_list<QWidget *>{m_align, m_valign, m_wrap, m_format})
            w->setEnabled(memo);
        m_fontBtn->setText(QStringLiteral("%1 %2pt%3%4").arg(o->font.family).arg(o->font.size)
                               .arg(o->font.bold ? QStringLiteral(" 粗") : QString())
                               .arg(o->font.italic ? QStringLiteral(" 斜") : QString()));
        // Centre is tested before right, and anything else counts as left; the vertical test works
        // the same way.
        m_align->setCurrentIndex(o->hAlign & Qt::AlignHCenter ? 1 : o->hAlign & Qt::AlignRight ? 2 : 0);
        m_valign->setCurrentIndex(o->vAlign & Qt::AlignVCenter ? 1 : o->vAlign & Qt::AlignBottom ? 2 : 0);
        m_wrap->setChecked(o->wordWrap);
        m_format->setText(o->format);
        const bool sides = o->kind == ObjectKind::Memo;
        for (QCheckBox *c : {m_frameL, m_frameT, m_frameR, m_frameB})
            c->setEnabled(sides);
        m_frameL->setChecked(o->frame & FrameSide::Left);
        m_frameT->setChecked(o->frame & FrameSide::Top);
        m_frameR->setChecked(o->frame & FrameSide::Right);
        m_frameB->setChecked(o->frame & FrameSide::Bottom);
        m_frameWidth->setValue(o->frameWidth);
        m_dashed->setEnabled(o->kind == ObjectKind::Line);
        m_dashed->setChecked(o->dashed);
        m_noFill->setEnabled(o->kind != ObjectKind::Line);
        m_fillBtn->setEnabled(o->kind != ObjectKind::Line);
        m_noFill->setChecked(!o->fill.isValid());
        // A barcode type not in the list shows the first entry, because findData gives -1.
        m_barcodeType->setCurrentIndex(std::max(0, m_barcodeType->findData(o->barcodeType)));
        m_showText->setChecked(o->showText);
        m_keepAspect->setChecked(o->keepAspect);
        m_status->setText(QStringLiteral("%1  左 %2  上 %3  宽 %4  高 %5 (mm)").arg(o->name).arg(o->rect.left())
                              .arg(o->rect.top()).arg(o->rect.width()).arg(o->rect.height()));
    } else if (b) {
        m_bandBox->setTitle(bandKindCaption(b->kind));
        m_bandName->setText(b->name);
        m_bandHeight->setValue(b->height);
        const bool master = b->kind == BandKind::MasterData;
        m_bandDataset->setEnabled(master);
        m_newPage->setEnabled(master);
        // A band dataset the engine does not have is added as an entry, so it is shown and kept on
        // apply instead of falling back to (none).
        int i = m_bandDataset->findData(b->dataset);
        if (i < 0 && !b->dataset.isEmpty()) {
            m_bandDataset->addItem(b->dataset, b->dataset);
            i = m_bandDataset->count() - 1;
        }
        m_bandDataset->setCurrentIndex(std::max(0, i));
        m_newPage->setChecked(b->startNewPage);
        m_status->setText(QStringLiteral("%1  高 %2 mm").arg(b->name).arg(b->height));
    } else {
        const Page &p = page();
        const QString paper = p.paper == u"custom" ? QStringLiteral("自定义") : p.paper;
        m_pageInfo->setText(QStringLiteral("纸张：%1，%2 × %3 mm，%4\n页边距：左 %5  上 %6  右 %7  下 %8 mm\n\n"
                                           "点击页面上的对象或区域即可编辑它的属性；双击文本可编辑内容。")
                                .arg(paper).arg(p.size().width()).arg(p.size().height())
                                .arg(p.landscape ? QStringLiteral("横向") : QStringLiteral("纵向"))
                                .arg(p.margins.left()).arg(p.margins.top()).arg(p.margins.right()).arg(p.margins.bottom()));
        m_status->setText(QStringLiteral("%1  纸张 %2 × %3 mm").arg(p.name).arg(p.size().width()).arg(p.size().height()));
    }
    m_loading = false;
}

void DesignerWindow::applyInspector()
{
    // Every widget is written back, not just the one that changed, including those disabled for
    // this kind; frame sides are kept only for memos.
    if (ReportObject *o = selectedObject()) {
        const QString newName = m_name->text().trimmed();
        if (newName != o->name) {
            const ReportObject *other = m_t.findObject(newName);
            // An empty name, or one another object anywhere in the template already has, is
            // refused, and the field is reset under m_loading so its signal does not apply again.
            if (newName.isEmpty() || (other && other != o)) {
                ui::showMessage(ui::BoxKind::Error, newName.isEmpty() ? QStringLiteral("对象名不能为空！")
                                                                      : QStringLiteral("对象名 %1 已经存在！").arg(newName));
                m_loading = true;
                m_name->setText(o->name);
                m_loading = false;
            } else {
                o->name = newName;
                rebuildTree();
            }
        }
        QRectF r(m_left->value(), m_top->value(), m_width->value(), m_height->value());
        // Boxes take sizes clamped at 0 here, while lines keep negative sizes.
        if (o->kind != ObjectKind::Line)
            r = QRectF(r.x(), r.y(), std::max(0.0, r.width()), std::max(0.0, r.height()));
        o->rect = r;
        o->text = m_text->toPlainText();
        o->hAlign = m_align->currentIndex() == 1 ? Qt::AlignHCenter : m_align->currentIndex() == 2 ? Qt::AlignRight : Qt::AlignLeft;
        o->vAlign = m_valign->currentIndex() == 1 ? Qt::AlignVCenter : m_valign->currentIndex() == 2 ? Qt::AlignBottom : Qt::AlignTop;
        o->wordWrap = m_wrap->isChecked();
        o->format = m_format->text().trimmed();
        if (o->kind == ObjectKind::Memo)
            o->frame = (m_frameL->isChecked() ? FrameSide::Left : 0) | (m_frameT->isChecked() ? FrameSide::Top : 0)
                       | (m_frameR->isChecked() ? FrameSide::Right : 0) | (m_frameB->isChecked() ? FrameSide::Bottom : 0);
        o->frameWidth = m_frameWidth->value();
        o->dashed = m_dashed->isChecked();
        // 无背景 clears the fill. Unchecking it on an object with no fill gives a white fill, so
        // there is a colour to change; lines never get one.
        if (m_noFill->isChecked())
            o->fill = QColor();
        else if (!o->fill.isValid() && o->kind != ObjectKind::Line)
            o->fill = QColor(Qt::white);
        o->barcodeType = m_barcodeType->currentData().toString();
        o->showText = m_showText->isChecked();
        o->keepAspect = m_keepAspect->isChecked();
        m_status->setText(QStringLiteral("%1  左 %2  上 %3  宽 %4  高 %5 (mm)").arg(o->name).arg(o->rect.left())
                              .arg(o->rect.top()).arg(o->rect.width()).arg(o->rect.height()));
    } else if (Band *b = selectedBand()) {
        const QString newName = m_bandName->text().trimmed();
        // An empty band name is ignored and the old name kept; band names are not checked for
        // clashes here.
        if (!newName.isEmpty() && newName != b->name) {
            b->name = newName;
            rebuildTree();
        }
        b->height = m_bandHeight->value();
        if (b->kind == BandKind::MasterData) {
            b->dataset = m_bandDataset->currentData().toString();
            b->startNewPage = m_newPage->isChecked();
        }
        // A new band height changes the canvas size.
        m_canvas->updateGeometry();
        m_canvas->adjustSize();
    }
    markChanged();
}

void DesignerWindow::markChanged()
{
    m_dirty = true;
    m_canvas->update();
}

void DesignerWindow::rebuildTree()
{
    m_loading = true;
    // The tree is rebuilt from scratch, and the item for m_sel is made current again under
    // m_loading.
    m_tree->clear();
    QTreeWidgetItem *current = nullptr;
    for (int b = 0; b < int(page().bands.size()); ++b) {
        const Band &band = page().bands[size_t(b)];
        auto *bi = new QTreeWidgetItem(m_tree, {QStringLiteral("%1：%2").arg(bandKindCaption(band.kind), band.name)});
        bi->setData(0, Qt::UserRole, b);
        bi->setData(0, Qt::UserRole + 1, -1);
        if (m_sel.band == b && m_sel.object < 0)
            current = bi;
        for (int i = 0; i < int(band.objects.size()); ++i) {
            const ReportObject &o = band.objects[size_t(i)];
            auto *oi = new QTreeWidgetItem(bi, {QStringLiteral("%1 %2").arg(objectCaption(o.kind), o.name)});
            oi->setData(0, Qt::UserRole, b);
            oi->setData(0, Qt::UserRole + 1, i);
            if (m_sel.band == b && m_sel.object == i)
                current = oi;
        }
    }
    m_tree->expandAll();
    if (current)
        m_tree->setCurrentItem(current);
    m_loading = false;
}

bool DesignerWindow::selectObject(const QString &name)
{
    // Only the current page is searched, ignoring case; the first match is selected.
    for (int b = 0; b < int(page().bands.size()); ++b)
        for (int i = 0; i < int(page().bands[size_t(b)].objects.size()); ++i)
            if (page().bands[size_t(b)].objects[size_t(i)].name.compare(name, Qt::CaseInsensitive) == 0) {
                select({b, i});
                return true;
            }
    return false;
}

void DesignerWindow::select(const DesignSelection &s)
{
    m_sel = s;
    m_canvas->setSelection(s);
    rebuildTree();
    loadInspector();
}

QString DesignerWindow::uniqueName(const QString &prefix) const
{
    const QStringList names = m_t.objectNames();
    // The smallest n from 1 whose name no object and no band on any page has, ignoring case; with
    // Memo1 and Memo2 taken, Memo3. The loop ends because the names are finite.
    for (int n = 1;; ++n) {
        const QString candidate = prefix + QString::number(n);
        bool used = false;
        for (const QString &x : names)
            if (x.compare(candidate, Qt::CaseInsensitive) == 0)
                used = true;
        for (const Page &p : m_t.pages)
            for (const Band &b : p.bands)
                if (b.name.compare(candidate, Qt::CaseInsensitive) == 0)
                    used = true;
        if (!used)
            return candidate;
    }
}

void DesignerWindow::addObject(ObjectKind kind)
{
    if (page().bands.empty()) {
        ui::showMessage(ui::BoxKind::Error, QStringLiteral("请先添加一个区域！"));
        return;
    }
    // The object goes into the selected band, else the first MasterData band, else band 0.
    int band = m_sel.band;
    if (band < 0) {
        band = 0;
        for (int i = 0; i < int(page().bands.size()); ++i)
            if (page().bands[size_t(i)].kind == BandKind::MasterData) {
                band = i;
                break;
            }
    }
    ReportObject o;
    o.kind = kind;
    o.name = uniqueName(namePrefix(kind));
    switch (kind) {
    case ObjectKind::Memo:
        // Default rects are in millimetres from the band's top-left; a new memo shows its own name
        // as text.
        o.rect = QRectF(2, 1, 30, 6);
        o.text = o.name;
        break;
    case ObjectKind::Line:
        // Height 0 makes a horizontal line.
        o.rect = QRectF(2, 1, 40, 0);
        break;
    case ObjectKind::Rect:
        o.rect = QRectF(2, 1, 30, 15);
        break;
    case ObjectKind::Picture: {
        // A picture needs its file first; cancelling or choosing a bad file adds nothing.
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("载入图片"), QString(),
                                                          QStringLiteral("图片 (*.png *.jpg *.jpeg)"));
        if (path.isEmpty())
            return;
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            o.imageData = f.readAll();
        if (o.imageData.isEmpty() || QImage::fromData(o.imageData).isNull()) {
            ui::showMessage(ui::BoxKind::Error, QStringLiteral("文件“%1”不是 PNG 或 JPEG 图片。").arg(QFileInfo(path).fileName()));
            return;
        }
        o.rect = QRectF(2, 1, 30, 30);
        break;
    }
    case ObjectKind::Barcode:
        o.rect = QRectF(2, 1, 50, 15);
        // A barcode defaults to the first field of the first dataset, or to sample digits when
        // there is none.
        if (m_engine->DataSets().count() > 0 && !m_engine->DataSets().at(0)->fieldAliases().isEmpty()) {
            DataSet *ds = m_engine->DataSets().at(0);
            o.text = QStringLiteral("[%1.\"%2\"]").arg(ds->userName(), ds->fieldAliases().first());
        } else {
            o.text = QStringLiteral("1234567890");
        }
        break;
    }
    Band &b = page().bands[size_t(band)];
    // The top moves up so the object fits in the band: top = min(1, max(0, height - max(h, 1))).
    // In an 8 mm band a 15 mm rectangle gets top 0, while a 6 mm memo keeps top 1.
    o.rect.moveTop(std::min(o.rect.top(), std::max(0.0, b.height - std::max(o.rect.height(), 1.0))));
    b.objects.push_back(o);
    markChanged();
    select({band, int(b.objects.size()) - 1});
}

void DesignerWindow::addBand(BandKind kind)
{
    auto &bands = page().bands;
    // A page may have one report title, one page header and one page footer, while data and footer
    // bands may repeat.
    if (kind == BandKind::ReportTitle || kind == BandKind::PageHeader || kind == BandKind::PageFooter)
        for (const Band &b : bands)
            if (b.kind == kind) {
                ui::showMessage(ui::BoxKind::Error, QStringLiteral("每页只能有一个%1区域！").arg(bandKindCaption(kind)));
                return;
            }
    Band nb;
    nb.kind = kind;
    nb.name = uniqueName(bandPrefix(kind));
    // Data bands start at 8 mm, all others at 10 mm.
    nb.height = kind == BandKind::MasterData ? 8 : 10;
    if (kind == BandKind::MasterData && m_engine->DataSets().count() > 0)
        nb.dataset = m_engine->DataSets().at(0)->userName();
    // Bands keep the order in which they print.
    auto rank = [](BandKind k) {
        switch (k) {
        case BandKind::ReportTitle: return 0;
        case BandKind::PageHeader: return 1;
        case BandKind::MasterData:
        case BandKind::Footer: return 2;
        case BandKind::PageFooter: return 3;
        }
        return 2;
    };
    // The band goes before the first band of a higher rank, so after all bands of its own rank:
    // adding a Footer to [PageHeader, MasterData, PageFooter] puts it at index 2.
    size_t pos = bands.size();
    for (size_t i = 0; i < bands.size(); ++i)
        if (rank(bands[i].kind) > rank(kind)) {
            pos = i;
            break;
        }
    bands.insert(bands.begin() + long(pos), nb);
    markChanged();
    m_canvas->updateGeometry();
    m_canvas->adjustSize();
    select({int(pos), -1});
}

void DesignerWindow::deleteSelection()
{
    Band *b = selectedBand();
    if (!b)
        return;
    // An object is deleted without asking, and its band stays selected.
    if (m_sel.object >= 0) {
        b->objects.erase(b->objects.begin() + m_sel.object);
        markChanged();
        select({m_sel.band, -1});
        return;
    }
    // A band takes all its objects with it, so the user is asked first.
    if (ui::showMessage(ui::BoxKind::Question, QStringLiteral("删除区域 %1 和其中的全部对象吗？").arg(b->name)) != ui::IdYes)
        return;
    page().bands.erase(page().bands.begin() + m_sel.band);
    markChanged();
    m_canvas->updateGeometry();
    m_canvas->adjustSize();
    select({});
}

void DesignerWindow::insertField(const QString &expression)
{
    if (expression.isEmpty())
        return;
    ReportObject *o = selectedObject();
    // With the text editor focused, the expression goes in at its cursor and reaches the object
    // through textChanged; otherwise it is appended to the memo's text.
    if (o && o->kind == ObjectKind::Memo) {
        if (m_text->hasFocus()) {
            m_text->insertPlainText(expression);   // applied through textChanged
        } else {
            o->text += expression;
            markChanged();
            loadInspector();
        }
        return;
    }
    if (o && o->kind == ObjectKind::Barcode) {
        // A barcode holds one value, so the expression replaces its text.
        o->text = expression;
        markChanged();
        loadInspector();
        return;
    }
    // addObject selects the new memo, so selectedObject returns it here; if the memo could not be
    // added, nothing is inserted.
    addObject(ObjectKind::Memo);
    if (ReportObject *m = selectedObject()) {
        m->text = expression;
        loadInspector();
    }
}

void DesignerWindow::pageSetup()
{
    PageSetupDialog dlg(page(), this);
    if (dlg.exec() != QDialog::Accepted)
        return;
    // On accept the whole page is replaced; the canvas is pointed at it again and the selection
    // cleared, since its bands may have changed.
    page() = dlg.result();
    m_canvas->setPage(&page());
    m_sel = {};
    markChanged();
    rebuildTree();
    loadInspector();
}

void DesignerWindow::preview()
{
    PreparedReport pages;
    QString error;
    // The preview runs the edited copy with the engine's datasets and memo overrides, so unsaved
    // edits show without changing the engine.
    if (!Report::prepareTemplate(m_t, m_engine->DataSets(), m_engine->memoOverrides(), &pages, &error)) {
        ui::showMessage(ui::BoxKind::Error, QStringLiteral("报表无法生成：%1").arg(error));
        return;
    }
    PreviewWindow w(pages, nullptr, this);
    w.exec();
}

bool DesignerWindow::save()
{
    QString path = m_engine->fileName();
    if (path.isEmpty()) {
        path = QFileDialog::getSaveFileName(this, QStringLiteral("保存报表"), m_t.name + QStringLiteral(".fr3"),
                                            QStringLiteral("报表 (*.fr3)"));
        if (path.isEmpty())
            return false;
    }
    // The engine takes m_t only for the write; if writing fails it gets its previous template
    // back, and m_dirty stays set.
    const Template keep = m_engine->templ();
    m_engine->setTemplate(m_t);
    if (!m_engine->SaveToFile(path)) {
        m_engine->setTemplate(keep);
        return false;
    }
    m_dirty = false;
    m_status->setText(QStringLiteral("已保存到 %1").arg(QDir::toNativeSeparators(path)));
    return true;
}

void DesignerWindow::reject()
{
    // Yes saves first and keeps the dialog open if the save fails or is cancelled; any other
    // answer closes and drops the edits.
    if (m_dirty) {
        if (ui::showMessage(ui::BoxKind::Question, QStringLiteral("报表已修改，是否保存？")) == ui::IdYes && !save())
            return;
    }
    QDialog::reject();
}

} // namespace report
