// A manual window whose stand fails while it polls, in both languages: its last-error line says the
// stand's failure in standfault's one sentence with the numbers beside it (no protocol word, no bare
// numbers), the readings the failed poll could not take no longer stand as current, and they come back
// once the stand answers again. The unit's own failure on its bus is said as the unit's.
#include "framework/qledindicator.h"
#include "operations/orvthread.h"
#include "operations/standprotocol.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "tests/support/russiantexts.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfit.h"
#include "tests/support/windowfixture.h"
#include "units/bmerk/dialogbmerk.h"
#include "units/unitpackages.h"

#include <QLabel>
#include <QLineEdit>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace protocol = standprotocol;
using protocol::ErrorSource;

Q_DECLARE_METATYPE(protocol::ErrorSource)

namespace {

constexpr int kUntilCleared = -1;
constexpr int kFailedExchange = 9;
// BMERK12 on the built-in bench.
constexpr uint kSerial = 1018;
constexpr uint kNode = 40;

QString LastError()
{
    return QCoreApplication::translate("StandartInfoDialog", "Last error: ");
}

// The status line a window must show for an error: the one sentence of whose failure it is, the numbers
// after it. Up to the error code's first byte, which is all that the row knows of the data.
QString ExpectedStart(const ORV_Exception& error, bool stands)
{
    const QString who = stands ? standfault::StandFailedSentence(error)
                               : QCoreApplication::translate(
                                     "StandFault", "The exchange with the unit through the module %1 (address %2) failed.")
                                     .arg(error.moduleName)
                                     .arg(error.address);
    return LastError() + who + QLatin1Char(' ') + error.Description().section(QLatin1Char(','), 0, 0);
}

} // namespace

class TestWindowStandFaults : public QObject, public WindowFixture<DialogBMERK>
{
    Q_OBJECT

private slots:
    void initTestCase() { RegisterUnitPackages(); }
    void init() { QVERIFY(testsupport::OpenStand()); }
    void cleanup()
    {
        window.reset();
        StandSim_ClearFaults();
    }
    void aFailedPollIsSaidAsTheStands_data();
    void aFailedPollIsSaidAsTheStands();

private:
    DialogBMERK* OpenPolling();
};

DialogBMERK* TestWindowStandFaults::OpenPolling()
{
    window.reset(new DialogBMERK(12, kSerial, kNode, QStringLiteral("BMERK")));
    window->show();
    if (!SetWidget(window.get(), QStringLiteral("radio_turn_on=1"))
        || !SetWidget(window.get(), QStringLiteral("radio_turn_on_test=1")))
        return nullptr;
    return window.get();
}

void TestWindowStandFaults::aFailedPollIsSaidAsTheStands_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<int>("address");     // the module that fails
    QTest::addColumn<int>("code");        // its command
    QTest::addColumn<bool>("injected");   // on the simulated stand; else its answer handed to the window
    QTest::addColumn<int>("letter");      // the handed answer's second byte
    QTest::addColumn<bool>("stands");     // the stand's failure, else the unit's
    QTest::addColumn<QStringList>("gone"); // the read-outs the failure clears
    QTest::addColumn<QStringList>("kept"); // the read-outs it leaves

    const QStringList supply{"lineEdit_current", "lineEdit_power"};
    const QStringList values{"lineEditSerial"};
    for (bool russian : {false, true}) {
        const char* language = russian ? "Russian" : "English";
        // The supply's current read fails: the current and power read-outs go, the unit's serial stays.
        QTest::addRow("%s, the supply's readings", language)
            << russian << 3 << 0x26 << true << 0 << true << supply << values;
        // The gateway fails in the serial number read: the serial goes, the supply's read-outs stay.
        QTest::addRow("%s, the gateway's object read", language)
            << russian << 1 << 0x18 << true << 0 << true << values << supply;
        // M1 fails in a values poll (a family whose values read through M1; its answer as the worker sends it).
        QTest::addRow("%s, M1 in a values poll", language)
            << russian << 4 << 0x41 << false << 2 << true << values << supply;
        // The gateway says the unit did not answer: the unit's, its values the handler's own.
        QTest::addRow("%s, the unit silent", language)
            << russian << 1 << 0x18 << false << int('T') << false << QStringList() << (values + supply);
    }
}

void TestWindowStandFaults::aFailedPollIsSaidAsTheStands()
{
    QFETCH(bool, russian);
    QFETCH(int, address);
    QFETCH(int, code);
    QFETCH(bool, injected);
    QFETCH(int, letter);
    QFETCH(bool, stands);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, kept);
    const testsupport::RussianTexts texts(russian);
    QVERIFY(texts.Loaded());

    QVERIFY(OpenPolling() != nullptr);
    auto* serial = Widget<QLineEdit>(QStringLiteral("lineEditSerial"));
    auto* current = Widget<QLineEdit>(QStringLiteral("lineEdit_current"));
    auto* canLamp = Widget<QLedIndicator>(QStringLiteral("CANState"));
    auto* errorLine = Widget<QLabel>(QStringLiteral("ErrLabel"));
    QVERIFY(serial != nullptr && current != nullptr && canLamp != nullptr && errorLine != nullptr);
    // Both polls answer: the unit's serial number and the supply's readings stand.
    QTRY_VERIFY_WITH_TIMEOUT(serial->text() == QString::number(kSerial) && !current->text().isEmpty(), 30000);

    const uint8_t bytes[2] = {static_cast<uint8_t>(code), static_cast<uint8_t>(letter)};
    // The unit's silence is the gateway's whole letter answer [0x18, 'T'], as the module class raises it.
    const ORV_Exception error = !injected && letter == 'T'
                                    ? ORV_Exception::IncompleteAnswer(static_cast<uint8_t>(address), bytes, 2, true)
                                    : ORV_Exception(kFailedExchange, static_cast<uint8_t>(address), bytes);
    if (injected) {
        StandSim_InjectFault(address, code, StandSimFaultStatus, kFailedExchange, kUntilCleared);
    } else {
        // What the worker sends for it (tests/units/tst_handlerfaults.cpp holds the worker's side).
        Answer(protocol::StandErrorAnswer(error, ErrorSource::Values));
        // Taken at once: the readings it could not take are gone now. The real poll goes on and may
        // answer again before the line is looked at below, as the stand would after a one-off failure.
        for (const QString& name : gone)
            QVERIFY2(Widget<QLineEdit>(name)->text().isEmpty(), qPrintable(name + ": " + Widget<QLineEdit>(name)->text()));
    }
    const QString expected = ExpectedStart(error, stands);
    QTRY_VERIFY2_WITH_TIMEOUT(errorLine->text().startsWith(expected),
                              qPrintable(errorLine->text() + QStringLiteral(" | ") + expected), 30000);
    // One line: no protocol word, no numbers without words.
    const QString shown = errorLine->text().mid(LastError().size());
    QVERIFY2(!shown.contains(QLatin1String("ERROR")), qPrintable(shown));
    QVERIFY2(!shown.startsWith(QCoreApplication::translate("ORVThread", "Error status ")), qPrintable(shown));
    // The longer line wraps inside the window, which still fits the bench's screen.
    QApplication::processEvents();
    const QString outside = testsupport::OutsideArea(window.get(), testsupport::BenchScreen());
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    // Said in the window's language.
    const QString standFailed = russian ? QStringLiteral("Отказал стенд, а не блок") : QStringLiteral("The stand failed, not the unit");
    QCOMPARE(shown.startsWith(standFailed), stands);

    // The readings the failed poll could not take are gone, the others stand (a failing poll of the
    // stand repeats: they stay gone through the next ones).
    if (injected)
        QTest::qWait(50);
    for (const QString& name : injected ? gone : QStringList())
        QVERIFY2(Widget<QLineEdit>(name)->text().isEmpty(), qPrintable(name + ": " + Widget<QLineEdit>(name)->text()));
    for (const QString& name : kept)
        QVERIFY2(!Widget<QLineEdit>(name)->text().isEmpty(), qPrintable(name));
    // The lamp of the unit's bus does not say the unit silent for a stand that failed.
    if (stands && gone == QStringList{"lineEditSerial"})
        QVERIFY(canLamp->getCurrentMode() != QLedIndicator::ModeError);

    // The stand answers again: so do the readings.
    StandSim_ClearFaults();
    QTRY_VERIFY_WITH_TIMEOUT(serial->text() == QString::number(kSerial) && !current->text().isEmpty(), 30000);
    QCOMPARE(canLamp->getCurrentMode(), int(QLedIndicator::ModeOn));
}

QTEST_MAIN(TestWindowStandFaults)
#include "tst_windowstandfaults.moc"
