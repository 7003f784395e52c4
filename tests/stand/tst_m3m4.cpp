// The M3 and M4 modules' command frames, the M3 contact mask and wiring conversion, the M4 relay tables,
// and the simulated M3 and M4.
#include "stand/modules/m3.h"
#include "stand/modules/m4.h"
#include "stand/orv_exception.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <functional>

using testsupport::Bytes;
using M3Call = std::function<void(T_M3_Module&)>;
using M4Call = std::function<void(T_M4_Module&)>;
// QtTest stores row values by their Qt meta type, so a std::function can be a data column and come
// back through QFETCH once it is declared here. The macro specialises a Qt template and has to
// stay at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(M3Call)
Q_DECLARE_METATYPE(M4Call)

using testsupport::Hex;
using testsupport::ModuleState;

namespace {

// Both addresses are written out again as the module keys "5" and "6" in the scenarios further
// down; change them together.
constexpr int kM3 = 5;
constexpr int kM4 = 6;

// Turns the traced payloads into hex text, so that a failed QCOMPARE prints readable bytes. It
// shares its name with the testsupport function, and the qualified call in the loop is what keeps
// it from calling itself.
QStringList PayloadsTo(int address)
{
    QStringList payloads;
    for (const QByteArray& payload : testsupport::PayloadsTo(address))
        payloads << testsupport::Hex(payload);
    return payloads;
}

// The module on its other wiring, which no command selects.
class OtherWiringM3 : public T_M3_Module
{
public:
    // The base constructor has already run when this body executes, so the 0 written here is the
    // value the object keeps.
    OtherWiringM3() { wiringFlag = 0; }
};

// Runs a call and checks that it was refused (true) or went through (false); QVERIFY-style failures
// are reported through the returned text.
template <typename Module, typename Call>
QString RunCall(Module& module, const Call& call, bool refused, int address)
{
    // The verdict is returned as text because QVERIFY and QCOMPARE leave a function with a plain
    // return, which a function returning QString can't use. An empty string means the call behaved
    // as the row demands. Exceptions of other types pass through to QtTest.
    try {
        call(module);
        return refused ? QStringLiteral("not refused") : QString();
    } catch (const ORV_Exception& error) {
        if (!refused)
            return QStringLiteral("stand error %1").arg(error.status);
        // A refusal counts only with StatusRefused and the module's own address. A failed exchange
        // throws the same class with another status and must not pass for a refused argument.
        if (error.status != ORV_Exception::StatusRefused || error.address != address)
            return QStringLiteral("wrong refusal %1 at %2").arg(error.status).arg(error.address);
        return QString();
    }
}

} // namespace

// Tests come in pairs: a _data slot fills the table and the slot of the same name without the
// suffix runs once per row. The frame tests compare what was sent, while the two simulated tests
// also read back the state the module ended up in.
class TestM3M4 : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init before each data row as well, so a row begins with a newly opened stand.
    // The comparisons of whole payload lists depend on no frames being left over from the row
    // before.
    void init() { QVERIFY(testsupport::OpenStand()); }

    void m3RequestFrames_data();
    void m3RequestFrames();
    void contactMask_data();
    void contactMask();
    void otherWiring_data();
    void otherWiring();
    void otherWiringChannels_data();
    void otherWiringChannels();
    void m4RequestFrames_data();
    void m4RequestFrames();
    void m4Tables();
    void simulatedM3();
    void simulatedM4();
};

void TestM3M4::m3RequestFrames_data()
{
    QTest::addColumn<M3Call>("call");
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<bool>("refused");

    // The parameter type converts each lambda to M3Call before it is streamed. A bare lambda
    // streamed into the row would have its own type, which doesn't match the column.
    auto row = [](const char* name, M3Call call, QList<QByteArray> payloads, bool refused = false) {
        QTest::newRow(name) << call << payloads << refused;
    };
    // The channel travels in the low bits and the disconnection flag in the top bit: 2 | 0x80 =
    // 0x82.
    row("channel 2 with load disconnection", [](T_M3_Module& m) { m.RequestChannelVoltage(2, 1); }, {Bytes({0x01, 0x82})});
    row("channel 0", [](T_M3_Module& m) { m.RequestChannelVoltage(0, 0); }, {Bytes({0x01, 0x00})});
    row("fan", [](T_M3_Module& m) { m.EnableFan(1); }, {Bytes({0x02, 0x01})});
    row("grounding", [](T_M3_Module& m) { m.SetGrounding(3); }, {Bytes({0x03, 0x03})});
    row("reset devices", [](T_M3_Module& m) { m.ResetDevices(); }, {Bytes({0x04})});
    row("power load relays", [](T_M3_Module& m) {
            // The bytes go out in array order, after the command 0x05, the target 0x01 and the
            // byte count 2. The array isn't const because Sync takes a pointer it may write
            // through.
            uint8_t word[2] = {0x12, 0x34};
            m.Sync(T_M3_Module::SYNC_POWER_LOAD, 2, word);
        },
        {Bytes({0x05, 0x01, 0x02, 0x12, 0x34})});
    row("test relays", [](T_M3_Module& m) {
            uint8_t word[2] = {0x00, 0x80};
            m.Sync(T_M3_Module::SYNC_TEST, 2, word);
        },
        {Bytes({0x05, 0x02, 0x02, 0x00, 0x80})});
    row("contact frame", [](T_M3_Module& m) {
            uint8_t frame[6] = {0, 0, 0, 0, 0, 0};
            m.Sync(T_M3_Module::SYNC_CONTACT, 6, frame);
        },
        {Bytes({0x05, 0x00, 0x06, 0, 0, 0, 0, 0, 0})});
    // Six bytes are a full contact frame, so seven are too many. The empty payload list also
    // demands that nothing was sent before the refusal.
    row("7 data bytes refused", [](T_M3_Module& m) {
            uint8_t frame[7] = {};
            m.Sync(T_M3_Module::SYNC_CONTACT, 7, frame);
        },
        {}, true);
    // A length of 2 with a null pointer has to be turned down before the bytes are read.
    row("data missing refused", [](T_M3_Module& m) { m.Sync(T_M3_Module::SYNC_TEST, 2, nullptr); }, {}, true);
    row("PWM", [](T_M3_Module& m) { m.RequestPwm(); }, {Bytes({0x06})});
    // The third argument sets the top bit of the channel byte, 1 | 0x80 = 0x81, and the second
    // follows it as 0x0A.
    row("average of channel 1", [](T_M3_Module& m) { m.RequestAverageVoltage(1, 10, 1); }, {Bytes({0x07, 0x81, 0x0A})});
    // The two contacts sit at opposite ends of the mask: contact 1 in state 1 is the lowest bit of
    // the last byte, contact 24 in state 0 the highest bit of the first.
    row("contacts 1 and 24", [](T_M3_Module& m) {
            m.ClearContacts();
            m.SetContact(1, 1);
            m.SetContact(24, 0);
            m.SendContacts();
        },
        {Bytes({0x05, 0x00, 0x06, 0x80, 0, 0, 0, 0, 0x01})});
    row("firmware version", [](T_M3_Module& m) { m.RequestFirmwareVersion(); }, {Bytes({'V'})});
}

void TestM3M4::m3RequestFrames()
{
    QFETCH(M3Call, call);
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(bool, refused);

    T_M3_Module m3;
    const QString problem = RunCall(m3, call, refused, kM3);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // The whole list is compared, so a missing, additional or reordered frame fails the row, and a
    // refused call must have left the list empty.
    QCOMPARE(PayloadsTo(kM3), Hex(payloads));
}

// Each contact owns two neighbouring bits, counted from the lowest bit of the last byte: contact c
// uses bit 2(c-1) for state 1 and the bit above it for state 0. Contact 5 in state 0 is therefore
// bit 9, which is 0x02 in the last byte but one.
void TestM3M4::contactMask_data()
{
    QTest::addColumn<QList<QPoint>>("contacts"); // (contact, state) in order
    QTest::addColumn<QByteArray>("mask");

    QTest::newRow("1 in state 1") << QList<QPoint>{{1, 1}} << Bytes({0, 0, 0, 0, 0, 0x01});
    QTest::newRow("1 in state 0") << QList<QPoint>{{1, 0}} << Bytes({0, 0, 0, 0, 0, 0x02});
    QTest::newRow("24 in state 1") << QList<QPoint>{{24, 1}} << Bytes({0x40, 0, 0, 0, 0, 0});
    QTest::newRow("24 in state 0") << QList<QPoint>{{24, 0}} << Bytes({0x80, 0, 0, 0, 0, 0});
    QTest::newRow("4 and 5 straddle a byte") << QList<QPoint>{{4, 1}, {5, 0}} << Bytes({0, 0, 0, 0, 0x02, 0x40});
    // Setting a state adds its bit and doesn't take the opposite one away: bits 12 and 13 give
    // 0x10 | 0x20 = 0x30. A caller who wants to change a contact's state has to clear the mask
    // first.
    QTest::newRow("other state's bit stays") << QList<QPoint>{{7, 1}, {7, 0}} << Bytes({0, 0, 0, 0, 0x30, 0});
    // The lambda is called on the spot to build the list. With the lower bit of each pair set,
    // four contacts fill a byte as 01010101, or 0x55.
    QTest::newRow("all in state 1") << [] {
        QList<QPoint> all;
        for (int contact = 1; contact <= 24; ++contact)
            all << QPoint(contact, 1);
        return all;
    }() << Bytes({0x55, 0x55, 0x55, 0x55, 0x55, 0x55});
    // By the same numbering contact 25 would begin at bit 48, just past the six bytes. This row
    // and those below it expect an untouched mask and no exception, unlike the refusals of Sync.
    QTest::newRow("contact 25 ignored") << QList<QPoint>{{25, 1}} << QByteArray(6, '\0');
    QTest::newRow("contact 0 ignored") << QList<QPoint>{{0, 1}} << QByteArray(6, '\0');
    QTest::newRow("negative contact ignored") << QList<QPoint>{{-3, 1}} << QByteArray(6, '\0');
    QTest::newRow("state 2 ignored") << QList<QPoint>{{3, 2}} << QByteArray(6, '\0');
    QTest::newRow("state -1 ignored") << QList<QPoint>{{3, -1}} << QByteArray(6, '\0');
}

void TestM3M4::contactMask()
{
    QFETCH(QList<QPoint>, contacts);
    QFETCH(QByteArray, mask);

    T_M3_Module m3;
    m3.ClearContacts();
    for (const QPoint& contact : contacts)
        m3.SetContact(contact.x(), contact.y());
    // ContactMask returns a bare pointer without a length, so the six bytes of the mask are
    // spelled out here.
    QCOMPARE(testsupport::Hex(QByteArray(reinterpret_cast<const char*>(m3.ContactMask()), 6)), testsupport::Hex(mask));

    m3.SendContacts();
    QCOMPARE(PayloadsTo(kM3), QStringList{testsupport::Hex(Bytes({0x05, 0x00, 0x06}) + mask)});
    // The simulated M3 switched the contacts that were sent.
    QCOMPARE(ModuleState(kM3, "contacts"), mask);

    // The mask survives SendContacts, so it takes an explicit clear to start a new set of
    // contacts.
    m3.ClearContacts();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(m3.ContactMask()), 6), QByteArray(6, '\0'));
}

// The conversion regroups the bits: state 1 moves to the high half of a byte and state 0 to the
// low half. Contacts 1 to 6 take the top bit of their half, running from the last byte to the
// first, and contacts 7 to 12 take the next bit. Contact 7 in state 1 thus lands in the last byte
// as 0x40. Contact 24 is sixth in the fourth group, so its state 1 becomes 0x10 in the first byte.
void TestM3M4::otherWiring_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("converted");

    QTest::newRow("contact 1 state 1") << Bytes({0, 0, 0, 0, 0, 0x01}) << Bytes({0, 0, 0, 0, 0, 0x80});
    QTest::newRow("contact 1 state 0") << Bytes({0, 0, 0, 0, 0, 0x02}) << Bytes({0, 0, 0, 0, 0, 0x08});
    QTest::newRow("contact 2 state 0") << Bytes({0, 0, 0, 0, 0, 0x08}) << Bytes({0, 0, 0, 0, 0x08, 0});
    QTest::newRow("contact 7 state 1") << Bytes({0, 0, 0, 0, 0x10, 0}) << Bytes({0, 0, 0, 0, 0, 0x40});
    QTest::newRow("contact 24 state 1") << Bytes({0x40, 0, 0, 0, 0, 0}) << Bytes({0x10, 0, 0, 0, 0, 0});
    QTest::newRow("contact 24 state 0") << Bytes({0x80, 0, 0, 0, 0, 0}) << Bytes({0x01, 0, 0, 0, 0, 0});
    QTest::newRow("all in state 1") << Bytes({0x55, 0x55, 0x55, 0x55, 0x55, 0x55})
                                    << Bytes({0xF0, 0xF0, 0xF0, 0xF0, 0xF0, 0xF0});
    // If two source bits were moved to one target, another target would stay 0, so a full frame
    // coming out full shows that no bit is lost.
    QTest::newRow("every bit") << QByteArray(6, '\xFF') << QByteArray(6, '\xFF');
    QTest::newRow("none") << QByteArray(6, '\0') << QByteArray(6, '\0');
}

void TestM3M4::otherWiring()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, converted);

    // The usual wiring leaves a frame alone.
    T_M3_Module usual;
    // QByteArray shares its bytes until one copy is written. Calling data() on the copy detaches
    // it, which leaves frame intact for the comparison.
    QByteArray kept = frame;
    usual.ApplyWiring(kept.size(), reinterpret_cast<uint8_t*>(kept.data()));
    QCOMPARE(kept, frame);

    OtherWiringM3 m3;
    QByteArray data = frame;
    // Sync itself applies the wiring before sending. Because it rewrites the buffer, passing the
    // same buffer again would convert it a second time.
    m3.Sync(T_M3_Module::SYNC_CONTACT, 6, reinterpret_cast<uint8_t*>(data.data()));
    QCOMPARE(PayloadsTo(kM3), QStringList{testsupport::Hex(Bytes({0x05, 0x00, 0x06}) + converted)});
    // The conversion happens in the caller's bytes.
    QCOMPARE(testsupport::Hex(data), testsupport::Hex(converted));

    // Relay words are no contact frames and go out as given.
    StandSim_ClearTrace();
    QByteArray word = frame.left(2);
    m3.Sync(T_M3_Module::SYNC_TEST, 2, reinterpret_cast<uint8_t*>(word.data()));
    // The expected bytes come from frame and not from word, since word is the buffer Sync could
    // have altered.
    QCOMPARE(PayloadsTo(kM3), QStringList{testsupport::Hex(Bytes({0x05, 0x02, 0x02}) + frame.left(2))});
}

// On the other wiring channels 0 and 2 change places, while 1 and 5 keep their numbers. The
// disconnection bit is not part of the swap: channel 2 with the flag goes from 0x82 to 0x80.
void TestM3M4::otherWiringChannels_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("disconnect");
    QTest::addColumn<int>("usualByte");
    QTest::addColumn<int>("otherByte");

    QTest::newRow("channel 0") << 0 << 0 << 0x00 << 0x02;
    QTest::newRow("channel 1") << 1 << 0 << 0x01 << 0x01;
    QTest::newRow("channel 2 disconnected") << 2 << 1 << 0x82 << 0x80;
    QTest::newRow("channel 5 unchanged") << 5 << 0 << 0x05 << 0x05;
}

void TestM3M4::otherWiringChannels()
{
    QFETCH(int, channel);
    QFETCH(int, disconnect);
    QFETCH(int, usualByte);
    QFETCH(int, otherByte);

    T_M3_Module usual;
    OtherWiringM3 other;
    usual.RequestChannelVoltage(static_cast<uint8_t>(channel), static_cast<uint8_t>(disconnect));
    other.RequestChannelVoltage(static_cast<uint8_t>(channel), static_cast<uint8_t>(disconnect));
    // Both modules share one address, so their frames land in one list in the order of the calls.
    // The parentheses around the list keep its commas from splitting the macro's arguments.
    QCOMPARE(PayloadsTo(kM3), (QStringList{testsupport::Hex(Bytes({0x01, usualByte})),
                                           testsupport::Hex(Bytes({0x01, otherByte}))}));
}

void TestM3M4::m4RequestFrames_data()
{
    QTest::addColumn<M4Call>("call");
    QTest::addColumn<QList<QByteArray>>("payloads");
    QTest::addColumn<bool>("refused");

    auto row = [](const char* name, M4Call call, QList<QByteArray> payloads, bool refused = false) {
        QTest::newRow(name) << call << payloads << refused;
    };
    // Captures row by reference, which holds because both lambdas live until this function ends.
    auto refused = [&row](const char* name, M4Call call) { row(name, call, {}, true); };

    row("supply word 0: fan off", [](T_M4_Module& m) { m.SendSupplyWord(0); },
        {Bytes({0x11, 0x00}), Bytes({0x13, 0x01, 0x02, 0x00, 0x00})});
    row("supply word 1: fan on", [](T_M4_Module& m) { m.SendSupplyWord(1); },
        {Bytes({0x11, 0x01}), Bytes({0x13, 0x01, 0x02, 0x7F, 0x3F})});
    row("supply word 26", [](T_M4_Module& m) { m.SendSupplyWord(26); },
        {Bytes({0x11, 0x01}), Bytes({0x13, 0x01, 0x02, 0x80, 0x02})});
    row("load word 8", [](T_M4_Module& m) { m.SendLoadWord(8); }, {Bytes({0x13, 0x00, 0x02, 0x89, 0x00})});
    row("load word 26 is empty", [](T_M4_Module& m) { m.SendLoadWord(26); }, {Bytes({0x13, 0x00, 0x02, 0x00, 0x00})});
    row("table word line 0", [](T_M4_Module& m) { m.SendTableWord(0, 15); }, {Bytes({0x13, 0x00, 0x02, 0x30, 0x46})});
    row("table word line 1", [](T_M4_Module& m) { m.SendTableWord(1, 9); }, {Bytes({0x13, 0x01, 0x02, 0x34, 0x0D})});
    row("ADC", [](T_M4_Module& m) { m.RequestAdcValue(3); }, {Bytes({0x10, 0x03})});
    row("fan", [](T_M4_Module& m) { m.EnableFan(1); }, {Bytes({0x11, 0x01})});
    // The tables hold 27 entries, so 27 is the first index past the end.
    refused("load word 27", [](T_M4_Module& m) { m.SendLoadWord(27); });
    refused("load word -1", [](T_M4_Module& m) { m.SendLoadWord(-1); });
    // The expected list is empty, so the index has to be checked before the fan frame goes out. A
    // check made only while sending the word would leave the fan switched for a refused command.
    refused("supply word 27: fan untouched", [](T_M4_Module& m) { m.SendSupplyWord(27); });
    refused("supply word -5: fan untouched", [](T_M4_Module& m) { m.SendSupplyWord(-5); });
    refused("line 2", [](T_M4_Module& m) { m.SendTableWord(2, 0); });
    refused("line -1", [](T_M4_Module& m) { m.SendTableWord(-1, 0); });
    refused("line 1 index 100", [](T_M4_Module& m) { m.SendTableWord(1, 100); });
}

void TestM3M4::m4RequestFrames()
{
    QFETCH(M4Call, call);
    QFETCH(QList<QByteArray>, payloads);
    QFETCH(bool, refused);

    T_M4_Module m4;
    const QString problem = RunCall(m4, call, refused, kM4);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(PayloadsTo(kM4), Hex(payloads));
}

void TestM3M4::m4Tables()
{
    const QStringList lines[2] = {
        QStringLiteral("0000 0003 000F 003F 0046 00D2 0C00 3C00 8900 3F00 D200 0C03 3C03 9803 300F 3046 "
                       "0000 0000 0000 0000 0000 0000 0000 0000 0000 0000 0000")
            .split(QLatin1Char(' ')),
        QStringLiteral("0000 7F3F 3F3F 2F3F 0F3F 0B3F 033F 023F 003F 340D 002D 000B 4606 A060 0604 8848 "
                       "1201 0006 0048 0012 8200 4010 8020 4004 8008 4001 8002")
            .split(QLatin1Char(' ')),
    };
    T_M4_Module m4;
    for (int line = 0; line < 2; ++line) {
        // The size is checked before the loop below uses kTableSize to index these lists.
        QCOMPARE(lines[line].size(), T_M4_Module::kTableSize);
        for (int index = 0; index < T_M4_Module::kTableSize; ++index) {
            const int word = lines[line][index].toInt(nullptr, 16);
            QCOMPARE(int(m4.TableWord(line, index)), word);
            // Without clearing, the frames of earlier indexes would pile up and the single-frame
            // comparison would fail from the second round on.
            StandSim_ClearTrace();
            m4.SendTableWord(line, index);
            QCOMPARE(PayloadsTo(kM4), QStringList{testsupport::Hex(Bytes({0x13, line, 0x02, word >> 8, word & 0xFF}))});
        }
    }
    // Reading outside the tables gives 0 where sending is refused with an exception. As 0 is also
    // a valid entry, callers can't use it to detect a bad index.
    QCOMPARE(int(m4.TableWord(0, 27)), 0);
    QCOMPARE(int(m4.TableWord(2, 1)), 0);
}

void TestM3M4::simulatedM3()
{
    // Loaded after init has opened the stand. The position in each array is the channel number, so
    // channel 1 starts at 45.
    QVERIFY(StandSim_LoadScenario(R"({"modules": {"5": {"channels": [120, 45, 200], "pwm": [10, 4, 40]}}})"));
    T_M3_Module m3;

    m3.RequestChannelVoltage(0, 0);
    QCOMPARE(int(m3.AnswerData()[0]), 120);
    QCOMPARE(ModuleState(kM3, "loadDisconnected"), Bytes({0}));
    m3.RequestChannelVoltage(2, 1);
    QCOMPARE(int(m3.AnswerData()[0]), 200);
    QCOMPARE(ModuleState(kM3, "loadDisconnected"), Bytes({1}));
    m3.RequestAverageVoltage(1, 10, 0);
    QCOMPARE(int(m3.AnswerData()[0]), 45);

    // Changes the value behind the module's back. The next request has to return 77 instead of 45,
    // which shows that the simulation reads its state at the time of the request.
    const uint8_t channel = 77;
    QCOMPARE(StandSim_SetModuleState(kM3, "channel.1", &channel, 1), 1);
    m3.RequestChannelVoltage(1, 0);
    QCOMPARE(int(m3.AnswerData()[0]), 77);

    m3.RequestPwm();
    // Three values lie between the echoed command and the closing byte, which makes five.
    // AnswerData starts after the echo.
    QCOMPARE(int(m3.GetAnswerLength()), 5);
    QCOMPARE(int(m3.AnswerData()[0]), 10);
    QCOMPARE(int(m3.AnswerData()[1]), 4);
    QCOMPARE(int(m3.AnswerData()[2]), 40);

    uint8_t load[2] = {0x01, 0x02};
    uint8_t test[2] = {0x80, 0x00};
    // The values differ so that a word stored under the wrong target would be noticed.
    m3.Sync(T_M3_Module::SYNC_POWER_LOAD, 2, load);
    m3.Sync(T_M3_Module::SYNC_TEST, 2, test);
    m3.SetGrounding(1);
    m3.EnableFan(1);
    m3.ClearContacts();
    m3.SetContact(3, 1);
    m3.SendContacts();
    QCOMPARE(ModuleState(kM3, "powerLoad"), Bytes({0x01, 0x02}));
    QCOMPARE(ModuleState(kM3, "test"), Bytes({0x80, 0x00}));
    QCOMPARE(ModuleState(kM3, "grounding"), Bytes({1}));
    QCOMPARE(ModuleState(kM3, "fan"), Bytes({1}));
    // Contact 3 in state 1 is bit 2 * (3 - 1) = 4, hence 0x10 in the last byte.
    QCOMPARE(ModuleState(kM3, "contacts"), Bytes({0, 0, 0, 0, 0, 0x10}));

    // A reset releases every relay of the devices under control.
    m3.ResetDevices();
    QCOMPARE(ModuleState(kM3, "powerLoad"), Bytes({0, 0}));
    QCOMPARE(ModuleState(kM3, "test"), Bytes({0, 0}));
    QCOMPARE(ModuleState(kM3, "contacts"), QByteArray(6, '\0'));
    // A name the simulation doesn't know is answered with the text "unknown", so a misspelt state
    // can't pass for an empty one.
    QCOMPARE(ModuleState(kM3, "no such state"), QByteArray("unknown"));
}

void TestM3M4::simulatedM4()
{
    QVERIFY(StandSim_LoadScenario(R"({"modules": {"6": {"adc": [0, 0, 0, 156]}}})"));
    T_M4_Module m4;

    m4.SendSupplyWord(3);
    QCOMPARE(ModuleState(kM4, "fan"), Bytes({1}));
    QCOMPARE(ModuleState(kM4, "word.1"), Bytes({0x2F, 0x3F}));
    m4.SendLoadWord(5);
    QCOMPARE(ModuleState(kM4, "word.0"), Bytes({0x00, 0xD2}));
    m4.SendSupplyWord(0);
    QCOMPARE(ModuleState(kM4, "fan"), Bytes({0}));
    QCOMPARE(ModuleState(kM4, "word.1"), Bytes({0, 0}));

    // A refused index leaves the module as it was.
    m4.SendSupplyWord(4);
    try {
        m4.SendSupplyWord(30);
        QFAIL("index 30 was not refused");
    } catch (const ORV_Exception& error) {
        QCOMPARE(error.status, int(ORV_Exception::StatusRefused));
    }
    QCOMPARE(ModuleState(kM4, "fan"), Bytes({1}));
    QCOMPARE(ModuleState(kM4, "word.1"), Bytes({0x0F, 0x3F}));

    m4.RequestAdcValue(3);
    QCOMPARE(int(m4.AnswerData()[0]), 156);
    const uint8_t value = 0x9C;
    QCOMPARE(StandSim_SetModuleState(kM4, "adc.0", &value, 1), 1);
    m4.RequestAdcValue(0);
    QCOMPARE(int(m4.AnswerData()[0]), 0x9C);
}

QTEST_GUILESS_MAIN(TestM3M4)
#include "tst_m3m4.moc"
