// The faults of a real line that the simulated stand imitates besides the plain ones, the supply's
// channel state it shows to tests, and how it reports a scenario file it cannot use.
#include "standsim/standsim_api.h"
#include "tests/support/standsim.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using testsupport::Bytes;

namespace {

// Every test that talks to the stand through this starts on a freshly reset one and keeps only
// channel B, the line on which the requests go out. Faults are injected after construction, since
// the constructor resets the stand. The destructor unloads the library even when a failed QCOMPARE
// returns early.
struct Channels {
    uint32_t b = 0;
    Channels()
    {
        StandSim_Reset();
        ORV_Load();
        uint32_t a = 0;
        ORV_Open(&a, "Dual RS232 A");
        ORV_Open(&b, "Dual RS232 B");
    }
    ~Channels() { ORV_UnLoad(); }
    // The request is taken by value because the library wants a non-const pointer: data() detaches
    // the copy, so shared constants such as kVersion cannot be altered.
    int Send(QByteArray request, QByteArray* answer)
    {
        uint8_t buffer[512] = {};
        uint32_t count = 255;
        const int status = ORV_Send(b, reinterpret_cast<uint8_t*>(request.data()), uint32_t(request.size()), buffer, &count);
        *answer = QByteArray(reinterpret_cast<const char*>(buffer), int(count));
        return status;
    }
    int Write(QByteArray request)
    {
        return ORV_Write(reinterpret_cast<uint8_t*>(request.data()), uint32_t(request.size()), b);
    }
    int Read(QByteArray* answer)
    {
        uint8_t buffer[512] = {};
        // Used only as an output here. Status 0 with a count of 0 means that nothing is left to
        // read.
        uint32_t count = 0;
        const int status = ORV_Read(buffer, &count, b);
        *answer = QByteArray(reinterpret_cast<const char*>(buffer), int(count));
        return status;
    }
};

// Channel 1 of the supply to 12.34 V.
const QByteArray kSetVoltage = Bytes({3, 2, 0, 5, 0x22, 1, 1, 12, 34});
// The first byte is the module's address and the fourth counts the payload bytes after it: 1 here
// for 'V' alone, 5 in kSetVoltage for 0x22, 1, 1, 12, 34.
const QByteArray kVersion = Bytes({3, 2, 0, 1, 'V'});

// Reads the simulator's own state instead of the answer, so a test can tell whether a command was
// carried out even when its exchange reported an error.
double Channel1Volts()
{
    return testsupport::SupplyChannels().at(1).volts;
}

// Global because a Qt message handler is a plain function and cannot capture anything. It keeps
// its content between data rows, so a test clears it first.
QStringList warnings;

void Collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtWarningMsg)
        warnings << text;
}

} // namespace

class TestStandSimFaults : public QObject
{
    Q_OBJECT

private slots:
    // Runs after each data row, also after a failed one. The variable goes first because the reset
    // reads the scenario file it names.
    void cleanup() { qunsetenv("ORV_STAND_SCENARIO"); StandSim_Reset(); }

    void faultsOnSend_data();
    void faultsOnSend();
    void faultOnTheNthExchange();
    void faultsOnWriteAndRead_data();
    void faultsOnWriteAndRead();
    void supplyState();
    void unusableScenarioFile_data();
    void unusableScenarioFile();
};

void TestStandSimFaults::faultsOnSend_data()
{
    QTest::addColumn<int>("kind");
    // Its meaning depends on the kind: a mask, a status, a piece size or the byte put into the
    // answer.
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<double>("volts"); // channel 1 afterwards

    // Value 0 inverts every bit of the data: the version bytes 1 and 12 become 0xFE and 0xF3. The
    // header, the echoed 'V' and the closing 0x0D stay as they were.
    QTest::newRow("garbled data, frame intact") << int(StandSimFaultGarble) << 0 << kVersion << 0
                                                << Bytes({0, 2, 0, 4, 'V', 0xFE, 0xF3, 0x0D}) << 0.0;
    // The value is XORed into each data byte: with mask 1, 1 becomes 0 and 12 becomes 13.
    QTest::newRow("garbled with a mask") << int(StandSimFaultGarble) << 0x01 << kVersion << 0
                                         << Bytes({0, 2, 0, 4, 'V', 0, 13, 0x0D}) << 0.0;
    // This row and the next both end in an error status and no answer; only the voltage tells them
    // apart, 12.34 when the module acted and 0 when the command never reached it.
    QTest::newRow("error status, command carried out") << int(StandSimFaultActedStatus) << 9 << kSetVoltage << 9
                                                       << QByteArray() << 12.34;
    QTest::newRow("write fails, command never arrives") << int(StandSimFaultWriteStatus) << 6 << kSetVoltage << 6
                                                        << QByteArray() << 0.0;
    QTest::newRow("split read leaves a send whole") << int(StandSimFaultSplitRead) << 2 << kVersion << 0
                                                    << Bytes({0, 2, 0, 4, 'V', 1, 12, 0x0D}) << 0.0;
    // The exchange itself succeeds with status 0. The refusal shows only in the last byte, 3 where
    // a carried out command gives 0x0D.
    QTest::newRow("letter answer, command not carried out") << int(StandSimFaultLetter) << 3 << kSetVoltage << 0
                                                            << Bytes({0, 2, 0, 2, 0x22, 3}) << 0.0;
}

void TestStandSimFaults::faultsOnSend()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(QByteArray, request);
    QFETCH(int, status);
    QFETCH(QByteArray, answer);
    QFETCH(double, volts);

    Channels channels;
    // Address 3, any command (-1), and one exchange to hit.
    StandSim_InjectFault(3, -1, kind, value, 1);
    QByteArray received;
    QCOMPARE(channels.Send(request, &received), status);
    QCOMPARE(testsupport::Hex(received), testsupport::Hex(answer));
    QCOMPARE(Channel1Volts(), volts);
    // Proves that the fault really fired, once.
    QCOMPARE(StandSim_FaultHits(), 1);
}

void TestStandSimFaults::faultOnTheNthExchange()
{
    Channels channels;
    QByteArray answer;
    // Exactly the third exchange with the supply from now fails, whatever its command.
    StandSim_InjectFaultAfter(3, -1, StandSimFaultStatus, 9, 1, 2);
    QList<int> statuses;
    for (int i = 0; i < 5; ++i)
        statuses << channels.Send(i % 2 == 0 ? kVersion : kSetVoltage, &answer);
    // Two exchanges pass first, so the one at i = 2 gets status 9, and the single hit is then used
    // up.
    QCOMPARE(statuses, (QList<int>{0, 0, 9, 0, 0}));
    QCOMPARE(StandSim_FaultHits(), 1);

    // Address -1: the second exchange with any module.
    StandSim_InjectFaultAfter(-1, -1, StandSimFaultSilence, 0, 1, 1);
    // Module 6 uses up the one exchange let through, so the silence falls on module 4 and shows as
    // status 7.
    QCOMPARE(channels.Send(Bytes({6, 2, 0, 1, 'V'}), &answer), 0);
    QCOMPARE(channels.Send(Bytes({4, 2, 0, 1, 'V'}), &answer), 7);
    QCOMPARE(channels.Send(Bytes({4, 2, 0, 1, 'V'}), &answer), 0);
    // The count runs on across both injected faults, one hit each.
    QCOMPARE(StandSim_FaultHits(), 2);
}

void TestStandSimFaults::faultsOnWriteAndRead_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("writeStatus");
    // One entry per Read call, in parallel with readSizes, so both lists need the same length.
    QTest::addColumn<QList<int>>("readStatuses");
    QTest::addColumn<QList<int>>("readSizes");
    QTest::addColumn<double>("volts");

    QTest::newRow("no fault") << 0 << 0 << 0 << QList<int>{0, 0} << QList<int>{6, 0} << 12.34;
    QTest::newRow("write fails") << int(StandSimFaultWriteStatus) << 6 << 6 << QList<int>{0} << QList<int>{0} << 0.0;
    // The failed read also loses the answer: the next one succeeds but brings nothing.
    QTest::newRow("read fails after the module acted") << int(StandSimFaultActedStatus) << 7 << 0 << QList<int>{7, 0}
                                                       << QList<int>{0, 0} << 12.34;
    QTest::newRow("read split in pieces of 4") << int(StandSimFaultSplitRead) << 4 << 0 << QList<int>{0, 0, 0}
                                               << QList<int>{4, 2, 0} << 12.34;
    // A value of 0 gives one byte per read, so the 6-byte answer takes six reads and a seventh
    // finds nothing.
    QTest::newRow("read split byte by byte") << int(StandSimFaultSplitRead) << 0 << 0
                                             << QList<int>{0, 0, 0, 0, 0, 0, 0} << QList<int>{1, 1, 1, 1, 1, 1, 0}
                                             << 12.34;
}

void TestStandSimFaults::faultsOnWriteAndRead()
{
    QFETCH(int, kind);
    QFETCH(int, value);
    QFETCH(int, writeStatus);
    QFETCH(QList<int>, readStatuses);
    QFETCH(QList<int>, readSizes);
    QFETCH(double, volts);

    Channels channels;
    if (kind != 0)
        StandSim_InjectFault(3, 0x22, kind, value, 1);
    QCOMPARE(channels.Write(kSetVoltage), writeStatus);
    QByteArray whole;
    for (int i = 0; i < readStatuses.size(); ++i) {
        QByteArray piece;
        QCOMPARE(channels.Read(&piece), readStatuses.at(i));
        QCOMPARE(piece.size(), readSizes.at(i));
        whole += piece;
    }
    // However it was split, what arrived is the one answer frame.
    if (!whole.isEmpty())
        QCOMPARE(whole, Bytes({0, 2, 0, 2, 0x22, 0x0D}));
    QCOMPARE(Channel1Volts(), volts);
}

void TestStandSimFaults::supplyState()
{
    Channels channels;
    QVERIFY(testsupport::SupplyIsOff());
    QByteArray answer;
    QCOMPARE(channels.Send(kSetVoltage, &answer), 0);
    QCOMPARE(channels.Send(Bytes({3, 2, 0, 3, 0x20, 1, 2}), &answer), 0); // channel 2 on
    const QList<testsupport::SupplyChannel> state = testsupport::SupplyChannels();
    QCOMPARE(state.at(0).volts, 0.0);
    // Setting a voltage does not switch the channel on, and switching channel 2 on leaves it at 0
    // V.
    QCOMPARE(state.at(1).volts, 12.34);
    QVERIFY(!state.at(1).on);
    QVERIFY(state.at(2).on);
    QVERIFY(!testsupport::SupplyIsOff());
    QCOMPARE(testsupport::SupplyState(), QStringLiteral("0: 0.00 V off; 1: 12.34 V off; 2: 0.00 V on"));

    // Starts at a value other than the expected 0, so the check below shows that the call wrote
    // it.
    uint8_t bdm = 9;
    QCOMPARE(StandSim_ModuleState(3, "bdm", &bdm, 1), 1);
    QCOMPARE(int(bdm), 0);
    QCOMPARE(StandSim_ModuleState(3, "no such state", nullptr, 0), -1);
}

void TestStandSimFaults::unusableScenarioFile_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<QString>("named");      // what the warning must name besides the file

    // Each bad file would rename the supply; the built-in bench keeps its name "PWRSUPL".
    QTest::newRow("missing") << QByteArray() << QStringLiteral("cannot be read");
    QTest::newRow("not JSON") << QByteArray(R"({"modules": {"3": {"name": "OTHER")") << QStringLiteral("not valid JSON");
    QTest::newRow("serial as text") << QByteArray(R"({"modules": {"3": {"name": "OTHER"}},
        "units": [{"type": "BGARN", "family": "bgarn", "serial": "1001"}]})")
                                    << QStringLiteral("\"units[0].serial\"");
    QTest::newRow("node id out of range") << QByteArray(R"({"modules": {"3": {"name": "OTHER"}},
        "units": [{"type": "BGARN", "family": "bgarn", "serial": 1001, "nodeId": 300}]})")
                                          << QStringLiteral("\"units[0].nodeId\" must be a whole number from 0 to 127");
    QTest::newRow("version not a list") << QByteArray(R"({"modules": {"3": {"name": "OTHER", "version": "1.2"}}})")
                                        << QStringLiteral("\"modules.3.version\"");
    QTest::newRow("units not a list") << QByteArray(R"({"modules": {"3": {"name": "OTHER"}}, "units": {}})")
                                      << QStringLiteral("\"units\"");
}

void TestStandSimFaults::unusableScenarioFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, named);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.json"));
    if (!content.isEmpty()) {
        // Scoped to this block so that the file is flushed and closed before the reset reads it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    qputenv("ORV_STAND_SCENARIO", path.toLocal8Bit());
    warnings.clear();
    // Installed around the reset alone and restored before the first check, because a failing
    // check returns from the function at once.
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    StandSim_Reset();
    qInstallMessageHandler(previous);

    // Also guards first() below, which must not be called on an empty list.
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(path) && warnings.first().contains(named)
                 && warnings.first().contains(QStringLiteral("the built-in scenario is used")),
             qPrintable(warnings.first()));
    qunsetenv("ORV_STAND_SCENARIO");
    // Opened by hand because the constructor of Channels would reset the stand again and replace
    // the state under test.
    ORV_Load();
    uint32_t b = 0;
    ORV_Open(&b, "Dual RS232 B");
    QByteArray request = Bytes({3, 2, 0, 1, 'N'});
    uint8_t buffer[64] = {};
    uint32_t count = sizeof buffer;
    QCOMPARE(int(ORV_Send(b, reinterpret_cast<uint8_t*>(request.data()), 5, buffer, &count)), 0);
    const QByteArray answer(reinterpret_cast<const char*>(buffer), int(count));
    // Skips the four header bytes and the echoed 'N'. A file refused for its units must not leave
    // its new supply name behind either.
    QCOMPARE(answer.mid(5, 7), QByteArray("PWRSUPL"));
    ORV_UnLoad();
}

QTEST_GUILESS_MAIN(TestStandSimFaults)
#include "tst_standsim_faults.moc"
