/*
 * Checks the text that the exchange log writes for single exchanges, in English and Russian. The
 * table function builds frames and the record lines expected in each of three logs, and adds every
 * case as one row per language. For each row the test opens a saver in a fresh temporary folder,
 * feeds it one exchange or one library failure, ends the session, and compares what lies between
 * the start and end lines of the three files. The saver is given no path, so the working directory
 * decides where the logs go; the set-up and clean-up around each row switch it and restore it.
 */
#include "stand/log/orv_log_saver.h"
#include "tests/support/startfolder.h"

#include "tests/support/standsim.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>

using testsupport::Bytes;

using testsupport::Data;
using testsupport::FrameBuffer;

namespace {

// The record lines of a log file: what lies between its start line and its end line, with the time of
// each record's first line written as T.
QStringList Records(const QString& path)
{
    // Failures come back as a one-line list in angle brackets rather than as an empty list. An
    // empty list is a valid expectation here, so a file that cannot be read must not look like a
    // log without records.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("<cannot open %1>").arg(path)};
    // Splitting at the full CR LF matters below: a CR left at the end of a line would keep the
    // time pattern, anchored after the semicolon, from matching.
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // QStringList::indexOf accepts a pattern only where it matches a whole line, hence the closing
    // ".*". Both languages are tried because the caller does not say which one the log is in.
    const int start = lines.indexOf(QRegularExpression(QStringLiteral("^(Program started|Программа запущена), .*")));
    const int end = lines.indexOf(QRegularExpression(QStringLiteral("^(Program terminated|Прекращение работы), .*")));
    // A missing end line gives -1, which is below any valid start, so the second test covers that
    // case as well as an end that comes before the start.
    if (start < 0 || end < start)
        return {QStringLiteral("<no start and end lines in %1>").arg(path)};
    // Both boundary lines are left out: with the start at 0 and the end at 4, this takes the 3
    // lines from 1 to 3.
    lines = lines.mid(start + 1, end - start - 1);
    // Matches a clock time only at the end of a line, so "ARM_ORV (12:34:56);" becomes "ARM_ORV
    // (T);" while operands in brackets elsewhere stay as written.
    static const QRegularExpression time(QStringLiteral(" \\(\\d\\d:\\d\\d:\\d\\d\\);$"));
    for (QString& line : lines)
        line.replace(time, QStringLiteral(" (T);"));
    return lines;
}

// Unscoped, so that a value can travel through the table's int column and still be compared
// directly with the fetched int.
enum Language { English, Russian };

} // namespace

class TestLogRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void records_data();
    void records();

private:
    void AddRecord(const char* name, const QByteArray& request, const QByteArray& answer, int received,
                   int status, const QStringList& english, const QStringList& englishErrors,
                   const QStringList& englishConnection, const QStringList& russian, const QStringList& russianErrors,
                   const QStringList& russianConnection);

    // Loaded once, then installed only for the Russian rows and removed after each row.
    QTranslator russian;
    // Holds the current row's folder; the relative "logs/" paths resolve inside it.
    QScopedPointer<QTemporaryDir> folder;
};

void TestLogRecords::initTestCase()
{
    // Fixes the locale codec, so conversions that go through it do not depend on the machine's
    // settings.
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    // A failure here stops the whole test at once; otherwise each Russian row would fail by itself
    // with English text.
    QVERIFY(russian.load(QStringLiteral(":/translations/orv_logsaver_ru")));
}

// Qt Test calls this before every data row, not once per test function, so no row finds log files
// left by an earlier one.
void TestLogRecords::init()
{
    folder.reset(new QTemporaryDir);
    QVERIFY(folder->isValid());
    QVERIFY(QDir::setCurrent(folder->path()));
}

void TestLogRecords::cleanup()
{
    // Russian and English rows alternate, so a translator left installed would turn the next
    // English row Russian. For an English row the call has nothing to remove.
    QCoreApplication::removeTranslator(&russian);
    // The working directory must leave the folder before the folder is deleted: Windows does not
    // remove a directory that is a process's current one.
    QDir::setCurrent(testsupport::StartFolder());
    folder.reset();
}

// One case in both languages. status: -1 an exchange, else a library failure with that status.
// A null request or answer is passed as a null pointer.
void TestLogRecords::AddRecord(const char* name, const QByteArray& request, const QByteArray& answer, int received,
                               int status, const QStringList& english, const QStringList& englishErrors,
                               const QStringList& englishConnection, const QStringList& russian,
                               const QStringList& russianErrors, const QStringList& russianConnection)
{
    // The values must follow the order of the columns. Qt Test checks their types, but the last
    // three are all string lists, so swapping two of them would only show as wrong expectations.
    QTest::addRow("en: %s", name) << int(English) << request << answer << received << status << english
                                  << englishErrors << englishConnection;
    QTest::addRow("ru: %s", name) << int(Russian) << request << answer << received << status << russian
                                  << russianErrors << russianConnection;
}

// Each block lists the three lines of an event record: device, request, response. An expected
// error record repeats the whole event record, while the connection log gets a single line, and
// only for library failures.
void TestLogRecords::records_data()
{
    // The column names must equal the variable names fetched in records(), which looks the values
    // up by name.
    QTest::addColumn<int>("language");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("received");
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("eventLog");
    QTest::addColumn<QStringList>("errorLog");
    QTest::addColumn<QStringList>("connectionLog");

    // Stands for a log that has its start and end lines but no record between them.
    const QStringList none;

    {
        const QStringList en = {"Device type: ARM_ORV (T);", "    Request: not implemented (0x58, 0x01);",
                                "    Response: Success (0x58, 0x0d)."};
        const QStringList ru = {"Тип устройства: ARM_ORV (T);", "    Запрос: не реализовано (0x58, 0x01);",
                                "    Ответ: Успешно (0x58, 0x0d)."};
        // The received count covers the header too: 4 bytes of header and the 2 of payload, 'X'
        // and 0x0D, make 6.
        AddRecord("success, raw frames", FrameBuffer(0, 2, Bytes({'X', 1})), FrameBuffer(0, 2, Bytes({'X', 0x0D})), 6, -1, en,
                  none, none, ru, none, none);
    }
    {
        const QStringList en = {"Device type: PowerSupply (BootLoader mode) (T);",
                                "    Request: FLASH address setup (0x12, 0x05);",
                                "    Response: Success (FLASH address is set)."};
        const QStringList ru = {"Тип устройства: PowerSupply (режим BootLoader) (T);",
                                "    Запрос: Установка адреса FLASH (0x12, 0x05);",
                                "    Ответ: Успешно (Адрес FLASH установлен)."};
        // A command with a text of its own shows only its operand, 0x12 and 0x05; the code 'A' is
        // not printed, unlike the raw frames above.
        AddRecord("success, boot-loader mode", FrameBuffer(3, 1, Bytes({'A', 0x12, 0x05})), FrameBuffer(0, 1, Bytes({'A', 0x0D})),
                  6, -1, en, none, none, ru, none, none);
    }
    {
        const QStringList en = {"Device type: BDMLoad (BootLoader mode) (T);",
                                "    Request: Programming mode entry (no operand);",
                                "    Response (command codes do not match): Success (Programming mode is not engaged)."};
        const QStringList ru = {"Тип устройства: BDMLoad (режим BootLoader) (T);",
                                "    Запрос: Вход в режим программирования (без операнда);",
                                "    Ответ (коды комманд не совпадают): Успешно (Режим программирования не задействован)."};
        // The answer echoes 'L' to a request of 'P'. The response still reads Success, yet the
        // record is expected in the error log too.
        AddRecord("mismatched command code", FrameBuffer(2, 1, Bytes({'P'})), FrameBuffer(0, 1, Bytes({'L', 0x0D})), 6, -1, en, en,
                  none, ru, ru, none);
    }
    {
        const QStringList en = {"Device type: ARM_ORV (T);", "    Request: not implemented (0x58);",
                                "    Response: Error (0x58, 0x01)."};
        const QStringList ru = {"Тип устройства: ARM_ORV (T);", "    Запрос: не реализовано (0x58);",
                                "    Ответ: Ошибка (0x58, 0x01)."};
        // Same length as a successful answer; only the last byte, 0x01 in place of 0x0D, makes it
        // an error.
        AddRecord("error answer without its 0x0D", FrameBuffer(0, 2, Bytes({'X'})), FrameBuffer(0, 2, Bytes({'X', 0x01})), 6, -1,
                  en, en, none, ru, ru, none);
    }
    {
        const QStringList en = {"Device type: Gateway (BootLoader mode) (T);",
                                "    Request: Upload page to memory (0x00, 0x80);",
                                "    Response: Error (device type is incorrect or not set)."};
        const QStringList ru = {"Тип устройства: Gateway (режим BootLoader) (T);",
                                "    Запрос: Загрузка страницы в память (0x00, 0x80);",
                                "    Ответ: Ошибка (тип устройства не установлен или некорректен)."};
        AddRecord("error answer refusing the command", FrameBuffer(1, 1, Bytes({'B', 0x00, 0x80})),
                  FrameBuffer(0, 1, Bytes({'B', 'N'})), 6, -1, en, en, none, ru, ru, none);
    }
    {
        const QStringList en = {"Device type: BHUMRASupply (BootLoader mode) (T);", "    Request: Unknown command (0x5a);",
                                "    Response: Error (command not identified)."};
        const QStringList ru = {"Тип устройства: BHUMRASupply (режим BootLoader) (T);",
                                "    Запрос: Неизвестная комманда (0x5a);", "    Ответ: Ошибка (команда не была опознана)."};
        // The answer is the single byte '?', so 4 + 1 = 5 bytes are received.
        AddRecord("unknown command answered with ?", FrameBuffer(5, 1, Bytes({'Z'})), FrameBuffer(0, 1, Bytes({'?'})), 5, -1, en,
                  en, none, ru, ru, none);
    }
    {
        const QStringList en = {"Device type: ARM_ORV (T);", "    Request: not implemented (0x58);",
                                "    Response: Error (Comand type mismatch)."};
        const QStringList ru = {"Тип устройства: ARM_ORV (T);", "    Запрос: не реализовано (0x58);",
                                "    Ответ: Ошибка (Несовпадение типа команды)."};
        // The payload alone would be a success; only the mode differs, 2 in the request and 1 in
        // the answer.
        AddRecord("answer in another mode", FrameBuffer(0, 2, Bytes({'X'})), FrameBuffer(0, 1, Bytes({'X', 0x0D})), 6, -1, en, en,
                  none, ru, ru, none);
    }
    {
        const QStringList en = {"Device type: ARM_ORV (T);", "    Request: not implemented (0x58);",
                                "    Response: Error (Incorrect response address)."};
        const QStringList ru = {"Тип устройства: ARM_ORV (T);", "    Запрос: не реализовано (0x58);",
                                "    Ответ: Ошибка (Некорректный адрес в ответе)."};
        AddRecord("answer not addressed to the PC", FrameBuffer(0, 2, Bytes({'X'})), FrameBuffer(5, 2, Bytes({'X', 0x0D})), 6, -1,
                  en, en, none, ru, ru, none);
    }
    {
        const QStringList en = {"Device type: ARM_ORV (T);", "    Request: not implemented (0x58);",
                                "    Response: Error (Exchange error, write error)."};
        const QStringList ru = {"Тип устройства: ARM_ORV (T);", "    Запрос: не реализовано (0x58);",
                                "    Ответ: Ошибка (Ошибка обмена, ошибка записи)."};
        // With a status of 0 or more, the answer and the received count are not passed to the
        // saver, so their values here are only placeholders.
        AddRecord("library error", FrameBuffer(0, 2, Bytes({'X'})), QByteArray(), 0, 6, en, en,
                  {"    Exchange error, write error;"}, ru, ru, {"    Ошибка обмена, ошибка записи;"});
    }
    {
        const QStringList en = {"Device type: PowerSupply (BootLoader mode) (T);",
                                "    Request: Microcontroller code request (no operand);",
                                "    Response: Error (Exchange error, unknown error)."};
        const QStringList ru = {"Тип устройства: PowerSupply (режим BootLoader) (T);",
                                "    Запрос: Запрос кода микроконтроллера (без операнда);",
                                "    Ответ: Ошибка (Ошибка обмена, неизвестная ошибка)."};
        AddRecord("library error without a text", FrameBuffer(3, 1, Bytes({'t'})), QByteArray(), 0, 8, en, en,
                  {"    Exchange error, unknown error;"}, ru, ru, {"    Ошибка обмена, неизвестная ошибка;"});
    }
    {
        const QStringList en = {"Device type: Unknown device type (unknown mode) (T);",
                                "    Request: No request (no operand);", "    Response: Error (Incorrect pointer received)."};
        const QStringList ru = {"Тип устройства: Неизвестный тип устройства (неизвестный режим) (T);",
                                "    Запрос: Запрос отсутствует (без операнда);",
                                "    Ответ: Ошибка (Получен некорректный указатель)."};
        // A null request leaves neither address nor mode to read, so both show as unknown. Status
        // 7 has a text without the "Exchange error" prefix that 6 and 8 carry.
        AddRecord("library error without a request", QByteArray(), QByteArray(), 0, 7, en, en,
                  {"    Incorrect pointer received;"}, ru, ru, {"    Получен некорректный указатель;"});
    }
    {
        const QStringList en = {"Device type: Unknown device type (T);", "    Request: No request (no operand);",
                                "    Response: Error (Incorrect address)."};
        const QStringList ru = {"Тип устройства: Неизвестный тип устройства (T);",
                                "    Запрос: Запрос отсутствует (без операнда);", "    Ответ: Ошибка (Некорректный адрес)."};
        // With an unknown address the command is not shown either: the request holds 'X', yet the
        // record says there is none.
        AddRecord("unknown device", FrameBuffer(9, 2, Bytes({'X'})), FrameBuffer(0, 2, Bytes({'X', 0x0D})), 6, -1, en, en, none,
                  ru, ru, none);
    }
    {
        const QStringList en = {"Device type: PowerSupply (unknown mode) (T);", "    Request: No request (no operand);",
                                "    Response: Error (Incorrect command type)."};
        const QStringList ru = {"Тип устройства: PowerSupply (неизвестный режим) (T);",
                                "    Запрос: Запрос отсутствует (без операнда);",
                                "    Ответ: Ошибка (Некорректный тип команды)."};
        // Both frames carry mode 3, so the modes agree and the error concerns the mode itself. The
        // device is still named from address 3.
        AddRecord("unknown mode", FrameBuffer(3, 3, Bytes({'X'})), FrameBuffer(0, 3, Bytes({'X', 0x0D})), 6, -1, en, en, none, ru,
                  ru, none);
    }
    {
        // The header claims 200 bytes; the filler after the two received ones must not show.
        const QStringList en = {"Device type: ARM_ORV (T);", "    Request: not implemented (0x58);",
                                "    Response: Success (0x58, 0x0d)."};
        const QStringList ru = {"Тип устройства: ARM_ORV (T);", "    Запрос: не реализовано (0x58);",
                                "    Ответ: Успешно (0x58, 0x0d)."};
        // The received count sets the limit: 6 less the 4 of the header leaves 2 bytes to show,
        // whatever the header says.
        AddRecord("answer shorter than its header claims", FrameBuffer(0, 2, Bytes({'X'})),
                  FrameBuffer(0, 2, Bytes({'X', 0x0D}), 200), 6, -1, en, none, none, ru, none, none);
    }
}

void TestLogRecords::records()
{
    QFETCH(int, language);
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(int, received);
    QFETCH(int, status);
    QFETCH(QStringList, eventLog);
    QFETCH(QStringList, errorLog);
    QFETCH(QStringList, connectionLog);

    // Installed before the saver exists, so the whole session, start and end lines included, is
    // written with it in place.
    if (language == Russian)
        QCoreApplication::installTranslator(&russian);

    {
        // The inner scope destroys the saver before the files are read back.
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.start();
        if (status < 0)
            saver.append_data(Data(request), Data(answer), static_cast<uint16_t>(received));
        else
            saver.append_data_error_response(Data(request), static_cast<uint8_t>(status));
        // Ends the session. Records() finds nothing without an end line, and as no program run is
        // begun here, the writer's own session supplies it.
        saver.LogStop();
    }

    // All three files must exist with start and end lines even where no record is expected. A
    // mismatch ends the row at once, so the later logs are then not compared.
    QCOMPARE(Records(QStringLiteral("logs/eventlog.txt")), eventLog);
    QCOMPARE(Records(QStringLiteral("logs/erroreventlog.txt")), errorLog);
    QCOMPARE(Records(QStringLiteral("logs/connerrlog.txt")), connectionLog);
}

// Provides the QCoreApplication that installing a translator needs, without a GUI.
QTEST_GUILESS_MAIN(TestLogRecords)
#include "tst_log_records.moc"
