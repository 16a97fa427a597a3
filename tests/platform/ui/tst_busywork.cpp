// The busy window of long work: nothing for short work, the window with its
// count once the work has taken its delay, 取消 only for work that can stop,
// a long statement kept painted and stopped, and a window whose work went
// back to the event loop closing by itself. Work that a test must see under
// way is held at a step with the test latch, never sized to last.
#include "platform/db/Db.h"
#include "platform/db/SqliteTicker.h"
#include "platform/report/Report.h"
#include "platform/ui/BusyWork.h"
#include "platform/ui/MessageSink.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QSqlQuery>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

QPushButton *cancelButton(const ui::BusyWork &w)
{
    return w.window() ? w.window()->findChild<QPushButton *>(QStringLiteral("BW_cancel")) : nullptr;
}

QString countText(const ui::BusyWork &w)
{
    auto *l = w.window() ? w.window()->findChild<QLabel *>(QStringLiteral("BW_count")) : nullptr;
    return l && l->isVisibleTo(w.window()) ? l->text() : QString();
}

// A database file with nothing in it: the statements below make their own rows.
struct Db {
    QTemporaryDir dir;
    db::Connection c{QStringLiteral("busywork")};
    Db()
    {
        const QString path = dir.filePath(QStringLiteral("t.db"));
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
            d.setDatabaseName(path);
            d.open();
            d.exec(QStringLiteral("create table t(x)"));
            d.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("make"));
        c.open(path);
    }
};

// A statement that counts to n.
QString counting(int n)
{
    return QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n where i < %1) "
                          "select count(*) from n").arg(n);
}

// A list template over the dataset "ds": one row per line.
QByteArray listTemplate()
{
    return QByteArrayLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="清单">
  <page paper="A4" left="10" top="10" right="10" bottom="10">
    <band type="masterData" name="D" height="6" dataset="ds">
      <memo name="Row" left="0" top="0" width="150" height="6">[Line]. [ds."名称"]</memo>
    </band>
  </page>
</report>)");
}

} // namespace

class TestBusyWork : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ui::BusyWork::setShowDelay(1000); }

    void shortWorkShowsNothing()
    {
        ui::BusyWork w(QStringLiteral("正在导出，请稍候……"));
        w.setCancellable(true);
        w.setTotal(100, QStringLiteral("已导出 %1 / %2 行"));
        for (int i = 1; i <= 100; ++i)
            QVERIFY(w.step(i));
        QVERIFY(!w.isShown());
        QCOMPARE(w.window(), nullptr);
    }

    void countAndCancel_data()
    {
        QTest::addColumn<bool>("cancellable");
        QTest::newRow("can stop") << true;
        QTest::newRow("cannot stop") << false;
    }
    void countAndCancel()
    {
        QFETCH(bool, cancellable);
        ui::BusyWork::setShowDelay(0);
        ui::BusyWork w(QStringLiteral("正在导出，请稍候……"));
        w.setObjectName(QStringLiteral("ExportProgress"));
        w.setTitle(QStringLiteral("导出"));
        w.setCancellable(cancellable);
        w.setTotal(200000, QStringLiteral("已导出 %1 / %2 行"));
        QVERIFY(w.step(50000));
        QVERIFY(w.isShown());
        QCOMPARE(w.window()->objectName(), QStringLiteral("ExportProgress"));
        QCOMPARE(w.window()->windowTitle(), QStringLiteral("导出"));
        QVERIFY(w.window()->isModal());
        QCOMPARE(countText(w), QStringLiteral("已导出 50,000 / 200,000 行"));
        QCOMPARE(w.window()->findChild<QProgressBar *>(QStringLiteral("BW_bar"))->value(), 250);
        QCOMPARE(cancelButton(w)->isVisibleTo(w.window()), cancellable);
        // Esc and the window's close button stop only work that can stop.
        QTest::keyClick(w.window(), Qt::Key_Escape);
        QCloseEvent close;
        QApplication::sendEvent(w.window(), &close);
        QCOMPARE(w.step(100000), !cancellable);
        QCOMPARE(w.cancelled(), cancellable);
        QVERIFY(w.isShown());   // the window stays until the work has come to its end
        w.finish();
        QVERIFY(!w.isShown());
    }

    void cancelButtonStops()
    {
        ui::BusyWork::setShowDelay(0);
        ui::BusyWork w(QStringLiteral("正在导出，请稍候……"));
        w.setCancellable(true);
        w.setTotal(10, QStringLiteral("%1/%2"));
        QVERIFY(w.step(1));
        QTest::mouseClick(cancelButton(w), Qt::LeftButton);
        QVERIFY(!w.step(2));
        QVERIFY(!cancelButton(w)->isEnabled());
    }

    // A long statement: held at its first tick, the window is up while the
    // statement runs and handles its events; 取消 stops the statement.
    void longStatement()
    {
        Db d;
        ui::BusyLatch latch({0});
        ui::BusyWork w(QStringLiteral("正在汇总，请稍候……"));
        w.setCancellable(true);
        bool sawWindow = false;
        QTimer t;
        t.setInterval(5);
        connect(&t, &QTimer::timeout, this, [&] {
            // Timers run only from the work's ticks while the statement runs.
            if (latch.held() == &w && !sawWindow) {
                sawWindow = w.isShown();
                QTest::mouseClick(cancelButton(w), Qt::LeftButton);
            }
        });
        t.start();
        const auto guard = w.watch(d.c);
        bool stopped = false;
        try {
            db::Query q(d.c, counting(1000000));
            q.open();
        } catch (const db::DbError &) {
            stopped = true;
        }
        QVERIFY(sawWindow);
        QVERIFY(stopped);
        QVERIFY(w.cancelled());
        QVERIFY(guard->interrupted());
    }

    void statementNotStopped()
    {
        Db d;
        ui::BusyWork::setShowDelay(0);
        ui::BusyWork w(QStringLiteral("正在准备报表，请稍候……"));
        w.setCancellable(true);
        QVERIFY(w.step(0));
        QTest::mouseClick(cancelButton(w), Qt::LeftButton);
        const auto guard = w.watch(d.c, false);
        db::Query q(d.c, counting(300000));
        q.open();
        QCOMPARE(q.value(0).toLongLong(), 300000);
        QVERIFY(w.cancelled());
    }

    // The compaction's and the summary's form: no count, cannot stop.
    void withBusyWork()
    {
        Db d;
        ui::BusyLatch latch({0});
        bool shown = false;
        QTimer t;
        t.setInterval(5);
        connect(&t, &QTimer::timeout, this, [&] {
            if (!latch.held())
                return;
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("BusyProgress") && w->isVisible()) {
                    shown = true;
                    QCOMPARE(w->windowTitle(), QStringLiteral("出车统计"));
                    QVERIFY(!w->findChild<QPushButton *>(QStringLiteral("BW_cancel"))->isVisibleTo(w));
                    w->close();   // does not stop it
                }
            latch.open();
        });
        t.start();
        qint64 n = 0;
        ui::WithBusyWork(d.c, QStringLiteral("正在汇总，请稍候……"), [&] {
            db::Query q(d.c, counting(300000));
            q.open();
            n = q.value(0).toLongLong();
        }, QStringLiteral("出车统计"));
        QVERIFY(shown);
        QCOMPARE(n, 300000);
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!(w->objectName() == QStringLiteral("BusyProgress") && w->isVisible()));
    }

    // The test latch: the work waits at each step once, its window shown at
    // once (long before its delay is up) with the step's count; steps jumped
    // past wait once; 取消 pressed while held lets the work go on stopped.
    void latchHoldsAtSteps()
    {
        ui::BusyWork::setShowDelay(1 << 30);
        ui::BusyLatch latch({3, 5, 6, 8});
        ui::BusyWork w(QStringLiteral("正在导出，请稍候……"));
        w.setCancellable(true);
        w.setTotal(10, QStringLiteral("%1/%2"));
        QStringList held;
        QTimer t;
        t.setInterval(5);
        connect(&t, &QTimer::timeout, this, [&] {
            if (latch.held() != &w || w.cancelled())
                return;
            held << countText(w);
            if (held.size() == 3)
                QTest::mouseClick(cancelButton(w), Qt::LeftButton);
            else
                latch.open();
        });
        t.start();
        QVERIFY(w.step(1));
        QVERIFY(w.step(2));
        QVERIFY(!w.isShown());
        QVERIFY(w.step(3));
        QVERIFY(w.step(7));
        QVERIFY(w.step(7));
        QVERIFY(!w.step(8));
        QCOMPARE(held, QStringList({QStringLiteral("3/10"), QStringLiteral("7/10"), QStringLiteral("8/10")}));
        QVERIFY(w.isShown());
    }

    // The end-to-end tests' latch from the environment: off without its own
    // switch, whatever else is set; on, the test lets held work go on by
    // creating the release file and the next held work by removing it, and
    // the program never removes or creates the file itself. 取消 on a held
    // work takes no turn of the file.
    void latchFromEnvironment()
    {
        QTemporaryDir dir;
        const QString release = dir.filePath(QStringLiteral("busy-release"));
        qputenv("FREIGHT_TEST_BUSY_HOLD", "2,4,6");
        qputenv("FREIGHT_TEST_BUSY_RELEASE", QFile::encodeName(release));
        for (const QByteArray &off : {QByteArray(), QByteArray("0"), QByteArray("yes")}) {
            if (off.isNull())
                qunsetenv("FREIGHT_TEST_BUSY_LATCH");
            else
                qputenv("FREIGHT_TEST_BUSY_LATCH", off);
            QVERIFY(!ui::BusyLatchFromEnvironment());
        }
        qputenv("FREIGHT_TEST_BUSY_LATCH", "1");
        const std::unique_ptr<ui::BusyLatch> latch = ui::BusyLatchFromEnvironment();
        qunsetenv("FREIGHT_TEST_BUSY_LATCH");
        qunsetenv("FREIGHT_TEST_BUSY_HOLD");
        qunsetenv("FREIGHT_TEST_BUSY_RELEASE");
        QVERIFY(latch);

        ui::BusyWork::setShowDelay(1 << 30);
        ui::BusyWork w(QStringLiteral("正在导出，请稍候……"));
        w.setCancellable(true);
        w.setTotal(10, QStringLiteral("%1/%2"));
        // What the test saw at each hold: the count, and the file as the work went on.
        QStringList seen;
        int ticks = 0;
        QTimer t;
        t.setInterval(5);
        connect(&t, &QTimer::timeout, this, [&] {
            if (latch->held() != &w || w.cancelled())
                return;
            // Held until the file turns over: a few rounds of the latch's own
            // polling first, which must not let it go.
            if (++ticks < 5)
                return;
            ticks = 0;
            seen << countText(w) + (QFile::exists(release) ? QStringLiteral(" file") : QStringLiteral(" none"));
            if (seen.size() == 1) {
                QFile f(release);
                QVERIFY(f.open(QIODevice::WriteOnly));
            } else if (seen.size() == 2) {
                QTest::mouseClick(cancelButton(w), Qt::LeftButton);   // no turn of the file
            }
        });
        t.start();
        QVERIFY(w.step(1));
        QVERIFY(w.step(2));
        QVERIFY(QFile::exists(release));   // created by the test, left alone
        QVERIFY(!w.step(4));
        QCOMPARE(seen, QStringList({QStringLiteral("2/10 none"), QStringLiteral("4/10 file")}));
        QVERIFY(QFile::exists(release));

        // The next work: held at its first step until the file is gone.
        seen.clear();
        ui::BusyWork w2(QStringLiteral("正在导出，请稍候……"));
        w2.setTotal(10, QStringLiteral("%1/%2"));
        QTimer t2;
        t2.setInterval(5);
        connect(&t2, &QTimer::timeout, this, [&] {
            if (latch->held() != &w2 || ++ticks < 5)
                return;
            ticks = 0;
            seen << countText(w2) + (QFile::exists(release) ? QStringLiteral(" file") : QStringLiteral(" none"));
            QVERIFY(QFile::remove(release));
        });
        t.stop();
        t2.start();
        QVERIFY(w2.step(3));
        QCOMPARE(seen, QStringList({QStringLiteral("3/10 file")}));
        QVERIFY(!QFile::exists(release));
    }

    void nestedWork()
    {
        QCOMPARE(ui::BusyWork::active(), nullptr);
        auto outer = std::make_unique<ui::BusyWork>(QStringLiteral("a"));
        auto inner = std::make_unique<ui::BusyWork>(QStringLiteral("b"));
        QCOMPARE(ui::BusyWork::active(), inner.get());
        outer.reset();   // finished out of order
        QCOMPARE(ui::BusyWork::active(), inner.get());
        inner->finish();
        QCOMPARE(ui::BusyWork::active(), nullptr);
    }

    // A print run: the window appears while the pages are laid out and
    // counts the rows (held at a quarter and at half of them); 取消 ends the
    // run without pages and without a message, a run left alone prepares
    // every page.
    void reportRun_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("left alone") << false;
        QTest::newRow("取消") << true;
    }
    void reportRun()
    {
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.fr3"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(listTemplate());
        }
        report::TableDataSet ds(QStringLiteral("ds"), {QStringLiteral("名称")});
        constexpr int Rows = 400;
        for (int i = 1; i <= Rows; ++i)
            ds.addRow({QStringLiteral("货物%1").arg(i)});
        ui::BusyLatch latch({Rows / 4, Rows / 2});
        ui::MessageRecorder messages;
        report::Report r;
        r.Clear();
        QVERIFY(r.LoadFromFile(path));
        r.DataSets().Add(&ds);
        QStringList countsSeen;
        QTimer t;
        t.setInterval(5);
        connect(&t, &QTimer::timeout, this, [&] {
            if (!latch.held())
                return;
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QStringLiteral("ReportProgress") || !w->isVisible())
                    continue;
                countsSeen << w->findChild<QLabel *>(QStringLiteral("BW_count"))->text();
                if (cancel && countsSeen.size() == 2)
                    QTest::mouseClick(w->findChild<QPushButton *>(QStringLiteral("BW_cancel")), Qt::LeftButton);
            }
            latch.open();
        });
        t.start();
        QCOMPARE(r.PrepareReport(), !cancel);
        QCOMPARE(r.wasCancelled(), cancel);
        QVERIFY(messages.boxes.empty());
        QCOMPARE(countsSeen, QStringList({QStringLiteral("已处理 100 / 400 行"), QStringLiteral("已处理 200 / 400 行")}));
        QCOMPARE(r.prepared().isEmpty(), cancel);
        if (!cancel)
            QVERIFY(r.prepared().pages.size() > Rows / 50);
        // The window went with the run.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!(w->objectName() == QStringLiteral("ReportProgress") && w->isVisible()));
        QCOMPARE(ui::BusyWork::active(), nullptr);
    }

    // Work that stopped half-way without finishing its window (a run that
    // gave up between its steps): once the program is back in an event loop,
    // the window goes by itself.
    void abandonedWindowCloses()
    {
        ui::BusyWork::setShowDelay(0);
        ui::BusyWork w(QStringLiteral("正在准备报表，请稍候……"));
        w.setCancellable(true);
        QVERIFY(w.step(0));
        QVERIFY(w.isShown());
        QTRY_VERIFY(!w.isShown());
        QCOMPARE(ui::BusyWork::active(), nullptr);
        // Later steps show nothing again.
        QVERIFY(w.step(1));
        QVERIFY(!w.isShown());
    }
};

QTEST_MAIN(TestBusyWork)
#include "tst_busywork.moc"
