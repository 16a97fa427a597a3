#pragma once
// Letting queued work finish without waiting a fixed time.
#include <QCoreApplication>
#include <QEventLoop>

namespace tevents {

// Delivers the events already queued (window-system events such as a resize
// on the offscreen screen, posted layout requests, a chart scene's updates,
// paints) and those they queue in turn, a few rounds over. It returns as
// soon as that is done: nothing here waits for a time to pass, so a loaded
// machine makes it slower, never wrong. Where something must be seen to
// happen, poll for it (QTRY_*, QTest::qWaitFor) instead.
inline void settle()
{
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
    }
}

} // namespace tevents
