#include "platform/export/Export.h"

#include "platform/export/Biff8.h"
#include "platform/text/Currency.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/SafeFile.h"
#include "platform/ui/ListGrid.h"

#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTableView>
#include <cmath>
#include <stdexcept>

namespace exporter {

const std::vector<FileTypeInfo> &fileTypes()
{
    static const std::vector<FileTypeInfo> types = {
        {FileType::Xls, QStringLiteral("Excel files (*.xls)"), QStringLiteral(".xls")},
        {FileType::Html, QStringLiteral("Html files (*.htm)"), QStringLiteral(".htm")},
        {FileType::Text, QStringLiteral("Text files (*.txt)"), QStringLiteral(".txt")},
        {FileType::Csv, QStringLiteral("CSV files (*.csv)"), QStringLiteral(".csv")},
        {FileType::Rtf, QStringLiteral("Rtf files (*.rtf)"), QStringLiteral(".rtf")},
    };
    return types;
}

const FileTypeInfo &fileTypeInfo(FileType type)
{
    for (const FileTypeInfo &t : fileTypes())
        if (t.type == type)
            return t;
    return fileTypes().front();
}

QString withExtension(const QString &fileName, const QString &extension)
{
    if (fileName.right(4).toUpper() != extension.toUpper())
        return fileName + extension;
    return fileName;
}

// ---------------------------------------------------------------------------
// The text formats

namespace {

// Buffered appends to the file being written; a failed write raises with
// the file's name.
class Out {
public:
    explicit Out(SafeFile &f) : m_f(f) {}
    Out &operator+=(const QByteArray &b)
    {
        m_buf += b;
        if (m_buf.size() >= (1 << 20))
            flush();
        return *this;
    }
    void flush()
    {
        if (!m_buf.isEmpty() && !m_f.write(m_buf))
            throw std::runtime_error(m_f.errorText().toStdString());
        m_buf.clear();
    }
private:
    SafeFile &m_f;
    QByteArray m_buf;
};

// A text that a spreadsheet would take for a formula ("=2*3", "+1", "-1",
// "@SUM(A1)") or that begins with a tab or a carriage return gets the usual
// leading apostrophe, so that it opens as the text it is.
QString spreadsheetText(const QString &text)
{
    if (!text.isEmpty()) {
        switch (text.front().unicode()) {
        case '=': case '+': case '-': case '@': case '\t': case '\r':
            return u'\'' + text;
        default:
            break;
        }
    }
    return text;
}

// The text a cell is written with in the text formats: numbers as shown,
// texts guarded against being read as formulas.
QString cellText(const Cell &cell)
{
    return cell.isNumber ? cell.text : spreadsheetText(cell.text);
}

QString htmlEscape(const QString &s)
{
    QString r;
    r.reserve(s.size());
    for (QChar ch : s) {
        switch (ch.unicode()) {
        case '&': r += QStringLiteral("&amp;"); break;
        case '<': r += QStringLiteral("&lt;"); break;
        case '>': r += QStringLiteral("&gt;"); break;
        case '"': r += QStringLiteral("&quot;"); break;
        case '\n': r += QStringLiteral("<br>"); break;
        case '\r': break;
        default: r += ch; break;
        }
    }
    return r;
}

QString htmlAlign(Qt::Alignment a)
{
    if (a & Qt::AlignRight)
        return QStringLiteral(" align=\"right\"");
    if (a & Qt::AlignHCenter)
        return QStringLiteral(" align=\"center\"");
    return {};
}

// Cells that are texts carry the text type that spreadsheets honour
// (LibreOffice's sdnum, Excel's mso-number-format), so waybill and phone
// numbers open whole instead of as rounded numbers; number cells are left
// for the spreadsheet to read as numbers.
const QString &htmlTextType()
{
    static const QString attrs = QStringLiteral(" sdnum=\"2052;0;@\" style=\"mso-number-format:'\\@'\"");
    return attrs;
}

void html(const Table &t, Out &out)
{
    QString s;
    s += QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\">\r\n<title>")
         + htmlEscape(t.title) + QStringLiteral("</title>\r\n</head>\r\n<body>\r\n")
         + QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\r\n<thead>\r\n<tr>");
    for (const Column &c : t.columns)
        s += QStringLiteral("<th width=\"") + QString::number(c.width) + u'"' + htmlTextType() + u'>'
             + htmlEscape(spreadsheetText(c.title)) + QStringLiteral("</th>");
    s += QStringLiteral("</tr>\r\n</thead>\r\n<tbody>\r\n");
    out += s.toUtf8();
    auto row = [&](const Row &r, const QString &cellTag) {
        QString line = QStringLiteral("<tr>");
        for (size_t c = 0; c < t.columns.size(); ++c) {
            const bool number = c < r.size() && r[c].isNumber;
            const QString text = c < r.size() ? cellText(r[c]) : QString();
            line += u'<' + cellTag + htmlAlign(t.columns[c].align) + (number ? QString() : htmlTextType()) + u'>'
                    + htmlEscape(text) + QStringLiteral("</") + cellTag + u'>';
        }
        line += QStringLiteral("</tr>\r\n");
        out += line.toUtf8();
    };
    if (t.rows)
        t.rows([&](const Row &r) { row(r, QStringLiteral("td")); });
    // The footer is the last row of the body: spreadsheets drop a <tfoot>.
    if (t.footer)
        row(*t.footer, QStringLiteral("td"));
    out += QByteArrayLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
}

// Tab-separated: a tab or line break inside a cell becomes a blank, as the
// format has no quoting.
QString textField(const QString &s)
{
    QString r = s;
    r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &ch : r)
        if (ch == u'\t' || ch == u'\n' || ch == u'\r')
            ch = u' ';
    return r;
}

// RFC 4180: a field holding a comma, a quote or a line break is quoted, its
// quotes doubled.
QString csvField(const QString &s)
{
    if (!s.contains(u',') && !s.contains(u'"') && !s.contains(u'\n') && !s.contains(u'\r'))
        return s;
    QString r = s;
    r.replace(u'"', QStringLiteral("\"\""));
    return u'"' + r + u'"';
}

void separated(const Table &t, QChar sep, QString (*field)(const QString &), Out &out)
{
    out += QByteArrayLiteral("\xEF\xBB\xBF");   // UTF-8 byte-order mark
    auto line = [&](const std::vector<QString> &cells) {
        QString l;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c)
                l += sep;
            l += field(cells[c]);
        }
        l += QStringLiteral("\r\n");
        out += l.toUtf8();
    };
    std::vector<QString> titles;
    for (const Column &c : t.columns)
        titles.push_back(spreadsheetText(c.title));
    line(titles);
    auto row = [&](const Row &r) {
        std::vector<QString> cells(t.columns.size());
        for (size_t c = 0; c < cells.size() && c < r.size(); ++c)
            cells[c] = cellText(r[c]);
        line(cells);
    };
    if (t.rows)
        t.rows(row);
    if (t.footer)
        row(*t.footer);
}

QString rtfEscape(const QString &s)
{
    QString r;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            r += u'\\';
            r += ch;
        } else if (u == '\n') {
            r += QStringLiteral("\\line ");
        } else if (u == '\r') {
            continue;
        } else if (u == '\t') {
            r += QStringLiteral("\\tab ");
        } else if (u < 0x80) {
            r += ch;
        } else {
            // \uN with N as a signed 16-bit number, then one fallback character.
            r += QStringLiteral("\\u") + QString::number(qint16(u)) + u'?';
        }
    }
    return r;
}

// The page: A4 landscape with half-inch margins, in twips.
constexpr int RtfPageWidth = 16838;
constexpr int RtfPageHeight = 11906;
constexpr int RtfMargin = 720;

void rtf(const Table &t, Out &out)
{
    // The columns as wide as the grid shows them (a pixel is 15 twips) at the
    // grid's 10-point type. A table wider than the page between its margins
    // is scaled down to that width, its type and cell padding with it, so
    // every cell holds on paper what it holds on the screen.
    std::vector<qint64> natural;
    qint64 total = 0;
    for (const Column &c : t.columns) {
        natural.push_back(qint64(std::max(8, c.width)) * 15);
        total += natural.back();
    }
    const qint64 available = RtfPageWidth - 2 * RtfMargin;
    const double scale = total > available ? double(available) / double(total) : 1.0;
    const int halfPoints = std::max(2, int(std::floor(20 * scale)));
    const int gap = std::max(1, int(std::floor(60 * scale)));

    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
                                  "{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}\r\n"
                                  "{\\info{\\title ") + rtfEscape(t.title) + QStringLiteral("}}\r\n")
                   + QStringLiteral("\\paperw%1\\paperh%2\\landscape\\margl%3\\margr%3\\margt%3\\margb%3\r\n")
                         .arg(RtfPageWidth).arg(RtfPageHeight).arg(RtfMargin)
                   + QStringLiteral("\\f0\\fs%1\r\n").arg(halfPoints);
    // The row definition: every cell with a border, right edges in twips
    // (taken from the running total, so the last edge lands on the margin).
    QString rowDef = QStringLiteral("\\trowd\\trgaph%1\\trleft0").arg(gap);
    qint64 x = 0;
    for (qint64 w : natural) {
        x += w;
        rowDef += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                 "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx")
                  + QString::number(qint64(std::floor(double(x) * scale)));
    }
    rowDef += QStringLiteral("\r\n");
    out += head.toLatin1();
    auto line = [&](const std::vector<QString> &cells, bool bold) {
        QString l = rowDef;
        for (size_t c = 0; c < t.columns.size(); ++c) {
            const Qt::Alignment a = t.columns[c].align;
            l += QStringLiteral("\\pard\\intbl");
            l += (a & Qt::AlignRight) ? QStringLiteral("\\qr") : (a & Qt::AlignHCenter) ? QStringLiteral("\\qc") : QStringLiteral("\\ql");
            l += u' ';
            const QString text = c < cells.size() ? rtfEscape(cells[c]) : QString();
            if (bold)
                l += QStringLiteral("{\\b ") + text + u'}';
            else
                l += text;
            l += QStringLiteral("\\cell\r\n");
        }
        l += QStringLiteral("\\row\r\n");
        out += l.toLatin1();   // all ASCII: every other character is a \u escape
    };
    std::vector<QString> titles;
    for (const Column &c : t.columns)
        titles.push_back(c.title);
    line(titles, true);
    auto row = [&](const Row &r, bool bold) {
        std::vector<QString> cells(t.columns.size());
        for (size_t c = 0; c < cells.size() && c < r.size(); ++c)
            cells[c] = r[c].text;
        line(cells, bold);
    };
    if (t.rows)
        t.rows([&](const Row &r) { row(r, false); });
    if (t.footer)
        row(*t.footer, true);
    out += QByteArrayLiteral("\\pard\\par\r\n}\r\n");
}

} // namespace

void writeTable(const QString &path, FileType type, const Table &source, const Progress &progress)
{
    // Every row written is counted for the caller, who may stop the export;
    // stopping unwinds the writer, which drops everything it wrote.
    Table counted;
    if (progress) {
        counted = source;
        counted.rows = [&source, &progress](const RowSink &sink) {
            if (!source.rows)
                return;
            qint64 written = 0;
            source.rows([&](const Row &r) {
                sink(r);
                if (!progress(++written))
                    throw Cancelled();
            });
        };
    }
    const Table &table = progress ? counted : source;
    // Rows go to the file as they come from the list; the file replaces an
    // existing one only once it is complete and on the disk.
    SafeFile f(path);
    if (!f.open())
        throw std::runtime_error(f.errorText().toStdString());
    try {
        if (type == FileType::Xls) {
            writeWorkbook(f, table);
        } else {
            Out out(f);
            switch (type) {
            case FileType::Xls: break;
            case FileType::Html: html(table, out); break;
            case FileType::Text: separated(table, u'\t', &textField, out); break;
            case FileType::Csv: separated(table, u',', &csvField, out); break;
            case FileType::Rtf: rtf(table, out); break;
            }
            out.flush();
        }
    } catch (const Cancelled &) {
        f.cancel();
        throw;
    } catch (const std::exception &e) {
        f.cancel();
        // The file's name with the reason, as the writer reports it.
        const QString reason = f.errorText().isEmpty()
                                   ? QStringLiteral("无法写入文件“") + QDir::toNativeSeparators(path) + QStringLiteral("”：")
                                         + QString::fromUtf8(e.what())
                                   : f.errorText();
        throw std::runtime_error(reason.toStdString());
    }
    if (!f.commit())
        throw std::runtime_error(f.errorText().toStdString());
}

// ---------------------------------------------------------------------------
// A grid as a table

QString excelNumberFormat(const QString &gridFormat)
{
    if (!ui::isNumberFormat(gridFormat))
        return {};
    // Text around the digits: Excel shows "()-+ $" and blanks as they are;
    // every other character is taken literally when escaped.
    auto literal = [](const QString &s) {
        QString r;
        for (QChar ch : s) {
            if (QStringLiteral("()-+ $").contains(ch))
                r += ch;
            else if (ch == u'"')
                r += QStringLiteral("\\\"");
            else
                r += u'\\' + QString(ch);
        }
        return r;
    };
    QStringList out;
    for (const numfmt::Section &sec : numfmt::parse(gridFormat).sections) {
        if (sec.literalOnly) {
            out << literal(sec.prefix);
            continue;
        }
        QString code = sec.grouping ? QStringLiteral("#,##0") : QStringLiteral("0");
        if (sec.maxDecimals > 0)
            code += u'.' + QString(sec.minDecimals, u'0') + QString(sec.maxDecimals - sec.minDecimals, u'#');
        out << literal(sec.prefix) + code + literal(sec.suffix);
    }
    return out.join(u';');
}

Table gridTable(const ui::ListGrid &grid, const QString &title)
{
    Table t;
    t.title = title;
    const int n = grid.columnCount();
    QHeaderView *hh = grid.view()->horizontalHeader();
    std::vector<bool> numberColumn(static_cast<size_t>(n), false);
    std::vector<QString> formats(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        const ui::GridColumn &col = grid.column(c);
        Column out;
        out.title = col.title;
        out.width = hh->sectionSize(c);
        numberColumn[size_t(c)] = ui::isNumberFormat(col.format);
        formats[size_t(c)] = excelNumberFormat(col.format);
        if (col.align)
            out.align = col.align;
        else if (col.format == u"check")
            out.align = Qt::AlignHCenter;
        else if (numberColumn[size_t(c)])
            out.align = Qt::AlignRight;
        t.columns.push_back(out);
    }
    const ui::ListGrid *g = &grid;
    t.rows = [g, n, numberColumn, formats](const RowSink &sink) {
        Row row(static_cast<size_t>(n));
        g->forEachRow([&](int, const ui::GridRow &r) {
            for (int c = 0; c < n; ++c) {
                const ui::GridColumn &col = g->column(c);
                const QVariant v = g->cellValue(r, c);
                Cell &cell = row[size_t(c)];
                cell.text = ui::formatGridValue(v, col.format);
                cell.isNumber = false;
                cell.numberFormat.clear();
                if (v.isNull() || !v.isValid() || col.format == u"check" || ui::isDateFormat(col.format))
                    continue;
                Currency money;
                bool number = false;
                if (ui::isNumericValue(v)) {
                    number = true;
                    if (v.metaType() == QMetaType::fromType<Currency>())
                        cell.number = v.value<Currency>().toDouble();
                    else
                        cell.number = v.toDouble();
                } else if (numberColumn[size_t(c)] && v.typeId() == QMetaType::QString
                           && Currency::parse(v.toString(), &money)) {
                    number = true;
                    cell.number = money.toDouble();
                }
                if (number) {
                    cell.isNumber = true;
                    cell.numberFormat = formats[size_t(c)];
                }
            }
            sink(row);
            return true;
        });
    };
    bool anyFooter = false;
    Row footer(static_cast<size_t>(n));
    for (int c = 0; c < n; ++c) {
        const ui::GridColumn &col = grid.column(c);
        Cell &cell = footer[size_t(c)];
        cell.text = grid.footerCellText(c);
        switch (col.footer) {
        case ui::FooterKind::None:
            break;
        case ui::FooterKind::Text:
            anyFooter = true;
            break;
        case ui::FooterKind::Count:
            anyFooter = true;
            cell.isNumber = true;
            cell.number = grid.rowCount();
            break;
        case ui::FooterKind::Sum: {
            anyFooter = true;
            cell.isNumber = true;
            cell.number = grid.footerSum(col.field).toDouble();
            cell.numberFormat = excelNumberFormat(col.footerFormat.isEmpty() ? col.format : col.footerFormat);
            break;
        }
        }
    }
    if (anyFooter)
        t.footer = footer;
    return t;
}

// ---------------------------------------------------------------------------
// The save dialog

std::optional<Choice> askExportFile(QWidget *parent, const QString &defaultName)
{
    QFileDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("ExportDialog"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The caller asks about replacing a file, once.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    QStringList filters;
    for (const FileTypeInfo &t : fileTypes())
        filters << t.filter;
    dlg.setNameFilters(filters);
    dlg.selectNameFilter(filters.front());
    dlg.setDirectory(QDir::homePath());
    dlg.selectFile(defaultName);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dlg.selectedFiles();
    if (files.isEmpty() || files.front().isEmpty())
        return std::nullopt;
    const qsizetype i = filters.indexOf(dlg.selectedNameFilter());
    if (i < 0)
        return std::nullopt;
    return Choice{files.front(), fileTypes()[size_t(i)].type};
}

} // namespace exporter
