/*
 * Runs a print job for one report: Report keeps the template, the datasets, the texts set by the
 * caller and the prepared pages, and Builder turns a template and datasets into prepared pages. A
 * progress window is opened by Clear or by PrepareReport. PrepareReport closes it, and so do
 * Print, ShowReport and DesignReport, so it is gone whether or not pages were prepared. Print,
 * ShowReport and ExportToPdf use the pages PrepareReport left in m_prepared; a failed or cancelled
 * run leaves them empty and m_isPrepared false.
 */
#include "platform/report/Report.h"

#include "platform/report/Designer.h"
#include "platform/report/Expression.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/text/SafeFile.h"
#include "platform/ui/BusyWork.h"
#include "platform/ui/MessageSink.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>
#include <map>

using namespace text;

namespace report {

namespace {
// Set by setPrintToFile; when not empty it wins over the environment variable and is returned
// unchecked, file or folder.
QString g_printToFile;

QString fileTitle(const QString &path)
{
    return QFileInfo(path).fileName();
}
} // namespace

void setPrintToFile(const QString &path)
{
    g_printToFile = path;
}

QString printToFile()
{
    if (!g_printToFile.isEmpty())
        return g_printToFile;
    // From the environment only a folder that exists is taken: each print
    // then goes to a new print-N.pdf there, so no file is ever replaced
    // because a variable names it.
    const QString env = qEnvironmentVariable("FREIGHT_PRINT_TO_FILE");
    if (!env.isEmpty() && QFileInfo(env).isDir())
        return env;
    return {};
}

// A modal dialog comes first, so a window opened from the preview or designer stacks above it;
// with neither, the parent is null.
QWidget *dialogParent()
{
    if (QWidget *m = QApplication::activeModalWidget())
        return m;
    return QApplication::activeWindow();
}

Report::Report(QObject *parent) : QObject(parent) {}

Report::~Report() = default;

// Assigning a new window destroys any window still held, so a second Clear replaces the first
// run's window rather than adding one.
void Report::beginRun()
{
    m_run = std::make_unique<ui::BusyWork>(QStringLiteral("正在准备报表，请稍候……"), dialogParent());
    m_run->setObjectName(QStringLiteral("ReportProgress"));
    m_run->setTitle(QStringLiteral("报表"));
    m_run->setCancellable(true);
}

// Destroying the BusyWork closes its window; with no run under way this does nothing.
void Report::endRun()
{
    m_run.reset();
}

void Report::Clear()
{
    // A run starts; the datasets' queries keep its window painted.
    beginRun();
    m_cancelled = false;
    m_template = Template();
    m_datasets.Clear();
    m_overrides.clear();
    m_prepared = PreparedReport();
    m_isPrepared = false;
    m_broken = false;
    m_fileName.clear();
    m_lastError.clear();
}

// Everything is reset before the file is checked, so any failure leaves an empty template;
// m_fileName keeps the path even when the file is missing. A missing file leaves m_broken false,
// so PrepareReport still runs on the empty template.
bool Report::LoadFromFile(const QString &path)
{
    m_template = Template();
    m_overrides.clear();
    m_prepared = PreparedReport();
    m_isPrepared = false;
    m_broken = false;
    m_lastError.clear();
    m_fileName = path;
    QFile f(path);
    if (!f.exists())
        return false;
    if (!f.open(QIODevice::ReadOnly)) {
        m_broken = true;
        m_lastError = QStringLiteral("报表“%1”无法打开：%2").arg(fileTitle(path), f.errorString());
        ui::showMessage(ui::BoxKind::Error, m_lastError);
        return false;
    }
    QString error;
    Template t;
    if (!Template::parse(f.readAll(), &t, &error)) {
        m_broken = true;
        m_lastError = QStringLiteral("报表“%1”的格式有错误，无法使用：\n%2").arg(fileTitle(path), error);
        ui::showMessage(ui::BoxKind::Error, m_lastError);
        return false;
    }
    // An unnamed template takes the file's name without its last suffix, e.g. "/r/a.b.xml" gives
    // "a.b"; the name becomes the run window's title and appears in messages.
    if (t.name.isEmpty())
        t.name = QFileInfo(path).completeBaseName();
    m_template = std::move(t);
    return true;
}

bool Report::SaveToFile(const QString &path)
{
    QString error;
    // Failure only shows a box; m_lastError and m_fileName are left as they were.
    if (!SafeFile::writeAll(path, m_template.toXml(), &error)) {
        ui::showMessage(ui::BoxKind::Error, QStringLiteral("报表“%1”无法保存：%2").arg(fileTitle(path), error));
        return false;
    }
    return true;
}

ReportObject *Report::FindObject(const QString &name)
{
    return m_template.findObject(name);
}

// Stored under the lower-case name, so memoText and Builder find it whatever the case; a second
// call for the same memo replaces the first text.
bool Report::SetMemoText(const QString &name, const QString &text)
{
    ReportObject *o = FindObject(name);
    if (!o || o->kind != ObjectKind::Memo)
        return false;
    m_overrides.insert(name.toLower(), text);
    return true;
}

// The caller's text first, then the design text, and an empty string when neither exists.
QString Report::memoText(const QString &name) const
{
    const auto it = m_overrides.constFind(name.toLower());
    if (it != m_overrides.constEnd())
        return *it;
    const ReportObject *o = m_template.findObject(name);
    return o ? o->text : QString();
}

namespace {

// Lays out one template on the datasets.
class Builder {
public:
    // Only references are kept, so the template, datasets, texts and progress callback must
    // outlive the run; one Builder serves one run, since run moves its pages out.
    Builder(const Template &t, const DataSetList &ds, const QHash<QString, QString> &memoTexts,
            const Report::Progress &progress)
        : m_t(t), m_ds(ds), m_memoTexts(memoTexts), m_progress(progress) {}

    // The total-pages marker can only be replaced after the last page, when the count is known:
    // with 3 pages every object holding it shows "3".
    bool run(PreparedReport *out, QString *error)
    {
        if (!compile(error))
            return false;
        // The total is the rows of each master band that has a dataset; a master band without one
        // prints a single row but adds nothing here.
        if (m_progress) {
            for (const Page &pg : m_t.pages)
                for (const Band &b : pg.bands)
                    if (b.kind == BandKind::MasterData)
                        if (DataSet *d = b.dataset.isEmpty() ? nullptr : m_ds.find(b.dataset))
                            m_total += d->rowCount();
            if (!m_progress(0, m_total))
                return stopped(error);
        }
        for (const Page &pg : m_t.pages) {
            layoutPage(pg);
            if (m_stopped)
                return stopped(error);
        }
        const QString marker = totalPagesMarker();
        const QString total = QString::number(m_pages.size());
        for (PreparedPage &p : m_pages)
            for (ReportObject &o : p.objects)
                if (o.text.contains(marker))
                    o.text.replace(marker, total);
        out->name = m_t.name;
        out->pages = std::move(m_pages);
        return true;
    }

private:
    // An empty reason is how callers tell a stop by progress from a failure; the pages made so far
    // are dropped.
    bool stopped(QString *error)
    {
        m_pages.clear();
        error->clear();
        return false;
    }

    // plain: the memo prints the caller's text as it is and segs stays empty; otherwise segs is
    // the compiled design text.
    struct Compiled {
        bool plain = false;           // a text set by the caller
        std::vector<Segment> segs;
    };

    // Every object is checked before anything is laid out, so a missing dataset or field fails the
    // whole run with the object's name. Only named memos take a caller's text; barcodes are always
    // compiled. A Count needs only its dataset, the other kinds also a field. Results are keyed by
    // the object's address in m_t, which fillBand looks up with at().
    bool compile(QString *error)
    {
        for (const Page &pg : m_t.pages) {
            for (const Band &b : pg.bands) {
                if (b.kind == BandKind::MasterData && !b.dataset.isEmpty() && !m_ds.find(b.dataset)) {
                    *error = QStringLiteral("区域 %1 的数据集“%2”不存在").arg(b.name, b.dataset);
                    return false;
                }
                for (const ReportObject &o : b.objects) {
                    if (o.kind != ObjectKind::Memo && o.kind != ObjectKind::Barcode)
                        continue;
                    Compiled c;
                    const auto ov = m_memoTexts.constFind(o.name.toLower());
                    if (o.kind == ObjectKind::Memo && !o.name.isEmpty() && ov != m_memoTexts.constEnd()) {
                        c.plain = true;
                    } else {
                        QString why;
                        if (!compileText(o.text, &c.segs, &why)) {
                            *error = QStringLiteral("对象 %1：%2").arg(o.name, why);
                            return false;
                        }
                        for (const Segment &s : c.segs) {
                            if (s.kind != Segment::Field && s.kind != Segment::Sum && s.kind != Segment::Count)
                                continue;
                            DataSet *d = m_ds.find(s.dataset);
                            if (!d) {
                                *error = QStringLiteral("对象 %1：数据集“%2”不存在").arg(o.name, s.dataset);
                                return false;
                            }
                            if (s.kind != Segment::Count && !d->hasAlias(s.alias)) {
                                *error = QStringLiteral("对象 %1：数据集“%2”没有字段“%3”").arg(o.name, s.dataset, s.alias);
                                return false;
                            }
                        }
                    }
                    m_compiled[&o] = std::move(c);
                }
            }
        }
        return true;
    }

    // The row used: the row being laid out when this is the current band's dataset, else the last
    // row laid out on this template page, else row 0, else no value. A header before the band
    // reads row 0; a footer after 5 rows reads row 4.
    QVariant fieldValue(const QString &dsName, const QString &alias) const
    {
        DataSet *d = m_ds.find(dsName);
        if (!d)
            return {};
        int row = -1;
        if (d == m_curDs)
            row = m_curRow;
        else if (const auto it = m_lastRow.find(d); it != m_lastRow.end())
            row = it->second;
        else if (d->rowCount() > 0)
            row = 0;
        return row >= 0 ? d->value(row, alias) : QVariant();
    }

    // In a page footer only the rows placed on the current prepared page count; elsewhere every
    // row of the dataset.
    std::vector<int> scopeRows(DataSet *d) const
    {
        if (m_pageScope) {
            const auto it = m_pageRows.find(d);
            return it == m_pageRows.end() ? std::vector<int>() : it->second;
        }
        std::vector<int> all(size_t(d->rowCount()));
        for (int i = 0; i < d->rowCount(); ++i)
            all[size_t(i)] = i;
        return all;
    }

    // With no rows the sum is 0 as a qint64 rather than an invalid value.
    QVariant sum(const QString &dsName, const QString &alias) const
    {
        DataSet *d = m_ds.find(dsName);
        if (!d)
            return {};
        QVariant total;
        for (int r : scopeRows(d))
            total = addValues(total, d->value(r, alias));
        return total.isValid() ? total : QVariant(qint64(0));
    }

    int count(const QString &dsName) const
    {
        DataSet *d = m_ds.find(dsName);
        return d ? int(scopeRows(d).size()) : 0;
    }

    // A band's objects with their texts filled in and shrinking memos
    // shrunk, placed relative to the band's top at the page's left margin.
    struct Filled {
        std::vector<ReportObject> objects;
        double height = 0;
    };

    // The page number is the pages finished plus one; the line number is set only for master
    // bands. m_pageScope is true just while a page footer is filled, so sums and counts there
    // cover that page alone.
    Filled fillBand(const Band &b, const Page &pg)
    {
        EvalContext ctx;
        ctx.field = [this](const QString &d, const QString &a) { return fieldValue(d, a); };
        ctx.sum = [this](const QString &d, const QString &a) { return sum(d, a); };
        ctx.count = [this](const QString &d) { return count(d); };
        ctx.page = int(m_pages.size()) + 1;
        ctx.line = b.kind == BandKind::MasterData ? m_curLine : 0;
        m_pageScope = b.kind == BandKind::PageFooter;
        Filled f;
        f.height = b.height;
        for (const ReportObject &o : b.objects) {
            ReportObject po = o;
            po.rect.translate(pg.margins.left(), 0);
            if (o.kind == ObjectKind::Memo || o.kind == ObjectKind::Barcode) {
                const Compiled &c = m_compiled.at(&o);
                // Memos shrink after their text is set, since fitting depends on the final text.
                po.text = c.plain ? m_memoTexts.value(o.name.toLower()) : evaluate(c.segs, ctx, o.format);
                if (o.kind == ObjectKind::Memo)
                    shrinkMemoToFit(po);
            }
            f.objects.push_back(std::move(po));
        }
        m_pageScope = false;
        if (b.stretch)
            stretch(f, b.height);
        return f;
    }

    // Grows a stretching band to hold the wrapped text of its memos; what
    // reached the band's bottom edge reaches the new bottom.
    static void stretch(Filled &f, double designHeight)
    {
        // Example: design height 10, a wrapping memo at top 2 whose text needs 15 gives bottom 17
        // and grow 7; objects ending at 10 get 7 taller, and a flat line at 10 moves to 17.
        double bottom = designHeight;
        for (const ReportObject &o : f.objects)
            if (o.kind == ObjectKind::Memo && o.wordWrap && !o.text.isEmpty())
                bottom = std::max(bottom, o.rect.top() + memoTextSize(o).height());
        const double grow = bottom - designHeight;
        if (grow <= 1e-6)
            return;
        for (ReportObject &o : f.objects) {
            // The larger edge, so a rect with negative height, such as a line drawn upwards, is
            // judged by where it really ends.
            const double end = std::max(o.rect.top(), o.rect.bottom());
            if (std::abs(end - designHeight) > 0.01)
                continue;
            if (o.kind == ObjectKind::Line && o.rect.height() < 0)
                o.rect.setTop(o.rect.top() + grow);   // a line drawn upwards from the bottom
            else if (o.kind != ObjectKind::Line || o.rect.height() != 0)
                o.rect.setHeight(o.rect.height() + grow);
            else
                o.rect.translate(0, grow);            // a horizontal rule on the bottom edge
        }
        f.height = bottom;
    }

    // Objects are band-relative; y moves them onto the paper and they join the page under
    // construction.
    void place(Filled &&f, double y)
    {
        for (ReportObject &o : f.objects) {
            o.rect.translate(0, y);
            m_cur.objects.push_back(std::move(o));
        }
    }

    // Fills a band and places it at y; returns its height.
    double emitBand(const Band &b, const Page &pg, double y)
    {
        Filled f = fillBand(b, pg);
        const double h = f.height;
        place(std::move(f), y);
        return h;
    }

    // Fills a band of the body, makes room for it and places it at the
    // current position.
    void flowBand(const Band &b, const Page &pg)
    {
        // Filled once to know the height; if ensureRoom started a page, the band is filled again
        // so page-dependent texts show the new number.
        Filled f = fillBand(b, pg);
        const int page = int(m_pages.size());
        ensureRoom(pg, f.height);
        if (int(m_pages.size()) != page)
            f = fillBand(b, pg);   // on a new page: its page number
        const double h = f.height;
        place(std::move(f), m_y);
        m_y += h;
    }

    // The report title only on a template page's first prepared page, page headers on every one;
    // m_bodyTop marks where the body begins, and the footer rows of the previous page are
    // forgotten here.
    void startPage(const Page &pg, bool first)
    {
        m_cur = PreparedPage();
        m_cur.paper = pg.paperSize();
        m_cur.landscape = pg.landscape;
        m_pageRows.clear();
        m_y = pg.margins.top();
        if (first)
            for (const Band &b : pg.bands)
                if (b.kind == BandKind::ReportTitle)
                    m_y += emitBand(b, pg, m_y);
        for (const Band &b : pg.bands)
            if (b.kind == BandKind::PageHeader)
                m_y += emitBand(b, pg, m_y);
        m_bodyTop = m_y;
        m_open = true;
    }

    // Footers stack upwards from the bottom margin by their design heights: paper 297 high, margin
    // 10 and footers 15 and 5 put them at 267 and 282.
    void finishPage(const Page &pg)
    {
        double footers = 0;
        for (const Band &b : pg.bands)
            if (b.kind == BandKind::PageFooter)
                footers += b.height;
        double y = pg.size().height() - pg.margins.bottom() - footers;
        for (const Band &b : pg.bands)
            if (b.kind == BandKind::PageFooter) {
                emitBand(b, pg, y);
                y += b.height;
            }
        m_pages.push_back(std::move(m_cur));
        m_open = false;
    }

    // The same bottom as finishPage uses, so the body never runs into the footers.
    double bottomLimit(const Page &pg) const
    {
        double footers = 0;
        for (const Band &b : pg.bands)
            if (b.kind == BandKind::PageFooter)
                footers += b.height;
        return pg.size().height() - pg.margins.bottom() - footers;
    }

    // Room for a band of height h, or a new page (never for an empty body).
    void ensureRoom(const Page &pg, double h)
    {
        // A band goes onto a new page only when it does not fit and the body already holds
        // something; a band taller than the whole body is placed anyway.
        if (m_y + h > bottomLimit(pg) + 1e-6 && m_y > m_bodyTop + 1e-6) {
            finishPage(pg);
            startPage(pg, false);
        }
    }

    // Bands are walked in design order; only master and footer bands flow here, titles, headers
    // and page footers come from startPage and finishPage. m_lastRow is cleared, so fields read
    // outside a band never carry over from another template page.
    void layoutPage(const Page &pg)
    {
        m_lastRow.clear();
        startPage(pg, true);
        for (const Band &b : pg.bands) {
            if (b.kind == BandKind::MasterData) {
                DataSet *d = b.dataset.isEmpty() ? nullptr : m_ds.find(b.dataset);
                const int rows = d ? d->rowCount() : 1;
                for (int r = 0; r < rows; ++r) {
                    // With startNewPage every row after the first begins a fresh page.
                    if (b.startNewPage && r > 0) {
                        finishPage(pg);
                        startPage(pg, false);
                    }
                    m_curDs = d;
                    m_curRow = d ? r : -1;
                    m_curLine = r + 1;
                    flowBand(b, pg);
                    // Recorded after placing, so a row moved to a new page counts in that page's
                    // footer.
                    if (d)
                        m_pageRows[d].push_back(r);
                    if (d)
                        m_lastRow[d] = r;
                    m_curDs = nullptr;
                    m_curRow = -1;
                    m_curLine = 0;
                    // Only rows of a dataset advance the progress; a stop leaves the current page
                    // unfinished and run discards all pages.
                    if (d && m_progress && !m_progress(++m_done, m_total)) {
                        m_stopped = true;
                        return;
                    }
                }
            } else if (b.kind == BandKind::Footer) {
                flowBand(b, pg);
            }
        }
        finishPage(pg);
    }

    const Template &m_t;
    const DataSetList &m_ds;
    const QHash<QString, QString> &m_memoTexts;
    const Report::Progress &m_progress;
    qint64 m_total = 0, m_done = 0;
    bool m_stopped = false;
    // Filled by compile; pointers into m_t's bands.
    std::map<const ReportObject *, Compiled> m_compiled;
    std::vector<PreparedPage> m_pages;
    PreparedPage m_cur;
    bool m_open = false;
    // Millimetres from the paper's top where the next body band goes.
    double m_y = 0;
    double m_bodyTop = 0;
    DataSet *m_curDs = nullptr;
    int m_curRow = -1;
    int m_curLine = 0;
    bool m_pageScope = false;
    std::map<DataSet *, int> m_lastRow;
    std::map<DataSet *, std::vector<int>> m_pageRows;
};

} // namespace

// out is emptied first, so a failure leaves no stale pages in it.
bool Report::prepareTemplate(const Template &t, const DataSetList &ds, const QHash<QString, QString> &memoTexts,
                             PreparedReport *out, QString *error, const Progress &progress)
{
    *out = PreparedReport();
    Builder b(t, ds, memoTexts, progress);
    return b.run(out, error);
}

bool Report::PrepareReport()
{
    // Every run starts from an empty set of pages.
    m_prepared = PreparedReport();
    m_isPrepared = false;
    m_cancelled = false;
    // A broken template fails without a message; the window opened by Clear is still closed.
    if (m_broken) {
        endRun();
        return false;
    }
    // The run's window, already counting from Clear; page setup in the
    // preview prepares again and starts one of its own.
    if (!m_run)
        beginRun();
    ui::BusyWork &busy = *m_run;
    busy.setTitle(m_template.name);
    QString error;
    bool ok = false;
    // When the operator cancelled while the datasets were opening, nothing is prepared.
    if (!busy.cancelled()) {
        ok = prepareTemplate(m_template, m_datasets, m_overrides, &m_prepared, &error,
                             [&busy](qint64 done, qint64 total) {
                                 // The first call gives the total and the counter text; later
                                 // calls advance the count, and the step result is passed back as
                                 // whether to go on.
                                 if (done == 0)
                                     busy.setTotal(total, QStringLiteral("已处理 %1 / %2 行"));
                                 return busy.step(done);
                             });
    }
    // Cancellation is checked before failure, so a cancelled run that also failed shows no
    // message.
    m_cancelled = busy.cancelled();
    endRun();
    if (m_cancelled) {
        m_prepared = PreparedReport();
        m_lastError = QStringLiteral("报表“%1”的生成已取消").arg(m_template.name);
        return false;
    }
    if (!ok) {
        m_lastError = QStringLiteral("报表“%1”无法生成：%2").arg(m_template.name, error);
        ui::showMessage(ui::BoxKind::Error, m_lastError);
        return false;
    }
    m_isPrepared = true;
    return true;
}

bool Report::Print()
{
    // Closes a window left by Clear when PrepareReport was never called.
    endRun();
    if (!m_isPrepared || m_prepared.isEmpty())
        return false;
    QString error;
    const QString target = printToFile();
    if (!target.isEmpty()) {
        QString path = target;
        // A folder gets the first free name: with print-1.pdf and print-2.pdf there, print-3.pdf.
        if (QFileInfo(target).isDir()) {
            QDir dir(target);
            int n = 1;
            while (dir.exists(QStringLiteral("print-%1.pdf").arg(n)))
                ++n;
            path = dir.filePath(QStringLiteral("print-%1.pdf").arg(n));
        }
        if (exportPdf(m_prepared, path, &error))
            return true;
        ui::showMessage(ui::BoxKind::Error, QStringLiteral("打印失败：%1").arg(error));
        return false;
    }
    // The default printer, else the first one installed.
    QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        const QList<QPrinterInfo> all = QPrinterInfo::availablePrinters();
        if (!all.isEmpty())
            info = all.first();
    }
    if (info.isNull()) {
        ui::showMessage(ui::BoxKind::Error, QStringLiteral("没有可用的打印机，“%1”没有打印！").arg(m_template.name));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    if (!printPages(printer, m_prepared, 1, int(m_prepared.pages.size()), &error)) {
        ui::showMessage(ui::BoxKind::Error, QStringLiteral("打印失败：%1").arg(error));
        return false;
    }
    return true;
}

void Report::ShowReport()
{
    // A failed or cancelled preparation shows no preview.
    if (!m_isPrepared && !PrepareReport())
        return;
    // Closes the window when the pages were already prepared and PrepareReport was not called.
    endRun();
    PreviewWindow w(m_prepared, this, dialogParent());
    w.exec();
}

void Report::DesignReport()
{
    endRun();
    // A template that failed to load does not open in the designer.
    if (m_broken)
        return;
    DesignerWindow w(this, dialogParent());
    w.exec();
}

// Shows no message box; the reason goes to error only when one is given.
bool Report::ExportToPdf(const QString &path, QString *error)
{
    QString e;
    if (!m_isPrepared) {
        e = QStringLiteral("报表还没有生成");
    } else if (exportPdf(m_prepared, path, &e)) {
        return true;
    }
    if (error)
        *error = e;
    return false;
}

} // namespace report
