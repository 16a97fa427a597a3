#pragma once
// The report engine: a template loaded from its file, the datasets that feed
// it, memo texts set by the caller, the prepared pages, and the four ways out:
// print at once, preview, design, PDF.
//
// A print run: Clear, LoadFromFile, DataSets().Clear()/Add(...), memo texts,
// PrepareReport, then Print, ShowReport or DesignReport.
#include "platform/report/DataSet.h"
#include "platform/report/Prepared.h"
#include "platform/report/Template.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace ui { class BusyWork; }

namespace report {

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject *parent = nullptr);
    ~Report() override;

    // The template, pages and datasets are gone. A print run begins here:
    // when opening its datasets and preparing its pages take more than a
    // second, a window shows how far it has got, with 取消 (PrepareReport
    // then gives up without a message).
    void Clear();
    // Loads a template. A missing file is not reported and leaves an empty
    // report; a malformed one shows what is wrong and leaves the report
    // unusable until the next Clear or load. False in both cases.
    bool LoadFromFile(const QString &path);
    // Writes the template to a file; false with a message when it cannot.
    bool SaveToFile(const QString &path);
    DataSetList &DataSets() { return m_datasets; }
    const DataSetList &DataSets() const { return m_datasets; }
    // The object of that name, or none.
    ReportObject *FindObject(const QString &name);
    // The memo prints the text (plain, no expressions) in place of its design
    // text; the design text stays as it is in the designer. False when the
    // template has no memo of that name.
    bool SetMemoText(const QString &name, const QString &text);
    QString memoText(const QString &name) const;

    // Builds the pages from the datasets. False (after a message) when the
    // template refers to a dataset or field that is not there; false without
    // one when the operator pressed 取消 (wasCancelled()).
    bool PrepareReport();
    bool wasCancelled() const { return m_cancelled; }
    // The prepared pages to the printer at once, no dialog. With no printer
    // the operator is told and nothing is printed.
    bool Print();
    // Modal preview of the prepared pages (prepares them first if needed).
    void ShowReport();
    // Modal designer on the loaded template.
    void DesignReport();
    // The prepared pages into a PDF file.
    bool ExportToPdf(const QString &path, QString *error = nullptr);

    Template &templ() { return m_template; }
    const Template &templ() const { return m_template; }
    void setTemplate(const Template &t) { m_template = t; m_prepared = PreparedReport(); m_isPrepared = false; }
    const PreparedReport &prepared() const { return m_prepared; }
    bool isPrepared() const { return m_isPrepared; }
    const QString &fileName() const { return m_fileName; }   // the path last given to LoadFromFile
    const QString &lastError() const { return m_lastError; }
    const QHash<QString, QString> &memoOverrides() const { return m_overrides; }

    // Told the rows laid out so far of all the rows of the master bands
    // (first with 0); returns false to stop.
    using Progress = std::function<bool(qint64 done, qint64 total)>;
    // Prepares a template on these datasets and texts without touching the
    // report (the designer's preview). False with the reason; false with an
    // empty reason when progress stopped it.
    static bool prepareTemplate(const Template &t, const DataSetList &ds, const QHash<QString, QString> &memoTexts,
                                PreparedReport *out, QString *error, const Progress &progress = {});

private:
    void beginRun();
    void endRun();

    Template m_template;
    DataSetList m_datasets;
    QHash<QString, QString> m_overrides;   // lower-case object name -> text
    PreparedReport m_prepared;
    bool m_isPrepared = false;
    bool m_broken = false;
    QString m_fileName;
    QString m_lastError;
    bool m_cancelled = false;
    std::unique_ptr<ui::BusyWork> m_run;   // the print run under way
};

// Where "print at once" goes when there is no printer to test with: a PDF
// file, or a folder that receives print-1.pdf, print-2.pdf, ... An empty
// path (the default) prints on the default printer. When nothing is set
// here, the environment variable FREIGHT_PRINT_TO_FILE may name a folder
// that exists (never a file): it then receives the numbered PDFs.
void setPrintToFile(const QString &path);
QString printToFile();

// The parent for the engine's modal windows: the active window, if any.
QWidget *dialogParent();

} // namespace report
