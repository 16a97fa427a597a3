// The preview window and the designer, driven as the operator would:
// find, navigate, zoom, export, save and load in the preview; select, drag,
// edit, add, delete and save in the designer.
#include "platform/report/Designer.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/text/Currency.h"
#include "platform/ui/MessageSink.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace text;

using namespace report;

namespace {

// A5 template. A5 is 148 mm wide, and the 10 mm left and right margins leave 148 − 10 − 10 = 128
// mm, which is why every memo spans 128. Bands run title, pageHeader, masterData on dataset "ds",
// footer with SUM, then pageFooter with page numbers, so band indices are 0 to 4 in that order.
QByteArray listTemplate()
{
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="清单">
  <page paper="A5" left="10" top="10" right="10" bottom="10">
    <band type="title" name="T" height="12"><memo name="Title" left="0" top="0" width="128" height="10" size="16" bold="1" align="center">货 物 清 单</memo></band>
    <band type="pageHeader" name="H" height="7"><memo name="Head" left="0" top="0" width="128" height="7" frame="ltrb" fill="#e6e6e6">序号 名称 件数 金额</memo></band>
    <band type="masterData" name="D" height="8" dataset="ds">
      <memo name="Row" left="0" top="0" width="90" height="8" frame="ltrb">[Line]. [ds."名称"] [ds."件数"]</memo>
      <memo name="Amount" left="90" top="0" width="38" height="8" frame="ltrb" align="right" format="0.00">[ds."金额"]</memo>
    </band>
    <band type="footer" name="F" height="10"><memo name="Sum" left="0" top="0" width="128" height="8" format="0.00">合计 [SUM(ds."金额")]</memo></band>
    <band type="pageFooter" name="PF" height="6"><memo name="PageNo" left="0" top="0" width="128" height="6" align="center">第[Page]页/共[TotalPages]页</memo></band>
  </page>
</report>)");
}

// Runs the external pdftotext tool with UTF-8 output to stdout ("-") and waits up to 30 s. If the
// tool is missing or fails, whatever stdout holds comes back, usually an empty string, and the
// caller's contains() checks fail.
QString pdfText(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Screenshots are opt-in: with REPORT_RENDER_DIR unset this does nothing. Otherwise it creates the
// directory if needed and writes name.png there.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("REPORT_RENDER_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// The event's button is NoButton for moves and LeftButton for press and release, while buttons is
// the held state passed by the caller. sendEvent delivers synchronously, so no event loop has to
// run.
void mouse(QWidget *w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Sends press, a move to the midpoint, a move to the target, then release with nothing held. For
// example, from (0,0) to (40,20) the pointer passes through (20,10).
void drag(QWidget *w, QPoint from, QPoint to)
{
    mouse(w, QEvent::MouseButtonPress, from, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
    mouse(w, QEvent::MouseMove, to, Qt::LeftButton);
    mouse(w, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

// Slots share one temporary directory for the template and outputs, and one dataset built once in
// initTestCase.
class TestReportWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TableDataSet> m_ds;

    QString templatePath() const { return m_dir.filePath(QStringLiteral("清单.fr3")); }

    // Writes the template only when the file is missing, so once designerDragEditSave saves, every
    // later test loads the saved file. Each report gets the shared dataset by raw pointer, so m_ds
    // must outlive every Report built here. A failing QVERIFY returns from load only, not from the
    // calling test.
    void load(Report &r)
    {
        QFile f(templatePath());
        if (!f.exists()) {
            f.open(QIODevice::WriteOnly);
            f.write(listTemplate());
            f.close();
        }
        QVERIFY(r.LoadFromFile(templatePath()));
        r.DataSets().Add(m_ds.get());
    }

private slots:
    // Builds 40 rows. Names run 货物1..货物40, counts are i % 7 + 1 so they stay in 1..7, and amounts
    // are fromCents(1250 * i), e.g. row 3 → 3750 cents.
    void initTestCase()
    {
        m_ds = std::make_unique<TableDataSet>(QStringLiteral("ds"),
                                              QStringList{QStringLiteral("名称"), QStringLiteral("件数"), QStringLiteral("金额")});
        for (int i = 1; i <= 40; ++i)
            m_ds->addRow({QStringLiteral("货物%1").arg(i), qint64(i % 7 + 1), QVariant::fromValue(Currency::fromCents(1250 * i))});
    }

    void previewFindNavigateExport()
    {
        ui::MessageRecorder rec;
        Report r;
        load(r);
        QVERIFY(r.PrepareReport());
        // Navigation below needs at least two pages so that first, next and last differ.
        const int pages = int(r.prepared().pages.size());
        QVERIFY(pages >= 2);
        PreviewWindow w(r.prepared(), &r);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        shot(&w, QStringLiteral("preview"));

        // Find through the find bar: the text on a later page is shown and marked.
        w.findChild<QToolButton *>(QStringLiteral("PV_find"))->click();
        auto *text = w.findChild<QLineEdit *>(QStringLiteral("PV_findtext"));
        QVERIFY(text->isVisible());
        text->setText(QStringLiteral("货物35"));
        w.findChild<QPushButton *>(QStringLiteral("PV_findnext"))->click();
        // With only 40 rows, 货物35 matches a single row, and it prints on the last page. The
        // outline list follows the current page.
        QCOMPARE(w.currentPage(), pages - 1);
        QCOMPARE(w.findChild<QListWidget *>(QStringLiteral("PV_outline"))->currentRow(), pages - 1);
        shot(&w, QStringLiteral("preview-found"));
        // A successful find shows no message box; only the miss below records one.
        QVERIFY(rec.boxes.empty());
        text->setText(QStringLiteral("没有这个"));
        w.findChild<QPushButton *>(QStringLiteral("PV_findnext"))->click();
        QCOMPARE(rec.lastText(), QStringLiteral("没有找到“没有这个”。"));
        // A second search for the same text goes on to the next one, around the end.
        QVERIFY(w.find(QStringLiteral("货物1")));
        const int first = w.currentPage();
        QVERIFY(w.find(QStringLiteral("货物1")));
        QVERIFY(w.find(QStringLiteral("货物1")));
        QCOMPARE(first, 0);

        // Navigation by buttons, keys, the page number and the page list.
        w.findChild<QToolButton *>(QStringLiteral("PV_first"))->click();
        QCOMPARE(w.currentPage(), 0);
        w.findChild<QToolButton *>(QStringLiteral("PV_next"))->click();
        QCOMPARE(w.currentPage(), 1);
        w.findChild<QToolButton *>(QStringLiteral("PV_last"))->click();
        QCOMPARE(w.currentPage(), pages - 1);
        QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("PV_pageno"))->value(), pages);
        // Next on the last page leaves the page unchanged.
        w.findChild<QToolButton *>(QStringLiteral("PV_next"))->click();
        QCOMPARE(w.currentPage(), pages - 1);
        w.findChild<QSpinBox *>(QStringLiteral("PV_pageno"))->setValue(1);
        QCOMPARE(w.currentPage(), 0);
        w.findChild<QListWidget *>(QStringLiteral("PV_outline"))->setCurrentRow(1);
        QCOMPARE(w.currentPage(), 1);
        // PageUp from page 1 goes back to page 0.
        QTest::keyClick(&w, Qt::Key_PageUp);
        QCOMPARE(w.currentPage(), 0);

        // Zoom.
        w.setZoom(2.0);
        QCOMPARE(w.zoom(), 2.0);
        w.findChild<QToolButton *>(QStringLiteral("PV_zoomout"))->click();
        // QCOMPARE on doubles uses a fuzzy compare, so 1.6 from one zoom-out step matches despite
        // rounding.
        QCOMPARE(w.zoom(), 1.6);
        // Fitting a whole page must come out below 1.6.
        w.zoomToPage();
        QVERIFY(w.zoom() < 1.6);

        // Export, save and load.
        const QString pdf = m_dir.filePath(QStringLiteral("导出.pdf"));
        QVERIFY(w.exportPdfTo(pdf));
        const QString t = pdfText(pdf);
        // 第1页/共 shows that [Page] was expanded in the exported page footer.
        QVERIFY2(t.contains(QStringLiteral("货物35")) && t.contains(QStringLiteral("第1页/共")), qPrintable(t));
        const QString frp = m_dir.filePath(QStringLiteral("预览.frp"));
        QVERIFY(w.saveTo(frp));
        // A window with no Report starts empty. After loading it has the same pages, but page
        // setup is disabled because nothing can be prepared again.
        PreviewWindow other(PreparedReport(), nullptr);
        QCOMPARE(other.pageCount(), 0);
        QVERIFY(other.loadFrom(frp));
        QCOMPARE(other.pageCount(), pages);
        QVERIFY(other.pages() == r.prepared());
        QVERIFY(!other.findChild<QToolButton *>(QStringLiteral("PV_pagesetup"))->isEnabled());
        QVERIFY(w.findChild<QToolButton *>(QStringLiteral("PV_pagesetup"))->isEnabled());
    }

    // ShowReport opens the preview modally and blocks. The zero-delay timer therefore fires inside
    // that modal loop, inspects the active modal widget and rejects it so ShowReport returns. If
    // no preview appears, modal stays false.
    void showReportIsModal()
    {
        ui::MessageRecorder rec;
        Report r;
        load(r);
        bool modal = false;
        QTimer::singleShot(0, this, [&] {
            auto *w = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget());
            modal = w && w->isModal() && w->pageCount() > 0;
            if (w)
                w->reject();
        });
        r.ShowReport();   // prepares first
        QVERIFY(modal);
        QVERIFY(r.isPrepared());
    }

    void previewPageSetupPreparesAgain()
    {
        ui::MessageRecorder rec;
        Report r;
        load(r);
        QVERIFY(r.PrepareReport());
        const int portraitPages = int(r.prepared().pages.size());
        PreviewWindow w(r.prepared(), &r);
        w.show();
        // pageSetup opens the dialog modally, so this lambda fills it in from inside that loop. A
        // QVERIFY failure here returns from the lambda only.
        QTimer::singleShot(0, this, [] {
            QWidget *d = QApplication::activeModalWidget();
            QVERIFY(d && d->objectName() == u"PageSetupDialog");
            d->findChild<QRadioButton *>(QStringLiteral("PS_landscape"))->setChecked(true);
            d->findChild<QDoubleSpinBox *>(QStringLiteral("PS_top"))->setValue(20);
            d->findChild<QPushButton *>(QStringLiteral("PS_ok"))->click();
        });
        w.pageSetup();
        QVERIFY(w.pages().pages.front().landscape);
        // Landscape A5 is 210 × 148 mm. With top 20 and bottom 10, the printable height is 148 −
        // 30 = 118 mm, against 210 − 20 = 190 mm in portrait, so more pages are needed.
        QCOMPARE(w.pages().pages.front().size(), QSizeF(210, 148));
        QVERIFY(w.pageCount() > portraitPages);
        // The setup is also written back into the Report's template, not only into the prepared
        // pages.
        QVERIFY(r.templ().pages.front().landscape);
        QVERIFY(rec.boxes.empty());
    }

    void designerDragEditSave()
    {
        ui::MessageRecorder rec;
        Report r;
        load(r);
        DesignerWindow w(&r);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        DesignCanvas *c = w.canvas();
        shot(&w, QStringLiteral("designer"));

        // Drag "Sum" 20 mm right and 1 mm down inside the footer.
        QVERIFY(w.selectObject(QStringLiteral("Sum")));
        const DesignSelection sel = w.selection();
        const QRectF before = w.currentTemplate().pages[0].bands[size_t(sel.band)].objects[size_t(sel.object)].rect;
        // toCanvas maps millimetres relative to a band onto canvas pixels, so drags are expressed
        // in template units.
        const QPoint from = c->toCanvas(sel.band, before.center());
        const QPoint to = c->toCanvas(sel.band, before.center() + QPointF(20, 1));
        drag(c, from, to);
        const ReportObject *moved = w.currentTemplate().findObject(QStringLiteral("Sum"));
        // The object moves by exactly the mouse offset in millimetres.
        QCOMPARE(moved->rect.topLeft(), before.topLeft() + QPointF(20, 1));
        QVERIFY(w.isModified());

        // Resize "Amount" from its right-middle handle by 10 mm.
        QVERIFY(w.selectObject(QStringLiteral("Amount")));
        const DesignSelection a = w.selection();
        const QRectF ar = w.currentTemplate().pages[0].bands[size_t(a.band)].objects[size_t(a.object)].rect;
        drag(c, c->toCanvas(a.band, QPointF(ar.right(), ar.center().y())),
             c->toCanvas(a.band, QPointF(ar.right() - 10, ar.center().y())));
        QCOMPARE(w.currentTemplate().findObject(QStringLiteral("Amount"))->rect.width(), ar.width() - 10);

        // Drag "Title" down into the page header: it changes band.
        QVERIFY(w.selectObject(QStringLiteral("Title")));
        const DesignSelection tsel = w.selection();
        const QRectF tr = w.currentTemplate().pages[0].bands[size_t(tsel.band)].objects[size_t(tsel.object)].rect;
        // The grab is 1 mm below Title's top, and the drop is 2 mm into the next band, the page
        // header. The object keeps the grab offset, so its new top is 2 − 1 = 1.
        drag(c, c->toCanvas(tsel.band, tr.topLeft() + QPointF(30, 1)), c->toCanvas(tsel.band + 1, tr.topLeft() + QPointF(30, 2)));
        QCOMPARE(w.selection().band, tsel.band + 1);
        QCOMPARE(w.currentTemplate().findObject(QStringLiteral("Title"))->rect.top(), 1.0);

        // The inspector edits the selected memo.
        QVERIFY(w.selectObject(QStringLiteral("Head")));
        // Inspector fields write straight into the designer's template.
        w.findChild<QDoubleSpinBox *>(QStringLiteral("DS_top"))->setValue(0.5);
        QCOMPARE(w.currentTemplate().findObject(QStringLiteral("Head"))->rect.top(), 0.5);
        w.findChild<QPlainTextEdit *>(QStringLiteral("DS_text"))->setPlainText(QStringLiteral("表头"));
        QCOMPARE(w.currentTemplate().findObject(QStringLiteral("Head"))->text, QStringLiteral("表头"));
        // Insert a field from the list into the selected memo.
        auto *fields = w.findChild<QListWidget *>(QStringLiteral("DS_fields"));
        // The list holds the three dataset fields plus at least three further entries. The
        // UserRole data is the text inserted, appended as [ds."名称"].
        QVERIFY(fields->count() >= 3 + 3);
        QCOMPARE(fields->item(0)->text(), QStringLiteral("ds.\"名称\""));
        w.insertField(fields->item(0)->data(Qt::UserRole).toString());
        QCOMPARE(w.currentTemplate().findObject(QStringLiteral("Head"))->text, QStringLiteral("表头[ds.\"名称\"]"));
        shot(&w, QStringLiteral("designer-selected"));

        // Add and delete objects and bands.
        w.select({2, -1});
        w.addObject(ObjectKind::Memo);
        QCOMPARE(w.currentTemplate().findObject(QStringLiteral("Memo1"))->text, QStringLiteral("Memo1"));
        w.addObject(ObjectKind::Barcode);
        QCOMPARE(w.currentTemplate().findObject(QStringLiteral("Barcode1"))->text, QStringLiteral("[ds.\"名称\"]"));
        w.deleteSelection();
        QVERIFY(!w.currentTemplate().findObject(QStringLiteral("Barcode1")));
        const size_t bands = w.currentTemplate().pages[0].bands.size();
        // A second page footer is refused with a message. A plain footer is added and selected.
        // Deleting a band asks for confirmation, answered Yes through rec.answers.
        w.addBand(BandKind::PageFooter);
        QCOMPARE(rec.lastText(), QStringLiteral("每页只能有一个页脚区域！"));
        w.addBand(BandKind::Footer);
        QCOMPARE(w.currentTemplate().pages[0].bands.size(), bands + 1);
        QCOMPARE(w.currentTemplate().pages[0].bands[size_t(w.selection().band)].kind, BandKind::Footer);
        rec.answers = {ui::IdYes};
        w.deleteSelection();
        QCOMPARE(w.currentTemplate().pages[0].bands.size(), bands);
        shot(&w, QStringLiteral("designer-edited"));

        // Save: the file holds the change, and a new run prints the memo in its new place.
        QVERIFY(w.save());
        QVERIFY(!w.isModified());
        Report again;
        load(again);
        QCOMPARE(again.FindObject(QStringLiteral("Sum"))->rect.topLeft(), before.topLeft() + QPointF(20, 1));
        QVERIFY(again.PrepareReport());
        const auto &last = again.prepared().pages.back();
        bool found = false;
        for (const ReportObject &o : last.objects)
            if (o.name == u"Sum") {
                found = true;
                // The footer prints on the last page. Its left edge is the page's left margin plus
                // the moved position: 10 + 0 + 20 = 30 mm.
                QCOMPARE(o.rect.left(), 10 + before.left() + 20);
            }
        QVERIFY(found);
    }

    void designerAsksBeforeDroppingChanges()
    {
        ui::MessageRecorder rec;
        Report r;
        load(r);
        // Captures the file bytes before the designer opens, to prove that answering No writes
        // nothing.
        const QByteArray onDisk = [this] { QFile f(templatePath()); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        DesignerWindow w(&r);
        w.show();
        QVERIFY(w.selectObject(QStringLiteral("Row")));
        w.findChild<QDoubleSpinBox *>(QStringLiteral("DS_left"))->setValue(3);
        rec.answers = {ui::IdNo};
        w.reject();
        QCOMPARE(rec.lastText(), QStringLiteral("报表已修改，是否保存？"));
        QFile f(templatePath());
        f.open(QIODevice::ReadOnly);
        QCOMPARE(f.readAll(), onDisk);
        // After No, the Report's own template still has Row at 0.
        QCOMPARE(r.FindObject(QStringLiteral("Row"))->rect.left(), 0.0);
    }

    void designerKeysAndPreview()
    {
        ui::MessageRecorder rec;
        Report r;
        load(r);
        DesignerWindow w(&r);
        w.show();
        QVERIFY(w.selectObject(QStringLiteral("Row")));
        w.canvas()->setFocus();
        // Right moves the selection 0.5 mm and Shift+Down grows its height by 0.5 mm. Row starts
        // at (0,0,90,8), since no earlier test saved a change to it, and ends at (0.5,0,90,8.5).
        QTest::keyClick(w.canvas(), Qt::Key_Right);
        QTest::keyClick(w.canvas(), Qt::Key_Down, Qt::ShiftModifier);
        const ReportObject *o = w.currentTemplate().findObject(QStringLiteral("Row"));
        QCOMPARE(o->rect, QRectF(0.5, 0, 90, 8.5));
        QTest::keyClick(w.canvas(), Qt::Key_Delete);
        QVERIFY(!w.currentTemplate().findObject(QStringLiteral("Row")));
        // The designer's preview uses the edited template.
        bool previewed = false;
        // The designer's preview is modal, so this runs inside it. It requires pages and no object
        // named Row on any of them, then rejects so preview returns.
        QTimer::singleShot(0, this, [&] {
            auto *p = qobject_cast<PreviewWindow *>(QApplication::activeModalWidget());
            if (p) {
                previewed = p->pageCount() > 0;
                for (const auto &page : p->pages().pages)
                    for (const auto &obj : page.objects)
                        previewed = previewed && obj.name != u"Row";
                p->reject();
            }
        });
        w.preview();
        QVERIFY(previewed);
    }
};

// QTEST_MAIN creates the application and runs the private slots in declaration order. The order
// matters because the template saved by designerDragEditSave stays on disk for the tests after it.
QTEST_MAIN(TestReportWindows)
#include "tst_report_windows.moc"
