// The stand thread's text protocol: the texts the builders make, and how commands and answers are
// read back, word for word as the windows and the thread exchange them.
#include "operations/standprotocol.h"
#include "stand/orv_exception.h"

#include <QtTest>

#include <algorithm>

using namespace standprotocol;

// Q_DECLARE_METATYPE lets QtTest carry the two enums in a data table, so that addColumn and QFETCH
// can use them as column types. It has to stand outside any namespace and before the first use as
// a column. builtTexts does without it by holding its kind as an int, because its table also needs
// -1.
Q_DECLARE_METATYPE(standprotocol::CommandKind)
Q_DECLARE_METATYPE(standprotocol::AnswerKind)

class TestStandProtocol : public QObject
{
    Q_OBJECT

private slots:
    // QtTest pairs slots by name: the slot ending in _data fills the table, and its partner then
    // runs once per row. Both halves have to be renamed together, and a QFETCH has to match its
    // column in name and type, or the test fails when it runs.
    void builtTexts_data();
    void builtTexts();
    void commandsRead_data();
    void commandsRead();
    void commandFields_data();
    void commandFields();
    void answersRead_data();
    void answersRead();
    void connectResults_data();
    void connectResults();
    void connectAnswersKeepTheFields_data();
    void connectAnswersKeepTheFields();
    void unitObjectTexts_data();
    void unitObjectTexts();
    void supplyReadings_data();
    void supplyReadings();
    void standErrorFields_data();
    void standErrorFields();
};

void TestStandProtocol::builtTexts_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("kind"); // -1: an answer, read back with ReadAnswer; else the command kind
    QTest::addColumn<QString>("rest");
    // Adds one command row. The rest is what ReadCommand should leave once the command word and
    // its separating blank are taken off: "CONNECT_BLOCK 1001 48" leaves "1001 48". The order of
    // the streamed values has to follow the order of the columns above.
    auto command = [](const char* name, const QString& built, const char* expected, CommandKind kind,
                      const char* rest) {
        QTest::newRow(name) << built << QString::fromUtf8(expected) << int(kind) << QString::fromUtf8(rest);
    };
    command("check", CheckConnection(), "CHECK_ORV_CONNECTION ", CommandKind::Check, "");
    // The supply is told by the command word alone. The words share the beginning CONNECT_BLOCK,
    // so the reader has to keep them apart by what follows: "CONNECT_BLOCK_SS 4294967295 150" must
    // come back as ConnectSeries and not as a plain Connect with "_SS" left in its rest. The
    // serial goes in as text, here up to 4294967295, the highest 32-bit value.
    command("connect M1", Connect(Supply::M1, "1001", 48), "CONNECT_BLOCK 1001 48", CommandKind::Connect, "1001 48");
    command("connect high power", Connect(Supply::HighPower, "7", 60), "CONNECT_BLOCK_HIPWR 7 60",
            CommandKind::ConnectHighPower, "7 60");
    command("connect series", Connect(Supply::Series, "4294967295", 150), "CONNECT_BLOCK_SS 4294967295 150",
            CommandKind::ConnectSeries, "4294967295 150");
    command("connect M3", Connect(Supply::M3, "0", 12), "CONNECT_BLOCK_M3 0 12", CommandKind::ConnectM3, "0 12");
    // The fourth argument adds a third field, the node to confirm. Without it the text ends after
    // the volts, as in the rows above.
    command("connect confirming a node", Connect(Supply::M1, "1020", 48, 42), "CONNECT_BLOCK 1020 48 42",
            CommandKind::Connect, "1020 48 42");
    command("terminate", Terminate(), "TERMINATE", CommandKind::Terminate, "");
    // Terminate all has no kind of its own. It reads as Terminate, and only the rest "ALL" sets it
    // apart, so code that acts on the kind has to look at the rest as well.
    command("terminate all", TerminateAll(), "TERMINATEALL", CommandKind::Terminate, "ALL");
    command("set voltage", SetVoltage(51), "SET_VOLTAGE 51", CommandKind::SetVoltage, "51");
    command("set voltage 0", SetVoltage(0), "SET_VOLTAGE 0", CommandKind::SetVoltage, "0");
    command("unit", StartUnit("BGARN22", 5), "TEST BGARN22 5", CommandKind::Unit, "BGARN22 5");
    // The blank at the end belongs to the parameter text and has to survive both building and
    // reading. A reader that trimmed the rest would fail this row.
    command("parameters", SetParameters("0 10 26 25 15 "), "TEST SET_PARAM 0 10 26 25 15 ",
            CommandKind::SetParameters, "0 10 26 25 15 ");
    command("stop", Stop(), "TEST STOP", CommandKind::Stop, "");
    command("request", Request("100 50"), "TEST REQUEST 100 50", CommandKind::Request, "100 50");
    // This command ends in a blank and is the same text as the answer TimerAnswer("") makes
    // further down. Check and request share their words with their answers too. A text is
    // therefore read with ReadCommand or ReadAnswer according to its direction, since the words
    // alone do not tell.
    command("timer", Timer(), "TEST TIMER ", CommandKind::Timer, "");

    // Adds one answer row. The kind -1 makes builtTexts stop once the text is compared; how
    // answers are read back is covered by answersRead.
    auto answer = [](const char* name, const QString& built, const char* expected) {
        QTest::newRow(name) << built << QString::fromUtf8(expected) << -1 << QString();
    };
    answer("check answer", CheckAnswer(1), "CHECK_ORV_CONNECTION 1");
    // A default UnitIdentity stands for no unit, and each of its three fields is written "--". The
    // row with node 12 is different: a node was found but its name was not, so only the name is
    // "--".
    answer("connect answer, no unit", ConnectAnswer(UnitIdentity()), "CONNECT_BLOCK -- -- --");
    answer("connect answer", ConnectAnswer(UnitIdentity{11, "BGARN22", "2.10"}), "CONNECT_BLOCK 11 BGARN22 2.10");
    answer("connect answer, a node without name", ConnectAnswer(UnitIdentity{12, "--", "0"}), "CONNECT_BLOCK 12 -- 0");
    answer("supply answer", SupplyAnswer("0.12 5.8"), "INFO_PS 0.12 5.8");
    answer("values answer", ValuesAnswer("X3 1 40.0 "), "TEST VALUES X3 1 40.0 ");
    answer("request answer", RequestAnswer("118"), "TEST REQUEST 118");
    answer("timer answer", TimerAnswer(""), "TEST TIMER ");
    answer("error answer", ErrorAnswer("Error status 7; address 3 (PS); error code 34, 1."),
           "ERROR Error status 7; address 3 (PS); error code 34, 1.");
}

void TestStandProtocol::builtTexts()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QFETCH(int, kind);
    QFETCH(QString, rest);
    QCOMPARE(built, expected);
    if (kind < 0)
        return;
    // The thread reads every built command back as what it was built for.
    const Command read = ReadCommand(built);
    // The kinds are compared as int because that is how this table holds them. In commandsRead the
    // column has the enum type and needs no cast.
    QCOMPARE(int(read.kind), kind);
    QCOMPARE(read.rest, rest);
}

void TestStandProtocol::commandsRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CommandKind>("kind");
    QTest::addColumn<QString>("rest");
    // Whatever follows "TEST " and is no other known word has to begin with B to count as a unit.
    // A text that is no command gives None with an empty rest, so nothing of the refused text is
    // passed on.
    QTest::newRow("unit without B is no unit") << "TEST SELTA1 0" << CommandKind::None << "";
    QTest::newRow("any rest with B is a unit") << "TEST Bx" << CommandKind::Unit << "Bx";
    QTest::newRow("words are case-sensitive") << "test STOP" << CommandKind::None << "";
    QTest::newRow("stop word after test only") << "STOP" << CommandKind::None << "";
    QTest::newRow("voltage word needs its blank") << "SET_VOLTAGE48" << CommandKind::None << "";
    // Some words match as a mere beginning: "TEST STOPPED" is still a stop, with "PED" left over.
    // The voltage word above includes its blank, so "SET_VOLTAGE48" matches nothing.
    QTest::newRow("stop with trailing text") << "TEST STOPPED" << CommandKind::Stop << "PED";
    // TERMINATE is matched without a blank behind it, which is what lets "TERMINATEALL" read as
    // the same kind. For the same reason the blank before "now" stays in the rest.
    QTest::newRow("terminate with anything") << "TERMINATE now ALL" << CommandKind::Terminate << " now ALL";
    // One blank belongs to the word SET_PARAM. The second blank before the 1, the double one
    // before the 2 and the last one are all part of the parameters and stay.
    QTest::newRow("parameter text kept whole") << "TEST SET_PARAM  1  2 " << CommandKind::SetParameters
                                               << " 1  2 ";
    QTest::newRow("connect rest without volts") << "CONNECT_BLOCK_M3 55" << CommandKind::ConnectM3 << "55";
    QTest::newRow("test alone") << "TEST " << CommandKind::None << "";
    QTest::newRow("empty") << "" << CommandKind::None << "";
    QTest::newRow("an answer is no command") << "INFO_PS 1.00 48.0" << CommandKind::None << "";
}

void TestStandProtocol::commandsRead()
{
    QFETCH(QString, text);
    QFETCH(CommandKind, kind);
    QFETCH(QString, rest);
    const Command read = ReadCommand(text);
    QCOMPARE(read.kind, kind);
    QCOMPARE(read.rest, rest);
}

// Connect fields are cut at each blank from the front, so " 7   60 " gives an empty serial (0),
// volts 7 and an empty node (0), and the 60 is never reached. Unit fields are cut at the last
// blank only: "BTIVEN 1 2" is the unit "BTIVEN 1" on node 2, and "BFELK1  13" keeps one blank in
// its name.
void TestStandProtocol::commandFields_data()
{
    // The rest of a connect command, and of a unit command, with what the thread makes of them.
    QTest::addColumn<QString>("connectRest");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("volts");
    QTest::addColumn<uint>("confirmNode");
    QTest::addColumn<QString>("unitRest");
    QTest::addColumn<QString>("unitName");
    QTest::addColumn<uint>("nodeId");
    QTest::newRow("both fields") << "1001 48" << 1001u << 48u << 0u << "BGARN22 5" << "BGARN22" << 5u;
    QTest::newRow("no blank") << "1001" << 1001u << 0u << 0u << "BHUMRA3" << "BHUMRA3" << 0u;
    // One blank between the fields: an empty field reads 0.
    QTest::newRow("blanks around") << " 7   60 " << 0u << 7u << 0u << "BFELK1  13" << "BFELK1 " << 13u;
    QTest::newRow("unreadable reads 0") << "x1 4y" << 0u << 0u << 0u << "BGARN1 n" << "BGARN1" << 0u;
    QTest::newRow("highest serial") << "4294967295 12" << 4294967295u << 12u << 0u << "B 255" << "B" << 255u;
    // One more than the highest serial no longer fits and reads 0. The failure stays in its own
    // field: the volts behind it are still read as 12.
    QTest::newRow("beyond 32 bits reads 0") << "4294967296 12" << 0u << 12u << 0u << "BTIVEN 1 2" << "BTIVEN 1" << 2u;
    QTest::newRow("empty") << "" << 0u << 0u << 0u << "" << "" << 0u;
    // The node to confirm; one that is no node id is read whole, for the connection to refuse.
    QTest::newRow("node to confirm") << "1020 48 42" << 1020u << 48u << 42u << "BNESTO1 42" << "BNESTO1" << 42u;
    // Cut to a byte, 298 would become 42 (298 - 256), the valid node of the row above, and the
    // wrong node would be confirmed.
    QTest::newRow("node beyond a byte") << "1020 48 298" << 1020u << 48u << 298u << "BNESTO1 298" << "BNESTO1" << 298u;
}

void TestStandProtocol::commandFields()
{
    QFETCH(QString, connectRest);
    QFETCH(uint, serial);
    QFETCH(uint, volts);
    QFETCH(uint, confirmNode);
    QFETCH(QString, unitRest);
    QFETCH(QString, unitName);
    QFETCH(uint, nodeId);
    // Each row feeds two independent readers. Both results have a member nodeId, which is why the
    // connect one is expected under the name confirmNode.
    const ConnectFields connect = ReadConnectFields(connectRest);
    QCOMPARE(connect.serial, serial);
    QCOMPARE(connect.volts, volts);
    QCOMPARE(connect.nodeId, confirmNode);
    const UnitFields unit = ReadUnitFields(unitRest);
    QCOMPARE(unit.unitName, unitName);
    QCOMPARE(unit.nodeId, nodeId);
}

void TestStandProtocol::answersRead_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<AnswerKind>("kind");
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("testAnswer");
    QTest::newRow("check 1") << "CHECK_ORV_CONNECTION 1" << AnswerKind::Check << "1" << false;
    QTest::newRow("connect") << "CONNECT_BLOCK 5 BGARN22 2.10" << AnswerKind::Connect << "5 BGARN22 2.10" << false;
    QTest::newRow("supply") << "INFO_PS 0.12 5.8" << AnswerKind::Supply << "0.12 5.8" << false;
    QTest::newRow("values") << "TEST VALUES 1 2 3 " << AnswerKind::Values << "1 2 3 " << true;
    QTest::newRow("request") << "TEST REQUEST 118" << AnswerKind::Request << "118" << true;
    QTest::newRow("timer") << "TEST TIMER 12:00" << AnswerKind::Timer << "12:00" << true;
    // A text behind "TEST " that matches none of the known test words still counts as a test
    // answer, of the general kind Test. The particular words have to be tried first, or values,
    // request and timer would all end up here.
    QTest::newRow("other test answer") << "TEST SOMETHING" << AnswerKind::Test << "SOMETHING" << true;
    QTest::newRow("error") << "ERROR Error status 3" << AnswerKind::Error << "Error status 3" << false;
    QTest::newRow("error word needs its blank") << "ERRORS" << AnswerKind::None << "" << false;
    // ConnectAnswer takes no supply, so a connection is answered with the plain CONNECT_BLOCK word
    // whichever connect command asked for it. The longer words occur only in commands.
    QTest::newRow("connect variant is no answer") << "CONNECT_BLOCK_SS 1 2" << AnswerKind::None << "" << false;
    QTest::newRow("lower case") << "info_ps 1 2" << AnswerKind::None << "" << false;
    QTest::newRow("empty") << "" << AnswerKind::None << "" << false;
}

void TestStandProtocol::answersRead()
{
    QFETCH(QString, text);
    QFETCH(AnswerKind, kind);
    QFETCH(QString, payload);
    QFETCH(bool, testAnswer);
    const Answer read = ReadAnswer(text);
    QCOMPARE(read.kind, kind);
    QCOMPARE(read.payload, payload);
    QCOMPARE(IsTestAnswer(read.kind), testAnswer);
}

void TestStandProtocol::connectResults_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QStringList>("fields"); // node id, device name, version
    QTest::addColumn<bool>("identified"); // found, and its name read
    QTest::newRow("unit found") << "5 BGARN22 2.10" << QStringList{"5", "BGARN22", "2.10"} << true;
    QTest::newRow("no unit") << "-- -- --" << QStringList{"--", "--", "--"} << false;
    // With fewer than three words it cannot be told which one is missing, so nothing is taken
    // over, not even the readable node id.
    QTest::newRow("a field missing") << "5 2.10" << QStringList{"--", "--", "--"} << false;
    QTest::newRow("one word") << "5" << QStringList{"--", "--", "--"} << false;
    QTest::newRow("empty") << "" << QStringList{"--", "--", "--"} << false;
    // The last word is the version, the one before it the name and the one before that the node
    // id. Anything further in front is ignored.
    QTest::newRow("words taken from the end") << "x 5 BHUMRA3 1.0" << QStringList{"5", "BHUMRA3", "1.0"} << true;
    QTest::newRow("a node whose name was not read") << "12 -- 0" << QStringList{"12", "--", "0"} << false;
    // A name that reads empty tells no type: it counts as a name that could not be read.
    QTest::newRow("no name") << "5  2.10" << QStringList{"5", "", "2.10"} << false;
    // The closing blank still separates, so there are three fields and the version is empty.
    // Identified depends on the node and the name, not on the version.
    QTest::newRow("empty version") << "5 BGARN22 " << QStringList{"5", "BGARN22", ""} << true;
    // The node id is a CAN node id, 1 to 127: anything else is no node.
    QTest::newRow("node 0") << "0 BGARN22 2.10" << QStringList{"--", "--", "--"} << false;
    QTest::newRow("node 127") << "127 BGARN22 2.10" << QStringList{"127", "BGARN22", "2.10"} << true;
    QTest::newRow("node 128") << "128 BGARN22 2.10" << QStringList{"--", "--", "--"} << false;
    QTest::newRow("node 255") << "255 -- --" << QStringList{"--", "--", "--"} << false;
    // Judged as a whole number, 298 is no node. Cut to a byte it would pass as node 42.
    QTest::newRow("node 298") << "298 BGARN22 2.10" << QStringList{"--", "--", "--"} << false;
    QTest::newRow("node not a number") << "x1 BGARN22 2.10" << QStringList{"--", "--", "--"} << false;
    // The payload has to be split at its blanks before %20 is turned back. Done the other way
    // round, the words taken from the end would be "X", "2.10" and "rc1", and "X" is no node id,
    // so the unit would count as not found.
    QTest::newRow("blanks inside written out") << "43 GLIMB1%20X 2.10%20rc1" << QStringList{"43", "GLIMB1 X", "2.10 rc1"}
                                               << true;
}

void TestStandProtocol::connectResults()
{
    QFETCH(QString, payload);
    QFETCH(QStringList, fields);
    QFETCH(bool, identified);
    const UnitIdentity result = ReadConnectResult(payload);
    QCOMPARE((QStringList{result.NodeText(), result.name, result.version}), fields);
    // The expected result of Found is derived from the fields: a node text of "--" means that no
    // unit was found. Identified asks for more, so it has its own column.
    QCOMPARE(result.Found(), fields.first() != "--");
    QCOMPARE(result.Identified(), identified);
}

void TestStandProtocol::connectAnswersKeepTheFields_data()
{
    QTest::addColumn<uint>("nodeId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("answer");   // as the thread sends it
    QTest::addColumn<QString>("reply");    // as the logs write the connection's reply

    QTest::newRow("plain") << 11u << "BGARN22" << "2.10" << "CONNECT_BLOCK 11 BGARN22 2.10" << "11 BGARN22 2.10";
    QTest::newRow("version with a blank") << 11u << "BGARN22" << "2.10 rc1" << "CONNECT_BLOCK 11 BGARN22 2.10%20rc1"
                                          << "11 BGARN22 2.10 rc1";
    QTest::newRow("name with a blank") << 22u << "GLIMB1 X" << "1.02" << "CONNECT_BLOCK 22 GLIMB1%20X 1.02"
                                       << "22 GLIMB1 X 1.02";
    // The reply in the logs keeps its blanks and cannot be split into fields again: "22 A B 1 2 3"
    // does not show where the name ends. Only the answer, with its blanks written as %20, is read
    // back.
    QTest::newRow("both with blanks") << 22u << "A B" << "1 2 3" << "CONNECT_BLOCK 22 A%20B 1%202%203"
                                      << "22 A B 1 2 3";
    // The percent sign has to be written out too. "B%20" goes out as "B%2520" and returns
    // unchanged; sent as it stands, it would come back as "B" and a blank.
    QTest::newRow("a percent sign") << 22u << "B%20" << "1%" << "CONNECT_BLOCK 22 B%2520 1%25" << "22 B%20 1%";
    QTest::newRow("no name") << 11u << "" << "2.10" << "CONNECT_BLOCK 11  2.10" << "11  2.10";
    QTest::newRow("name not read") << 12u << "--" << "0" << "CONNECT_BLOCK 12 -- 0" << "12 -- 0";
    // Node id 0 means no unit in the structure and is written "--" in the text. Reading "--" gives
    // 0 again, so this row makes the round trip like the others.
    QTest::newRow("no unit") << 0u << "--" << "--" << "CONNECT_BLOCK -- -- --" << "-- -- --";
}

void TestStandProtocol::connectAnswersKeepTheFields()
{
    QFETCH(uint, nodeId);
    QFETCH(QString, name);
    QFETCH(QString, version);
    QFETCH(QString, answer);
    QFETCH(QString, reply);
    const UnitIdentity unit{nodeId, name, version};
    QCOMPARE(unit.Reply(), reply);
    QCOMPARE(ConnectAnswer(unit), answer);
    const Answer read = ReadAnswer(answer);
    QCOMPARE(read.kind, AnswerKind::Connect);
    const UnitIdentity back = ReadConnectResult(read.payload);
    QCOMPARE(back.nodeId, nodeId);
    QCOMPARE(back.name, name);
    QCOMPARE(back.version, version);
}

void TestStandProtocol::unitObjectTexts_data()
{
    QTest::addColumn<QByteArray>("bytes"); // the object's bytes as they arrived, zero-filled to 9
    QTest::addColumn<QString>("text");

    QTest::newRow("plain") << QByteArray("BGARN22") << "BGARN22";
    QTest::newRow("padded with a blank") << QByteArray("BGARN22 ") << "BGARN22";
    QTest::newRow("blanks before and after") << QByteArray("  GLIMB  ") << "GLIMB";
    // The length is given because a QByteArray made from a plain literal ends at its first NUL,
    // and the bytes this row is about would be lost.
    QTest::newRow("padded with NULs") << QByteArray("GLIMB\0\0\0", 8) << "GLIMB";
    QTest::newRow("NULs in front") << QByteArray("\0\0BGARN22", 9) << "BGARN22";
    QTest::newRow("NULs and blanks") << QByteArray("\0 BGARN\0 ", 9) << "BGARN";
    // A NUL ends the text only once the text has begun. Those in front are skipped, as the two
    // rows before this one show, while "xyz" behind the NUL is dropped.
    QTest::newRow("what follows a NUL is not read") << QByteArray("1.02\0xyz", 8) << "1.02";
    QTest::newRow("blanks inside kept") << QByteArray("2.10 rc1") << "2.10 rc1";
    QTest::newRow("blanks only") << QByteArray("        ") << "";
    QTest::newRow("NULs only") << QByteArray(9, '\0') << "";
    // The byte e9 is a letter in Latin-1 but no valid UTF-8 by itself. Reading the object as UTF-8
    // would give a replacement character here.
    QTest::newRow("Latin-1") << QByteArray("V\xe9") << QString::fromLatin1("V\xe9");
}

void TestStandProtocol::unitObjectTexts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // The buffer has no room for a closing NUL: rows of nine bytes fill it to the end, so
    // UnitObjectText has to keep to the length it is given. Shorter rows leave zeros behind their
    // text.
    uint8_t buffer[9] = {};
    std::copy(bytes.cbegin(), bytes.cbegin() + std::min<int>(bytes.size(), 9), buffer);
    QCOMPARE(UnitObjectText(buffer, 9), text);
}

void TestStandProtocol::supplyReadings_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("power");
    QTest::addColumn<double>("amperes");
    QTest::addColumn<double>("watts");
    QTest::newRow("reading") << "0.12 5.8" << "0.12" << "5.8" << 0.12 << 5.8;
    QTest::newRow("nothing drawn") << "0.00 0.0" << "0.00" << "0.0" << 0.0 << 0.0;
    QTest::newRow("large") << "12.34 592.3" << "12.34" << "592.3" << 12.34 << 592.3;
    // Without a blank to split at, the whole text serves as both current and power.
    QTest::newRow("no blank gives itself twice") << "1.5" << "1.5" << "1.5" << 1.5 << 1.5;
    // The texts are kept as they came even when they are no numbers; only Amperes and Watts turn
    // them into 0.
    QTest::newRow("unreadable reads 0") << "a b" << "a" << "b" << 0.0 << 0.0;
    QTest::newRow("empty") << "" << "" << "" << 0.0 << 0.0;
}

void TestStandProtocol::supplyReadings()
{
    QFETCH(QString, payload);
    QFETCH(QString, current);
    QFETCH(QString, power);
    QFETCH(double, amperes);
    QFETCH(double, watts);
    const SupplyReading reading = ReadSupply(payload);
    QCOMPARE(reading.current, current);
    QCOMPARE(reading.power, power);
    // QCOMPARE allows doubles a tiny relative difference, so 0.12 need not match to the last bit.
    // Where 0.0 is expected, the tolerance shrinks to nothing.
    QCOMPARE(reading.Amperes(), amperes);
    QCOMPARE(reading.Watts(), watts);
}

void TestStandProtocol::standErrorFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fields");  // read as a stand error's
    QTest::addColumn<QString>("payload");
    QTest::addColumn<QString>("line"); // what a window says of it (ErrorLine)
    QTest::addColumn<bool>("standFailure");

    const QString standSays = "The stand failed, not the unit: its module ";
    const QString unitSays = "The exchange with the unit through the module Gateway CAN (M2) (address 1) failed. ";
    // The two bytes of the error code are printed in decimal: 0x26 and 3 appear as "error code 38,
    // 3" in the numbers below.
    const uint8_t supplyRead[2] = {0x26, 3};
    const QString supplyNumbers = "Error status 9; address 3 (Power supply (M2)); error code 38, 3.";
    QTest::newRow("a stand module's") << StandErrorAnswer(ORV_Exception(9, 3, supplyRead), ErrorSource::Supply) << true
                                      << supplyNumbers
                                      << standSays + "Power supply (M2) (address 3) did not complete the exchange "
                                                     "(status 9). " + supplyNumbers
                                      << true;
    const uint8_t unknown[2] = {'?', 0};
    const QString unknownNumbers = "Error status 0; address 1 (Gateway CAN (M2)); error code 63, 0.";
    QTest::newRow("the gateway did not know the command")
        << StandErrorAnswer(ORV_Exception::IncompleteAnswer(1, unknown, 1, false), ErrorSource::Command) << true
        << unknownNumbers << standSays + "Gateway CAN (M2) (address 1) did not know the command. " + unknownNumbers
        << true;
    // The gateway's letters of the unit ('T' silent, 'A' aborted, 'N' bus off) are the unit's only in the
    // gateway's whole letter answer [code, letter]; the same bytes in an answer cut short, over-counted,
    // not of that shape or not come at all are the stand's.
    for (const char letter : {'T', 'A', 'N'}) {
        // 0x18 prints as 24, and the letters as 84 for T, 65 for A and 78 for N. The numbers come
        // out the same for all five rows of a letter, so a window cannot judge from them who
        // failed; the fields sent beside them have to tell.
        const uint8_t bytes[2] = {0x18, uint8_t(letter)};
        const QString numbers = QStringLiteral("Error status 0; address 1 (Gateway CAN (M2)); error code 24, %1.")
                                    .arg(int(letter));
        const QString cut = standSays + "Gateway CAN (M2) (address 1) gave no whole answer to the command. " + numbers;
        // The only row of the five that blames the unit: exactly two bytes came and they are
        // marked as a letter answer. Each row below breaks at least one of these conditions and
        // turns the failure into the stand's.
        QTest::addRow("[0x18, %c] whole: the unit's", letter)
            << StandErrorAnswer(ORV_Exception::IncompleteAnswer(1, bytes, 2, true), ErrorSource::Values) << true
            << numbers << unitSays + numbers << false;
        QTest::addRow("[0x18, %c] and more: the stand's", letter)
            << StandErrorAnswer(ORV_Exception::IncompleteAnswer(1, bytes, 4, false), ErrorSource::Values) << true
            << numbers << cut << true;
        QTest::addRow("[0x18, %c] of another shape: the stand's", letter)
            << StandErrorAnswer(ORV_Exception::IncompleteAnswer(1, bytes, 2, false), ErrorSource::Values) << true
            << numbers << cut << true;
        QTest::addRow("[0x18, %c] counted as a letter, more came: the stand's", letter)
            << StandErrorAnswer(ORV_Exception::IncompleteAnswer(1, bytes, 3, true), ErrorSource::Values) << true
            << numbers << cut << true;
        // This constructor gets a status, an address and the code, but nothing about how much of
        // an answer came. Status 0 with a letter in the code is therefore not enough to blame the
        // unit.
        QTest::addRow("[0x18, %c] as numbers alone: the stand's", letter)
            << StandErrorAnswer(ORV_Exception(0, 1, bytes), ErrorSource::Values) << true << numbers << cut << true;
    }
    QTest::newRow("words alone") << ErrorAnswer("NodeID 300 is no CAN node id.") << false
                                 << "NodeID 300 is no CAN node id." << "NodeID 300 is no CAN node id." << false;
    // The thread's numbers without their fields say no module: they are the thread's words as they came.
    QTest::newRow("numbers without fields") << ErrorAnswer(supplyNumbers) << false << supplyNumbers << supplyNumbers
                                            << false;
    // Fields out of their ranges, or not six numbers, are no stand error's: the text stays whole. A letter
    // answer is an answer that came: with a status it is no stand error's either.
    for (const char* fields : {"9 3 256 1 1 0", "9 256 38 1 1 0", "65536 3 38 1 1 0", "9 3 38 1 5 0", "9 3 38 1 1",
                               "9 3 38 1 1 0 1", "9 3 x 1 1 0", "-1 3 38 1 1 0", "0 1 24 84 2 2", "1 1 24 84 2 1",
                               "0 1 24 84 2 -1"}) {
        // The fields follow the numbers after a tab and the word STAND. When they are refused,
        // they are not cut off: payload and line are everything behind "ERROR ", six characters,
        // tab included. Among the refused values, 65536 is one beyond 16 bits and 256 one beyond a
        // byte.
        const QString text = QStringLiteral("ERROR numbers\tSTAND ") + QLatin1String(fields);
        QTest::addRow("fields %s", fields) << text << false << text.mid(6) << text.mid(6) << false;
    }
}

// A stand error answer carries the error's fields beside its numbers; a window makes its line from them
// and judges who failed as the thread did.
void TestStandProtocol::standErrorFields()
{
    QFETCH(QString, text);
    QFETCH(bool, fields);
    QFETCH(QString, payload);
    QFETCH(QString, line);
    QFETCH(bool, standFailure);
    const Answer answer = ReadAnswer(text);
    QCOMPARE(answer.kind, AnswerKind::Error);
    QCOMPARE(answer.standError.has_value(), fields);
    QCOMPARE(answer.payload, payload);
    QCOMPARE(ErrorLine(answer), line);
    // Without fields the answer is never a stand failure, even where its words name a stand
    // module, as in the row "numbers without fields".
    QCOMPARE(IsStandFailure(answer), standFailure);
}

// Runs the tests without an application object or event loop, which the text functions here do not
// need. A new test with timers or queued signals would need another main macro. The moc file is
// included below because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_APPLESS_MAIN(TestStandProtocol)
#include "tst_standprotocol.moc"
