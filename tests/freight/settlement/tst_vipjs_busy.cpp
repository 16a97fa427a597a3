// 运费结算 while another program holds the database (a compaction, a long
// posting of another copy): opening it, scrolling its list and 全选. The
// operator reads one plain message (no SQL, which goes to the error log), no
// list passes for an empty one, and nothing unread is taken. Runs under the
// programs' own application object, which reports what an event handler
// raises.
#include "freight/settlement/Vipjs.h"
#include "freight/common/Globe.h"
#include "freight/common/Writers.h"
#include "platform/shell/Application.h"
#include "platform/ui/ListGrid.h"
#include "platform/ui/MessageSink.h"
#include "tests/freight/settlement/tst_vipjs_fixture.h"
#include "tests/support/Fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace common;

using namespace settlement;

using fjs::Waybill;

namespace {

// 300 candidates A001..A300 to 北京, a loading list to 北京.
void seed()
{
    fjs::exec(QStringLiteral("insert into t_zcd(zcdh,zcwd,dhwd) values('Z1','本地网点','北京')"));
    for (int i = 1; i <= 300; ++i)
        fjs::add(Waybill().no(QStringLiteral("A%1").arg(i, 3, 10, QChar(u'0')))
                     .at(QStringLiteral("2024-03-01 09:%1:00").arg(i % 60, 2, 10, QChar(u'0'))));
}

// The other program: begin exclusive, as a compaction holds the file.
struct Holder {
    explicit Holder(const QString &path) : other(path)
    {
        // The wait for the other program is short in a test; it is one wait.
        QSqlQuery(frm_dm->ADOC.handle()).exec(QStringLiteral("pragma busy_timeout = 100"));
    }
    ~Holder() { release(); }
    void hold() { other.c.execRaw(QStringLiteral("begin exclusive")); held = true; }
    void release()
    {
        if (held)
            other.c.execRaw(QStringLiteral("rollback"));
        held = false;
    }
    fixture::OtherCopy other;
    bool held = false;
};

bool mentionsSql(const QString &text)
{
    return text.contains(QStringLiteral("select"), Qt::CaseInsensitive) || text.contains(QStringLiteral("locked"));
}

} // namespace

class TestVipjsBusy : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_db = std::make_unique<fixture::Database>();
        fixture::Database::login(7, QStringLiteral("赵六"));
        ReportListReadErrors();
        seed();
    }
    void cleanup()
    {
        ui::ListGrid::setReadErrorHandler({});
        m_db.reset();
    }

    // Opening while the database is held: one message, no SQL; the window
    // does not open with empty lists; opened again later, it lists the rows.
    void opensWhileHeld()
    {
        ui::MessageRecorder messages;
        Holder h(m_db->dir.dbPath());
        h.hold();
        {
            TFrm_vipjs f;
            f.show();
            QTRY_VERIFY(!f.isVisible());
            QApplication::processEvents();
            QCOMPARE(messages.texts(), QStringList{db::BusyText});
        }
        const QStringList log = fixture::errorLogLines();
        QVERIFY(!log.isEmpty());
        QVERIFY2(mentionsSql(log.last()), qPrintable(log.last()));
        h.release();
        messages.clear();
        TFrm_vipjs f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QCOMPARE(f.DBGridEh1->rowCount(), 300);
        QVERIFY(messages.boxes.empty());
    }

    // Scrolling while the database is held: one busy wait, one message, the
    // unread rows greyed and said so; 全选 takes none of them. Released,
    // scrolling reads them and 全选 takes every row.
    void scrollsAndChoosesAllWhileHeld()
    {
        ui::MessageRecorder messages;
        Holder h(m_db->dir.dbPath());
        TFrm_vipjs f;
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        ui::ListGrid *g = f.DBGridEh1;
        QCOMPARE(g->rowCount(), 300);
        h.hold();
        g->view()->scrollToBottom();
        QApplication::processEvents();
        QTRY_COMPARE(int(messages.boxes.size()), 1);
        QCOMPARE(messages.lastText(), db::BusyText);
        QVERIFY(g->cellText(299, 0).isEmpty());
        auto *note = g->findChild<QLabel *>(QStringLiteral("GridNote"));
        QVERIFY(note && note->isVisible());
        QVERIFY(!note->text().isEmpty());
        // 全选 while the rows are still unread: nothing is chosen.
        messages.clear();
        QTest::mouseClick(f.findChild<QPushButton *>(QStringLiteral("RzBitBtn4")), Qt::LeftButton);
        QApplication::processEvents();
        QTRY_COMPARE(int(messages.boxes.size()), 1);
        QCOMPARE(messages.lastText(), db::BusyText);
        QVERIFY(f.DBGridEh3->shownKeys().isEmpty());
        for (const QString &t : messages.texts())
            QVERIFY(!mentionsSql(t));
        // The candidate list that could not be read again says so; it is not an empty list.
        QVERIFY(!g->isOpen());
        QVERIFY(g->isUnreadable());
        QVERIFY(note->isVisible());
        // Released: reading again lists the rows, 全选 takes all 300.
        h.release();
        messages.clear();
        f.RzComboBox2Change();
        QCOMPARE(g->rowCount(), 300);
        QVERIFY(!note->isVisible());
        QVERIFY(f.DBGridEh3->isEmpty());   // the 全选 while held chose nothing
        f.findChild<QPushButton *>(QStringLiteral("RzBitBtn4"))->click();
        QCOMPARE(f.DBGridEh3->rowCount(), 300);
        QVERIFY(messages.boxes.empty());
    }

private:
    std::unique_ptr<fixture::Database> m_db;
};

int main(int argc, char **argv)
{
    pshell::Application app(argc, argv, QStringLiteral("物流专线管理系统"));
    TestVipjsBusy t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_vipjs_busy.moc"
