// Every command the program sends, from every module, against answers its statement does not take whole:
// the echo alone, one byte short, a count byte larger than the records or bytes that follow, a byte where
// only the echo is due. Each is raised as the stand's, into the fault record, and nothing of it is read;
// the whole answer, made from the same statement, is read as before. The statements are those of the
// modules' tables of answer statements, the ones the exchange log reads too.
#include "stand/answers/answerstatement.h"
#include "stand/modules/bdmloader.h"
#include "stand/modules/gateway.h"
#include "stand/modules/m1.h"
#include "stand/modules/m3.h"
#include "stand/modules/m4.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "tests/support/standsim.h"

#include <QtTest>

#include <functional>
#include <memory>

using testsupport::Bytes;
using testsupport::Data;

namespace {

struct Modules {
    T_M2_GatewayCAN gateway;
    T_M2_PowerSupply powerSupply;
    T_M2_BDMLoader bdmLoader;
    T_M1_Module m1;
    T_M3_Module m3;
    T_M4_Module m4;

    T_ORV_Module& At(int address)
    {
        switch (address) {
        case 1: return gateway;
        case 2: return bdmLoader;
        case 3: return powerSupply;
        case 4: return m1;
        case 5: return m3;
        default: return m4;
        }
    }
};

using Send = std::function<void(Modules&)>;

// One command as the program sends it: the operation, its module and code, the entries its request
// lists (a reading of several supply channels), and the call.
struct SentCommand {
    const char* operation;
    int address;
    int code;
    int entries;
    Send send;
};

const uint8_t kSettings[7] = {0x03, 0x02, 0x0D, 0x00, 0x07, 0x00, 0x08};
const uint8_t kRecord[6] = {0x00, 0x00, 0x80, 0x00, 0x01, 0x55};

const std::vector<SentCommand>& SentCommands()
{
    static const std::vector<SentCommand> commands = {
        // The gateway.
        {"EnableCan", 1, 0x21, 0, [](Modules& m) { m.gateway.EnableCan(1); }},
        {"EnableTerminator", 1, 0x22, 0, [](Modules& m) { m.gateway.EnableTerminator(1); }},
        {"SetupMob", 1, 0x02, 0, [](Modules& m) { m.gateway.SetupMob(kSettings); }},
        {"EnqueueCanMessage", 1, 0x05, 0, [](Modules& m) { m.gateway.EnqueueCanMessage(kRecord); }},
        {"ReinitCan", 1, 0x08, 0, [](Modules& m) { m.gateway.ReinitCan(); }},
        {"RequestCanMessages", 1, 0x0A, 0, [](Modules& m) { m.gateway.RequestCanMessages(); }},
        {"ReadNodeIdLls", 1, 0x16, 0, [](Modules& m) { m.gateway.ReadNodeIdLls(1001); }},
        {"EnableClientSdo", 1, 0x17, 0, [](Modules& m) { m.gateway.EnableClientSdo(11); }},
        {"ReadObject", 1, 0x18, 0, [](Modules& m) { m.gateway.ReadObject(0x1008, 0); }},
        {"WriteObject", 1, 0x19, 0, [](Modules& m) { m.gateway.WriteObject(0x2000, 1, 1, kRecord + 5); }},
        {"WaitCanResponse", 1, 0x1A, 0, [](Modules& m) { m.gateway.WaitCanResponse(); }},
        {"gateway RequestFirmwareVersion", 1, 'V', 0, [](Modules& m) { m.gateway.RequestFirmwareVersion(); }},
        {"gateway RequestProgramName", 1, 'N', 0, [](Modules& m) { m.gateway.RequestProgramName(); }},
        // The power supply.
        {"SwitchChannels on", 3, T_M2_PowerSupply::SwitchOn, 0, [](Modules& m) { m.powerSupply.SwitchChannels(1, 7); }},
        {"SwitchChannels off", 3, T_M2_PowerSupply::SwitchOff, 0, [](Modules& m) { m.powerSupply.SwitchChannels(0, 7); }},
        {"SetChannelValues voltage", 3, T_M2_PowerSupply::SetVoltages, 0,
         [](Modules& m) { m.powerSupply.SetChannelValues(0, 1, 1, 1200, 0, 0, 0, 0); }},
        {"SetChannelValues current limit", 3, T_M2_PowerSupply::SetCurrentLimits, 0,
         [](Modules& m) { m.powerSupply.SetChannelValues(1, 3, 0, 30, 1, 30, 2, 30); }},
        {"ReadChannelValues voltage, one channel", 3, T_M2_PowerSupply::ReadVoltages, 1,
         [](Modules& m) { m.powerSupply.ReadChannelValues(0, 1, 1, 0, 0); }},
        {"ReadChannelValues current, three channels", 3, T_M2_PowerSupply::ReadCurrents, 3,
         [](Modules& m) { m.powerSupply.ReadChannelValues(1, 3, 0, 1, 2); }},
        {"ReadChannelValues power, two channels", 3, T_M2_PowerSupply::ReadPowers, 2,
         [](Modules& m) { m.powerSupply.ReadChannelValues(2, 2, 0, 1, 0); }},
        {"EnableBdmController", 3, T_M2_PowerSupply::BdmSupplySwitch, 0, [](Modules& m) { m.powerSupply.EnableBdmController(0); }},
        {"supply RequestFirmwareVersion", 3, 'V', 0, [](Modules& m) { m.powerSupply.RequestFirmwareVersion(); }},
        {"supply RequestProgramName", 3, 'N', 0, [](Modules& m) { m.powerSupply.RequestProgramName(); }},
        // The BDM loader, read with its controller switched on.
        {"BDM loader RequestFirmwareVersion", 2, 'V', 0,
         [](Modules& m) {
             m.powerSupply.EnableBdmController(1);
             m.bdmLoader.RequestFirmwareVersion();
         }},
        {"BDM loader RequestProgramName", 2, 'N', 0,
         [](Modules& m) {
             m.powerSupply.EnableBdmController(1);
             m.bdmLoader.RequestProgramName();
         }},
        // M1.
        {"SetPowerConnection", 4, 0x01, 0, [](Modules& m) { m.m1.SetPowerConnection(1); }},
        {"SendSPI", 4, 0x02, 0, [](Modules& m) { m.m1.SendSPI(10, 1); }},
        {"SetupDps", 4, 0x03, 0, [](Modules& m) { m.m1.SetupDps(10, 20); }},
        {"SetUart4Rate", 4, 0x04, 0, [](Modules& m) { m.m1.SetUart4Rate(9600, 0, 0); }},
        {"Uart4Exchange", 4, 0x05, 0, [](Modules& m) { m.m1.Uart4Exchange(0, nullptr, 0, 10); }},
        {"SetUart4Mode", 4, 0x16, 0, [](Modules& m) { m.m1.SetUart4Mode(1, 0, 0); }},
        {"RequestAdcValue", 4, 0x06, 0, [](Modules& m) { m.m1.RequestAdcValue(1); }},
        {"SetDac", 4, 0x07, 0, [](Modules& m) { m.m1.SetDac(5); }},
        {"SetupCanMailbox", 4, 0x08, 0, [](Modules& m) { m.m1.SetupCanMailbox(kSettings); }},
        {"M1 EnableCan", 4, 0x09, 0, [](Modules& m) { m.m1.EnableCan(1); }},
        {"SendCanMessage", 4, 0x0A, 0, [](Modules& m) { m.m1.SendCanMessage(kRecord); }},
        {"M1 RequestCanMessages", 4, 0x0B, 0, [](Modules& m) { m.m1.RequestCanMessages(); }},
        {"SetOutputPort", 4, 0x0C, 0, [](Modules& m) { m.m1.SetOutputPort(1, 0); }},
        {"SetCanRate", 4, 0x0E, 0, [](Modules& m) { m.m1.SetCanRate(250); }},
        {"SetSinewave", 4, 0x0F, 0, [](Modules& m) { m.m1.SetSinewave(100, 5); }},
        {"SetRs485SlaveMode", 4, 0x10, 0, [](Modules& m) { m.m1.SetRs485SlaveMode(0, 1, 1, kRecord, kRecord); }},
        {"ReceiveBgarnData", 4, 0x11, 0, [](Modules& m) { m.m1.ReceiveBgarnData(1, 2); }},
        {"SetResistance", 4, 0x12, 0, [](Modules& m) { m.m1.SetResistance(3); }},
        {"SetExternalDac", 4, 0x13, 0, [](Modules& m) { m.m1.SetExternalDac(100); }},
        {"Set48RcShort", 4, 0x14, 0, [](Modules& m) { m.m1.Set48RcShort(0); }},
        {"SetSinewave5V", 4, 0x15, 0, [](Modules& m) { m.m1.SetSinewave5V(1, 100); }},
        {"ResetLcdCal", 4, 0x30, 0, [](Modules& m) { m.m1.ResetLcdCal(); }},
        {"ShowLcdMessage", 4, 0x31, 0, [](Modules& m) { m.m1.ShowLcdMessage("x"); }},
        {"ShowOutputConfig", 4, 0x32, 0, [](Modules& m) { m.m1.ShowOutputConfig(0); }},
        {"SetDateTime", 4, 0x33, 0, [](Modules& m) { m.m1.SetDateTime(); }},
        {"M1 RequestFirmwareVersion", 4, 'V', 0, [](Modules& m) { m.m1.RequestFirmwareVersion(); }},
        {"M1 RequestProgramName", 4, 'N', 0, [](Modules& m) { m.m1.RequestProgramName(); }},
        // M3.
        {"RequestChannelVoltage", 5, 0x01, 0, [](Modules& m) { m.m3.RequestChannelVoltage(0, 0); }},
        {"M3 EnableFan", 5, 0x02, 0, [](Modules& m) { m.m3.EnableFan(1); }},
        {"SetGrounding", 5, 0x03, 0, [](Modules& m) { m.m3.SetGrounding(1); }},
        {"ResetDevices", 5, 0x04, 0, [](Modules& m) { m.m3.ResetDevices(); }},
        {"SendContacts", 5, 0x05, 0, [](Modules& m) { m.m3.SendContacts(); }},
        {"RequestPwm", 5, 0x06, 0, [](Modules& m) { m.m3.RequestPwm(); }},
        {"RequestAverageVoltage", 5, 0x07, 0, [](Modules& m) { m.m3.RequestAverageVoltage(1, 10, 0); }},
        {"M3 RequestFirmwareVersion", 5, 'V', 0, [](Modules& m) { m.m3.RequestFirmwareVersion(); }},
        {"M3 RequestProgramName", 5, 'N', 0, [](Modules& m) { m.m3.RequestProgramName(); }},
        // M4.
        {"SendLoadWord", 6, 0x13, 0, [](Modules& m) { m.m4.SendLoadWord(1); }},
        {"SendSupplyWord's fan", 6, 0x11, 0, [](Modules& m) { m.m4.SendSupplyWord(1); }},
        {"M4 RequestAdcValue", 6, 0x10, 0, [](Modules& m) { m.m4.RequestAdcValue(0); }},
        {"M4 RequestFirmwareVersion", 6, 'V', 0, [](Modules& m) { m.m4.RequestFirmwareVersion(); }},
        {"M4 RequestProgramName", 6, 'N', 0, [](Modules& m) { m.m4.RequestProgramName(); }},
    };
    return commands;
}

// The names the modules of the default scenario answer, by address.
const char* const kOwnNames[] = {"", "CANGATE", "BDMLOAD", "PWRSUPL", "ARM_M1 ", "SUPPLM3", "RELEM4 "};

// The data (between the echo and the closing 0x0D) of a whole answer under a statement: a Counted
// answer carries one item.
QByteArray WholeData(const ORV_answer_data& statement, int entries)
{
    const uint8_t request[2] = {0, static_cast<uint8_t>(entries)};
    const uint8_t one = 1;
    const int length = statement.WholeLength(request, 2, &one, 1);
    QByteArray data;
    for (int i = 0; i < std::max(0, length); ++i)
        data.append(static_cast<char>(i == 0 && statement.form == ORV_answer_data::Counted ? 1 : 0x10 + i));
    return data;
}

} // namespace

class TestWholeAnswers : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(testsupport::OpenStand());
        // The wait for a unit's message is answered only while a unit is on the bus.
        testsupport::PowerUnits();
    }

    void everySentCommandIsStated();
    void answers_data();
    void answers();
    void programName_data();
    void programName();
    void rawPageRead_data();
    void rawPageRead();
};

// No command the program sends goes unchecked: each has a statement that gives its data.
void TestWholeAnswers::everySentCommandIsStated()
{
    for (const SentCommand& command : SentCommands()) {
        const ORV_answer_data* statement =
            orvanswer::StatementFor(static_cast<uint8_t>(command.address), static_cast<uint8_t>(command.code));
        QVERIFY2(statement != nullptr && statement->IsStated(), command.operation);
    }
}

void TestWholeAnswers::answers_data()
{
    QTest::addColumn<int>("index");      // in SentCommands()
    QTest::addColumn<QByteArray>("data"); // the answer's data between its echo and its 0x0D
    QTest::addColumn<bool>("whole");

    const auto& commands = SentCommands();
    for (int i = 0; i < int(commands.size()); ++i) {
        const SentCommand& command = commands[size_t(i)];
        const ORV_answer_data statement =
            *orvanswer::StatementFor(static_cast<uint8_t>(command.address), static_cast<uint8_t>(command.code));
        const QByteArray whole = WholeData(statement, command.entries);
        QTest::addRow("%s: whole", command.operation) << i << whole << true;
        if (statement.form == ORV_answer_data::AnyLength)
            continue;
        if (whole.isEmpty()) {
            QTest::addRow("%s: a byte where the echo alone is due", command.operation) << i << Bytes({0}) << false;
            continue;
        }
        QTest::addRow("%s: echo only", command.operation) << i << QByteArray() << false;
        if (whole.size() > 1)
            QTest::addRow("%s: one byte short", command.operation) << i << whole.left(whole.size() - 1) << false;
        if (statement.form == ORV_answer_data::Fixed)
            QTest::addRow("%s: one byte over", command.operation) << i << whole + Bytes({0x10}) << false;
        // More than the bytes read is whole (a version answer), a 0x0D among them.
        if (statement.form == ORV_answer_data::AtLeast) {
            QTest::addRow("%s: one byte over", command.operation) << i << whole + Bytes({0x10}) << true;
            QTest::addRow("%s: two bytes over", command.operation) << i << whole + Bytes({0x0D, 0x10}) << true;
        }
        if (statement.form == ORV_answer_data::Counted) {
            QByteArray larger = whole;
            larger[0] = static_cast<char>(larger[0] + 1);
            QTest::addRow("%s: count byte larger than what follows", command.operation) << i << larger << false;
        }
    }
}

void TestWholeAnswers::answers()
{
    QFETCH(int, index);
    QFETCH(QByteArray, data);
    QFETCH(bool, whole);
    const SentCommand& command = SentCommands()[size_t(index)];

    Modules modules;
    T_ORV_Module& module = modules.At(command.address);
    StandFaultRecord record;
    module.RecordFaultsIn(&record);
    StandSim_InjectAnswer(command.address, command.code, Data(data), data.size(), 1);

    std::unique_ptr<ORV_Exception> raised;
    try {
        command.send(modules);
    } catch (const ORV_Exception& error) {
        raised = std::make_unique<ORV_Exception>(error);
        raised->KeepData();
    }
    QCOMPARE(StandSim_FaultHits(), 1);
    const std::unique_ptr<ORV_Exception> recorded = record.First();
    if (whole) {
        QVERIFY2(raised == nullptr, raised != nullptr ? qPrintable(raised->Description()) : "");
        QVERIFY(recorded == nullptr);
        QVERIFY(module.IsAnswerComplete());
        // The last answer is the injected one, unless a second command followed it (M4's supply word).
        if (command.code != 0x11 || command.address != 6)
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(module.AnswerData()), module.AnswerDataLength()), data);
        return;
    }
    // Raised as the stand's, with the answer it gave, and recorded before anyone could catch it.
    QVERIFY(raised != nullptr);
    QCOMPARE(raised->status, 0);
    QCOMPARE(raised->address, command.address);
    QCOMPARE(int(raised->data[0]), command.code);
    QVERIFY(standfault::IsStandModuleError(*raised));
    QVERIFY(recorded != nullptr);
    QCOMPARE(recorded->address, command.address);
    const QString sentence = standfault::StandFailedSentence(*recorded);
    QVERIFY2(sentence.endsWith("gave no whole answer to the command."), qPrintable(sentence));
    QCOMPARE(raised->answerLength, data.size() + 2);
    // Nothing of it, nor of an answer before it, is left for a reader: the answer area is cleared.
    QVERIFY(!module.IsAnswerComplete());
    QCOMPARE(int(module.AnswerDataLength()), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(module.GetAnswer()), 2 + data.size()),
             QByteArray(2 + data.size(), '\0'));
}

// A module's program name answer is whole closed, whatever the name's length (the echo and its 0x0D alone
// an empty name); the data is the whole name, of which the program reads up to seven bytes. An answer
// that is not closed, or that came cut, is the stand's failure, and leaves no byte to read.
void TestWholeAnswers::programName_data()
{
    QTest::addColumn<int>("index");      // in SentCommands()
    QTest::addColumn<QByteArray>("name"); // injected; null: the module's own answer
    QTest::addColumn<int>("fault");      // a fault of the answer, or 0
    QTest::addColumn<bool>("whole");
    const auto& commands = SentCommands();
    const QList<QPair<const char*, QByteArray>> names{
        {"empty", QByteArray("")},          {"one byte", QByteArray("A")},
        {"six bytes", QByteArray("ABCDEF")}, {"seven bytes", QByteArray("ABCDEFG")},
        {"eight bytes", QByteArray("ABCDEFGH")}, {"a zero byte inside", QByteArray("AB\0CDEF", 7)},
        {"its last byte 0x0D", QByteArray("ABCDEF\r")},
    };
    for (int i = 0; i < int(commands.size()); ++i) {
        const SentCommand& command = commands[size_t(i)];
        if (command.code != 'N')
            continue;
        QTest::addRow("%s: the module's own", command.operation) << i << QByteArray() << 0 << true;
        for (const auto& name : names)
            QTest::addRow("%s: %s", command.operation, name.first) << i << name.second << 0 << true;
        QTest::addRow("%s: not closed", command.operation) << i << QByteArray() << int(StandSimFaultNoTerminator) << false;
        QTest::addRow("%s: cut by a byte", command.operation) << i << QByteArray() << int(StandSimFaultShorten) << false;
        QTest::addRow("%s: frame cut", command.operation) << i << QByteArray() << int(StandSimFaultTruncate) << false;
    }
}

void TestWholeAnswers::programName()
{
    QFETCH(int, index);
    QFETCH(QByteArray, name);
    QFETCH(int, fault);
    QFETCH(bool, whole);
    const SentCommand& command = SentCommands()[size_t(index)];
    Modules modules;
    T_ORV_Module& module = modules.At(command.address);
    if (!name.isNull())
        StandSim_InjectAnswer(command.address, 'N', Data(name), name.size(), 1);
    // The frame cut: its last byte (the closing 0x0D) does not arrive.
    if (fault != 0)
        StandSim_InjectFault(command.address, 'N', fault, fault == StandSimFaultTruncate ? 4 + 1 + 7 : 1, 1);
    bool raised = false;
    try {
        command.send(modules);
    } catch (const ORV_Exception& error) {
        raised = true;
        QVERIFY(standfault::IsStandModuleError(error));
    }
    QCOMPARE(raised, !whole);
    const QByteArray expected = !whole ? QByteArray() : name.isNull() ? QByteArray(kOwnNames[command.address]) : name;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(module.AnswerData()), module.AnswerDataLength()), expected);
}

// The BDM loader's page read is raw data, as its module class takes it too: its 128 bytes are the page,
// whatever the last, and no closing byte comes; a byte short or over is the stand's failure.
void TestWholeAnswers::rawPageRead_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("whole");
    const QByteArray page(128, '\x5A');
    QTest::newRow("ending 0x5A") << page << true;
    QTest::newRow("ending 0x0D") << page.left(127) + '\r' << true;
    QTest::newRow("ending 0x0D 0x0D") << page.left(126) + "\r\r" << true;
    QTest::newRow("ending 0x0D 0x0A") << page.left(126) + "\r\n" << true;
    QTest::newRow("one byte short, ending 0x0D") << page.left(126) + '\r' << false;
    QTest::newRow("one byte over") << page + '\x5A' << false;
    QTest::newRow("a 0x0D after the page") << page + '\r' << false;
    QTest::newRow("echo only") << QByteArray() << false;
}

void TestWholeAnswers::rawPageRead()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, whole);
    Modules modules;
    modules.powerSupply.EnableBdmController(1);
    StandSim_InjectAnswer(2, 0x07, Data(data), data.size(), 1);
    bool raised = false;
    try {
        modules.bdmLoader.SendCommand({0x07, 0x80, 0x00});
    } catch (const ORV_Exception& error) {
        raised = true;
        QVERIFY(standfault::IsStandModuleError(error));
    }
    QCOMPARE(StandSim_FaultHits(), 1);
    QCOMPARE(raised, !whole);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(modules.bdmLoader.AnswerData()), modules.bdmLoader.AnswerDataLength()),
             whole ? data : QByteArray());
}

QTEST_GUILESS_MAIN(TestWholeAnswers)
#include "tst_wholeanswers.moc"
