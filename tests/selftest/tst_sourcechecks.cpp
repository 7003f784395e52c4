// The checks of the stand's sources, supply ranges, loads and meters: what the set slots send,
// what the get slots show, and each dialog check from its preparation through the technician's
// verdict to the restored stand.

#include "selftestfixture.h"
#include "tests/support/russiantexts.h"

#include "framework/look.h"
#include "stand/standclock.h"

#include <QSignalSpy>
#include <qpa/qwindowsysteminterface.h>
#include <QTranslator>

using namespace selftest;

namespace {

const QByteArray kLinesOff = Lines({});

QStringList Emitted(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& signal : spy)
        texts << signal.value(0).toString();
    return texts;
}

void InjectAnswers(int address, int command, std::initializer_list<QByteArray> answers)
{
    for (const QByteArray& answer : answers)
        StandSim_InjectAnswer(address, command, reinterpret_cast<const uint8_t*>(answer.constData()), answer.size(), 1);
}

} // namespace

class TestSourceChecks : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SelfTestDialog> window;

    void OpenWindow(const QByteArray& scenario = QByteArray())
    {
        window.reset();
        QVERIFY(testsupport::OpenStand());
        if (!scenario.isEmpty())
            QVERIFY(StandSim_LoadScenario(scenario.constData()));
        window = std::make_unique<SelfTestDialog>();
        StandSim_ClearTrace();
    }

    // How the technician ends a check's box.
    enum class BoxAnswer { Yes, No, DesktopClose, Escape };

private slots:
    void cleanup() { window.reset(); }

    // First of all: the PWM meter remembers the last signal for the program's life.
    void pwmReadingHoldsASignalThatDropsOut()
    {
        OpenWindow();
        QSignalSpy shown(window.get(), &SelfTestDialog::set_value);
        const QByteArray zero = Bytes({0, 0, 0});
        InjectAnswers(kM3, 0x06, {zero, Bytes({10, 5, 50}), zero, zero, zero, zero, zero, zero, zero, zero});
        // Each reading runs on the window's worker and is shown once it is back: the next tick comes
        // after it.
        const auto read = [&shown, this] {
            const int before = shown.count();
            window->pwmGetSlot();
            return QTest::qWaitFor([&shown, before] { return shown.count() > before; }, 10000);
        };
        for (int i = 0; i < 10; ++i)
            QVERIFY(read());
        StandSim_InjectFault(kM3, 0x06, StandSimFaultStatus, 4, 1);
        QVERIFY(read());

        const QString signal = QStringLiteral(" 999 Hz, duty cycle 50% ");
        const QString none = QStringLiteral(" no signal ");
        QCOMPARE(Emitted(shown), (QStringList{none, signal, signal, signal, signal, signal, signal, signal, none, none,
                                              QStringLiteral(" Exchange error ")}));
    }

    void setSlotsSendOneOperation_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("address");
        QTest::addColumn<QList<QByteArray>>("payloads");

        auto dac = [](int value) { return QList<QByteArray>{Bytes({0x07, value})}; };
        auto external = [](int value) { return QList<QByteArray>{Bytes({0x13, value >> 8, value & 0xFF})}; };
        QTest::newRow("current 20 mA") << QByteArray("maSetSlot") << "20 mA" << kM1 << dac(200);
        QTest::newRow("current 4 mA") << QByteArray("maSetSlot") << "4 mA" << kM1 << dac(40);
        QTest::newRow("current 0 mA") << QByteArray("maSetSlot") << "0 mA" << kM1 << dac(0);
        QTest::newRow("current, Russian unit") << QByteArray("maSetSlot") << "20 мА" << kM1 << dac(200);
        QTest::newRow("current, no number") << QByteArray("maSetSlot") << "many mA" << kM1 << dac(0);
        QTest::newRow("-1 V source at -1") << QByteArray("dac1vSetSlot") << "-1 V" << kM1 << external(4000);
        QTest::newRow("-1 V source at -0.5") << QByteArray("dac1vSetSlot") << "-0.5 V" << kM1 << external(3000);
        QTest::newRow("-1 V source at 0") << QByteArray("dac1vSetSlot") << "0 V" << kM1 << external(2000);
        QTest::newRow("-1 V source at 0.5") << QByteArray("dac1vSetSlot") << "0.5 В" << kM1 << external(1000);
        QTest::newRow("-1 V source at 1") << QByteArray("dac1vSetSlot") << "1 V" << kM1 << external(0);
        QTest::newRow("5 V source at 1") << QByteArray("dac5vSetSlot") << "1 V" << kM1 << external(744);
        QTest::newRow("5 V source at 2") << QByteArray("dac5vSetSlot") << "2 V" << kM1 << external(1489);
        QTest::newRow("5 V source at 3") << QByteArray("dac5vSetSlot") << "3 V" << kM1 << external(2233);
        QTest::newRow("5 V source at 4") << QByteArray("dac5vSetSlot") << "4 V" << kM1 << external(2978);
        QTest::newRow("5 V source at 5") << QByteArray("dac5vSetSlot") << "5 V" << kM1 << external(3722);
        QTest::newRow("DPS 1500 Hz") << QByteArray("pwmSetSlot") << "1500 Hz" << kM1
                                     << QList<QByteArray>{Bytes({0x03, 0x05, 0xDC, 0, 0})};
        QTest::newRow("sine 170 Hz") << QByteArray("sinSetSlot") << "170 Hz" << kM1
                                     << QList<QByteArray>{Bytes({0x0F, 170, 10, 0})};
        QTest::newRow("buzzer 2100 Hz") << QByteArray("sndSetSlot") << "2100 Гц" << kM1
                                        << QList<QByteArray>{Bytes({0x0F, 0x34, 40, 0x08})};
        QTest::newRow("load 1200 Om") << QByteArray("loadSetSlot") << "1200 Om" << kM4
                                      << QList<QByteArray>{Bytes({0x11, 1}), Bytes({0x13, 1, 2, 0x80, 0x02})};
        QTest::newRow("load 8.3 Om") << QByteArray("loadSetSlot") << "8.3 Om" << kM4
                                     << QList<QByteArray>{Bytes({0x11, 1}), Bytes({0x13, 1, 2, 0x7F, 0x3F})};
        QTest::newRow("load 25 Om, offered by no list") << QByteArray("loadSetSlot") << "25 Om" << kM4
                                                        << QList<QByteArray>{Bytes({0x11, 1}), Bytes({0x13, 1, 2, 0x34, 0x0D})};
        QTest::newRow("load not in the table") << QByteArray("loadSetSlot") << "33 Om" << kM4
                                               << QList<QByteArray>{Bytes({0x11, 0}), Bytes({0x13, 1, 2, 0, 0})};
        // Outside the supply-range checks the supply is switched off instead.
        QTest::newRow("supply outside its checks") << QByteArray("voltageSetSlot") << "45 V" << kSupply
            << QList<QByteArray>{Bytes({0x0D, 0}), Bytes({0x22, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0}), Bytes({0x21, 3, 0, 1, 2})};
    }

    void setSlotsSendOneOperation()
    {
        QFETCH(QByteArray, slot);
        QFETCH(QString, value);
        QFETCH(int, address);
        QFETCH(QList<QByteArray>, payloads);

        OpenWindow();
        // The slot returns at once; its stand work runs on the window's worker.
        QVERIFY(QMetaObject::invokeMethod(window.get(), slot.constData(), Q_ARG(QString, value)));
        // The switch-off also sends what the power supply does before every turn-on or -off.
        QTRY_COMPARE_WITH_TIMEOUT(HexList(Payloads(address)), HexList(payloads), 10000);
        QTest::qWait(50);
        QCOMPARE(HexList(Payloads(address)), HexList(payloads));

        // A stand error is dropped: the slot returns and the next value goes out.
        StandSim_InjectFault(address, -1, StandSimFaultStatus, 4, 1);
        StandSim_ClearTrace();
        QVERIFY(QMetaObject::invokeMethod(window.get(), slot.constData(), Q_ARG(QString, value)));
        QTRY_VERIFY_WITH_TIMEOUT(StandSim_TraceCount() >= 1, 10000);
    }

    void dialogChecksRunWithTheTechnician_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("dialogClass");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<bool>("verdict");
        QTest::addColumn<int>("setAddress");
        QTest::addColumn<QByteArray>("setPayload"); // what the picked value sent
        QTest::addColumn<QString>("reading");       // empty: the dialog shows none
        QTest::addColumn<QList<QByteArray>>("restore"); // the check's own last frames to its module
        QTest::addColumn<int>("restoreAddress");

        const char* input = "ValueInputTestDialog";
        const char* read = "ValueReadTestDialog";
        const char* both = "ValueReadValueWriteTestDialog";
        const QByteArray none;
        QTest::newRow("9 current source") << 9 << input
            << QStringList{"0 mA", "4 mA", "8 mA", "12 mA", "16 mA", "20 mA"} << "20 mA" << true
            << kM1 << Bytes({0x07, 200}) << "" << QList<QByteArray>{Bytes({0x07, 0}), kLinesOff} << kM1;
        QTest::newRow("10 -1...+1 V source") << 10 << input << QStringList{"-1 V", "-0.5 V", "0 V", "0.5 V", "1 V"}
            << "-0.5 V" << false << kM1 << Bytes({0x13, 0x0B, 0xB8}) << "" << QList<QByteArray>{kLinesOff} << kM1;
        QTest::newRow("11 0...+5 V source") << 11 << input << QStringList{"0 V", "1 V", "2 V", "3 V", "4 V", "5 V"}
            << "5 V" << true << kM1 << Bytes({0x13, 0x0E, 0x8A}) << "" << QList<QByteArray>{kLinesOff} << kM1;
        QTest::newRow("12 DPS signal") << 12 << input << QStringList{"0 Hz", "300 Hz", "900 Hz", "1200 Hz", "1500 Hz"}
            << "900 Hz" << true << kM1 << Bytes({0x03, 0x03, 0x84, 0, 0}) << ""
            << QList<QByteArray>{Bytes({0x03, 0, 0, 0, 0}), kLinesOff} << kM1;
        QTest::newRow("13 sine signal") << 13 << input << QStringList{"20 Hz", "50 Hz", "100 Hz", "150 Hz", "170 Hz"}
            << "50 Hz" << true << kM1 << Bytes({0x0F, 50, 10, 0}) << ""
            << QList<QByteArray>{Bytes({0x0F, 0, 0, 0}), kLinesOff} << kM1;
        QTest::newRow("14 supply 0...60 V") << 14 << both << QStringList{"10 V", "20 V", "30 V", "45 V", "60 V"}
            << "60 V" << true << kSupply << Bytes({0x22, 3, 0, 60, 0, 1, 60, 0, 2, 60, 0}) << "mA"
            << QList<QByteArray>{Bytes({0x22, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0}), Bytes({0x21, 3, 0, 1, 2})} << kSupply;
        QTest::newRow("16 supply 0...180 V") << 16 << both << QStringList{"10 V", "45 V", "90 V", "135 V", "180 V"}
            << "135 V" << true << kSupply << Bytes({0x22, 3, 0, 45, 0, 1, 45, 0, 2, 45, 0}) << "mA"
            << QList<QByteArray>{Bytes({0x22, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0}), Bytes({0x21, 3, 0, 1, 2})} << kSupply;
        QTest::newRow("17 load resistances") << 17 << input
            << QStringList{"8.3 Om", "10 Om", "14.2 Om", "16.6 Om", "20 Om", "50 Om", "75 Om", "100 Om", "150 Om",
                           "200 Om", "400 Om", "600 Om", "800 Om", "900 Om", "1200 Om"}
            << "10 Om" << true << kM4 << Bytes({0x13, 1, 2, 0x2F, 0x3F}) << ""
            << QList<QByteArray>{Bytes({0x05, 0, 6, 0, 0, 0, 0, 0, 0}), Bytes({0x05, 1, 2, 0, 0})} << kM3;
        QTest::newRow("18 voltage meter") << 18 << read << QStringList{} << "" << true << 0 << none << "12.0 V"
            << QList<QByteArray>{Bytes({0x05, 0, 6, 0, 0, 0, 0, 0, 0}), Bytes({0x05, 1, 2, 0, 0})} << kM3;
        QTest::newRow("18 voltage meter, failed") << 18 << read << QStringList{} << "" << false << 0 << none
            << "12.0 V" << QList<QByteArray>{Bytes({0x05, 0, 6, 0, 0, 0, 0, 0, 0}), Bytes({0x05, 1, 2, 0, 0})} << kM3;
        QTest::newRow("19 resistance meter") << 19 << read << QStringList{} << "" << true << 0 << none << "12.0 V"
            << QList<QByteArray>{Bytes({0x05, 0, 6, 0, 0, 0, 0, 0, 0}), Bytes({0x05, 1, 2, 0, 0})} << kM3;
        QTest::newRow("20 PWM meter") << 20 << read << QStringList{} << "" << true << 0 << none
            << " 999 Hz, duty cycle 50% " << QList<QByteArray>{Bytes({0x05, 1, 2, 0x08, 0x80}), Bytes({0x03, 2}),
                                                         Bytes({0x05, 1, 2, 0, 0})} << kM3;
        QTest::newRow("21 buzzer") << 21 << input << QStringList{"0 Hz", "300 Hz", "900 Hz", "1500 Hz", "2100 Hz"}
            << "300 Hz" << true << kM1 << Bytes({0x0F, 0x2C, 40, 0x01}) << ""
            << QList<QByteArray>{Bytes({0x0F, 0, 0, 0}), kLinesOff} << kM1;
    }

    void dialogChecksRunWithTheTechnician()
    {
        QFETCH(int, check);
        QFETCH(QString, dialogClass);
        QFETCH(QStringList, values);
        QFETCH(QString, pick);
        QFETCH(bool, verdict);
        QFETCH(int, setAddress);
        QFETCH(QByteArray, setPayload);
        QFETCH(QString, reading);
        QFETCH(QList<QByteArray>, restore);
        QFETCH(int, restoreAddress);

        OpenWindow();
        auto technician = NextDialog(dialogClass.toLatin1().constData(), pick, !reading.isEmpty(), verdict);
        // What the status line says while the check sets the stand up (seconds, with every control
        // held off), when the dialog is there, and while the stand is put back after the verdict; and
        // how much the stand was sent and waited under each text.
        QLabel* status = window->findChild<QLabel*>(QStringLiteral("StatusLabel"));
        QStringList said;
        QList<bool> dialogSeen;
        QList<int> traced;
        QList<quint64> waited;
        // The window lives on to the cleanup, and its end may still say it waits for the logs: the
        // listening ends with this function.
        QObject listening;
        connect(window.get(), &SelfTestDialog::statusShown, &listening, [&](const QString& text) {
            said << text;
            dialogSeen << technician->seen;
            traced << StandSim_TraceCount();
            waited << StandClock::RequestedMs();
        });
        const int tracedBefore = StandSim_TraceCount();
        RunCheck(window.get(), check);
        QCOMPARE(said, (QStringList{"", "Preparing the stand for the check...", "", "Putting the stand back after the check...", ""}));
        QCOMPARE(dialogSeen, (QList<bool>{false, false, false, true, true}));
        // Only the set-up and the putting back touch the stand outside the dialog.
        QCOMPARE(traced.at(1), tracedBefore);
        QVERIFY(traced.at(2) > traced.at(1));
        QVERIFY(traced.at(4) > traced.at(3));
        // The checks from row 14 on switch the supply off after the verdict, which waits.
        QVERIFY(check < 14 || waited.at(4) > waited.at(3));
        QCOMPARE(status->text(), QString());

        QVERIFY(technician->seen);
        QCOMPARE(technician->title, window->findChild<QLabel*>(QStringLiteral("TestNameLabel%1").arg(check))->text());
        QCOMPARE(technician->values, values);
        if (!setPayload.isEmpty())
            QVERIFY2(Payloads(setAddress).contains(setPayload), qPrintable(HexList(Payloads(setAddress))));
        if (!reading.isEmpty())
            QVERIFY2(technician->reading.endsWith(reading), qPrintable(technician->reading));
        QCOMPARE(RowOutcome(window.get(), check), verdict ? QStringLiteral("passed") : QStringLiteral("failed"));

        // The stand was restored after the verdict: the check's own release, then the supply off.
        const QList<QByteArray> sent = Payloads(restoreAddress);
        int from = -1;
        for (const QByteArray& payload : restore) {
            const int at = sent.indexOf(payload, from + 1);
            QVERIFY2(at > from, qPrintable(Hex(payload) + QStringLiteral(" in ") + HexList(sent)));
            from = at;
        }
        QString why;
        QVERIFY2(SupplyLeftOff(&why), qPrintable(why));
        QCOMPARE(window->CheckRunning(), false);
    }

    void supplyRangeChecksShowTheCurrent_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("reading");
        // Channel currents 0.10 A, 0.12 A and 0.08 A: their sum in parallel, their mean in series.
        QTest::newRow("0...60 V, channels in parallel") << 14 << " 300 mA";
        QTest::newRow("0...180 V, channels in series") << 16 << " 100 mA";
    }

    void supplyRangeChecksShowTheCurrent()
    {
        QFETCH(int, check);
        QFETCH(QString, reading);
        OpenWindow();
        // The dialog reads the currents again and again while it is open: every poll, however many a
        // busy machine lets pass before the technician looks, reads the same three.
        for (int poll = 0; poll < 50; ++poll)
            InjectAnswers(kSupply, 0x26, {Bytes({0, 10}), Bytes({0, 12}), Bytes({0, 8})});
        auto technician = NextDialog("ValueReadValueWriteTestDialog", QString(), true, true);
        RunCheck(window.get(), check);
        QCOMPARE(technician->reading, reading);
        // The reading asked each channel's current, one after the other.
        QVERIFY(Payloads(kSupply).contains(Bytes({0x26, 1, 2})));
    }

    void meterShowsWhatTheStandReads_data()
    {
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<QString>("reading");
        QTest::addColumn<bool>("verdict"); // the technician's, comparing with the 12 V reference

        QTest::newRow("reference 12 V") << QByteArray() << false << "12.0 V" << true;
        QTest::newRow("r0 150, r1 0") << QByteArray(R"({"selfTest": {"meter": [150, 0]}})") << false << "50.2 V" << false;
        QTest::newRow("r0 0, r1 10") << QByteArray(R"({"selfTest": {"meter": [0, 10]}})") << false << "-3.3 V" << false;
        QTest::newRow("meter does not answer") << QByteArray() << true << "0.0 V" << false;
    }

    void meterShowsWhatTheStandReads()
    {
        QFETCH(QByteArray, scenario);
        QFETCH(bool, fault);
        QFETCH(QString, reading);
        QFETCH(bool, verdict);

        OpenWindow(scenario);
        if (fault)
            StandSim_InjectFault(kM3, 0x01, StandSimFaultSilence, 0, -1);
        auto technician = std::make_shared<Technician>();
        technician->dialogClass = QStringLiteral("ValueReadTestDialog");
        technician->waitForReading = true;
        // The technician judges the reading against the stand's 12 V reference.
        auto* judge = new QTimer;
        QObject::connect(judge, &QTimer::timeout, [judge, technician] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || technician->dialogClass != QLatin1String(modal->metaObject()->className()))
                return;
            const QString text = modal->findChild<QLabel*>(QStringLiteral("ValueLabel"))->text();
            if (text.isEmpty())
                return;
            judge->stop();
            judge->deleteLater();
            technician->seen = true;
            technician->reading = text;
            modal->findChild<QPushButton*>(text == QLatin1String("12.0 V") ? QStringLiteral("pushButton_yes")
                                                                         : QStringLiteral("pushButton_no"))
                ->click();
        });
        judge->start(5);
        RunCheck(window.get(), 18);
        StandSim_ClearFaults();
        QVERIFY(technician->seen);
        QCOMPARE(technician->reading, reading);
        QCOMPARE(RowOutcome(window.get(), 18), verdict ? QStringLiteral("passed") : QStringLiteral("failed"));
    }

    // Each check's dialog in either language, its reading at the widest the stand's bytes can make
    // it: the title and the reading are shown whole, and the dialog had room for that reading as it
    // opened (it does not widen under the technician's eyes).
    void checkDialogsShowTheirLongestReadingWhole_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QByteArray>("scenario");
        QTest::addColumn<int>("address"); // whose answers are replaced, 0: none
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("answer"); // empty with an address: that command fails
        QTest::addColumn<QString>("reading");   // empty: the dialog shows none

        const QByteArray none;
        const QByteArray meterApart(R"({"selfTest": {"meter": [0, 255]}})");
        const QByteArray largestCurrent = Bytes({255, 255});
        const QByteArray fastestPwm = Bytes({1, 0, 255});
        for (const bool russian : {false, true}) {
            const char* language = russian ? "Russian" : "English";
            auto row = [&](const char* name, int check, const QByteArray& scenario, int address, int command,
                           const QByteArray& answer, const char* english, const char* inRussian) {
                QTest::addRow("%d %s, %s", check, name, language) << check << russian << scenario << address << command
                                                                 << answer
                                                                 << QString::fromUtf8(russian ? inRussian : english);
            };
            for (const int check : {9, 10, 11, 12, 13, 17, 21})
                row("values only", check, none, 0, 0, none, "", "");
            row("supply current, channels in parallel", 14, none, kSupply, 0x26, largestCurrent, " 772650 mA",
                " 772650 мА");
            row("supply current, channels in series", 16, none, kSupply, 0x26, largestCurrent, " 257550 mA",
                " 257550 мА");
            row("supply current, exchange error", 14, none, kSupply, 0x26, none, " Exchange error ",
                " Ошибка обмена ");
            row("voltage meter", 18, meterApart, 0, 0, none, "-85.3 V", "-85.3 В");
            row("resistance meter", 19, meterApart, 0, 0, none, "-85.3 V", "-85.3 В");
            row("PWM meter", 20, none, kM3, 0x06, fastestPwm, " 9999 Hz, duty cycle 255% ", " 9999 Гц, скв. 255% ");
        }
    }

    void checkDialogsShowTheirLongestReadingWhole()
    {
        QFETCH(int, check);
        QFETCH(bool, russian);
        QFETCH(QByteArray, scenario);
        QFETCH(int, address);
        QFETCH(int, command);
        QFETCH(QByteArray, answer);
        QFETCH(QString, reading);

        testsupport::RussianTexts texts(russian);
        QVERIFY(texts.Loaded());
        OpenWindow(scenario);
        if (address != 0 && answer.isEmpty())
            StandSim_InjectFault(address, command, StandSimFaultStatus, 4, -1);
        else if (address != 0)
            StandSim_InjectAnswer(address, command, reinterpret_cast<const uint8_t*>(answer.constData()),
                                  answer.size(), -1);

        struct Seen {
            bool open = false;
            bool done = false;
            int openWidth = 0;      // the reading label's width as the dialog was first seen
            QString title;
            QString shown;
            QStringList cut;        // what was not shown whole
        };
        auto seen = std::make_shared<Seen>();
        auto* watch = new QTimer;
        auto clock = std::make_shared<QElapsedTimer>();
        clock->start();
        QObject::connect(watch, &QTimer::timeout, [watch, seen, clock, reading] {
            auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (modal == nullptr || !QByteArray(modal->metaObject()->className()).startsWith("Value"))
                return;
            auto* label = modal->findChild<QLabel*>(QStringLiteral("ValueLabel"));
            if (!seen->open) {
                seen->open = true;
                seen->openWidth = label != nullptr ? label->width() : 0;
            }
            seen->shown = label != nullptr ? label->text() : QString();
            if (!reading.isEmpty() && seen->shown != reading && clock->elapsed() < 20000)
                return;
            watch->stop();
            watch->deleteLater();
            seen->title = modal->windowTitle();
            if (modal->width() < look::TitleBarWidth(seen->title))
                seen->cut << QStringLiteral("title needs %1 px, dialog %2 px").arg(look::TitleBarWidth(seen->title)).arg(modal->width());
            if (modal->width() > 1280)
                seen->cut << QStringLiteral("dialog %1 px wide").arg(modal->width());
            if (label != nullptr) {
                const int needed = label->sizeHint().width();
                if (label->width() < needed)
                    seen->cut << QStringLiteral("reading needs %1 px, label %2 px").arg(needed).arg(label->width());
                if (seen->openWidth < needed)
                    seen->cut << QStringLiteral("reading needs %1 px, label opened %2 px").arg(needed).arg(seen->openWidth);
            }
            if (auto* box = modal->findChild<QComboBox*>(QStringLiteral("comboBox"))) {
                if (box->width() < box->sizeHint().width())
                    seen->cut << QStringLiteral("values need %1 px, list %2 px").arg(box->sizeHint().width()).arg(box->width());
            }
            seen->done = true;
            modal->findChild<QPushButton*>(QStringLiteral("pushButton_yes"))->click();
        });
        watch->start(5);
        RunCheck(window.get(), check);
        StandSim_ClearFaults();
        texts.Remove();

        QVERIFY(seen->done);
        QCOMPARE(seen->title, window->findChild<QLabel*>(QStringLiteral("TestNameLabel%1").arg(check))->text());
        if (!reading.isEmpty())
            QCOMPARE(seen->shown, reading);
        QVERIFY2(seen->cut.isEmpty(), qPrintable(seen->cut.join(QStringLiteral("; "))));
    }

    void russianUnitsReachTheSlots()
    {
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(":/translations/main_ru")));
        QCoreApplication::installTranslator(&catalogue);
        OpenWindow();
        auto technician = NextDialog("ValueInputTestDialog", QStringLiteral("20 мА"), false, true);
        RunCheck(window.get(), 9);
        QCoreApplication::removeTranslator(&catalogue);
        QCOMPARE(technician->title, QStringLiteral("Проверка источника тока"));
        QCOMPARE(technician->values.first(), QStringLiteral("0 мА"));
        QVERIFY(Payloads(kM1).contains(Bytes({0x07, 200})));
        QCOMPARE(RowOutcome(window.get(), 9), QStringLiteral("passed"));
    }

    // Every box a check asks its verdict in: answered yes it passes, no it fails; closed by the desktop
    // (its title bar's close through the window system's queue) or by Escape (likewise) it was not
    // answered, and the check has no result. The stand is put back either way.
    void anUnansweredBoxIsNoResult_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("outcome");
        const struct {
            BoxAnswer answer;
            const char* name;
            const char* outcome;
        } answers[] = {{BoxAnswer::Yes, "answered yes", "passed"},
                       {BoxAnswer::No, "answered no", "failed"},
                       {BoxAnswer::DesktopClose, "closed by the desktop", "none"},
                       {BoxAnswer::Escape, "Escape", "none"}};
        for (const auto& box : kCheckBoxes) {
            if (*box.box == '\0')
                continue;
            for (const auto& answer : answers) {
                // The NodeID prompt asks no verdict: its answer only lets the check go on.
                if (box.check == 8 && (answer.answer == BoxAnswer::Yes || answer.answer == BoxAnswer::No))
                    continue;
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(box.check).arg(QLatin1String(answer.name))))
                    << box.check << QString::fromLatin1(box.box) << int(answer.answer) << QString::fromLatin1(answer.outcome);
            }
        }
    }

    void anUnansweredBoxIsNoResult()
    {
        QFETCH(int, check);
        QFETCH(QString, box);
        QFETCH(int, answer);
        QFETCH(QString, outcome);

        OpenWindow();
        // The technician: answers the check's box once it is up.
        bool answered = false;
        QTimer technician;
        QObject::connect(&technician, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (answered || modal == nullptr || box != QLatin1String(modal->metaObject()->className()))
                return;
            answered = true;
            using Queue = QWindowSystemInterface;
            switch (BoxAnswer(answer)) {
            case BoxAnswer::Yes:
            case BoxAnswer::No:
                modal->findChild<QPushButton*>(BoxAnswer(answer) == BoxAnswer::Yes ? QStringLiteral("pushButton_yes")
                                                                                    : QStringLiteral("pushButton_no"))
                    ->click();
                break;
            case BoxAnswer::DesktopClose:
                Queue::handleCloseEvent<Queue::AsynchronousDelivery>(modal->windowHandle());
                break;
            case BoxAnswer::Escape:
                for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                    Queue::handleKeyEvent<Queue::AsynchronousDelivery>(modal->windowHandle(), type, Qt::Key_Escape,
                                                                       Qt::NoModifier);
                break;
            }
        });
        technician.start(5);
        RunCheck(window.get(), check);
        technician.stop();

        QVERIFY(answered);
        QCOMPARE(RowOutcome(window.get(), check), outcome);
        QCOMPARE(window->CheckRunning(), false);
        // The NodeID prompt comes before the stand is touched: closed, nothing is sent to it.
        if (check == 8) {
            QCOMPARE(testsupport::Trace(), QList<QByteArray>());
            return;
        }
        QString why;
        QVERIFY2(SupplyLeftOff(&why), qPrintable(why));
    }

    // A check that the stand's failure ended says it in the stand's one sentence, in the window's
    // language, with the error's numbers beside it; no bare error line.
    void aStandFailureIsSaidInTheStandsSentence_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("said");
        QTest::newRow("English") << false
                                 << QStringLiteral("The stand failed, not the unit: its module ARM Cortex (M1) (address 4) did "
                                                   "not complete the exchange (status 4). Error status 4; address 4 (ARM "
                                                   "Cortex (M1)); error code 2, 8.");
        // M1's Russian name begins with the word "module": the sentence does not say it again.
        QTest::newRow("Russian") << true
                                 << QStringLiteral("Отказал стенд, а не блок: Модуль ARM Cortex (M1) (адрес 4) не завершил "
                                                   "обмен (статус 4). Ошибка: статус 4; адрес 4 (Модуль ARM Cortex (M1)); "
                                                   "код ошибки 2, 8.");
    }

    void aStandFailureIsSaidInTheStandsSentence()
    {
        QFETCH(bool, russian);
        QFETCH(QString, said);
        testsupport::RussianTexts texts(russian);
        QVERIFY(texts.Loaded());
        OpenWindow();
        // M1 refuses the current source check's lines: its set-up fails before the dialog.
        StandSim_InjectFault(kM1, 0x02, StandSimFaultStatus, 4, 1);
        RunCheck(window.get(), 9);
        StandSim_ClearFaults();
        const QString shown = window->findChild<QLabel*>(QStringLiteral("StatusLabel"))->text();
        texts.Remove();
        QCOMPARE(RowOutcome(window.get(), 9), QStringLiteral("failed"));
        QCOMPARE(shown, said);
        QVERIFY2(!shown.contains(QLatin1String("ERROR")) && !shown.contains(QLatin1String("Error:")), qPrintable(shown));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("StatusLabel"))->styleSheet(),
                 QStringLiteral("color: rgb(255, 0, 0)"));
    }

    void standErrorBeforeTheDialogFailsTheRowAndSwitchesOff_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("count");
        QTest::newRow("17: M4 fails for good") << 17 << kM4 << -1 << -1;
        QTest::newRow("14: supply's turn-on refused") << 14 << kSupply << 0x23 << 1;
        QTest::newRow("18: contacts refused") << 18 << kM3 << 0x05 << 1;
        QTest::newRow("9: lines refused") << 9 << kM1 << 0x02 << 1;
    }

    void standErrorBeforeTheDialogFailsTheRowAndSwitchesOff()
    {
        QFETCH(int, check);
        QFETCH(int, address);
        QFETCH(int, command);
        QFETCH(int, count);

        OpenWindow();
        StandSim_InjectFault(address, command, StandSimFaultStatus, 4, count);
        // No dialog may open; one that does is failed at once so that the test goes on.
        auto dialogOpened = std::make_shared<bool>(false);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [dialogOpened] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || !QByteArray(modal->metaObject()->className()).startsWith("Value"))
                return;
            *dialogOpened = true;
            modal->findChild<QPushButton*>(QStringLiteral("pushButton_no"))->click();
        });
        watch.start(5);
        RunCheck(window.get(), check);
        watch.stop();
        StandSim_ClearFaults();
        QVERIFY(!*dialogOpened);
        QCOMPARE(RowOutcome(window.get(), check), QStringLiteral("failed"));
        // The set-up that failed is no longer said to be going on: the stand's failure is, in its one
        // sentence with the numbers beside it, in red.
        const QLabel* status = window->findChild<QLabel*>(QStringLiteral("StatusLabel"));
        QVERIFY2(status->text().startsWith(QStringLiteral("The stand failed, not the unit: its module "))
                     && status->text().contains(QStringLiteral("(address %1)").arg(address))
                     && status->text().contains(QStringLiteral(". Error status 4; address %1 (").arg(address)),
                 qPrintable(status->text()));
        QCOMPARE(status->styleSheet(), QStringLiteral("color: rgb(255, 0, 0)"));
        QString why;
        QVERIFY2(SupplyLeftOff(&why), qPrintable(why));
        QCOMPARE(window->CheckRunning(), false);
    }

    void standErrorWhileTheDialogIsOpenStillRestores()
    {
        // The supply's switch-off at the end of the 0...60 V check fails once; the stand is left safe.
        OpenWindow();
        auto technician = NextDialog("ValueReadValueWriteTestDialog", QStringLiteral("45 V"), false, true);
        auto* fail = new QTimer;
        QObject::connect(fail, &QTimer::timeout, [fail, technician] {
            if (!technician->seen)
                return;
            fail->stop();
            fail->deleteLater();
            StandSim_InjectFault(kM4, 0x13, StandSimFaultStatus, 4, 1);
        });
        fail->start(1);
        RunCheck(window.get(), 14);
        QCOMPARE(RowOutcome(window.get(), 14), QStringLiteral("failed"));
        QString why;
        QVERIFY2(SupplyLeftOff(&why), qPrintable(why));
        // The voltage slot is back to switching off: the range's wiring ended with the check.
        StandSim_ClearTrace();
        window->voltageSetSlot(QStringLiteral("45 V"));
        QVERIFY(!Payloads(kSupply).contains(Bytes({0x22, 3, 0, 45, 0, 1, 45, 0, 2, 45, 0})));
    }
};

QTEST_MAIN(TestSourceChecks)
#include "tst_sourcechecks.moc"
