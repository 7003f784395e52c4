// The module base's answer check and stand errors, the power supply's and BDM loader's commands.
#include "stand/modules/bdmloader.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/standclock.h"
#include "tests/support/standsim.h"

#include <QElapsedTimer>
#include <QtTest>

#include <functional>

using testsupport::Bytes;
using PowerSupplyCall = std::function<void(T_M2_PowerSupply&)>;
// Lets the call be a data column. It has to precede the first addColumn or QFETCH with this type
// and stay outside the namespace below.
Q_DECLARE_METATYPE(PowerSupplyCall)

namespace {

// What a module's two log signals carried.
struct SignalLog {
    QList<QByteArray> exchanges; // request payloads of orv_all_data
    QList<int> errors;           // statuses of orv_errorresponse_data

    // The lambdas hold a pointer to this log and have no context object, so the log must stay
    // where it is and outlive the last signal the module emits.
    void Attach(T_ORV_Module& module)
    {
        QObject::connect(&module, &T_ORV_Module::orv_all_data,
                         [this](const uint8_t* request, const uint8_t*, uint16_t) {
                             // Skips the four header bytes and takes the payload length from bytes
                             // 2 and 3, high byte first. The bytes are copied, so the log doesn't
                             // depend on the module's buffer after the signal.
                             exchanges << QByteArray(reinterpret_cast<const char*>(request) + 4,
                                                     request[2] << 8 | request[3]);
                         });
        QObject::connect(&module, &T_ORV_Module::orv_errorresponse_data,
                         [this](const uint8_t*, uint8_t status) { errors << status; });
    }
};

} // namespace

// The module classes signal a failure by throwing, so the tests pair each expected error with a
// check of what was sent, logged or kept from the answer.
class TestPowerSupply : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(testsupport::OpenStand()); }

    void commandFrames_data();
    void commandFrames();
    void entriesHeld_data();
    void entriesHeld();
    void answersAreDecoded();
    void answerFailures_data();
    void answerFailures();
    void moduleNames_data();
    void moduleNames();
    void exceptionCopies();
    void commandsPauseFirst();
    void bdmLoaderAnswersOnlyWithControllerOn();
};

void TestPowerSupply::commandFrames_data()
{
    QTest::addColumn<PowerSupplyCall>("call");
    QTest::addColumn<QByteArray>("payload"); // empty: nothing sent
    QTest::addColumn<bool>("refused");

    auto row = [](const char* name, PowerSupplyCall call, QByteArray payload, bool refused = false) {
        QTest::newRow(name) << call << payload << refused;
    };
    // Mask 5 is binary 101, so channels 0 and 2 are listed after the code and their count. The
    // first argument picks the code: 0x20 to enable, 0x21 to disable.
    row("enable channels 0 and 2", [](T_M2_PowerSupply& ps) { ps.SwitchChannels(1, 5); }, Bytes({0x20, 2, 0, 2}));
    row("disable all channels", [](T_M2_PowerSupply& ps) { ps.SwitchChannels(0, 7); }, Bytes({0x21, 3, 0, 1, 2}));
    row("empty mask sends nothing", [](T_M2_PowerSupply& ps) { ps.SwitchChannels(1, 0); }, QByteArray());
    // 0xF2 has bit 1 set within the three channel bits, and the rest is dropped without an error.
    row("mask bits above 2 ignored", [](T_M2_PowerSupply& ps) { ps.SwitchChannels(1, 0xF2); }, Bytes({0x20, 1, 1}));
    // After the kind and the count come pairs of channel and value in hundredths: 1250 becomes 12
    // and 50. The count is 2, so the third pair is left out.
    row("set two voltages", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(0, 2, 0, 1250, 1, 500, 2, 0); },
        Bytes({0x22, 2, 0, 12, 50, 1, 5, 0}));
    // 25599 is the largest value the format can carry, 255 whole units and 99 hundredths, one byte
    // each. The bound of 180 V applies to kind 0 and not to these limits.
    row("set three current limits", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(1, 3, 0, 30, 1, 350, 2, 25599); },
        Bytes({0x23, 3, 0, 0, 30, 1, 3, 50, 2, 255, 99}));
    // An unknown kind ends without a frame and without an exception, so a caller gets no hint that
    // nothing happened.
    row("set unknown kind sends nothing", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(2, 1, 0, 100, 0, 0, 0, 0); },
        QByteArray());
    row("voltage over 255.99 refused", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(0, 1, 0, 25600, 0, 0, 0, 0); },
        QByteArray(), true);
    // The supply's own bound, whoever calls: 180 V is set, anything above it or below 0 is refused and
    // nothing is sent, on any of the channels listed.
    row("voltage 180 V", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(0, 1, 2, 18000, 0, 0, 0, 0); },
        Bytes({0x22, 1, 2, 180, 0}));
    row("voltage 180.01 V refused", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(0, 1, 0, 18001, 0, 0, 0, 0); },
        QByteArray(), true);
    // The first channel is valid and the second is not. The whole command is refused, so no
    // channel is set from a list that is partly wrong.
    row("voltage 200 V refused", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(0, 2, 0, 0, 1, 20000, 0, 0); },
        QByteArray(), true);
    row("voltage 655.35 V refused", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(0, 3, 0, 0, 1, 0, 2, 65535); },
        QByteArray(), true);
    // Cut to 16 bits, 65536 would be 0 and would pass the range check, so the check has to see the
    // full value.
    row("voltage 655.36 V refused, not wrapped to 0", [](T_M2_PowerSupply& ps) {
        ps.SetChannelValues(0, 1, 0, 65536, 0, 0, 0, 0); }, QByteArray(), true);
    row("voltage below 0 refused", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(0, 1, 0, -1, 0, 0, 0, 0); },
        QByteArray(), true);
    row("current limit below 0 refused", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(1, 1, 0, -1, 0, 0, 0, 0); },
        QByteArray(), true);
    // The count 1 makes channel 2 the whole command, and the 60000 in the second pair is never
    // looked at.
    row("unused channel not checked", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(0, 1, 2, 2400, 0, 60000, 0, 0); },
        Bytes({0x22, 1, 2, 24, 0}));
    row("count over three refused", [](T_M2_PowerSupply& ps) { ps.SetChannelValues(0, 4, 0, 1, 1, 1, 2, 1); },
        QByteArray(), true);
    row("read voltages", [](T_M2_PowerSupply& ps) { ps.ReadChannelValues(0, 3, 0, 1, 2); }, Bytes({0x25, 3, 0, 1, 2}));
    row("read one current", [](T_M2_PowerSupply& ps) { ps.ReadChannelValues(1, 1, 1, 0, 0); }, Bytes({0x26, 1, 1}));
    // The channels are taken from the front of the argument list up to the count, which is why 2
    // stands in second place and the last 0 is not sent.
    row("read power of two", [](T_M2_PowerSupply& ps) { ps.ReadChannelValues(2, 2, 0, 2, 0); }, Bytes({0x27, 2, 0, 2}));
    row("read unknown kind sends nothing", [](T_M2_PowerSupply& ps) { ps.ReadChannelValues(3, 1, 0, 0, 0); },
        QByteArray());
    row("read count over three refused", [](T_M2_PowerSupply& ps) { ps.ReadChannelValues(0, 4, 0, 1, 2); },
        QByteArray(), true);
    row("supply voltage", [](T_M2_PowerSupply& ps) { ps.RequestSupplyVoltage(); }, Bytes({0x01}));
    row("BDM controller on", [](T_M2_PowerSupply& ps) { ps.EnableBdmController(1); }, Bytes({0x0D, 1}));
    row("program name", [](T_M2_PowerSupply& ps) { ps.RequestProgramName(); }, Bytes({'N'}));
    row("firmware version", [](T_M2_PowerSupply& ps) { ps.RequestFirmwareVersion(); }, Bytes({'V'}));
}

void TestPowerSupply::commandFrames()
{
    QFETCH(PowerSupplyCall, call);
    QFETCH(QByteArray, payload);
    QFETCH(bool, refused);

    T_M2_PowerSupply powerSupply;
    SignalLog log;
    log.Attach(powerSupply);
    // Recorded in a flag and compared after the try block, so a row fails both when an expected
    // refusal is missing and when an unexpected one occurs.
    bool threw = false;
    try {
        call(powerSupply);
    } catch (const ORV_Exception& error) {
        threw = true;
        QCOMPARE(error.status, int(ORV_Exception::StatusRefused));
        QCOMPARE(error.address, 3);
    }
    QCOMPARE(threw, refused);

    const QList<QByteArray> frames = testsupport::Trace();
    // An empty payload covers refusals and silently skipped commands alike. In both cases neither
    // the trace nor the module's log signal may show an exchange.
    if (payload.isEmpty()) {
        QVERIFY2(frames.isEmpty(), qPrintable(testsupport::Hex(frames.value(0))));
        QVERIFY(log.exchanges.isEmpty());
        return;
    }
    QCOMPARE(frames.size(), 1);
    // The high length byte is fixed at 0, which is enough for payloads below 256 bytes.
    const QByteArray header = Bytes({3, 2, 0, payload.size()});
    QCOMPARE(testsupport::Hex(frames[0]), testsupport::Hex(header + payload));
    QCOMPARE(log.exchanges, QList<QByteArray>{payload});
    QVERIFY(powerSupply.IsAnswerComplete());
    // A complete answer begins with the command it belongs to.
    QCOMPARE(int(powerSupply.GetAnswer()[0]), int(uint8_t(payload[0])));
}

// The entries a several-channel command's payload holds whole, as the module, the loaders and the
// exchange log count them: channel bytes, or a setting's three bytes, after the code and the count.
void TestPowerSupply::entriesHeld_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("held");
    // The lengths include the code and the count, so whole entries are (length - 2) divided by the
    // entry size. Lengths 0 and 1 would give negative numbers and have to come out as 0.
    QTest::newRow("no payload") << int(T_M2_PowerSupply::SwitchOff) << 0 << 0;
    QTest::newRow("the code alone") << int(T_M2_PowerSupply::SwitchOff) << 1 << 0;
    QTest::newRow("code and count") << int(T_M2_PowerSupply::SwitchOff) << 2 << 0;
    QTest::newRow("three channels") << int(T_M2_PowerSupply::ReadVoltages) << 5 << 3;
    QTest::newRow("a setting's code alone") << int(T_M2_PowerSupply::SetVoltages) << 1 << 0;
    // (10 - 2) / 3 leaves 2 whole settings and 2 bytes over; the incomplete third one isn't
    // counted.
    QTest::newRow("two settings and a part") << int(T_M2_PowerSupply::SetCurrentLimits) << 10 << 2;
    QTest::newRow("three settings") << int(T_M2_PowerSupply::SetPowerLimits) << 11 << 3;
}

void TestPowerSupply::entriesHeld()
{
    QFETCH(int, code);
    QFETCH(int, length);
    QFETCH(int, held);
    QCOMPARE(T_M2_PowerSupply::EntriesHeld(uint8_t(code), length), held);
    // The last entry counted must end within the payload. For length 10 the second setting starts
    // at 5 and ends at 8. With nothing held the index would be -1, hence the condition.
    if (held > 0)
        QVERIFY(T_M2_PowerSupply::EntryAt(uint8_t(code), held - 1) + T_M2_PowerSupply::EntryLength(uint8_t(code)) <= length);
}

void TestPowerSupply::answersAreDecoded()
{
    T_M2_PowerSupply powerSupply;
    // Mask 2 is channel 1. It is switched on, limited and set to 24.00 before its voltage is read
    // back.
    powerSupply.SwitchChannels(1, 2);
    powerSupply.SetChannelValues(1, 1, 1, 200, 0, 0, 0, 0);
    powerSupply.SetChannelValues(0, 1, 1, 2400, 0, 0, 0, 0);
    powerSupply.ReadChannelValues(0, 1, 1, 0, 0);
    // [code, whole volts, hundredths, 0x0D]
    QCOMPARE(int(powerSupply.GetAnswerLength()), 4);
    // The echoed code and the closing 0x0D are not data, which leaves 4 - 2 = 2.
    QCOMPARE(int(powerSupply.AnswerDataLength()), 2);
    QCOMPARE(int(powerSupply.AnswerData()[0]), 24);
    QCOMPARE(int(powerSupply.AnswerData()[1]), 0);
    // Whole volts and hundredths are joined again, 24 * 100 + 0 = 2400. The value of channel 1 is
    // found at index 0, so the last argument counts the values received and is not a channel
    // number. An index past them gives 0.
    QCOMPARE(powerSupply.Reading(0, 0), 2400);
    QCOMPARE(powerSupply.Reading(0, 1), 0); // nothing was received there

    powerSupply.RequestProgramName();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(powerSupply.GetAnswer()) + 1, 7), QByteArray("PWRSUPL"));
}

// Two kinds of failure are covered. In one the exchange itself fails and its status is not 0; in
// the other it succeeds with status 0, but the answer doesn't pass the module's check. A stand
// error with status 0 is therefore still an error.
void TestPowerSupply::answerFailures_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("logged"); // orv_all_data (true) or orv_errorresponse_data (false)
    QTest::addColumn<int>("dataByte0");

    QTest::newRow("library status 6") << int(StandSimFaultStatus) << 6 << 6 << false << int('N');
    QTest::newRow("library status 9") << int(StandSimFaultStatus) << 9 << 9 << false << int('N');
    // Silence is reported as status 7. The error's data still begins with 'N', the command that
    // was sent, although no answer arrived.
    QTest::newRow("silent module") << int(StandSimFaultSilence) << 0 << 7 << false << int('N');
    QTest::newRow("missing 0x0D") << int(StandSimFaultNoTerminator) << 0 << 0 << true << int('N');
    QTest::newRow("'?' answer") << int(StandSimFaultUnknown) << 0 << 0 << true << int('?');
    // Header claims 8 payload bytes, one arrived: the answer is incomplete and nothing past it is read.
    QTest::newRow("answer cut after the code") << int(StandSimFaultTruncate) << 5 << 0 << true << int('N');
    // Three bytes don't even hold the payload length, so the first data byte has to read as 0 and
    // not as something left in the buffer.
    QTest::newRow("answer shorter than a header") << int(StandSimFaultTruncate) << 3 << 0 << true << 0;
    QTest::newRow("empty answer") << int(StandSimFaultTruncate) << 0 << 0 << true << 0;
    // Whole answers that are not this command's: another command's echo, mode or address.
    QTest::newRow("another command's echo") << int(StandSimFaultWrongEcho) << 0x56 << 0 << true << 0x56;
    QTest::newRow("the boot loader's mode") << int(StandSimFaultWrongMode) << 1 << 0 << true << int('N');
    QTest::newRow("another module's address") << int(StandSimFaultWrongAddress) << 3 << 0 << true << int('N');
}

void TestPowerSupply::answerFailures()
{
    QFETCH(int, fault);
    QFETCH(int, value);
    QFETCH(int, status);
    QFETCH(bool, logged);
    QFETCH(int, dataByte0);

    T_M2_PowerSupply powerSupply;
    SignalLog log;
    log.Attach(powerSupply);
    // Has to be armed before the request. It applies to command 'N' at address 3, and the last
    // argument limits it to one exchange.
    StandSim_InjectFault(3, 'N', fault, value, 1);
    try {
        powerSupply.RequestProgramName();
        QFAIL("no stand error");
    } catch (const ORV_Exception& error) {
        QCOMPARE(error.status, status);
        QCOMPARE(error.address, 3);
        QCOMPARE(error.moduleName, QStringLiteral("Power supply (M2)"));
        QCOMPARE(QString::fromLatin1(error.what()), QStringLiteral("ORV_ERROR"));
        QVERIFY(error.data != nullptr);
        QCOMPARE(int(error.data[0]), dataByte0);
    }
    // After a failure the module must not offer the rejected bytes as an answer, so the data
    // length is 0 even where some bytes did arrive.
    QVERIFY(!powerSupply.IsAnswerComplete());
    QCOMPARE(int(powerSupply.AnswerDataLength()), 0);
    // An exchange is reported by exactly one of the two signals: a library failure by the error
    // signal, a rejected answer by the data signal, since an exchange did take place.
    QCOMPARE(log.exchanges.size(), logged ? 1 : 0);
    QCOMPARE(log.errors, logged ? QList<int>() : QList<int>{status});

    // The fault was for one exchange only.
    powerSupply.RequestProgramName();
    QVERIFY(powerSupply.IsAnswerComplete());
}

void TestPowerSupply::moduleNames_data()
{
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("name");
    QTest::newRow("0") << 0 << "Unknown";
    // Address 2 is where the BDM loader answers, yet it has no name of its own; the loader test at
    // the end relies on that.
    QTest::newRow("1") << 1 << "Gateway CAN (M2)";
    QTest::newRow("2") << 2 << "Unknown";
    QTest::newRow("3") << 3 << "Power supply (M2)";
    QTest::newRow("4") << 4 << "ARM Cortex (M1)";
    QTest::newRow("5") << 5 << "BHUMRA supply (M3)";
    QTest::newRow("6") << 6 << "Rele supply (M4)";
    QTest::newRow("7") << 7 << "Unknown";
}

void TestPowerSupply::moduleNames()
{
    QFETCH(int, address);
    QFETCH(QString, name);
    // The name is derived from the address alone, and null data is accepted.
    const ORV_Exception error(1, static_cast<uint8_t>(address), nullptr);
    QCOMPARE(error.moduleName, name);
    QCOMPARE(error.address, address);
}

void TestPowerSupply::exceptionCopies()
{
    const uint8_t data[] = {0x22};
    const ORV_Exception error(6, 3, data);
    // clone hands over a new object, and the scoped pointer deletes it even when a comparison ends
    // the test early.
    QScopedPointer<ORV_Exception> copy(error.clone());
    QCOMPARE(copy->status, 6);
    QCOMPARE(copy->moduleName, error.moduleName);
    // The pointers are compared, not the bytes: a copy refers to the same data, which therefore
    // has to outlive the exception and its copies.
    QCOMPARE(copy->data, error.data);
    try {
        // raise throws the object as an ORV_Exception, so a handler for that class gets the
        // status. Qt relies on clone and raise to carry an exception from one thread to another.
        error.raise();
        QFAIL("raise did not throw");
    } catch (const ORV_Exception& raised) {
        QCOMPARE(raised.status, 6);
    }
}

void TestPowerSupply::commandsPauseFirst()
{
    // The supply needs its 500 ms between commands; with the tests' time scale that is 5 ms.
    T_M2_PowerSupply powerSupply;
    // Started after the module is constructed, so that the command's own pause is measured. There
    // is no upper bound, because a busy machine may take longer.
    QElapsedTimer timer;
    timer.start();
    powerSupply.RequestSupplyVoltage();
    QVERIFY(timer.elapsed() >= qint64(StandClock::ScaledMs(T_M2_PowerSupply::kCommandPauseMs)));
}

void TestPowerSupply::bdmLoaderAnswersOnlyWithControllerOn()
{
    T_M2_PowerSupply powerSupply;
    T_M2_BDMLoader loader;
    try {
        loader.RequestProgramName();
        QFAIL("the loader answered with its controller off");
    } catch (const ORV_Exception& error) {
        QCOMPARE(error.address, 2);
        QCOMPARE(error.moduleName, QStringLiteral("Unknown"));
        // The controller being off shows as a failed exchange with its own status, not as a
        // rejected answer with status 0.
        QVERIFY(error.status != 0);
    }

    // The controller belongs to the power supply at address 3, and switching it on makes the
    // loader at address 2 reachable. The order matters for anyone using the loader.
    powerSupply.EnableBdmController(1);
    loader.RequestProgramName();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(loader.GetAnswer()) + 1, 7), QByteArray("BDMLOAD"));
    loader.RequestFirmwareVersion();
    // Joins the two version bytes into one number so that a single comparison covers both: 1 * 256
    // + 7 = 263.
    QCOMPARE(int(loader.AnswerData()[0]) * 256 + loader.AnswerData()[1], 1 * 256 + 7);
    QCOMPARE(testsupport::TraceTo(2).value(0), Bytes({2, 2, 0, 1, 'N'}));
}

// Starts the tests with a QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in this source file, which is why its generated code is included right after.
QTEST_GUILESS_MAIN(TestPowerSupply)
#include "tst_powersupply.moc"
