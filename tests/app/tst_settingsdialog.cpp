// The settings dialog: what it shows from the stored keys, what it writes and when, and the
// library list it reads.

#include "tests/app/appsupport.h"

#include "app/librarylist.h"
#include "app/settingsdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

using namespace apptest;
using namespace settingsscope;

namespace {

// Looks the child up by object name at any depth below the parent. A child with the right name but
// another type counts as missing too. qFatal ends the whole run, so callers use the result without
// a null check.
template <typename T>
T* Find(QWidget* parent, const char* name)
{
    T* child = parent->findChild<T*>(QLatin1String(name));
    if (child == nullptr)
        qFatal("no child %s", name);
    return child;
}

// The temporary QSettings is destroyed at the end of the statement, which writes the value out.
// Tests call this before they construct the dialog, so the value is there when the dialog starts.
void Store(const char* key, const QVariant& value)
{
    QSettings(QLatin1String(kOrganisation), QLatin1String(kApplication)).setValue(QLatin1String(key), value);
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows of a test from the slot of the same
// name ending in _data. Each dialog test constructs its own dialog, after any keys it needs are
// stored.
class TestSettingsDialog : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test and before every data row, so no row sees a key left by
    // the one before. The rows that expect a missing key or a default state depend on it.
    void init()
    {
        ClearSettings();
    }

    void freshInstallationShowsTheDefaultsAndStoresNothing()
    {
        SettingsDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Programm Settings"));
        QCOMPARE(dialog.size(), QSize(400, 300));
        QVERIFY(dialog.isModal());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));

        QVERIFY(Find<QRadioButton>(&dialog, "typeHtml")->isChecked());
        QVERIFY(!Find<QRadioButton>(&dialog, "typeDoc")->isChecked());
        QVERIFY(Find<QCheckBox>(&dialog, "checkBox_AutoSaveReport")->isChecked());
        QVERIFY(Find<QCheckBox>(&dialog, "checkBox_HideWordReport")->isChecked());
        QVERIFY(Find<QCheckBox>(&dialog, "checkBox_ExtendedLog")->isChecked());
        auto* library = Find<QComboBox>(&dialog, "libraryType");
        // The list is disabled, yet its index is still written when the dialog is closed with its
        // button; see closeStoresTheLibraryIndex.
        QVERIFY(!library->isEnabled());
        QCOMPARE(library->count(), 2);
        QCOMPARE(library->currentIndex(), 0);
        QCOMPARE(library->currentText(), QStringLiteral("Модуль M2 с Stm32"));
        QCOMPARE(library->itemData(0).toString(), QStringLiteral("ORVLibrarySTM.dll"));
        QCOMPARE(library->itemText(1), QStringLiteral("Модуль M2 с Atmega"));
        QCOMPARE(library->itemData(1).toString(), QStringLiteral("ORVLibraryATM.dll"));

        // What is shown is what the windows do with the keys missing: opening stores none of them, and
        // the report format and library wait for a click.
        for (const char* key : {kHideWordReport, kAutoSaveReport, kExtendedLog, kTypeDoc, kLibraryType})
            QVERIFY2(!HasKey(key), key);
        QVERIFY(AutoSaveReport());
        QVERIFY(ExtendedLog());
    }

    // Each stored value is the opposite of the default (false for the three boxes, true for the
    // format, 1 for the library), so a dialog that ignored the settings would fail here.
    void storedValuesAreShownUnchanged()
    {
        Store(kHideWordReport, false);
        Store(kAutoSaveReport, false);
        Store(kExtendedLog, false);
        Store(kTypeDoc, true);
        Store(kLibraryType, 1);
        SettingsDialog dialog(nullptr);
        QVERIFY(!Find<QCheckBox>(&dialog, "checkBox_HideWordReport")->isChecked());
        QVERIFY(!Find<QCheckBox>(&dialog, "checkBox_AutoSaveReport")->isChecked());
        QVERIFY(!Find<QCheckBox>(&dialog, "checkBox_ExtendedLog")->isChecked());
        QVERIFY(Find<QRadioButton>(&dialog, "typeDoc")->isChecked());
        QVERIFY(!Find<QRadioButton>(&dialog, "typeHtml")->isChecked());
        QCOMPARE(Find<QComboBox>(&dialog, "libraryType")->currentIndex(), 1);
        // Read back after construction: setting the boxes from the settings must not write a
        // different value over them.
        QCOMPARE(StoredValue(kHideWordReport), QVariant(false));
        QCOMPARE(StoredValue(kAutoSaveReport), QVariant(false));
        QCOMPARE(StoredValue(kExtendedLog), QVariant(false));
    }

    void checkBoxesStoreTheirStateAtOnce_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("key");
        QTest::newRow("auto save") << "checkBox_AutoSaveReport" << kAutoSaveReport;
        QTest::newRow("hide word") << "checkBox_HideWordReport" << kHideWordReport;
        QTest::newRow("extended log") << "checkBox_ExtendedLog" << kExtendedLog;
    }

    // With no keys stored the box starts checked, so the clicks store false, true and false in
    // turn. The third click leaves a value that differs from the opening state; if Escape restored
    // that state, the last comparison would find true.
    void checkBoxesStoreTheirStateAtOnce()
    {
        QFETCH(QString, box);
        QFETCH(QString, key);
        SettingsDialog dialog(nullptr);
        auto* check = Find<QCheckBox>(&dialog, box.toLatin1().constData());
        // A named copy keeps the bytes alive, because constData() is used in several later
        // statements.
        const QByteArray keyName = key.toLatin1();
        check->click();
        QCOMPARE(StoredValue(keyName.constData()), QVariant(false));
        check->click();
        QCOMPARE(StoredValue(keyName.constData()), QVariant(true));
        check->click();
        // Escape keeps what was clicked.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(StoredValue(keyName.constData()), QVariant(false));
    }

    // One boolean key holds the choice between both buttons: true for typeDoc, false for typeHtml.
    void reportFormatFollowsTheClickedButton()
    {
        SettingsDialog dialog(nullptr);
        Find<QRadioButton>(&dialog, "typeDoc")->click();
        QCOMPARE(StoredValue(kTypeDoc), QVariant(true));
        Find<QRadioButton>(&dialog, "typeHtml")->click();
        QCOMPARE(StoredValue(kTypeDoc), QVariant(false));
        // Clicking the selected button writes the unchanged value again.
        ClearSettings();
        // The button is already checked, so this click emits clicked() but not toggled(). The key
        // was just cleared, so the value must come from this click.
        Find<QRadioButton>(&dialog, "typeHtml")->click();
        QCOMPARE(StoredValue(kTypeDoc), QVariant(false));
    }

    void closeStoresTheLibraryIndex_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        // The invalid QVariant stands for no key at all; the test skips Store for it.
        QTest::newRow("missing") << QVariant() << 0;
        QTest::newRow("second") << QVariant(1) << 1;
        // Two entries have the indexes 0 and 1, so 2 is the first one outside and falls back to 0,
        // not to the last entry.
        QTest::newRow("past the list") << QVariant(2) << 0;
        QTest::newRow("negative") << QVariant(-1) << 0;
        QTest::newRow("not a number") << QVariant(QStringLiteral("STM")) << 0;
    }

    // The index shown is also the one written, so closing replaces an unusable stored value: a
    // stored 2 or "STM" ends as 0.
    void closeStoresTheLibraryIndex()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        if (stored.isValid())
            Store(kLibraryType, stored);
        SettingsDialog dialog(nullptr);
        // A dialog that was never shown is already invisible, and the check after the click would
        // prove nothing.
        dialog.show();
        QCOMPARE(Find<QComboBox>(&dialog, "libraryType")->currentIndex(), shown);
        Find<QPushButton>(&dialog, "pushButton_Close")->click();
        QVERIFY(!dialog.isVisible());
        QCOMPARE(StoredValue(kLibraryType), QVariant(shown));
        // Comparing QVariants can convert between types, so the type is checked separately.
        QCOMPARE(StoredValue(kLibraryType).type(), QVariant::Int);
    }

    // The key is absent at the start, so finding it afterwards would mean that Escape had stored
    // the index. The check boxes differ: they store at each click.
    void escapeStoresNoLibraryIndex()
    {
        SettingsDialog dialog(nullptr);
        dialog.show();
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QVERIFY(!HasKey(kLibraryType));
    }

    // The declared encoding and the actual bytes must agree, or the Cyrillic names would be parsed
    // wrongly. The raw resource is checked first, then the names and files read from it.
    void libraryListIsStoredInWindows1251()
    {
        QFile file(QStringLiteral(":/xml/Library.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.startsWith("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"));
        // "Модуль" in Windows-1251, and no UTF-8 form of it.
        QVERIFY(bytes.contains(QByteArray::fromHex("cceee4f3ebfc")));
        QVERIFY(!bytes.contains(QStringLiteral("Модуль").toUtf8()));

        QList<librarylist::Entry> entries;
        QVERIFY(librarylist::Read(&entries));
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).name, QStringLiteral("Модуль M2 с Stm32"));
        QCOMPARE(entries.at(1).file, QStringLiteral("ORVLibraryATM.dll"));
    }

    void clampedIndexNamesAnEntry_data()
    {
        QTest::addColumn<int>("libraryType");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("index");
        QTest::newRow("inside") << 1 << 2 << 1;
        QTest::newRow("past") << 2 << 2 << 0;
        QTest::newRow("negative") << -1 << 2 << 0;
        // An empty list has no valid index, not even 0. The result is -1, which QComboBox also
        // uses for no selection, so it must not be used to access an entry.
        QTest::newRow("empty list") << 0 << 0 << -1;
    }

    void clampedIndexNamesAnEntry()
    {
        QFETCH(int, libraryType);
        QFETCH(int, count);
        QFETCH(int, index);
        QCOMPARE(librarylist::ClampedIndex(libraryType, count), index);
    }
};

// The moc include after this line is needed because the Q_OBJECT class is defined in a source
// file, not in a header.
ORV_APP_TEST_MAIN(TestSettingsDialog, "en_US.UTF-8")

#include "tst_settingsdialog.moc"
