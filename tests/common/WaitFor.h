#pragma once
// Waiting in the GUI tests: events are processed until the condition holds,
// and the test sleeps only while the event loop has nothing to do. A reply on
// the link's port wakes it at once, where QTest's polls sleep 10 ms a round
// (11 ms a frame over a 1,632-frame transfer).

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

namespace vl::test {

// true once done() holds; false when it still does not after ms milliseconds.
template <class Done>
bool waitFor(Done done, int ms = 5000)
{
    if (done()) return true;
    const QDeadlineTimer deadline(ms);
    // Wakes the loop for what no event announces: the deadline, a file
    // another process writes.
    QTimer wake;
    wake.start(20);
    while (!done()) {
        if (deadline.hasExpired()) return done();
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        // Deleted windows count as gone, as they would in the program's own loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

} // namespace vl::test

// QTRY_VERIFY and QTRY_COMPARE with the wait above (timeout in ms).
#define VL_WAIT_VERIFY(expr, ms) QVERIFY2(::vl::test::waitFor([&] { return bool(expr); }, ms), "still false: " #expr)
#define VL_WAIT_COMPARE(actual, expected, ms)                                                                          \
    do {                                                                                                               \
        ::vl::test::waitFor([&] { return (actual) == (expected); }, ms);                                               \
        QCOMPARE(actual, expected);                                                                                    \
    } while (false)
