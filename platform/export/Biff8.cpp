#include "platform/export/Biff8.h"

#include "platform/text/SafeFile.h"

#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <QMap>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <stdexcept>

using namespace text;

namespace exporter {

namespace {

// Little-endian appends.
void u8(QByteArray &b, quint8 v) { b.append(char(v)); }
void u16(QByteArray &b, quint16 v) { b.append(char(v & 0xFF)); b.append(char(v >> 8)); }
void u32(QByteArray &b, quint32 v) { u16(b, quint16(v & 0xFFFF)); u16(b, quint16(v >> 16)); }
void f64(QByteArray &b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    u32(b, quint32(bits & 0xFFFFFFFFu));
    u32(b, quint32(bits >> 32));
}
void utf16(QByteArray &b, const QString &s)
{
    for (QChar ch : s)
        u16(b, ch.unicode());
}
void putU32At(QByteArray &b, qsizetype pos, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xFF);
}
void putU16At(QByteArray &b, qsizetype pos, quint16 v)
{
    b[pos] = char(v & 0xFF);
    b[pos + 1] = char(v >> 8);
}

// Record types.
constexpr quint16 rBOF = 0x0809, rEOF = 0x000A, rCODEPAGE = 0x0042, rWINDOW1 = 0x003D, rFONT = 0x0031,
                  rFORMAT = 0x041E, rXF = 0x00E0, rSTYLE = 0x0293, rBOUNDSHEET = 0x0085, rSST = 0x00FC,
                  rEXTSST = 0x00FF, rCONTINUE = 0x003C, rCOLINFO = 0x007D, rDIMENSIONS = 0x0200,
                  rWINDOW2 = 0x023E, rLABELSST = 0x00FD, rNUMBER = 0x0203, rDATEMODE = 0x0022;
constexpr int MaxRecordData = 8224;
constexpr int MaxSheetRows = 65536;
constexpr int MaxColumns = 256;
constexpr int MaxStringChars = 32767;

void record(QByteArray &out, quint16 type, const QByteArray &data)
{
    u16(out, type);
    u16(out, quint16(data.size()));
    out.append(data);
}

QByteArray bof(quint16 kind)
{
    QByteArray d;
    u16(d, 0x0600);    // BIFF8
    u16(d, kind);      // 0x0005 workbook globals, 0x0010 worksheet
    u16(d, 0x0DBB);    // build
    u16(d, 0x07CC);    // year
    u32(d, 0);         // file history
    u32(d, 0x00000006);   // lowest BIFF version that can read it
    return d;
}

QByteArray font(bool bold)
{
    QByteArray d;
    u16(d, 220);       // 11 points in twips
    u16(d, 0);         // no italic, strike-out, ...
    u16(d, 0x7FFF);    // automatic colour
    u16(d, bold ? 700 : 400);
    u16(d, 0);         // no super-/subscript
    u8(d, 0);          // no underline
    u8(d, 0);          // family
    u8(d, 134);        // GB2312 character set
    u8(d, 0);
    const QString name = QStringLiteral("宋体");
    u8(d, quint8(name.size()));
    u8(d, 1);          // UTF-16
    utf16(d, name);
    return d;
}

QByteArray xf(quint16 fontIndex, quint16 formatIndex, bool style, quint8 hAlign)
{
    QByteArray d;
    u16(d, fontIndex);
    u16(d, formatIndex);
    u16(d, style ? 0xFFF5 : 0x0001);      // style XF (parent none) / cell XF, locked, parent style 0
    u8(d, quint8(0x20 | (hAlign & 0x07))); // vertical: bottom; horizontal as given
    u8(d, 0);                              // no rotation
    u8(d, 0);                              // no indent
    u8(d, style ? 0x00 : 0xF8);            // which attributes the cell XF sets
    u32(d, 0);                             // no borders
    u32(d, 0);                             // no fill
    u16(d, 0x20C0);                        // default pattern colours
    return d;
}

// Excel's built-in number formats that the lists use.
int builtinFormat(const QString &code)
{
    if (code.isEmpty() || code == u"General")
        return 0;
    if (code == u"0")
        return 1;
    if (code == u"0.00")
        return 2;
    if (code == u"#,##0")
        return 3;
    if (code == u"#,##0.00")
        return 4;
    return -1;
}

// The shared string table, written with CONTINUE records where it outgrows a
// record, and its index EXTSST.
struct StringTable {
    QHash<QString, quint32> index;
    QStringList strings;
    quint32 references = 0;

    quint32 add(const QString &s)
    {
        ++references;
        auto it = index.constFind(s);
        if (it != index.constEnd())
            return *it;
        const quint32 i = quint32(strings.size());
        index.insert(s, i);
        strings.append(s);
        return i;
    }

    void write(QByteArray &out) const
    {
        const int perBucket = std::max<int>(8, int((strings.size() + 127) / 128));
        struct Bucket { quint32 streamPos; quint16 recordOffset; };
        std::vector<Bucket> buckets;

        qsizetype recStart = 0;
        int recLen = 0;
        auto begin = [&](quint16 type) {
            recStart = out.size();
            u16(out, type);
            u16(out, 0);
            recLen = 0;
        };
        auto finish = [&]() { putU16At(out, recStart + 2, quint16(recLen)); };
        auto put8 = [&](quint8 v) { u8(out, v); recLen += 1; };
        auto put16 = [&](quint16 v) { u16(out, v); recLen += 2; };
        auto put32 = [&](quint32 v) { u32(out, v); recLen += 4; };

        begin(rSST);
        put32(references);
        put32(quint32(strings.size()));
        for (int i = 0; i < strings.size(); ++i) {
            const QString &s = strings.at(i);
            const int len = int(std::min<qsizetype>(s.size(), MaxStringChars));
            // The string's header and its first character stay in one record.
            if (MaxRecordData - recLen < 3 + (len > 0 ? 2 : 0)) {
                finish();
                begin(rCONTINUE);
            }
            if (i % perBucket == 0)
                buckets.push_back({quint32(out.size()), quint16(out.size() - recStart)});
            put16(quint16(len));
            put8(0x01);   // UTF-16
            int done = 0;
            while (done < len) {
                int n = std::min(len - done, (MaxRecordData - recLen) / 2);
                if (n <= 0) {
                    finish();
                    begin(rCONTINUE);
                    put8(0x01);   // the rest of the string, UTF-16 too
                    continue;
                }
                for (int k = 0; k < n; ++k)
                    put16(s.at(done + k).unicode());
                done += n;
            }
        }
        finish();

        QByteArray ext;
        u16(ext, quint16(perBucket));
        for (const Bucket &b : buckets) {
            u32(ext, b.streamPos);
            u16(ext, b.recordOffset);
            u16(ext, 0);
        }
        record(out, rEXTSST, ext);
    }
};

// The sectors of a compound file (OLE2 structured storage, 512-byte
// sectors) holding one stream: the stream first, from sector 0, so that it
// can be written as it comes, then the FAT, the DIFAT and the directory.
// Streams under 4,096 bytes would belong in the mini stream: the stream is
// padded to that size instead.
struct CompoundLayout {
    static constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD,
                             DifSect = 0xFFFFFFFC, NoStream = 0xFFFFFFFF;
    static constexpr int SectorSize = 512;
    static constexpr int PerSector = SectorSize / 4;

    quint64 streamSize;
    quint32 streamSectors, fatSectors = 1, difatSectors = 0, firstFat, firstDifat, dirSector;

    explicit CompoundLayout(quint64 size) : streamSize(size)
    {
        streamSectors = quint32((streamSize + SectorSize - 1) / SectorSize);
        for (;;) {
            const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
            const quint32 needFat = (total + PerSector - 1) / PerSector;
            const quint32 needDifat = needFat > 109 ? (needFat - 109 + (PerSector - 1) - 1) / (PerSector - 1) : 0;
            if (needFat <= fatSectors && needDifat <= difatSectors)
                break;
            fatSectors = std::max(fatSectors, needFat);
            difatSectors = std::max(difatSectors, needDifat);
        }
        firstFat = streamSectors;
        firstDifat = firstFat + fatSectors;
        dirSector = firstDifat + difatSectors;
    }

    QByteArray header() const
    {
        QByteArray out;
        out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        out.append(QByteArray(16, '\0'));   // class id
        u16(out, 0x003E);                   // minor version
        u16(out, 0x0003);                   // major version 3: 512-byte sectors
        u16(out, 0xFFFE);                   // little-endian
        u16(out, 9);                        // sector size 2^9
        u16(out, 6);                        // mini sector size 2^6
        out.append(QByteArray(6, '\0'));
        u32(out, 0);                        // directory sectors (0 in version 3)
        u32(out, fatSectors);
        u32(out, dirSector);
        u32(out, 0);                        // transaction signature
        u32(out, 4096);                     // mini stream cut-off
        u32(out, EndOfChain);               // no mini FAT
        u32(out, 0);
        u32(out, difatSectors ? firstDifat : EndOfChain);
        u32(out, difatSectors);
        for (quint32 i = 0; i < 109; ++i)
            u32(out, i < fatSectors ? firstFat + i : FreeSect);
        return out;
    }

    // Everything after the stream's sectors.
    QByteArray trailer(const QString &name) const
    {
        QByteArray out;
        out.reserve(qsizetype(SectorSize) * (fatSectors + difatSectors + 1));
        const quint32 totalEntries = fatSectors * PerSector;
        for (quint32 i = 0; i < totalEntries; ++i) {
            quint32 v = FreeSect;
            if (i < streamSectors)
                v = i + 1 < streamSectors ? i + 1 : EndOfChain;
            else if (i < firstDifat)
                v = FatSect;
            else if (i < dirSector)
                v = DifSect;
            else if (i == dirSector)
                v = EndOfChain;
            u32(out, v);
        }
        // DIFAT sectors: the FAT sectors after the first 109.
        quint32 nextFat = 109;
        for (quint32 d = 0; d < difatSectors; ++d) {
            for (int k = 0; k < PerSector - 1; ++k)
                u32(out, nextFat < fatSectors ? firstFat + nextFat++ : FreeSect);
            u32(out, d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
        }
        // Directory: the root entry and the stream.
        auto entry = [&](const QString &entryName, quint8 type, quint32 child, quint32 start, quint64 size) {
            QByteArray e;
            const QString n = entryName.left(31);
            utf16(e, n);
            e.append(QByteArray(64 - e.size(), '\0'));
            u16(e, quint16((n.size() + 1) * 2));
            u8(e, type);
            u8(e, 1);                  // black
            u32(e, NoStream);          // left sibling
            u32(e, NoStream);          // right sibling
            u32(e, child);
            e.append(QByteArray(16, '\0'));   // class id
            u32(e, 0);                 // state bits
            e.append(QByteArray(16, '\0'));   // creation and modification times
            u32(e, start);
            u32(e, quint32(size));
            u32(e, 0);
            out.append(e);
        };
        entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
        entry(name, 2, NoStream, 0, streamSize);
        for (int k = 0; k < 2; ++k) {
            QByteArray e(128, '\0');
            putU32At(e, 68, NoStream);
            putU32At(e, 72, NoStream);
            putU32At(e, 76, NoStream);
            out.append(e);
        }
        return out;
    }
};

// Buffered appends to a file; a failed write raises.
class Buffered {
public:
    explicit Buffered(QFileDevice &f) : m_f(f) {}
    QByteArray &buffer() { return m_buf; }
    void maybeFlush() { if (m_buf.size() >= (1 << 20)) flush(); }
    void flush()
    {
        if (m_buf.isEmpty())
            return;
        if (m_f.write(m_buf) != m_buf.size())
            throw std::runtime_error(m_f.errorString().toStdString());
        m_pos += m_buf.size();
        m_buf.clear();
    }
    qint64 pos() const { return m_pos + m_buf.size(); }
    // Overwrites four bytes already written (flushed or not).
    void patchU32(qint64 at, quint32 v)
    {
        if (at >= m_pos) {
            putU32At(m_buf, qsizetype(at - m_pos), v);
            return;
        }
        flush();
        QByteArray b;
        u32(b, v);
        if (!m_f.seek(at) || m_f.write(b) != 4 || !m_f.seek(m_pos))
            throw std::runtime_error(m_f.errorString().toStdString());
    }
private:
    QFileDevice &m_f;
    QByteArray m_buf;
    qint64 m_pos = 0;
};

// A text cell: inline (LABEL) when it fits the record's 255 characters, as
// one byte per character when it can; longer texts go to the shared string
// table, which thus holds only the rare long texts.
void labelData(QByteArray &d, const QString &s)
{
    bool narrow = true;
    for (QChar ch : s)
        if (ch.unicode() > 0xFF) {
            narrow = false;
            break;
        }
    u16(d, quint16(s.size()));
    u8(d, narrow ? 0x00 : 0x01);
    if (narrow) {
        for (QChar ch : s)
            u8(d, quint8(ch.unicode()));
    } else {
        utf16(d, s);
    }
}
constexpr quint16 rLABEL = 0x0204;
constexpr int MaxLabelChars = 255;

} // namespace

void writeWorkbook(SafeFile &file, const Table &table)
{
    const int columns = int(std::min<size_t>(table.columns.size(), MaxColumns));
    StringTable sst;

    // Cell formats: XF 0..14 are style XFs, 15 the default cell XF; the
    // others are made as the cells need them.
    struct XfKey { bool bold; QString format; quint8 align; };
    std::vector<XfKey> xfs;
    QMap<QString, int> customFormats;   // code -> format index from 164
    auto xfIndex = [&](bool bold, const QString &format, quint8 align) -> quint16 {
        if (!bold && format.isEmpty() && align == 0)
            return 15;
        for (size_t i = 0; i < xfs.size(); ++i)
            if (xfs[i].bold == bold && xfs[i].format == format && xfs[i].align == align)
                return quint16(16 + i);
        if (builtinFormat(format) < 0 && !customFormats.contains(format))
            customFormats.insert(format, 164 + int(customFormats.size()));
        xfs.push_back({bold, format, align});
        return quint16(16 + xfs.size() - 1);
    };

    // The sheets go to a private scratch file beside the export as their
    // rows arrive; the workbook globals that must precede them (formats,
    // the sheet list, long texts) are known only at the end.
    QTemporaryFile spill(QFileInfo(file.path()).absolutePath() + QStringLiteral("/.export-XXXXXX"));
    if (!spill.open())
        throw std::runtime_error(spill.errorString().toStdString());
    Buffered sheetsOut(spill);
    struct Sheet { qint64 start = 0; qint64 dimensionsRows = 0; int rows = 0; };
    std::vector<Sheet> sheets;

    auto putRow = [&](Sheet &sh, const Row &row, bool bold) {
        const quint16 r = quint16(sh.rows);
        QByteArray &out = sheetsOut.buffer();
        for (int c = 0; c < columns && c < int(row.size()); ++c) {
            const Cell &cell = row[size_t(c)];
            if (cell.isNumber) {
                QByteArray d;
                u16(d, r);
                u16(d, quint16(c));
                u16(d, xfIndex(bold, cell.numberFormat, 0));
                f64(d, cell.number);
                record(out, rNUMBER, d);
            } else if (!cell.text.isEmpty()) {
                QByteArray d;
                u16(d, r);
                u16(d, quint16(c));
                u16(d, xfIndex(bold, QString(), 0));
                if (cell.text.size() <= MaxLabelChars) {
                    labelData(d, cell.text);
                    record(out, rLABEL, d);
                } else {
                    u32(d, sst.add(cell.text));
                    record(out, rLABELSST, d);
                }
            }
        }
        ++sh.rows;
        sheetsOut.maybeFlush();
    };
    auto endSheet = [&]() {
        Sheet &sh = sheets.back();
        sheetsOut.patchU32(sh.dimensionsRows, quint32(sh.rows));
        QByteArray d;
        u16(d, sheets.size() == 1 ? 0x06B6 : 0x00B6);   // grid lines, headers, zeros; the first sheet selected
        u16(d, 0);
        u16(d, 0);
        u32(d, 0x40);
        u16(d, 0);
        u16(d, 0);
        u32(d, 0);
        record(sheetsOut.buffer(), rWINDOW2, d);
        record(sheetsOut.buffer(), rEOF, {});
    };
    Row titles;
    for (int c = 0; c < columns; ++c)
        titles.push_back(Cell{table.columns[size_t(c)].title});
    auto newSheet = [&]() {
        if (!sheets.empty())
            endSheet();
        Sheet sh;
        sh.start = sheetsOut.pos();
        QByteArray &out = sheetsOut.buffer();
        record(out, rBOF, bof(0x0010));
        for (int c = 0; c < columns; ++c) {
            QByteArray d;
            u16(d, quint16(c));
            u16(d, quint16(c));
            // Width in 1/256 of a character, a character being about 7 pixels.
            const int px = std::max(8, table.columns[size_t(c)].width);
            u16(d, quint16(std::min(255 * 256, px * 256 / 7 + 128)));
            u16(d, 15);
            u16(d, 0);
            u16(d, 0);
            record(out, rCOLINFO, d);
        }
        QByteArray d;
        u32(d, 0);
        u32(d, 0);   // rows: set when the sheet ends
        u16(d, 0);
        u16(d, quint16(columns));
        u16(d, 0);
        sh.dimensionsRows = sheetsOut.pos() + 4 + 4;
        record(out, rDIMENSIONS, d);
        sheets.push_back(sh);
        putRow(sheets.back(), titles, true);
    };
    newSheet();
    auto sink = [&](const Row &row, bool bold) {
        if (sheets.back().rows >= MaxSheetRows)
            newSheet();
        putRow(sheets.back(), row, bold);
    };
    if (table.rows)
        table.rows([&](const Row &row) { sink(row, false); });
    if (const std::optional<Row> f = table.footerRow())
        sink(*f, true);
    endSheet();
    sheetsOut.flush();
    const qint64 sheetsSize = sheetsOut.pos();

    // Workbook globals.
    QByteArray out;
    record(out, rBOF, bof(0x0005));
    {
        QByteArray d;
        u16(d, 1200);   // texts are UTF-16
        record(out, rCODEPAGE, d);
    }
    {
        QByteArray d;
        u16(d, 0); u16(d, 0); u16(d, 0x4000); u16(d, 0x2000);
        u16(d, 0x0038);   // horizontal and vertical scroll bars, sheet tabs
        u16(d, 0); u16(d, 0); u16(d, 1); u16(d, 0x0258);
        record(out, rWINDOW1, d);
    }
    {
        QByteArray d;
        u16(d, 0);   // dates from 1900
        record(out, rDATEMODE, d);
    }
    for (int i = 0; i < 4; ++i)
        record(out, rFONT, font(false));
    record(out, rFONT, font(true));   // font index 5 (index 4 does not exist in BIFF)
    for (auto it = customFormats.cbegin(); it != customFormats.cend(); ++it) {
        QByteArray d;
        u16(d, quint16(it.value()));
        u16(d, quint16(it.key().size()));
        u8(d, 1);
        utf16(d, it.key());
        record(out, rFORMAT, d);
    }
    for (int i = 0; i < 15; ++i)
        record(out, rXF, xf(0, 0, true, 0));
    record(out, rXF, xf(0, 0, false, 0));
    for (const XfKey &k : xfs) {
        const int b = builtinFormat(k.format);
        record(out, rXF, xf(k.bold ? 5 : 0, quint16(b >= 0 ? b : customFormats.value(k.format)), false, k.align));
    }
    {
        QByteArray d;
        u16(d, 0x8000);   // built-in style of XF 0
        u8(d, 0);         // "Normal"
        u8(d, 0xFF);
        record(out, rSTYLE, d);
    }
    std::vector<qsizetype> sheetPosFields;
    for (size_t i = 0; i < sheets.size(); ++i) {
        QByteArray d;
        u32(d, 0);        // stream position of the sheet, set below
        u8(d, 0);         // visible
        u8(d, 0);         // worksheet
        const QString name = QStringLiteral("Sheet") + QString::number(i + 1);
        u8(d, quint8(name.size()));
        u8(d, 1);
        utf16(d, name);
        sheetPosFields.push_back(out.size() + 4);
        record(out, rBOUNDSHEET, d);
    }
    sst.write(out);
    record(out, rEOF, {});
    for (size_t i = 0; i < sheets.size(); ++i)
        putU32At(out, sheetPosFields[i], quint32(out.size() + sheets[i].start));

    // The compound file: header, the stream (globals, then the sheets copied
    // from the scratch file), then the FAT, DIFAT and directory sectors.
    const qint64 streamSize = std::max<qint64>(4096, out.size() + sheetsSize);
    if (streamSize > qint64(0xFFFFFFF0))
        throw std::runtime_error("the workbook is too large for the .xls format");
    auto put = [&](const QByteArray &b) {
        if (!file.write(b))
            throw std::runtime_error(file.errorText().toStdString());
    };
    const CompoundLayout layout{quint64(streamSize)};
    put(layout.header());
    put(out);
    if (!spill.seek(0))
        throw std::runtime_error(spill.errorString().toStdString());
    qint64 copied = 0;
    while (copied < sheetsSize) {
        const QByteArray chunk = spill.read(std::min<qint64>(1 << 20, sheetsSize - copied));
        if (chunk.isEmpty())
            throw std::runtime_error(spill.errorString().toStdString());
        put(chunk);
        copied += chunk.size();
    }
    const qint64 written = out.size() + sheetsSize;
    const qint64 padded = qint64(layout.streamSectors) * 512;
    if (padded > written)
        put(QByteArray(qsizetype(padded - written), '\0'));
    put(layout.trailer(QStringLiteral("Workbook")));
}

} // namespace exporter
