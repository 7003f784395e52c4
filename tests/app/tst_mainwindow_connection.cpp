// The main window's stand connection: the stand thread's answers, supply readings and voltage
// changes, Connect and Disconnect through the real stand thread, the serial number prompt and the
// busy indicator.

#include "tests/app/mainwindowfixture.h"

#include "operations/standprotocol.h"
#include "stand/orv_exception.h"
#include "stand/orv_library.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/standsim.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextCursor>
#include <QTimer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>

#include <memory>

using namespace apptest;
using namespace mainwindowtest;

class TestMainWindowConnection : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private:
    // Connects through the real stand thread to the simulated stand and waits for the answer
    // (Connect clears the node id; the answer fills it with a number or "--").
    void ConnectTo(const QString& serial)
    {
        Field("lineEdit_serialNumber")->setText(serial);
        Find<QPushButton>(window.get(), "butConnectBlock")->click();
        QCOMPARE(Field("lineEdit_nodeID")->text(), QString());
        QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_nodeID")->text().isEmpty(), 20000);
    }

private slots:
    void init() { Open(); }
    void cleanup() { Close(); }

    void answersOfTheStandThread_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("logLine");

        QTest::newRow("unit found") << "CONNECT_BLOCK 5 BGARN22 1.07" << "5" << "BGARN22" << "1.07"
                                    << ":/img/tick_32.png" << true << "";
        QTest::newRow("unit not found") << "CONNECT_BLOCK -- -- --" << "--" << "--" << "--" << ":/img/Close.png" << false
                                        << "No unit with serial number 4711 answered.";
        // A node answered but told no name: no unit to test, said as the run says it.
        QTest::newRow("name not read") << "CONNECT_BLOCK 12 -- 0" << "12" << "--" << "0" << ":/img/Close.png" << false
                                       << "The unit with serial number 4711 answered, but its name could not be read.";
        QTest::newRow("answer cut short") << "CONNECT_BLOCK 7 BGARN22" << "--" << "--" << "--" << ":/img/Close.png"
                                          << false << "No unit with serial number 4711 answered.";
        // What failed, without the protocol's word: a stand error in the one sentence of the stand's
        // failure with its numbers beside it; the thread's own words as it wrote them.
        const uint8_t supplyBytes[2] = {34, 1};
        QTest::newRow("stand error")
            << standprotocol::StandErrorAnswer(ORV_Exception(7, 3, supplyBytes), standprotocol::ErrorSource::Command)
            << "" << "" << "" << ":/img/Close.png" << false
            << "The stand failed, not the unit: its module Power supply (M2) (address 3) did not complete the exchange "
               "(status 7). Error status 7; address 3 (Power supply (M2)); error code 34, 1.";
        // The gateway's 'T' is the unit's silence only in its whole letter answer, as the thread judged it.
        const uint8_t silent[2] = {0x18, 'T'};
        const QString silentNumbers = "Error status 0; address 1 (Gateway CAN (M2)); error code 24, 84.";
        QTest::newRow("the unit silent through the gateway")
            << standprotocol::StandErrorAnswer(ORV_Exception::IncompleteAnswer(1, silent, 2, true),
                                               standprotocol::ErrorSource::Command)
            << "" << "" << "" << ":/img/Close.png" << false
            << "The exchange with the unit through the module Gateway CAN (M2) (address 1) failed. " + silentNumbers;
        QTest::newRow("a 'T' in an answer cut short")
            << standprotocol::StandErrorAnswer(ORV_Exception::IncompleteAnswer(1, silent, 4, false),
                                               standprotocol::ErrorSource::Command)
            << "" << "" << "" << ":/img/Close.png" << false
            << "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) gave no whole answer to the "
               "command. " + silentNumbers;
        // The thread's numbers without their fields name no module: the words as they came.
        QTest::newRow("numbers alone") << "ERROR Error status 7; address 3 (Power supply (M2)); error code 34, 1."
                                       << "" << "" << "" << ":/img/Close.png" << false
                                       << "Error status 7; address 3 (Power supply (M2)); error code 34, 1.";
        QTest::newRow("refused command") << "ERROR 7 3 PowerSupply 0x22 0x01" << "" << "" << "" << ":/img/Close.png"
                                         << false << "7 3 PowerSupply 0x22 0x01";
        QTest::newRow("other answer") << "TEST VALUES 1 2" << "" << "" << "" << ":/img/info_32.png" << false << "";
        // What a unit says is shown as it is, not taken for markup.
        QTest::newRow("a name like a tag") << "CONNECT_BLOCK 5 <b>GA 1.07" << "5" << "<b>GA" << "1.07" << ":/img/tick_32.png"
                                           << true << "There is no automatic test for <b>GA.";
        QTest::newRow("a name with entities") << "CONNECT_BLOCK 5 <i>GA&amp;1&lt;</i> 1.07" << "5" << "<i>GA&amp;1&lt;</i>" << "1.07"
                                              << ":/img/tick_32.png" << true << "There is no automatic test for <i>GA&amp;1&lt;</i>.";
    }

    void answersOfTheStandThread()
    {
        QFETCH(QString, answer);
        QFETCH(QString, nodeId);
        QFETCH(QString, deviceName);
        QFETCH(QString, version);
        QFETCH(QString, picture);
        QFETCH(bool, stored);
        QFETCH(QString, logLine);

        Field("lineEdit_serialNumber")->setText(QStringLiteral("4711"));
        window->main_in_data(answer);

        QCOMPARE(Field("lineEdit_nodeID")->text(), nodeId);
        QCOMPARE(Field("lineEdit_device_name")->text(), deviceName);
        QCOMPARE(Field("lineEdit_softVersion")->text(), version);
        QCOMPARE(LabelImage(Find<QLabel>(window.get(), "label_CAN")), Picture(picture.toLatin1().constData()));
        QCOMPARE(HasKey(settingsscope::kLastDeviceName), stored);
        if (stored) {
            QCOMPARE(StoredValue(settingsscope::kLastSerialNumber).toString(), QStringLiteral("4711"));
            QCOMPARE(StoredValue(settingsscope::kLastNodeID).toString(), nodeId);
            QCOMPARE(StoredValue(settingsscope::kLastDeviceName).toString(), deviceName);
        }
        const QString log = Find<QTextEdit>(window.get(), "textEdit_log")->toPlainText();
        QCOMPARE(log, logLine);
        if (answer.startsWith(QLatin1String("CONNECT_BLOCK ")) || answer.startsWith(QLatin1String("ERROR ")))
            QVERIFY(Find<QPushButton>(window.get(), "DisconnectButton")->isEnabled());
        // The placeholder "--" names no unit: neither launch is offered for it.
        if (deviceName == QLatin1String("--")) {
            QVERIFY(!Button("pushButton_manual")->isEnabled());
            QVERIFY(!Button("AutotestButton")->isEnabled());
        }
    }

    void unknownSerialClearsTheOldUnitAndSaysNoUnitAnswered()
    {
        QVERIFY(testsupport::OpenStand());
        // The previous unit's fields and messages.
        window->main_in_data(QStringLiteral("CONNECT_BLOCK 11 BGARN22 2.10"));
        window->main_in_data(QStringLiteral("INFO_PS 0.12 5.8"));
        QVERIFY(Button("AutotestButton")->isEnabled());
        Find<QTextEdit>(window.get(), "textEdit_log")->append(QStringLiteral("old message"));

        QStringList progress;
        // The window lives on to the cleanup, whose end may still say something: the listening ends here.
        QObject listening;
        connect(window->statusBar(), &QStatusBar::messageChanged, &listening,
                [&progress](const QString& text) { progress << text; });
        Field("lineEdit_serialNumber")->setText(QStringLiteral("987654"));
        Button("butConnectBlock")->click();
        // Cleared at the start of the search; nothing can be launched while it runs.
        QCOMPARE(Field("lineEdit_device_name")->text(), QString());
        QCOMPARE(Field("lineEdit_softVersion")->text(), QString());
        QCOMPARE(Field("lineEdit_amper")->text(), QString());
        QVERIFY(!Button("AutotestButton")->isEnabled());
        QVERIFY(!Button("pushButton_manual")->isEnabled());
        QVERIFY(TestButtons().first()->isHidden());

        QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_nodeID")->text().isEmpty(), 60000);
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("--"));
        QVERIFY(Messages().endsWith(QLatin1String("No unit with serial number 987654 answered.")));
        QVERIFY(progress.contains(QStringLiteral("Searching for the unit with serial number 987654: attempt 1 of 14")));
        QVERIFY(progress.contains(QStringLiteral("Searching for the unit with serial number 987654: attempt 14 of 14")));
        QCOMPARE(window->statusBar()->currentMessage(), QString());
        // The old message is kept, greyed, and the new one stands in the pane's own colour.
        auto* pane = Find<QTextEdit>(window.get(), "textEdit_log");
        QTextCursor first(pane->document());
        first.movePosition(QTextCursor::NextCharacter);
        QCOMPARE(first.charFormat().foreground().color(), pane->palette().color(QPalette::Disabled, QPalette::Text));
        QTextCursor last(pane->document());
        last.movePosition(QTextCursor::End);
        QVERIFY(last.charFormat().foreground().color() != pane->palette().color(QPalette::Disabled, QPalette::Text));
        Button("DisconnectButton")->click();
    }

    // A Disconnect while another program holds the exchange log's lock: the connection's last log
    // lines wait for it, and the window stays painted meanwhile and says what it waits for.
    void disconnectWhileAnotherProgramHoldsTheLogSaysWhatItWaitsFor()
    {
        const QString waiting = QStringLiteral("Waiting for another program to release the exchange log...");
        QTemporaryDir folder;
        QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
        QVERIFY(testsupport::OpenStand());
        Acquire(QStringLiteral("1001"));
        testsupport::HeldFileLock held(QStringLiteral("logs/eventlog.txt"), 7500);
        if (!held.Held())
            QSKIP(qPrintable(held.Why()));
        QStringList said;
        // The window lives on to the cleanup, whose end may still say something: the listening ends here.
        QObject listening;
        connect(window->statusBar(), &QStatusBar::messageChanged, &listening, [&](const QString& text) {
            said << text;
            if (text == waiting)
                held.Release();
        });
        Button("DisconnectButton")->click();
        QVERIFY2(said.contains(waiting), qPrintable(said.join(QLatin1Char('|'))));
        QCOMPARE(window->statusBar()->currentMessage(), QString());
        QFile log(QStringLiteral("logs/eventlog.txt"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromLocal8Bit(log.readAll()).contains(QLatin1String("Program terminated, ")));
    }

    void disconnectCutsASearchShortAndSwitchesTheUnitOff()
    {
        QVERIFY(testsupport::OpenStand());
        QStringList progress;
        // The window lives on to the cleanup, whose end may still say something: the listening ends here.
        QObject listening;
        connect(window->statusBar(), &QStatusBar::messageChanged, &listening,
                [&progress](const QString& text) { progress << text; });
        Field("lineEdit_serialNumber")->setText(QStringLiteral("987654"));
        Button("butConnectBlock")->click();
        QTRY_VERIFY_WITH_TIMEOUT(progress.contains(QStringLiteral(
                                     "Searching for the unit with serial number 987654: attempt 2 of 14")),
                                 20000);
        StandSim_ClearTrace();
        Button("DisconnectButton")->click();
        QVERIFY(testsupport::PayloadsTo(3).contains(testsupport::Bytes({0x21, 3, 0, 1, 2})));
        QVERIFY(Button("butConnectBlock")->isEnabled());
        QVERIFY(!Button("DisconnectButton")->isEnabled());
        QCOMPARE(Field("lineEdit_amper")->text(), QString());
        QVERIFY(!Messages().contains(QLatin1String("answered.")));
    }

    // However a search ends, the messages and the status bar say what happened: a search cut short by
    // Disconnect or by a launch that takes the stand says that it stopped, naming the serial number it
    // looked for; one that ended with its answer or a stand error is not called stopped afterwards.
    void aSearchSaysHowItEnded_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("end"); // "Disconnect", "module info", or Disconnect after "answer" or "stand error"
        QTest::addColumn<bool>("stopped");

        // No unit has serial 124: its search runs all fourteen attempts unless stopped.
        QTest::newRow("wrong serial, Disconnect") << "124" << "Disconnect" << true;
        QTest::newRow("wrong serial, module info") << "124" << "module info" << true;
        QTest::newRow("found, then Disconnect") << "1001" << "answer" << false;
        QTest::newRow("stand error, then Disconnect") << "1001" << "stand error" << false;
    }

    void aSearchSaysHowItEnded()
    {
        QFETCH(QString, serial);
        QFETCH(QString, end);
        QFETCH(bool, stopped);
        QVERIFY(testsupport::OpenStand());
        if (end == QLatin1String("stand error"))
            StandSim_InjectFault(3, 0x22, StandSimFaultStatus, 9, 1);
        QStringList progress;
        // The window lives on to the cleanup, whose end may still say something: the listening ends here.
        QObject listening;
        connect(window->statusBar(), &QStatusBar::messageChanged, &listening,
                [&progress](const QString& text) { progress << text; });

        Field("lineEdit_serialNumber")->setText(serial);
        Button("butConnectBlock")->click();
        // The field may change while the search runs; the search is for what it held at Connect.
        Field("lineEdit_serialNumber")->setText(QStringLiteral("4711"));
        if (end == QLatin1String("answer")) {
            QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_nodeID")->text().isEmpty(), 20000);
        } else if (end == QLatin1String("stand error")) {
            QTRY_VERIFY_WITH_TIMEOUT(Messages().contains(QLatin1String("The stand failed, not the unit: its module Power "
                                                                       "supply (M2) (address 3) did not complete the "
                                                                       "exchange (status 9). Error status 9; address 3")),
                                     20000);
            // The failed search holds the launches no longer.
            QVERIFY(Button("pushButton_manual")->isEnabled());
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(progress.contains("Searching for the unit with serial number " + serial
                                                       + ": attempt 2 of 14"),
                                     20000);
        }
        if (end == QLatin1String("module info")) {
            auto seen = CloseNextModal(30000);
            Action("actionORV_module_info")->trigger();
            QVERIFY(seen->seen);
        } else {
            Button("DisconnectButton")->click();
        }

        const QString said = "The search for the unit with serial number " + serial + " was stopped.";
        QCOMPARE(Messages().count(said), stopped ? 1 : 0);
        QVERIFY2(!Messages().contains(QLatin1String("4711")), qPrintable(Messages()));
        if (end == QLatin1String("Disconnect")) {
            QCOMPARE(window->statusBar()->currentMessage(), said);
            // Progress still on its way from the ended search does not overwrite that.
            QMetaObject::invokeMethod(window.get(), "ShowSearchProgress", Q_ARG(int, 5), Q_ARG(int, 14));
            QCOMPARE(window->statusBar()->currentMessage(), said);
        }
        QVERIFY(Button("butConnectBlock")->isEnabled());
        QVERIFY(!Button("DisconnectButton")->isEnabled());
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        StandSim_ClearFaults();
    }

    // Whatever ends the unit's connection switches its supply off, and the window then shows nothing
    // of it as live: no reading, Connect offered and Disconnect greyed, the closed CAN picture, and a
    // voltage change sent nowhere. What identifies the unit stays, but under a type it contradicts.
    void aSwitchedOffUnitIsNotShownLive_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("nodeId");

        // BGARN22, serial 1001, NodeID 11.
        QTest::newRow("manual window closed") << "manual" << "BGARN22" << "11";
        QTest::newRow("automatic test ended") << "automatic" << "BGARN22" << "11";
        QTest::newRow("identified as another type") << "another type" << "BHUMRA3" << "";
    }

    void aSwitchedOffUnitIsNotShownLive()
    {
        QFETCH(QString, end);
        QFETCH(QString, deviceName);
        QFETCH(QString, nodeId);
        QVERIFY(testsupport::OpenStand());
        ConnectTo(QStringLiteral("1001"));
        QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_amper")->text().isEmpty(), 10000);
        QVERIFY(Field("lineEdit_amper")->text() != QStringLiteral("0.00"));
        QCOMPARE(CanPicture(), QStringLiteral(":/img/tick_32.png"));
        QVERIFY(Button("DisconnectButton")->isEnabled());

        QString opened;
        if (end == QLatin1String("manual")) {
            FirstManualWindow(&opened);
            QCOMPARE(opened, QStringLiteral("Окно проверки BGARN-22 # 1001"));
        } else if (end == QLatin1String("automatic")) {
            // The busy indicator turns while the run's window is open; a tick is made here, not waited
            // for: a run shorter than the indicator's period would leave the picture of the release
            // before the run, and a window that forgot to clear at the end would pass unseen.
            QString busy;
            RunTest(QString(), &opened, false, [this, &busy] {
                QMetaObject::invokeMethod(window.get(), "update_CAN_info");
                busy = CanPicture();
            });
            QCOMPARE(opened, QStringLiteral("BGARN22"));
            QCOMPARE(busy, QStringLiteral("other"));
        } else {
            Choose(QStringLiteral("BHUMRA3"));
            QVERIFY(Messages().contains(QLatin1String("identified itself as BGARN22, not BHUMRA3")));
        }
        QTRY_VERIFY2_WITH_TIMEOUT(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()), 10000);

        QCOMPARE(Field("lineEdit_amper")->text(), QString());
        QVERIFY(Button("butConnectBlock")->isEnabled());
        QVERIFY(!Button("DisconnectButton")->isEnabled());
        QCOMPARE(CanPicture(), QStringLiteral(":/img/Close.png"));
        QCOMPARE(Field("lineEdit_serialNumber")->text(), QStringLiteral("1001"));
        QCOMPARE(Field("lineEdit_device_name")->text(), deviceName);
        QCOMPARE(Field("lineEdit_nodeID")->text(), nodeId);
        QSignalSpy commands(window.get(), &MainWindow::main_send_command);
        Find<QSpinBox>(window.get(), "spinBox_voltage")->setValue(30);
        QCOMPARE(commands.count(), 0);
    }

    void supplyReadingsDecideWhetherVoltageChangesAreSent()
    {
        QSignalSpy commands(window.get(), &MainWindow::main_send_command);
        auto* voltage = Find<QSpinBox>(window.get(), "spinBox_voltage");

        // Not powered: changes stay in the window.
        voltage->setValue(30);
        QCOMPARE(commands.count(), 0);

        window->main_in_data(QStringLiteral("INFO_PS 12.34 560.2"));
        QCOMPARE(Field("lineEdit_amper")->text(), QStringLiteral("12.3"));

        Find<QRadioButton>(window.get(), "SelfSupplyRadioButton")->setChecked(true);
        QCOMPARE(voltage->maximum(), 150);
        QCOMPARE(voltage->value(), 12);
        Find<QRadioButton>(window.get(), "M3SupplyRadioButton")->setChecked(true);
        QCOMPARE(voltage->maximum(), 60);
        QCOMPARE(voltage->value(), 48);
        // One command per change of value, none from the clamp of the smaller maximum.
        QStringList sent;
        for (const QList<QVariant>& call : commands)
            sent << call.at(0).toString();
        QCOMPARE(sent, (QStringList{"SET_VOLTAGE 12", "SET_VOLTAGE 48"}));

        window->main_in_data(QStringLiteral("INFO_PS 0.00 0.0"));
        QCOMPARE(Field("lineEdit_amper")->text(), QStringLiteral("0.00"));
        commands.clear();
        voltage->setValue(20);
        QCOMPARE(commands.count(), 0);
    }

    void connectToASimulatedUnit()
    {
        QVERIFY(testsupport::OpenStand());
        Field("lineEdit_nodeID")->setText(QStringLiteral("pending"));
        ConnectTo(QStringLiteral("1001"));
        QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("11"));
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
        QCOMPARE(Field("lineEdit_softVersion")->text(), QStringLiteral("2.10"));
        QCOMPARE(StoredValue(settingsscope::kLastSerialNumber).toString(), QStringLiteral("1001"));
        QCOMPARE(StoredValue(settingsscope::kLastNodeID).toString(), QStringLiteral("11"));
        QCOMPARE(StoredValue(settingsscope::kLastDeviceName).toString(), QStringLiteral("BGARN22"));

        // The supply current arrives every twentieth pass of the stand thread.
        QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_amper")->text().isEmpty(), 10000);
        QVERIFY(Field("lineEdit_amper")->text() != QStringLiteral("0.00"));

        // Disconnect switches every supply channel off before the thread ends.
        StandSim_ClearTrace();
        Find<QPushButton>(window.get(), "DisconnectButton")->click();
        QVERIFY(testsupport::PayloadsTo(3).contains(testsupport::Bytes({0x21, 3, 0, 1, 2})));
        QVERIFY(Find<QPushButton>(window.get(), "butConnectBlock")->isEnabled());

        Restart();
        QCOMPARE(Field("lineEdit_serialNumber")->text(), QStringLiteral("1001"));
        QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("11"));
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
    }

    void canLoaderWorksOnTheConnectedUnitAndAcquisitionFindsUnitsAfterIt()
    {
        // The built-in bench: the SELTA 1017 (node 39) connected and powered in this window.
        QVERIFY(testsupport::OpenStand());
        ConnectTo(QStringLiteral("1017"));
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("SELTA1"));
        const QString supply = testsupport::SupplyState();
        QVERIFY2(!testsupport::SupplyIsOff(), qPrintable(supply));

        // Opening and closing the loader without a job leaves the unit as it was.
        WhenModal([](QWidget* loader) { loader->close(); });
        Action("actionCANLoader")->trigger();
        QCOMPARE(testsupport::SupplyState(), supply);

        // A read with a wrong serial number fails, the right one succeeds, and so does programming
        // the unit; every job hands the gateway's CAN controller back switched on.
        QTemporaryDir files;
        const QString firmware = files.filePath(QStringLiteral("selta.glo"));
        QVERIFY(testsupport::WriteLines(firmware, {testsupport::S2(0x7F4000, testsupport::Counting(16)), testsupport::S9()}));
        QStringList results;
        WhenModal([&](QWidget* loader) {
            auto* serial = Find<QLineEdit>(loader, "lineEdit_Serial");
            auto* info = Find<QLabel>(loader, "label_Info");
            for (const char* number : {"4242", "1017"}) {
                serial->setText(QLatin1String(number));
                Find<QPushButton>(loader, "pushButton_ReadSerial")->click();
                results << info->text();
            }
            results << Find<QLineEdit>(loader, "lineEdit_NodeID")->text();
            WhenModal([&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog != nullptr);
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(firmware);
                static_cast<QDialog*>(dialog)->accept();
            });
            Find<QPushButton>(loader, "pushButton_OpenFile")->click();
            Find<QPushButton>(loader, "pushButton_Program")->click();
            results << info->text();
            loader->close();
        }, 30000);
        Action("actionCANLoader")->trigger();
        QCOMPARE(results, (QStringList{"The unit's NodeID could not be read", "Серийный номер и NodeID считаны!", "39", "Прошивка загружена!"}));
        QCOMPARE(testsupport::ModuleState(1, "can"), testsupport::Bytes({1}));

        // Acquisition of two units of different types, as after a fresh start.
        const QList<QPair<QString, QString>> units{{"1001", "BGARN22"}, {"1017", "SELTA1"}};
        for (const auto& unit : units) {
            Find<QPushButton>(window.get(), "DisconnectButton")->click();
            ConnectTo(unit.first);
            QCOMPARE(Field("lineEdit_device_name")->text(), unit.second);
        }
        QVERIFY(!Messages().contains(QStringLiteral("answered")));
        Find<QPushButton>(window.get(), "DisconnectButton")->click();
    }

    void connectWithSerialZeroStoresNothing()
    {
        QVERIFY(testsupport::OpenStand());
        Field("lineEdit_nodeID")->setText(QStringLiteral("pending"));
        ConnectTo(QStringLiteral("0"));
        QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("--"));
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("--"));
        QCOMPARE(Field("lineEdit_softVersion")->text(), QStringLiteral("--"));
        QVERIFY(!HasKey(settingsscope::kLastSerialNumber));
        QVERIFY(!HasKey(settingsscope::kLastDeviceName));
    }

    void connectWithoutStandSaysSo()
    {
        QVERIFY(testsupport::OpenStand());
        StandSim_InjectFault(1, -1, StandSimFaultSilence, 0, -1);
        auto seen = CloseNextModal(20000);
        Field("lineEdit_serialNumber")->setText(QStringLiteral("1001"));
        Find<QPushButton>(window.get(), "butConnectBlock")->click();
        QTRY_VERIFY_WITH_TIMEOUT(seen->seen, 20000);
        QCOMPARE(seen->text, QStringLiteral("ORV-02 connection test failed."));
        QTRY_VERIFY(Find<QPushButton>(window.get(), "butConnectBlock")->isEnabled());
        // Without a stand no search began: none is said to have stopped.
        QVERIFY2(!Messages().contains(QLatin1String("was stopped")), qPrintable(Messages()));
        StandSim_ClearFaults();
    }

    void aLibraryThatDoesNotLoadIsNamedOnce()
    {
        QVERIFY(testsupport::OpenStand());
        StandSim_FailExport("ORV_Load", 3);
        Restart();
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto seen = CloseNextModal(20000);
            Field("lineEdit_serialNumber")->setText(QStringLiteral("1001"));
            Button("butConnectBlock")->click();
            QTRY_VERIFY_WITH_TIMEOUT(seen->seen, 20000);
            QCOMPARE(seen->text, QStringLiteral("ORV-02 connection test failed."));
            QTRY_VERIFY(Button("butConnectBlock")->isEnabled());
        }
        const QString messages = Messages();
        QCOMPARE(messages.count(QLatin1String("could not be loaded")), 1);
        QVERIFY2(messages.contains(QLatin1String("libORVLibrarySTM.so could not be loaded: ORV_Load answered status 3")),
                 qPrintable(messages));
        testsupport::ResetStand();
    }

    void connectAsksForAMissingSerialNumber_data()
    {
        QTest::addColumn<QString>("answer"); // empty: cancelled
        QTest::addColumn<QString>("field");
        QTest::addColumn<bool>("reachesStand");

        QTest::newRow("cancelled") << QString() << QString() << false;
        QTest::newRow("letters refused") << "12a" << QString() << false;
        QTest::newRow("above 32 bits refused") << "4294967296" << QString() << false;
        QTest::newRow("largest serial") << "4294967295" << "4294967295" << true;
        QTest::newRow("zero") << "0" << "0" << true;
    }

    void connectAsksForAMissingSerialNumber()
    {
        QFETCH(QString, answer);
        QFETCH(QString, field);
        QFETCH(bool, reachesStand);

        QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
            .setValue(QLatin1String(settingsscope::kLastSerialNumber), QStringLiteral("1234"));
        Field("lineEdit_serialNumber")->clear();

        QSignalSpy commands(window.get(), &MainWindow::main_send_command);
        ModalChain chain;
        chain.steps << (answer.isEmpty() ? Dismiss() : AnswerText(answer));
        chain.Start();
        Find<QPushButton>(window.get(), "butConnectBlock")->click();

        QCOMPARE(chain.seen.size(), chain.steps.size());
        QCOMPARE(chain.seen.at(0).title, QStringLiteral("Device serial number request"));
        QCOMPARE(chain.seen.at(0).text, QStringLiteral("1234"));
        QCOMPARE(commands.count() > 0, reachesStand);
        if (reachesStand)
            QCOMPARE(commands.last().at(0).toString(), QStringLiteral("CONNECT_BLOCK ") + field + QStringLiteral(" 48"));
        QCOMPARE(Field("lineEdit_serialNumber")->text(), field);
        const bool refused = !answer.isEmpty() && !reachesStand;
        QCOMPARE(Find<QTextEdit>(window.get(), "textEdit_log")->toPlainText().contains(QLatin1String("4294967295")),
                 refused);
    }

    void busyIndicatorTurnsAQuarterPerTick()
    {
        auto* label = Find<QLabel>(window.get(), "label_CAN");
        const QImage redo = Picture(":/img/Redo.png");
        QMetaObject::invokeMethod(window.get(), "update_CAN_info");
        QCOMPARE(LabelImage(label), redo);
        QMetaObject::invokeMethod(window.get(), "update_CAN_info");
        QCOMPARE(LabelImage(label), redo.transformed(QTransform().rotate(90)));
        QMetaObject::invokeMethod(window.get(), "update_CAN_info");
        QCOMPARE(LabelImage(label), redo.transformed(QTransform().rotate(180)));
    }
};

ORV_APP_TEST_MAIN(TestMainWindowConnection, "en_US.UTF-8")

#include "tst_mainwindow_connection.moc"
