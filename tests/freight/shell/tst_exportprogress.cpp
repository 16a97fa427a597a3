// A long export through ExportGrid: the progress window counts the rows
// written out of the list's total; 取消 stops the export and leaves nothing
// behind (no file, no temporary beside it, an existing file as it was) and
// says so; an export left to run writes the whole list. The export is held
// at counts of rows with the test latch, so the window is seen under way
// however fast the machine is.
#include "freight/common/Dm.h"
#include "freight/common/Globe.h"
#include "freight/common/Lookups.h"
#include "platform/ui/BusyWork.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/support/Fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace common;

namespace {

constexpr int Rows = 200;

// Accepts the next save dialog with the type and the name.
void answerSaveDialog(int typeIndex, const QString &fileName)
{
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=]() {
        auto *dlg = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!dlg) {
            QTimer::singleShot(10, *poll);
            return;
        }
        dlg->selectNameFilter(dlg->nameFilters().at(typeIndex));
        dlg->selectFile(fileName);
        QMetaObject::invokeMethod(dlg, "accept");
    };
    QTimer::singleShot(0, *poll);
}

QWidget *progressWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("ExportProgress") && w->isVisible())
            return w;
    return nullptr;
}

// The rows written as the window says ("已导出 1,200 / 20,000 行"); -1 when
// it shows no count.
qint64 shownCount(QWidget *w, qint64 *total = nullptr)
{
    auto *l = w->findChild<QLabel *>(QStringLiteral("BW_count"));
    static const QRegularExpression re(QStringLiteral("^已导出 ([0-9,]+) / ([0-9,]+) 行$"));
    const QRegularExpressionMatch m = re.match(l ? l->text() : QString());
    if (!m.hasMatch())
        return -1;
    if (total)
        *total = m.captured(2).remove(u',').toLongLong();
    return m.captured(1).remove(u',').toLongLong();
}

// Holds the export at a quarter and at half of the rows and reads the
// progress window there (the export lets timers run only from its steps):
// the counts it showed, and 取消 pressed at half the rows when cancel.
struct Watcher {
    ui::BusyLatch latch{std::vector<qint64>{Rows / 4, Rows / 2}};
    std::vector<qint64> counts;
    qint64 total = 0;
    bool cancelPressed = false;
    QTimer timer;
    explicit Watcher(bool cancel)
    {
        timer.setInterval(5);
        QObject::connect(&timer, &QTimer::timeout, [this, cancel] {
            QWidget *w = progressWindow();
            if (!latch.held() || !w || cancelPressed)
                return;
            const qint64 n = shownCount(w, &total);
            counts.push_back(n);
            if (cancel && n == Rows / 2) {
                cancelPressed = true;
                QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("BW_cancel")), Qt::LeftButton);
            } else {
                latch.open();
            }
        });
        timer.start();
    }
};

QStringList entries(const QString &dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

class TestExportProgress : public QObject {
    Q_OBJECT

    static void openGrid(ui::ListGrid &g)
    {
        g.setColumns({
            ui::GridColumn(QStringLiteral("tydh"), QStringLiteral("托运单号"), 80).textFooter(QStringLiteral("合计")),
            ui::GridColumn(QStringLiteral("vipname"), QStringLiteral("发货人"), 80).countFooter(),
            ui::GridColumn(QStringLiteral("hwnum"), QStringLiteral("件数"), 40).sumFooter(),
            ui::GridColumn(QStringLiteral("sendyf"), QStringLiteral("现付运费"), 80).withFormat(QStringLiteral("0.00")).sumFooter(),
            ui::GridColumn(QStringLiteral("hwcontent"), QStringLiteral("备注"), 100),
        });
        ui::GridQuery q;
        q.select = QStringLiteral("select * from t_tyd");
        q.orderBy = QStringLiteral("tydh");
        g.open(frm_dm->ADOC, q);
    }

private slots:
    void cancelLeavesNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("oldFile");
        QTest::newRow("xls, new file") << 0 << "list.xls" << false;
        QTest::newRow("xls, over an old file") << 0 << "list.xls" << true;
        QTest::newRow("htm, over an old file") << 1 << "list.htm" << true;
        QTest::newRow("txt, new file") << 2 << "list.txt" << false;
        QTest::newRow("csv, over an old file") << 3 << "list.csv" << true;
        QTest::newRow("rtf, new file") << 4 << "list.rtf" << false;
    }
    void cancelLeavesNothing()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(bool, oldFile);
        fixture::Database fx;
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "insert into t_tyd(tydh, vipname, hwnum, sendyf, hwcontent) "
            "select printf('T%06d', i), '发货人' || i, 1 + i % 5, i / 100.0, '备注' from n").arg(Rows));
        QTemporaryDir out;
        const QString path = out.filePath(name);
        const QByteArray old = "the old export\r\n";
        if (oldFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        ui::ListGrid grid;
        openGrid(grid);
        QCOMPARE(grid.rowCount(), Rows);
        ui::MessageRecorder messages;   // answers the overwrite question with Yes
        answerSaveDialog(type, path);
        Watcher watch(true);
        ExportGrid(&grid, QStringLiteral("托运单"));

        QVERIFY(watch.cancelPressed);
        QCOMPARE(watch.total, qint64(Rows));
        // It counted up before 取消.
        QCOMPARE(watch.counts, std::vector<qint64>({Rows / 4, Rows / 2}));
        QCOMPARE(messages.lastText(), QStringLiteral("导出已取消。"));
        QVERIFY(!progressWindow());
        // Nothing of the cancelled export: no file, no temporary.
        QCOMPARE(entries(out.path()), oldFile ? QStringList{name} : QStringList());
        if (oldFile) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), old);
        }
    }

    void wholeListWithProgress()
    {
        fixture::Database fx;
        fixture::execSql(fx.dir.dbPath(), QStringLiteral(
            "with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
            "insert into t_tyd(tydh, vipname, hwnum, sendyf, hwcontent) "
            "select printf('T%06d', i), '发货人' || i, 1, 1, '备注' from n").arg(Rows));
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("list.csv"));
        ui::ListGrid grid;
        openGrid(grid);
        ui::MessageRecorder messages;
        answerSaveDialog(3, path);
        Watcher watch(false);
        ExportGrid(&grid, QStringLiteral("托运单"));
        QVERIFY(messages.boxes.empty());
        QCOMPARE(watch.counts, std::vector<qint64>({Rows / 4, Rows / 2}));
        QCOMPARE(watch.total, qint64(Rows));
        QVERIFY(!progressWindow());
        QCOMPARE(entries(out.path()), QStringList{QStringLiteral("list.csv")});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Titles, every row, the footer, and the empty piece after the last line break.
        QCOMPARE(lines.size(), Rows + 3);
        // Texts are quoted.
        QVERIFY(lines.at(Rows).startsWith("\"" + QStringLiteral("T%1").arg(Rows, 6, 10, QLatin1Char('0')).toUtf8()));
    }
};

QTEST_MAIN(TestExportProgress)
#include "tst_exportprogress.moc"
