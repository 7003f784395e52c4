// The main window's unit catalogue and test selection: the unit menu, choosing a unit with and
// without a tester, the selection buttons, inverting and the clear buttons.

#include "tests/app/mainwindowfixture.h"

#include "framework/autotester.h"
#include "framework/unitregistry.h"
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
using namespace mainwindowtest;

namespace {

// Counts the testers made through one registry row, in front of its own creator.
AutotesterCreator gCountedCreator = nullptr;
// Set back to 0 by the row that puts CountedCreator into the registry, before its window is made.
int gTestersMade = 0;

// Passes both arguments on unchanged, so the window gets the same tester as without the counting.
// gCountedCreator must be set before this function is registered, since the call goes through it
// unchecked.
GenericAutotester* CountedCreator(QString unitName, QString serial)
{
    ++gTestersMade;
    return gCountedCreator(unitName, serial);
}

} // namespace

// Chooses units from the main window's menu and checks what follows in the device name field, the
// selection buttons and the start button. Choosing a unit puts its name in the field and its
// tester's names on the buttons; rows that need lists of a given length hand them to
// ShowTesterLists directly. GetTestSelection and GetOptionSelection then give one value per shown
// button, so their size tells how many are shown and their values which are checked. The registry
// of testers outlives a window, so the row that swaps a creator there puts the old one back.
class TestMainWindowCatalogue : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init() { Open(); }
    void cleanup() { Close(); }

    // Walks the catalogue and the menu side by side: each child of Blocks answers to a submenu and
    // each child of its Types to an entry, in the same order. The position is checked against the
    // list's size before at(), which must not be called past the end.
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
                // The entry's data holds the device type, apart from the text it shows; the row
                // for the TROVA units finds its entry by it.
                QCOMPARE(entries.at(row)->data().toString(), type.firstChildElement(QStringLiteral("devtype")).text());
            }
            // The loop follows the catalogue, so only the count reveals an entry the menu has
            // beyond it.
            QCOMPARE(entries.size(), row);
        }
        QCOMPARE(submenus.size(), index);
        // If the Blocks element were missing, both loops would be skipped and an empty menu would
        // match; this keeps such a run from passing.
        QVERIFY(index > 0);
    }

    void testersAreMadeOnlyOnceTheColumnIsShown()
    {
        // Making the window reads no tester's names; the first show reads them for the test
        // column's width, once.
        const AutotesterEntry* entry = FindAutotesterEntry(QStringLiteral("BJURTEN3"));
        QVERIFY(entry != nullptr && entry->create != nullptr);
        // The row's own creator is kept before the registration replaces it; both the counting
        // function and Restore need it.
        gCountedCreator = entry->create;
        gTestersMade = 0;
        QVERIFY(RegisterAutotesterCreator(entry->prefix, &CountedCreator, nullptr));
        // A failed check returns from the test function at once, and the destructor still puts the
        // own creator back for the rows that follow.
        struct Restore {
            const char* prefix;
            ~Restore() { RegisterAutotesterCreator(prefix, gCountedCreator, nullptr); }
        } restore{entry->prefix};
        // The window that init() opened was made before the counting began, so a new one is needed
        // to count from its start.
        Restart();
        QCOMPARE(gTestersMade, 0);
        window->show();
        QCoreApplication::processEvents();
        const int afterShow = gTestersMade;
        // How many testers one reading makes does not matter here, only that the first show makes
        // some and the second show adds none to that number.
        QVERIFY(afterShow > 0);
        window->hide();
        window->show();
        QCOMPARE(gTestersMade, afterShow);
    }

    void everyUnitFitsTheWindow()
    {
        const QStringList cut = CatalogueTextsCutOff(window.get());
        // On failure the message lists every text that is cut off, one per line.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    void choosingAUnitShowsItsNameAndSelection()
    {
        auto entry = [this](const char* devtype) { return UnitMenuEntry(window.get(), QLatin1String(devtype)); };
        QAction* selta = entry("SELTA1");
        QVERIFY(selta != nullptr);
        selta->trigger();
        // The catalogue's name goes into the field without the "B" the stand side adds; the tester
        // gets the name with it.
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("SELTA1"));
        QCOMPARE(window->GetTestSelection().size(), 10);

        QAction* hesp = entry("BHESP1");
        QVERIFY(hesp != nullptr);
        // Both lists are filled first, so that the empty selections below come from choosing the
        // unit and were not empty already.
        window->ShowTesterLists({"a", "b"}, {"c"});
        hesp->trigger();
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BHESP1"));
        // Without an automatic tester for it the selection is empty and cannot be started.
        QVERIFY(window->GetTestSelection().isEmpty());
        QVERIFY(window->GetOptionSelection().isEmpty());
        QVERIFY(!Find<QPushButton>(window.get(), "AutotestButton")->isEnabled());
        QVERIFY(!Find<QPushButton>(window.get(), "InverseSelectionButton")->isEnabled());
    }

    void choosingAUnitWithATesterFillsTheSelection()
    {
        QAction* trova = nullptr;
        // Matching by the start of the device type keeps the row free of a particular TROVA
        // number; with several, the last in the menu is taken.
        for (QAction* entry : UnitMenuEntries(window.get())) {
            if (entry->data().toString().startsWith(QLatin1String("TROVA")))
                trova = entry;
        }
        QVERIFY(trova != nullptr);
        trova->trigger();
        // The power-only tester's one test, on the first button, selected.
        QCOMPARE(window->GetTestSelection(), QList<bool>{true});
        QVERIFY(!TestButtons().first()->text().isEmpty());
        // A button is visible only while its window is, so this asks for it only when the window
        // is shown.
        QVERIFY(TestButtons().first()->isVisible() || !window->isVisible());
        QVERIFY(Find<QPushButton>(window.get(), "AutotestButton")->isEnabled());
    }

    void glimUnitsFillTheSelectionFromTheirTesters_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("tests");
        QTest::addColumn<QStringList>("options");
        const QStringList twinOptions{"Input voltage range check.", "Simple logic level test."};
        // This unit can be chosen and its name is shown, but its lists are empty, so the start
        // button has to stay disabled.
        QTest::newRow("GLIMA: a window only") << "GLIMA1" << QStringList{} << QStringList{};
        QTest::newRow("GLIMB") << "GLIMB1"
                               << QStringList{"Power consumption test.", "CAN bus exchange test.",
                                              "1wire interface input check", "PS0 logic levels detection check",
                                              "AS current input check", "PS1 logic levels detection check",
                                              "DU1 key check", "DU1 isolated keys check"}
                               << twinOptions;
        QTest::newRow("GLIMC") << "GLIMC1"
                               << QStringList{"Power consumption test.", "CAN bus exchange test.", "Input lines test."}
                               << QStringList{"Input voltage range check."};
        QTest::newRow("GLIMD") << "GLIMD1"
                               << QStringList{"Power consumption test.", "CAN bus exchange test.",
                                              "1wire interface input check", "PS0 logic levels detection check",
                                              "AS current input check", "DU1 key check"}
                               << twinOptions;
    }

    void glimUnitsFillTheSelectionFromTheirTesters()
    {
        QFETCH(QString, unit);
        QFETCH(QStringList, tests);
        QFETCH(QStringList, options);
        QAction* chosen = UnitMenuEntry(window.get(), unit);
        QVERIFY(chosen != nullptr);
        chosen->trigger();
        QCOMPARE(Field("lineEdit_device_name")->text(), unit);
        // The sizes are compared first because the loops below look only at the expected names and
        // would miss an extra button.
        QCOMPARE(window->GetTestSelection().size(), tests.size());
        QCOMPARE(window->GetOptionSelection().size(), options.size());
        for (int i = 0; i < tests.size(); ++i)
            QCOMPARE(TestButtons().at(i)->text(), tests.at(i));
        for (int i = 0; i < options.size(); ++i)
            QCOMPARE(OptionButtons().at(i)->text(), options.at(i));
        QCOMPARE(Find<QPushButton>(window.get(), "AutotestButton")->isEnabled(), !tests.isEmpty());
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
        // There are 12 test buttons and 5 option buttons: of 15 tests the last 3 get no button,
        // and of 8 options the last 3.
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

        // The warning is expected only when tests are left over, and has to be registered before
        // the call that writes it.
        if (tests > 12)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("only the first")));
        window->ShowTesterLists(testNames, optionNames);

        const QList<QCheckBox*> testButtons = TestButtons();
        for (int i = 0; i < testButtons.size(); ++i) {
            // With three tests, buttons 0 to 2 are shown and 3 to 11 hidden. The window itself is
            // not shown, hence isHidden() and not isVisible().
            QCOMPARE(!testButtons.at(i)->isHidden(), i < shownTests);
            if (i < shownTests) {
                QCOMPARE(testButtons.at(i)->text(), testNames.at(i));
                // Tests start checked and options, further down, start unchecked, so a run started
                // without touching the buttons takes every shown test and no option.
                QVERIFY(testButtons.at(i)->isChecked());
                // QIcon has no comparison of its own, so both icons are drawn at 16 pixels and the
                // images compared.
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
        // The selection is now true, false, true with the option off; inverting gives false, true,
        // false with the option on, and inverting again brings the first state back.
        TestButtons().at(1)->setChecked(false);
        // The slot is called by its name. A name that no longer matches still compiles, and shows
        // only as an unchanged selection in the next check.
        QMetaObject::invokeMethod(window.get(), "InverseTestSelection");
        QCOMPARE(window->GetTestSelection(), (QList<bool>{false, true, false}));
        QCOMPARE(window->GetOptionSelection(), (QList<bool>{true}));
        // The fourth test button and the second option button are past the given lists: they stay
        // hidden and keep their checked and unchecked states.
        QVERIFY(TestButtons().at(3)->isChecked() && TestButtons().at(3)->isHidden());
        QVERIFY(!OptionButtons().at(1)->isChecked());
        QMetaObject::invokeMethod(window.get(), "InverseTestSelection");
        QCOMPARE(window->GetTestSelection(), (QList<bool>{true, false, true}));
        QCOMPARE(window->GetOptionSelection(), (QList<bool>{false}));
    }

    void clearButtonsEmptyTheirFields()
    {
        window->main_in_data(QStringLiteral("CONNECT_BLOCK 5 BGARN22 1.07"));
        // The lists are set after the message that names the unit, so the clear buttons meet
        // exactly two tests and one option.
        window->ShowTesterLists({"T1", "T2"}, {"O1"});
        Find<QPushButton>(window.get(), "ClearNodeID_button")->click();
        QCOMPARE(Field("lineEdit_nodeID")->text(), QString());
        QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("BGARN22"));
        QCOMPARE(window->GetTestSelection().size(), 2);

        // Whatever its object name suggests, this button empties the software version and leaves
        // the selection as it was.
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
};

ORV_APP_TEST_MAIN(TestMainWindowCatalogue, "en_US.UTF-8")

#include "tst_mainwindow_catalogue.moc"
