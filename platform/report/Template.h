#pragma once
// The report template: pages with their paper, bands stacked on each page and
// the objects inside each band. All lengths are millimetres. The template is
// stored as XML of our own (the files keep their ".fr3" names):
//
//   <report name="...">
//     <page name="Page1" paper="A4|A5|B5|A3|Letter|custom" width=".." height=".."
//           orientation="portrait|landscape" left=".." top=".." right=".." bottom="..">
//       <band type="title|pageHeader|masterData|footer|pageFooter" name=".." height=".."
//             dataset=".." newPage="1" stretch="1">
//         <memo name=".." left top width height font size bold italic underline color
//               align="left|center|right" valign="top|center|bottom" wrap="1"
//               frame="ltrb" frameWidth frameColor fill format shrink="1">text</memo>
//         <line .. lineWidth color style="solid|dash"/>
//         <rect .. frameWidth frameColor fill/>
//         <picture .. keepAspect="1">base64 PNG or JPEG</picture>
//         <barcode .. type="code128|code39|ean13|qr" showText="1">expression</barcode>
//       </band>
//     </page>
//   </report>
//
// Objects are placed relative to their band; a band starts at the page's
// left margin. Templates hold no script.
//
// A memo with shrink="1" prints its text in a smaller font when the filled
// text does not fit its box at the design size. A title, master-data or
// footer band with stretch="1" grows as high as its wrapping memos need;
// the objects that reach its bottom edge grow with it, so the cells of a
// row keep their frames lined up.
#include <QByteArray>
#include <QColor>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace report {

enum class ObjectKind { Memo, Line, Rect, Picture, Barcode };
enum class BandKind { ReportTitle, PageHeader, MasterData, Footer, PageFooter };

// The sides of a memo's frame.
namespace FrameSide {
constexpr int Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15;
}

// The font every template object starts with; Chinese text needs a CJK face.
QString defaultFontFamily();

struct FontSpec {
    QString family = defaultFontFamily();
    double size = 10.5;             // points
    bool bold = false, italic = false, underline = false;
    QColor color = Qt::black;
    bool operator==(const FontSpec &) const = default;
};

struct ReportObject {
    ObjectKind kind = ObjectKind::Memo;
    QString name;
    QRectF rect;                    // mm, relative to the band (prepared pages: to the paper)

    // memo: design text with [expressions]; barcode: the expression of its content
    QString text;
    FontSpec font;
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignTop;
    bool wordWrap = true;
    QString format;                 // "0.00", "#,##0.00" for numbers; "yyyy-MM-dd" for dates
    bool shrinkToFit = false;       // memo: smaller font when the text does not fit
    int frame = 0;                  // FrameSide bits (memo); rect: any bit draws the outline
    double frameWidth = 0.2;        // mm; also the pen of a line
    QColor frameColor = Qt::black;  // also the colour of a line
    QColor fill;                    // invalid: transparent
    bool dashed = false;            // line

    QByteArray imageData;           // picture: PNG or JPEG bytes
    bool keepAspect = true;

    QString barcodeType = QStringLiteral("code128");
    bool showText = true;

    bool operator==(const ReportObject &) const = default;
};

struct Band {
    BandKind kind = BandKind::MasterData;
    QString name;
    double height = 10;             // mm
    QString dataset;                // master data: the dataset's user name (empty: one pass)
    bool startNewPage = false;      // master data: every row after the first on a new page
    bool stretch = false;           // title, master data, footer: grows to hold wrapped text
    std::vector<ReportObject> objects;
    bool operator==(const Band &) const = default;
};

struct PaperSize {
    QString name;                   // "A4" ... or "custom"
    QSizeF size;                    // mm, portrait
};
// The named paper sizes offered by the page setup.
const std::vector<PaperSize> &namedPaperSizes();

struct Page {
    QString name = QStringLiteral("Page1");
    QString paper = QStringLiteral("A4");
    QSizeF customSize{210, 297};    // mm, used when paper is "custom"
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};
    std::vector<Band> bands;

    QSizeF paperSize() const;       // portrait paper, mm
    QSizeF size() const;            // as printed (landscape swaps), mm
    double bandWidth() const { return size().width() - margins.left() - margins.right(); }
    bool operator==(const Page &) const = default;
};

struct Template {
    QString name;
    std::vector<Page> pages;

    bool isEmpty() const { return pages.empty(); }
    ReportObject *findObject(const QString &name);
    const ReportObject *findObject(const QString &name) const;
    // Every object name of the template.
    QStringList objectNames() const;

    // Reads a template. On failure returns false and the reason (with the
    // line number) in *error; *out is left empty.
    static bool parse(const QByteArray &xml, Template *out, QString *error);
    QByteArray toXml() const;
    bool operator==(const Template &) const = default;
};

QString bandKindName(BandKind kind);        // the XML name: "masterData"
QString bandKindCaption(BandKind kind);     // the designer's caption: "主数据"
QString objectKindName(ObjectKind kind);    // "memo"

// Object XML, shared with the prepared-report files. readObject is called
// on the object's start element and leaves the reader on its end element.
void writeObject(QXmlStreamWriter &w, const ReportObject &o);
bool readObject(QXmlStreamReader &r, ReportObject *o, QString *error);
bool isObjectElement(QStringView name);
// "At line n: ..." for a reader error.
QString xmlError(const QXmlStreamReader &r, const QString &what);

} // namespace report
