// The windows after a switch-off that failed and then one that went through: the main window's last
// message line, its CAN picture, its current reading and its Connect and Disconnect buttons, and a manual
// window's supply switch and status row. The simulated stand's supply refuses every command while the
// row fails the switch-off, and answers again for the retry. And the BDM loader's close with the
// supply refusing: the loader names the supply and what it did, and the main window's line is the
// program's language, with its full stops.

#include "tests/app/modalwatch.h"
#include "tests/app/stuckconnection.h"

#include "stand/supplyrecord.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/switchwatch.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

using namespace apptest;
using namespace mainwindowtest;

namespace {

const char kRefused[] = "The unit's supply could not be switched off.";
const char kTryAgain[] = "Press Disconnect to try again.";
const char kSwitchedOffNow[] = "The unit's supply is switched off now.";
const char kLeftOnPicture[] = ":/img/block_32.png";
const char kClosedPicture[] = ":/img/Close.png";

// How the row's switch-off fails.
enum class Fail {
    // The main window's Disconnect.
    Disconnect,
    // A manual window's close, its supply switch on.
    ManualClose,
    // A manual window's "ВЫКЛ", refused, and its close before the window has shown that.
    ManualOffThenClose,
    // A manual window's "ВЫКЛ" still waiting for its worker when the close drops it; the close's own
    // switch-off is what fails.
    ManualOffDroppedByTheClose,
    // A manual window's "ВЫКЛ", refused, then pressed again with the supply answering; then its close.
    ManualOffTwice,
};

void RefuseEverySupplyCommand()
{
    StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 1, -1);
}

// "on" or "off": the manual window's supply switch.
QString SwitchText(QWidget* manual)
{
    auto* on = manual->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on"));
    return on == nullptr ? QStringLiteral("none") : on->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
}

QString StatusRow(QWidget* manual)
{
    auto* label = manual->findChild<QLabel*>(QStringLiteral("ErrLabel"));
    return label == nullptr ? QString() : label->text();
}

// What a manual window showed: its switch from the start of its close to its warning ("on", "off", or
// "on, off" when it changed meanwhile), and at the warning; its status row after each "ВЫКЛ"; each
// moment from its open on that its switch read "off" while the stand had not confirmed the supply off.
struct ManualSeen {
    QStringList during;
    QStringList offUnconfirmed;
    QString atWarning;
    QString warning;
    QStringList afterOff;
    QStringList switchAfterOff;
    bool opened = false;
};

} // namespace

class TestSupplyRetry : public QObject, protected StuckConnectionFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        if (!testsupport::CurrentFunctionInThisShard(*this))
            QSKIP("another share's");
        OpenIn(work);
    }
    void cleanup() { CloseAndSwitchOff(); }

    void theWindowsSayWhatIsTrueAfterARetry_data();
    void theWindowsSayWhatIsTrueAfterARetry();
    void theBdmLoadersCloseNamesTheSupply_data();
    void theBdmLoadersCloseNamesTheSupply();

private:
    QString LastLine()
    {
        const QStringList lines = Messages().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.value(lines.size() - 1);
    }
    // The main window's picture beside "CAN", its current and its buttons.
    QString Indicators()
    {
        return QStringLiteral("picture: %1 | current: '%2' | Connect %3 | Disconnect %4")
            .arg(CanPicture(), Field("lineEdit_amper")->text(), Button("butConnectBlock")->isEnabled() ? "on" : "off",
                 Button("DisconnectButton")->isEnabled() ? "on" : "off");
    }
    // Opens the manual window of the connected unit, switches its supply on (48 V on channel 1) and
    // fails its switch-off as the row says; then closes it, answering its warning.
    void RunManualWindow(Fail fail, ManualSeen* seen);

    QTemporaryDir work;
};

void TestSupplyRetry::RunManualWindow(Fail fail, ManualSeen* seen)
{
    QPointer<QWidget> manual;
    // At its warning, which is modal and stays until answered: what its switch shows.
    QTimer look;
    look.setInterval(2);
    QObject::connect(&look, &QTimer::timeout, [&manual, seen] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (manual != nullptr && seen->warning.isEmpty()) {
                seen->atWarning = SwitchText(manual);
                seen->warning = box->text();
            }
            box->accept();
        }
    });
    // The switch as it tells each change, from the window's open on: never "off" before the stand has
    // the supply off; and while the window closes (a closing window has its controls greyed; its status
    // row may meanwhile say a worker's error), what it reads, so that a switch shown "off" for a moment
    // is seen (a timer's look could fall between).
    bool closing = false;
    testsupport::SupplySwitchWatch switchWatch;
    const auto noteDuringTheClose = [&manual, &closing, &switchWatch, seen] {
        seen->offUnconfirmed = switchWatch.offUnconfirmed;
        if (!closing || manual == nullptr || !manual->isVisible() || switchWatch.Enabled())
            return;
        const QString now = SwitchText(manual);
        if (seen->during.isEmpty() || seen->during.last() != now)
            seen->during << now;
    };
    const auto turnOff = [&manual] {
        manual->findChild<QAbstractButton*>(QStringLiteral("radio_turn_off"))->click();
    };
    // The window's own watch of its "ВЫКЛ" has said what the record holds.
    const auto noteOff = [&manual, seen](const QString& status) {
        QVERIFY2(QTest::qWaitFor([&] { return StatusRow(manual).startsWith(status); }, 20000),
                 qPrintable(StatusRow(manual)));
        seen->afterOff << StatusRow(manual);
        seen->switchAfterOff << SwitchText(manual);
    };
    WhenModal(
        [&](QWidget* modal) {
            manual = modal;
            seen->opened = true;
            switchWatch.Watch(modal, noteDuringTheClose);
            modal->findChild<QAbstractButton*>(QStringLiteral("radio_turn_on"))->click();
            QVERIFY2(QTest::qWaitFor([] { return SuppliedOnChannel1(); }, 20000), qPrintable(testsupport::SupplyState()));
            switch (fail) {
            case Fail::ManualClose:
                RefuseEverySupplyCommand();
                break;
            case Fail::ManualOffThenClose: {
                RefuseEverySupplyCommand();
                turnOff();
                // The refusal reaches the record, but the window handles nothing meanwhile: its close
                // comes before it has shown that.
                const QDeadlineTimer deadline(20000);
                while (!supplyrecord::LeftOn() && !deadline.hasExpired())
                    QThread::msleep(1);
                QVERIFY(supplyrecord::LeftOn());
                break;
            }
            case Fail::ManualOffDroppedByTheClose: {
                // The worker is held in a supply reading while "ВЫКЛ" and the close reach it: the close
                // drops the voltage that waits, and its own switch-off is refused.
                const int hits = StandSim_FaultHits();
                StandSim_InjectFault(kSupply, kReadCurrents, StandSimFaultDelay, testsupport::StandDelayLasting(500), 1);
                QVERIFY(QTest::qWaitFor([hits] { return StandSim_FaultHits() > hits; }, 20000));
                RefuseEverySupplyCommand();
                turnOff();
                QVERIFY(!supplyrecord::LeftOn());
                break;
            }
            case Fail::ManualOffTwice:
                RefuseEverySupplyCommand();
                turnOff();
                noteOff(QLatin1String(kRefused));
                StandSim_ClearFaults();
                turnOff();
                noteOff(QStringLiteral("Last error: none."));
                break;
            case Fail::Disconnect:
                break;
            }
            closing = true;
            noteDuringTheClose();
            look.start();
            modal->close();
        },
        30000);
    Button("pushButton_manual")->click();
    look.stop();
}

void TestSupplyRetry::theWindowsSayWhatIsTrueAfterARetry_data()
{
    QTest::addColumn<int>("fail");
    // The manual window's switch during its close and at its warning; empty where the row does not
    // look (the record holds nothing yet when such a close begins).
    QTest::addColumn<QStringList>("during");
    QTest::addColumn<QString>("atWarning");
    const QStringList on{QStringLiteral("on")};
    QTest::newRow("Disconnect") << int(Fail::Disconnect) << QStringList() << QString();
    QTest::newRow("a manual window's close") << int(Fail::ManualClose) << on << "on";
    QTest::newRow("ВЫКЛ refused, the close before it is shown") << int(Fail::ManualOffThenClose) << on << "on";
    QTest::newRow("ВЫКЛ dropped by the close, whose switch-off is refused")
        << int(Fail::ManualOffDroppedByTheClose) << QStringList() << "on";
    // The window's own retry: the main window hears of nothing left on.
    QTest::newRow("ВЫКЛ refused, then answered") << int(Fail::ManualOffTwice) << QStringList() << QString();
}

void TestSupplyRetry::theWindowsSayWhatIsTrueAfterARetry()
{
    QFETCH(int, fail);
    QFETCH(QStringList, during);
    QFETCH(QString, atWarning);
    window->show();
    Connect();
    const int before = Messages().size();
    ManualSeen seen;
    if (Fail(fail) == Fail::Disconnect) {
        RefuseEverySupplyCommand();
        Button("DisconnectButton")->click();
    } else {
        RunManualWindow(Fail(fail), &seen);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(seen.opened);
        QVERIFY2(seen.offUnconfirmed.isEmpty(), qPrintable(seen.offUnconfirmed.join(QStringLiteral(" / "))));
        if (!during.isEmpty())
            QCOMPARE(seen.during, during);
        if (!atWarning.isEmpty()) {
            QCOMPARE(seen.atWarning, atWarning);
            QVERIFY2(seen.warning.startsWith(QLatin1String(kRefused)), qPrintable(seen.warning));
        }
    }
    qInfo("%s: manual switch during the close %s, at its warning %s", QTest::currentDataTag(),
          qPrintable(seen.during.join(QStringLiteral(", "))), qPrintable(seen.atWarning));

    if (Fail(fail) == Fail::ManualOffTwice) {
        // The window's status row and switch after each "ВЫКЛ": left on (the switch back on), then off.
        QCOMPARE(seen.switchAfterOff, (QStringList{"on", "off"}));
        QVERIFY2(seen.afterOff.value(0).startsWith(QLatin1String(kRefused)), qPrintable(seen.afterOff.join(" / ")));
        QCOMPARE(seen.afterOff.value(1), QStringLiteral("Last error: none."));
        QVERIFY(!supplyrecord::LeftOn());
        QVERIFY2(!Messages().mid(before).contains(QLatin1String(kRefused)), qPrintable(Messages().mid(before)));
        QCOMPARE(CanPicture(), QLatin1String(kClosedPicture));
        QVERIFY(!Button("DisconnectButton")->isEnabled());
        return;
    }

    // Failed: the unit is shown neither connected nor off, and the last line says so in red.
    QVERIFY2(supplyrecord::LeftOn(), qPrintable(testsupport::SupplyState()));
    QVERIFY2(SuppliedOnChannel1(), qPrintable(testsupport::SupplyState()));
    const QString failedLine = LastLine();
    QVERIFY2(failedLine.startsWith(QLatin1String(kRefused)) && failedLine.endsWith(QLatin1String(kTryAgain)),
             qPrintable(failedLine));
    QCOMPARE(LineColour(QLatin1String(kTryAgain)), QColor(Qt::red));
    const QString failedIndicators = Indicators();
    QCOMPARE(failedIndicators, QStringLiteral("picture: %1 | current: '' | Connect on | Disconnect on").arg(kLeftOnPicture));

    // The supply answers again: one Disconnect switches off, and the last line says so.
    StandSim_ClearFaults();
    Button("DisconnectButton")->click();
    QVERIFY2(!supplyrecord::LeftOn(), qPrintable(supplyrecord::Current().problem));
    QVERIFY2(testsupport::SupplyFeedsNothing(), qPrintable(testsupport::SupplyState()));
    QCOMPARE(LastLine(), QLatin1String(kSwitchedOffNow));
    QCOMPARE(Indicators(), QStringLiteral("picture: %1 | current: '' | Connect on | Disconnect off").arg(kClosedPicture));
    qInfo("%s: failed: %s; retried: %s | %s", QTest::currentDataTag(), qPrintable(failedIndicators),
          qPrintable(LastLine()), qPrintable(Indicators()));
    // Said once: a Disconnect with nothing left on adds no second line.
    Button("butConnectBlock")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_nodeID")->text().isEmpty(), 20000);
    Button("DisconnectButton")->click();
    QCOMPARE(Messages().count(QLatin1String(kSwitchedOffNow)), 1);
}

void TestSupplyRetry::theBdmLoadersCloseNamesTheSupply_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("value");
    // What the loader says after "…при закрытии окна: ", and what the main window's line says
    // happened: the stand error of a library status that failed; with its success (0), what the
    // supply did.
    QTest::addColumn<QString>("loaderSays");
    QTest::addColumn<QString>("recorded");
    const int bdmSwitch = 0x0D;
    const QString noAnswer = QStringLiteral("Power supply (M2), address 3: no answer to command 13, 0.");
    // The supply's failure is the stand's, said in the one sentence with its numbers.
    const QString stand = QStringLiteral("The stand failed, not the unit: its module Power supply (M2) (address 3) %1. "
                                         "Error status %2; address 3 (Power supply (M2)); error code %3.");
    const QString noWholeAnswer = QStringLiteral("gave no whole answer to the command");
    // Nothing came back: the library's read error, as the module classes' exchange sees silence.
    const QString silent = QStringLiteral("did not complete the exchange (status 7)");
    QTest::newRow("every command refused") << -1 << int(StandSimFaultStatus) << 1
                                           << stand.arg(silent).arg(7).arg("78, 0") << noAnswer;
    QTest::newRow("the switch refused") << bdmSwitch << int(StandSimFaultStatus) << 1
                                        << stand.arg(silent).arg(7).arg("13, 0") << noAnswer;
    QTest::newRow("the switch not taken")
        << bdmSwitch << int(StandSimFaultWriteStatus) << 6
        << stand.arg("did not complete the exchange (status 6)").arg(6).arg("13, 0")
        << stand.arg("did not complete the exchange (status 6)").arg(6).arg("13, 0");
    QTest::newRow("the switch answered as another command")
        << bdmSwitch << int(StandSimFaultWrongEcho) << 0 << stand.arg(noWholeAnswer).arg(0).arg("242, 13")
        << "Power supply (M2), address 3: command 13, 0 not confirmed (the answer was not its own).";
}

void TestSupplyRetry::theBdmLoadersCloseNamesTheSupply()
{
    QFETCH(int, command);
    QFETCH(int, fault);
    QFETCH(int, value);
    QFETCH(QString, loaderSays);
    QFETCH(QString, recorded);
    window->show();
    Field("lineEdit_serialNumber")->setText(QLatin1String(kSerial));
    Field("lineEdit_nodeID")->setText(QStringLiteral("11"));
    {
        // The BDM supply on, then the loader's close with the supply failing it.
        ModalWatch watch(QMessageBox::No, [command, fault, value](QWidget* modal) {
            if (auto* onBdm = modal->findChild<QCheckBox*>(QStringLiteral("checkBox_OnBDM"))) {
                onBdm->setChecked(true);
                StandSim_InjectFault(kSupply, command, fault, value, -1);
            }
        });
        Action("actionBDMLoader")->trigger();
        QCOMPARE(watch.windows, QStringList{QStringLiteral("DialogBDM")});
        const QString box = QStringLiteral("Не удалось отключить питание блока. Питание Блока от BDM не выключено при "
                                           "закрытии окна: %1 Блок может оставаться под напряжением: отключите "
                                           "питание на стенде.")
                                .arg(loaderSays);
        QCOMPARE(watch.boxes, QStringList{box});
    }
    QCOMPARE(supplyrecord::Current().parts, int(supplyrecord::BdmSupply));
    // One language, and every sentence closed by its full stop.
    const QString line = QStringLiteral("The unit's supply could not be switched off. %1 The unit may still be powered: "
                                        "switch the supply off at the stand. Press Disconnect to try again.")
                             .arg(recorded);
    const QStringList lines = Messages().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(lines.size() - 1), line);
    QVERIFY(!line.contains(QRegularExpression(QStringLiteral("\\p{Cyrillic}"))));
    qInfo("%s: %s", QTest::currentDataTag(), qPrintable(line));

    StandSim_ClearFaults();
    Button("DisconnectButton")->click();
    QVERIFY(!supplyrecord::LeftOn());
    QCOMPARE(testsupport::ModuleState(kSupply, "bdm"), testsupport::Bytes({0}));
    QCOMPARE(Messages().split(QLatin1Char('\n'), Qt::SkipEmptyParts).last(), QLatin1String(kSwitchedOffNow));
}

ORV_APP_TEST_MAIN(TestSupplyRetry, "en_US.UTF-8")

#include "tst_supplyretry.moc"
