#pragma once
// The fault matrix: every stand module × every fault a line can have × every phase of a unit's
// time on the stand. Whatever fails, the run ends within a bound, the supply's channels end at 0 V
// and off (as the simulated stand holds them), and a fault the program can notice was shown to the
// technician or written to the exchange error log. One executable per phase, so the phases run
// side by side.

#include "framework/autotester.h"
#include "framework/powertester.h"
#include "framework/standartinfodialog.h"
#include "framework/unitregistry.h"
#include "operations/orvthread.h"
#include "tests/support/benchwindows.h"
#include "tests/support/standthread.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "units/unitpackages.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace faultmatrix {

enum class Phase { Connect, Disconnect, ManualTest, AutomaticTest, ClosedMidTest };

struct FaultKind {
    const char* name;
    int kind;
    int value;
    // Exchanges with the module to let pass first: 2 faults exactly the third one.
    int skip;
    // The program can tell that the exchange went wrong (a delay or garbled data it cannot).
    bool noticeable;
};

const FaultKind kKinds[] = {
    {"status 1", StandSimFaultStatus, 1, 0, true},
    {"status 7", StandSimFaultStatus, 7, 0, true},
    {"status 11", StandSimFaultStatus, 11, 0, true},
    {"no 0x0D", StandSimFaultNoTerminator, 0, 0, true},
    {"'?'", StandSimFaultUnknown, 0, 0, true},
    {"wrong echo", StandSimFaultWrongEcho, 0, 0, true},
    {"wrong mode", StandSimFaultWrongMode, 0, 0, true},
    {"silence", StandSimFaultSilence, 0, 0, true},
    {"delay", StandSimFaultDelay, 300, 0, false},
    {"truncated", StandSimFaultTruncate, 4, 0, true},
    {"garbled", StandSimFaultGarble, 0, 0, false},
    {"status, carried out", StandSimFaultActedStatus, 9, 0, true},
    {"write fails", StandSimFaultWriteStatus, 6, 0, true},
    {"third exchange only", StandSimFaultStatus, 5, 2, true},
};

const char* const kModules[] = {"", "gateway", "BDM loader", "supply", "M1", "M3", "M4"};
constexpr int kSupply = 3;

// A case must end well within this (real time; the stand clock runs a hundred times faster).
constexpr qint64 kBoundMs = 60000;

// Warnings of the program during a case; debug lines are dropped to keep the output readable.
inline QMutex warningLock;
inline QStringList warnings;

inline void Collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    QMutexLocker lock(&warningLock);
    warnings << text;
}

inline void Setup(QTemporaryDir& work)
{
    // Each phase has its own exchange logs: their error log tells whether a fault was logged.
    QVERIFY(QDir::setCurrent(work.path()));
    RegisterUnitPackages();
    benchunits::KeepWindowPictures();
    qInstallMessageHandler(Collect);
}

inline void AddRows()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("skip");
    QTest::addColumn<bool>("noticeable");
    // A phase whose table takes long runs as several tests (ORV_TEST_SHARD), each with its rows.
    int row = 0;
    for (int address = 1; address <= 6; ++address) {
        for (const FaultKind& kind : kKinds) {
            if (!testsupport::InThisShard(row++))
                continue;
            QTest::addRow("%s, %s", kModules[address], kind.name)
                << address << kind.kind << kind.value << kind.skip << kind.noticeable;
        }
    }
}

// What the error log looks like now: any write changes its size or time.
inline QString ErrorLogStamp()
{
    const QFileInfo log(QStringLiteral("logs/erroreventlog.txt"));
    return QString::number(log.size()) + QLatin1Char('/') + QString::number(log.lastModified().toMSecsSinceEpoch());
}

// The main window's stand thread, driven with its text commands; answers collected as they come.
struct StandUser {
    testsupport::StandThread stand;
    ORVThread& thread = stand.thread;

    ~StandUser() { Release(); }
    void Send(const QString& command) { stand.Send(command); }
    bool Has(const QString& prefix) const { return !stand.Starting(prefix).isEmpty(); }
    // Connect as the main window does; true once the connection has answered in any way.
    bool Connect()
    {
        Send(QStringLiteral("CHECK_ORV_CONNECTION "));
        Send(QStringLiteral("CONNECT_BLOCK 1002 48"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kBoundMs) {
            // Without a stand the main window lets the thread go at once.
            if (Has(QStringLiteral("CHECK_ORV_CONNECTION 0")) || Has(QStringLiteral("CONNECT_BLOCK "))
                || Has(QStringLiteral("ERROR ")))
                return true;
            QTest::qWait(10);
        }
        return false;
    }
    // Disconnect: "TERMINATE" and "ALL", then the main window's bounded wait.
    bool Release()
    {
        if (!thread.isRunning())
            return true;
        Send(QStringLiteral("TERMINATEALL"));
        windowthread::AllowWait allow("the test's stand thread in place of the main window's");
        return thread.wait(10000);
    }
    bool ErrorShown() const
    {
        return Has(QStringLiteral("ERROR ")) || Has(QStringLiteral("CHECK_ORV_CONNECTION 0"))
               || Has(QStringLiteral("CONNECT_BLOCK -- -- --"));
    }
};

// A BHUMRA3 window with the unit on and its test running, as a technician leaves it.
inline std::unique_ptr<StandartInfoDialog> OpenTestingWindow()
{
    std::unique_ptr<StandartInfoDialog> window(CreateUnitDialog(QStringLiteral("BHUMRA3"), 3, 1002, 12, nullptr));
    if (!window)
        return window;
    window->findChild<QRadioButton*>(QStringLiteral("radio_turn_on"))->setChecked(true);
    window->findChild<QCheckBox*>(QStringLiteral("checkBox_w1_plus"))->setChecked(true);
    window->findChild<QRadioButton*>(QStringLiteral("radio_turn_on_test"))->setChecked(true);
    return window;
}

inline bool WindowShowsError(const StandartInfoDialog& window)
{
    const QLabel* label = window.findChild<QLabel*>(QStringLiteral("ErrLabel"));
    // The stand error's numbers, beside the sentence of whose failure it is.
    return label != nullptr && label->text().contains(QStringLiteral("Error status "));
}

// Runs one case of the phase with the fault of the current data row.
inline void RunCase(Phase phase)
{
    QFETCH(int, address);
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(int, skip);
    QFETCH(bool, noticeable);

    QVERIFY(testsupport::OpenStand());
    // Nothing can switch off a supply that never answers again: it fails three times in a row,
    // every other module until the case is over.
    const int count = skip > 0 ? 1 : address == kSupply ? 3 : -1;
    auto inject = [=] { StandSim_InjectFaultAfter(address, -1, kind, value, count, skip); };
    {
        QMutexLocker lock(&warningLock);
        warnings.clear();
    }
    const QString logBefore = ErrorLogStamp();
    bool shown = false;
    QElapsedTimer clock;
    clock.start();

    switch (phase) {
    case Phase::Connect: {
        StandUser user;
        inject();
        QVERIFY(user.Connect());
        QVERIFY(user.Release());
        shown = user.ErrorShown();
        break;
    }
    case Phase::Disconnect: {
        StandUser user;
        QVERIFY(user.Connect());
        QVERIFY(user.Has(QStringLiteral("CONNECT_BLOCK 12 BHUMRA3")));
        inject();
        QVERIFY(user.Release());
        shown = user.ErrorShown();
        break;
    }
    case Phase::ManualTest:
    case Phase::ClosedMidTest: {
        std::unique_ptr<StandartInfoDialog> window = OpenTestingWindow();
        QVERIFY(window);
        QVERIFY(QTest::qWaitFor([] { return testsupport::SupplyChannels().at(2).volts == 48.0; }, kBoundMs));
        inject();
        if (phase == Phase::ManualTest) {
            // A few passes of the worker: values, supply readings and the parameters meet the fault.
            window->findChild<QRadioButton*>(QStringLiteral("radio_turn_off_test"))->setChecked(true);
            window->findChild<QRadioButton*>(QStringLiteral("radio_turn_on_test"))->setChecked(true);
            QTest::qWait(400);
            shown = WindowShowsError(*window);
        }
        window.reset();
        break;
    }
    case Phase::AutomaticTest: {
        std::unique_ptr<GenericAutotester> tester(CreatePowerOnlyAutotester(QStringLiteral("TROVA1"),
                                                                            QStringLiteral("1000")));
        QVERIFY(tester);
        QMutex lineLock;
        QStringList red;
        bool injected = false;
        // Seen in the tester thread: the fault arrives while the unit is powered and tested.
        QObject::connect(
            tester.get(), &GenericAutotester::TestFactorStatusAdded, tester.get(),
            [&](const QString& line, bool ok) {
                QMutexLocker lock(&lineLock);
                if (!injected) {
                    injected = true;
                    inject();
                }
                if (!ok)
                    red << line;
            },
            Qt::DirectConnection);
        tester->start(QThread::InheritPriority);
        {
            windowthread::AllowWait allow("the test runs the tester with no window of the program open");
            QVERIFY(tester->wait(kBoundMs));
        }
        QMutexLocker lock(&lineLock);
        QVERIFY(injected);
        for (const QString& line : red)
            shown = shown || line.startsWith(QStringLiteral("Error"));
        break;
    }
    }

    const qint64 elapsed = clock.elapsed();
    const int hits = StandSim_FaultHits();
    StandSim_ClearFaults();
    QVERIFY2(elapsed < kBoundMs, qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
    QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    if (noticeable && hits > 0) {
        bool warned = false;
        {
            QMutexLocker lock(&warningLock);
            warned = !warnings.isEmpty();
        }
        const bool logged = ErrorLogStamp() != logBefore;
        QVERIFY2(shown || logged || warned, qPrintable(QStringLiteral("%1 faulty exchanges, nothing shown or logged")
                                                           .arg(hits)));
    }
}

} // namespace faultmatrix
