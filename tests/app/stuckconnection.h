#pragma once
// The main window's connection to unit 1001 with its stand thread stuck in a supply reading that
// outlasts the stop's wait and its last resort (shortened to kStuckLastResortMs for the whole test
// program): whatever ends the connection then has to force the thread's stop.

#include "tests/app/mainwindowfixture.h"

#include "platform/paintedwait.h"

#include "tests/support/standsim.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

namespace mainwindowtest {

constexpr int kSupply = 3;
// The supply's reading of its channels' currents, which the thread polls for the window.
constexpr int kReadCurrents = 0x26;
// BGARN22, node 11, fed on channel 1 by the main window's M1 connection.
constexpr const char* kSerial = "1001";
// How long past the stop's bound the stuck thread is waited for before it is ended by force: the
// reading (25 s) outlasts the two together.
constexpr unsigned long kStuckLastResortMs = 1000;

class StuckConnectionFixture : protected MainWindowFixture
{
protected:
    StuckConnectionFixture() { windowthread::SetLastResortMs(kStuckLastResortMs); }
    ~StuckConnectionFixture() { windowthread::SetLastResortMs(windowthread::kLastResortMs); }
    // The window opened on the simulated stand in a folder of the test's own, so that the event log
    // holds this test's connections alone.
    void OpenIn(const QTemporaryDir& work)
    {
        QVERIFY(work.isValid());
        QVERIFY(QDir::setCurrent(work.path()));
        QFile::remove(QStringLiteral("logs/eventlog.txt"));
        Open();
        QVERIFY(testsupport::OpenStand());
    }
    static QString EventLog()
    {
        QFile file(QStringLiteral("logs/eventlog.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }
    QString StatusText() { return window->statusBar()->currentMessage(); }
    // Clicks the launch's button, or triggers its menu entry.
    void Launch(const char* name)
    {
        if (auto* button = window->findChild<QPushButton*>(QLatin1String(name)))
            button->click();
        else
            Action(name)->trigger();
    }

    // Connects the unit as the technician does and waits for its first supply reading.
    void Connect()
    {
        Field("lineEdit_serialNumber")->setText(QLatin1String(kSerial));
        Button("butConnectBlock")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_amper")->text().isEmpty(), 20000);
    }
    // The thread's next poll of the supply's currents gets its answer later than the stop waits, and
    // than a loader's pause and the stop after it wait together; true once the thread waits for it,
    // channel 1 at 48 V and on.
    bool StickAtTheNextReading()
    {
        InjectStuckReading();
        return QTest::qWaitFor([] { return StandSim_FaultHits() >= 1; }, 20000) && SuppliedOnChannel1();
    }
    static void InjectStuckReading()
    {
        StandSim_InjectFault(kSupply, kReadCurrents, StandSimFaultDelay, testsupport::StandDelayLasting(25000), 1);
    }
    // The cleanup of every test: faults cleared, the window gone, and whatever a failed row left
    // undone, the next one starts with the supply off.
    void CloseAndSwitchOff()
    {
        StandSim_ClearFaults();
        Close();
        if (!testsupport::SupplyIsOff())
            testsupport::ResetStand();
    }
    // The colour of the last line of the message pane that holds text; invalid when no line does.
    QColor LineColour(const QString& text)
    {
        QColor colour;
        const QTextDocument* document = Find<QTextEdit>(window.get(), "textEdit_log")->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            if (block.text().contains(text) && block.begin() != block.end())
                colour = block.begin().fragment().charFormat().foreground().color();
        }
        return colour;
    }
    static bool SuppliedOnChannel1()
    {
        const QList<testsupport::SupplyChannel> channels = testsupport::SupplyChannels();
        return channels.at(1).on && channels.at(1).volts == 48.0;
    }
};

} // namespace mainwindowtest
