// The main window on the simulated stand's library, in English: start-up, answers of the stand
// thread, supply controls, settings, unit menu, test selection, launches, logs, reports and About.

#include "tests/app/appsupport.h"

#include "app/mainwindow.h"
#include "stand/orv_library.h"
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
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>

#include <memory>

using namespace apptest;

namespace {

template <typename T>
T* Find(QWidget* window, const char* name)
{
    T* child = window->findChild<T*>(QLatin1String(name));
    if (child == nullptr)
        qFatal("no child %s", name);
    return child;
}

QImage LabelImage(QLabel* label)
{
#if QT_VERSION >= QT_VERSION_CHECK(5, 15, 0)
    return label->pixmap(Qt::ReturnByValue).toImage();
#else
    return label->pixmap() ? label->pixmap()->toImage() : QImage();
#endif
}

QImage Picture(const char* resource)
{
    return QPixmap(QLatin1String(resource)).toImage();
}

// The texts of a menu's entries, with "-" for separators and "[title]" for submenus.
QStringList MenuEntries(QMenu* menu)
{
    QStringList entries;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            entries << QStringLiteral("-");
        else if (action->menu() != nullptr)
            entries << QLatin1Char('[') + action->menu()->title() + QLatin1Char(']');
        else
            entries << action->text();
    }
    return entries;
}

// Answers a chain of modal dialogs, one step per dialog, and records what each one was.
struct ModalChain {
    struct Step {
        QString className;
        QString title;
        QString text;
    };
    QList<Step> seen;
    QList<std::function<void(QWidget*)>> steps;

    void Start()
    {
        Next(0);
    }

private:
    void Next(int index)
    {
        if (index >= steps.size())
            return;
        WhenModal([this, index](QWidget* modal) {
            Step step;
            step.className = QLatin1String(modal->metaObject()->className());
            step.title = modal->windowTitle();
            if (auto* input = qobject_cast<QInputDialog*>(modal))
                step.text = input->inputMode() == QInputDialog::IntInput ? QString::number(input->intValue())
                                                                          : input->textValue();
            else
                step.text = modal->property("text").toString();
            seen.append(step);
            Next(index + 1);
            steps.at(index)(modal);
        });
    }
};

std::function<void(QWidget*)> AnswerText(const QString& text)
{
    return [text](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input != nullptr);
        input->setTextValue(text);
        input->accept();
    };
}

std::function<void(QWidget*)> AnswerInt(int value)
{
    return [value](QWidget* modal) {
        auto* input = qobject_cast<QInputDialog*>(modal);
        QVERIFY(input != nullptr);
        QCOMPARE(input->intMinimum(), 0);
        QCOMPARE(input->intMaximum(), 127);
        input->setIntValue(value);
        input->accept();
    };
}

std::function<void(QWidget*)> Dismiss()
{
    return [](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    };
}

// Catches what the window hands to the desktop's default program.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> window;

    void Restart()
    {
        window.reset();
        window = std::make_unique<MainWindow>(nullptr);
    }
    QLineEdit* Field(const char* name) { return Find<QLineEdit>(window.get(), name); }
    QList<QCheckBox*> TestButtons()
    {
        QList<QCheckBox*> buttons;
        for (int i = 1; i <= 12; ++i)
            buttons << Find<QCheckBox>(window.get(), QByteArray("TestCheckBox" + QByteArray::number(i)).constData());
        return buttons;
    }
    QList<QCheckBox*> OptionButtons()
    {
        QList<QCheckBox*> buttons;
        for (int i = 1; i <= 5; ++i)
            buttons << Find<QCheckBox>(window.get(), QByteArray("TestParamCheckBox" + QByteArray::number(i)).constData());
        return buttons;
    }
    QAction* Action(const char* name) { return Find<QAction>(window.get(), name); }

private slots:
    void init()
    {
        ClearSettings();
        Restart();
    }

    void cleanup()
    {
        window.reset();
        QDir::setCurrent(QCoreApplication::applicationDirPath() + QStringLiteral("/../tests"));
    }

    void startUpShowsTitleMenusAndDefaults()
    {
        QCOMPARE(window->windowTitle(), QStringLiteral("TESMAR unit test program"));
        QVERIFY(!window->windowIcon().isNull());
        QCOMPARE(window->size(), QSize(935, 582));

        QMenuBar* bar = window->menuBar();
        QStringList titles;
        for (QAction* action : bar->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{"File", "Unit selection", "Programming", "Help"}));
        QCOMPARE(MenuEntries(Find<QMenu>(window.get(), "FileMenu")),
                 (QStringList{"Show error log", "Show full log", "-", "Show test reports", "-", "SettingsAction", "-",
                              "Exit", "-"}));
        QCOMPARE(MenuEntries(Find<QMenu>(window.get(), "ProgrammingMenu")),
                 (QStringList{"[Unit programming]", "ORV self-test", "ORV module info"}));
        QCOMPARE(MenuEntries(Find<QMenu>(window.get(), "UnitProgrammingMenu")),
                 (QStringList{"CAN", "BDM (internal power)"}));
        QCOMPARE(MenuEntries(Find<QMenu>(window.get(), "HelpMenu")), QStringList{"About"});
        // Two actions exist for old menus and are placed nowhere.
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            QVERIFY(!menu->actions().contains(Action("actionLoader")));
            QVERIFY(!menu->actions().contains(Action("actionBDM_ext")));
        }

        // Fresh installation: the last values' defaults.
        QCOMPARE(Field("lineEdit_serialNumber")->text(), QStringLiteral("0"));
        QCOMPARE(Field("lineEdit_nodeID")->text(), QString());
        QCOMPARE(Field("lineEdit_device_name")->text(), QString());
        QCOMPARE(Field("lineEdit_softVersion")->text(), QString());
        QVERIFY(Find<QRadioButton>(window.get(), "M1SupplyRadioButton")->isChecked());
        auto* voltage = Find<QSpinBox>(window.get(), "spinBox_voltage");
        QCOMPARE(voltage->value(), 48);
        QCOMPARE(voltage->maximum(), 60);
        QVERIFY(Find<QPushButton>(window.get(), "butConnectBlock")->isEnabled());
        QVERIFY(!Find<QPushButton>(window.get(), "DisconnectButton")->isEnabled());
        QVERIFY(!Find<QPushButton>(window.get(), "AutotestButton")->isEnabled());
        QVERIFY(!Find<QPushButton>(window.get(), "InverseSelectionButton")->isEnabled());
        for (QCheckBox* button : TestButtons() + OptionButtons())
            QVERIFY(button->isHidden());
        QCOMPARE(LabelImage(Find<QLabel>(window.get(), "label_CAN")), Picture(":/img/info_32.png"));
        QVERIFY(window->GetTestSelection().isEmpty());
        QVERIFY(window->GetOptionSelection().isEmpty());

        // The first library of the list is loaded: the simulated stand's STM variant.
        QVERIFY(ORV_Library::Instance().IsOpened());
        QVERIFY(ORV_Library::Instance().fileName().endsWith(QLatin1String("libORVLibrarySTM.so")));
    }

    void windowDrawsItself()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        const QImage shot = window->grab().toImage();
        QVERIFY(shot.width() >= 640 && shot.height() >= 480);
        shot.save(QDir::temp().filePath(QStringLiteral("orv_main_window.png")));
        // Not one flat colour: the form's widgets are drawn.
        QVERIFY(shot.pixel(10, 10) != shot.pixel(shot.width() / 2, shot.height() / 2)
                || shot.pixel(shot.width() / 4, 60) != shot.pixel(shot.width() - 20, shot.height() - 20));
    }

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
                                        << "";
        QTest::newRow("answer cut short") << "CONNECT_BLOCK 7 BGARN22" << "--" << "--" << "--" << ":/img/Close.png"
                                          << false << "";
        QTest::newRow("stand error") << "ERROR 7 3 PowerSupply 0x22 0x01" << "" << "" << "" << ":/img/Close.png" << false
                                     << "ERROR 7 3 PowerSupply 0x22 0x01";
        QTest::newRow("other answer") << "TEST VALUES 1 2" << "" << "" << "" << ":/img/info_32.png" << false << "";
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

    // Connects through the real stand thread to the simulated stand and waits for the answer.
    void ConnectTo(const QString& serial)
    {
        Field("lineEdit_serialNumber")->setText(serial);
        Find<QPushButton>(window.get(), "butConnectBlock")->click();
        QTRY_VERIFY_WITH_TIMEOUT(Field("lineEdit_nodeID")->text() != QStringLiteral("pending"), 20000);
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
        StandSim_ClearFaults();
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

    void serialFieldTakesDigitsUpTo32Bits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letters dropped") << "12ab34" << "1234";
        QTest::newRow("largest") << "4294967295" << "4294967295";
        QTest::newRow("one more is cut") << "4294967296" << "429496729";
        QTest::newRow("eleven digits") << "12345678901" << "1234567890";
        QTest::newRow("path characters") << "../7" << "7";
    }

    void serialFieldTakesDigitsUpTo32Bits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QLineEdit* serial = Field("lineEdit_serialNumber");
        serial->clear();
        QTest::keyClicks(serial, typed);
        QCOMPARE(serial->text(), shown);
    }

    void lastValuesComeBackAfterARestart()
    {
        Field("lineEdit_serialNumber")->setText(QStringLiteral("1001"));
        window->main_in_data(QStringLiteral("CONNECT_BLOCK 11 BGARN22 2.10"));
        Restart();
        QCOMPARE(Field("lineEdit_serialNumber")->text(), QStringLiteral("1001"));
        QCOMPARE(Field("lineEdit_nodeID")->text(), QStringLiteral("11"));
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));

        // The device name is shown upper-cased; a stored serial that is no number is not shown.
        {
            QSettings settings{QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication)};
            settings.setValue(QLatin1String(settingsscope::kLastDeviceName), QStringLiteral("bhumra3"));
            settings.setValue(QLatin1String(settingsscope::kLastSerialNumber), QStringLiteral("../12"));
        }
        window.reset(new MainWindow(nullptr));
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BHUMRA3"));
        QCOMPARE(Field("lineEdit_serialNumber")->text(), QString());
    }

    void libraryTypeChoosesTheLibrary_data()
    {
        QTest::addColumn<QVariant>("libraryType");
        QTest::addColumn<QString>("library");
        QTest::newRow("missing") << QVariant() << "libORVLibrarySTM.so";
        QTest::newRow("first") << QVariant(0) << "libORVLibrarySTM.so";
        QTest::newRow("second") << QVariant(1) << "libORVLibraryATM.so";
        QTest::newRow("past the list") << QVariant(2) << "libORVLibrarySTM.so";
        QTest::newRow("negative") << QVariant(-1) << "libORVLibrarySTM.so";
    }

    void libraryTypeChoosesTheLibrary()
    {
        QFETCH(QVariant, libraryType);
        QFETCH(QString, library);
        window.reset();
        if (libraryType.isValid())
            QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
                .setValue(QLatin1String(settingsscope::kLibraryType), libraryType);
        Restart();
        QVERIFY(ORV_Library::Instance().IsOpened());
        QCOMPARE(QFileInfo(ORV_Library::Instance().fileName()).fileName(), library);
    }

    void settingsMenuOpensTheDialog()
    {
        WhenModal([](QWidget* modal) {
            QCOMPARE(QString::fromLatin1(modal->metaObject()->className()), QStringLiteral("SettingsDialog"));
            Find<QPushButton>(modal, "pushButton_Close")->click();
        });
        Action("SettingsAction")->trigger();
        QCOMPARE(StoredValue(settingsscope::kLibraryType), QVariant(0));
        QVERIFY(ORV_Library::Instance().IsOpened());
    }

    void unitMenuFollowsTheCatalogue()
    {
        QFile file(QStringLiteral(":/xml/xmlORV.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QDomDocument catalogue;
        QVERIFY(catalogue.setContent(&file));
        const QDomElement blocks = catalogue.documentElement().firstChildElement(QStringLiteral("Blocks"));

        const QList<QAction*> submenus = Find<QMenu>(window.get(), "UnitMenu")->actions();
        int index = 0;
        for (QDomElement group = blocks.firstChildElement(); !group.isNull(); group = group.nextSiblingElement(), ++index) {
            QVERIFY(index < submenus.size());
            QMenu* submenu = submenus.at(index)->menu();
            QVERIFY(submenu != nullptr);
            QCOMPARE(submenu->title(), group.firstChildElement(QStringLiteral("name")).text());
            const QList<QAction*> entries = submenu->actions();
            int row = 0;
            const QDomElement types = group.firstChildElement(QStringLiteral("Types"));
            for (QDomElement type = types.firstChildElement(); !type.isNull(); type = type.nextSiblingElement(), ++row) {
                QVERIFY(row < entries.size());
                QCOMPARE(entries.at(row)->text(), type.firstChildElement(QStringLiteral("name")).text());
                QCOMPARE(entries.at(row)->data().toString(), type.firstChildElement(QStringLiteral("devtype")).text());
            }
            QCOMPARE(entries.size(), row);
        }
        QCOMPARE(submenus.size(), index);
        QVERIFY(index > 0);
    }

    void choosingAUnitShowsItsNameAndSelection()
    {
        QAction* selta = nullptr;
        for (QAction* group : Find<QMenu>(window.get(), "UnitMenu")->actions()) {
            for (QAction* entry : group->menu()->actions()) {
                if (entry->data().toString() == QLatin1String("SELTA1"))
                    selta = entry;
            }
        }
        QVERIFY(selta != nullptr);
        window->ShowTesterLists({"a", "b"}, {"c"});
        selta->trigger();
        // The catalogue's name goes into the field without the "B" the stand side adds.
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("SELTA1"));
        // Without an automatic tester for it the selection is empty and cannot be started.
        QVERIFY(window->GetTestSelection().isEmpty());
        QVERIFY(window->GetOptionSelection().isEmpty());
        QVERIFY(!Find<QPushButton>(window.get(), "AutotestButton")->isEnabled());
        QVERIFY(!Find<QPushButton>(window.get(), "InverseSelectionButton")->isEnabled());
    }

    void choosingAUnitWithATesterFillsTheSelection()
    {
        QAction* trova = nullptr;
        for (QAction* group : Find<QMenu>(window.get(), "UnitMenu")->actions()) {
            for (QAction* entry : group->menu()->actions()) {
                if (entry->data().toString().startsWith(QLatin1String("TROVA")))
                    trova = entry;
            }
        }
        QVERIFY(trova != nullptr);
        trova->trigger();
        // The power-only tester's one test, on the first button, selected.
        QCOMPARE(window->GetTestSelection(), QList<bool>{true});
        QVERIFY(!TestButtons().first()->text().isEmpty());
        QVERIFY(TestButtons().first()->isVisible() || !window->isVisible());
        QVERIFY(Find<QPushButton>(window.get(), "AutotestButton")->isEnabled());
    }

    void selectionButtonsShowTheTesterLists_data()
    {
        QTest::addColumn<int>("tests");
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("shownTests");
        QTest::addColumn<int>("shownOptions");
        QTest::newRow("three and one") << 3 << 1 << 3 << 1;
        QTest::newRow("nothing") << 0 << 0 << 0 << 0;
        QTest::newRow("exactly the buttons") << 12 << 5 << 12 << 5;
        QTest::newRow("more than the buttons") << 15 << 8 << 12 << 5;
    }

    void selectionButtonsShowTheTesterLists()
    {
        QFETCH(int, tests);
        QFETCH(int, options);
        QFETCH(int, shownTests);
        QFETCH(int, shownOptions);
        QStringList testNames;
        QStringList optionNames;
        for (int i = 0; i < tests; ++i)
            testNames << QStringLiteral("Test %1.").arg(i + 1);
        for (int i = 0; i < options; ++i)
            optionNames << QStringLiteral("Option %1.").arg(i + 1);

        if (tests > 12)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("only the first")));
        window->ShowTesterLists(testNames, optionNames);

        const QList<QCheckBox*> testButtons = TestButtons();
        for (int i = 0; i < testButtons.size(); ++i) {
            QCOMPARE(!testButtons.at(i)->isHidden(), i < shownTests);
            if (i < shownTests) {
                QCOMPARE(testButtons.at(i)->text(), testNames.at(i));
                QVERIFY(testButtons.at(i)->isChecked());
                QCOMPARE(testButtons.at(i)->icon().pixmap(16).toImage(),
                         QIcon(QStringLiteral(":/img/unknown.png")).pixmap(16).toImage());
            }
        }
        const QList<QCheckBox*> optionButtons = OptionButtons();
        for (int i = 0; i < optionButtons.size(); ++i) {
            QCOMPARE(!optionButtons.at(i)->isHidden(), i < shownOptions);
            if (i < shownOptions) {
                QCOMPARE(optionButtons.at(i)->text(), optionNames.at(i));
                QVERIFY(!optionButtons.at(i)->isChecked());
            }
        }
        // One entry per shown test and option, as the automatic test window needs them.
        QCOMPARE(window->GetTestSelection(), QList<bool>() << QVector<bool>(shownTests, true).toList());
        QCOMPARE(window->GetOptionSelection(), QList<bool>() << QVector<bool>(shownOptions, false).toList());
    }

    void invertingFlipsOnlyTheShownButtons()
    {
        window->ShowTesterLists({"T1", "T2", "T3"}, {"O1"});
        TestButtons().at(1)->setChecked(false);
        QMetaObject::invokeMethod(window.get(), "InverseTestSelection");
        QCOMPARE(window->GetTestSelection(), (QList<bool>{false, true, false}));
        QCOMPARE(window->GetOptionSelection(), (QList<bool>{true}));
        QVERIFY(TestButtons().at(3)->isChecked() && TestButtons().at(3)->isHidden());
        QVERIFY(!OptionButtons().at(1)->isChecked());
        QMetaObject::invokeMethod(window.get(), "InverseTestSelection");
        QCOMPARE(window->GetTestSelection(), (QList<bool>{true, false, true}));
        QCOMPARE(window->GetOptionSelection(), (QList<bool>{false}));
    }

    void clearButtonsEmptyTheirFields()
    {
        window->main_in_data(QStringLiteral("CONNECT_BLOCK 5 BGARN22 1.07"));
        window->ShowTesterLists({"T1", "T2"}, {"O1"});
        Find<QPushButton>(window.get(), "ClearNodeID_button")->click();
        QCOMPARE(Field("lineEdit_nodeID")->text(), QString());
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
        QCOMPARE(window->GetTestSelection().size(), 2);

        Find<QPushButton>(window.get(), "ClearUnitID_button_2")->click();
        QCOMPARE(Field("lineEdit_softVersion")->text(), QString());
        QCOMPARE(window->GetTestSelection().size(), 2);

        // The unit type's clear button also empties the selection.
        Find<QPushButton>(window.get(), "ClearUnitID_button")->click();
        QCOMPARE(Field("lineEdit_device_name")->text(), QString());
        QVERIFY(window->GetTestSelection().isEmpty());
        QVERIFY(window->GetOptionSelection().isEmpty());
        QVERIFY(!Find<QPushButton>(window.get(), "AutotestButton")->isEnabled());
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

    void manualTestAsksForWhatIsMissing_data()
    {
        QTest::addColumn<QString>("deviceName");   // in the field before the launch
        QTest::addColumn<QString>("nodeId");       // in the field before the launch
        QTest::addColumn<QStringList>("answers");  // "text:..", "int:..", "cancel", "close"
        QTest::addColumn<QStringList>("titles");   // of the dialogs seen
        QTest::addColumn<QString>("finalDevice");
        QTest::addColumn<QString>("finalNode");

        const QString deviceTitle = QStringLiteral("Device ID request");
        const QString nodeTitle = QStringLiteral("NodeID request");
        const QString notAvailable = QStringLiteral("Not available");
        // The BGARN window itself, titled with the unit's display name and serial number.
        const QString bgarnWindow = QStringLiteral("Окно проверки BGARN-22 # 4711");
        QTest::newRow("name and node asked") << "" << "" << QStringList{"text:bgarn22", "int:7", "close"}
                                             << QStringList{deviceTitle, nodeTitle, bgarnWindow} << "BGARN22" << "7";
        QTest::newRow("name cancelled") << "" << "" << QStringList{"cancel"} << QStringList{deviceTitle} << "" << "";
        QTest::newRow("name leaving the folder") << "" << "" << QStringList{"text:../bgarn22"}
                                                 << QStringList{deviceTitle} << "" << "";
        QTest::newRow("node cancelled") << "BKORD11" << "" << QStringList{"cancel"} << QStringList{nodeTitle}
                                        << "BKORD11" << "";
        QTest::newRow("RONKU needs no node") << "RONKU2" << "" << QStringList{"close"} << QStringList{notAvailable}
                                             << "RONKU2" << "";
        QTest::newRow("BKORD51 needs no node") << "BKORD51" << "" << QStringList{"close"}
                                               << QStringList{notAvailable} << "BKORD51" << "";
        QTest::newRow("node present") << "BGARN22" << "9" << QStringList{"close"} << QStringList{bgarnWindow}
                                      << "BGARN22" << "9";
    }

    void manualTestAsksForWhatIsMissing()
    {
        QFETCH(QString, deviceName);
        QFETCH(QString, nodeId);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, titles);
        QFETCH(QString, finalDevice);
        QFETCH(QString, finalNode);

        Field("lineEdit_device_name")->setText(deviceName);
        Field("lineEdit_nodeID")->setText(nodeId);
        Field("lineEdit_serialNumber")->setText(QStringLiteral("4711"));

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
        QTRY_COMPARE(chain.seen.size(), titles.size());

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

    void windowsOfLaterSubsystemsSaySo_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::newRow("self test") << "actionORV_self_test" << "The stand self test is not part of this build yet.";
        QTest::newRow("CAN loader") << "actionCANLoader" << "The firmware loaders are not part of this build yet.";
        QTest::newRow("BDM loader") << "actionBDMLoader" << "The firmware loaders are not part of this build yet.";
    }

    void windowsOfLaterSubsystemsSaySo()
    {
        QFETCH(QString, action);
        QFETCH(QString, text);
        auto seen = CloseNextModal();
        Action(action.toLatin1().constData())->trigger();
        QVERIFY(seen->seen);
        QCOMPARE(seen->text, text);
    }

    void externalLoaderThatIsMissingIsReportedAndTheLibraryComesBack()
    {
        window.reset();
        QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
            .setValue(QLatin1String(settingsscope::kLibraryType), 1);
        QTemporaryDir work;
        QDir::setCurrent(work.path());
        Restart();
        QVERIFY(ORV_Library::Instance().IsOpened());
        auto seen = CloseNextModal();
        Action("actionCANLoader")->trigger();
        QVERIFY(seen->seen);
        QVERIFY2(seen->text.contains(QLatin1String("ORV_CAN_Loader")) && seen->text.contains(QLatin1String("not found")),
                 qPrintable(seen->text));
        QVERIFY(ORV_Library::Instance().IsOpened());
        QVERIFY(ORV_Library::Instance().fileName().endsWith(QLatin1String("libORVLibraryATM.so")));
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

    void logsOpenWithTheDesktopViewer_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::newRow("error log") << "ErrorLogAction" << "logs/erroreventlog.txt";
        QTest::newRow("full log") << "FullLogAction" << "logs/eventlog.txt";
    }

    void logsOpenWithTheDesktopViewer()
    {
        QFETCH(QString, action);
        QFETCH(QString, file);
        UrlCatcher catcher;
        Action(action.toLatin1().constData())->trigger();
        QCOMPARE(catcher.opened.size(), 1);
        QVERIFY(catcher.opened.first().isLocalFile());
        QCOMPARE(catcher.opened.first().toLocalFile(), QDir::current().absoluteFilePath(file));
    }

    void reportsAreFoundInTheUnitsFolder_data()
    {
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QStringList>("folders");  // made below the working folder
        QTest::addColumn<QString>("dialogFolder");  // where the dialog opens ("" none)
        QTest::addColumn<QString>("choose");        // file chosen in it ("" cancel)
        QTest::addColumn<QString>("opened");        // what reaches the viewer ("" nothing)

        QTest::newRow("numbered report") << "BGARN22" << "47" << QStringList{"Reports/BGARN/BGARN22"}
                                         << "Reports/BGARN/BGARN22" << "BGARN22_47_3.html"
                                         << "Reports/BGARN/BGARN22/BGARN22_47_3.html";
        QTest::newRow("report without number") << "BGARN22" << "47" << QStringList{"Reports/BGARN/BGARN22"}
                                               << "Reports/BGARN/BGARN22" << "BGARN22_47.html"
                                               << "Reports/BGARN/BGARN22/BGARN22_47.html";
        // Another serial number's report begins with the same letters but is not this unit's.
        QTest::newRow("another serial's report") << "BGARN22" << "47" << QStringList{"Reports/BGARN/BGARN22"}
                                                 << "Reports/BGARN/BGARN22" << "BGARN22_470.html" << "";
        QTest::newRow("no reports folder yet") << "BGARN22" << "47" << QStringList{} << "Reports" << "" << "";
        QTest::newRow("no folder of the device") << "BGARN22" << "47" << QStringList{"Reports/BGARN"}
                                                 << "Reports/BGARN" << "" << "";
        QTest::newRow("name leaving the folder") << "../../BGARN22" << "47" << QStringList{} << "" << "" << "";
        QTest::newRow("name with a wildcard") << "BGARN*" << "47" << QStringList{"Reports/BGARN"} << "" << "" << "";
    }

    void reportsAreFoundInTheUnitsFolder()
    {
        QFETCH(QString, deviceName);
        QFETCH(QString, serial);
        QFETCH(QStringList, folders);
        QFETCH(QString, dialogFolder);
        QFETCH(QString, choose);
        QFETCH(QString, opened);

        QTemporaryDir work;
        QVERIFY(QDir::setCurrent(work.path()));
        for (const QString& folder : folders)
            QVERIFY(QDir(work.path()).mkpath(folder));
        if (!folders.isEmpty() && folders.first().count(QLatin1Char('/')) == 2) {
            for (const char* name : {"BGARN22_47.html", "BGARN22_47_3.html", "BGARN22_470.html"}) {
                QFile report(work.path() + QLatin1Char('/') + folders.first() + QLatin1Char('/') + QLatin1String(name));
                QVERIFY(report.open(QIODevice::WriteOnly));
            }
        }
        Field("lineEdit_device_name")->setText(deviceName);
        Field("lineEdit_serialNumber")->setText(serial);

        UrlCatcher catcher;
        QString seenFolder;
        bool dialogSeen = false;
        WhenModal(
            [&](QWidget* modal) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                QVERIFY(dialog != nullptr);
                dialogSeen = true;
                seenFolder = QDir(work.path()).relativeFilePath(dialog->directory().absolutePath());
                if (choose.isEmpty()) {
                    dialog->reject();
                } else {
                    // Typed, as the technician would: selectFile() loses a name that prefixes another one.
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    QVERIFY(name != nullptr);
                    name->setText(choose);
                    static_cast<QDialog*>(dialog)->accept();
                    if (dialog->isVisible())
                        dialog->reject();
                }
            },
            dialogFolder.isEmpty() ? 300 : 10000);
        Action("ShowTestReportsAction")->trigger();
        QTest::qWait(dialogFolder.isEmpty() ? 400 : 0);

        QCOMPARE(dialogSeen, !dialogFolder.isEmpty());
        if (dialogSeen)
            QCOMPARE(seenFolder, dialogFolder);
        if (opened.isEmpty()) {
            QVERIFY(catcher.opened.isEmpty());
        } else {
            QCOMPARE(catcher.opened.size(), 1);
            QCOMPARE(QFileInfo(catcher.opened.first().toLocalFile()).canonicalFilePath(),
                     QFileInfo(work.path() + QLatin1Char('/') + opened).canonicalFilePath());
        }
        if (dialogFolder.isEmpty()) {
            QVERIFY(Find<QTextEdit>(window.get(), "textEdit_log")->toPlainText().contains(QLatin1String("report file")));
            QCOMPARE(QDir(work.path()).exists(QStringLiteral("Reports")), !folders.isEmpty());
        } else {
            QVERIFY(QDir(work.path()).exists(QStringLiteral("Reports")));
        }
    }

    void aboutBoxNamesTheProgramAndItsBuild()
    {
        auto seen = CloseNextModal();
        Action("AboutAction")->trigger();
        QVERIFY(seen->seen);
        QCOMPARE(seen->title, QStringLiteral("About TESMAR unit tester 2.4.5..."));
        QVERIFY(seen->text.contains(QLatin1String("TESMAR unit tester")));
        QVERIFY(seen->text.contains(QLatin1String("Built ")));
    }

    void exitButtonClosesTheWindow()
    {
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        Find<QPushButton>(window.get(), "ExitButton")->click();
        QVERIFY(!window->isVisible());
    }
};

ORV_APP_TEST_MAIN(TestMainWindow, "en_US.UTF-8")

#include "tst_mainwindow.moc"
