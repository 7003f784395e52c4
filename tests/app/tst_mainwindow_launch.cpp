// What the main window launches: the manual test window with the prompts for what is missing,
// the stand self test, the windows of later subsystems, an external loader that is missing, and the module info.

#include "tests/app/mainwindowfixture.h"

#include "platform/closequestions.h"
#include "stand/log/orv_log_saver.h"
#include "stand/orv_library.h"
#include "stand/supplyrecord.h"
#include "tests/support/exchangetold.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/threadtermination.h"
#include "tests/support/xdisplay.h"

#include <QAction>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include <memory>
#include <qpa/qwindowsysteminterface.h>

#include <signal.h>

using namespace apptest;
using namespace mainwindowtest;

class TestMainWindowLaunch : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::ForcedStops::Install(); }
    void init()
    {
        // A long table: its rows run as several tests side by side (tests/CMakeLists.txt).
        if (!testsupport::CurrentRowInThisShard())
            QSKIP("another share's row");
        Open();
    }
    void cleanup() { Close(); }

    void manualTestAsksForWhatIsMissing_data()
    {
        QTest::addColumn<QString>("deviceName");   // in the field before the launch
        QTest::addColumn<QString>("nodeId");       // in the field before the launch
        QTest::addColumn<QString>("serial");       // in the field before the launch
        QTest::addColumn<QStringList>("answers");  // "text:..", "int:..", "cancel", "close"
        QTest::addColumn<QStringList>("titles");   // of the dialogs seen
        QTest::addColumn<QString>("finalDevice");
        QTest::addColumn<QString>("finalNode");

        const QString deviceTitle = QStringLiteral("Device ID request");
        const QString nodeTitle = QStringLiteral("NodeID request");
        const QString notAvailable = QStringLiteral("Not available");
        // The BGARN window itself, titled with the unit's display name and serial number. A node given
        // by hand opens it once the serial number's unit answers there (the built-in bench's BGARN22,
        // 1001 at node 11).
        const QString bgarnWindow = QStringLiteral("Окно проверки BGARN-22 # 1001");
        QTest::newRow("name and node asked") << "" << "" << "1001" << QStringList{"text:bgarn22", "int:11", "close"}
                                             << QStringList{deviceTitle, nodeTitle, bgarnWindow} << "BGARN22" << "11";
        QTest::newRow("name cancelled") << "" << "" << "4711" << QStringList{"cancel"} << QStringList{deviceTitle} << ""
                                        << "";
        QTest::newRow("name leaving the folder") << "" << "" << "4711" << QStringList{"text:../bgarn22"}
                                                 << QStringList{deviceTitle} << "" << "";
        QTest::newRow("node cancelled") << "BKORD11" << "" << "4711" << QStringList{"cancel"} << QStringList{nodeTitle}
                                        << "BKORD11" << "";
        QTest::newRow("RONKU needs no node") << "RONKU2" << "" << "4711" << QStringList{"close"}
                                             << QStringList{"Окно проверки RONKU"} << "RONKU2" << "";
        QTest::newRow("BKORD51 needs no node") << "BKORD51" << "" << "4711" << QStringList{"close"}
                                               << QStringList{QStringLiteral("Окно проверки BKORD-51 # 4711")}
                                               << "BKORD51" << "";
        QTest::newRow("node present") << "BGARN22" << "11" << "1001" << QStringList{"close"} << QStringList{bgarnWindow}
                                      << "BGARN22" << "11";
        // The GLIM catalogue codes reach their windows, which give the stand the name with its "B"; each
        // at the node of its unit on the built-in bench (GLIMA needs none, and addresses none confirmed).
        const QList<QPair<const char*, QPair<const char*, const char*>>> glims = {
            {"GLIMA1", {"1021", "21"}}, {"GLIMB1", {"1022", "22"}}, {"GLIMC1", {"1023", "23"}}, {"GLIMD1", {"1024", "24"}}};
        for (const auto& glim : glims)
            QTest::newRow(glim.first) << glim.first << glim.second.second << glim.second.first << QStringList{"close"}
                                      << QStringList{QStringLiteral("Окно проверки GLIM-1 # ") + glim.second.first}
                                      << glim.first << glim.second.second;
    }

    void manualTestAsksForWhatIsMissing()
    {
        QFETCH(QString, deviceName);
        QFETCH(QString, nodeId);
        QFETCH(QString, serial);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, titles);
        QFETCH(QString, finalDevice);
        QFETCH(QString, finalNode);

        Field("lineEdit_device_name")->setText(deviceName);
        Field("lineEdit_nodeID")->setText(nodeId);
        Field("lineEdit_serialNumber")->setText(serial);

        ModalChain chain;
        for (const QString& answer : answers) {
            if (answer.startsWith(QLatin1String("text:")))
                chain.steps << AnswerText(answer.mid(5));
            else if (answer.startsWith(QLatin1String("int:")))
                chain.steps << AnswerInt(answer.mid(4).toInt());
            else
                chain.steps << Dismiss();
        }
        chain.Start();
        Find<QPushButton>(window.get(), "pushButton_manual")->click();
        QTRY_COMPARE_WITH_TIMEOUT(chain.seen.size(), titles.size(), 30000);

        QStringList seenTitles;
        for (const ModalChain::Step& step : chain.seen)
            seenTitles << step.title;
        QCOMPARE(seenTitles, titles);
        if (titles.first() == QLatin1String("Device ID request"))
            QCOMPARE(chain.seen.first().text, QStringLiteral("BGARN15"));
        if (titles.contains(QStringLiteral("NodeID request")))
            QCOMPARE(chain.seen.at(titles.indexOf(QStringLiteral("NodeID request"))).text, QStringLiteral("50"));
        if (titles.last() == QLatin1String("Not available"))
            QCOMPARE(chain.seen.last().text, QStringLiteral("The manual test window of ") + finalDevice
                                                 + QStringLiteral(" is not part of this build yet."));
        QCOMPARE(Field("lineEdit_device_name")->text(), finalDevice);
        QCOMPARE(Field("lineEdit_nodeID")->text(), finalNode);
    }

    void unitWindowsOpen_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("nodeId");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("title"); // empty: no window opens
        // A node entered by hand opens the window once the serial number's unit answers there: the
        // built-in bench's units at their nodes.
        QTest::newRow("BHESP") << "BHESP1" << "27" << "1027" << "Окно проверки BHESP-1 # 1027";
        QTest::newRow("TARP-4") << "BTARP41" << "" << "4711" << "Окно проверки TARP-4 (PS/2 +5В) # 4711";
        QTest::newRow("TARP-2") << "BTARP2" << "" << "4711" << "Окно проверки TARP-2 # 4711";
        QTest::newRow("BVINTA") << "BVINTA" << "" << "4711" << "Окно проверки BHOLT DORVIK-М1(RS485 +10В)";
        QTest::newRow("BMOVR, entered by hand") << "BMOVR1" << "30" << "1030" << "Окно проверки BMOVR-1 # 1030";
        QTest::newRow("RONKT") << "RONKT22" << "" << "4711" << "Окно проверки RONKT";
        // No unit of the serial number answers at the node (the bench has no RONK3): nothing opens.
        QTest::newRow("LLS by hand, no unit there") << "RONK3" << "1" << "4711" << "";
        QTest::newRow("BNIRT") << "BNIRT" << "32" << "1032" << "Окно проверки BNIRT";
        QTest::newRow("VORKA") << "BVORKA1" << "" << "4711" << "Окно проверки VORK-1 # 4711";
        QTest::newRow("VORK") << "BVORK1" << "" << "4711" << "Окно проверки VORK-1 # 4711";
        QTest::newRow("BFOSK") << "BFOSK12" << "35" << "1035" << "Окно проверки BFOSK-12 # 1035";
    }

    void unitWindowsOpen()
    {
        QFETCH(QString, deviceName);
        QFETCH(QString, nodeId);
        QFETCH(QString, serial);
        QFETCH(QString, title);
        Field("lineEdit_device_name")->setText(deviceName);
        Field("lineEdit_nodeID")->setText(nodeId);
        Field("lineEdit_serialNumber")->setText(serial);
        ModalChain chain;
        chain.steps << Dismiss();
        chain.Start();
        Find<QPushButton>(window.get(), "pushButton_manual")->click();
        if (title.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(Messages().contains(QLatin1String(" is not opened.")), 60000);
            QVERIFY(chain.seen.isEmpty());
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!chain.seen.isEmpty(), 30000);
        QCOMPARE(chain.seen.first().title, title);
    }

    // What the technician asked for and the program cannot give is said in the messages, not left
    // to a button that does nothing or a list that stays empty.
    void aTypeWithoutAWindowOrATestSaysSo_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("manual"); // the manual button, else the unit menu entry
        QTest::addColumn<QString>("message"); // empty: nothing is said
        QTest::newRow("TROVA: no manual window") << "TROVA1" << true << "There is no manual test window for TROVA1.";
        QTest::newRow("BFOSK: no automatic test") << "BFOSK12" << false << "There is no automatic test for BFOSK12.";
        QTest::newRow("BHESP: no automatic test") << "BHESP1" << false << "There is no automatic test for BHESP1.";
        QTest::newRow("BPERVA: no automatic test") << "BPERVA1" << false << "There is no automatic test for BPERVA1.";
        QTest::newRow("SELTA: its tests listed") << "SELTA1" << false << "";
    }

    void aTypeWithoutAWindowOrATestSaysSo()
    {
        QFETCH(QString, unit);
        QFETCH(bool, manual);
        QFETCH(QString, message);
        // The bench's TROVA1 at its node: a manual launch confirms the node before it looks for a window.
        Field("lineEdit_serialNumber")->setText(QStringLiteral("1000"));
        Field("lineEdit_nodeID")->setText(QStringLiteral("10"));
        if (manual) {
            Field("lineEdit_device_name")->setText(unit);
            Find<QPushButton>(window.get(), "pushButton_manual")->click();
        } else {
            QAction* chosen = UnitMenuEntry(window.get(), unit);
            QVERIFY(chosen != nullptr);
            chosen->trigger();
            QCOMPARE(Find<QPushButton>(window.get(), "AutotestButton")->isEnabled(), message.isEmpty());
        }
        const QString log = Find<QTextEdit>(window.get(), "textEdit_log")->toPlainText();
        if (message.isEmpty())
            QVERIFY2(!log.contains(QLatin1String("There is no")), qPrintable(log));
        else
            QVERIFY2(log.contains(message), qPrintable(log));
    }

    void builtInLoaderWindowsOpenFromTheMenu_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("window");
        QTest::newRow("CAN loader") << "actionCANLoader" << "DialogCAN";
        QTest::newRow("BDM loader") << "actionBDMLoader" << "DialogBDM";
    }

    void builtInLoaderWindowsOpenFromTheMenu()
    {
        QFETCH(QString, action);
        QFETCH(QString, window);
        auto seen = CloseNextModal();
        Action(action.toLatin1().constData())->trigger();
        QVERIFY(seen->seen);
        QCOMPARE(seen->className, window);
    }

    void selfTestOpensAfterTheStandThreadIsReleased()
    {
        QVERIFY(testsupport::OpenStand());
        Field("lineEdit_serialNumber")->setText(QStringLiteral("1001"));
        Find<QPushButton>(window.get(), "butConnectBlock")->click();
        // Connect clears the node id; the answer fills it.
        QTRY_VERIFY_WITH_TIMEOUT(!Field("lineEdit_nodeID")->text().isEmpty(), 20000);
        QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("11"));

        StandSim_ClearTrace();
        QList<QByteArray> supplyBeforeWindow;
        auto seen = std::make_shared<SeenDialog>();
        WhenModal([seen, &supplyBeforeWindow](QWidget* modal) {
            seen->seen = true;
            seen->title = modal->windowTitle();
            seen->className = QLatin1String(modal->metaObject()->className());
            supplyBeforeWindow = testsupport::PayloadsTo(3);
            modal->close();
        }, 30000);
        Action("actionORV_self_test")->trigger();
        QVERIFY(seen->seen);
        QCOMPARE(seen->className, QStringLiteral("SelfTestDialog"));
        QCOMPARE(seen->title, QStringLiteral("ORV self test"));
        // The connection's stand thread switched the unit off and ended before the window opened.
        QVERIFY(supplyBeforeWindow.contains(testsupport::Bytes({0x21, 3, 0, 1, 2})));
    }

    void externalLoaderThatIsMissingIsReportedAndTheLibraryComesBack()
    {
        QTemporaryDir work;
        RestartForExternalLoaders(work);
        QVERIFY(ORV_Library::Instance().IsOpened());
        auto seen = CloseNextModal();
        Action("actionCANLoader")->trigger();
        QVERIFY(seen->seen);
        QVERIFY2(seen->text.contains(QLatin1String("ORV_CAN_Loader")) && seen->text.contains(QLatin1String("not found")),
                 qPrintable(seen->text));
        QVERIFY(ORV_Library::Instance().IsOpened());
        QVERIFY(ORV_Library::Instance().fileName().endsWith(QLatin1String("libORVLibraryATM.so")));
    }

    // The loader program runs with windows of its own: the main window is painted meanwhile and says
    // what it waits for, and goes on with the stand library once the program has ended.
    void anExternalLoaderIsWaitedForPainted()
    {
        QTemporaryDir work;
        RestartForExternalLoaders(work);
        // The loader runs until the window has been seen to say it waits (10 s at most).
        WriteCanLoaderProgram(kLoaderUntilRead);
        const QString before = window->statusBar()->currentMessage();
        QString said;
        // Told by the status bar that the wait has begun, the test looks from inside the wait: a look
        // that comes there shows that the window is painted meanwhile.
        QObject listening;
        connect(window->statusBar(), &QStatusBar::messageChanged, &listening, [&](const QString& text) {
            if (!said.isEmpty() || text != QLatin1String("Waiting for the loader program to end..."))
                return;
            QTimer::singleShot(0, &listening, [&] {
                said = window->statusBar()->currentMessage();
                TellTheLoaderItWasRead();
            });
        });
        Action("actionCANLoader")->trigger();
        QCOMPARE(said, QStringLiteral("Waiting for the loader program to end..."));
        QCOMPARE(window->statusBar()->currentMessage(), before);
        QVERIFY(ORV_Library::Instance().IsOpened());
    }

    // A loader program that runs until the test's last look, 11 s on: the main window is held off (greyed) for the whole wait, and what
    // the technician does in it meanwhile ("60" typed into the voltage box, "Unit acquisition" clicked)
    // acts neither then nor after: the box stays at 48, no acquisition runs.
    void anExternalLoaderHoldsTheMainWindowOff()
    {
        QTemporaryDir work;
        RestartForExternalLoaders(work);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        // The loader runs until the test has looked at the window late in the wait (60 s at most).
        WriteCanLoaderProgram(kLoaderUntilRead60);
        auto* voltage = Find<QSpinBox>(window.get(), "spinBox_voltage");
        voltage->setValue(48);
        voltage->setFocus();
        voltage->selectAll();
        Field("lineEdit_serialNumber")->setText(QStringLiteral("1025"));
        QSignalSpy acquisitions(Button("butConnectBlock"), &QPushButton::clicked);
        // The click would start an acquisition before the loader.
        QVERIFY(Button("butConnectBlock")->isEnabled());
        bool heldOffAtOnce = false;
        bool heldOffAtTheEnd = false;
        int sent = 0;
        // Told by the status bar that the wait begins, the test looks from inside it (its first event)
        // and types and clicks there; the wait lasts on, far past the moment input is kept for, until
        // the test's look late in it lets the loader end.
        QObject listening;
        connect(window->statusBar(), &QStatusBar::messageChanged, &listening, [&](const QString& text) {
            if (sent > 0 || text != QLatin1String("Waiting for the loader program to end..."))
                return;
            ++sent;
            QTimer::singleShot(0, &listening, [&] {
                heldOffAtOnce = !window->isEnabled();
                testsupport::SendDigits(voltage, QStringLiteral("60"));
                testsupport::SendClick(Button("butConnectBlock"));
                QTimer::singleShot(10000, &listening, [&] {
                    heldOffAtTheEnd = !window->isEnabled();
                    TellTheLoaderItWasRead();
                });
            });
        });
        QElapsedTimer waited;
        waited.start();
        Action("actionCANLoader")->trigger();
        qInfo("the loader's wait took %lld ms", waited.elapsed());
        QCOMPARE(sent, 1);
        QVERIFY(heldOffAtOnce);
        QVERIFY(heldOffAtTheEnd);
        QVERIFY(window->isEnabled());
        // Nothing of it comes later either.
        QTest::qWait(1500);
        QCOMPARE(voltage->value(), 48);
        QCOMPARE(acquisitions.count(), 0);
        QVERIFY2(Field("lineEdit_nodeID")->text().isEmpty(), qPrintable(Field("lineEdit_nodeID")->text()));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
        QVERIFY(ORV_Library::Instance().IsOpened());
    }

    void moduleInfoOpensFromTheMenu()
    {
        auto seen = CloseNextModal(30000);
        Action("actionORV_module_info")->trigger();
        QVERIFY(seen->seen);
        QCOMPARE(seen->className, QStringLiteral("ORVInfoDialog"));
        QCOMPARE(seen->title, QStringLiteral("ORV module info"));
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    }

    // The main window closed (the desktop's close, as the window system sends it) while a launch reads
    // the stand (its release of the connection, the reading its window makes as it is made: module
    // info's modules), the stand answering late so that the close comes in the middle of it; or, for a
    // launch that reads nothing before its window opens, as the launch begins (the close waiting in the
    // window system's queue). The launch opens nothing, and the program closes once the reading is
    // over, with the unit off.
    void aCloseDuringALaunchOpensNothing_data()
    {
        QTest::addColumn<QString>("launch");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("window");
        // The close as the launch begins, not at its first late answer.
        QTest::addColumn<bool>("atOnce");
        // Which launches read the stand before their window opens, unconnected and with a unit
        // connected (the loaders pause the connection and read nothing before their window opens; the
        // self test's stand operations are made without an exchange).
        const struct
        {
            const char* name;
            const char* launch;
            const char* window;
            bool reads[2];
        } launches[] = {{"module info", "actionORV_module_info", "ORVInfoDialog", {true, true}},
                        {"the self test", "actionORV_self_test", "SelfTestDialog", {false, true}},
                        {"the CAN loader", "actionCANLoader", "DialogCAN", {false, false}},
                        {"the BDM loader", "actionBDMLoader", "DialogBDM", {false, false}},
                        {"the manual test window", "pushButton_manual", "StandartInfoDialog", {false, true}},
                        {"the automatic test", "AutotestButton", "AutoTestDialog", {false, true}}};
        for (const auto& row : launches) {
            const bool unitWindow = row.launch[0] == 'p' || row.launch[0] == 'A';
            for (const bool connected : {false, true}) {
                // A unit's windows are launched on an acquired unit.
                if (unitWindow && !connected)
                    continue;
                for (const bool atOnce : {false, true}) {
                    if (!atOnce && !row.reads[connected ? 1 : 0])
                        continue;
                    QTest::newRow(qPrintable(QStringLiteral("%1%2, %3")
                                                 .arg(QLatin1String(row.name),
                                                      connected ? QStringLiteral(", a unit connected") : QString(),
                                                      atOnce ? QStringLiteral("closed as it begins")
                                                             : QStringLiteral("closed while it reads"))))
                        << QString::fromLatin1(row.launch) << connected << QString::fromLatin1(row.window) << atOnce;
                }
            }
        }
    }
    void aCloseDuringALaunchOpensNothing()
    {
        QFETCH(QString, launch);
        QFETCH(bool, connected);
        QFETCH(QString, window);
        QFETCH(bool, atOnce);
        QVERIFY(testsupport::OpenStand());
        this->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(this->window.get()));
        if (connected)
            Acquire(QStringLiteral("1001"));
        // Every window of the launch's class that shows is noted, and closed so that the row ends.
        QStringList shown;
        OpenedWindows opened(window, &shown);
        StandSim_InjectFault(-1, -1, StandSimFaultDelay, testsupport::StandDelayLasting(150), -1);
        bool sent = atOnce;
        // Waiting in the window thread's queue as the launch begins (sent alone through the X server, it
        // could reach the window thread after the launch's look for a close, on a busy machine).
        if (atOnce)
            QVERIFY2(testsupport::SendWindowManagerCloseQueued(this->window.get()), "the X server's close did not come");
        // Sent as the launch's first exchange is under way, told by the stand as it takes it.
        const testsupport::ExchangeTold closer([&] {
            if (sent)
                return;
            sent = true;
            testsupport::SendWindowManagerClose(this->window.get());
        });
        if (launch.startsWith(QLatin1String("action")))
            Action(launch.toLatin1().constData())->trigger();
        else
            Button(launch.toLatin1().constData())->click();
        QVERIFY2(sent, "the launch read nothing from the stand");
        QTRY_VERIFY_WITH_TIMEOUT(!this->window->isVisible(), 30000);
        StandSim_ClearFaults();
        QCOMPARE(shown, QStringList());
        QVERIFY2(Messages().contains(QLatin1String("The program will close when the running work has ended.")),
                 qPrintable(Messages()));
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    }

    // The loader program is a launch too: with the main window's close come as it begins, the
    // program is not started, and the window closes.
    void anExternalLoaderIsNotStartedAfterAClose()
    {
        QTemporaryDir work;
        RestartForExternalLoaders(work);
        WriteCanLoaderProgram("#!/bin/sh\ntouch started\n");
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        testsupport::SendWindowManagerClose(window.get());
        Action("actionCANLoader")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 30000);
        QTest::qWait(200);
        QVERIFY(!QFile::exists(QStringLiteral("started")));
        QVERIFY(ORV_Library::Instance().IsOpened());
    }

    // The system's request to end the program while a loader program runs (its windows up): the loader
    // is asked to end, and ended when it does not, the program ends within the system's seconds, and
    // every supply path is switched off, since what the loader switched on is not known. A loader that
    // takes its terminate signal, and one that ignores it.
    void anExternalLoaderIsEndedAtTheSystemsRequest_data()
    {
        QTest::addColumn<QByteArray>("script");
        // The pid file is written whole under another name and then renamed: the test acts once it is
        // there, and reads it (a file that the shell had made but not yet written read as no pid).
        QTest::newRow("ends when asked") << QByteArray("#!/bin/sh\necho $$ > pid.new\nmv pid.new pid\nexec sleep 60\n");
        QTest::newRow("ignores the request")
            << QByteArray("#!/bin/sh\necho $$ > pid.new\nmv pid.new pid\ntrap '' TERM\nwhile :; do sleep 0.1; done\n");
    }
    void anExternalLoaderIsEndedAtTheSystemsRequest()
    {
        QFETCH(QByteArray, script);
        QTemporaryDir work;
        RestartForExternalLoaders(work);
        // The program's run, whose end the request asks as the terminate signal's handler asks it.
        ORV_log_saver::BeginRun();
        const auto forget = qScopeGuard([] {
            platform::closequestions::ResetForTests();
            ORV_log_saver::ResetRunForTest();
        });
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        WriteCanLoaderProgram(script.constData());
        const int forcedBefore = testsupport::ForcedStops::Count();
        QElapsedTimer took;
        QTimer request;
        QObject::connect(&request, &QTimer::timeout, [&] {
            if (!QFile::exists(QStringLiteral("pid")))
                return;
            request.stop();
            took.start();
            // As the terminate signal's handler asks it.
            ORV_log_saver::SetEndCause(QStringLiteral("SIGTERM"));
            platform::closequestions::AnswerForTheSystem();
            window->close();
        });
        request.start(20);
        Action("actionCANLoader")->trigger();
        // A hang bound only, ten times the system's seconds (the loader asked for a second, then
        // ended): what decides is the order below.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 50000);
        // The window went after the request, not by itself.
        QVERIFY(took.isValid());
        qInfo("ended %lld ms after the request", took.elapsed());
        // No thread of the program was ended by force on the way.
        QCOMPARE(testsupport::ForcedStops::Count() - forcedBefore, 0);
        // The loader is gone.
        QFile pidFile(QStringLiteral("pid"));
        QVERIFY(pidFile.open(QIODevice::ReadOnly));
        const pid_t pid = static_cast<pid_t>(pidFile.readAll().trimmed().toInt());
        QVERIFY(pid > 0);
        QVERIFY2(::kill(pid, 0) != 0, qPrintable(QString::number(pid)));
        // Every path switched off after it (0 V, then off), through the library taken back.
        const QList<QByteArray> supply = LoadedLibraryPayloadsTo(3);
        const int zero = supply.lastIndexOf(testsupport::Bytes({0x22, 3, 0, 0, 0, 1, 0, 0, 2, 0, 0}));
        QVERIFY2(zero >= 0 && supply.lastIndexOf(testsupport::Bytes({0x21, 3, 0, 1, 2})) > zero,
                 qPrintable(QString::number(supply.size())));
        QVERIFY(!supplyrecord::LeftOn());
        const QString pane = Find<QTextEdit>(window.get(), "textEdit_log")->toPlainText();
        QVERIFY2(pane.contains(QLatin1String("The loader program was ended at the system's request before it had "
                                             "finished: the unit's firmware may be incomplete.")),
                 qPrintable(pane));
        QVERIFY(ORV_Library::Instance().IsOpened());
    }

    // The technician's close while a loader program runs: the loader is the technician's to finish (its
    // windows are theirs); the main window says that it closes once the loader has ended, and does then.
    void aCloseWaitsForTheTechniciansLoader()
    {
        QTemporaryDir work;
        RestartForExternalLoaders(work);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        // The loader runs until the test has read what the window says (10 s at most): a second of
        // its own was not enough on a busy machine.
        WriteCanLoaderProgram("#!/bin/sh\necho $$ > pid\ni=0\nwhile [ ! -f read ] && [ $i -lt 200 ]; do sleep 0.05; "
                              "i=$((i+1)); done\ntouch finished\n");
        QString said;
        // What the window says of the close is read as the status bar says it (a look 300 ms after the
        // close could come before the close was taken, on a busy machine).
        QObject listening;
        connect(window->statusBar(), &QStatusBar::messageChanged, &listening, [&](const QString& text) {
            if (!said.isEmpty() || text != QLatin1String("The program closes once the loader program has ended."))
                return;
            said = text;
            TellTheLoaderItWasRead();
        });
        // The loader has started once it has written its pid, and waits for the test: a state that stays.
        QTimer request;
        QObject::connect(&request, &QTimer::timeout, [&] {
            if (!QFile::exists(QStringLiteral("pid")))
                return;
            request.stop();
            QWindowSystemInterface::handleCloseEvent(window->windowHandle());
            QWindowSystemInterface::flushWindowSystemEvents();
        });
        request.start(20);
        Action("actionCANLoader")->trigger();
        QCOMPARE(said, QStringLiteral("The program closes once the loader program has ended."));
        QVERIFY(QFile::exists(QStringLiteral("finished")));
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 10000);
    }

private:
    // A loader program that runs until the test has written "read" into its folder (10 s at most; the
    // other 60 s).
    static constexpr const char* kLoaderUntilRead =
        "#!/bin/sh\ni=0\nwhile [ ! -f read ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n";
    static constexpr const char* kLoaderUntilRead60 =
        "#!/bin/sh\ni=0\nwhile [ ! -f read ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n";
    static void TellTheLoaderItWasRead()
    {
        QFile read(QStringLiteral("read"));
        QVERIFY(read.open(QIODevice::WriteOnly));
    }

    // Notes each window of a class (or one inheriting it) as it shows, and closes it.
    class OpenedWindows : public QObject
    {
    public:
        OpenedWindows(QString className, QStringList* shown)
            : className(std::move(className))
            , shown(shown)
        {
            qApp->installEventFilter(this);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow()
                && watched->inherits(className.toLatin1().constData())) {
                *shown << QLatin1String(watched->metaObject()->className());
                QPointer<QWidget> window(static_cast<QWidget*>(watched));
                QTimer::singleShot(0, window, [window] { window->close(); });
            }
            return false;
        }

    private:
        const QString className;
        QStringList* const shown;
    };

    // The payloads sent to address, in the trace of the stand library loaded now (the variant of the
    // loader programs has a simulated stand of its own, apart from the tests' one).
    static QList<QByteArray> LoadedLibraryPayloadsTo(int address)
    {
        ORV_Library& library = ORV_Library::Instance();
        const auto count = reinterpret_cast<int (*)()>(library.resolve("StandSim_TraceCount"));
        const auto frame = reinterpret_cast<int (*)(int, uint8_t*, int, char*)>(library.resolve("StandSim_TraceFrame"));
        QList<QByteArray> payloads;
        if (count == nullptr || frame == nullptr)
            return payloads;
        for (int i = 0; i < count(); ++i) {
            uint8_t buffer[512];
            const int length = frame(i, buffer, sizeof buffer, nullptr);
            if (length > 4 && buffer[0] == address)
                payloads << QByteArray(reinterpret_cast<const char*>(buffer) + 4, std::min(length, 512) - 4);
        }
        return payloads;
    }

    // The CAN loader program of the working folder, a shell script.
    static void WriteCanLoaderProgram(const char* script)
    {
        QFile program(QStringLiteral("ORV_CAN_Loader"));
        QVERIFY(program.open(QIODevice::WriteOnly));
        program.write(script);
        program.close();
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    }

    // The main window made afresh on the library variant whose loaders are programs of their own,
    // working in the folder work.
    void RestartForExternalLoaders(const QTemporaryDir& work)
    {
        window.reset();
        QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
            .setValue(QLatin1String(settingsscope::kLibraryType), 1);
        QDir::setCurrent(work.path());
        Restart();
    }
};

ORV_APP_TEST_MAIN(TestMainWindowLaunch, "en_US.UTF-8")

#include "tst_mainwindow_launch.moc"
