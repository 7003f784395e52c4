#pragma once
// The main function of a test that drives the stand side from its own thread as a worker thread does
// (exchanges, a handler set, a tester's or a loader's job, the exchange log's end) and opens none of
// the program's windows: that thread is a QApplication's main thread only because a part under test
// needs one (a box, a pixmap), so its waits are allowed (platform/windowthread.h), for the reason why.

#include "platform/windowthread.h"

#include <QApplication>
#include <QtTest>

#define ORV_TEST_MAIN_WITHOUT_WINDOWS(TestObject, why)                                                 \
    int main(int argc, char** argv)                                                                    \
    {                                                                                                  \
        QApplication app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                       \
        const windowthread::AllowWait allow(why);                                                      \
        TestObject test;                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                     \
        return QTest::qExec(&test, argc, argv);                                                        \
    }
