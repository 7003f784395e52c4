// The rules for unit names and serial numbers: device numbers, the NodeID exemption, and which
// texts may name report folders and files.

#include "app/unitnames.h"
#include "operations/unitidentity.h"

#include <QtTest>

// Each test slot runs once for each row of the slot that has its name plus _data, and holds what a
// function of unitnames, NodeIdOfText or SerialNumberValidator makes of the row's text against the
// row's expected value. The class keeps no fields, so a row depends on no other row and on no
// order. A new case is a new row; a new column must also be fetched in the test slot by the same
// name and type.
class TestUnitNames : public QObject
{
    Q_OBJECT

private slots:
    // Four names have fixed numbers whatever digits follow: RONKT 1, RONKU 2, LLS 3 and PRESSURE
    // 4. Other names give their first run of digits, and 0 when there is none or it is too large.
    void deviceNumber_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<uint>("number");
        // The u suffix is needed: QTest checks each value's type against its column, and a plain
        // 22 is an int, not a uint.
        QTest::newRow("model number") << "BGARN22" << 22u;
        QTest::newRow("RONKT") << "RONKT22" << 1u;
        QTest::newRow("RONKU") << "RONKU2" << 2u;
        QTest::newRow("LLS") << "LLS7" << 3u;
        QTest::newRow("PRESSURE") << "PRESSURE" << 4u;
        QTest::newRow("RONK typed by hand") << "RONK3" << 3u;
        QTest::newRow("no digit") << "BNIRT" << 0u;
        // The run ends at the first letter after it: 7, neither 72 nor 2.
        QTest::newRow("first run only") << "BWERN7M2" << 7u;
        QTest::newRow("digits after a dash") << "BHUMRA-3K" << 3u;
        // 99999999999 is above 4294967295. Cut to 32 bits it would pass for device 1215752191, so
        // it must give 0 instead.
        QTest::newRow("too large") << "BGARN99999999999" << 0u;
        QTest::newRow("empty") << "" << 0u;
        QTest::newRow("lower-case ronkt is a name like others") << "ronkt5" << 5u;
    }

    void deviceNumber()
    {
        QFETCH(QString, name);
        QFETCH(uint, number);
        QCOMPARE(unitnames::DeviceNumber(name), number);
    }

    // The exemption goes by how a name begins, and for BKORD by its number too: 51 and 52 are
    // exempt, 11 is not.
    void nodeIdExemption_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("needsNode");
        QTest::newRow("BGARN") << "BGARN22" << true;
        QTest::newRow("RONKU") << "RONKU2" << false;
        QTest::newRow("RONKT") << "RONKT22" << false;
        QTest::newRow("BMERK") << "BMERK12" << false;
        QTest::newRow("BZELMA is not BMERK") << "BZELMA4" << true;
        QTest::newRow("BTARP") << "BTARP41" << false;
        QTest::newRow("BVINTA") << "BVINTA" << false;
        QTest::newRow("BVORKA through BVORK") << "BVORKA1" << false;
        QTest::newRow("BKIMOW") << "BKIMOW" << false;
        // The exempt BKIMOW must not take the shorter BKIMO with it.
        QTest::newRow("BKIMO") << "BKIMO2" << true;
        QTest::newRow("BKORD51") << "BKORD51" << false;
        QTest::newRow("BKORD52") << "BKORD52" << false;
        QTest::newRow("BKORD11") << "BKORD11" << true;
        QTest::newRow("GLIMA") << "GLIMA1" << false;
        QTest::newRow("GLIMB") << "GLIMB1" << true;
    }

    void nodeIdExemption()
    {
        QFETCH(QString, name);
        QFETCH(bool, needsNode);
        QCOMPARE(unitnames::NeedsNodeId(name), needsNode);
    }

    void serialNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("zero") << "0" << true;
        QTest::newRow("largest") << "4294967295" << true;
        // Ten characters like the largest, so a check of the length alone would let it through.
        QTest::newRow("one more") << "4294967296" << false;
        // Its value is only 1: the limit of ten characters refuses it, not its size.
        QTest::newRow("eleven digits") << "00000000001" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("sign") << "-1" << false;
        QTest::newRow("blank") << "12 3" << false;
        QTest::newRow("path") << "../1" << false;
        // QChar::isDigit is true for these digits, so the rule has to ask for 0 to 9 themselves.
        QTest::newRow("other script digits") << QString::fromUtf8("١٢") << false;
    }

    void serialNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(unitnames::IsSerialNumber(text), valid);
        SerialNumberValidator validator;
        int pos = 0;
        // validate() takes its text and position by reference and may change them, so it gets
        // copies.
        QString input = text;
        const QValidator::State state = validator.validate(input, pos);
        QCOMPARE(state == QValidator::Acceptable, valid);
        // A line edit refuses a keystroke that makes its text Invalid. Only the empty text may be
        // less than that, so that the field can be cleared for typing.
        if (!valid)
            QVERIFY(state == QValidator::Invalid || text.isEmpty());
    }

    // The main window holds an identified unit's serial number against the one in its field: the
    // same unit however it is typed, never a text that is no serial number.
    void sameSerialNumber_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("same");
        QTest::newRow("equal texts") << "1001" << "1001" << true;
        QTest::newRow("leading zero") << "01001" << "1001" << true;
        QTest::newRow("leading zeros on both sides") << "0001001" << "01001" << true;
        // Ten zeros are still within the permitted length, and both texts have the value 0.
        QTest::newRow("zero and zeros") << "0" << "0000000000" << true;
        QTest::newRow("largest") << "4294967295" << "04294967295" << false; // eleven characters
        QTest::newRow("another unit") << "1001" << "10010" << false;
        QTest::newRow("empty field") << "" << "1001" << false;
        QTest::newRow("both empty") << "" << "" << false;
        QTest::newRow("no number") << "abc" << "abc" << false;
        // 4294968297 is 4294967296 + 1001: cut to 32 bits it would be taken for unit 1001.
        QTest::newRow("above 32 bits wraps nothing") << "4294968297" << "1001" << false;
    }

    void sameSerialNumber()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, same);
        QCOMPARE(unitnames::SameSerialNumber(first, second), same);
        // The answer must not depend on which text comes first.
        QCOMPARE(unitnames::SameSerialNumber(second, first), same);
    }

    void nodeIdField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("held");  // the NodeID field may hold it
        QTest::addColumn<uint>("nodeId"); // the node id it gives (0: none)
        QTest::newRow("empty") << "" << true << 0u;
        QTest::newRow("no node answered") << "--" << true << 0u;
        QTest::newRow("no node") << "0" << true << 0u;
        QTest::newRow("lowest") << "1" << true << 1u;
        QTest::newRow("highest") << "127" << true << 127u;
        // Cut to a byte these would address nodes 0, 42 and 44.
        QTest::newRow("128") << "128" << false << 0u;
        QTest::newRow("298") << "298" << false << 0u;
        QTest::newRow("300") << "300" << false << 0u;
        // The two functions differ here: the field refuses the text, while NodeIdOfText still
        // reads 42 from it.
        QTest::newRow("leading zero") << "042" << false << 42u;
        QTest::newRow("negative") << "-5" << false << 0u;
        QTest::newRow("blank inside") << "4 2" << false << 0u;
    }

    void nodeIdField()
    {
        QFETCH(QString, text);
        QFETCH(bool, held);
        QFETCH(uint, nodeId);
        QCOMPARE(unitnames::IsNodeIdField(text), held);
        QCOMPARE(NodeIdOfText(text), nodeId);
    }

    void fileSafeName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("safe");
        QTest::newRow("unit name") << "BGARN22" << true;
        QTest::newRow("dash and underscore") << "BHUMRA-3K_b" << true;
        // Letters of other scripts are allowed here, unlike other scripts' digits in a serial
        // number.
        QTest::newRow("Cyrillic") << "БГАРН22" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent folder") << ".." << false;
        QTest::newRow("slash") << "BGARN/22" << false;
        QTest::newRow("backslash") << "BGARN\\22" << false;
        // The star, the question mark and the brackets are wildcards in Qt's file name filters,
        // where such a name could match another unit's files.
        QTest::newRow("star") << "BGARN*" << false;
        QTest::newRow("question mark") << "BGARN?" << false;
        QTest::newRow("brackets") << "BGARN[1]" << false;
        QTest::newRow("blank") << "BGARN 22" << false;
        QTest::newRow("semicolon breaks a filter") << "BGARN;22" << false;
    }

    void fileSafeName()
    {
        QFETCH(QString, text);
        QFETCH(bool, safe);
        QCOMPARE(unitnames::IsFileSafeName(text), safe);
    }

    // The type is the name without the digits at its end; digits before a last letter stay, as in
    // BWERN7M.
    void unitType_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("model") << "BGARN22" << "BGARN";
        QTest::newRow("letter after digits") << "BWERN7M" << "BWERN7M";
        // The first character is kept even when it is a digit, so 123 loses 3 and 2 and stops at
        // 1.
        QTest::newRow("digits only") << "123" << "1";
        QTest::newRow("no digits") << "BNIRT" << "BNIRT";
        QTest::newRow("empty") << "" << "";
    }

    void unitType()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QCOMPARE(unitnames::UnitType(name), type);
    }
};

// No application object is made, so a test added here can use no widgets and no event loop.
QTEST_APPLESS_MAIN(TestUnitNames)

#include "tst_unitnames.moc"
