// Every answer a loader takes bytes from is judged by its command's statement before a byte is taken:
// the loaders' own frames (the BDM loader's word, page, NodeID and name reads; the CAN loader's type
// name read and its supply readings) answered whole, with their echo alone, one byte short or
// over-counted. An answer that is not whole ends the job with the stand's failure in the one sentence,
// feeds no window field, lets no write or program command out after it, and the job leaves the stand
// as it found it. The loader windows say it in the window's language, and the self test's BDM check,
// which runs the same job, fails on it.

#include "framework/look.h"
#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "loaders/dialogbdm.h"
#include "loaders/dialogcan.h"
#include "stand/orv_exception.h"
#include "stand/standfault.h"
#include "tests/selftest/selftestfixture.h"
#include "tests/support/russiantexts.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/loaderjob.h"
#include "tests/support/standsim.h"
#include "tests/support/windowfit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace testsupport;

namespace {

enum Loader { Bdm, Can };
enum Shape { Whole, EchoOnly, OneByteShort, OverCounted };

const char* const kShapeNames[] = {"whole", "echo only", "one byte short", "over-counted"};

// The BDM loader module (2) with a processor behind its plug, the gateway (1) with a supplied unit.
const char kScenario[] = R"({"modules": {}, "supply": [0, 24, 0], "bdmTarget": {"cpu": "HCS12X", "serial": 123456, "nodeId": 7},
    "units": [{"type": "BGARN", "family": "bgarn", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})";

// One loader frame whose answer the row shapes.
struct Frame {
    const char* name;
    Loader loader;
    int job;
    int address;
    int command;
    // The whole answer's data (between the echo and the 0x0D); empty: the stand's own answer stays
    // the whole one (a page read, which must match the page written).
    QByteArray whole;
    // The data one byte short and over-counted, where cutting or adding a byte is not what it says
    // (a count byte); empty: worked out from the whole data.
    QByteArray oneShort;
    QByteArray overCounted;
    // The shape is injected once this line has been logged so often (the request before the frame
    // has gone out, so the next answer of the command is the row's); empty: from the start.
    const char* after;
    int afterCount;
    // The module name of the stand's sentence.
    const char* module;
};

QByteArray Text(const char* text)
{
    return QByteArray(text);
}

QList<Frame> Frames()
{
    const QByteArray page(firmware::kPageSize, '\x5A');
    return {
        {"BDM word read, first word", Bdm, BdmThread::JobReadSerial, 2, 0x03, Bytes({0x5A, 0x00}), {}, {}, "", 0,
         "BDM loader (M2)"},
        {"BDM word read, second word", Bdm, BdmThread::JobReadSerial, 2, 0x03, Bytes({0x01, 0xE2}), {}, {},
         "Послали команду: Чтение слова из FLASH Блока", 1, "BDM loader (M2)"},
        // The byte read that picks the unit's EEPROM settings once the NodeID is written: the job
        // goes on after a read that only failed, but not after the stand's failure.
        {"BDM byte read after the NodeID write", Bdm, BdmThread::JobWriteNodeId, 2, 0x03, Bytes({0x25, 0x00}), {}, {},
         "Запись в EEPROM выполнена", 2, "BDM loader (M2)"},
        {"BDM page read", Bdm, BdmThread::JobProgram, 2, 0x07, QByteArray(), page.left(127), page + '\x5A', "", 0,
         "BDM loader (M2)"},
        {"BDM NodeID read", Bdm, BdmThread::JobReadSerial, 2, 0x0B, Bytes({7}), {}, {}, "", 0, "BDM loader (M2)"},
        // A program name of any length is whole: its shapes below are names of no byte, six and eight.
        {"BDM program name", Bdm, BdmThread::JobReadSerial, 2, 'N', Text("BDMLOAD"), {}, {}, "", 0, "BDM loader (M2)"},
        {"CAN program name", Can, CanThread::JobReadUnit, 1, 'N', Text("CANGATE"), {}, {}, "", 0, "Gateway CAN (M2)"},
        {"CAN type name read", Can, CanThread::JobReadUnit, 1, 0x18, Bytes({7}) + "BGARN22", Bytes({7}) + "BGARN2",
         Bytes({9}) + "BGARN22", "", 0, "Gateway CAN (M2)"},
        {"CAN supply reading", Can, CanThread::JobReadUnit, 3, 0x25, Bytes({0, 0, 24, 0, 0, 0}), {}, {}, "", 0,
         "Power supply (M2)"},
        {"CAN supply reading that confirms", Can, CanThread::JobReadUnit, 3, 0x25, Bytes({0, 0, 24, 0, 0, 0}), {}, {},
         "Послали запрос напряжения ист. питания", 1, "Power supply (M2)"},
    };
}

QByteArray DataOf(const Frame& frame, Shape shape)
{
    switch (shape) {
    case Whole: return frame.whole;
    case EchoOnly: return QByteArray();
    case OneByteShort:
        return !frame.oneShort.isEmpty() ? frame.oneShort : frame.whole.left(frame.whole.size() - 1);
    case OverCounted: return !frame.overCounted.isEmpty() ? frame.overCounted : frame.whole + '\0';
    }
    return QByteArray();
}

QStringList BlockOf(const Frame& frame)
{
    if (frame.loader == Bdm)
        return {"123456", "B", "2", "7", "fw.glo", "1", QString()};
    // The power cycle reads the supply before anything else is asked of the unit.
    return {"4711", "A", "1", "21", QString(), frame.address == 3 ? "1" : "0"};
}

LoaderJobReport RunFrame(const Frame& frame, const std::function<bool(const LoaderJobReport&)>& onLine)
{
    if (frame.loader == Bdm)
        return RunLoaderJob<BdmThread>(BlockOf(frame), frame.job, false, onLine);
    return RunLoaderJob<CanThread>(BlockOf(frame), frame.job, false, onLine);
}

// The trace index of the first request of command to address from index from on; -1 when there is none.
int RequestIndex(int address, int command, int from)
{
    const QList<QByteArray> frames = Trace();
    for (int i = from; i < frames.size(); ++i) {
        const QByteArray& f = frames[i];
        if (f.size() > 4 && static_cast<uint8_t>(f[0]) == address && static_cast<uint8_t>(f[4]) == command)
            return i;
    }
    return -1;
}

// "address:payload hex" of every request after index.
QStringList SentAfter(int index)
{
    return TraceLines().mid(index + 1);
}

// What the stand's sentence begins with for an answer of the module at address to command.
QString SentenceStart(const Frame& frame)
{
    return QStringLiteral("The stand failed, not the unit: its module %1 (address %2) gave no whole answer to the "
                          "command. Error status 0; address %2 (%1); error code %3,")
        .arg(QString::fromLatin1(frame.module))
        .arg(frame.address)
        .arg(frame.command);
}

// The BDM supply on, as the window's check box leaves it for a job.
void BdmSupplyOnQuietly()
{
    BdmSupplyOn();
    StandSim_ClearTrace();
}

// The BDM worker with its answer data area in view.
class PeekingBdmThread : public BdmThread
{
public:
    using BdmThread::BdmThread;
    using LoaderThread::answerData;
    using LoaderThread::answerDataLength;
};

// A worker's judgement of an answer in view: its shape, the error it builds, and whose a letter is.
template <class Worker>
class JudgingThread : public Worker
{
public:
    using Worker::Worker;
    using LoaderThread::Shape;
    using LoaderThread::ShapeOf;
    using LoaderThread::StandErrorOf;
};

} // namespace

class TestLoaderAnswers : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;
    QString oldCurrent;

    void Prepare()
    {
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(kScenario));
        BdmSupplyOnQuietly();
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(img);
        Q_INIT_RESOURCE(translations);
        look::ApplyBenchLook();
        QCoreApplication::setOrganizationName("NORDEL Technology test");
        QSettings::setDefaultFormat(QSettings::IniFormat);
        autotestfixture::IsolateSettings();
        oldCurrent = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        // The boot loader image beside the firmware file; one page of firmware.
        QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/fix_boot.tsk"),
                            QStringLiteral("fix_boot.tsk")));
        QVERIFY(WriteLines("fw.glo", {S2(0x7F4000, Counting(8)), S9()}));
    }
    void cleanupTestCase()
    {
        QDir::setCurrent(oldCurrent);
        testsupport::CloseStand();
    }
    void cleanup() { StandSim_ClearFaults(); }

    void loaderFrames_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("shape");
        const QList<Frame> frames = Frames();
        for (int f = 0; f < frames.size(); ++f) {
            for (int shape : {Whole, EchoOnly, OneByteShort, OverCounted})
                QTest::addRow("%s, %s", frames[f].name, kShapeNames[shape]) << f << shape;
        }
    }
    void loaderFrames()
    {
        QFETCH(int, frame);
        QFETCH(int, shape);
        const Frame row = Frames().at(frame);
        Prepare();
        const QString supplyBefore = SupplyState();
        const QByteArray data = DataOf(row, Shape(shape));
        // The stand's own answer is the whole one where the row gives none.
        const bool inject = !(shape == Whole && row.whole.isEmpty());
        int tracedBefore = 0;
        const auto injectNow = [&] {
            tracedBefore = StandSim_TraceCount();
            StandSim_InjectAnswer(row.address, row.command, Data(data), data.size(), 1);
        };
        const QString after = QString::fromUtf8(row.after);
        if (inject && after.isEmpty())
            injectNow();
        int seen = 0;
        const LoaderJobReport report = RunFrame(row, [&](const LoaderJobReport& sofar) {
            if (inject && !after.isEmpty() && sofar.lines.last().first == after && ++seen == row.afterCount)
                injectNow();
            return false;
        });
        StandSim_ClearFaults();
        // The row's request: the first of its command after the shape was let in.
        const int at = RequestIndex(row.address, row.command, tracedBefore);
        QVERIFY2(at >= 0, qPrintable(TraceLines().join('\n')));

        if (shape == Whole || row.command == 'N') {
            const int bdmSuccess = row.job == BdmThread::JobProgram ? 3 : row.job == BdmThread::JobWriteNodeId ? 6 : 2;
            const QList<int> success{row.loader == Bdm ? bdmSuccess : 2};
            QVERIFY2(report.results == success, qPrintable(report.Reason() + '\n' + report.Dump()));
            QVERIFY(!report.Reason().startsWith("The stand failed"));
            if (row.job == BdmThread::JobReadSerial && row.loader == Bdm) {
                QCOMPARE(report.serials, QList<uint>{123456});
                QCOMPARE(report.nodeIds, QList<int>{7});
            }
            if (row.loader == Can)
                QCOMPARE(report.unitTypes, QStringList{"BGARN22"});
            return;
        }

        // The job's words: the stand's failure, in its red line and as the job's reason (after what the
        // job had changed in the unit, when it had).
        QCOMPARE(report.results, QList<int>{0});
        const int sentenceAt = report.Reason().indexOf(SentenceStart(row));
        QVERIFY2(sentenceAt >= 0, qPrintable(report.Reason()));
        QVERIFY2(report.HasLine(report.Reason().mid(sentenceAt), Qt::red), qPrintable(report.Dump()));
        // Every reason the job gave is the stand's: no step blames the unit in its own words.
        for (const auto& [text, flag] : report.trans) {
            if (flag == 3)
                QCOMPARE(text, report.Reason());
        }

        // Nothing from the answer reached a field: no serial but the unit's, no NodeID or type name
        // from a broken answer, and none after it.
        for (uint serial : report.serials)
            QCOMPARE(serial, 123456u);
        QVERIFY2(report.nodeIds.isEmpty() || (row.loader == Can && report.nodeIds == QList<int>{21}),
                 qPrintable(QString::number(report.nodeIds.value(0))));
        QVERIFY(report.cpuTypes.isEmpty());
        QVERIFY(report.unitTypes.isEmpty());
        if (row.command == 0x03)
            QVERIFY(report.serials.isEmpty());

        // Nothing written or programmed after it: only what puts the stand back.
        const QStringList rest = SentAfter(at);
        if (row.loader == Bdm) {
            // The unit leaves BDM mode once it was in it; a job that failed at its first request sent
            // nothing more.
            const QStringList putBack = row.command == 'N' ? QStringList() : QStringList{"2:0202"};
            QCOMPARE(rest, putBack);
            QCOMPARE(ModuleState(3, "bdm"), Bytes({1}));
        } else {
            QCOMPARE(rest, (QStringList{"1:08", "1:07", "1:06"}));
            QCOMPARE(ModuleState(1, "can"), Bytes({1}));
        }
        QCOMPARE(SupplyState(), supplyBefore);
        QVERIFY(report.stops.isEmpty());
    }

    // An answer that says '?' is the stand's failure: the module did not know the command. One that
    // repeats another command is not this command's answer: the stand's failure as well, as the module
    // classes take it, and nothing of the answer is taken, whatever its data would be worth for the
    // command sent.
    void anotherCommandsAnswerIsNoAnswer_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("standSays");
        const QList<Frame> frames = Frames();
        for (int f = 0; f < frames.size(); ++f) {
            const QString name = QString::fromLatin1(frames[f].name);
            if (name != "BDM NodeID read" && name != "CAN type name read" && name != "CAN supply reading")
                continue;
            QTest::addRow("%s, another echo", frames[f].name)
                << f << int(StandSimFaultWrongEcho) << "gave no whole answer to the command";
            QTest::addRow("%s, '?'", frames[f].name) << f << int(StandSimFaultUnknown) << "did not know the command";
        }
    }
    void anotherCommandsAnswerIsNoAnswer()
    {
        QFETCH(int, frame);
        QFETCH(int, fault);
        QFETCH(QString, standSays);
        const Frame row = Frames().at(frame);
        Prepare();
        StandSim_InjectFault(row.address, row.command, fault, 0, 1);
        const LoaderJobReport report = RunFrame(row, {});
        StandSim_ClearFaults();
        QCOMPARE(report.results, QList<int>{0});
        const QString start = QStringLiteral("The stand failed, not the unit: its module %1 (address %2) %3.")
                                  .arg(QString::fromLatin1(row.module))
                                  .arg(row.address)
                                  .arg(standSays);
        QVERIFY2(report.Reason().startsWith(start), qPrintable(report.Reason()));
        QVERIFY2(report.HasLine(report.Reason(), Qt::red), qPrintable(report.Dump()));
        QVERIFY(report.nodeIds.isEmpty() || (row.loader == Can && report.nodeIds == QList<int>{21}));
        QVERIFY(report.unitTypes.isEmpty());
        // The stand put back, nothing sent after the answer but what does that.
        const QStringList rest = SentAfter(RequestIndex(row.address, row.command, 0));
        QCOMPARE(rest, (row.loader == Bdm ? QStringList{"2:0202"} : QStringList{"1:08", "1:07", "1:06"}));
    }

    // Every way a loader's exchange fails is judged once, in the exchange every command passes: the
    // library's status, silence, a cut length, another mode, another command's echo and a refusal whose
    // letter is not the unit's are the stand's, said in the one sentence with its numbers as the job's
    // words, its red line and the window's line, in the window's language; a refusal in which the module
    // says what the unit did (the gateway's 'T', 'A', 'N', the BDM loader's 'T') stays the unit's, in the
    // loaders' words. Either way nothing from the answer reaches a field, and the job puts the stand back.
    // The faulted exchange is the NodeID read of each loader (BDM 0x0B; the gateway's 0x16, the first
    // that reaches the unit); a refusal [code, letter] is its whole answer without the 0x0D, the unit's
    // NodeID being the letter.
    void standFailuresAreSaidInTheSentence_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<int>("view"); // the job itself, the window in English, the window in Russian
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("nodeId");
        QTest::addColumn<QString>("unitWords"); // empty: the stand's
        QTest::addColumn<QString>("what");      // what the stand's module did (WhatFailed)
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("numbers");   // the error code's two bytes
        struct Case {
            const char* name;
            int fault;
            int value;
            int nodeId;
            bool unitsOnBdm;
            bool unitsOnCan;
            // The bytes: the request's code and operand (r), or the answer's echo and first byte (a).
            bool fromAnswer;
            int echoXor;
        };
        const Case cases[] = {
            {"library status", StandSimFaultActedStatus, 7, 7, false, false, false, 0},
            // Nothing came: the library's read error, as the module classes' exchange sees silence.
            {"silence", StandSimFaultSilence, 7, 7, false, false, false, 0},
            {"cut length", StandSimFaultTruncate, 6, 7, false, false, true, 0},
            {"wrong mode", StandSimFaultWrongMode, 0, 7, false, false, true, 0},
            {"another command's echo", StandSimFaultWrongEcho, 0, 7, false, false, true, 0xFF},
            {"whole [code, 'T'] refusal", StandSimFaultNoTerminator, 0, 'T', true, true, true, 0},
            {"whole [code, 'A'] refusal", StandSimFaultNoTerminator, 0, 'A', false, true, true, 0},
            {"whole [code, 'N'] refusal", StandSimFaultNoTerminator, 0, 'N', false, true, true, 0},
            {"whole [code, 'X'] refusal", StandSimFaultNoTerminator, 0, 'X', false, false, true, 0},
            // [code, 'T', 0x0D] cut after its letter: [code, 'T'] under a header that counts 3 bytes is no
            // letter answer, as the module classes take it.
            {"[code, 'T'] under a header count of 3", StandSimFaultTruncate, 6, 'T', false, false, true, 0},
        };
        for (bool can : {false, true}) {
            const int code = can ? 0x16 : 0x0B;
            // The CAN loader's NodeID read carries the serial number's low byte (4711).
            const int operand = can ? 0x67 : 0;
            for (const Case& c : cases) {
                for (int view : {0, 1, 2}) {
                    const bool units = can ? c.unitsOnCan : c.unitsOnBdm;
                    const QString unitWords = !units ? QString()
                                              : can ? "The unit's NodeID could not be read"
                                                    : "The unit's parameters could not be read";
                    const bool libraryStatus = c.fault == StandSimFaultActedStatus || c.fault == StandSimFaultSilence;
                    const QString what = libraryStatus ? "did not complete the exchange (status %1)"
                                                       : "gave no whole answer to the command";
                    const QString numbers = c.fromAnswer ? QStringLiteral("%1, %2").arg(code ^ c.echoXor).arg(c.nodeId)
                                                         : QStringLiteral("%1, %2").arg(code).arg(operand);
                    const char* const views[] = {"job", "window, English", "window, Russian"};
                    QTest::addRow("%s, %s, %s", can ? "CAN" : "BDM", c.name, views[view])
                        << can << view << c.fault << c.value << c.nodeId << unitWords << what
                        << (libraryStatus ? c.value : 0) << numbers;
                }
            }
        }
    }
    void standFailuresAreSaidInTheSentence()
    {
        QFETCH(bool, can);
        QFETCH(int, view);
        QFETCH(int, fault);
        QFETCH(int, value);
        QFETCH(int, nodeId);
        QFETCH(QString, unitWords);
        QFETCH(QString, what);
        QFETCH(int, status);
        QFETCH(QString, numbers);
        const int address = can ? 1 : 2;
        const int command = can ? 0x16 : 0x0B;
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(qPrintable(QString(R"({"modules": {}, "supply": [0, 24, 0],
            "bdmTarget": {"cpu": "HCS12X", "serial": 123456, "nodeId": %1},
            "units": [{"type": "BGARN", "family": "bgarn", "serial": 4711, "nodeId": %1, "deviceName": "BGARN22"}]})")
                                                         .arg(nodeId))));
        BdmSupplyOnQuietly();
        const QString supplyBefore = SupplyState();
        const auto sentence = [&](bool inRussian) {
            const QString module = can ? (inRussian ? "Шлюз CAN (M2)" : "Gateway CAN (M2)")
                                       : (inRussian ? "Загрузчик BDM (M2)" : "BDM loader (M2)");
            QString did = what.arg(status);
            if (inRussian)
                did = status != 0 ? QString("не завершил обмен (статус %1)").arg(status) : "не дал полного ответа на команду";
            const QString text = inRussian ? "Отказал стенд, а не блок: его модуль %1 (адрес %2) %3. Ошибка: статус %4; адрес "
                                             "%2 (%1); код ошибки %5."
                                           : "The stand failed, not the unit: its module %1 (address %2) %3. Error status %4; "
                                             "address %2 (%1); error code %5.";
            return text.arg(module).arg(address).arg(did).arg(status).arg(numbers);
        };
        const QString words = unitWords.isEmpty() ? sentence(false) : unitWords;

        if (view == 0) {
            // The job's words, its red line, and the stand put back: nothing after the faulted request but
            // what does that.
            StandSim_InjectFault(address, command, fault, value, 1);
            const Frame row{"", can ? Can : Bdm, can ? int(CanThread::JobReadUnit) : int(BdmThread::JobReadSerial),
                            address, command, {}, {}, {}, "", 0, ""};
            const LoaderJobReport report = RunFrame(row, {});
            StandSim_ClearFaults();
            QCOMPARE(report.results, QList<int>{0});
            QCOMPARE(report.Reason(), words);
            for (const auto& [text, flag] : report.trans) {
                if (flag == 3)
                    QCOMPARE(text, words);
            }
            if (unitWords.isEmpty())
                QVERIFY2(report.HasLine(words, Qt::red), qPrintable(report.Dump()));
            else
                QVERIFY2(!report.Dump().contains("The stand failed"), qPrintable(report.Dump()));
            QVERIFY(report.nodeIds.isEmpty());
            QVERIFY(report.serials.isEmpty() || report.serials == QList<uint>{123456});
            QVERIFY(report.unitTypes.isEmpty());
            const int at = RequestIndex(address, command, 0);
            QVERIFY(at >= 0);
            QCOMPARE(SentAfter(at), (can ? QStringList{"1:08", "1:07", "1:06"} : QStringList{"2:0202"}));
            if (can)
                QCOMPARE(ModuleState(1, "can"), Bytes({1}));
            QCOMPARE(ModuleState(3, "bdm"), Bytes({1}));
            QCOMPARE(SupplyState(), supplyBefore);
            return;
        }

        // The window's line, in the window's language; the NodeID field keeps nothing of the answer.
        const bool russian = view == 2;
        testsupport::RussianTexts texts(russian, {"main_ru", can ? "orv_can_loader_ru" : "orv_bdm_loader_ru"});
        QVERIFY(texts.Loaded());
        std::unique_ptr<LoaderWindow> window;
        if (can)
            window = std::make_unique<DialogCAN>("4711", "", nullptr);
        else
            window = std::make_unique<DialogBDM>("", "", nullptr);
        StandSim_InjectFault(address, command, fault, value, 1);
        window->findChild<QPushButton*>("pushButton_ReadSerial")->click();
        StandSim_ClearFaults();
        const QString shown = window->findChild<QLabel*>("label_Info")->text();
        const QString nodeField = window->findChild<QLineEdit*>("lineEdit_NodeID")->text();
        window.reset();
        texts.Remove();
        // The unit's words in the window's language too.
        const QString unitWordsRu = can ? "Ошибка чтения NodeID" : "Ошибка чтения параметров блока";
        QCOMPARE(shown, unitWords.isEmpty() ? sentence(russian) : russian ? unitWordsRu : unitWords);
        QCOMPARE(nodeField, QString());
    }

    // The CAN loader's supply commands go out on an exchange of their own: the supply is never the unit,
    // so every way its reading fails is the stand's, in the one sentence with its numbers, and the job
    // switches nothing after it.
    void supplyFailuresAreTheStands_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("numbers");
        const QString noWholeAnswer = "gave no whole answer to the command";
        // The reading's request: 0x25 for three channels.
        QTest::newRow("not sent") << int(StandSimFaultWriteStatus) << 6 << "did not complete the exchange (status 6)" << 6
                                  << "37, 3";
        QTest::newRow("not read") << int(StandSimFaultActedStatus) << 7 << "did not complete the exchange (status 7)" << 7
                                  << "37, 3";
        QTest::newRow("silence") << int(StandSimFaultSilence) << 0 << "did not complete the exchange (status 7)" << 7
                                 << "37, 3";
        QTest::newRow("wrong mode") << int(StandSimFaultWrongMode) << 0 << noWholeAnswer << 0 << "37, 0";
        QTest::newRow("from another address") << int(StandSimFaultWrongAddress) << 0 << noWholeAnswer << 0 << "37, 0";
        QTest::newRow("refused") << int(StandSimFaultNoTerminator) << 0 << noWholeAnswer << 0 << "37, 0";
    }
    void supplyFailuresAreTheStands()
    {
        QFETCH(int, fault);
        QFETCH(int, value);
        QFETCH(QString, what);
        QFETCH(int, status);
        QFETCH(QString, numbers);
        Prepare();
        const QString supplyBefore = SupplyState();
        StandSim_InjectFault(3, 0x25, fault, value, 1);
        const Frame row{"", Can, CanThread::JobReadUnit, 3, 0x25, {}, {}, {}, "", 0, ""};
        const LoaderJobReport report = RunFrame(row, {});
        StandSim_ClearFaults();
        const QString sentence = QStringLiteral("The stand failed, not the unit: its module Power supply (M2) (address 3) %1. "
                                                "Error status %2; address 3 (Power supply (M2)); error code %3.")
                                     .arg(what)
                                     .arg(status)
                                     .arg(numbers);
        QCOMPARE(report.results, QList<int>{0});
        QCOMPARE(report.Reason(), sentence);
        QVERIFY2(report.HasLine(sentence, Qt::red), qPrintable(report.Dump()));
        QCOMPARE(SentAfter(RequestIndex(3, 0x25, 0)), (QStringList{"1:08", "1:07", "1:06"}));
        QCOMPARE(SupplyState(), supplyBefore);
    }

    // An answer is judged by the same rules as the module classes judge theirs: a letter answer only
    // by its whole shape (orvanswer::IsLetterAnswer: the PC's address, the request's mode, a header
    // counting exactly [code, letter], no closing 0x0D), the data by the command's statement alone, and
    // whose a letter is by standfault (the gateway's 'T', 'A', 'N' and a page load's status, the BDM
    // loader's 'T', the unit's). The stand error the
    // loader builds is the module classes' (IncompleteAnswer), which is what standfault is asked.
    void answersAreJudgedAsTheModuleClassesJudgeThem_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("shape");
        QTest::addColumn<bool>("unitRefused");
        const int refusal = int(JudgingThread<CanThread>::Shape::Refusal);
        const int notWhole = int(JudgingThread<CanThread>::Shape::NotWhole);
        const int whole = int(JudgingThread<CanThread>::Shape::Whole);
        const int unitStatus = int(JudgingThread<CanThread>::Shape::UnitStatus);
        const int otherCommand = int(JudgingThread<CanThread>::Shape::OtherCommand);
        // The gateway's node read for serial 4711, the BDM loader's NodeID read, the supply's reading.
        const QByteArray node = Bytes({1, 2, 0, 3, 0x16, 0x67, 0x12});
        const QByteArray bdmNode = Bytes({2, 2, 0, 1, 0x0B});
        const QByteArray supply = Bytes({3, 2, 0, 5, 0x25, 3, 0, 1, 2});
        const QByteArray pageLoad = Bytes({1, 2, 0, 5, 0x0D, 0, 0x7F, 0x80, 0});
        const QByteArray pageRead = Bytes({2, 2, 0, 3, 0x07, 0x80, 0});
        const QByteArray page(firmware::kPageSize, '\x5A');
        QTest::newRow("gateway, whole [0x16, 'T']") << true << node << Bytes({0, 2, 0, 2, 0x16, 'T'}) << refusal << true;
        QTest::newRow("gateway, whole [0x16, 'A']") << true << node << Bytes({0, 2, 0, 2, 0x16, 'A'}) << refusal << true;
        QTest::newRow("gateway, whole [0x16, 'N']") << true << node << Bytes({0, 2, 0, 2, 0x16, 'N'}) << refusal << true;
        QTest::newRow("gateway, whole [0x16, 'X']") << true << node << Bytes({0, 2, 0, 2, 0x16, 'X'}) << refusal << false;
        QTest::newRow("gateway, [0x16, 'T'] under a header count of 3")
            << true << node << Bytes({0, 2, 0, 3, 0x16, 'T'}) << notWhole << false;
        QTest::newRow("gateway, [0x16, 'T'] in the boot loader's mode")
            << true << node << Bytes({0, 1, 0, 2, 0x16, 'T'}) << notWhole << false;
        QTest::newRow("gateway, [0x16, 'T'] to another address")
            << true << node << Bytes({1, 2, 0, 2, 0x16, 'T'}) << notWhole << false;
        QTest::newRow("gateway, [0x16, 'T', 1] unclosed")
            << true << node << Bytes({0, 2, 0, 3, 0x16, 'T', 1}) << notWhole << false;
        QTest::newRow("gateway, node 84 closed") << true << node << Bytes({0, 2, 0, 3, 0x16, 'T', 0x0D}) << whole << false;
        QTest::newRow("gateway, echo only") << true << node << Bytes({0, 2, 0, 2, 0x16, 0x0D}) << notWhole << false;
        QTest::newRow("gateway, '?'") << true << node << Bytes({0, 2, 0, 1, '?'}) << notWhole << false;
        QTest::newRow("gateway, another echo") << true << node << Bytes({0, 2, 0, 3, 0x15, 7, 0x0D}) << otherCommand << false;
        QTest::newRow("gateway, page load's letter") << true << pageLoad << Bytes({0, 2, 0, 2, 0x0D, 'Z'}) << refusal << true;
        QTest::newRow("gateway, page load's closed status")
            << true << pageLoad << Bytes({0, 2, 0, 3, 0x0D, 'Z', 0x0D}) << unitStatus << false;
        // Names first: the program name may come unclosed to a loader, so [N, letter] is a one-letter
        // name, never a letter answer, whichever module sends it.
        QTest::newRow("gateway, ['N', 'T'] to its program name")
            << true << Bytes({1, 2, 0, 1, 'N'}) << Bytes({0, 2, 0, 2, 'N', 'T'}) << whole << false;
        QTest::newRow("supply, whole [0x25, 'T']") << true << supply << Bytes({0, 2, 0, 2, 0x25, 'T'}) << refusal << false;
        QTest::newRow("BDM loader, whole [0x0B, 'T']") << false << bdmNode << Bytes({0, 2, 0, 2, 0x0B, 'T'}) << refusal << true;
        QTest::newRow("BDM loader, whole [0x0B, 'A']") << false << bdmNode << Bytes({0, 2, 0, 2, 0x0B, 'A'}) << refusal << false;
        QTest::newRow("BDM loader, ['N', 'T'] to its program name")
            << false << Bytes({2, 2, 0, 1, 'N'}) << Bytes({0, 2, 0, 2, 'N', 'T'}) << whole << false;
        QTest::newRow("BDM loader, [0x0B, 'T'] under a header count of 3")
            << false << bdmNode << Bytes({0, 2, 0, 3, 0x0B, 'T'}) << notWhole << false;
        QTest::newRow("BDM loader, page read raw") << false << pageRead << Bytes({0, 2, 0, 129, 0x07}) + page << whole << false;
        QTest::newRow("BDM loader, page read raw, one byte short")
            << false << pageRead << Bytes({0, 2, 0, 128, 0x07}) + page.left(127) << notWhole << false;
        // A raw answer's data is never one byte: [0x07, 'T'] is the module's letter (nothing behind the plug).
        QTest::newRow("BDM loader, page read's whole [0x07, 'T']")
            << false << pageRead << Bytes({0, 2, 0, 2, 0x07, 'T'}) << refusal << true;
        QTest::newRow("BDM loader, program name raw") << false << Bytes({2, 2, 0, 1, 'N'}) << Bytes({0, 2, 0, 8, 'N'}) + "BDMLOAD"
                                                      << whole << false;
        // A raw answer's bytes are all data: a page whose last byte is 0x0D is the whole page, and a 0x0D
        // after the 128 bytes is a byte over.
        const QByteArray closingEnd = page.left(127) + '\r';
        QTest::newRow("BDM loader, page read raw, its last byte 0x0D")
            << false << pageRead << Bytes({0, 2, 0, 129, 0x07}) + closingEnd << whole << false;
        QTest::newRow("BDM loader, page read raw, ending 0x0D 0x0D")
            << false << pageRead << Bytes({0, 2, 0, 129, 0x07}) + page.left(126) + "\r\r" << whole << false;
        QTest::newRow("BDM loader, page read raw, one byte short ending 0x0D")
            << false << pageRead << Bytes({0, 2, 0, 128, 0x07}) + closingEnd.left(126) + '\r' << notWhole << false;
        QTest::newRow("BDM loader, page read with a 0x0D after its page")
            << false << pageRead << Bytes({0, 2, 0, 130, 0x07}) + page + '\r' << notWhole << false;
        // A program name of any length is whole, closed or raw.
        const QByteArray name = Bytes({2, 2, 0, 1, 'N'});
        QTest::newRow("BDM loader, program name of six bytes raw") << false << name << Bytes({0, 2, 0, 7, 'N'}) + "BDMLOA" << whole << false;
        QTest::newRow("BDM loader, program name of eight bytes closed")
            << false << name << Bytes({0, 2, 0, 10, 'N'}) + "BDMLOAD2\r" << whole << false;
        QTest::newRow("BDM loader, empty program name closed") << false << name << Bytes({0, 2, 0, 2, 'N', 0x0D}) << whole << false;
        QTest::newRow("gateway, program name of one byte closed")
            << true << Bytes({1, 2, 0, 1, 'N'}) << Bytes({0, 2, 0, 3, 'N', 'G', 0x0D}) << whole << false;
    }
    void answersAreJudgedAsTheModuleClassesJudgeThem()
    {
        QFETCH(bool, can);
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, answer);
        QFETCH(int, shape);
        QFETCH(bool, unitRefused);
        const QStringList block{"4711", can ? "A" : "B", can ? "1" : "2", "21", QString(), "0", QString()};
        const auto* req = reinterpret_cast<const uint8_t*>(request.constData());
        const auto* ans = reinterpret_cast<const uint8_t*>(answer.constData());
        const auto received = static_cast<uint32_t>(answer.size());
        int judged = -1;
        if (can)
            judged = int(JudgingThread<CanThread>(&block, CanThread::JobReadUnit, nullptr).ShapeOf(req, ans, received));
        else
            judged = int(JudgingThread<BdmThread>(&block, BdmThread::JobReadSerial, nullptr).ShapeOf(req, ans, received));
        QCOMPARE(judged, shape);
        // The error the loader keeps is the one the module classes raise: an answer that came is an
        // incomplete answer with its own bytes, a letter answer only by its whole shape.
        const ORV_Exception error = JudgingThread<CanThread>::StandErrorOf(0, req, ans, received);
        QCOMPARE(error.status, 0);
        QCOMPARE(error.address, int(req[0]));
        QCOMPARE(error.answerLength, answer.size() - 4);
        QCOMPARE(error.letterAnswer, shape == int(JudgingThread<CanThread>::Shape::Refusal));
        QCOMPARE(int(error.data[0]), int(ans[4]));
        // Whose a letter is, the one rule of every reader says.
        QCOMPARE(!standfault::IsStandModuleError(error), unitRefused);
    }

    // The worker's stand failure is what a caller that runs the job judges the stand by: the self test
    // among them. Kept with its own bytes, whatever the job sent after it.
    void theJobKeepsItsStandFailure()
    {
        Prepare();
        StandSim_InjectAnswer(2, 0x0B, nullptr, 0, 1);
        const QStringList block{QString(), "B", "2", QString(), QString(), QString(), QString()};
        BdmThread worker(&block, BdmThread::JobReadSerial, nullptr);
        QVERIFY(worker.StandError() == nullptr);
        worker.start();
        {
            windowthread::AllowWait allow("the test waits for the job it runs");
            worker.wait();
        }
        QVERIFY(worker.StandError() != nullptr);
        QCOMPARE(worker.StandError()->address, 2);
        QCOMPARE(worker.StandError()->status, 0);
        QCOMPARE(worker.StandError()->Description(),
                 QString("Error status 0; address 2 (BDM loader (M2)); error code 11, 13."));
        QCOMPARE(worker.StandFailureText(),
                 QString("The stand failed, not the unit: its module BDM loader (M2) (address 2) gave no whole answer "
                         "to the command. Error status 0; address 2 (BDM loader (M2)); error code 11, 13."));
    }

    // A command whose answer brought nothing (the module refused it) leaves nothing in the data area:
    // never the bytes of the read before it.
    void theDataAreaHoldsOnlyItsOwnAnswer()
    {
        Prepare();
        const QStringList block{"123456", "B", "2", "7", QString(), "1", QString()};
        PeekingBdmThread worker(&block, BdmThread::JobReadSerial, nullptr);
        windowthread::AllowWait allow("the test sends the worker's commands itself");
        QVERIFY(worker.ResetUnit(2, 1));
        QVERIFY(worker.ReadMemoryWord(2, 0xF016));
        QCOMPARE(worker.answerDataLength, 2);
        QCOMPARE(worker.answerData[0], uint8_t(0x01));
        QCOMPARE(worker.answerData[1], uint8_t(0xE2));
        // Nothing behind the plug any more: the module refuses the next read ([0x03, 'T']).
        QVERIFY(StandSim_LoadScenario(R"({"modules": {}, "bdmTarget": {"present": false}, "units": []})"));
        BdmSupplyOn();
        QVERIFY(!worker.ReadMemoryWord(2, 0xF016));
        QVERIFY(worker.StandError() == nullptr);
        QCOMPARE(worker.answerDataLength, 0);
        QCOMPARE(worker.answerData[0], uint8_t(0));
        QCOMPARE(worker.answerData[1], uint8_t(0));
    }

    // The windows say it in their language, the numbers beside it, and keep their fields as they were.
    void windowsSayTheStandFailure_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("said");
        const QString englishBdm = "The stand failed, not the unit: its module BDM loader (M2) (address 2) gave no whole "
                                   "answer to the command. Error status 0; address 2 (BDM loader (M2)); error code 3, 1.";
        const QString englishCan = "The stand failed, not the unit: its module Gateway CAN (M2) (address 1) gave no whole "
                                   "answer to the command. Error status 0; address 1 (Gateway CAN (M2)); error code 24, 7.";
        QTest::newRow("BDM, English") << false << false << englishBdm;
        QTest::newRow("CAN, English") << true << false << englishCan;
        QTest::newRow("BDM, Russian") << false << true << QString();
        QTest::newRow("CAN, Russian") << true << true << QString();
    }
    void windowsSayTheStandFailure()
    {
        QFETCH(bool, can);
        QFETCH(bool, russian);
        QFETCH(QString, said);
        testsupport::RussianTexts texts(russian, {"main_ru", can ? "orv_can_loader_ru" : "orv_bdm_loader_ru"});
        QVERIFY(texts.Loaded());
        Prepare();
        std::unique_ptr<LoaderWindow> window;
        if (can) {
            // The type name cut one byte short.
            const QByteArray cut = Bytes({7}) + "BGARN2";
            StandSim_InjectAnswer(1, 0x18, Data(cut), cut.size(), 1);
            window = std::make_unique<DialogCAN>("4711", "", nullptr);
        } else {
            // The serial number's second word one byte short.
            const QByteArray cut = Bytes({0x01});
            StandSim_InjectAnswer(2, 0x03, Data(cut), cut.size(), 1);
            window = std::make_unique<DialogBDM>("", "", nullptr);
        }
        auto* combo = window->findChild<QComboBox*>(can ? "comboBox_TypeBlock" : "comboBoxCPUType");
        const int comboBefore = combo->currentIndex();
        window->findChild<QPushButton*>("pushButton_ReadSerial")->click();
        StandSim_ClearFaults();
        const QString shown = window->findChild<QLabel*>("label_Info")->text();
        // The sentence wraps in the result area: the window still fits the bench's screen.
        const QSize size = window->sizeHint().expandedTo(window->minimumSizeHint());
        const QSize room = BenchRoom(window.get());
        QVERIFY2(size.width() <= room.width() && size.height() <= room.height(),
                 qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
        texts.Remove();
        if (russian) {
            const QString module = can ? "Шлюз CAN (M2) (адрес 1)" : "Загрузчик BDM (M2) (адрес 2)";
            QVERIFY2(shown.startsWith("Отказал стенд, а не блок: его модуль " + module + " не дал полного ответа на команду."),
                     qPrintable(shown));
            QVERIFY2(shown.contains("Ошибка: статус 0; адрес "), qPrintable(shown));
            QVERIFY2(!shown.contains("The stand") && !shown.contains("Error"), qPrintable(shown));
        } else {
            QCOMPARE(shown, said);
        }
        // Nothing from the broken answer in the fields: no serial, no type picked.
        QCOMPARE(window->findChild<QLineEdit*>("lineEdit_Serial")->text(), QString(can ? "4711" : ""));
        QCOMPARE(combo->currentIndex(), comboBefore);
        if (can)
            QCOMPARE(window->findChild<QLineEdit*>("lineEdit_NodeID")->text(), QString("21"));
        else
            QCOMPARE(window->findChild<QLineEdit*>("lineEdit_NodeID")->text(), QString());
        // The window's log says it as well.
        window.reset();
        if (russian)
            return;
        const QString log = QString::fromLocal8Bit([&] {
            QFile file(can ? "logs/LogLoaderCAN.html" : "logs/LogLoaderBDM.html");
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }());
        QVERIFY(log.contains(shown.toHtmlEscaped()));
    }

    // The self test's BDM check runs the same job: an answer that is not whole fails its row, and
    // feeds it no NodeID; the unit's supply is off afterwards.
    void selfTestBdmCheckFailsOnABrokenAnswer()
    {
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(R"({"bdmTarget": {"nodeId": 50},
            "units": [{"type": "BWERN", "family": "cartridge", "serial": 1900, "nodeId": 50}]})"));
        auto window = std::make_unique<SelfTestDialog>();
        StandSim_ClearTrace();
        StandSim_InjectAnswer(2, 0x0B, nullptr, 0, -1);
        const DebugLines lines;
        selftest::RunCheck(window.get(), 7);
        StandSim_ClearFaults();
        QCOMPARE(selftest::RowOutcome(window.get(), 7), QString("failed"));
        // The job's stand failure ended the check as the self test's stand errors do.
        QVERIFY2(lines.Contains("Self test 7 stand error: status 0 address 2"), qPrintable(lines.Lines().join('\n')));
        QCOMPARE(int(window->NodeId()), 0);
        // Nothing after the broken answer but the way out of BDM mode.
        const int at = RequestIndex(2, 0x0B, 0);
        QVERIFY(at >= 0);
        QStringList toLoader;
        for (const QString& line : SentAfter(at)) {
            if (line.startsWith("2:"))
                toLoader << line;
        }
        QCOMPARE(toLoader, QStringList{"2:0202"});
        QString why;
        QVERIFY2(selftest::SupplyLeftOff(&why), qPrintable(why));
    }
};

QTEST_MAIN(TestLoaderAnswers)
#include "tst_loaderanswers.moc"
