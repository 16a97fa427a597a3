/*
 * Draws prepared report objects with a QPainter, with positions in millimetres scaled by a
 * pixels-per-mm factor and offset by an origin; paintPage calls paintObject, which dispatches to
 * the memo, picture, line, rectangle and barcode painters. The preview, the printer and a 1200 dpi
 * in-memory PDF writer all use this path. Memo text is measured at the same 1200 dpi to decide
 * fit, to shrink fonts and to list overflowing memos. After rendering, fixPdfTextMaps rewrites the
 * PDF's bfrange text maps so radical glyphs extract as ideographs and tabs as spaces before the
 * bytes are written through SafeFile. Decoded images, font metrics and radical maps are kept in
 * function-local static caches.
 */
#include "platform/report/Render.h"
#include "platform/text/SafeFile.h"

#include <QBuffer>
#include <QCache>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>

#include <zint.h>

using namespace text;

namespace report {

namespace {

// A lowercase name containing "serif" anywhere (even "sans serif"), "song", "ming" or the listed
// CJK characters counts as serif. The DejaVu families are returned only if installed, checked once
// per process; empty means no Latin substitute.
QString latinFamilyFor(const QString &family)
{
    static const bool sans = QFontDatabase::hasFamily(QStringLiteral("DejaVu Sans"));
    static const bool serif = QFontDatabase::hasFamily(QStringLiteral("DejaVu Serif"));
    const QString f = family.toLower();
    const bool isSerif = f.contains(u"serif") || f.contains(u"song") || f.contains(u"宋") || f.contains(u"仿宋")
                         || f.contains(u"楷") || f.contains(u"ming");
    if (isSerif && serif)
        return QStringLiteral("DejaVu Serif");
    if (sans)
        return QStringLiteral("DejaVu Sans");
    return {};
}

// Example: (10, 20, 30, 5) mm at s = 4 with origin (12, 12) becomes (52, 92, 120, 20) px.
QRectF mmRect(const QRectF &mm, double s, QPointF origin)
{
    return QRectF(origin.x() + mm.x() * s, origin.y() + mm.y() * s, mm.width() * s, mm.height() * s);
}

// Square caps and miter joins make separately drawn frame sides meet fully at the corners.
QPen mmPen(double widthMm, const QColor &c, double s, bool dashed = false)
{
    QPen pen(c);
    pen.setWidthF(std::max(widthMm * s, 0.0));
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::MiterJoin);
    if (dashed)
        pen.setStyle(Qt::DashLine);
    return pen;
}

// The key combines the data hash with its length. An undecodable image is cached as a null image
// so it is not decoded again. The cache is emptied wholesale once it holds more than 64 entries,
// and a later insert can invalidate the returned reference, so callers use it immediately.
const QImage &cachedImage(const QByteArray &data)
{
    static QHash<size_t, QImage> cache;
    const size_t key = qHash(data) ^ size_t(data.size());
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() > 64)
            cache.clear();
        it = cache.insert(key, QImage::fromData(data));
    }
    return *it;
}

// The padding between a memo's frame and its text, mm.
constexpr double kPadX = 0.5, kPadY = 0.25;

// Inset by the padding converted to pixels: at s = 4, 2 px on the left and right and 1 px on the
// top and bottom.
QRectF memoInnerRect(const QRectF &r, double s)
{
    return r.adjusted(kPadX * s, kPadY * s, -kPadX * s, -kPadY * s);
}

// Shared by painting and measuring so both lay the text out with the same alignment and wrapping.
int memoTextFlags(const ReportObject &o)
{
    int flags = int(o.hAlign | o.vAlign);
    if (o.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

// Fill, then text, then frame, so the frame lines are drawn on top of the text.
void paintMemo(QPainter &p, const ReportObject &o, const QRectF &r, double s)
{
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    if (!o.text.isEmpty()) {
        p.save();
        // Text is clipped to the box grown by half a pixel, so glyphs touching the edge are kept
        // but overflow is cut.
        p.setClipRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
        // The font is sized for this painter's device DPI, so the text keeps its millimetre size
        // on screen, printer or PDF.
        p.setFont(deviceFont(o.font, s, p.device()));
        p.setPen(o.font.color);
        p.drawText(memoInnerRect(r, s), memoTextFlags(o), o.text);
        p.restore();
    }
    // Each side is drawn only when its bit is set in the frame flags.
    if (o.frame && o.frameWidth > 0) {
        p.save();
        p.setPen(mmPen(o.frameWidth, o.frameColor, s));
        if (o.frame & FrameSide::Left) p.drawLine(r.topLeft(), r.bottomLeft());
        if (o.frame & FrameSide::Top) p.drawLine(r.topLeft(), r.topRight());
        if (o.frame & FrameSide::Right) p.drawLine(r.topRight(), r.bottomRight());
        if (o.frame & FrameSide::Bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        p.restore();
    }
}

void paintPicture(QPainter &p, const ReportObject &o, const QRectF &r)
{
    if (o.imageData.isEmpty())
        return;
    const QImage &img = cachedImage(o.imageData);
    if (img.isNull())
        return;
    QRectF target = r;
    // With keepAspect the image is scaled to fit and centred: a 200×100 image in a 50×50 box
    // becomes 50×25, placed 12.5 down from the top.
    if (o.keepAspect && img.width() > 0 && img.height() > 0) {
        QSizeF sz = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
        target = QRectF(r.center() - QPointF(sz.width() / 2, sz.height() / 2), sz);
    }
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, img);
    p.restore();
}

// Unknown type names fall back to Code 128.
int symbologyOf(const QString &type)
{
    if (type == u"code39") return BARCODE_CODE39;
    if (type == u"ean13") return BARCODE_EANX;
    if (type == u"qr") return BARCODE_QRCODE;
    return BARCODE_CODE128;
}

struct SymbolDeleter {
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

Symbol encodeSymbol(const QString &type, const QString &text, QString *error)
{
    // UNICODE_MODE takes UTF-8 input. Human-readable text is turned off because paintBarcode draws
    // its own text line.
    Symbol s(ZBarcode_Create());
    if (!s) {
        if (error) *error = QStringLiteral("内存不足");
        return {};
    }
    s->symbology = symbologyOf(type);
    s->input_mode = UNICODE_MODE;
    s->show_hrt = 0;
    const QByteArray data = text.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(s.get(), reinterpret_cast<const unsigned char *>(data.constData()),
                                                     int(data.size()), 0);
    // Return codes below ZINT_ERROR are warnings and are accepted; a missing vector also counts as
    // failure, since painting needs the vector output.
    if (rc >= ZINT_ERROR || !s->vector) {
        if (error) *error = QString::fromUtf8(s->errtxt);
        return {};
    }
    return s;
}

} // namespace

// Point size = size × 25.4 × pxPerMm / dpi. At true scale (pxPerMm = dpi/25.4) this is the spec
// size; at 96 dpi and 200 % it is double. A null device assumes 72 dpi, and the size never drops
// below 0.1.
QFont deviceFont(const FontSpec &f, double pxPerMm, const QPaintDevice *device)
{
    QFont font;
    const QString latin = latinFamilyFor(f.family);
    if (latin.isEmpty())
        font.setFamily(f.family);
    else
        font.setFamilies({latin, f.family});
    const double dpi = device ? device->logicalDpiY() : 72.0;
    font.setPointSizeF(std::max(f.size * 25.4 * pxPerMm / dpi, 0.1));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Hinting and kerning are off so glyph advances scale with the size and the layout matches
    // across screen, printer and PDF.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    return font;
}

// Encodes and throws the symbol away, so the result and the error text match what painting would
// meet.
bool barcodeEncodable(const QString &type, const QString &text, QString *error)
{
    return bool(encodeSymbol(type, text, error));
}

bool paintBarcode(QPainter &p, const QRectF &rect, const QString &type, const QString &text,
                  bool showText, const QFont &font, const QColor &color)
{
    // An empty text or an empty box draws nothing and counts as success.
    if (text.isEmpty() || rect.width() <= 0 || rect.height() <= 0)
        return true;
    QString error;
    Symbol s = encodeSymbol(type, text, &error);
    p.save();
    // An encoding failure draws a red crossed box with a cosmetic (zero-width) pen and returns
    // false.
    if (!s) {
        p.setPen(QPen(Qt::red, 0));
        p.drawRect(rect);
        p.drawLine(rect.topLeft(), rect.bottomRight());
        p.drawLine(rect.topRight(), rect.bottomLeft());
        p.restore();
        return false;
    }
    const bool twoD = s->symbology == BARCODE_QRCODE;
    QRectF bars = rect;
    double textH = 0;
    // Linear codes reserve one font line below the bars for the text, but drop it when that line
    // would take more than half the box height.
    if (showText && !twoD) {
        textH = QFontMetricsF(font, p.device()).height();
        if (textH > rect.height() * 0.5)
            textH = 0;
        bars.setHeight(rect.height() - textH);
    }
    const zint_vector *v = s->vector;
    double sx = bars.width() / v->width;
    double sy = bars.height() / v->height;
    QPointF o = bars.topLeft();
    // QR codes use one scale for both axes and are centred; linear bars are stretched to fill both
    // dimensions.
    if (twoD) {
        const double k = std::min(sx, sy);
        o += QPointF((bars.width() - v->width * k) / 2, (bars.height() - v->height * k) / 2);
        sx = sy = k;
    }
    // Antialiasing is off so the bar edges stay sharp.
    p.setRenderHint(QPainter::Antialiasing, false);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next)
        p.fillRect(QRectF(o.x() + r->x * sx, o.y() + r->y * sy, r->width * sx, r->height * sy), color);
    if (textH > 0) {
        p.setFont(font);
        p.setPen(color);
        p.drawText(QRectF(rect.left(), bars.bottom(), rect.width(), textH), Qt::AlignHCenter | Qt::AlignVCenter, text);
    }
    p.restore();
    return true;
}

void paintObject(QPainter &p, const ReportObject &o, double s, QPointF origin)
{
    const QRectF r = mmRect(o.rect, s, origin);
    switch (o.kind) {
    case ObjectKind::Memo:
        paintMemo(p, o, r, s);
        break;
    case ObjectKind::Line:
        p.save();
        p.setPen(mmPen(o.frameWidth, o.frameColor, s, o.dashed));
        // A line runs from the rect's top-left to its bottom-right, so a zero height gives a
        // horizontal line and a zero width a vertical one.
        p.drawLine(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top() + r.height()));
        p.restore();
        break;
    case ObjectKind::Rect:
        p.save();
        if (o.fill.isValid())
            p.fillRect(r, o.fill);
        if (o.frameWidth > 0) {
            p.setPen(mmPen(o.frameWidth, o.frameColor, s));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
        }
        p.restore();
        break;
    case ObjectKind::Picture:
        paintPicture(p, o, r);
        break;
    case ObjectKind::Barcode:
        paintBarcode(p, r, o.barcodeType, o.text, o.showText, deviceFont(o.font, s, p.device()), o.font.color);
        break;
    }
}

// White paper is filled only when asked; exportPdf and printPages pass false and leave the paper
// unpainted.
void paintPage(QPainter &p, const PreparedPage &page, double s, QPointF origin, bool paper)
{
    if (paper)
        p.fillRect(QRectF(origin, page.size() * s), Qt::white);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (const ReportObject &o : page.objects)
        paintObject(p, o, s, origin);
    p.restore();
}

namespace {

// The resolution texts are measured at: that of the PDF export.
constexpr int kMeasureDpi = 1200;

const QPaintDevice *measureDevice()
{
    static const QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        // 1200 dpi is about 47244 dots per metre; this 1×1 image only supplies that resolution to
        // the font metrics.
        const int dpm = int(std::lround(kMeasureDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

// Slack for rounding between devices, mm.
constexpr double kFitSlack = 0.02;

} // namespace

// Returns the size in mm the memo's text needs, including padding; empty text needs nothing.
QSizeF memoTextSize(const ReportObject &o)
{
    if (o.text.isEmpty())
        return {};
    const double s = kMeasureDpi / 25.4;
    // Long lists measure the same few fonts on every row.
    static QHash<QString, QFontMetricsF> metrics;
    // One metrics object is cached per family, size, bold, italic and underline; the cache is
    // emptied once it holds more than 256 entries.
    const QString key = o.font.family + u'|' + QString::number(o.font.size) + u'|' + QChar(u'0' + o.font.bold)
                        + QChar(u'0' + o.font.italic) + QChar(u'0' + o.font.underline);
    auto it = metrics.find(key);
    if (it == metrics.end()) {
        if (metrics.size() > 256)
            metrics.clear();
        it = metrics.insert(key, QFontMetricsF(deviceFont(o.font, s, measureDevice()), measureDevice()));
    }
    const QFontMetricsF &fm = *it;
    if (!o.wordWrap && !o.text.contains(u'\n'))   // one line: its advance, without a text layout
        return QSizeF(fm.horizontalAdvance(o.text) / s + 2 * kPadX, fm.height() / s + 2 * kPadY);
    // Wrapped or multi-line text is laid out in the memo's own inner box at the measuring scale,
    // at least 1 px in each dimension.
    const QRectF inner = memoInnerRect(QRectF(QPointF(0, 0), o.rect.size() * s), s);
    const QRectF box(0, 0, std::max(inner.width(), 1.0), std::max(inner.height(), 1.0));
    const QRectF used = fm.boundingRect(box, memoTextFlags(o), o.text);
    return QSizeF(used.width() / s + 2 * kPadX, used.height() / s + 2 * kPadY);
}

bool memoTextFits(const ReportObject &o)
{
    // Non-memo objects and empty memos always fit; the slack absorbs sub-0.02 mm rounding.
    if (o.kind != ObjectKind::Memo || o.text.isEmpty())
        return true;
    const QSizeF need = memoTextSize(o);
    return need.width() <= o.rect.width() + kFitSlack && need.height() <= o.rect.height() + kFitSlack;
}

// Only memos flagged shrinkToFit change, and a memo whose text already fits keeps its size. probe
// is the memo 2 % narrower, and every later fit test uses probe.
void shrinkMemoToFit(ReportObject &o)
{
    if (!o.shrinkToFit || o.kind != ObjectKind::Memo)
        return;
    // Screens and printers round glyph advances differently from the PDF
    // resolution: a shrunk text keeps 2 % of its box's width spare.
    ReportObject probe = o;
    probe.rect.setWidth(o.rect.width() * 0.98);
    if (memoTextFits(o))
        return;
    if (!o.wordWrap) {
        // One line grows with its font: start at the size that should just fit.
        const double need = memoTextSize(o).width() - 2 * kPadX;
        const double room = probe.rect.width() - 2 * kPadX;
        if (need > 0 && room > 0) {
            // Scales the font by room/need and rounds down to a quarter point, plus one step: size
            // 10, room 40, need 50 gives floor(32)/4 + 0.25 = 8.25, kept within kMinShrinkFontSize
            // and the original size.
            const double guess = std::floor(o.font.size * room / need * 4) / 4 + 0.25;
            probe.font.size = std::clamp(guess, kMinShrinkFontSize, o.font.size);
            if (memoTextFits(probe)) {
                o.font.size = probe.font.size;
                return;
            }
        }
    }
    // Steps down a quarter point at a time from probe's current size. The epsilon lets a size just
    // above the minimum reach it despite floating-point error. If nothing fits, the smallest step
    // reached is kept.
    while (probe.font.size - 0.25 >= kMinShrinkFontSize - 1e-9) {
        probe.font.size -= 0.25;
        if (memoTextFits(probe))
            break;
    }
    o.font.size = probe.font.size;
}

// Lists memos whose text does not fit their box or whose box reaches past the paper; page numbers
// are 1-based.
std::vector<Overflow> overflowingMemos(const PreparedReport &r)
{
    std::vector<Overflow> out;
    for (size_t i = 0; i < r.pages.size(); ++i) {
        // A box that runs off the paper (a row taller than the page) is cut by its edge.
        const QRectF paper(QPointF(0, 0), r.pages[i].size());
        for (const ReportObject &o : r.pages[i].objects)
            if (o.kind == ObjectKind::Memo && !o.text.isEmpty()
                && (!memoTextFits(o) || !paper.adjusted(-kFitSlack, -kFitSlack, kFitSlack, kFitSlack).contains(o.rect)))
                out.push_back({int(i) + 1, o.name, o.text, o.rect, memoTextSize(o)});
    }
    return out;
}

namespace {

// Always includes the default family; duplicates are removed and the order is unspecified.
QStringList familiesOf(const PreparedReport &r)
{
    QSet<QString> set;
    set.insert(defaultFontFamily());
    for (const PreparedPage &pg : r.pages)
        for (const ReportObject &o : pg.objects)
            set.insert(o.font.family);
    return QStringList(set.begin(), set.end());
}

// Printing uses the paper size plus the landscape flag, while the PDF uses the page size as
// portrait. ExactMatch keeps custom sizes instead of snapping them to a standard size; margins are
// zero so painting starts at the paper corner.
QPageLayout layoutOf(const PreparedPage &pg, bool asPrinted)
{
    const QSizeF paper = asPrinted ? pg.size() : pg.paper;
    const QPageLayout::Orientation orient = (!asPrinted && pg.landscape) ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(QPageSize(paper, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), orient,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

} // namespace

bool exportPdf(const PreparedReport &r, const QString &path, QString *error)
{
    if (r.pages.empty()) {
        *error = QStringLiteral("没有可导出的页面");
        return false;
    }
    QByteArray bytes;
    {
        QBuffer buf(&bytes);
        buf.open(QIODevice::WriteOnly);
        // Rendering goes to an in-memory buffer, so the file is written only after all pages are
        // drawn and the text maps are rewritten.
        QPdfWriter w(&buf);
        // 1200 dpi matches kMeasureDpi, so memos measured as fitting also fit in the PDF.
        w.setResolution(1200);
        w.setCreator(QStringLiteral("freight"));
        w.setTitle(r.name);
        w.setPageLayout(layoutOf(r.pages.front(), true));
        QPainter p;
        if (!p.begin(&w)) {
            *error = QStringLiteral("无法生成 PDF");
            return false;
        }
        const double s = w.resolution() / 25.4;
        for (size_t i = 0; i < r.pages.size(); ++i) {
            // Each later page's layout is set before newPage, so pages of different sizes come out
            // at their own size.
            if (i > 0) {
                w.setPageLayout(layoutOf(r.pages[i], true));
                w.newPage();
            }
            paintPage(p, r.pages[i], s, {}, false);
        }
        p.end();
    }
    fixPdfTextMaps(bytes, familiesOf(r));
    return SafeFile::writeAll(path, bytes, error);
}

bool printPages(QPrinter &printer, const PreparedReport &r, int from, int to, QString *error)
{
    // Limits the 1-based range to the report: 3–10 on 5 pages prints 3–5, and 6–8 reports no
    // pages.
    from = std::max(from, 1);
    to = std::min(to, int(r.pages.size()));
    if (from > to) {
        *error = QStringLiteral("没有可打印的页面");
        return false;
    }
    // Full-page mode puts the painter's origin at the paper corner, matching the zero-margin
    // layouts.
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(r.pages[size_t(from - 1)], false));
    if (!r.name.isEmpty())
        printer.setDocName(r.name);
    QPainter p;
    if (!p.begin(&printer)) {
        *error = QStringLiteral("打印机无法开始打印");
        return false;
    }
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            printer.setPageLayout(layoutOf(r.pages[size_t(i - 1)], false));
            printer.newPage();
        }
        // The scale is read per page from the printer's resolution.
        const double s = printer.resolution() / 25.4;
        paintPage(p, r.pages[size_t(i - 1)], s, {}, false);
    }
    p.end();
    return true;
}

namespace {

// Radical -> ideograph for the glyphs a CJK face shares between them.
const QHash<ushort, ushort> &radicalMap(const QString &family)
{
    // For each family, maps every radical in U+2E80–U+2FDF to the first ideograph in U+4E00–U+9FFF
    // that uses the same glyph in that font. Glyph 0 (missing) is ignored. Results, including
    // empty maps for fonts that cannot be loaded, are cached per family for the process.
    static QHash<QString, QHash<ushort, ushort>> cache;
    auto it = cache.find(family);
    if (it != cache.end())
        return *it;
    QHash<ushort, ushort> map;
    const QRawFont raw = QRawFont::fromFont(QFont(family), QFontDatabase::SimplifiedChinese);
    if (raw.isValid()) {
        QString ideographs;
        for (uint c = 0x4E00; c <= 0x9FFF; ++c)
            ideographs += QChar(char16_t(c));
        const QList<quint32> ig = raw.glyphIndexesForString(ideographs);
        QHash<quint32, ushort> byGlyph;
        for (qsizetype i = 0; i < ig.size(); ++i)
            if (ig[i] != 0 && !byGlyph.contains(ig[i]))
                byGlyph.insert(ig[i], ushort(0x4E00 + i));
        QString radicals;
        for (uint c = 0x2E80; c <= 0x2FDF; ++c)
            radicals += QChar(char16_t(c));
        const QList<quint32> rg = raw.glyphIndexesForString(radicals);
        for (qsizetype i = 0; i < rg.size(); ++i)
            if (rg[i] != 0 && byGlyph.contains(rg[i]))
                map.insert(ushort(0x2E80 + i), byGlyph.value(rg[i]));
    }
    return *cache.insert(family, map);
}

// Rewrites the four hex digits in place as uppercase and zero-padded: tab becomes space, and
// mapped radicals become their ideographs. Keeping the byte length unchanged leaves the PDF's
// cross-reference offsets valid.
void fixHexToken(char *p, const QHash<ushort, ushort> &map)
{
    // p points at "<XXXX>"
    bool ok = false;
    const ushort v = QByteArray(p + 1, 4).toUShort(&ok, 16);
    if (!ok)
        return;
    ushort to = v;
    if (v == 0x0009)
        to = 0x0020;
    else if (const auto it = map.constFind(v); it != map.constEnd())
        to = *it;
    if (to != v) {
        const QByteArray hex = QByteArray::number(to, 16).toUpper().rightJustified(4, '0');
        memcpy(p + 1, hex.constData(), 4);
    }
}

} // namespace

void fixPdfTextMaps(QByteArray &pdf, const QStringList &families)
{
    // Merges every family's map; when families disagree on a radical, the first family listed
    // wins.
    QHash<ushort, ushort> map;
    for (const QString &f : families) {
        const QHash<ushort, ushort> &m = radicalMap(f);
        for (auto it = m.constBegin(); it != m.constEnd(); ++it)
            if (!map.contains(it.key()))
                map.insert(it.key(), it.value());
    }
    qsizetype pos = 0;
    // Scans each beginbfrange…endbfrange block line by line, starting after the keyword's line.
    while ((pos = pdf.indexOf("beginbfrange", pos)) >= 0) {
        const qsizetype end = pdf.indexOf("endbfrange", pos);
        if (end < 0)
            break;
        qsizetype line = pdf.indexOf('\n', pos) + 1;
        while (line > 0 && line < end) {
            qsizetype eol = pdf.indexOf('\n', line);
            if (eol < 0 || eol > end)
                eol = end;
            // Tokens of a line: <src> <src> then [<dst> ...] or <dst>.
            int token = 0;
            for (qsizetype i = line; i < eol; ++i) {
                if (pdf[i] != '<')
                    continue;
                const qsizetype close = pdf.indexOf('>', i);
                if (close < 0 || close > eol)
                    break;
                // The first two tokens are the source range and stay untouched; later tokens are
                // destinations, rewritten only when they hold exactly four hex digits.
                if (token >= 2 && close - i == 5)
                    fixHexToken(pdf.data() + i, map);
                ++token;
                i = close;
            }
            line = eol + 1;
        }
        pos = end;
    }
}

} // namespace report
