/*
 * Converts report templates between the in-memory page, band and object structs and their XML
 * form, and answers name and paper lookups on them. Template::parse walks the XML with one
 * QXmlStreamReader from <report> through <page> and <band> down to each object, which readObject
 * decodes. The attributes of every element pass through an Attrs checker that refuses unknown,
 * missing or malformed values and keeps only the first error, with its line number. toXml goes the
 * other way: it writes pages and bands itself and hands each object to writeObject, which leaves
 * out values equal to those of a default-constructed ReportObject.
 */
#include "platform/report/Template.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QImage>
#include <QSet>
#include <cmath>
#include <functional>

namespace report {

QString defaultFontFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

const std::vector<PaperSize> &namedPaperSizes()
{
    // Built once on first call and returned by reference. Sizes are portrait width by height in
    // millimetres, and the names are the spellings that parse's paper choice returns and toXml
    // writes.
    static const std::vector<PaperSize> sizes = {
        {QStringLiteral("A4"), {210, 297}},
        {QStringLiteral("A5"), {148, 210}},
        {QStringLiteral("A3"), {297, 420}},
        {QStringLiteral("B5"), {176, 250}},
        {QStringLiteral("Letter"), {215.9, 279.4}},
    };
    return sizes;
}

QSizeF Page::paperSize() const
{
    // Matches paper case-insensitively against the named sizes, so "a4" resolves like "A4".
    // "custom", or any name not in the list, falls back to customSize.
    for (const PaperSize &p : namedPaperSizes())
        if (p.name.compare(paper, Qt::CaseInsensitive) == 0)
            return p.size;
    return customSize;
}

QSizeF Page::size() const
{
    const QSizeF s = paperSize();
    // Landscape swaps the sides: A4 at 210×297 becomes 297×210, which bandWidth then uses.
    return landscape ? s.transposed() : s;
}

ReportObject *Template::findObject(const QString &name)
{
    // An empty name returns nullptr, so unnamed objects are never found.
    if (name.isEmpty())
        return nullptr;
    // Searches pages, then bands, then objects in order and returns the first case-insensitive
    // match. parse refuses names that differ only in case, so a parsed template has at most one
    // match. The pointer refers into a band's vector and goes stale once that vector is resized.
    for (Page &p : pages)
        for (Band &b : p.bands)
            for (ReportObject &o : b.objects)
                if (o.name.compare(name, Qt::CaseInsensitive) == 0)
                    return &o;
    return nullptr;
}

const ReportObject *Template::findObject(const QString &name) const
{
    // Reuses the mutable search; the object is only handed back as const.
    return const_cast<Template *>(this)->findObject(name);
}

QStringList Template::objectNames() const
{
    QStringList names;
    // Collects non-empty names in page, band and object order, keeping their original case.
    for (const Page &p : pages)
        for (const Band &b : p.bands)
            for (const ReportObject &o : b.objects)
                if (!o.name.isEmpty())
                    names << o.name;
    return names;
}

QString bandKindName(BandKind kind)
{
    // These strings are the band type values that parse accepts and toXml writes; parse maps text
    // back to a kind by comparing against this function.
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("title");
    case BandKind::PageHeader: return QStringLiteral("pageHeader");
    case BandKind::MasterData: return QStringLiteral("masterData");
    case BandKind::Footer: return QStringLiteral("footer");
    case BandKind::PageFooter: return QStringLiteral("pageFooter");
    }
    // Reached only for a value outside the enum, which yields an empty string.
    return {};
}

QString bandKindCaption(BandKind kind)
{
    // Captions for the designer; nothing in the XML reading or writing uses them.
    switch (kind) {
    case BandKind::ReportTitle: return QStringLiteral("报表标题");
    case BandKind::PageHeader: return QStringLiteral("页眉");
    case BandKind::MasterData: return QStringLiteral("主数据");
    case BandKind::Footer: return QStringLiteral("数据脚注");
    case BandKind::PageFooter: return QStringLiteral("页脚");
    }
    return {};
}

QString objectKindName(ObjectKind kind)
{
    // Element names for objects; readObject and isObjectElement compare against the same five
    // spellings.
    switch (kind) {
    case ObjectKind::Memo: return QStringLiteral("memo");
    case ObjectKind::Line: return QStringLiteral("line");
    case ObjectKind::Rect: return QStringLiteral("rect");
    case ObjectKind::Picture: return QStringLiteral("picture");
    case ObjectKind::Barcode: return QStringLiteral("barcode");
    }
    return {};
}

bool isObjectElement(QStringView name)
{
    // The match is case-sensitive, so <Memo> is not an object element and parse reports it as
    // unknown.
    return name == u"memo" || name == u"line" || name == u"rect" || name == u"picture" || name == u"barcode";
}

QString xmlError(const QXmlStreamReader &r, const QString &what)
{
    // Prefixes the message with the reader's current line number, so it must be called while the
    // reader still sits on the offending element.
    return QStringLiteral("第 %1 行：%2").arg(r.lineNumber()).arg(what);
}

namespace {

// The allowed barcode type values; choice returns the spelling from this list.
const QStringList kBarcodeTypes = {QStringLiteral("code128"), QStringLiteral("code39"),
                                   QStringLiteral("ean13"), QStringLiteral("qr")};

QString num(double v)
{
    // Hundredths of a millimetre are plenty; no trailing zeros.
    const double r = std::round(v * 100.0) / 100.0;
    // 'g' with 12 significant digits drops trailing zeros: 12.346 rounds to 1235/100 and is
    // written as "12.35", and 2.0 is written as "2". Mapping r == 0 to 0.0 turns a negative zero
    // into "0", so -0.001, which rounds to -0, is written as "0".
    return QString::number(r == 0 ? 0.0 : r, 'g', 12);
}

QString colorText(const QColor &c)
{
    // An invalid colour, meaning none or transparent, is written as "none", the spelling
    // parseColor reads back. Valid colours become #rrggbb, with alpha dropped.
    return c.isValid() ? c.name(QColor::HexRgb) : QStringLiteral("none");
}

bool parseColor(const QString &t, QColor *out)
{
    // "none" in any case yields an invalid QColor and succeeds.
    if (t.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0) {
        *out = QColor();
        return true;
    }
    // Only the seven-character #rrggbb form is accepted; named colours, #rgb and #aarrggbb are
    // refused.
    if (t.size() != 7 || t[0] != u'#')
        return false;
    bool ok = false;
    const uint v = t.mid(1).toUInt(&ok, 16);
    if (!ok)
        return false;
    *out = QColor(QRgb(0xff000000u | v));
    return true;
}

QString alignText(Qt::Alignment a)
{
    // Horizontal centre is tested first. Anything without centre or right reads as left, which is
    // readObject's default.
    if (a & Qt::AlignHCenter) return QStringLiteral("center");
    if (a & Qt::AlignRight) return QStringLiteral("right");
    return QStringLiteral("left");
}

QString valignText(Qt::Alignment a)
{
    // Vertical centre wins over bottom, and anything else becomes top, the default that readObject
    // uses.
    if (a & Qt::AlignVCenter) return QStringLiteral("center");
    if (a & Qt::AlignBottom) return QStringLiteral("bottom");
    return QStringLiteral("top");
}

QString frameText(int f)
{
    QString s;
    // Letters follow the fixed order l, t, r, b. Left|Bottom (9) gives "lb", All (15) gives
    // "ltrb", and 0 gives an empty string, which writeObject never writes.
    if (f & FrameSide::Left) s += u'l';
    if (f & FrameSide::Top) s += u't';
    if (f & FrameSide::Right) s += u'r';
    if (f & FrameSide::Bottom) s += u'b';
    return s;
}

// Reads the attributes of one element and refuses unknown ones, missing
// required ones and values of the wrong form.
class Attrs {
public:
    // Every attribute present must appear in allowed. An unknown one is recorded as the error
    // during construction, so callers only need to check error() once, after all their reads.
    Attrs(const QXmlStreamReader &r, QStringList allowed) : m_r(r), m_a(r.attributes()), m_allowed(std::move(allowed))
    {
        for (const QXmlStreamAttribute &a : m_a)
            if (!m_allowed.contains(a.name().toString()))
                fail(QStringLiteral("<%1> 没有属性 %2").arg(r.name().toString(), a.name().toString()));
    }
    bool has(const QString &n) const { return m_a.hasAttribute(n); }
    QString str(const QString &n, const QString &def = {}) const
    {
        // A missing attribute yields def; the value itself is not checked.
        return has(n) ? m_a.value(n).toString() : def;
    }
    // The range is inclusive. A missing required attribute fails, and a missing optional one
    // returns def. Text that is not a finite number, or that lies outside lo..hi, fails and
    // returns def so that parsing can go on: size="0.5" with lo 1 returns the default and records
    // the error.
    double number(const QString &n, double def, double lo, double hi, bool required = false)
    {
        if (!has(n)) {
            if (required)
                fail(QStringLiteral("<%1> 缺少属性 %2").arg(m_r.name().toString(), n));
            return def;
        }
        bool ok = false;
        const double v = m_a.value(n).toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < lo || v > hi) {
            fail(QStringLiteral("属性 %1 的值“%2”无效").arg(n, m_a.value(n).toString()));
            return def;
        }
        return v;
    }
    // Only 1, true, 0 and false are accepted, case-sensitively; "yes" or "TRUE" fails.
    bool flag(const QString &n, bool def)
    {
        if (!has(n))
            return def;
        const QString v = m_a.value(n).toString();
        if (v == u"1" || v == u"true") return true;
        if (v == u"0" || v == u"false") return false;
        fail(QStringLiteral("属性 %1 的值“%2”无效").arg(n, v));
        return def;
    }
    // The text must pass parseColor. "none" gives an invalid colour, which callers may still
    // refuse.
    QColor color(const QString &n, const QColor &def)
    {
        if (!has(n))
            return def;
        QColor c;
        if (!parseColor(m_a.value(n).toString(), &c)) {
            fail(QStringLiteral("属性 %1 的颜色“%2”无效").arg(n, m_a.value(n).toString()));
            return def;
        }
        return c;
    }
    // Compares case-insensitively but returns the option's own spelling. So paper="a4" yields
    // "A4", and later exact comparisons such as paper == "custom" hold.
    QString choice(const QString &n, const QStringList &options, const QString &def)
    {
        if (!has(n))
            return def;
        const QString v = m_a.value(n).toString();
        for (const QString &o : options)
            if (o.compare(v, Qt::CaseInsensitive) == 0)
                return o;
        fail(QStringLiteral("属性 %1 的值“%2”无效").arg(n, v));
        return def;
    }
    // Keeps only the first failure, with the line of the element being read, so later checks
    // cannot overwrite the message.
    void fail(const QString &what)
    {
        if (m_error.isEmpty())
            m_error = xmlError(m_r, what);
    }
    const QString &error() const { return m_error; }

private:
    // Held by reference, so an Attrs must not outlive the reader. Its errors carry the line where
    // the reader is when fail runs.
    const QXmlStreamReader &m_r;
    // A copy of the attributes taken at construction; every lookup reads from it.
    QXmlStreamAttributes m_a;
    QStringList m_allowed;
    QString m_error;
};

// Upper bound in millimetres for object positions and sizes and for band heights; positions may go
// as low as its negative.
constexpr double kMaxMm = 5000;

} // namespace

void writeObject(QXmlStreamWriter &w, const ReportObject &o)
{
    const ReportObject d;   // defaults are not written
    // The element name comes from objectKindName, and readObject maps it back to the kind.
    w.writeStartElement(objectKindName(o.kind));
    if (!o.name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), o.name);
    // Geometry is always written, because readObject requires all four values.
    w.writeAttribute(QStringLiteral("left"), num(o.rect.left()));
    w.writeAttribute(QStringLiteral("top"), num(o.rect.top()));
    w.writeAttribute(QStringLiteral("width"), num(o.rect.width()));
    w.writeAttribute(QStringLiteral("height"), num(o.rect.height()));
    // The font attributes are shared by memos and barcodes, the two kinds readObject reads a font
    // for. The flags are written only when set, since false is their default.
    auto fontAttrs = [&] {
        if (o.font.family != d.font.family) w.writeAttribute(QStringLiteral("font"), o.font.family);
        if (o.font.size != d.font.size) w.writeAttribute(QStringLiteral("size"), num(o.font.size));
        if (o.font.bold) w.writeAttribute(QStringLiteral("bold"), QStringLiteral("1"));
        if (o.font.italic) w.writeAttribute(QStringLiteral("italic"), QStringLiteral("1"));
        if (o.font.underline) w.writeAttribute(QStringLiteral("underline"), QStringLiteral("1"));
        if (o.font.color != d.font.color) w.writeAttribute(QStringLiteral("color"), colorText(o.font.color));
    };
    switch (o.kind) {
    case ObjectKind::Memo:
        fontAttrs();
        if (o.hAlign != d.hAlign) w.writeAttribute(QStringLiteral("align"), alignText(o.hAlign));
        if (o.vAlign != d.vAlign) w.writeAttribute(QStringLiteral("valign"), valignText(o.vAlign));
        if (o.wordWrap != d.wordWrap) w.writeAttribute(QStringLiteral("wrap"), o.wordWrap ? QStringLiteral("1") : QStringLiteral("0"));
        // frameWidth and frameColor are written only when some side is framed; with frame 0 they
        // are left out whatever their values.
        if (o.frame) w.writeAttribute(QStringLiteral("frame"), frameText(o.frame));
        if (o.frame && o.frameWidth != d.frameWidth) w.writeAttribute(QStringLiteral("frameWidth"), num(o.frameWidth));
        if (o.frame && o.frameColor != d.frameColor) w.writeAttribute(QStringLiteral("frameColor"), colorText(o.frameColor));
        // An invalid fill means no fill and is left out; readObject turns a missing fill back into
        // an invalid colour.
        if (o.fill.isValid()) w.writeAttribute(QStringLiteral("fill"), colorText(o.fill));
        if (!o.format.isEmpty()) w.writeAttribute(QStringLiteral("format"), o.format);
        if (o.shrinkToFit) w.writeAttribute(QStringLiteral("shrink"), QStringLiteral("1"));
        // The memo text becomes the element content, and the writer escapes markup characters in
        // it.
        w.writeCharacters(o.text);
        break;
    case ObjectKind::Line:
        // A line keeps its pen in frameWidth and frameColor but writes them as lineWidth and
        // color, the names readObject expects for lines.
        if (o.frameWidth != d.frameWidth) w.writeAttribute(QStringLiteral("lineWidth"), num(o.frameWidth));
        if (o.frameColor != d.frameColor) w.writeAttribute(QStringLiteral("color"), colorText(o.frameColor));
        if (o.dashed) w.writeAttribute(QStringLiteral("style"), QStringLiteral("dash"));
        break;
    case ObjectKind::Rect:
        if (o.frameWidth != d.frameWidth) w.writeAttribute(QStringLiteral("frameWidth"), num(o.frameWidth));
        if (o.frameColor != d.frameColor) w.writeAttribute(QStringLiteral("frameColor"), colorText(o.frameColor));
        if (o.fill.isValid()) w.writeAttribute(QStringLiteral("fill"), colorText(o.fill));
        break;
    case ObjectKind::Picture:
        if (o.keepAspect != d.keepAspect) w.writeAttribute(QStringLiteral("keepAspect"), o.keepAspect ? QStringLiteral("1") : QStringLiteral("0"));
        // The image bytes go out as Base64 text; readObject trims it before decoding.
        w.writeCharacters(QString::fromLatin1(o.imageData.toBase64()));
        break;
    case ObjectKind::Barcode:
        fontAttrs();
        if (o.barcodeType != d.barcodeType) w.writeAttribute(QStringLiteral("type"), o.barcodeType);
        if (o.showText != d.showText) w.writeAttribute(QStringLiteral("showText"), o.showText ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeCharacters(o.text);
        break;
    }
    w.writeEndElement();
}

bool readObject(QXmlStreamReader &r, ReportObject *o, QString *error)
{
    // Must be called on an object's start element. The element name picks the kind and the list of
    // attributes that Attrs will accept.
    const QString el = r.name().toString();
    QStringList allowed = {QStringLiteral("name"), QStringLiteral("left"), QStringLiteral("top"),
                           QStringLiteral("width"), QStringLiteral("height")};
    const QStringList fontNames = {QStringLiteral("font"), QStringLiteral("size"), QStringLiteral("bold"),
                                   QStringLiteral("italic"), QStringLiteral("underline"), QStringLiteral("color")};
    // Values are filled into d, starting from defaults, and copied to *o only after every check
    // passes, so *o is untouched on failure.
    ReportObject d;
    if (el == u"memo") {
        d.kind = ObjectKind::Memo;
        allowed << fontNames << QStringLiteral("align") << QStringLiteral("valign") << QStringLiteral("wrap")
                << QStringLiteral("frame") << QStringLiteral("frameWidth") << QStringLiteral("frameColor")
                << QStringLiteral("fill") << QStringLiteral("format") << QStringLiteral("shrink");
    } else if (el == u"line") {
        d.kind = ObjectKind::Line;
        allowed << QStringLiteral("lineWidth") << QStringLiteral("color") << QStringLiteral("style");
    } else if (el == u"rect") {
        d.kind = ObjectKind::Rect;
        allowed << QStringLiteral("frameWidth") << QStringLiteral("frameColor") << QStringLiteral("fill");
    } else if (el == u"picture") {
        d.kind = ObjectKind::Picture;
        allowed << QStringLiteral("keepAspect");
    } else if (el == u"barcode") {
        d.kind = ObjectKind::Barcode;
        allowed << fontNames << QStringLiteral("type") << QStringLiteral("showText");
    } else {
        *error = xmlError(r, QStringLiteral("未知的元素 <%1>").arg(el));
        return false;
    }
    // Unknown attributes are recorded here. The reads below go on regardless, and only the first
    // error is reported, at the check after the switch.
    Attrs a(r, allowed);
    d.name = a.str(QStringLiteral("name"));
    const double left = a.number(QStringLiteral("left"), 0, -kMaxMm, kMaxMm, true);
    const double top = a.number(QStringLiteral("top"), 0, -kMaxMm, kMaxMm, true);
    // A line's width and height may be negative, down to -kMaxMm; every other kind needs
    // 0..kMaxMm.
    const bool line = d.kind == ObjectKind::Line;
    const double width = a.number(QStringLiteral("width"), 0, line ? -kMaxMm : 0, kMaxMm, true);
    const double height = a.number(QStringLiteral("height"), 0, line ? -kMaxMm : 0, kMaxMm, true);
    d.rect = QRectF(left, top, width, height);
    // Only memos and barcodes have "font" in their allowed list, so this block runs just for them.
    if (allowed.contains(QStringLiteral("font"))) {
        d.font.family = a.str(QStringLiteral("font"), d.font.family);
        d.font.size = a.number(QStringLiteral("size"), d.font.size, 1, 500);
        d.font.bold = a.flag(QStringLiteral("bold"), false);
        d.font.italic = a.flag(QStringLiteral("italic"), false);
        d.font.underline = a.flag(QStringLiteral("underline"), false);
        d.font.color = a.color(QStringLiteral("color"), d.font.color);
        // Text colour may not be none, even though parseColor accepts it.
        if (!d.font.color.isValid())
            a.fail(QStringLiteral("文字颜色不能为 none"));
    }
    switch (d.kind) {
    case ObjectKind::Memo: {
        const QString h = a.choice(QStringLiteral("align"), {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right")}, QStringLiteral("left"));
        // choice has already mapped the text to the option's spelling, so exact comparisons are
        // enough here.
        d.hAlign = h == u"center" ? Qt::AlignHCenter : h == u"right" ? Qt::AlignRight : Qt::AlignLeft;
        const QString v = a.choice(QStringLiteral("valign"), {QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")}, QStringLiteral("top"));
        d.vAlign = v == u"center" ? Qt::AlignVCenter : v == u"bottom" ? Qt::AlignBottom : Qt::AlignTop;
        d.wordWrap = a.flag(QStringLiteral("wrap"), true);
        d.shrinkToFit = a.flag(QStringLiteral("shrink"), false);
        // Each letter sets one side. Repeats are harmless ("ll" is just Left), an empty string
        // leaves no frame, and any other letter fails.
        const QString f = a.str(QStringLiteral("frame"));
        for (QChar c : f) {
            if (c == u'l') d.frame |= FrameSide::Left;
            else if (c == u't') d.frame |= FrameSide::Top;
            else if (c == u'r') d.frame |= FrameSide::Right;
            else if (c == u'b') d.frame |= FrameSide::Bottom;
            else a.fail(QStringLiteral("属性 frame 的值“%1”无效（只能由 l t r b 组成）").arg(f));
        }
        d.frameWidth = a.number(QStringLiteral("frameWidth"), d.frameWidth, 0, 20);
        d.frameColor = a.color(QStringLiteral("frameColor"), d.frameColor);
        // A missing fill gives an invalid colour, that is, no fill.
        d.fill = a.color(QStringLiteral("fill"), QColor());
        d.format = a.str(QStringLiteral("format"));
        break;
    }
    case ObjectKind::Line:
        d.frameWidth = a.number(QStringLiteral("lineWidth"), d.frameWidth, 0, 20);
        d.frameColor = a.color(QStringLiteral("color"), d.frameColor);
        // Only solid and dash are accepted, and dashed is true just for dash.
        d.dashed = a.choice(QStringLiteral("style"), {QStringLiteral("solid"), QStringLiteral("dash")}, QStringLiteral("solid")) == u"dash";
        break;
    case ObjectKind::Rect:
        d.frameWidth = a.number(QStringLiteral("frameWidth"), d.frameWidth, 0, 20);
        d.frameColor = a.color(QStringLiteral("frameColor"), d.frameColor);
        d.fill = a.color(QStringLiteral("fill"), QColor());
        break;
    case ObjectKind::Picture:
        d.keepAspect = a.flag(QStringLiteral("keepAspect"), true);
        break;
    case ObjectKind::Barcode:
        d.barcodeType = a.choice(QStringLiteral("type"), kBarcodeTypes, d.barcodeType);
        d.showText = a.flag(QStringLiteral("showText"), true);
        break;
    }
    // Attribute errors are returned before the content is read, so the message carries the line of
    // the start tag.
    if (!a.error().isEmpty()) {
        *error = a.error();
        return false;
    }
    // Reads the content and leaves the reader on the end element; a child element raises a reader
    // error instead.
    const QString text = r.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    if (r.hasError()) {
        *error = xmlError(r, QStringLiteral("<%1> 里不能有子元素").arg(el));
        return false;
    }
    // Memo and barcode text is kept as is. Lines and rects may only have whitespace content.
    if (d.kind == ObjectKind::Memo || d.kind == ObjectKind::Barcode) {
        d.text = text;
    } else if (d.kind == ObjectKind::Picture) {
        // Surrounding whitespace is trimmed before Base64 decoding. Empty content is allowed and
        // leaves the picture without data; any other data must load as a QImage.
        d.imageData = QByteArray::fromBase64(text.trimmed().toLatin1());
        if (!d.imageData.isEmpty() && QImage::fromData(d.imageData).isNull()) {
            *error = xmlError(r, QStringLiteral("图片 %1 的数据不是 PNG 或 JPEG 图像").arg(d.name));
            return false;
        }
    } else if (!text.trimmed().isEmpty()) {
        *error = xmlError(r, QStringLiteral("<%1> 不能有文字内容").arg(el));
        return false;
    }
    *o = d;
    return true;
}

bool Template::parse(const QByteArray &xml, Template *out, QString *error)
{
    *out = Template();
    QXmlStreamReader r(xml);
    Template t;
    // Holds the lower-cased object names seen so far across the whole template. A name that
    // differs only in case counts as a duplicate, which matches findObject's case-insensitive
    // lookup.
    QSet<QString> names;
    auto fail = [&](const QString &what) {
        *error = what;
        return false;
    };
    auto skipSpace = [&]() {
        // Advances to the next start or end element; text between elements must be blank.
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() || r.isEndElement())
                return true;
            // raiseError ends reading: atEnd becomes true, the loop stops and skipSpace returns
            // false. Comments and processing instructions are neither start, end nor characters,
            // so they are passed over.
            if (r.isCharacters() && !r.isWhitespace())
                r.raiseError(QStringLiteral("元素之间不能有文字"));
        }
        // Returns false at end of input or after an error; callers tell the two apart with
        // hasError.
        return false;
    };

    // A malformed document fails here with the reader's message. Input with no root element and no
    // reader error is reported as empty.
    if (!r.readNextStartElement()) {
        if (r.hasError())
            return fail(xmlError(r, r.errorString()));
        return fail(QStringLiteral("文件是空的"));
    }
    if (r.name() != u"report")
        return fail(xmlError(r, QStringLiteral("根元素应为 <report>，而不是 <%1>").arg(r.name().toString())));
    {
        // version is accepted but never read.
        Attrs a(r, {QStringLiteral("name"), QStringLiteral("version")});
        if (!a.error().isEmpty())
            return fail(a.error());
        t.name = a.str(QStringLiteral("name"));
    }
    // Each loop level reads children until its own end element. A reader error breaks out of every
    // level to the final hasError check.
    while (skipSpace()) {
        if (r.isEndElement())
            break;   // </report>
        if (r.name() != u"page")
            return fail(xmlError(r, QStringLiteral("<report> 里只能有 <page>，而不是 <%1>").arg(r.name().toString())));
        Page p;
        {
            Attrs a(r, {QStringLiteral("name"), QStringLiteral("paper"), QStringLiteral("width"), QStringLiteral("height"),
                        QStringLiteral("orientation"), QStringLiteral("left"), QStringLiteral("top"),
                        QStringLiteral("right"), QStringLiteral("bottom")});
            p.name = a.str(QStringLiteral("name"), p.name);
            QStringList papers = {QStringLiteral("custom")};
            for (const PaperSize &s : namedPaperSizes())
                papers << s.name;
            // Paper defaults to A4 and comes back in the list's spelling.
            p.paper = a.choice(QStringLiteral("paper"), papers, QStringLiteral("A4"));
            // Custom paper needs both width (10..2000) and height (10..5000). Named paper must not
            // give them, and its customSize is set to the named size.
            if (p.paper == u"custom") {
                p.customSize = QSizeF(a.number(QStringLiteral("width"), 0, 10, 2000, true),
                                      a.number(QStringLiteral("height"), 0, 10, 5000, true));
            } else if (a.has(QStringLiteral("width")) || a.has(QStringLiteral("height"))) {
                a.fail(QStringLiteral("只有 paper=\"custom\" 的页面才能给出 width 和 height"));
            } else {
                p.customSize = p.paperSize();
            }
            p.landscape = a.choice(QStringLiteral("orientation"), {QStringLiteral("portrait"), QStringLiteral("landscape")},
                                   QStringLiteral("portrait")) == u"landscape";
            // Margins default to 10 mm each and must lie in 0..500.
            p.margins = QMarginsF(a.number(QStringLiteral("left"), 10, 0, 500), a.number(QStringLiteral("top"), 10, 0, 500),
                                  a.number(QStringLiteral("right"), 10, 0, 500), a.number(QStringLiteral("bottom"), 10, 0, 500));
            // Checked only when every value parsed, since a failed read leaves defaults behind. An
            // A4 portrait page with left 100 and right 110 has bandWidth 210-100-110 = 0 and
            // fails. The printable height also uses the oriented size.
            if (a.error().isEmpty() && (p.bandWidth() <= 0 || p.size().height() - p.margins.top() - p.margins.bottom() <= 0))
                a.fail(QStringLiteral("页边距大于纸张"));
            if (!a.error().isEmpty())
                return fail(a.error());
        }
        while (skipSpace()) {
            if (r.isEndElement())
                break;   // </page>
            if (r.name() != u"band")
                return fail(xmlError(r, QStringLiteral("<page> 里只能有 <band>，而不是 <%1>").arg(r.name().toString())));
            Band b;
            {
                Attrs a(r, {QStringLiteral("type"), QStringLiteral("name"), QStringLiteral("height"),
                            QStringLiteral("dataset"), QStringLiteral("newPage"), QStringLiteral("stretch")});
                // type is required here, because choice alone would silently fall back to
                // masterData.
                if (!a.has(QStringLiteral("type")))
                    a.fail(QStringLiteral("<band> 缺少属性 type"));
                const QString type = a.choice(QStringLiteral("type"),
                    {QStringLiteral("title"), QStringLiteral("pageHeader"), QStringLiteral("masterData"),
                     QStringLiteral("footer"), QStringLiteral("pageFooter")}, QStringLiteral("masterData"));
                // Maps the chosen spelling back to a kind through bandKindName; "pageFooter" sets
                // BandKind::PageFooter.
                for (BandKind k : {BandKind::ReportTitle, BandKind::PageHeader, BandKind::MasterData, BandKind::Footer, BandKind::PageFooter})
                    if (bandKindName(k) == type)
                        b.kind = k;
                b.name = a.str(QStringLiteral("name"));
                b.height = a.number(QStringLiteral("height"), 0, 0, kMaxMm, true);
                b.dataset = a.str(QStringLiteral("dataset"));
                b.startNewPage = a.flag(QStringLiteral("newPage"), false);
                // Only master-data bands may carry dataset or newPage. Merely giving the attribute
                // fails, even newPage="0".
                if (b.kind != BandKind::MasterData && (a.has(QStringLiteral("dataset")) || a.has(QStringLiteral("newPage"))))
                    a.fail(QStringLiteral("只有主数据区域（masterData）才能有 dataset 和 newPage"));
                b.stretch = a.flag(QStringLiteral("stretch"), false);
                // stretch is refused on page headers and footers even when it is set to 0.
                if ((b.kind == BandKind::PageHeader || b.kind == BandKind::PageFooter) && a.has(QStringLiteral("stretch")))
                    a.fail(QStringLiteral("页眉和页脚区域不能有 stretch"));
                if (!a.error().isEmpty())
                    return fail(a.error());
            }
            while (skipSpace()) {
                if (r.isEndElement())
                    break;   // </band>
                // Non-object elements are reported here; readObject would refuse them as well.
                if (!isObjectElement(r.name()))
                    return fail(xmlError(r, QStringLiteral("未知的元素 <%1>").arg(r.name().toString())));
                ReportObject o;
                // On failure readObject has already written *error.
                if (!readObject(r, &o, error))
                    return false;
                // Unnamed objects skip the uniqueness check; any number of them may exist.
                if (!o.name.isEmpty()) {
                    const QString key = o.name.toLower();
                    if (names.contains(key))
                        return fail(xmlError(r, QStringLiteral("对象名 %1 重复").arg(o.name)));
                    names.insert(key);
                }
                b.objects.push_back(std::move(o));
            }
            // A reader error inside a band stops the page loop; the bands read so far are dropped
            // together with t.
            if (r.hasError())
                break;
            p.bands.push_back(std::move(b));
        }
        if (r.hasError())
            break;
        t.pages.push_back(std::move(p));
    }
    if (!r.hasError()) {
        // Nothing but blanks and comments may follow </report>.
        while (!r.atEnd()) {
            r.readNext();
            // A second root element or non-blank text raises an error, while comments and
            // whitespace pass.
            if (r.isStartElement() || (r.isCharacters() && !r.isWhitespace()))
                r.raiseError(QStringLiteral("</report> 之后还有内容"));
        }
    }
    // Reader errors are reported with their line number, whether they come from XML syntax, a
    // premature end or the raiseError calls above.
    if (r.hasError())
        return fail(xmlError(r, r.errorString()));
    *out = std::move(t);
    return true;
}

QByteArray Template::toXml() const
{
    QByteArray bytes;
    // The writer fills bytes through a QBuffer, and two-space auto-formatting puts each element on
    // its own line.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buf);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    // writeStartDocument emits the XML declaration. The version attribute is always 1.
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("report"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), name);
    for (const Page &p : pages) {
        w.writeStartElement(QStringLiteral("page"));
        // Page name, paper, orientation and all four margins are always written. Width and height
        // are written only for custom paper, which is where parse requires them.
        w.writeAttribute(QStringLiteral("name"), p.name);
        w.writeAttribute(QStringLiteral("paper"), p.paper);
        if (p.paper == u"custom") {
            w.writeAttribute(QStringLiteral("width"), num(p.customSize.width()));
            w.writeAttribute(QStringLiteral("height"), num(p.customSize.height()));
        }
        w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        w.writeAttribute(QStringLiteral("left"), num(p.margins.left()));
        w.writeAttribute(QStringLiteral("top"), num(p.margins.top()));
        w.writeAttribute(QStringLiteral("right"), num(p.margins.right()));
        w.writeAttribute(QStringLiteral("bottom"), num(p.margins.bottom()));
        for (const Band &b : p.bands) {
            w.writeStartElement(QStringLiteral("band"));
            // Band type and height are always written, since parse requires both. dataset and
            // newPage are written only for master-data bands, the only place parse allows them.
            w.writeAttribute(QStringLiteral("type"), bandKindName(b.kind));
            if (!b.name.isEmpty())
                w.writeAttribute(QStringLiteral("name"), b.name);
            w.writeAttribute(QStringLiteral("height"), num(b.height));
            if (b.kind == BandKind::MasterData) {
                if (!b.dataset.isEmpty())
                    w.writeAttribute(QStringLiteral("dataset"), b.dataset);
                if (b.startNewPage)
                    w.writeAttribute(QStringLiteral("newPage"), QStringLiteral("1"));
            }
            // stretch is written whenever it is set; parse refuses it on page headers and footers.
            if (b.stretch)
                w.writeAttribute(QStringLiteral("stretch"), QStringLiteral("1"));
            for (const ReportObject &o : b.objects)
                writeObject(w, o);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    // The buffer wrote straight into bytes, so returning it gives the whole document.
    return bytes;
}

} // namespace report
