// The self test window: its rows, outcomes and progress, closing, the Russian texts and the
// screen size, and a running check holding off the window's other controls.

#include "selftestfixture.h"

#include "framework/switchoffnotice.h"
#include "platform/windowthread.h"
#include "stand/modules/powersupply.h"
#include "stand/orv_exception.h"
#include "stand/supplyrecord.h"
#include "tests/support/exchangehold.h"
#include "tests/support/heldfilelock.h"
#include "tests/support/windowfit.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QProgressBar>
#include <QScreen>
#include <QTranslator>

using namespace selftest;

namespace {

const QStringList kTitles = {"Module presence test", "RS-232 interface test", "RS-485 interface test",
                             "1wire interface test", "UART interface test", "CAN interface test",
                             "BDM interface test", "Cartridge interface test", "Current source test",
                             "-1...+1V voltage source test", "0...+5V voltage source test", "DPS signal test",
                             "Sin signal test", "0...+60V voltage source test", "0...+120V voltage source test",
                             "0...+180V voltage source test", "Load resistances test",
                             "0...+50V voltage measurement check", "Resistance meter test", "PWM signal meter check",
                             "Buzzer test"};

// Counts the paintings of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

} // namespace

class TestSelfTestWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<SelfTestDialog> window;

    template <class W>
    W* Widget(const QString& name) const
    {
        W* widget = window->findChild<W*>(name);
        if (widget == nullptr)
            qWarning() << "no widget" << name;
        return widget;
    }
    bool Shown(const QString& name) const { return !Widget<QWidget>(name)->isHidden(); }
    // A new window, shown, in Russian when asked (the catalogue is the caller's, gone with it).
    void OpenShown(bool russian, QTranslator& catalogue)
    {
        if (russian) {
            QVERIFY(catalogue.load(QStringLiteral(":/translations/main_ru")));
            QCoreApplication::installTranslator(&catalogue);
        }
        window.reset();
        window = std::make_unique<SelfTestDialog>();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    // Makes folder the current one, for the exchange log of the windows made in it, until what it
    // returns goes (the window first, so that its log is written where it was opened).
    auto InFolder(const QTemporaryDir& folder)
    {
        const QString previous = QDir::currentPath();
        [&] { QVERIFY(folder.isValid() && QDir::setCurrent(folder.path())); }();
        return qScopeGuard([this, previous] {
            window.reset();
            QDir::setCurrent(previous);
        });
    }
    static QString EventLog()
    {
        QFile log(QStringLiteral("logs/eventlog.txt"));
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
    }

private slots:
    void init()
    {
        QVERIFY(testsupport::OpenStand());
        window = std::make_unique<SelfTestDialog>();
    }
    void cleanup() { window.reset(); }

    void freshWindowOffersSeventeenRows()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("ORV self test"));
        QVERIFY(window->isModal());
        QVERIFY(!(window->windowFlags() & Qt::WindowContextHelpButtonHint));
        QCOMPARE(Widget<QPushButton>(QStringLiteral("CloseButton"))->text(), QStringLiteral("Finish"));
        QVERIFY(Widget<QProgressBar>(QStringLiteral("ProgressBar"))->isHidden());
        QCOMPARE(Widget<QProgressBar>(QStringLiteral("ProgressBar"))->value(), 0);

        int shownRows = 0;
        for (int row = 1; row <= SelfTestDialog::kChecks; ++row) {
            const QString n = QString::number(row);
            const bool offered = row != 1 && row != 4 && row != 15 && row != 19;
            QCOMPARE(Widget<QLabel>(QStringLiteral("TestNameLabel") + n)->text(), kTitles.at(row - 1));
            QCOMPARE(Widget<QPushButton>(QStringLiteral("TestButton") + n)->text(), QStringLiteral("Test"));
            QCOMPARE(Shown(QStringLiteral("TestNameLabel") + n), offered);
            QCOMPARE(Shown(QStringLiteral("TestButton") + n), offered);
            QCOMPARE(Shown(QStringLiteral("StatusIconLabel") + n), offered);
            QCOMPARE(RowOutcome(window.get(), row), QStringLiteral("none"));
            QCOMPARE(Widget<QLabel>(QStringLiteral("StatusIconLabel") + n)->size(), QSize(24, 24));
            if (row <= SelfTestDialog::kLabelledChecks) {
                QCOMPARE(Widget<QLabel>(QStringLiteral("ResultLabel") + n)->text(), QStringLiteral("Result: none"));
                QCOMPARE(Shown(QStringLiteral("ResultLabel") + n), row == 2 || row == 3 || row == 5);
            } else {
                QVERIFY(window->findChild<QLabel*>(QStringLiteral("ResultLabel") + n) == nullptr);
            }
            shownRows += offered ? 1 : 0;
        }
        QCOMPARE(shownRows, 17);
    }

    void outcomeShowsOnTheRow_data()
    {
        QTest::addColumn<int>("check");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("label"); // empty: the row has no result label

        QTest::newRow("RS-232 passed") << 2 << 1 << "passed" << "Result: passed";
        QTest::newRow("RS-485 failed") << 3 << 0 << "failed" << "Result: failed";
        QTest::newRow("UART undecided") << 5 << -1 << "none" << "Result: none";
        QTest::newRow("CAN passed, label hidden") << 6 << 1 << "passed" << "Result: passed";
        QTest::newRow("cartridge failed, label hidden") << 8 << 0 << "failed" << "Result: failed";
        QTest::newRow("DPS passed, icon only") << 12 << 7 << "passed" << "";
        QTest::newRow("buzzer failed, icon only") << 21 << 0 << "failed" << "";
    }

    void outcomeShowsOnTheRow()
    {
        QFETCH(int, check);
        QFETCH(int, result);
        QFETCH(QString, outcome);
        QFETCH(QString, label);

        window->readPercent(40);
        window->SetTestResult(uint(check), result);
        QCOMPARE(RowOutcome(window.get(), check), outcome);
        if (!label.isEmpty())
            QCOMPARE(Widget<QLabel>(QStringLiteral("ResultLabel%1").arg(check))->text(), label);
        // Every outcome also resets and hides the progress.
        QCOMPARE(Widget<QProgressBar>(QStringLiteral("ProgressBar"))->value(), 0);
        QVERIFY(Widget<QProgressBar>(QStringLiteral("ProgressBar"))->isHidden());
        // The other rows keep theirs.
        QCOMPARE(RowOutcome(window.get(), check == 2 ? 3 : 2), QStringLiteral("none"));
    }

    void progressShowsOnlyBelowTheEnd()
    {
        auto* bar = Widget<QProgressBar>(QStringLiteral("ProgressBar"));
        window->readPercent(150);
        QCOMPARE(bar->value(), 100);
        QVERIFY(bar->isHidden());
        bar->setEnabled(false);
        window->readPercent(40);
        QCOMPARE(bar->value(), 40);
        QVERIFY(!bar->isHidden());
        QVERIFY(bar->isEnabled());
    }

    void closingGivesOneAndEscapeZero_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::newRow("Finish") << "finish" << 1;
        QTest::newRow("title bar") << "close" << 1;
        QTest::newRow("Escape") << "escape" << 0;
    }

    void closingGivesOneAndEscapeZero()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QTimer::singleShot(0, window.get(), [this, how] {
            if (how == QLatin1String("finish"))
                Widget<QPushButton>(QStringLiteral("CloseButton"))->click();
            else if (how == QLatin1String("close"))
                window->close();
            else
                QTest::keyClick(window.get(), Qt::Key_Escape);
        });
        QCOMPARE(window->exec(), result);
    }

    void runningCheckHoldsOffTheOtherControlsAndStaysPainted()
    {
        // The RS-485 check waits longest; meanwhile the technician presses another row's button,
        // Escape and the close button, and the window is asked to repaint.
        PaintCounter counter;
        window->installEventFilter(&counter);
        int paintsAtStart = -1;
        int ticksWhileRunning = 0;
        bool otherButtonEnabled = true;
        bool closeButtonEnabled = true;
        // The check's next stand exchange from the first tick on is held until the window thread has
        // ticked a few times more: a window thread that turns no loop while the check runs never gets
        // there, however fast the machine (an Escape ends the check after one more exchange).
        testsupport::ExchangeHold hold;
        QTimer poke;
        QObject::connect(&poke, &QTimer::timeout, [&] {
            if (!window->CheckRunning())
                return;
            if (ticksWhileRunning == 0)
                hold.Arm();
            if (ticksWhileRunning == 6)
                hold.Disarm();
            if (ticksWhileRunning++ == 0) {
                paintsAtStart = counter.paints;
                otherButtonEnabled = Widget<QPushButton>(QStringLiteral("TestButton2"))->isEnabled();
                closeButtonEnabled = Widget<QPushButton>(QStringLiteral("CloseButton"))->isEnabled();
                Widget<QPushButton>(QStringLiteral("TestButton2"))->click();
                QTest::keyClick(window.get(), Qt::Key_Escape);
                window->close();
            }
            window->update();
        });
        // What the window says once the close waits, and the result it hands the main window.
        QStringList said;
        QStringList lines;
        QObject listening;
        connect(window.get(), &SelfTestDialog::statusShown, &listening, [&said](const QString& text) { said << text; });
        connect(window.get(), &SelfTestDialog::resultAtClose, &listening, [&lines](const QString& line) { lines << line; });
        poke.start(2);
        QTimer::singleShot(0, window.get(), [this] { Widget<QPushButton>(QStringLiteral("TestButton3"))->click(); });
        const int result = window->exec();
        poke.stop();

        QVERIFY2(ticksWhileRunning > 5, qPrintable(QString::number(ticksWhileRunning)));
        QCOMPARE(hold.GaveUp(), 0);
        QVERIFY(!otherButtonEnabled);
        QVERIFY(!closeButtonEnabled);
        QVERIFY2(counter.paints > paintsAtStart + 2, qPrintable(QString::number(counter.paints - paintsAtStart)));
        // The first way asked (Escape) ended the check alone, without a result, and the window closed
        // once the stand was put back.
        QCOMPARE(RowOutcome(window.get(), 3), QStringLiteral("none"));
        QCOMPARE(RowOutcome(window.get(), 2), QStringLiteral("none"));
        QVERIFY(!Payloads(kM1).contains(Lines({{2, 0xC0}})));
        QCOMPARE(result, 0);
        QVERIFY(!window->isVisible());
        QVERIFY(Widget<QPushButton>(QStringLiteral("TestButton2"))->isEnabled());
        QVERIFY2(said.contains(QStringLiteral("The window will close when the running check has ended.")),
                 qPrintable(said.join(QStringLiteral(" / "))));
        QCOMPARE(lines, QStringList{QStringLiteral("ORV self test: RS-485 interface test ended without a result.")});
        QVERIFY2(testsupport::SupplyIsOff(), qPrintable(testsupport::SupplyState()));
    }

    // The buttons stay under the pointer while a check runs and when its result is written: the
    // window neither grows nor moves its buttons for the progress bar or a longer result.
    void windowKeepsItsSizeAsResultsCome_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::newRow("English") << false;
        QTest::newRow("Russian") << true;
    }
    void windowKeepsItsSizeAsResultsCome()
    {
        QFETCH(bool, russian);
        QTranslator catalogue;
        OpenShown(russian, catalogue);
        if (QTest::currentTestFailed())
            return;
        const QStringList buttons = {"CloseButton", "TestButton2", "TestButton3", "TestButton5", "TestButton21"};
        auto layout = [&] {
            QCoreApplication::processEvents();
            QStringList places{QStringLiteral("window %1x%2").arg(window->width()).arg(window->height())};
            for (const QString& name : buttons) {
                const QRect place = Widget<QPushButton>(name)->geometry().translated(
                    Widget<QPushButton>(name)->parentWidget()->mapTo(window.get(), QPoint()));
                places << QStringLiteral("%1 at %2,%3 %4x%5").arg(name).arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
            }
            return places;
        };
        const QStringList opened = layout();
        window->readPercent(40);
        QCOMPARE(layout(), opened);
        for (int result : {0, 1, -1, 0}) {
            window->readPercent(60);
            window->SetTestResult(2, result);
            window->SetTestResult(3, result);
            window->SetTestResult(5, result);
            QCOMPARE(layout(), opened);
        }
        window->hide();
        if (russian)
            QCoreApplication::removeTranslator(&catalogue);
    }

    // The supply refuses every command once a check has powered the stand: the check's end cannot
    // switch it off, and the window (its status line in red and a warning box), the exchange log and
    // the error output say that the unit may still be powered and what to do.
    void aSwitchOffThatFailsIsSaid_data()
    {
        QTest::addColumn<int>("check");
        QTest::newRow("CAN check, 48 V on") << 6;
        QTest::newRow("0...+180 V check, at its verdict") << 16;
    }

    void aSwitchOffThatFailsIsSaid()
    {
        QFETCH(int, check);
        // A folder of the row's own, for the exchange log of the window made in it.
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QVERIFY(folder.isValid() && QDir::setCurrent(folder.path()));
        // Back in the test's folder however the row ends: the next window opens its log there.
        const auto back = qScopeGuard([this, previous] {
            window.reset();
            QDir::setCurrent(previous);
        });
        window.reset();
        window = std::make_unique<SelfTestDialog>();
        QLabel* status = Widget<QLabel>(QStringLiteral("StatusLabel"));
        testsupport::DebugLines debug;

        QString supplyAtRefusal;
        const auto refuse = [&supplyAtRefusal] {
            supplyAtRefusal = testsupport::SupplyState();
            StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 4, -1);
        };
        // The CAN check: as it waits for the bus, with 48 V on the unit.
        // The listening ends with this function; the window may live on to the cleanup.
        QObject listening;
        if (check == 6) {
            connect(window.get(), &SelfTestDialog::statusShown, &listening, [&](const QString& text) {
                if (text == QLatin1String("Waiting for an answer on the CAN bus...") && supplyAtRefusal.isEmpty())
                    refuse();
            });
        }
        // The 0...+180 V check: 135 V set, then the verdict; the boxes the window opens are taken.
        bool set = false;
        QStringList boxes;
        QString statusAtBox;
        QTimer technician;
        QObject::connect(&technician, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                boxes << box->text();
                statusAtBox = status->text();
                box->accept();
                return;
            }
            if (modal == nullptr || QByteArray(modal->metaObject()->className()) != "ValueReadValueWriteTestDialog")
                return;
            if (!set) {
                set = true;
                modal->findChild<QComboBox*>(QStringLiteral("comboBox"))->setCurrentText(QStringLiteral("135 V"));
                modal->findChild<QPushButton*>(QStringLiteral("SetButton"))->click();
                return;
            }
            if (supplyAtRefusal.isEmpty()) {
                if (testsupport::ChannelVolts() != QLatin1String("45 45 45"))
                    return;
                refuse();
            }
            modal->findChild<QPushButton*>(QStringLiteral("pushButton_yes"))->click();
        });
        technician.start(5);
        RunCheck(window.get(), check);
        technician.stop();
        const QString supplyAtEnd = testsupport::SupplyState();
        StandSim_ClearFaults();

        QVERIFY2(!supplyAtRefusal.isEmpty(), "the supply was never made to refuse");
        // The refusal held: the stand is as the check had powered it.
        QCOMPARE(supplyAtEnd, supplyAtRefusal);
        QVERIFY2(supplyAtEnd.contains(QLatin1String(check == 6 ? "48.00 V on" : "45.00 V on")), qPrintable(supplyAtEnd));
        QCOMPARE(RowOutcome(window.get(), check), QStringLiteral("failed"));
        const QString said = status->text();
        QVERIFY2(said.startsWith(QLatin1String("The unit's supply could not be switched off. The stand failed, not the "
                                               "unit: its module Power supply (M2) (address 3) did not complete the "
                                               "exchange (status 4). Error status 4; address 3")),
                 qPrintable(said));
        QVERIFY2(said.endsWith(QLatin1String("The unit may still be powered: switch the supply off at the stand.")),
                 qPrintable(said));
        QCOMPARE(status->styleSheet(), QStringLiteral("color: rgb(255, 0, 0)"));
        QCOMPARE(boxes, QStringList{said});
        QCOMPARE(statusAtBox, said);
        // The record holds what may still feed the unit, with the problem the window said.
        QVERIFY(supplyrecord::Current().parts & supplyrecord::AllChannels);
        QVERIFY(said.contains(supplyrecord::Current().problem));
        QVERIFY(debug.Contains(said));
        QCOMPARE(window->CheckRunning(), false);

        // The next check starts afresh: its own status, not the warning.
        RunCheck(window.get(), 5);
        QCOMPARE(RowOutcome(window.get(), 5), QStringLiteral("passed"));
        QCOMPARE(status->text(), QString());
        window.reset();
        const QString logged = EventLog();
        QVERIFY2(logged.contains(said), qPrintable(logged.right(2000)));
    }

    // The voltage slot's switch-off (outside the supply-range checks) that the supply refuses while
    // the record holds a channel another connection could not switch off: the record keeps it, with
    // this refusal's problem, and the window says it as a check's failed switch-off is said (the
    // status line in red, a warning box, the exchange log); with the supply answering, the slot's
    // next switch-off clears the record.
    void theVoltageSlotsSwitchOffThatFailsIsSaid()
    {
        QTemporaryDir folder;
        const auto back = InFolder(folder);
        if (QTest::currentTestFailed())
            return;
        window.reset();
        {
            // Another connection powers channel 1 and cannot switch it off.
            windowthread::AllowWait allow("the test's own exchanges, made before the window opens");
            T_M2_PowerSupply other;
            other.SetChannelValues(T_M2_PowerSupply::Voltage, 1, 1, 4800, 0, 0, 0, 0);
            other.SwitchChannels(1, 2);
            StandSim_InjectFault(kSupply, 0x21, StandSimFaultStatus, 5, 1);
            QVERIFY_EXCEPTION_THROWN(other.SwitchChannels(0, 2), ORV_Exception);
            StandSim_ClearFaults();
        }
        QCOMPARE(supplyrecord::Current().parts, int(supplyrecord::Channel1));
        window = std::make_unique<SelfTestDialog>();
        QLabel* status = Widget<QLabel>(QStringLiteral("StatusLabel"));
        QStringList boxes;
        QTimer reader;
        QObject::connect(&reader, &QTimer::timeout, [&boxes] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << box->text();
                box->accept();
            }
        });
        reader.start(5);

        StandSim_InjectFault(kSupply, -1, StandSimFaultStatus, 4, -1);
        // The set runs on the window's worker; what it says comes back to the window once it has run.
        window->voltageSetSlot(QStringLiteral("45 V"));
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
        StandSim_ClearFaults();
        const supplyrecord::State left = supplyrecord::Current();
        QCOMPARE(left.parts, int(supplyrecord::Channel1));
        QVERIFY2(left.problem.startsWith(QLatin1String("The stand failed, not the unit: its module Power supply (M2) "
                                                       "(address 3) did not complete the exchange (status 4). Error "
                                                       "status 4; address 3")),
                 qPrintable(left.problem));
        const QString said = switchoffnotice::SwitchOffFailedText(left.problem);
        QCOMPARE(status->text(), said);
        QCOMPARE(status->styleSheet(), QStringLiteral("color: rgb(255, 0, 0)"));
        QCOMPARE(boxes, QStringList{said});

        // The supply answers: the next switch-off clears the record and says nothing.
        window->voltageSetSlot(QStringLiteral("45 V"));
        QTRY_COMPARE_WITH_TIMEOUT(supplyrecord::Current().parts, 0, 10000);
        QTest::qWait(50);
        QCOMPARE(supplyrecord::Current().problem, QString());
        QCOMPARE(boxes, QStringList{said});
        QVERIFY(testsupport::SupplyState().contains(QLatin1String("1: 0.00 V off")));

        window.reset();
        const QString logged = EventLog();
        QVERIFY2(logged.contains(said), qPrintable(logged.right(2000)));
    }

    // The window goes while another program holds the exchange log's lock: its operations' last log
    // lines wait for it, and the window thread keeps handling events meanwhile (here the timer that
    // lets the lock go), instead of waiting unpainted until the other program ends.
    void goingWhileTheLogIsLockedKeepsTheWindowsPainted()
    {
        QTemporaryDir folder;
        const auto back = InFolder(folder);
        if (QTest::currentTestFailed())
            return;
        window.reset();
        window = std::make_unique<SelfTestDialog>();
        RunCheck(window.get(), 5);
        QString why;
        const bool handled =
            testsupport::HandlesEventsWhileLocked(QStringLiteral("logs/eventlog.txt"), [this] { window.reset(); }, &why);
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        QVERIFY(handled);
    }

    // The CAN check takes seconds with every control held off: its status line says, at each of its
    // stages, what it is doing (the stand sent to and waited for under each), and is empty again once
    // it has ended.
    void theCanCheckSaysWhatItDoes()
    {
        QLabel* status = Widget<QLabel>(QStringLiteral("StatusLabel"));
        QStringList said;
        QList<int> sent;
        QList<quint64> waited;
        // The listening ends with this function; the window lives on to the cleanup.
        QObject listening;
        connect(window.get(), &SelfTestDialog::statusShown, &listening, [&](const QString& text) {
            said << text;
            sent << StandSim_TraceCount();
            waited << StandClock::RequestedMs();
        });
        RunCheck(window.get(), 6);
        QCOMPARE(RowOutcome(window.get(), 6), QStringLiteral("passed"));
        QCOMPARE(said, (QStringList{"", "Preparing the stand for the check...", "Waiting for an answer on the CAN bus...",
                                    "Putting the stand back after the check...", ""}));
        QVERIFY(sent.at(2) > sent.at(1));
        QVERIFY(waited.at(3) - waited.at(2) >= 2000);
        QVERIFY(sent.at(4) > sent.at(3));
        QCOMPARE(status->text(), QString());
    }

    // The loaders' windows are Russian in either language: their text is the program's Russian one.
    void theLoadersTextIsTheRussianCatalogues()
    {
        const QString problem = QStringLiteral("Error status 4; address 3.");
        QTranslator catalogue;
        QVERIFY(catalogue.load(QStringLiteral(":/translations/main_ru")));
        QCoreApplication::installTranslator(&catalogue);
        const QString translated = switchoffnotice::SwitchOffFailedText(problem);
        QCoreApplication::removeTranslator(&catalogue);
        QCOMPARE(translated, switchoffnotice::SwitchOffFailedText(problem, switchoffnotice::Language::Russian));
        QVERIFY(switchoffnotice::SwitchOffFailedText(problem) != translated);
    }

    void windowFitsTheScreenInBothLanguages_data()
    {
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("row14");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("finish");
        QTest::newRow("English") << false << "ORV self test" << "0...+60V voltage source test" << "Test" << "Finish";
        QTest::newRow("Russian") << true << "Проверка стенда ORV" << "Проверка источника питания в диапазоне 0...+60В"
                                 << "Проверка" << "Завершить проверку";
    }

    void windowFitsTheScreenInBothLanguages()
    {
        QFETCH(bool, russian);
        QFETCH(QString, title);
        QFETCH(QString, row14);
        QFETCH(QString, button);
        QFETCH(QString, finish);

        QTranslator catalogue;
        OpenShown(russian, catalogue);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(window->windowTitle(), title);
        QCOMPARE(Widget<QLabel>(QStringLiteral("TestNameLabel14"))->text(), row14);
        QCOMPARE(Widget<QPushButton>(QStringLiteral("TestButton9"))->text(), button);
        QCOMPARE(Widget<QPushButton>(QStringLiteral("CloseButton"))->text(), finish);
        if (russian)
            QCOMPARE(Widget<QLabel>(QStringLiteral("ResultLabel2"))->text(), QStringLiteral("Результат: отсутствует"));
        // Room for the title bar of the 1280 x 800 screen.
        const QString outside = testsupport::OutsideArea(window.get(), testsupport::BenchScreen());
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
        // No title is cut.
        for (int row = 1; row <= SelfTestDialog::kChecks; ++row) {
            auto* label = Widget<QLabel>(QStringLiteral("TestNameLabel%1").arg(row));
            if (!label->isHidden())
                QVERIFY(label->width() >= label->sizeHint().width());
        }
        window->hide();
        if (russian)
            QCoreApplication::removeTranslator(&catalogue);
    }
};

QTEST_MAIN(TestSelfTestWindow)
#include "tst_selftestwindow.moc"
