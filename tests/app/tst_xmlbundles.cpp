// The two catalogues of the ":/xml/" bundle that the program carries but does not read: the stand's
// module list and the test list per unit type. Both must agree with what the program does.

#include "tests/app/appsupport.h"

#include "framework/autotester.h"
#include "framework/unitregistry.h"
#include "stand/orv_exception.h"
#include "stand/standframe.h"

#include <QDomDocument>
#include <QFile>

#include <memory>

namespace {

// Compares XML catalogues in the program's resources with values computed by the program itself.
// Both tests load their file through Root, which returns a null element when the file can't be
// opened or parsed, and walk the children in document order, so order counts as well as content.
// The module test checks entry by entry. The test-list test takes unit types from a further
// catalogue, builds a tester for each, renders testers and file as the same indented text, and
// compares the two strings.
QDomElement Root(const char* resource, QDomDocument& document)
{
    QFile file{QString::fromLatin1(resource)};
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (!document.setContent(&file))
        return {};
    return document.documentElement();
}

// The catalogue's unit types, in menu order.
QStringList CatalogueTypes()
{
    QDomDocument document;
    QStringList types;
    // A null element has only null children, so an unreadable file gives an empty list here rather
    // than an error; the caller has to check for that.
    const QDomElement blocks = Root(":/xml/xmlORV.xml", document).firstChildElement(QStringLiteral("Blocks"));
    for (QDomElement group = blocks.firstChildElement(); !group.isNull(); group = group.nextSiblingElement()) {
        const QDomElement list = group.firstChildElement(QStringLiteral("Types"));
        for (QDomElement type = list.firstChildElement(); !type.isNull(); type = type.nextSiblingElement())
            types << type.firstChildElement(QStringLiteral("devtype")).text();
    }
    return types;
}

// Takes direct children only, in document order. Tests and options are fetched separately, so how
// a unit interleaves the two in the file goes unnoticed.
QStringList Texts(const QDomElement& parent, const QString& tag)
{
    QStringList texts;
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag))
        texts << e.text();
    return texts;
}

// QDom hands back decoded text, so both sides are escaped again: "a < b" becomes "a &lt; b" in
// each, and the printed text stays valid XML.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

class TestXmlBundles : public QObject
{
    Q_OBJECT

private slots:
    void modulesListTheStandsAddressesAndNetworks()
    {
        QDomDocument document;
        const QDomElement modules = Root(":/xml/Modules.xml", document).firstChildElement(QStringLiteral("Modules"));
        QVERIFY(!modules.isNull());
        QList<int> addresses;
        for (QDomElement m = modules.firstChildElement(); !m.isNull(); m = m.nextSiblingElement()) {
            // Text that is no number becomes 0, which the address list at the end rejects.
            const int address = m.firstChildElement(QStringLiteral("address")).text().toInt();
            addresses << address;
            const QString network = m.firstChildElement(QStringLiteral("network")).text();
            QCOMPARE(network, QString(QLatin1Char(standframe::ChannelOf(static_cast<uint8_t>(address)))));
            // The stand error names the module as the list does (the BDM loader raises none).
            const QString named = m.firstChildElement(QStringLiteral("name")).text() + QStringLiteral(" (")
                                  + m.firstChildElement(QStringLiteral("board")).text() + QLatin1Char(')');
            // For address 3, name and board must join to "Power supply (M2)".
            if (address != standframe::AddressBdmLoader)
                QCOMPARE(named, ORV_Exception::ModuleName(address));
            QVERIFY(m.firstChildElement(QStringLiteral("class")).text().startsWith(QLatin1String("T_M")));
        }
        // Exact and ordered: a missing, repeated or swapped module fails here even if its own
        // entry was consistent.
        QCOMPARE(addresses, (QList<int>{1, 2, 3, 4, 5, 6}));
    }

    void testListsAreTheTestersOwn()
    {
        // What the testers offer today, as the catalogue should hold it.
        QString expected;
        QStringList withTester;
        for (const QString& type : CatalogueTypes()) {
            // The tester is never started, only asked for its names, so zero serves as serial and
            // node. A type without a tester is skipped, and the file must then not list it either.
            std::unique_ptr<GenericAutotester> tester(CreateUnitAutotester(type, QStringLiteral("0"), QStringLiteral("0")));
            if (!tester)
                continue;
            withTester << type;
            expected += QStringLiteral("    <Unit devtype=\"%1\">\n").arg(type);
            for (const QString& test : tester->GetTestNames())
                expected += QStringLiteral("      <test>%1</test>\n").arg(Escaped(test));
            for (const QString& option : tester->GetOptionNames())
                expected += QStringLiteral("      <option>%1</option>\n").arg(Escaped(option));
            expected += QStringLiteral("    </Unit>\n");
        }
        // Without this, an unreadable type catalogue would leave the expected text empty, and an
        // empty Tests element would match it.
        QVERIFY(!withTester.isEmpty());

        QDomDocument document;
        const QDomElement tests = Root(":/xml/xmlTests.xml", document).firstChildElement(QStringLiteral("Tests"));
        QVERIFY(!tests.isNull());
        QString listed;
        for (QDomElement unit = tests.firstChildElement(); !unit.isNull(); unit = unit.nextSiblingElement()) {
            listed += QStringLiteral("    <Unit devtype=\"%1\">\n").arg(unit.attribute(QStringLiteral("devtype")));
            for (const QString& test : Texts(unit, QStringLiteral("test")))
                listed += QStringLiteral("      <test>%1</test>\n").arg(Escaped(test));
            for (const QString& option : Texts(unit, QStringLiteral("option")))
                listed += QStringLiteral("      <option>%1</option>\n").arg(Escaped(option));
            listed += QStringLiteral("    </Unit>\n");
        }
        // Printed before the comparison fails, unquoted, so the block can be pasted into the Tests
        // element as it stands.
        if (listed != expected)
            qInfo().noquote() << "The test lists of today's testers:\n" + expected;
        QCOMPARE(listed, expected);
    }
};

ORV_APP_TEST_MAIN(TestXmlBundles, "en_US.UTF-8")

#include "tst_xmlbundles.moc"
