/*
 * Writes prepared pages to XML and reads them back. toXml writes a prepared root with a version
 * and an optional name, then one page element per page carrying the paper size and orientation,
 * followed by its objects via writeObject. parse reads the same shape through readObject,
 * rejecting unknown elements, stray text and out-of-range paper sizes. The file functions wrap
 * these two.
 */
#include "platform/report/Prepared.h"
#include "platform/text/SafeFile.h"

#include <QBuffer>
#include <QFile>
#include <cmath>

using namespace text;

namespace report {

namespace {
QString num(double v)
{
    // Rounds to hundredths of a millimetre: 1234.5678 becomes 1234.57.
    const double r = std::round(v * 100.0) / 100.0;
    // The r == 0 test turns -0 into 0 so "-0" is never written. With 'g' and 12 digits, trailing
    // zeros are dropped, so 210.0 prints as "210".
    return QString::number(r == 0 ? 0.0 : r, 'g', 12);
}
} // namespace

QByteArray PreparedReport::toXml() const
{
    QByteArray bytes;
    // The buffer writes straight into bytes, which is returned once the document is closed.
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buf);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("prepared"));
    w.writeAttribute(QStringLiteral("version"), QStringLiteral("1"));
    if (!name.isEmpty())
        w.writeAttribute(QStringLiteral("name"), name);
    for (const PreparedPage &p : pages) {
        w.writeStartElement(QStringLiteral("page"));
        w.writeAttribute(QStringLiteral("width"), num(p.paper.width()));
        w.writeAttribute(QStringLiteral("height"), num(p.paper.height()));
        w.writeAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
        for (const ReportObject &o : p.objects)
            writeObject(w, o);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    return bytes;
}

bool PreparedReport::parse(const QByteArray &xml, PreparedReport *out, QString *error)
{
    *out = PreparedReport();
    QXmlStreamReader r(xml);
    PreparedReport rep;
    // next returns at the next start or end element. Non-blank text raises an error, which makes
    // atEnd true and ends every loop that calls next.
    auto next = [&] {
        while (!r.atEnd()) {
            r.readNext();
            if (r.isStartElement() || r.isEndElement())
                return true;
            if (r.isCharacters() && !r.isWhitespace())
                r.raiseError(QStringLiteral("元素之间不能有文字"));
        }
        return false;
    };
    if (!r.readNextStartElement() || r.name() != u"prepared") {
        *error = r.hasError() ? xmlError(r, r.errorString()) : QStringLiteral("这不是预览文件");
        return false;
    }
    rep.name = r.attributes().value(QStringLiteral("name")).toString();
    while (next()) {
        // An end element at this level is </prepared>.
        if (r.isEndElement())
            break;
        if (r.name() != u"page") {
            *error = xmlError(r, QStringLiteral("未知的元素 <%1>").arg(r.name().toString()));
            return false;
        }
        PreparedPage p;
        bool okW = false, okH = false;
        p.paper = QSizeF(r.attributes().value(QStringLiteral("width")).toDouble(&okW),
                         r.attributes().value(QStringLiteral("height")).toDouble(&okH));
        p.landscape = r.attributes().value(QStringLiteral("orientation")) == u"landscape";
        if (!okW || !okH || p.paper.width() <= 0 || p.paper.height() <= 0 || p.paper.width() > 5000 || p.paper.height() > 5000) {
            *error = xmlError(r, QStringLiteral("页面大小无效"));
            return false;
        }
        // Each child start element is read as one object until </page>.
        while (next()) {
            if (r.isEndElement())
                break;
            ReportObject o;
            if (!readObject(r, &o, error))
                return false;
            p.objects.push_back(std::move(o));
        }
        // Stops when next ended on an error, so the error is reported below instead of keeping a
        // partial page.
        if (r.hasError())
            break;
        rep.pages.push_back(std::move(p));
    }
    if (r.hasError()) {
        *error = xmlError(r, r.errorString());
        return false;
    }
    *out = std::move(rep);
    return true;
}

bool PreparedReport::saveToFile(const QString &path, QString *error) const
{
    // The file holds exactly the bytes of toXml, and any write error from SafeFile::writeAll is
    // passed through.
    return SafeFile::writeAll(path, toXml(), error);
}

bool PreparedReport::loadFromFile(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return false;
    }
    // Loads into this object. If parsing fails, parse has already reset it to an empty report.
    return parse(f.readAll(), this, error);
}

} // namespace report
