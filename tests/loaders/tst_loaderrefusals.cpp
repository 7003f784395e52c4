// What a failed loader job says, judged by the one rule of whose a failure is: the BDM loader's
// numbered refusals of a sector erase or a page load in their own words (never "no whole answer"), the
// CAN loader's silence after its wait for the unit as standfault judges it, what a job changed in the
// unit before it failed, and the BDM loader window's serial number, NodeID and type from one read of
// one unit or from none.

#include "framework/look.h"
#include "loaders/bdmthread.h"
#include "loaders/canthread.h"
#include "loaders/dialogbdm.h"
#include "stand/orv_exception.h"
#include "stand/orv_library.h"
#include "stand/standfault.h"
#include "tests/support/autotesterfixture.h"
#include "tests/support/firmwarefiles.h"
#include "tests/support/loaderjob.h"
#include "tests/support/russiantexts.h"
#include "tests/support/standsim.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace testsupport;

namespace {

// The BDM loader module (2) with an HCS12X behind its plug, the gateway (1) with a supplied unit.
const char kScenario[] = R"({"modules": {}, "supply": [0, 24, 0], "bdmTarget": {"cpu": "HCS12X", "serial": 123456, "nodeId": 7},
    "units": [{"type": "BGARN", "family": "bgarn", "serial": 4711, "nodeId": 21, "deviceName": "BGARN22"}]})";

// Four pages of firmware, which both loaders map.
constexpr int kFirmwarePages = 4;

QStringList BdmBlock()
{
    return {"123456", "B", "2", "7", "fw.glo", "1", QString()};
}

QStringList CanBlock()
{
    return {"4711", "A", "1", "21", "fw.glo", "0"};
}

// The index of the last request to address in the stand's trace; -1 when none went there.
int LastRequestTo(int address, int command)
{
    const QList<QByteArray> frames = Trace();
    for (int i = frames.size() - 1; i >= 0; --i) {
        if (frames[i].size() > 4 && uint8_t(frames[i][0]) == address && uint8_t(frames[i][4]) == command)
            return i;
    }
    return -1;
}

// "address:payload hex" of every request after index.
QStringList SentAfter(int index)
{
    return TraceLines().mid(index + 1);
}

// The words of a numbered refusal, as the exchange log's table gives them, in English and Russian.
struct RefusalWords {
    const char* english;
    const char* russian;
};

RefusalWords WordsOf(int code, int number)
{
    switch (number) {
    case 0:
        return code == 0x05 ? RefusalWords{"address is not dividable by 0x100", "адрес не кратен 0x100"}
                            : RefusalWords{"address is not dividable by 0x80", "адрес не кратен 0x80"};
    case 1: return {"incorrect rate set to BDM", "некорректная скорость в BDM"};
    case 2: return {"FLASH errors are not reset", "ошибки FLASH не очищены"};
    case 3:
        return code == 0x05 ? RefusalWords{"sector cleanup error", "ошибка очистки сектора"}
                            : RefusalWords{"page write error", "ошибка записи страницы"};
    default: return {nullptr, nullptr};
    }
}

} // namespace

class TestLoaderRefusals : public QObject
{
    Q_OBJECT

    BootImageFolder folder;

    void Prepare()
    {
        QVERIFY(OpenStand());
        QVERIFY(StandSim_LoadScenario(kScenario));
        BdmSupplyOn();
        StandSim_ClearTrace();
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(img);
        Q_INIT_RESOURCE(translations);
        look::ApplyBenchLook();
        autotestfixture::IsolateSettings();
        // The BDM window's logs and the firmware file go beside the boot image.
        QVERIFY(folder.Enter());
        QStringList lines;
        for (int page = 0; page < kFirmwarePages; ++page)
            lines << S2(0x7F4000 + 0x80 * page, Counting(16, 0x10 * page));
        lines << S9();
        QVERIFY(WriteLines("fw.glo", lines));
    }
    void cleanupTestCase()
    {
        folder.Leave();
        testsupport::CloseStand();
    }
    void cleanup() { StandSim_ClearFaults(); }

    // The BDM loader answers a sector erase (0x05) or a page load (0x06) it could not carry out with
    // [code, number], whole: the job fails in the words the exchange log gives that number, the unit's
    // FLASH for 2 and 3, the refusal naming what failed for 0 and 1, an unknown number as such; never
    // as "no whole answer". The boot update erases sectors and loads pages, so it meets both; the unit
    // leaves BDM mode as after any failure, and nothing of the refused command is sent again.
    void refusalsAreSaidInTheirWords_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("russian");
        for (int code : {0x05, 0x06}) {
            for (int number : {0, 1, 2, 3, 7}) {
                for (bool russian : {false, true})
                    QTest::addRow("%s, %d, %s", code == 0x05 ? "sector erase" : "page load", number,
                                  russian ? "Russian" : "English")
                        << code << number << russian;
            }
        }
    }
    void refusalsAreSaidInTheirWords()
    {
        QFETCH(int, code);
        QFETCH(int, number);
        QFETCH(bool, russian);
        const RussianTexts texts(russian, {"main_ru", "orv_logsaver_ru"});
        QVERIFY(texts.Loaded());
        Prepare();
        StandSim_InjectFault(2, code, StandSimFaultLetter, number, 1);
        const LoaderJobReport report = RunLoaderJob<BdmThread>(BdmBlock(), BdmThread::JobUpdateBoot);
        QCOMPARE(StandSim_FaultHits(), 1);

        const RefusalWords words = WordsOf(code, number);
        const bool flash = number == 2 || number == 3;
        const QString module = russian ? "Загрузчик BDM (M2)" : "BDM loader (M2)";
        QString sentence;
        if (words.english == nullptr)
            sentence = russian ? "Модуль %1 (адрес 2) отказался выполнить команду с ошибкой номер %2, значение которой "
                                 "неизвестно."
                               : "The module %1 (address 2) refused the command with error number %2, which has no known "
                                 "meaning.";
        else if (flash)
            sentence = russian ? "Отказала FLASH блока: модуль %1 (адрес 2) отказался выполнить команду с ошибкой номер %2: %3."
                               : "The unit's FLASH failed: the module %1 (address 2) refused the command with error number "
                                 "%2: %3.";
        else
            sentence = russian ? "Модуль %1 (адрес 2) отказался выполнить команду с ошибкой номер %2: %3."
                               : "The module %1 (address 2) refused the command with error number %2: %3.";
        sentence = sentence.arg(module).arg(number);
        if (words.english != nullptr)
            sentence = sentence.arg(QString::fromUtf8(russian ? words.russian : words.english));
        const QString numbers = QString(russian ? " Ошибка: статус 0; адрес 2 (%1); код ошибки %2, %3."
                                         : " Error status 0; address 2 (%1); error code %2, %3.")
                                    .arg(module)
                                    .arg(code)
                                    .arg(number);
        // The boot update had begun to erase the unit's BootROM: that comes first.
        const QString changed = russian ? "Стирание BootROM блока начато, новый BootROM записан не весь: блок может не "
                                          "запуститься."
                                        : "The erase of the unit's BootROM was begun and the new BootROM not written "
                                          "whole: the unit may not start.";
        QCOMPARE(report.results, QList<int>{0});
        QCOMPARE(report.Reason(), changed + ' ' + sentence + numbers);
        QVERIFY2(report.HasLine(sentence + numbers, Qt::red), qPrintable(report.Dump()));
        for (const auto& line : report.lines) {
            QVERIFY2(!line.first.contains("no whole answer") && !line.first.contains("полного ответа"),
                     qPrintable(line.first));
        }
        // The module said what failed in the unit's FLASH: the unit's, by the one rule; the others the
        // stand's side, whose failure the job keeps.
        QCOMPARE(report.standFailed, !flash);
        // Nothing of the refused command again; the unit out of BDM mode.
        const int refused = LastRequestTo(2, code);
        QVERIFY(refused >= 0);
        QCOMPARE(SentAfter(refused), QStringList{"2:0202"});
    }

    // The one rule judges the refusals as the loader does: a whole [code, number] of the BDM loader to
    // an erase or a page load is its numbered refusal, the unit's for 2 and 3; cut or closed, or to
    // another command, it is none.
    void theOneRuleKnowsTheRefusals_data()
    {
        QTest::addColumn<QByteArray>("answer"); // payload: echo and what follows
        QTest::addColumn<bool>("letter");       // a letter answer by its whole shape
        QTest::addColumn<bool>("refusal");
        QTest::addColumn<bool>("stands");
        for (int code : {0x05, 0x06}) {
            for (int number : {0, 1, 2, 3, 7}) {
                QTest::addRow("[%d, %d]", code, number)
                    << Bytes({code, number}) << true << true << !(number == 2 || number == 3);
                QTest::addRow("[%d, %d] counted as 3", code, number)
                    << Bytes({code, number}) << false << false << true;
            }
            QTest::addRow("[%d, 'T']", code) << Bytes({code, 'T'}) << true << false << false;
        }
        QTest::addRow("[0x0B, 3]") << Bytes({0x0B, 3}) << true << false << true;
        QTest::addRow("['N', 3]") << Bytes({'N', 3}) << true << false << true;
    }
    void theOneRuleKnowsTheRefusals()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, letter);
        QFETCH(bool, refusal);
        QFETCH(bool, stands);
        const auto* bytes = reinterpret_cast<const uint8_t*>(answer.constData());
        ORV_Exception error = ORV_Exception::IncompleteAnswer(2, bytes, letter ? 2 : 3, letter);
        error.KeepData();
        QCOMPARE(standfault::IsNumberedRefusal(error), refusal);
        QCOMPARE(standfault::IsStandModuleError(error), stands);
        QCOMPARE(standfault::ErrorLine(error).contains("no whole answer"), !refusal && stands && answer[1] != 'T');
    }

    // The gateway answers its wait for the unit's first message only once the unit speaks: nothing to
    // read after it is the unit's silence, as standfault says, and the CAN loader judges it so: no stand
    // failure, its own reason, the exchange said as the unit's. Any other failure of the wait, or
    // silence after another command, is the stand's. Either way the CAN controller is put back.
    void theWaitForTheUnitIsJudgedByTheOneRule_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("status"); // the library's status the read gives
        QTest::addRow("silence after the wait") << 0x1A << int(StandSimFaultSilence) << 0 << 7;
        QTest::addRow("the wait's answer lost, status 6") << 0x1A << int(StandSimFaultActedStatus) << 6 << 6;
        QTest::addRow("silence after the SDO set-up") << 0x17 << int(StandSimFaultSilence) << 0 << 7;
    }
    void theWaitForTheUnitIsJudgedByTheOneRule()
    {
        QFETCH(int, command);
        QFETCH(int, fault);
        QFETCH(int, value);
        QFETCH(int, status);
        Prepare();
        StandSim_InjectFault(1, command, fault, value, 1);
        const LoaderJobReport report = RunLoaderJob<CanThread>(CanBlock(), CanThread::JobReadUnit);
        QCOMPARE(report.results, QList<int>{0});
        QVERIFY(report.unitTypes.isEmpty());
        // The error the module classes would raise for it: the request's code and its first operand.
        const uint8_t request[2] = {uint8_t(command), uint8_t(command == 0x17 ? 21 : 0)};
        const ORV_Exception error(status, 1, request);
        const bool stands = standfault::IsStandModuleError(error);
        QVERIFY2(report.standFailed == stands, qPrintable(report.Dump()));
        QVERIFY2(report.HasLine(standfault::ErrorLine(error), Qt::red), qPrintable(report.Dump()));
        if (stands)
            QVERIFY2(report.Reason().startsWith("The stand failed, not the unit: its module Gateway CAN (M2)"),
                     qPrintable(report.Reason()));
        else
            QCOMPARE(report.Reason(), QString("The unit's type could not be read"));
        QCOMPARE(SentAfter(LastRequestTo(1, command)), (QStringList{"1:08", "1:07", "1:06"}));
    }

    // "Read parameters" gives the window the serial number, NodeID and type of one whole read of this
    // unit, or nothing: a read cut at any step sends none of them (no type "not known" for a type that
    // was not read), and the window clears all three rather than keep another unit's beside it.
    void theBdmFieldsComeFromOneRead_data()
    {
        QTest::addColumn<int>("command"); // 0: no fault
        QTest::addColumn<int>("skip");    // exchanges of that command that pass first
        QTest::addColumn<bool>("echoOnly");
        QTest::addRow("whole") << 0 << 0 << false;
        QTest::addRow("cut into BDM mode") << 0x02 << 0 << false;
        for (int word = 0; word < 3; ++word)
            QTest::addRow("cut serial word %d", word + 1) << 0x03 << word << false;
        QTest::addRow("cut NodeID") << 0x0B << 0 << false;
        QTest::addRow("NodeID echo only") << 0x0B << 0 << true;
        QTest::addRow("cut out of BDM mode") << 0x02 << 1 << false;
        QTest::addRow("cut type") << 0x03 << 3 << false;
    }
    void theBdmFieldsComeFromOneRead()
    {
        QFETCH(int, command);
        QFETCH(int, skip);
        QFETCH(bool, echoOnly);
        const auto inject = [&] {
            if (command == 0)
                return;
            if (echoOnly)
                StandSim_InjectAnswer(2, command, nullptr, 0, 1);
            else
                StandSim_InjectFaultAfter(2, command, StandSimFaultTruncate, 5, 1, skip);
        };
        Prepare();
        inject();
        const LoaderJobReport report = RunLoaderJob<BdmThread>({QString(), "B", "2", QString(), QString(), QString(),
                                                                QString()},
                                                               BdmThread::JobReadSerial);
        if (command == 0) {
            QCOMPARE(report.results, QList<int>{2});
            QCOMPARE(report.serials, QList<uint>{123456});
            QCOMPARE(report.nodeIds, QList<int>{7});
            QCOMPARE(report.cpuTypes, QList<int>{2});
        } else {
            QCOMPARE(report.results, QList<int>{0});
            QVERIFY(report.serials.isEmpty());
            QVERIFY(report.nodeIds.isEmpty());
            QVERIFY(report.cpuTypes.isEmpty());
            QVERIFY2(report.Count("Тип МК не известен") == 0, qPrintable(report.Dump()));
        }

        // The window, holding another unit's fields.
        StandSim_ClearFaults();
        inject();
        DialogBDM window("1001", "11", nullptr);
        auto* serial = window.findChild<QLineEdit*>("lineEdit_Serial");
        auto* node = window.findChild<QLineEdit*>("lineEdit_NodeID");
        auto* type = window.findChild<QComboBox*>("comboBoxCPUType");
        type->setCurrentIndex(1);
        window.findChild<QPushButton*>("pushButton_ReadSerial")->click();
        const QStringList fields{serial->text(), node->text(), type->currentText()};
        if (command == 0)
            QCOMPARE(fields, (QStringList{"123456", "7", "HCS12X"}));
        else
            QCOMPARE(fields, (QStringList{QString(), QString(), QString()}));
    }

    // A job that fails after it changed the unit says what it changed before the stand's sentence: the
    // technician learns that the unit is no longer as it was (its program erased, written in part, its
    // BootROM or flag missing), in the window's language. One that failed before says only the sentence.
    void aJobThatChangedTheUnitSaysSo_data()
    {
        QTest::addColumn<bool>("can");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("skip"); // exchanges of that command that pass first
        QTest::addColumn<bool>("russian");
        QTest::addColumn<QString>("changed"); // empty: nothing changed
        const QString erased = "The unit's FLASH and EEPROM were erased: its program is gone.";
        const QString part = "The unit's FLASH was erased and the main program written in part (pages written: 2): it "
                             "is not whole.";
        const QString withoutBoot = "The main program was written; the BootROM was not: the unit may not start.";
        QTest::newRow("BDM, connection") << false << 2 << int('N') << 0 << false << QString();
        QTest::newRow("BDM, into BDM mode for the erase") << false << 2 << 0x02 << 0 << false << QString();
        // The erase's first register write.
        QTest::newRow("BDM, erase") << false << 2 << 0x04 << 0 << false
                                    << "The erase of the unit's FLASH and EEPROM was begun: its program may be gone.";
        QTest::newRow("BDM, first page read") << false << 2 << 0x07 << 0 << false << erased;
        QTest::newRow("BDM, third page read") << false << 2 << 0x07 << 2 << false << part;
        // The first word read of the job is the BootROM step's, after the main program.
        QTest::newRow("BDM, BootROM step") << false << 2 << 0x03 << 0 << false << withoutBoot;
        QTest::newRow("BDM, BootROM step, Russian")
            << false << 2 << 0x03 << 0 << true << "Основная программа записана; BootROM не записан: блок может не запуститься.";
        QTest::newRow("CAN, node search") << true << 1 << 0x16 << 0 << false << QString();
        QTest::newRow("CAN, third page") << true << 1 << 0x0D << 2 << false << part;
        // The messages to the unit: the jump, the flag, the erase, the flag after the pages, the restart.
        QTest::newRow("CAN, erase") << true << 1 << 0x05 << 2 << false
                                    << "The erase of the unit's FLASH was begun: its program may be gone.";
        QTest::newRow("CAN, flag after the pages")
            << true << 1 << 0x05 << 3 << false << "The main program was written; its flag was not set: the unit may not start it.";
        QTest::newRow("CAN, restart") << true << 1 << 0x05 << 4 << false
                                      << "The main program was written and its flag set; the unit was not restarted.";
        QTest::newRow("CAN, restart, Russian") << true << 1 << 0x05 << 4 << true
                                               << "Основная программа записана и флаг установлен; блок не перезапущен.";
    }
    void aJobThatChangedTheUnitSaysSo()
    {
        QFETCH(bool, can);
        QFETCH(int, address);
        QFETCH(int, command);
        QFETCH(int, skip);
        QFETCH(bool, russian);
        QFETCH(QString, changed);
        const RussianTexts texts(russian, {"main_ru"});
        QVERIFY(texts.Loaded());
        Prepare();
        StandSim_InjectFaultAfter(address, command, StandSimFaultTruncate, 5, 1, skip);
        const LoaderJobReport report = can ? RunLoaderJob<CanThread>(CanBlock(), CanThread::JobProgram)
                                           : RunLoaderJob<BdmThread>(BdmBlock(), BdmThread::JobProgram);
        QCOMPARE(StandSim_FaultHits(), 1);
        QCOMPARE(report.results, QList<int>{0});
        QVERIFY(report.standFailed);
        const QString stand = russian ? "Отказал стенд, а не блок: " : "The stand failed, not the unit: ";
        const QString expected = changed.isEmpty() ? stand : changed + ' ' + stand;
        QVERIFY2(report.Reason().startsWith(expected), qPrintable(report.Reason()));
        // The extended log names the answer that came cut as cut.
        QVERIFY2(report.Count("Ответ не пришел") == 0, qPrintable(report.Dump()));
        bool cut = false;
        for (const auto& line : report.lines)
            cut = cut || (line.first.startsWith("Ответ пришел не весь: 5 байт из ") && line.second == QColor(Qt::red));
        QVERIFY2(cut, qPrintable(report.Dump()));
    }
};

QTEST_MAIN(TestLoaderRefusals)
#include "tst_loaderrefusals.moc"
