// The built-in unit catalogue: its format, and that it covers every unit type the stand side
// and the unit registry know, with names they recognise.

#include "app/startup.h"

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// The stand side's unit factory prefixes, in the order it tries them.
const QStringList kFactoryPrefixes = {
    "BSELTA", "BLUSK", "BJURTEN", "BMOVR",  "BPERVA", "BDREVK", "BPALOR", "BLORT",  "BHESP", "BGLIMA",
    "BGLIMD", "BGLIMB", "BGLIMC", "BGARN",  "BZEFT",  "BMERK",  "BZELMA", "BNESTO", "BHUMRA", "BFELK",
    "BFOSK",  "BSOMAR", "BWOLK",  "BTARP",  "BVINTA", "BKIMO2", "BKIMOW", "BJURT",  "BRONK",  "BWERN",
    "BNIRT",  "BKORD",  "BVORKA", "BVORK",  "BTIVEN", "BRUSK",  "TROVA",
};

// The registry's manual test window prefixes, in table order.
const QStringList kWindowPrefixes = {
    "GLIMD",  "GLIMB", "GLIMC",  "GLIMA",  "BHESP", "SELTA", "BNESTO", "BDREVK", "BJURTEN", "BPERVA",
    "BMOVR",  "BLUSK", "BVORKA", "BPALOR", "BZELMA", "BFELK", "BGARN", "BNIRT",  "BZEFT",   "BHUMRA",
    "BJURT",  "BTARP", "BVINTA", "BSOMAR", "BWOLK", "BFOSK", "TIVEN", "BKIMOW", "BVORK",   "BLORT",
    "BMERK",  "BRUSK", "BKIMO",  "BKORD",  "BWERN", "RONK",
};

// Catalogue codes written without the stand side's leading "B".
const QStringList kWithoutB = {"SELTA", "TIVEN", "GLIMA", "GLIMB", "GLIMC", "GLIMD", "RONK", "TROVA"};

// Returns the index of the first prefix that starts the name, or -1 when none does, so list order
// decides between overlapping prefixes. In kFactoryPrefixes BVORKA1 gives 32 and BVORK1 gives 33;
// were BVORK listed before BVORKA, the BVORKA row could never be matched. The comparison is
// case-sensitive.
int FirstMatch(const QStringList& prefixes, const QString& name)
{
    for (int i = 0; i < prefixes.size(); ++i) {
        if (name.startsWith(prefixes.at(i)))
            return i;
    }
    return -1;
}

// One catalogue type with its texts as read; a missing child element leaves an empty string, which
// the tests then reject for name and devtype.
struct Entry {
    QString group;
    QString name;
    QString devtype;
};

} // namespace

// initTestCase runs once before the other slots and fills the three fields, which the tests then
// only read. If it fails, Qt Test runs none of them.
class TestCatalogue : public QObject
{
    Q_OBJECT

private:
    // Kept after loading because the micro controller test reads its MK branch, which entries does
    // not hold.
    QDomDocument document;
    QList<Entry> entries;
    // Filled as each group is met, before its types are read, so a group with no types still has
    // its name checked.
    QStringList groups;

    // Turns a catalogue code into the spelling of kFactoryPrefixes: RONKT22 becomes BRONKT22 and
    // so matches BRONK, while TROVA1 stays as it is because its factory prefix has no "B" either.
    static QString StandName(const QString& devtype)
    {
        for (const QString& code : kWithoutB) {
            if (devtype.startsWith(code) && code != QLatin1String("TROVA"))
                return QLatin1Char('B') + devtype;
        }
        return devtype;
    }

private slots:
    void initTestCase()
    {
        startup::RegisterResources();
        QFile file(QStringLiteral(":/xml/xmlORV.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString error;
        QVERIFY2(document.setContent(&file, &error), qPrintable(error));
        const QDomElement blocks = document.documentElement().firstChildElement(QStringLiteral("Blocks"));
        // A null parent yields a null child, so this also catches a document without a root
        // element.
        QVERIFY(!blocks.isNull());
        for (QDomElement group = blocks.firstChildElement(); !group.isNull(); group = group.nextSiblingElement()) {
            const QString groupName = group.firstChildElement(QStringLiteral("name")).text();
            groups << groupName;
            const QDomElement types = group.firstChildElement(QStringLiteral("Types"));
            // A group without a Types element fails by name here instead of silently adding
            // nothing.
            QVERIFY2(!types.isNull(), qPrintable(groupName));
            for (QDomElement type = types.firstChildElement(); !type.isNull(); type = type.nextSiblingElement())
                entries.append({groupName, type.firstChildElement(QStringLiteral("name")).text(),
                                type.firstChildElement(QStringLiteral("devtype")).text()});
        }
        // The loops over entries in the tests below would pass without checking anything if the
        // list were empty.
        QVERIFY(!entries.isEmpty());
    }

    void declaresUtf8AndListsTheSixMicroControllers()
    {
        // Read again as raw bytes, since the encoding declaration has to be checked as written, on
        // the first line of the file.
        QFile file(QStringLiteral(":/xml/xmlORV.xml"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readLine().contains("encoding=\"UTF-8\""));
        const QDomElement mk = document.documentElement().firstChildElement(QStringLiteral("MK"));
        QStringList addresses;
        for (QDomElement e = mk.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
            addresses << e.firstChildElement(QStringLiteral("address")).text();
        // Compares text and order, so a missing MK element, a swapped pair or "01" for "1" fails.
        QCOMPARE(addresses, (QStringList{"1", "2", "3", "4", "5", "6"}));
    }

    void groupNamesAreCyrillic()
    {
        // One character of this range is enough: digits and Latin letters may stand beside it, but
        // an empty name fails.
        const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
        for (const QString& group : groups)
            QVERIFY2(group.contains(cyrillic), qPrintable(group));
    }

    void devtypesAreUnitNamesWithoutBlanksOrHyphens()
    {
        // BWERN7M passes as letters, digits, one letter; RONKT22 as letters, digits. An empty
        // text, a lower-case letter or a second hyphenated part fails.
        const QRegularExpression unitName(QStringLiteral("^[A-Z]+[0-9]*[A-Z]?[0-9]*$"));
        QSet<QString> seen;
        for (const Entry& entry : entries) {
            QVERIFY2(unitName.match(entry.devtype).hasMatch(), qPrintable(entry.devtype));
            QVERIFY2(!entry.name.isEmpty(), qPrintable(entry.devtype));
            // The set spans all groups, so a devtype may not be repeated even in a different
            // group.
            QVERIFY2(!seen.contains(entry.devtype), qPrintable(entry.devtype));
            seen.insert(entry.devtype);
            // Only the families the stand knows with a "B" in front lack it in the catalogue.
            bool withoutB = false;
            for (const QString& code : kWithoutB)
                withoutB = withoutB || entry.devtype.startsWith(code);
            // Exactly one side must be true: SELTA1 gives true and false, BFELK1 false and true. A
            // devtype starting with neither gives false twice and fails.
            QVERIFY2(withoutB != entry.devtype.startsWith(QLatin1Char('B')), qPrintable(entry.devtype));
        }
    }

    // Checks both directions: each entry must reach a factory row, then each row but BMOVR must
    // have been reached by some entry.
    void everyUnitTypeOfTheStandIsOffered()
    {
        QSet<int> matched;
        for (const Entry& entry : entries) {
            const int row = FirstMatch(kFactoryPrefixes, StandName(entry.devtype));
            QVERIFY2(row >= 0, qPrintable(entry.devtype));
            matched.insert(row);
        }
        for (int row = 0; row < kFactoryPrefixes.size(); ++row) {
            // The BMOVR window opens only for a name typed by hand.
            if (kFactoryPrefixes.at(row) == QLatin1String("BMOVR"))
                QVERIFY(!matched.contains(row));
            else
                QVERIFY2(matched.contains(row), qPrintable(kFactoryPrefixes.at(row)));
        }
    }

    void everyEntryButThePowerOnlyTypeHasAManualWindow()
    {
        for (const Entry& entry : entries) {
            // Matched as written, without StandName, because kWindowPrefixes itself spells SELTA,
            // TIVEN and RONK without the "B".
            const bool hasWindow = FirstMatch(kWindowPrefixes, entry.devtype) >= 0;
            // Equality works both ways: a TROVA entry that gained a window prefix fails just as
            // another type without one does.
            QCOMPARE(hasWindow, !entry.devtype.startsWith(QLatin1String("TROVA")));
        }
    }

    void modelsThatTheWindowsNameAreListed_data()
    {
        QTest::addColumn<QString>("devtype");
        for (const char* devtype : {"BFELK1", "BFELK2", "BLUSK1", "BLUSK7", "BPERVA1", "BPERVA8", "RONKT22", "RONKU2",
                                    "BVORK1", "BVORKA1", "BFOSK12", "SELTA1", "SELTA2", "BKIMOW", "BWERN7M", "BKORD51",
                                    "BKORD52", "BKORD11", "BKORD12", "BTARP41", "BTARP71", "BZELMA4", "BGARN22",
                                    "TROVA1"})
            QTest::newRow(devtype) << QString::fromLatin1(devtype);
    }

    // Needs the whole devtype, not a prefix: BFELK12 would not stand in for BFELK1. The row's tag
    // names the model that is absent.
    void modelsThatTheWindowsNameAreListed()
    {
        QFETCH(QString, devtype);
        bool found = false;
        for (const Entry& entry : entries)
            found = found || entry.devtype == devtype;
        QVERIFY(found);
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestCatalogue)

#include "tst_catalogue.moc"
