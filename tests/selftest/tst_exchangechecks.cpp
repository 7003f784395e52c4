// The checks of the stand's exchange paths: the frames each sends against the simulated stand's
// trace, the outcome on a sound stand and on a faulty one, and the stand left safe after a stand
// error in the middle of a check.

#include "selftestfixture.h"

#include "loaders/bdmthread.h"
#include "tests/support/loaderjob.h"

#include <QInputDialog>
#include <QProgressBar>
#include <QSpinBox>

using namespace selftest;

namespace {

// The rate sits in bytes 1 to 4, high byte first: 00 01 C2 00 is 0x1C200, which is 115200. In the
// next constant 00 00 09 60 is 0x960, which is 2400.
const QByteArray kRate115200 = Bytes({0x04, 0x00, 0x01, 0xC2, 0x00, 0, 0});
const QByteArray kRate2400 = Bytes({0x04, 0x00, 0x00, 0x09, 0x60, 0, 0});
const QByteArray kSlaveOff = Bytes({0x10, 0, 0, 0});
const QByteArray kUartOff = Bytes({0x16, 0, 0, 0, 0});
const QByteArray kUartPlain = Bytes({0x16, 0, 1, 0, 0});
// The fourth byte counts the bytes to send and the third the bytes expected back. Here both are
// 10, because a plug that loops the line returns the ten bytes 0 to 9 unchanged. kRonkRequest
// follows the same layout, with 6 bytes out and 15 back.
const QByteArray kLoopBack = Bytes({0x05, 1, 10, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
// With no pairs given, Lines leaves all eight mask bytes at zero, so this is the frame that sets
// no line.
const QByteArray kLinesOff = Lines({});
const QByteArray kRonkRequest = Bytes({0x05, 1, 15, 6, 0x01, 0x01, 0x00, 0x00, 0x84, 0x41});
const QByteArray kTerminator = Bytes({0x22, 1});

// A sound answer of the RONK sensor (address 1, readings, CRC-16/XMODEM low byte first).
QByteArray RonkAnswer()
{
    // Thirteen bytes, so that with the two CRC bytes the answer has the 15 that kRonkRequest asks
    // for.
    QByteArray answer = Bytes({0x01, 0x05, 0x34, 0x82, 0x10, 0x00, 0x03, 0, 0, 0, 0, 0, 0});
    uint16_t crc = 0;
    for (const char byte : answer) {
        crc ^= static_cast<uint16_t>(static_cast<uint8_t>(byte) << 8);
        // The top bit is tested before the shift, and the cast drops the bit shifted out. For the
        // first byte, 0x01, the register starts at 0x0100, reaches 0x8000 after seven shifts, and
        // the eighth turns it into 0x1021.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) != 0 ? static_cast<uint16_t>(crc << 1 ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    answer.append(static_cast<char>(crc & 0xFF));
    answer.append(static_cast<char>(crc >> 8));
    return answer;
}

// The answer of M1's UART exchange: the count, then the bytes.
QByteArray UartAnswer(const QByteArray& bytes)
{
    // An empty array gives the single byte 0, an exchange in which nothing came back. RonkAnswer()
    // gives 16 bytes, the first of them 15. The count has one byte, so bytes must not be longer
    // than 255.
    return QByteArray(1, static_cast<char>(bytes.size())) + bytes;
}

} // namespace

// Each test opens the simulated stand and a window with OpenWindow, sets up NodeIDs, faults or
// replaced answers, runs a check slot to its end with RunCheck, and then reads the row's outcome
// and the frames in the trace. A slot ending in _data supplies the rows for the slot of the same
// name, and Qt Test calls that slot once per row. Faults and answers must be set up after
// OpenWindow and before RunCheck.
class TestExchangeChecks : public QObject
{
    Q_OBJECT

private:
    // Owned by the test case and made anew by each OpenWindow. It is null between tests, since
    // cleanup destroys it.
    std::unique_ptr<SelfTestDialog> window;

    // The stand with a scenario (empty: the default one) and a fresh window on it.
    void OpenWindow(const QByteArray& scenario = QByteArray())
    {
        // The previous window goes before the stand is opened again, so no old window is alive
        // while its stand is replaced.
        window.reset();
        QVERIFY(testsupport::OpenStand());
        if (!scenario.isEmpty())
            QVERIFY(StandSim_LoadScenario(scenario.constData()));
        // The scenario is already loaded here, so the window meets the stand in its final state.
        // The trace is cleared afterwards, so frames sent during the opening do not count. The
        // tests that expect StandSim_TraceCount() to be 0 rely on that.
        window = std::make_unique<SelfTestDialog>();
        StandSim_ClearTrace();
    }

    // Looks at the frames since the trace was last cleared. Both the 0 V frame and the switch-off
    // frame must be there, even if nothing raised the supply, so a check that sends the supply
    // nothing does not meet this condition.
    void VerifySupplyOff()
    {
        QString why;
        QVERIFY2(SupplyLeftOff(&why), qPrintable(why));
    }

private slots:
    // Qt Test calls this after every test function and every data row, also when a failed QVERIFY
    // left the test early, so no window outlives its row.
    void cleanup() { window.reset(); }

    // A row gives the complete, ordered list of frames that one module receives during the check.
    // A check that uses two modules has a row for each, and runs once for each.
    void checksSendTheirFramesAndPassOnASoundStand_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("address");
        QTest::addColumn<QList<QByteArray>>("payloads");

        // The clean-up undoes the set-up: lines and relay are set first, then the port is
        // configured, the exchange runs, the port is put to rest, and relay and lines are
        // released. The pair {2, 0xC0} puts 0xC0 into mask byte 2, which is payload byte 4.
        QTest::newRow("RS-232 loop-back") << 2 << kM1
            << QList<QByteArray>{Lines({{2, 0xC0}}), RelayBit(1), kRate115200, kSlaveOff, kUartPlain, kLoopBack,
                                 kSlaveOff, kUartOff, RelayBit(0), kLinesOff};
        // RelayBit(8) sends 1 << 7, or 0x80, and RelayBit(0) sends 0. This check starts with the
        // lines off and sets none, so its last frame is the relay's.
        QTest::newRow("UART loop-back") << 5 << kM1
            << QList<QByteArray>{kLinesOff, RelayBit(8), kRate115200, kSlaveOff, kUartPlain, kLoopBack, kSlaveOff,
                                 kUartOff, RelayBit(0)};
        // The request is expected five times even though the sensor answers soundly from the
        // first: the check does not stop at a success. Here the lines are released before the
        // relay, the other way round from the RS-232 check.
        QTest::newRow("RS-485 sensor") << 3 << kM1
            << QList<QByteArray>{Lines({{0, 0x60}, {2, 0x80}, {7, 0x08}}), RelayBit(2), kRate2400, kSlaveOff,
                                 Bytes({0x16, 0, 4, 0, 10}), kRonkRequest, kRonkRequest, kRonkRequest, kRonkRequest,
                                 kRonkRequest, kSlaveOff, kUartOff, kLinesOff, RelayBit(0)};
        // A 0x22 frame holds a count and then three bytes per channel, beginning with the channel
        // and its volts: {0x22, 1, 0, 9, 0} sets channel 0 to 9 V. The frames that set every
        // channel to 0 V and switch it off come both before and after the sensor's supply.
        QTest::newRow("RS-485 sensor supply") << 3 << kSupply
            << QList<QByteArray>{Bytes({0x0D, 0}), Bytes({0x22, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0}), Bytes({0x21, 3, 0, 1, 2}),
                                 Bytes({0x0D, 0}), Bytes({0x20, 1, 0}), Bytes({0x23, 1, 0, 0, 30}),
                                 Bytes({0x22, 1, 0, 9, 0}), Bytes({0x0D, 0}), Bytes({0x22, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0}),
                                 Bytes({0x21, 3, 0, 1, 2})};
        QTest::newRow("CAN loop") << 6 << kGateway
            << QList<QByteArray>{kTerminator, kTerminator, Bytes({0x1A}), kTerminator};
        // The 0 V frame also comes just before 48 V, so SupplyLeftOff has to go by last positions.
        // Counted from 0, the last raise is frame 7, the last 0 V frame is 9 and the last
        // switch-off is 10, which satisfies it.
        QTest::newRow("CAN loop supply at 48 V") << 6 << kSupply
            << QList<QByteArray>{Bytes({0x0D, 0}), Bytes({0x22, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0}), Bytes({0x21, 3, 0, 1, 2}),
                                 Bytes({0x0D, 0}), Bytes({0x20, 1, 1}), Bytes({0x23, 3, 0, 0, 0, 1, 0, 80, 2, 0, 0}),
                                 Bytes({0x22, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0}), Bytes({0x22, 1, 1, 48, 0}),
                                 Bytes({0x0D, 0}), Bytes({0x22, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0}),
                                 Bytes({0x21, 3, 0, 1, 2})};
        // {0x17, 50} carries the NodeID from the prompt and {0x17, 0} takes it back after the
        // object read 0x18. The list compares in order, so the NodeID must be released before the
        // last terminator frame.
        QTest::newRow("cartridge over CAN") << 8 << kGateway
            << QList<QByteArray>{kTerminator, kTerminator, Bytes({0x17, 50}), Bytes({0x18, 0x40, 0x00, 0}),
                                 Bytes({0x17, 0}), kTerminator};
        // Slave mode is switched on with the answer the module is to give, and kSlaveOff, the same
        // command with zeros, must follow before relay and lines are released.
        QTest::newRow("cartridge RS-485 slave") << 8 << kM1
            << QList<QByteArray>{Lines({{4, 0x01}, {5, 0x0C}}), RelayBit(4), kRate115200,
                                 Bytes({0x10, 1, 5, 5, 0x54, 0x0A, 0x0B, 0xDC, 0xAE, 0x40, 0x41, 0x42, 0x4B, 0xD6}),
                                 kSlaveOff, RelayBit(0), kLinesOff};
    }

    void checksSendTheirFramesAndPassOnASoundStand()
    {
        QFETCH(int, check);
        QFETCH(int, address);
        QFETCH(QList<QByteArray>, payloads);

        OpenWindow();
        // The cartridge check asks for the NodeID of the stand's test cartridge.
        auto prompt = std::make_shared<int>(0);
        // The prompt is modal, so RunCheck does not return while it is open. The timer must
        // therefore be running before the check starts; it fires in the dialog's own event loop,
        // every 5 ms, until the prompt is there.
        if (check == 8) {
            auto* timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, [timer, prompt] {
                auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                if (input == nullptr)
                    return;
                *prompt = input->intValue();
                // Stopped before the prompt is accepted, so that it is answered once. The timer
                // deletes itself, and the value read stays available through the shared pointer.
                timer->stop();
                timer->deleteLater();
                input->accept();
            });
            timer->start(5);
        }
        RunCheck(window.get(), check);
        QCOMPARE(RowOutcome(window.get(), check), QStringLiteral("passed"));
        // Compared as text, so that a mismatch prints both frame lists in hex.
        QCOMPARE(HexList(Payloads(address)), HexList(payloads));
        if (check == 8)
            QCOMPARE(*prompt, 50);
        // The UART loop-back leaves the supply as it found it (off); every other check switches it off.
        if (check == 5)
            QVERIFY(testsupport::PayloadsTo(kSupply).isEmpty());
        else
            VerifySupplyOff();
        // text() is read whether or not the label is visible. The cartridge's row hides its label
        // after a pass, yet the label still holds the result.
        if (check <= 8) {
            const QString label = window->findChild<QLabel*>(QStringLiteral("ResultLabel%1").arg(check))->text();
            QCOMPARE(label, QStringLiteral("Result: passed"));
        }
    }

    // A fault comes either from the scenario or from an answer put in place of M1's UART answer.
    // An empty scenario means the default stand, an empty m1Answer leaves the stand's answer
    // alone, and an empty debugLine means that no diagnostic line is checked.
    void faultyStandFailsTheCheck_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QByteArray>("m1Answer"); // the UART exchange's answer in place of the stand's, 5 times
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("debugLine");

        const QByteArray none;
        // Wraps one self test entry in a scenario without units: the entry "rs232": "short"
        // becomes {"units": [], "selfTest": {"rs232": "short"}}.
        auto bench = [](const char* entry) {
            return QByteArray(R"({"units": [], "selfTest": {)") + entry + "}}";
        };
        QTest::newRow("RS-232 echo of nine bytes") << 2 << bench(R"("rs232": "short")") << none << "failed"
                                                   << "Incorrect response size!";
        QTest::newRow("RS-232 echo with byte 4 changed") << 2 << bench(R"("rs232": "altered")") << none << "failed"
                                                         << "Incorrect response!";
        QTest::newRow("RS-232 without loop-back plug") << 2 << bench(R"("rs232": "none")") << none << "failed"
                                                       << "Received an empty response!";
        // One byte more than was sent. The count in front is 11 and matches the data, so it is the
        // check's own size comparison that has to refuse it.
        QTest::newRow("RS-232 echo of eleven bytes") << 2 << none
                                                    << UartAnswer(Bytes({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}))
                                                    << "failed" << "Incorrect response size!";
        QTest::newRow("UART echo of nine bytes") << 5 << bench(R"("uart": "short")") << none << "failed"
                                                 << "Incorrect response size!";
        QTest::newRow("UART without loop-back plug") << 5 << bench(R"("uart": "none")") << none << "failed"
                                                     << "Received an empty response!";

        QTest::newRow("RS-485 sensor missing") << 3 << bench(R"("ronk": "none")") << none << "failed" << "";
        // This row and the next fix the threshold: two sound attempts of five pass, one does not,
        // although "Success!!!" is written for it. Attempts count from 0 here but from 1 in the
        // status line, so attempts 0 and 3 are tries 1 and 4.
        QTest::newRow("RS-485 sound in attempts 0 and 3") << 3
            << bench(R"("ronk": ["ok", "none", "badCrc", "ok", "none"])") << none << "passed" << "Success!!!";
        QTest::newRow("RS-485 sound in attempt 2 only") << 3
            << bench(R"("ronk": ["none", "wrongAddress", "ok", "short"])") << none << "failed" << "Success!!!";
        QTest::newRow("RS-485 wrong CRC") << 3 << bench(R"("ronk": "badCrc")") << none << "failed" << "crc";
        QTest::newRow("RS-485 answer of 14 bytes") << 3 << bench(R"("ronk": "short")") << none << "failed" << "";
        // A sound answer with 0x55 appended: its first 15 bytes are valid, so only its length of
        // 16 can make it fail.
        QTest::newRow("RS-485 answer of 16 bytes") << 3 << none << UartAnswer(RonkAnswer() + Bytes({0x55})) << "failed"
                                                   << "Incorrect data size! Got 16 , expected 15 !";

        QTest::newRow("CAN without a unit on the bus") << 6 << QByteArray(R"({"units": []})") << none << "failed" << "";
        QTest::newRow("CAN with a silent unit") << 6
            << QByteArray(R"({"units": [{"type": "TROVA", "serial": 1, "nodeId": 10, "silent": true}]})") << none
            << "failed" << "";

        // The unit is on the bus at NodeID 50, the one the test hands to the window, so the dead
        // RS-485 line is all that is wrong with it.
        QTest::newRow("cartridge whose line is dead") << 8
            << QByteArray(R"({"units": [{"type": "BWERN", "family": "cartridge", "serial": 1900, "nodeId": 50, "rs485": false}]})")
            << none << "failed" << "";
        QTest::newRow("cartridge missing") << 8 << QByteArray(R"({"units": []})") << none << "failed" << "";
    }

    void faultyStandFailsTheCheck()
    {
        QFETCH(int, check);
        QFETCH(QByteArray, scenario);
        QFETCH(QByteArray, m1Answer);
        QFETCH(QString, outcome);
        QFETCH(QString, debugLine);

        OpenWindow(scenario);
        // Five times, so that each of the five tries of the RS-485 check gets this answer. The
        // loop-back checks make a single exchange and use one.
        if (!m1Answer.isEmpty())
            StandSim_InjectAnswer(kM1, 0x05, reinterpret_cast<const uint8_t*>(m1Answer.constData()), m1Answer.size(), 5);
        // With a NodeID known, the cartridge check opens no prompt, and this test has nothing that
        // would answer one. The other checks run with it set as well.
        window->readNodeID(50);
        DebugLines debug;
        RunCheck(window.get(), check);
        QCOMPARE(RowOutcome(window.get(), check), outcome);
        if (!debugLine.isEmpty())
            QVERIFY2(debug.Contains(debugLine), qPrintable(debug.Lines().join(QLatin1Char('\n'))));
        // The clean-up ran all the same: the port and lines at rest, the supply off.
        const QList<QByteArray> m1 = Payloads(kM1);
        // The last frame may be either one, since the RS-232 and cartridge checks end with the
        // lines and the UART and RS-485 checks with the relay. The CAN check is left out of this
        // condition.
        if (check != 6)
            QVERIFY2(!m1.isEmpty() && (m1.last() == kLinesOff || m1.last() == RelayBit(0)), qPrintable(HexList(m1)));
        // The UART loop-back sends the supply no frames, so the 0 V and switch-off frames looked
        // for here would be absent.
        if (check != 5)
            VerifySupplyOff();
    }

    // Every check that waits says what it waits for: no stand time passes while the status line is
    // empty (the RS-485 check ran half a minute with it empty), the line names the stages in order,
    // and the progress moves with them.
    void eachWaitOfACheckIsSaid_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QStringList>("stages");
        const QString preparing = QStringLiteral("Preparing the stand for the check...");
        const QString restoring = QStringLiteral("Putting the stand back after the check...");
        // Eight texts in all: preparing, waiting for the sensor, the five tries and restoring.
        QStringList ronk{preparing, QStringLiteral("Waiting for the RS-485 sensor to start...")};
        for (int attempt = 1; attempt <= 5; ++attempt)
            ronk << QStringLiteral("Asking the RS-485 sensor: try %1 of 5...").arg(attempt);
        ronk << restoring;
        QTest::newRow("RS-232") << 2 << QStringList{preparing};
        // It waits for nothing, and says nothing.
        QTest::newRow("UART loop-back") << 5 << QStringList{};
        QTest::newRow("RS-485") << 3 << ronk;
        QTest::newRow("CAN") << 6 << QStringList{preparing, QStringLiteral("Waiting for an answer on the CAN bus..."), restoring};
        QTest::newRow("BDM") << 7 << QStringList{preparing, QStringLiteral("Reading the unit through the BDM loader...")};
        QTest::newRow("cartridge") << 8
                                   << QStringList{preparing, QStringLiteral("Waiting for the cartridge to start..."),
                                                  QStringLiteral("Asking the cartridge at NodeID 50..."), restoring};
    }
    void eachWaitOfACheckIsSaid()
    {
        QFETCH(int, check);
        QFETCH(QStringList, stages);
        OpenWindow();
        if (check == 8)
            window->readNodeID(50);
        // Each text as it is shown, with the stand time waited then and the progress shown.
        QStringList said;
        // said, at and progress grow together, so the same index in all three belongs to one text.
        QList<quint64> at;
        QList<int> progress;
        auto* bar = window->findChild<QProgressBar*>(QStringLiteral("ProgressBar"));
        // The listening ends with this function: the window's end (in cleanup) says more, such as the
        // wait for another program's lock on the logs.
        QObject listening;
        // The handler writes to the three lists by reference. listening is declared after them and
        // so destroyed before them, which cuts the connection while they still exist.
        QObject::connect(window.get(), &SelfTestDialog::statusShown, &listening, [&](const QString& text) {
            said << text;
            at << window->StandWaitedMs();
            // -1 marks a text shown while the bar was hidden. isHidden() tells the bar's own state
            // even though the test does not show the window.
            progress << (!bar->isHidden() ? bar->value() : -1);
        });
        int moved = 0;
        // Keeps the highest value reached, so a bar that is set back at the end still counts as
        // having moved.
        QObject::connect(bar, &QProgressBar::valueChanged, &listening, [&moved](int value) { moved = qMax(moved, value); });
        RunCheck(window.get(), check);
        QCOMPARE(RowOutcome(window.get(), check), QStringLiteral("passed"));
        quint64 silentMs = 0;
        // An empty text counts until the next text. With texts at 0, 1200 and 1500 ms and the
        // middle one empty, silentMs is 300. The last text has no successor and adds nothing.
        for (int i = 0; i + 1 < said.size(); ++i) {
            if (said.at(i).isEmpty())
                silentMs += at.at(i + 1) - at.at(i);
        }
        QVERIFY2(silentMs == 0, qPrintable(QStringLiteral("%1 ms of the stand's waits with nothing said: %2")
                                               .arg(silentMs)
                                               .arg(said.join(QStringLiteral(" / ")))));
        // Only the empty texts are dropped. A stage that is said twice, missing or out of order
        // still makes the comparison fail.
        QStringList shown = said;
        shown.removeAll(QString());
        QCOMPARE(shown, stages);
        // The progress of a check that waits moved, and never went back from one stage to the next.
        QVERIFY(moved > 0 || stages.isEmpty());
        // The last text is left out of the comparison. The bar may appear on the way but not
        // vanish: -1, 0, 20, 20 passes, while 20 followed by -1 or by 10 fails. With no texts at
        // all the loop does not run.
        for (int i = 1; i < progress.size() - 1; ++i)
            QVERIFY2(progress.at(i) >= progress.at(i - 1) || progress.at(i - 1) == -1, qPrintable(QString::number(i)));
    }

    void ronkSensorSoundInTwoAttemptsPasses()
    {
        // Answers sound in attempts 0 and 3 only, told by the stand's answer in place of the sensor's.
        OpenWindow(R"({"units": [], "selfTest": {"ronk": "none"}})");
        const QByteArray sound = UartAnswer(RonkAnswer());
        const QByteArray empty = UartAnswer(QByteArray());
        // Each answer is injected for one exchange, so the five calls script the five tries in
        // order. The scenario has no sensor, so nothing but these answers can be sound.
        for (const QByteArray& answer : {sound, empty, empty, sound, empty})
            StandSim_InjectAnswer(kM1, 0x05, reinterpret_cast<const uint8_t*>(answer.constData()), answer.size(), 1);
        RunCheck(window.get(), 3);
        QCOMPARE(RowOutcome(window.get(), 3), QStringLiteral("passed"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("ResultLabel3"))->text(), QStringLiteral("Result: passed"));
    }

    // address, command and kind say which module fails, on which command and how; count says how
    // often. The kinds are cast to int because the column holds int.
    void standErrorMidCheckLeavesTheStandSafe_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("count");

        // Errors of one exchange, and modules that stay faulty for the rest of the check.
        QTest::newRow("RS-232: UART exchange fails") << 2 << kM1 << 0x05 << int(StandSimFaultStatus) << 1;
        QTest::newRow("RS-485: sensor supply refused") << 3 << kSupply << 0x22 << int(StandSimFaultSilence) << 1;
        QTest::newRow("UART: lines fail") << 5 << kM1 << 0x02 << int(StandSimFaultNoTerminator) << 1;
        QTest::newRow("CAN: gateway silent") << 6 << kGateway << 0x1A << int(StandSimFaultSilence) << 1;
        // A command of -1 stands for every command of the module, and a count of -1 for a fault
        // that does not wear off. The lasting faults are not on the supply, whose frames are
        // checked at the end.
        QTest::newRow("CAN: M4 fails for good") << 6 << kM4 << -1 << int(StandSimFaultStatus) << -1;
        QTest::newRow("CAN: gateway fails for good") << 6 << kGateway << -1 << int(StandSimFaultSilence) << -1;
        QTest::newRow("cartridge: object read fails") << 8 << kGateway << 0x18 << int(StandSimFaultStatus) << 1;
        QTest::newRow("cartridge: slave mode refused") << 8 << kM1 << 0x10 << int(StandSimFaultUnknown) << 1;
    }

    void standErrorMidCheckLeavesTheStandSafe()
    {
        QFETCH(int, check);
        QFETCH(int, address);
        QFETCH(int, command);
        QFETCH(int, kind);
        QFETCH(int, count);

        OpenWindow();
        window->readNodeID(50);
        // Injected after the window has opened, so that the fault meets the check and not the
        // opening.
        StandSim_InjectFault(address, command, kind, 5, count);
        RunCheck(window.get(), check);
        // Cleared before anything else runs, because a lasting fault would otherwise reach the
        // second check below.
        StandSim_ClearFaults();
        QCOMPARE(RowOutcome(window.get(), check), QStringLiteral("failed"));
        QCOMPARE(window->CheckRunning(), false);
        VerifySupplyOff();
        // Signal lines and the serial port are back at rest after the error.
        const QList<QByteArray> m1 = Payloads(kM1);
        // Asks only that the frame was sent at some point, not that it came last. The CAN check is
        // exempt.
        QVERIFY2(m1.contains(kLinesOff) || check == 6, qPrintable(HexList(m1)));
        // What the check had set up must be undone even though it failed halfway: the gateway's
        // NodeID goes back to 0 and M1 leaves slave mode.
        if (check == 8) {
            QVERIFY(testsupport::PayloadsTo(kGateway).contains(Bytes({0x17, 0})));
            QVERIFY(m1.contains(kSlaveOff));
        }
        // The window takes the next check.
        StandSim_ClearTrace();
        // The UART loop-back serves as the second check because it opens no dialog and needs no
        // NodeID.
        RunCheck(window.get(), 5);
        QCOMPARE(RowOutcome(window.get(), 5), QStringLiteral("passed"));
    }

    void cartridgeCheckAsksForTheNodeIdOnce()
    {
        OpenWindow();
        // 0 means that no NodeID is known, and it is what makes the check ask.
        QCOMPARE(window->NodeId(), uint8_t(0));

        // Cancelled: the row stays without outcome and the stand is not touched.
        auto seenPrompt = std::make_shared<QStringList>();
        // Arms an answer for the next prompt and returns at once, so it has to be called before
        // RunCheck. Each prompt adds five strings to seenPrompt: title, label, preset value,
        // minimum and maximum.
        auto answerPrompt = [seenPrompt](bool accept) {
            auto* timer = new QTimer;
            QObject::connect(timer, &QTimer::timeout, [timer, seenPrompt, accept] {
                auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                if (input == nullptr)
                    return;
                timer->stop();
                timer->deleteLater();
                // The range is read from the spin box inside the input dialog.
                const QSpinBox* box = input->findChild<QSpinBox*>();
                *seenPrompt << input->windowTitle() << input->labelText() << QString::number(input->intValue())
                            << QString::number(box->minimum()) << QString::number(box->maximum());
                if (accept) {
                    input->setIntValue(50);
                    input->accept();
                } else {
                    input->reject();
                }
            });
            timer->start(5);
        };
        answerPrompt(false);
        RunCheck(window.get(), 8);
        QCOMPARE(*seenPrompt, (QStringList{"NodeID request", "No NodeID selected. Enter NodeID:", "50", "1", "127"}));
        QCOMPARE(RowOutcome(window.get(), 8), QStringLiteral("none"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("ResultLabel8"))->text(), QStringLiteral("Result: none"));
        // No frame at all was sent, so the question comes before the stand is prepared.
        QCOMPARE(StandSim_TraceCount(), 0);

        // Accepted: the check runs with it and keeps it; the next run asks no more.
        seenPrompt->clear();
        answerPrompt(true);
        RunCheck(window.get(), 8);
        // Five strings are one prompt, so the technician was asked exactly once.
        QCOMPARE(seenPrompt->size(), 5);
        QCOMPARE(window->NodeId(), uint8_t(50));
        QCOMPARE(RowOutcome(window.get(), 8), QStringLiteral("passed"));
        seenPrompt->clear();
        RunCheck(window.get(), 8);
        QVERIFY(seenPrompt->isEmpty());
        QCOMPARE(RowOutcome(window.get(), 8), QStringLiteral("passed"));
    }

    // The first byte of objectAnswer is the number of data bytes: {1, 3} is one byte of value 3,
    // the check word that passes. {0} is a whole answer without data, while {4} announces four
    // bytes and brings none.
    void cartridgeCheckWordDecides_data()
    {
        QTest::addColumn<int>("nodeId");
        QTest::addColumn<QByteArray>("objectAnswer"); // [n, data...] in place of the unit's, empty: the unit's
        QTest::addColumn<bool>("prompt");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("reason"); // shown in the row; empty: nothing shown

        QTest::newRow("check word 3") << 50 << Bytes({1, 3}) << false << "passed" << "";
        QTest::newRow("check word 0") << 50 << Bytes({1, 0}) << false << "failed" << "";
        QTest::newRow("no data bytes") << 50 << Bytes({0}) << false << "failed" << "";
        // The gateway's answer is not whole: the stand's failure, not the cartridge's silence.
        QTest::newRow("count beyond the bytes sent") << 50 << Bytes({4}) << false << "failed" << "";
        // A NodeID read as a signed byte below 1 is no NodeID: the technician is asked.
        QTest::newRow("NodeID 200 asks") << 200 << QByteArray() << true << "passed" << "";
        // NodeID 200 above is 200 - 256 = -56 as a signed byte, hence the prompt. 7 is in range,
        // so the check runs with it and the row names the NodeID that stayed silent.
        QTest::newRow("NodeID of no unit") << 7 << QByteArray() << false << "failed" << "No answer from NodeID 7";
        // The default bench has a unit at 39 without the cartridge's check word: it aborts the read.
        QTest::newRow("NodeID of another unit") << 39 << QByteArray() << false << "failed" << "No answer from NodeID 39";
    }

    void cartridgeCheckWordDecides()
    {
        QFETCH(int, nodeId);
        QFETCH(QByteArray, objectAnswer);
        QFETCH(bool, prompt);
        QFETCH(QString, outcome);
        QFETCH(QString, reason);

        OpenWindow();
        window->readNodeID(static_cast<uchar>(nodeId));
        if (!objectAnswer.isEmpty())
            StandSim_InjectAnswer(kGateway, 0x18, reinterpret_cast<const uint8_t*>(objectAnswer.constData()),
                                  objectAnswer.size(), 1);
        // The watcher runs in every row, so an unexpected prompt is noticed as well as a missing
        // one. It accepts the preset value, 50, which is why the row with NodeID 200 passes.
        auto asked = std::make_shared<bool>(false);
        auto* timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, asked] {
            auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (input == nullptr)
                return;
            *asked = true;
            timer->stop();
            input->accept();
        });
        timer->start(5);
        RunCheck(window.get(), 8);
        // Deleted here and not in its handler, because in rows without a prompt the handler never
        // gets that far.
        delete timer;
        QCOMPARE(*asked, prompt);
        QCOMPARE(RowOutcome(window.get(), 8), outcome);
        const QLabel* row = window->findChild<QLabel*>(QStringLiteral("ResultLabel8"));
        // isVisibleTo() tells whether the label would show if the window did. The test does not
        // show the window, so isVisible() would be false in every row.
        QCOMPARE(row->isVisibleTo(window.get()) ? row->text() : QString(), reason);
    }

    // The cartridge's processor is on the BDM plug: after a BDM job wrote a NodeID into it, the BDM
    // check reads that NodeID and the cartridge answers at it (it restarted when the job left BDM
    // mode), even where another unit of the bench has the same NodeID.
    void cartridgeAnswersAtTheNodeIdABdmJobWrote()
    {
        // The default bench has another unit at 39, and with that unit alone the check fails, as
        // the last row of cartridgeCheckWordDecides shows. A pass at 39 here therefore comes from
        // the cartridge.
        OpenWindow();
        testsupport::BdmSupplyOn();
        const testsupport::LoaderJobReport written = testsupport::RunLoaderJob<BdmThread>(
            {"", "B", "2", "39", "", "", ""}, BdmThread::JobWriteNodeId);
        QCOMPARE(written.results, QList<int>{6});
        // Drops the frames of the loader job, so the conditions below see only the two checks.
        StandSim_ClearTrace();
        RunCheck(window.get(), 7);
        QCOMPARE(RowOutcome(window.get(), 7), QStringLiteral("passed"));
        // Compared as int, so that a mismatch prints a number and not a character.
        QCOMPARE(int(window->NodeId()), 39);
        RunCheck(window.get(), 8);
        QVERIFY(testsupport::PayloadsTo(kGateway).contains(Bytes({0x17, 39})));
        QCOMPARE(RowOutcome(window.get(), 8), QStringLiteral("passed"));
        QVERIFY(!window->findChild<QLabel*>(QStringLiteral("ResultLabel8"))->isVisibleTo(window.get()));
        VerifySupplyOff();
    }

    void bdmCheckReadsTheUnitThroughTheLoaderWorker_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<int>("nodeId");

        // The units part is shared, so the two rows differ only in what is behind the BDM plug.
        // The pieces join to {"bdmTarget": {...}, "units": [...]}.
        const char* cartridge = R"("units": [{"type": "BWERN", "family": "cartridge", "serial": 1900, "nodeId": 50}])";
        QTest::newRow("unit with NodeID 50") << (QByteArray(R"({"bdmTarget": {"nodeId": 50}, )") + cartridge + "}")
                                             << "passed" << 50;
        QTest::newRow("no processor behind the plug")
            << (QByteArray(R"({"bdmTarget": {"present": false}, )") + cartridge + "}") << "failed" << 0;
    }

    void bdmCheckReadsTheUnitThroughTheLoaderWorker()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(QString, outcome);
        QFETCH(int, nodeId);

        OpenWindow(scenario);
        RunCheck(window.get(), 7);
        QCOMPARE(RowOutcome(window.get(), 7), outcome);
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("ResultLabel7"))->text(),
                 outcome == QLatin1String("passed") ? QStringLiteral("Result: passed") : QStringLiteral("Result: failed"));
        // In the failing row the NodeID must still be 0: a failed read leaves none behind.
        QCOMPARE(int(window->NodeId()), nodeId);
        // The unit at 48 V, the BDM controller on for the loader module, which the worker spoke to.
        const QList<QByteArray> supply = testsupport::PayloadsTo(kSupply);
        // If the frame that switches the controller on is absent, on is -1, which is greater than
        // no index, so the next condition fails.
        const int on = supply.indexOf(Bytes({0x0D, 1}));
        QVERIFY2(on > supply.indexOf(Bytes({0x22, 1, 1, 48, 0})), qPrintable(HexList(supply)));
        QVERIFY(!testsupport::PayloadsTo(2).isEmpty());
        VerifySupplyOff();
        // Stricter than VerifySupplyOff, which lets other frames follow: here the switch-off of
        // the three channels must be the very last one.
        QCOMPARE(supply.last(), Bytes({0x21, 3, 0, 1, 2}));
        // Searched from the end, since the same frame may also be sent before the controller is
        // switched on. What counts is one after it.
        QVERIFY(supply.lastIndexOf(Bytes({0x0D, 0})) > on);

        // The NodeID it read serves the cartridge check without asking.
        if (nodeId != 0) {
            auto asked = std::make_shared<bool>(false);
            // This timer lives on the stack and ends with the block, after the check has returned,
            // so it needs no deleteLater. It rejects a prompt, which leaves the row without the
            // expected pass.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [asked] {
                if (auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                    *asked = true;
                    input->reject();
                }
            });
            watch.start(5);
            // supply keeps its own list of the BDM check's frames. From here the trace holds only
            // the cartridge check's.
            StandSim_ClearTrace();
            RunCheck(window.get(), 8);
            QVERIFY(!*asked);
            QVERIFY(testsupport::PayloadsTo(kGateway).contains(Bytes({0x17, 50})));
            QCOMPARE(RowOutcome(window.get(), 8), QStringLiteral("passed"));
        }
    }

    void presenceCheckPassesWithoutTheStandAndRowFourDoesNothing()
    {
        OpenWindow();
        RunCheck(window.get(), 1);
        QCOMPARE(RowOutcome(window.get(), 1), QStringLiteral("passed"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("ResultLabel1"))->text(), QStringLiteral("Result: passed"));
        // Gives row 4 a known outcome first. If the slot set any other result, "failed" would no
        // longer stand after the run.
        window->SetTestResult(4, 0);
        RunCheck(window.get(), 4);
        QCOMPARE(RowOutcome(window.get(), 4), QStringLiteral("failed"));
        // Covers both runs, as the trace has not been cleared since the window opened.
        QCOMPARE(StandSim_TraceCount(), 0);
    }
};

// The checks run on the window thread as the technician starts them, their own waits watched.
QTEST_MAIN(TestExchangeChecks)
#include "tst_exchangechecks.moc"
