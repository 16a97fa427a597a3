#pragma once
// Reading exports back the way an operator's programs read them: LibreOffice
// headless on a profile of the test's own (Calc's reading as CSV, Writer's
// layout as PDF), poppler's tools on the PDF, and an RFC 4180 reader for
// the CSV either side writes.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <vector>

namespace office {

// One cell of a CSV file: its text and whether it was quoted (Calc quotes
// text cells when told to).
struct CsvCell {
    QString text;
    bool isText = false;
};
using CsvRow = std::vector<CsvCell>;

// Comma-separated, texts in double quotes (their quotes doubled), rows
// ended by a line break outside quotes; a leading byte-order mark skipped.
inline std::vector<CsvRow> parseCsv(const QString &in)
{
    const QString s = in.startsWith(QChar(0xFEFF)) ? in.mid(1) : in;
    std::vector<CsvRow> rows;
    CsvRow row;
    CsvCell cell;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar ch = s.at(i);
        if (quoted) {
            if (ch == u'"') {
                if (i + 1 < s.size() && s.at(i + 1) == u'"') {
                    cell.text += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cell.text += ch;
            }
            continue;
        }
        if (ch == u'"') {
            quoted = true;
            cell.isText = true;
            any = true;
        } else if (ch == u',') {
            row.push_back(cell);
            cell = {};
            any = true;
        } else if (ch == u'\n' || ch == u'\r') {
            if (ch == u'\r' && i + 1 < s.size() && s.at(i + 1) == u'\n')
                ++i;
            if (any || !cell.text.isEmpty()) {
                row.push_back(cell);
                rows.push_back(row);
            }
            row.clear();
            cell = {};
            any = false;
        } else {
            cell.text += ch;
            any = true;
        }
    }
    if (any || !cell.text.isEmpty()) {
        row.push_back(cell);
        rows.push_back(row);
    }
    return rows;
}

// Runs a tool and returns what it prints; a null string when it fails.
inline QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A word of a PDF as pdftotext lays it out, in points from the page's top
// left corner.
struct PdfWord {
    int page = 0;   // from 0
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    QString text;
};

struct PdfPages {
    double width = 0, height = 0;   // of the first page, points
    int count = 0;
    std::vector<PdfWord> words;
};

inline PdfPages pdfPages(const QString &pdf)
{
    PdfPages out;
    const QString bbox = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression item(QStringLiteral(
        "<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (auto it = item.globalMatch(bbox); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!m.captured(1).isEmpty()) {
            if (out.count++ == 0) {
                out.width = m.captured(1).toDouble();
                out.height = m.captured(2).toDouble();
            }
            continue;
        }
        out.words.push_back({out.count - 1, m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5).toDouble(),
                             m.captured(6).toDouble(), m.captured(7)});
    }
    return out;
}

// LibreOffice, headless, on a profile of its own.
class Office {
public:
    Office() : m_soffice(QStandardPaths::findExecutable(QStringLiteral("soffice"))) {}
    bool available() const { return !m_soffice.isEmpty(); }

    // Converts input into outDir ("pdf", or a filter with options) and
    // returns the file written: empty when there is none.
    QString convert(const QString &input, const QString &to, const QString &inFilter, const QString &outExtension,
                    const QString &outDir)
    {
        QDir().mkpath(outDir);
        QStringList args{QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_profile.path()).toString(),
                         QStringLiteral("--headless"), QStringLiteral("--norestore")};
        if (!inFilter.isEmpty())
            args << QStringLiteral("--infilter=") + inFilter;
        args << QStringLiteral("--convert-to") << to << QStringLiteral("--outdir") << outDir << input;
        const QString result = outDir + u'/' + QFileInfo(input).completeBaseName() + outExtension;
        QFile::remove(result);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(m_soffice, args);
        if (!p.waitForStarted())
            qWarning("soffice did not start");
        // A bound against a hung office only; the conversion takes seconds.
        if (!p.waitForFinished(240000)) {
            p.kill();
            p.waitForFinished();
        }
        if (!QFileInfo::exists(result)) {
            qWarning("soffice: %s", p.readAll().constData());
            return {};
        }
        return result;
    }

private:
    QString m_soffice;
    QTemporaryDir m_profile;   // LibreOffice's user profile, of this test alone
};

// For a look at the files: EXPORT_KEEP=dir keeps a copy of each (and a
// picture of each page of a PDF).
inline void keep(const QString &path, const QString &name)
{
    const QString dir = qEnvironmentVariable("EXPORT_KEEP");
    if (dir.isEmpty() || !QFileInfo::exists(path))
        return;
    QDir().mkpath(dir);
    const QString target = dir + u'/' + name;
    QFile::remove(target);
    QFile::copy(path, target);
    if (name.endsWith(QStringLiteral(".pdf")))
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("110"), path, dir + u'/' + QFileInfo(name).completeBaseName()});
}

} // namespace office
