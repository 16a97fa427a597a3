#include "platform/ui/BusyWork.h"

#include "platform/db/SqliteTicker.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace ui {

namespace {
int g_showDelay = 1000;
// Events are let through from one place at a time: a tick that comes while
// they are being handled (a repaint that runs a query) only counts.
bool g_inEvents = false;
// How often the window is repainted and the events handled, in ms.
constexpr qint64 RefreshInterval = 40;
// The test's latch, if any.
BusyLatch *g_latch = nullptr;
// Work under way, oldest first.
std::vector<BusyWork *> &underWay()
{
    static std::vector<BusyWork *> list;
    return list;
}
} // namespace

class BusyWindow : public QDialog {
public:
    BusyWindow(BusyWork *work, QWidget *parent) : QDialog(parent), m_work(work)
    {
        setWindowModality(Qt::ApplicationModal);
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        auto *v = new QVBoxLayout(this);
        label = new QLabel(this);
        label->setObjectName(QStringLiteral("BW_label"));
        label->setMinimumWidth(320);
        v->addWidget(label);
        bar = new QProgressBar(this);
        bar->setObjectName(QStringLiteral("BW_bar"));
        bar->setTextVisible(false);
        v->addWidget(bar);
        count = new QLabel(this);
        count->setObjectName(QStringLiteral("BW_count"));
        v->addWidget(count);
        auto *h = new QHBoxLayout;
        h->addStretch();
        cancelButton = new QPushButton(QStringLiteral("取消"), this);
        cancelButton->setObjectName(QStringLiteral("BW_cancel"));
        cancelButton->setAutoDefault(false);
        h->addWidget(cancelButton);
        v->addLayout(h);
        connect(cancelButton, &QPushButton::clicked, this, [this] { reject(); });
        // The window's events are handled only from the work's ticks; when
        // this timer fires outside them, the program is back in an event
        // loop and the work is over although nobody finished it.
        auto *watchdog = new QTimer(this);
        watchdog->setInterval(250);
        connect(watchdog, &QTimer::timeout, this, [this] {
            if (!g_inEvents && m_work)
                m_work->finishShown();
        });
        watchdog->start();
    }

    void reject() override
    {
        // Only work that can stop is stopped; the window stays until the
        // work has come to its end.
        if (m_work && m_work->m_cancellable && !m_work->m_cancelled) {
            m_work->cancel();
            cancelButton->setEnabled(false);
            label->setText(QStringLiteral("正在取消，请稍候……"));
        }
    }

    // The work is over: the window no longer reaches it.
    void detach() { m_work = nullptr; }

    QLabel *label;
    QProgressBar *bar;
    QLabel *count;
    QPushButton *cancelButton;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        e->ignore();
        reject();
    }

private:
    BusyWork *m_work;
};

BusyWork::BusyWork(const QString &label, QWidget *parent)
    : m_parent(parent), m_label(label), m_objectName(QStringLiteral("BusyProgress"))
{
    underWay().push_back(this);
    if (!m_parent) {
        m_parent = QApplication::activeModalWidget();
        if (!m_parent)
            m_parent = QApplication::activeWindow();
    }
    m_clock.start();
}

BusyWork::~BusyWork()
{
    finish();
}

BusyWork *BusyWork::active()
{
    return underWay().empty() ? nullptr : underWay().back();
}

void BusyWork::setTitle(const QString &title)
{
    m_title = title;
    if (m_window)
        m_window->setWindowTitle(title);
}

void BusyWork::setLabel(const QString &label)
{
    m_label = label;
    if (m_window && !m_cancelled)
        m_window->label->setText(label);
}

void BusyWork::setObjectName(const QString &name)
{
    m_objectName = name;
    if (m_window)
        m_window->setObjectName(name);
}

void BusyWork::setCancellable(bool on)
{
    m_cancellable = on;
    if (m_window)
        m_window->cancelButton->setVisible(on);
}

void BusyWork::setTotal(qint64 total, const QString &countFormat)
{
    m_total = total;
    m_countFormat = countFormat;
    if (m_window)
        update();
}

bool BusyWork::step(qint64 done)
{
    m_done = done;
    refresh(false);
    return !m_cancelled;
}

bool BusyWork::tick()
{
    refresh(false);
    return !m_cancelled;
}

std::unique_ptr<db::SqliteTicker> BusyWork::watch(db::Connection &c, bool stopStatements)
{
    return std::make_unique<db::SqliteTicker>(c, std::function<bool()>([this, stopStatements] {
        return tick() || !stopStatements;
    }));
}

void BusyWork::finish()
{
    leave();
    if (m_window) {
        m_window->hide();
        m_window.reset();
    }
}

void BusyWork::leave()
{
    m_finished = true;
    auto &list = underWay();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void BusyWork::finishShown()
{
    // Called from the window's own timer: the window goes later.
    leave();
    if (m_window) {
        m_window->hide();
        m_window->detach();
        m_window.release()->deleteLater();
    }
}

bool BusyWork::isShown() const
{
    return m_window && m_window->isVisible();
}

QWidget *BusyWork::window() const
{
    return m_window.get();
}

void BusyWork::setShowDelay(int ms)
{
    g_showDelay = ms;
}

int BusyWork::showDelay()
{
    return g_showDelay;
}

void BusyWork::show()
{
    m_window = std::make_unique<BusyWindow>(this, m_parent);
    m_window->setObjectName(m_objectName);
    m_window->setWindowTitle(m_title.isEmpty() ? QApplication::applicationDisplayName() : m_title);
    m_window->label->setText(m_label);
    m_window->cancelButton->setVisible(m_cancellable);
    update();
    m_window->adjustSize();
    m_window->show();
    m_window->raise();
}

void BusyWork::update()
{
    BusyWindow *w = m_window.get();
    if (m_total > 0) {
        w->bar->setRange(0, 1000);
        w->bar->setValue(int(std::clamp<qint64>(m_done * 1000 / m_total, 0, 1000)));
        if (!m_countFormat.isEmpty()) {
            const QLocale l(QLocale::Chinese, QLocale::China);
            w->count->setText(m_countFormat.arg(l.toString(m_done), l.toString(m_total)));
        }
        w->count->setVisible(!m_countFormat.isEmpty());
    } else {
        w->bar->setRange(0, 0);   // a busy bar
        w->count->setVisible(false);
    }
}

void BusyWork::refresh(bool force)
{
    if (m_finished)
        return;
    const qint64 now = m_clock.elapsed();
    // A test's latch is only waited at from the work itself, not from a
    // tick that comes while the events are handled.
    const bool hold = !g_inEvents && reachedHold();
    if (!m_window) {
        if (now < g_showDelay && !hold)
            return;
        show();
        force = true;
    }
    if (!force && !hold && now - m_lastRefresh < RefreshInterval)
        return;
    m_lastRefresh = now;
    update();
    if (g_inEvents)
        return;
    struct InEvents {
        InEvents() { g_inEvents = true; }
        ~InEvents() { g_inEvents = false; }
    } inEvents;
    if (hold)
        g_latch->hold(*this);
    else
        QCoreApplication::processEvents();
}

bool BusyWork::reachedHold()
{
    if (!g_latch || m_cancelled)
        return false;
    const std::vector<qint64> &steps = g_latch->m_steps;
    bool reached = false;
    // Work that jumped past several steps at once waits once.
    while (m_holdsPassed < steps.size() && steps[m_holdsPassed] <= m_done) {
        ++m_holdsPassed;
        reached = true;
    }
    return reached;
}

BusyLatch::BusyLatch(std::vector<qint64> steps, std::function<bool()> released)
    : m_steps(std::move(steps)), m_released(std::move(released))
{
    std::sort(m_steps.begin(), m_steps.end());
    g_latch = this;
}

BusyLatch::~BusyLatch()
{
    if (g_latch == this)
        g_latch = nullptr;
}

void BusyLatch::open()
{
    if (m_held) {
        m_open = true;
        m_held = nullptr;
    }
}

void BusyLatch::hold(BusyWork &work)
{
    // An event loop of its own, so that the window (and the accessibility
    // bus) is answered at once while the test looks; asked every few
    // milliseconds whether to go on.
    m_held = &work;
    m_open = false;
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (m_open || work.m_cancelled || work.m_finished || (m_released && m_released()))
            loop.quit();
    });
    poll.start();
    loop.exec();
    m_held = nullptr;
    m_open = false;
}

std::unique_ptr<BusyLatch> BusyLatchFromEnvironment()
{
    if (qEnvironmentVariable("FREIGHT_TEST_BUSY_LATCH") != QLatin1String("1"))
        return {};
    const QString release = qEnvironmentVariable("FREIGHT_TEST_BUSY_RELEASE");
    const QStringList list = qEnvironmentVariable("FREIGHT_TEST_BUSY_HOLD").split(u',', Qt::SkipEmptyParts);
    if (release.isEmpty() || list.isEmpty())
        return {};
    std::vector<qint64> steps;
    for (const QString &s : list) {
        bool ok = false;
        const qint64 n = s.trimmed().toLongLong(&ok);
        if (!ok || n < 0)
            return {};
        steps.push_back(n);
    }
    // The test turns the file over once per hold it lets go: held work goes
    // on when the file is there after an even number of goes (0, 2, ...),
    // and when it is gone after an odd one. A hold that ends otherwise (取消,
    // the work over) takes no turn.
    return std::make_unique<BusyLatch>(std::move(steps), [release, goes = 0]() mutable {
        if (QFileInfo::exists(release) != (goes % 2 == 0))
            return false;
        ++goes;
        return true;
    });
}

void HoldBusyWorkFromEnvironment()
{
    // Lives as long as the program.
    static const std::unique_ptr<BusyLatch> latch = BusyLatchFromEnvironment();
}

void WithBusyWork(db::Connection &c, const QString &label, const std::function<void()> &fn, const QString &title)
{
    BusyWork busy(label);
    if (!title.isEmpty())
        busy.setTitle(title);
    const std::unique_ptr<db::SqliteTicker> guard = busy.watch(c);
    fn();
}

} // namespace ui
