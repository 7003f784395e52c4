// The unit registry: both tables in their search order, the longer prefixes first, and what a
// caller gets for a unit name while the unit packages are not registered yet.
#include "framework/standartinfodialog.h"
#include "framework/unitregistry.h"

#include <QtTest>

// Tests how unit names are matched by prefix to a window row and a tester row, how creators are
// registered on those rows and called, and how a name announced by a unit is judged against the
// tested type. Small creators stand in for real windows and testers; they build nothing and leave
// their arguments in the shared lastCall, which the tests read afterwards. Qt Test runs the slots
// in the order they are declared, and registrations made in one slot are not taken back, so the
// slot that expects no creators comes before those that register some.
Q_DECLARE_METATYPE(AnnouncedType)

class TestUnitRegistry : public QObject
{
    Q_OBJECT

private slots:
    void dialogTable();
    void autotesterTable();
    // Qt Test pairs this slot with lookups() through the _data suffix and then runs lookups() once
    // per row, so the two names must change together.
    void lookups_data();
    void lookups();
    void longerPrefixesFirst();
    void nothingToCreateYet();
    void registeredCreatorsGetTheirArguments();
    void registrationRefusals();
    void announcedNames_data();
    void announcedNames();
};

namespace {

// What the last creator call received.
struct Call {
    // Empty means that no creator has run since the last reset, which is how the tests prove that
    // a call was withheld.
    QString creator;
    // The zero defaults let Call() serve as a full reset. The creators fill the struct by
    // position, so a change in field order has to be carried into each of them.
    uint devNumber = 0;
    uint serial = 0;
    uint nodeId = 0;
    QString text;
    // Testers receive serial and node id as text, windows receive them as numbers, hence the
    // separate fields.
    QString serialText;
    QString nodeText;
};
// Shared by all the creators and overwritten whole on each call, so no field survives from an
// earlier call.
Call lastCall;

// Matches the creator form without a unit name. The null result means there is no widget to own or
// delete; a test learns of the call through lastCall alone.
StandartInfoDialog* PlainDialog(uint devNumber, uint serial, uint nodeId, QWidget*)
{
    lastCall = Call{QStringLiteral("plain"), devNumber, serial, nodeId, QString(), QString(), QString()};
    return nullptr;
}

StandartInfoDialog* TextDialog(uint devNumber, uint serial, uint nodeId, QString unitName, QWidget*)
{
    lastCall = Call{QStringLiteral("text"), devNumber, serial, nodeId, unitName, QString(), QString()};
    return nullptr;
}

GenericAutotester* PlainTester(QString unitName, QString serial)
{
    lastCall = Call{QStringLiteral("tester"), 0, 0, 0, unitName, serial, QString()};
    return nullptr;
}

// The three-argument tester form, the only one here that records a node id text.
GenericAutotester* TextTester(QString unitName, QString serial, QString nodeId)
{
    lastCall = Call{QStringLiteral("tester text"), 0, 0, 0, unitName, serial, nodeId};
    return nullptr;
}

} // namespace

void TestUnitRegistry::dialogTable()
{
    const char* const prefixes[] = {"GLIMD",  "GLIMB",  "GLIMC", "GLIMA", "BHESP", "SELTA",  "BNESTO", "BDREVK",
                                    "BJURTEN", "BPERVA", "BMOVR", "BLUSK", "BVORKA", "BPALOR", "BZELMA", "BFELK",
                                    "BGARN",  "BNIRT",  "BZEFT", "BHUMRA", "BJURT", "BTARP",  "BVINTA", "BSOMAR",
                                    "BWOLK",  "BFOSK",  "TIVEN", "BKIMOW", "BVORK", "BLORT",  "BMERK",  "BRUSK",
                                    "BKIMO",  "BKORD",  "BWERN", "RONK"};
    int count = 0;
    const DialogEntry* rows = DialogTable(&count);
    // QCOMPARE leaves the slot on a mismatch, so the loop below never reads past the 36 expected
    // prefixes. A new row needs both this number and the list changed.
    QCOMPARE(count, 36);
    for (int i = 0; i < count; ++i) {
        QCOMPARE(QString::fromLatin1(rows[i].prefix), QString::fromLatin1(prefixes[i]));
        // These two rows carry the flag that asks for a model number; a device number of 0 gets no
        // window from them.
        const bool needsModel = QByteArray(rows[i].prefix) == "BPALOR" || QByteArray(rows[i].prefix) == "BLORT";
        QCOMPARE(rows[i].flag, uint8_t(needsModel ? 1 : 0));
        // A row holds at most one of the two creator forms; both may be null while nothing is
        // registered.
        QVERIFY(rows[i].create == nullptr || rows[i].createWithText == nullptr);
    }
}

void TestUnitRegistry::autotesterTable()
{
    const char* const prefixes[] = {"BLUSK7", "BLUSK", "BHESP", "BDREVK", "BPALOR", "BNESTO", "BZELMA",
                                    "BMERK",  "BPERVA", "SELTA", "BJURTEN", "GLIMC", "GLIMB", "GLIMD",
                                    "BZEFT",  "SIMPA", "TIVEN", "BLORT",  "BFOSK",  "BSOMAR", "BTARP",
                                    "BWOLK",  "BFELK", "BGARN", "BHUMRA", "BJURT",  "BMOVR",  "BNIRT",
                                    "BKORD",  "BWERN", "BKIMO", "RONK",   "BRUSK",  "TROVA"};
    int count = 0;
    const AutotesterEntry* rows = AutotesterTable(&count);
    QCOMPARE(count, 34);
    // Rows whose flag puts a "B" before the unit name on its way to the creator. The prefixes
    // themselves are stored without it.
    const QSet<QByteArray> withB{"SELTA", "GLIMC", "GLIMB", "GLIMD", "TIVEN"};
    for (int i = 0; i < count; ++i) {
        QCOMPARE(QString::fromLatin1(rows[i].prefix), QString::fromLatin1(prefixes[i]));
        QCOMPARE(rows[i].flag, uint8_t(withB.contains(rows[i].prefix) ? 1 : 0));
    }
}

void TestUnitRegistry::lookups_data()
{
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<QString>("dialogRow");
    QTest::addColumn<QString>("testerRow");
    // The tester table has a BLUSK7 row ahead of BLUSK, while the window table has only BLUSK, so
    // one name lands on different prefixes.
    QTest::newRow("BLUSK7") << "BLUSK7" << "BLUSK" << "BLUSK7";
    QTest::newRow("BLUSK5") << "BLUSK5" << "BLUSK" << "BLUSK";
    QTest::newRow("BJURTEN2") << "BJURTEN2" << "BJURTEN" << "BJURTEN";
    QTest::newRow("BJURT3") << "BJURT3" << "BJURT" << "BJURT";
    // The window table has BKIMOW ahead of BKIMO. The tester table has only BKIMO, which still
    // starts "BKIMOW1" and so takes it.
    QTest::newRow("BKIMOW1") << "BKIMOW1" << "BKIMOW" << "BKIMO";
    QTest::newRow("BZELMA1") << "BZELMA1" << "BZELMA" << "BZELMA";
    QTest::newRow("GLIMB2") << "GLIMB2" << "GLIMB" << "GLIMB";
    QTest::newRow("BVINTA1: no tester row") << "BVINTA1" << "BVINTA" << "";
    QTest::newRow("BVORK1") << "BVORK1" << "BVORK" << "";
    QTest::newRow("BVORKA1") << "BVORKA1" << "BVORKA" << "";
    QTest::newRow("TROVA1: no window row") << "TROVA1" << "" << "TROVA";
    QTest::newRow("BGARN22") << "BGARN22" << "BGARN" << "BGARN";
    QTest::newRow("lower case") << "bgarn22" << "" << "";
    // A prefix counts only at the very start of the name.
    QTest::newRow("prefix further in") << "XBGARN22" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestUnitRegistry::lookups()
{
    QFETCH(QString, unitName);
    QFETCH(QString, dialogRow);
    QFETCH(QString, testerRow);
    const DialogEntry* dialog = FindDialogEntry(unitName);
    // A miss becomes a null QString, which compares equal to the empty string in the data rows.
    QCOMPARE(dialog != nullptr ? QString::fromLatin1(dialog->prefix) : QString(), dialogRow);
    const AutotesterEntry* tester = FindAutotesterEntry(unitName);
    QCOMPARE(tester != nullptr ? QString::fromLatin1(tester->prefix) : QString(), testerRow);
}

void TestUnitRegistry::longerPrefixesFirst()
{
    // A row whose prefix starts a later row's prefix would hide that later row.
    int counts[2] = {};
    const DialogEntry* dialogs = DialogTable(&counts[0]);
    const AutotesterEntry* testers = AutotesterTable(&counts[1]);
    for (int table = 0; table < 2; ++table) {
        for (int i = 0; i < counts[table]; ++i) {
            // Each row is held against all rows after it. BJURTEN before BJURT passes, since
            // "BJURT" does not start with "BJURTEN"; the reverse order would fail. A duplicate
            // prefix fails too, because a string starts with itself.
            for (int j = i + 1; j < counts[table]; ++j) {
                const QString earlier = QString::fromLatin1(table == 0 ? dialogs[i].prefix : testers[i].prefix);
                const QString later = QString::fromLatin1(table == 0 ? dialogs[j].prefix : testers[j].prefix);
                QVERIFY2(!later.startsWith(earlier), qPrintable(earlier + QLatin1String(" hides ") + later));
            }
        }
    }
}

void TestUnitRegistry::nothingToCreateYet()
{
    // No window or tester class is registered yet, and a model number of 0 never gets a window
    // where the row needs one.
    QCOMPARE(CreateUnitDialog(QStringLiteral("BGARN22"), 22, 1001, 11, nullptr), nullptr);
    QCOMPARE(CreateUnitDialog(QStringLiteral("BPALOR"), 0, 1, 1, nullptr), nullptr);
    // No row's prefix starts this name, so the lookup itself finds nothing.
    QCOMPARE(CreateUnitDialog(QStringLiteral("nothing"), 1, 1, 1, nullptr), nullptr);
    QCOMPARE(CreateUnitAutotester(QStringLiteral("BLUSK7"), QStringLiteral("1"), QStringLiteral("1")), nullptr);
    QCOMPARE(CreateUnitAutotester(QStringLiteral("BFELK1"), QStringLiteral("1"), QStringLiteral("1")), nullptr);
    QCOMPARE(DeviceNotSupportedText(), QStringLiteral("Error: the device is not supported."));
}

void TestUnitRegistry::registeredCreatorsGetTheirArguments()
{
    // Registration names the row by its prefix and passes one creator form, with null for the
    // other.
    QVERIFY(RegisterDialogCreator("BGARN", &PlainDialog, nullptr));
    QVERIFY(RegisterDialogCreator("BMERK", nullptr, &TextDialog));
    QVERIFY(RegisterDialogCreator("BZELMA", nullptr, &TextDialog));
    QVERIFY(RegisterDialogCreator("BLORT", &PlainDialog, nullptr));
    QVERIFY(RegisterAutotesterCreator("GLIMB", &PlainTester, nullptr));
    QVERIFY(RegisterAutotesterCreator("BNESTO", nullptr, &TextTester));

    // Cleared first so that the values checked below can only come from this call.
    lastCall = Call();
    CreateUnitDialog(QStringLiteral("BGARN22"), 22, 1001, 11, nullptr);
    QCOMPARE(lastCall.creator, QStringLiteral("plain"));
    QCOMPARE(lastCall.devNumber, 22u);
    QCOMPARE(lastCall.serial, 1001u);
    QCOMPARE(lastCall.nodeId, 11u);

    // BZELMA and BMERK share a window that takes the unit name.
    CreateUnitDialog(QStringLiteral("BZELMA3"), 3, 7, 9, nullptr);
    QCOMPARE(lastCall.creator, QStringLiteral("text"));
    QCOMPARE(lastCall.text, QStringLiteral("BZELMA3"));

    // A row that needs a model number makes no window without one.
    lastCall = Call();
    // The reset matters here: without it, "text" from the BZELMA3 call would still stand and hide
    // that no creator ran.
    CreateUnitDialog(QStringLiteral("BLORT"), 0, 7, 9, nullptr);
    QCOMPARE(lastCall.creator, QString());
    CreateUnitDialog(QStringLiteral("BLORT23"), 23, 7, 9, nullptr);
    QCOMPARE(lastCall.devNumber, 23u);

    // Testers: the flag puts "B" in front; the text creator gets the node id text.
    CreateUnitAutotester(QStringLiteral("GLIMB2"), QStringLiteral("55"), QStringLiteral("3"));
    QCOMPARE(lastCall.creator, QStringLiteral("tester"));
    QCOMPARE(lastCall.text, QStringLiteral("BGLIMB2"));
    QCOMPARE(lastCall.serialText, QStringLiteral("55"));
    // The BNESTO row has no flag, so the name arrives unchanged.
    CreateUnitAutotester(QStringLiteral("BNESTO1"), QStringLiteral("56"), QStringLiteral("4"));
    QCOMPARE(lastCall.creator, QStringLiteral("tester text"));
    QCOMPARE(lastCall.text, QStringLiteral("BNESTO1"));
    QCOMPARE(lastCall.nodeText, QStringLiteral("4"));
}

void TestUnitRegistry::registrationRefusals()
{
    // Registration wants the exact prefix. "BGARN2" would find the BGARN row in a name lookup, yet
    // it is refused here.
    QVERIFY(!RegisterDialogCreator("BGARN2", &PlainDialog, nullptr));   // no such row
    QVERIFY(!RegisterDialogCreator("BGARN", &PlainDialog, &TextDialog)); // one creator per row
    QVERIFY(!RegisterAutotesterCreator("BLUSK7", &PlainTester, nullptr));
    QVERIFY(RegisterAutotesterCreator("BLUSK", &PlainTester, nullptr));
    lastCall = Call();
    // "BLUSK7" stops at its own row, which has no creator, and does not fall through to the BLUSK
    // creator registered just above.
    CreateUnitAutotester(QStringLiteral("BLUSK7"), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(lastCall.creator, QString());
    CreateUnitAutotester(QStringLiteral("BLUSK5"), QStringLiteral("1"), QStringLiteral("1"));
    QCOMPARE(lastCall.text, QStringLiteral("BLUSK5"));
}

void TestUnitRegistry::announcedNames_data()
{
    QTest::addColumn<QString>("testedType"); // the tested unit name left of its last "-"
    QTest::addColumn<QString>("nameRead");   // the name the unit gave, as read
    QTest::addColumn<QString>("name");       // as the stand side spells it
    // A column of this type works because the enum is declared as a metatype at the top.
    QTest::addColumn<AnnouncedType>("type");
    using T = AnnouncedType;
    QTest::newRow("the tested type") << "BGARN21" << "BGARN21" << "BGARN21" << T::Tested;
    QTest::newRow("another family") << "BGARN21" << "BHUMRA3" << "BHUMRA3" << T::Other;
    QTest::newRow("another model of the family") << "BGARN21" << "BGARN22" << "BGARN22" << T::Other;
    QTest::newRow("the family alone") << "BGARN21" << "BGARN" << "BGARN" << T::Family;
    // Family means the bare prefix and nothing more; one extra letter makes it another type.
    QTest::newRow("the family and more") << "BGARN21" << "BGARNX" << "BGARNX" << T::Other;
    QTest::newRow("a node that never answered") << "BGARN21" << "--" << "--" << T::None;
    QTest::newRow("no name") << "BGARN21" << "" << "" << T::None;
    // The blanks come back untrimmed in the name; only the type says that there is none.
    QTest::newRow("a name of blanks") << "BGARN21" << "   " << "   " << T::None;
    QTest::newRow("case counts") << "BGARN21" << "bgarn21" << "bgarn21" << T::Other;
    // The families whose units name themselves by their catalogue code get the stand side's "B".
    QTest::newRow("GLIMB: its own name") << "BGLIMB1" << "GLIMB1" << "BGLIMB1" << T::Tested;
    QTest::newRow("GLIMB: the family alone") << "BGLIMB1" << "GLIMB" << "BGLIMB" << T::Family;
    QTest::newRow("GLIMB: another model") << "BGLIMB1" << "GLIMB2" << "BGLIMB2" << T::Other;
    // The "B" goes in front of a sister family's name as well, so the result is comparable but
    // still differs from BGLIMB1.
    QTest::newRow("GLIMB: a twin's name") << "BGLIMB1" << "GLIMD1" << "BGLIMD1" << T::Other;
    QTest::newRow("GLIMB: a stand-side name") << "BGLIMB1" << "BGARN22" << "BGARN22" << T::Other;
    // The "B" is added even to the no-answer mark, so callers have to go by the type, not by
    // comparing the name with "--".
    QTest::newRow("GLIMB: never answered") << "BGLIMB1" << "--" << "B--" << T::None;
    QTest::newRow("GLIMC: its own name") << "BGLIMC1" << "GLIMC1" << "BGLIMC1" << T::Tested;
    // A name that already has its "B" does not get a second one.
    QTest::newRow("GLIMC: named with the B") << "BGLIMC1" << "BGLIMC1" << "BGLIMC1" << T::Tested;
    QTest::newRow("SELTA") << "BSELTA2" << "SELTA2" << "BSELTA2" << T::Tested;
    QTest::newRow("TIVEN: the family alone") << "BTIVEN1" << "TIVEN" << "BTIVEN" << T::Family;
    QTest::newRow("TROVA: the family alone") << "TROVA1" << "TROVA" << "TROVA" << T::Family;
    // The first matching row is the family: BLUSK7 units are no BLUSK family.
    QTest::newRow("BLUSK7: BLUSK alone") << "BLUSK71" << "BLUSK" << "BLUSK" << T::Other;
    // Without a row there is no family prefix to compare with, so only the full tested name can
    // match, as the next row shows.
    QTest::newRow("a type without a tester row") << "XYZ1" << "XYZ" << "XYZ" << T::Other;
    QTest::newRow("a type without a tester row, itself") << "XYZ1" << "XYZ1" << "XYZ1" << T::Tested;
}

void TestUnitRegistry::announcedNames()
{
    QFETCH(QString, testedType);
    QFETCH(QString, nameRead);
    QFETCH(QString, name);
    QFETCH(AnnouncedType, type);
    const AnnouncedName announced = JudgeAnnouncedName(testedType, nameRead);
    QCOMPARE(announced.name, name);
    // Compared as int so that a failure can print both values.
    QCOMPARE(int(announced.type), int(type));
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestUnitRegistry)
#include "tst_unitregistry.moc"
