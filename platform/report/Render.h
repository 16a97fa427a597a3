#pragma once
// Drawing templates and prepared pages with QPainter: on the screen, on a
// printer and into PDF. Positions are millimetres, scaled by the device's
// pixels per millimetre.
#include "platform/report/Prepared.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <vector>

class QPainter;
class QPaintDevice;
class QPrinter;

namespace report {

// The font of an object at a scale: the size stays in points on paper.
// Latin letters and digits come from DejaVu, Chinese from the named CJK face.
QFont deviceFont(const FontSpec &f, double pxPerMm, const QPaintDevice *device);

// Draws one object whose rect (mm) is placed at origin (device pixels).
void paintObject(QPainter &p, const ReportObject &o, double pxPerMm, QPointF origin = {});
// Draws a prepared page (paper white, then the objects).
void paintPage(QPainter &p, const PreparedPage &page, double pxPerMm, QPointF origin = {}, bool paper = true);

// Draws a bar code into a device rect; false (and an error box drawn) when
// the text cannot be encoded in that symbology.
bool paintBarcode(QPainter &p, const QRectF &rect, const QString &type, const QString &text,
                  bool showText, const QFont &font, const QColor &color);
// Encodes text; false with zint's reason when it cannot.
bool barcodeEncodable(const QString &type, const QString &text, QString *error = nullptr);

// Measuring memo texts as paintObject lays them out, with the font metrics
// of the PDF resolution. Sizes are millimetres.
//
// The size the text of a memo takes inside its box's width (wrapping as
// the memo does); the box's own padding is included.
QSizeF memoTextSize(const ReportObject &o);
// Whether the whole text of a memo shows inside its box.
bool memoTextFits(const ReportObject &o);
// The smallest font size a shrinking memo goes down to, in points.
constexpr double kMinShrinkFontSize = 4.0;
// Makes a shrinking memo's font smaller, in quarter points, until its text
// fits or the size reaches kMinShrinkFontSize.
void shrinkMemoToFit(ReportObject &o);

// A memo of a prepared report whose text does not fit its box.
struct Overflow {
    int page = 0;                   // 1-based
    QString name;
    QString text;
    QRectF rect;                    // mm, on the paper
    QSizeF needed;                  // mm, what the text takes
};
// Every memo of the prepared pages whose text is cut by its box or whose
// box runs off the paper.
std::vector<Overflow> overflowingMemos(const PreparedReport &r);

// Writes every page into a PDF file; false with the reason.
bool exportPdf(const PreparedReport &r, const QString &path, QString *error);
// Prints pages from..to (1-based, inclusive) on a printer that is set up.
bool printPages(QPrinter &printer, const PreparedReport &r, int from, int to, QString *error);

// Qt's PDF writer maps a glyph that a CJK radical shares with an ideograph
// to the radical (人 comes out as ⼈) and a blank to a tab; this puts the
// ideograph and the blank back into the text maps of the PDF bytes.
void fixPdfTextMaps(QByteArray &pdf, const QStringList &families);

} // namespace report
