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
#include <memory>
#include <numeric>
#include <stdexcept>

using namespace text;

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

// In the separated formats, which cannot type a cell as text, a text that a
// spreadsheet would take for a formula ("=2*3", "+1", "-1", "@SUM(A1)") or
// that begins with a tab or a carriage return gets the usual leading
// apostrophe, so that it opens as the text it is.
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

// The text a cell is written with in the separated formats: numbers as
// shown, texts guarded against being read as formulas.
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
             + htmlEscape(c.title) + QStringLiteral("</th>");
    s += QStringLiteral("</tr>\r\n</thead>\r\n<tbody>\r\n");
    out += s.toUtf8();
    auto row = [&](const Row &r, const QString &cellTag) {
        QString line = QStringLiteral("<tr>");
        for (size_t c = 0; c < t.columns.size(); ++c) {
            // A text cell is typed text, so a spreadsheet keeps "=2*3" as the
            // text it is: no apostrophe in front, which would show.
            const bool number = c < r.size() && r[c].isNumber;
            const QString text = c < r.size() ? r[c].text : QString();
            line += u'<' + cellTag + htmlAlign(t.columns[c].align) + (number ? QString() : htmlTextType()) + u'>'
                    + htmlEscape(text) + QStringLiteral("</") + cellTag + u'>';
        }
        line += QStringLiteral("</tr>\r\n");
        out += line.toUtf8();
    };
    if (t.rows)
        t.rows([&](const Row &r) { row(r, QStringLiteral("td")); });
    // The footer is the last row of the body: spreadsheets drop a <tfoot>.
    if (const std::optional<Row> f = t.footerRow())
        row(*f, QStringLiteral("td"));
    out += QByteArrayLiteral("</tbody>\r\n</table>\r\n</body>\r\n</html>\r\n");
}

// A field of the separated formats. Every text is quoted, its quotes
// doubled, so that a spreadsheet told to take quoted fields as texts keeps
// waybill and phone numbers whole ("012345678901234567", "02088886666");
// numbers stay unquoted and open as numbers.
QString quotedField(const QString &s)
{
    QString r = s;
    r.replace(u'"', QStringLiteral("\"\""));
    return u'"' + r + u'"';
}

// Tab-separated: a tab or line break inside a cell becomes a blank, so that
// every row is one line.
QString textField(const QString &s, bool isText)
{
    QString r = s;
    r.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar &ch : r)
        if (ch == u'\t' || ch == u'\n' || ch == u'\r')
            ch = u' ';
    return isText ? quotedField(r) : r;
}

// RFC 4180: a quoted field may hold commas, quotes and line breaks; a number
// is quoted only when it holds one (a grouped amount, "1,000.00").
QString csvField(const QString &s, bool isText)
{
    if (isText || s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r'))
        return quotedField(s);
    return s;
}

struct Field {
    QString text;
    bool isText = true;
};

void separated(const Table &t, QChar sep, QString (*field)(const QString &, bool), Out &out)
{
    out += QByteArrayLiteral("\xEF\xBB\xBF");   // UTF-8 byte-order mark
    auto line = [&](const std::vector<Field> &cells) {
        QString l;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c)
                l += sep;
            l += field(cells[c].text, cells[c].isText);
        }
        l += QStringLiteral("\r\n");
        out += l.toUtf8();
    };
    std::vector<Field> titles;
    for (const Column &c : t.columns)
        titles.push_back({spreadsheetText(c.title)});
    line(titles);
    auto row = [&](const Row &r) {
        std::vector<Field> cells(t.columns.size());
        for (size_t c = 0; c < cells.size() && c < r.size(); ++c)
            cells[c] = {cellText(r[c]), !r[c].isNumber};
        line(cells);
    };
    if (t.rows)
        t.rows(row);
    if (const std::optional<Row> f = t.footerRow())
        row(*f);
}

// Characters of the Chinese face, which a line may break between.
bool isWide(char16_t u)
{
    return (u >= 0x1100 && u <= 0x115F) || (u >= 0x2E80 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7A3)
           || (u >= 0xD800 && u <= 0xDFFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F)
           || (u >= 0xFF00 && u <= 0xFF60) || (u >= 0xFFE0 && u <= 0xFFE6);
}

// The advance of a character in ems: DejaVu Sans for digits and Latin text,
// Noto Sans CJK for Chinese. Taken at or a little above the faces' own
// widths, so that a cell sized by them holds its text on one line.
double charEm(char16_t u)
{
    if (u >= '0' && u <= '9')
        return 0.64;
    if (u >= 0xDC00 && u <= 0xDFFF)   // second half of a pair: counted with the first
        return 0;
    if (isWide(u))
        return 1.0;
    switch (u) {
    case ' ': case '.': case ',': case ':': case ';': case '\'': case '!': case '|': case 'i': case 'j': case 'l':
        return 0.34;
    case '-': case '(': case ')': case '/': case '[': case ']': case 'f': case 't': case 'r':
        return 0.45;
    case 'M': case 'W': case 'm': case 'w': case '@': case '%':
        return 1.0;
    default:
        break;
    }
    if (u >= 'A' && u <= 'Z')
        return 0.8;
    if (u >= 'a' && u <= 'z')
        return 0.65;
    return 0.85;
}

bool isBlank(char16_t u)
{
    return u == ' ' || u == '\t' || u == '\n' || u == '\r';
}

// The words of a text that a line must not break: a run of digits, Latin
// letters and signs between blanks or Chinese characters (a waybill or
// phone number, an amount, a date). A run holding a digit keeps the Chinese
// character written straight before it, the branch prefix of a goods number
// ("京16-1-005") or of a plate. fn(begin, runBegin, end): the word is
// [begin, end), its own run [runBegin, end).
template <class Fn>
void forEachWord(const QString &s, Fn fn)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t u = s.at(i).unicode();
        if (isBlank(u) || isWide(u)) {
            ++i;
            continue;
        }
        qsizetype end = i;
        bool digit = false;
        while (end < n && !isBlank(s.at(end).unicode()) && !isWide(s.at(end).unicode())) {
            digit = digit || s.at(end).isDigit();
            ++end;
        }
        qsizetype begin = i;
        if (digit && i > 0 && isWide(s.at(i - 1).unicode())) {
            begin = i - 1;
            if (s.at(begin).isLowSurrogate() && begin > 0 && s.at(begin - 1).isHighSurrogate())
                --begin;
        }
        fn(begin, i, end);
        i = end;
    }
}

// The widest word of a text, in ems.
double longestWordEm(const QString &s)
{
    double best = 0;
    forEachWord(s, [&](qsizetype begin, qsizetype, qsizetype end) {
        double em = 0;
        for (qsizetype i = begin; i < end; ++i)
            em += charEm(s.at(i).unicode());
        best = std::max(best, em);
    });
    return best;
}

// The text with its words made unbreakable for the word processor: a word
// joiner after a branch prefix and on both sides of a hyphen inside a run,
// where Writer would otherwise break "京16-1-" / "005" (it breaks after a
// non-breaking hyphen too, inside a wrapping text). The cell is sized to
// hold the word; this keeps a word whole where it stands inside a longer,
// wrapping text.
QString unbreakableWords(const QString &s)
{
    constexpr QChar WordJoiner(0x2060);
    QString r;
    r.reserve(s.size() + 8);
    qsizetype done = 0;
    forEachWord(s, [&](qsizetype begin, qsizetype run, qsizetype end) {
        r += QStringView(s).mid(done, run - done);
        if (begin < run)
            r += WordJoiner;
        for (qsizetype i = run; i < end; ++i) {
            if (s.at(i) == u'-' && i > run && i + 1 < end) {
                r += WordJoiner;
                r += u'-';
                r += WordJoiner;
            } else {
                r += s.at(i);
            }
        }
        done = end;
    });
    r += QStringView(s).mid(done);
    return r;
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

// A4 with half-inch margins, in twips; the width between the margins
// upright and on its side.
constexpr int RtfPaperShort = 11906;
constexpr int RtfPaperLong = 16838;
constexpr int RtfMargin = 720;
constexpr qint64 RtfPortraitWidth = RtfPaperShort - 2 * RtfMargin;
constexpr qint64 RtfLandscapeWidth = RtfPaperLong - 2 * RtfMargin;
// Type sizes in half points: the grid's 10 points, and 7 points, the least
// that still reads well on paper.
constexpr int RtfGridSize = 20;
constexpr int RtfLeastSize = 14;
// Every column holds at least three Chinese characters of wrapped text.
constexpr double RtfLeastColumnEm = 3.0;

// How the table goes onto paper: the page, the type size, the width of each
// column and the bands of columns printed one after the other, every band
// led by the first column, as a spreadsheet prints a sheet too wide for its
// page.
struct RtfLayout {
    bool landscape = false;
    int halfPoints = RtfGridSize;
    std::vector<qint64> widths;            // twips, padding included
    std::vector<std::vector<size_t>> bands;
};

// The space between the text and the cell's borders on either side.
qint64 rtfGap(int halfPoints)
{
    return 3 * halfPoints;
}

class RtfLayoutMaker {
public:
    // screenWidths: the columns as the grid shows them, in pixels at its
    // 10-point type; wordEm: the widest unbreakable word of each column.
    RtfLayoutMaker(std::vector<int> screenWidths, std::vector<double> wordEm)
        : m_screen(std::move(screenWidths)), m_wordEm(std::move(wordEm)) {}

    RtfLayout make() const
    {
        RtfLayout l;
        if (m_screen.empty()) {
            l.bands.emplace_back();
            return l;
        }
        // Upright at the grid's size when the columns fit as the screen
        // shows them; else on the side, at the largest size that fits.
        if (fitsOneBand(natural(RtfGridSize), RtfPortraitWidth))
            return oneBand(false, RtfGridSize, natural(RtfGridSize));
        for (int hp = RtfGridSize; hp >= RtfLeastSize; --hp)
            if (fitsOneBand(natural(hp), RtfLandscapeWidth))
                return oneBand(true, hp, natural(hp));
        // Texts wrap in narrower columns, numbers keep their width.
        if (const std::optional<std::vector<qint64>> w = squeezed(RtfLeastSize, RtfLandscapeWidth))
            return oneBand(true, RtfLeastSize, *w);
        // Bands of columns: as few as the least size needs, at the largest
        // size that needs no more.
        const size_t fewest = bands(natural(RtfLeastSize)).size();
        for (int hp = RtfGridSize; hp >= RtfLeastSize; --hp) {
            std::vector<qint64> w = natural(hp);
            std::vector<std::vector<size_t>> b = bands(w);
            if (b.size() <= fewest || hp == RtfLeastSize) {
                l.landscape = true;
                l.halfPoints = hp;
                l.widths = std::move(w);
                l.bands = std::move(b);
                return l;
            }
        }
        return l;
    }

private:
    std::vector<int> m_screen;
    std::vector<double> m_wordEm;

    // The least width of a column at a type size: its widest word on one
    // line (a little wider than measured), three Chinese characters at
    // least, and the gaps; never more than a page.
    qint64 least(size_t c, int hp) const
    {
        const double em = std::max(m_wordEm[c] * 1.06, RtfLeastColumnEm);
        const qint64 w = qint64(std::ceil(em * hp * 10)) + 2 * rtfGap(hp) + 30;
        return std::min(w, RtfLandscapeWidth / 2);
    }

    // The widths as the grid shows them, scaled to the type size (a pixel
    // is 15 twips at the grid's size), widened where a word needs it. No
    // column is wider than a page leaves beside the first column (which
    // itself takes at most half of it), so every band fits its page and a
    // long text wraps inside its cell instead of running off the paper.
    std::vector<qint64> natural(int hp) const
    {
        std::vector<qint64> w;
        for (size_t c = 0; c < m_screen.size(); ++c) {
            const qint64 most = c == 0 ? RtfLandscapeWidth / 2 : RtfLandscapeWidth - w.front();
            const qint64 scaled = qint64(std::max(8, m_screen[c])) * 15 * hp / RtfGridSize;
            w.push_back(std::max(std::min(scaled, most), least(c, hp)));
        }
        return w;
    }

    static bool fitsOneBand(const std::vector<qint64> &w, qint64 page)
    {
        return std::accumulate(w.begin(), w.end(), qint64(0)) <= page;
    }

    RtfLayout oneBand(bool landscape, int hp, std::vector<qint64> w) const
    {
        RtfLayout l;
        l.landscape = landscape;
        l.halfPoints = hp;
        l.widths = std::move(w);
        l.bands.emplace_back();
        for (size_t c = 0; c < m_screen.size(); ++c)
            l.bands.back().push_back(c);
        return l;
    }

    // Every column at least its least width and half its natural one, the
    // rest of the page shared out in proportion to what each lacks of its
    // natural width; none when that does not fit.
    std::optional<std::vector<qint64>> squeezed(int hp, qint64 page) const
    {
        const std::vector<qint64> full = natural(hp);
        std::vector<qint64> w;
        qint64 sumLeast = 0, sumLack = 0;
        for (size_t c = 0; c < full.size(); ++c) {
            w.push_back(std::max(least(c, hp), full[c] / 2));
            sumLeast += w.back();
            sumLack += full[c] - w.back();
        }
        if (sumLeast > page)
            return std::nullopt;
        const qint64 spare = page - sumLeast;
        for (size_t c = 0; c < full.size() && sumLack > 0; ++c)
            w[c] += (full[c] - w[c]) * spare / sumLack;
        return w;
    }

    // Columns packed into bands of one page width, left to right; every band
    // after the first starts again with the first column.
    static std::vector<std::vector<size_t>> bands(const std::vector<qint64> &w)
    {
        std::vector<std::vector<size_t>> out;
        std::vector<size_t> band;
        qint64 used = 0;
        for (size_t c = 0; c < w.size(); ++c) {
            if (!band.empty() && used + w[c] > RtfLandscapeWidth && band.size() > (out.empty() ? 0 : 1)) {
                out.push_back(band);
                band = {0};
                used = w[0];
            }
            band.push_back(c);
            used += w[c];
        }
        out.push_back(band);
        return out;
    }
};

// The text of a cell in the document's faces: Chinese in Noto Sans CJK SC,
// digits and Latin in DejaVu Sans (the document's own defaults, set once at
// the start).
QString rtfCellText(const QString &text, bool bold)
{
    const QString t = rtfEscape(unbreakableWords(text));
    return bold ? QStringLiteral("{\\b ") + t + u'}' : t;
}

// Rows are read twice or more: once to measure the columns, then once for
// every band. step() is told how far the whole has got, in rows of one
// reading.
void rtf(const Table &t, Out &out, const std::function<void(qint64)> &step)
{
    const size_t n = t.columns.size();
    // The titles and the footer are set in bold, a tenth wider.
    constexpr double BoldWidth = 1.1;
    std::vector<double> wordEm(n, 0);
    auto measure = [&](const Row &r, double factor) {
        for (size_t c = 0; c < n && c < r.size(); ++c)
            wordEm[c] = std::max(wordEm[c], longestWordEm(r[c].text) * factor);
    };
    for (size_t c = 0; c < n; ++c)
        wordEm[c] = longestWordEm(t.columns[c].title) * BoldWidth;
    qint64 rows = 0;
    if (t.rows)
        t.rows([&](const Row &r) {
            measure(r, 1.0);
            ++rows;
            step(rows / 2);
        });
    if (const std::optional<Row> f = t.footerRow())
        measure(*f, BoldWidth);
    std::vector<int> screen;
    for (const Column &c : t.columns)
        screen.push_back(c.width);
    const RtfLayout layout = RtfLayoutMaker(std::move(screen), std::move(wordEm)).make();
    const int hp = layout.halfPoints;

    QString head = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\uc1"
                                  "{\\fonttbl{\\f0\\fswiss\\fcharset0 DejaVu Sans;}{\\f1\\fnil\\fcharset134 Noto Sans CJK SC;}}\r\n"
                                  "{\\info{\\title ") + rtfEscape(t.title) + QStringLiteral("}}\r\n");
    if (layout.landscape)
        head += QStringLiteral("\\paperw%1\\paperh%2\\landscape").arg(RtfPaperLong).arg(RtfPaperShort);
    else
        head += QStringLiteral("\\paperw%1\\paperh%2").arg(RtfPaperShort).arg(RtfPaperLong);
    head += QStringLiteral("\\margl%1\\margr%1\\margt%1\\margb%1\r\n").arg(RtfMargin)
            // Latin in f0, Chinese (the double-byte run) in f1.
            + QStringLiteral("\\plain\\f0\\dbch\\f1\\loch\\f0\\langfe2052\\fs%1\r\n").arg(hp);
    out += head.toLatin1();

    const qint64 bandCount = qint64(layout.bands.size());
    for (size_t b = 0; b < layout.bands.size(); ++b) {
        const std::vector<size_t> &cols = layout.bands[b];
        // The row definition: every cell with a border and its right edge in
        // twips. The title row repeats at the top of every page.
        QString rowDef = QStringLiteral("\\trowd\\trgaph%1\\trleft0").arg(rtfGap(hp));
        QString cellDefs;
        qint64 x = 0;
        for (size_t c : cols) {
            x += layout.widths[c];
            cellDefs += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                       "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx")
                        + QString::number(x);
        }
        cellDefs += QStringLiteral("\r\n");
        // A band after the first begins on a new page.
        if (b > 0)
            out += QByteArrayLiteral("\\pard\\par\\page\r\n");
        auto line = [&](const std::vector<QString> &cells, bool bold, bool header) {
            QString l = rowDef + (header ? QStringLiteral("\\trhdr") : QString()) + cellDefs;
            for (size_t i = 0; i < cols.size(); ++i) {
                const Qt::Alignment a = t.columns[cols[i]].align;
                l += QStringLiteral("\\pard\\intbl");
                l += (a & Qt::AlignRight) ? QStringLiteral("\\qr") : (a & Qt::AlignHCenter) ? QStringLiteral("\\qc") : QStringLiteral("\\ql");
                l += u' ';
                l += rtfCellText(cells[cols[i]], bold);
                l += QStringLiteral("\\cell\r\n");
            }
            l += QStringLiteral("\\row\r\n");
            out += l.toLatin1();   // all ASCII: every other character is a \u escape
        };
        std::vector<QString> titles;
        for (const Column &c : t.columns)
            titles.push_back(c.title);
        line(titles, true, true);
        std::vector<QString> cells(n);
        auto row = [&](const Row &r, bool bold) {
            for (size_t c = 0; c < n; ++c)
                cells[c] = c < r.size() ? r[c].text : QString();
            line(cells, bold, false);
        };
        qint64 done = 0;
        if (t.rows)
            t.rows([&](const Row &r) {
                row(r, false);
                ++done;
                step(rows / 2 + (qint64(b) * rows + done) * (rows - rows / 2) / std::max<qint64>(1, bandCount * rows));
            });
        if (const std::optional<Row> f = t.footerRow())
            row(*f, true);
    }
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
            case FileType::Rtf:
                // Reads the rows more than once: the progress is told of the
                // whole, and may stop it in any reading.
                rtf(source, out, [&progress](qint64 done) {
                    if (progress && !progress(done))
                        throw Cancelled();
                });
                break;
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
    // What the footer counts and sums, gathered from the rows as they are
    // handed out: the footer under them totals exactly what was written.
    struct Tally {
        qint64 rows = 0;
        std::vector<Currency> sums;
    };
    auto tally = std::make_shared<Tally>();
    bool anyFooter = false;
    for (int c = 0; c < n; ++c)
        anyFooter = anyFooter || grid.column(c).footer != ui::FooterKind::None;
    const ui::ListGrid *g = &grid;
    t.rows = [g, n, numberColumn, formats, tally](const RowSink &sink) {
        tally->rows = 0;
        tally->sums.assign(size_t(n), Currency());
        Row row(static_cast<size_t>(n));
        g->forEachRow([&](int, const ui::GridRow &r) {
            for (int c = 0; c < n; ++c) {
                const ui::GridColumn &col = g->column(c);
                const QVariant v = g->cellValue(r, c);
                // Summed as the grid sums its footer: the exact amount of
                // each cell, never the double written for the spreadsheet.
                if (col.footer == ui::FooterKind::Sum)
                    tally->sums[size_t(c)] += v.metaType() == QMetaType::fromType<Currency>() ? v.value<Currency>()
                                                                                             : Currency::fromVariant(v);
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
            ++tally->rows;
            sink(row);
            return true;
        });
    };
    if (!anyFooter)
        return t;
    t.footer = [g, n, tally]() -> std::optional<Row> {
        Row footer(static_cast<size_t>(n));
        for (int c = 0; c < n; ++c) {
            const ui::GridColumn &col = g->column(c);
            Cell &cell = footer[size_t(c)];
            switch (col.footer) {
            case ui::FooterKind::None:
                break;
            case ui::FooterKind::Text:
                cell.text = g->footerCellText(c);
                break;
            case ui::FooterKind::Count:
                cell.text = QString::number(tally->rows);
                cell.isNumber = true;
                cell.number = double(tally->rows);
                break;
            case ui::FooterKind::Sum: {
                const Currency sum = size_t(c) < tally->sums.size() ? tally->sums[size_t(c)] : Currency();
                const QString format = col.footerFormat.isEmpty() ? col.format : col.footerFormat;
                cell.text = ui::isNumberFormat(format) ? ui::formatGridValue(QVariant::fromValue(sum), format)
                                                       : sum.toPlainString();
                cell.isNumber = true;
                cell.number = sum.toDouble();
                cell.numberFormat = excelNumberFormat(format);
                break;
            }
            }
        }
        return footer;
    };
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
