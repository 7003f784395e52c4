// The BPALOR, BLORT and BWOLK handler sets against the simulated stand: parameter texts in (the
// supply channels, the shunt DAC, the contacts), request frames out, and the values texts built from
// the units' object dictionaries.
#include "operations/handlers/handlersets.h"
#include "operations/operationorv.h"
#include "stand/orv_exception.h"
#include "operations/unitfactory.h"
#include "tests/support/standsim.h"
#include "tests/support/withoutwindows.h"

#include <QtTest>

#include <memory>

using testsupport::Sent;

namespace {

// The supply's voltage command for channels 0 and 1 (BPALOR) or channel 0 (BLORT): whole volts in
// the high byte, hundredths in the low one.
QString Supply(std::initializer_list<std::pair<int, int>> channels)
{
    QString hex = QStringLiteral("3:22%1").arg(int(channels.size()), 2, 16, QLatin1Char('0'));
    for (const auto& [channel, hundredths] : channels)
        hex += QStringLiteral("%1%2%3")
                   .arg(channel, 2, 16, QLatin1Char('0'))
                   .arg(hundredths / 100, 2, 16, QLatin1Char('0'))
                   .arg(hundredths % 100, 2, 16, QLatin1Char('0'));
    return hex;
}

QString Dac(int code)
{
    return QStringLiteral("4:13%1").arg(code, 4, 16, QLatin1Char('0'));
}

struct Unit {
    const char* name;
    int serial;
    int nodeId;
};
const Unit kBpalor{"BPALOR1", 1004, 14};
const Unit kBlort{"BLORT1", 1005, 15};
const Unit kBwolk{"BWOLK1", 1006, 16};

} // namespace

class TestBPALOR : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup() { StandSim_ClearFaults(); }

    void factoryRows();
    void bpalorParameters_data();
    void bpalorParameters();
    void bpalorValues();
    void blortParameters_data();
    void blortParameters();
    void blortValues();
    void bwolkValues_data();
    void bwolkValues();
    void clearRoutinesSwitchEverythingOff_data();
    void clearRoutinesSwitchEverythingOff();

private:
    void Start(const Unit& unit);
    QString Values()
    {
        operation->GetTestValues();
        return operation->GetAnswerText();
    }

    std::unique_ptr<OperationORV> operation;
};

void TestBPALOR::init()
{
    QVERIFY(testsupport::OpenStand());
    operation.reset();
    operation.reset(new OperationORV);
    CurrentSupplyPath = SupplyNone;
}

void TestBPALOR::Start(const Unit& unit)
{
    QVERIFY(!operation->ConnectBlock(unit.serial, 48, false, false, false, 0).isEmpty());
    operation->CreateBlock(QString::fromLatin1(unit.name), unit.nodeId);
    operation->SetVoltage(48);
    StandSim_ClearTrace();
}

void TestBPALOR::factoryRows()
{
    const std::pair<const char*, const UnitHandlerSet*> rows[] = {
        {"BPALOR1", &BPALOR_Handlers}, {"BLORT1", &BLORT_Handlers}, {"BWOLK1", &BWOLK_Handlers}};
    for (const auto& [name, set] : rows) {
        const UnitFactoryRow* row = FindUnitFactoryRow(QString::fromLatin1(name));
        QVERIFY2(row != nullptr && row->handlers == set, name);
        QVERIFY(set->getTestValues != nullptr && set->request == nullptr && set->timerInfo == nullptr);
    }
    QVERIFY(BPALOR_Handlers.setParameters && BLORT_Handlers.setParameters);
    QVERIFY(BWOLK_Handlers.setParameters == nullptr);
}

void TestBPALOR::bpalorParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("frames");
    QTest::newRow("24 V, 0 mV") << "24 0" << QStringList{Supply({{0, 1200}, {1, 1200}}), Dac(2000)};
    QTest::newRow("24 V, 1000 mV") << "24 1000" << QStringList{Supply({{0, 1200}, {1, 1200}}), Dac(0)};
    QTest::newRow("12 V, 250.25 mV: 1499.5 goes to 1500")
        << "12 250.25" << QStringList{Supply({{0, 600}, {1, 600}}), Dac(1500)};
    QTest::newRow("odd volts halved") << "25 -70" << QStringList{Supply({{0, 1250}, {1, 1250}}), Dac(2140)};
    // A code beyond M1's word refuses the text whole: neither clamped into another voltage nor wrapped.
    QTest::newRow("lowest shunt voltage") << "10 -31767.5" << QStringList{Supply({{0, 500}, {1, 500}}), Dac(65535)};
    QTest::newRow("large shunt voltage") << "10 -40000" << QStringList{};
    QTest::newRow("shunt above 1000 mV") << "10 5000" << QStringList{};
    // The switch-off text and missing fields read as 0; a field that is no number refuses the text,
    // never sent as 0 V or 0 mV.
    QTest::newRow("switch-off text") << "0 0" << QStringList{Supply({{0, 0}, {1, 0}}), Dac(2000)};
    QTest::newRow("empty text") << "" << QStringList{Supply({{0, 0}, {1, 0}}), Dac(2000)};
    QTest::newRow("volts not a number") << "x 0" << QStringList{};
    QTest::newRow("negative volts") << "-1 0" << QStringList{};
    QTest::newRow("millivolts not a number") << "24 nan" << QStringList{};
}

void TestBPALOR::bpalorParameters()
{
    QFETCH(QString, text);
    QFETCH(QStringList, frames);
    Start(kBpalor);
    operation->SetParameters(text);
    QCOMPARE(Sent({3, 4}), frames);
}

void TestBPALOR::bpalorValues()
{
    Start(kBpalor);
    operation->SetParameters(QStringLiteral("10 10"));
    StandSim_ClearTrace();
    const QString values = Values();
    const QStringList fields = values.split(QLatin1Char(' '));
    QCOMPARE(fields.size(), 9);
    QVERIFY(fields.last().isEmpty());
    // Eight objects 0x2100/1 to 0x2100/8 (or their family's), read in order.
    QCOMPARE(Sent({1}).filter(QRegularExpression(QStringLiteral("^1:18"))).size(), 8);
    // A failed read keeps the previous text whole.
    StandSim_InjectFault(1, -1, 6, 0, -1);
    QCOMPARE(Values(), values);
}

void TestBPALOR::blortParameters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("supply");
    // Contacts in state 1 and in state 0 after the supply is set.
    QTest::addColumn<QList<int>>("closed");
    QTest::addColumn<QList<int>>("open");
    QTest::newRow("test voltage 24 V") << "1 24" << Supply({{0, 2403}}) << QList<int>{10, 13} << QList<int>{11, 14};
    QTest::newRow("shunt 500 mV") << "3 500" << Supply({{0, 53}}) << QList<int>{1, 4, 7} << QList<int>{2, 5, 8};
    // Volts beyond the supply's range are refused before the contacts open.
    QTest::newRow("supply beyond the stand") << "1 4294967295" << QString() << QList<int>{} << QList<int>{};
    QTest::newRow("one volt above the supply's range") << "1 181" << QString() << QList<int>{} << QList<int>{};
    // So are shunt voltages beyond it ("3 200000" would be 200.03 V), before the contacts change.
    QTest::newRow("shunt beyond the stand") << "3 4294967295" << QString() << QList<int>{} << QList<int>{};
    QTest::newRow("shunt of 200.03 V") << "3 200000" << QString() << QList<int>{} << QList<int>{};
    QTest::newRow("group 2 does nothing") << "2 24" << QString() << QList<int>{} << QList<int>{};
    QTest::newRow("idle text does nothing") << "0 0" << QString() << QList<int>{} << QList<int>{};
    QTest::newRow("empty text does nothing") << "" << QString() << QList<int>{} << QList<int>{};
}

void TestBPALOR::blortParameters()
{
    QFETCH(QString, text);
    QFETCH(QString, supply);
    QFETCH(QList<int>, closed);
    QFETCH(QList<int>, open);
    Start(kBlort);
    operation->SetParameters(text);
    const QStringList frames = Sent({3, 5});
    if (supply.isEmpty()) {
        QCOMPARE(frames, QStringList{});
        return;
    }
    if (supply == QLatin1String("refused")) {
        QCOMPARE(frames.size(), 1);
        QVERIFY(frames[0].startsWith(QLatin1String("5:")));
        QCOMPARE(testsupport::PayloadsTo(5).last().right(6), QByteArray(6, 0));
        return;
    }
    // Contacts opened, supply set, then the contacts of the group.
    QCOMPARE(frames.size(), 3);
    QVERIFY(frames[0].startsWith(QLatin1String("5:")));
    QCOMPARE(frames[1], supply);
    QVERIFY(frames[2].startsWith(QLatin1String("5:")));
    // The contact mask: two bits per contact (01 closed, 10 open), highest contacts first.
    const QByteArray mask = testsupport::PayloadsTo(5).last().right(6);
    for (int contact = 1; contact <= 24; ++contact) {
        const int index = contact - 1;
        const auto byte = static_cast<uint8_t>(mask.at(mask.size() - 1 - index / 4));
        const int bits = byte >> (2 * (index % 4)) & 3;
        const int expected = closed.contains(contact) ? 1 : open.contains(contact) ? 2 : 0;
        QVERIFY2(bits == expected, qPrintable(QStringLiteral("contact %1: %2").arg(contact).arg(bits)));
    }
}

void TestBPALOR::blortValues()
{
    Start(kBlort);
    operation->SetParameters(QStringLiteral("1 10"));
    StandSim_ClearTrace();
    const QString values = Values();
    QCOMPARE(values.split(QLatin1Char(' ')).size(), 6);
    // The voltage of channel 0 is asked for first.
    QVERIFY(Sent({3, 1}).first().startsWith(QLatin1String("3:")));
    StandSim_InjectFault(1, -1, 6, 0, -1);
    QCOMPARE(Values(), values);
}

void TestBPALOR::bwolkValues_data()
{
    QTest::addColumn<QString>("objects");
    QTest::addColumn<QString>("values");
    // The clock held still so that the text can be compared whole.
    QTest::newRow("the bench's unit") << R"("gpsFrozen": true)" << "5574906 3761730 12:30:45 3/7/24 51 1 ";
    QTest::newRow("small position, fastest speed, modem down")
        << R"("gpsFrozen": true, "latitude": 257, "longitude": 16, "speedByte": 255, "gprsStatus": 0)"
        << "257 16 12:30:45 3/7/24 652 0 ";
}

void TestBPALOR::bwolkValues()
{
    QFETCH(QString, objects);
    QFETCH(QString, values);
    const QString bench = QStringLiteral(R"({"units": [{"type": "BWOLK", "family": "bwolk", "serial": 1006,
        "nodeId": 16, "deviceName": "BWOLK1", "version": "2.01", "powerW": 0.7, %1}]})")
                              .arg(objects);
    QVERIFY(StandSim_LoadScenario(bench.toUtf8().constData()) == 1);
    Start(kBwolk);
    QCOMPARE(Values(), values);
}

void TestBPALOR::clearRoutinesSwitchEverythingOff_data()
{
    QTest::addColumn<QString>("unit");
    QTest::newRow("BPALOR") << "BPALOR";
    QTest::newRow("BLORT") << "BLORT";
}

void TestBPALOR::clearRoutinesSwitchEverythingOff()
{
    QFETCH(QString, unit);
    Start(unit == QLatin1String("BPALOR") ? kBpalor : kBlort);
    operation->SetParameters(QStringLiteral("1 24"));
    // A silent M1 and M3 keep no step from being tried: every channel ends switched off.
    StandSim_InjectFault(4, -1, 6, 0, -1);
    StandSim_InjectFault(5, -1, 6, 0, -1);
    // The clear routine tries every step and reports the first stand error at the end.
    QVERIFY_EXCEPTION_THROWN(operation->ClearParametersFunc(*operation), ORV_Exception);
    StandSim_ClearFaults();
    QVERIFY2(testsupport::SupplyIsOff() || !testsupport::SupplyChannels().at(0).on, qPrintable(testsupport::SupplyState()));
    QVERIFY(testsupport::TraceHas(QStringLiteral("6:")));
}

ORV_TEST_MAIN_WITHOUT_WINDOWS(TestBPALOR, "the test's thread stands in for the stand thread")
#include "tst_bpalor.moc"
