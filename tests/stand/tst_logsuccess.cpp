// The exchange log's "success" follows the answer's statement for every stated command of every module:
// the whole answer is a success, and each answer that is not whole (the echo alone, a byte short, a
// byte over, a count that claims more than follows, no closing 0x0D, a per-channel reading with a
// channel fewer or more than its request asked) is an error, whatever rule the command's texts follow. Checked on the log's events, and on the lines the log writes in both languages.
// A command the log names none for is never a success, however whole its answer; every code a module's
// statements hold is in the log's vocabulary but the few listed here.
#include "stand/answers/answerstatement.h"
#include "stand/decoders/generic.h"
#include "stand/log/orv_decoder_map.h"
#include "stand/log/orv_log_event.h"
#include "stand/log/orv_log_saver.h"
#include "stand/standframe.h"
#include "tests/support/standsim.h"
#include "tests/support/startfolder.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

using testsupport::Bytes;
using testsupport::Data;
using testsupport::FrameBuffer;

namespace {

// One exchange of the table: a module's command and an answer to it.
struct Exchange {
    QString name;
    QByteArray request; // the frame
    QByteArray answer;  // the frame
    bool whole;
};

// The codes that a module takes but the log names no command for (it says "Unknown command"): M1's
// serial line mode. Any other stated code that the log's vocabulary lacks is a gap.
struct Unnamed {
    int address;
    int code;
};
const Unnamed kUnnamed[] = {{standframe::AddressM1, 0x16}};

bool IsUnnamed(int address, int code)
{
    return std::any_of(std::begin(kUnnamed), std::end(kUnnamed),
                       [&](const Unnamed& u) { return u.address == address && u.code == code; });
}

// The entries a request lists for an answer per request entry (the supply's channel readings).
constexpr int kEntries = 2;

QByteArray WholeData(const ORV_answer_data& statement)
{
    const uint8_t request[2] = {0, kEntries};
    const uint8_t one = 1;
    const int length = statement.WholeLength(request, 2, &one, 1);
    QByteArray data;
    for (int i = 0; i < std::max(0, length); ++i)
        data.append(static_cast<char>(i == 0 && statement.form == ORV_answer_data::Counted ? 1 : 0x30 + i));
    return data;
}

// Every stated command of every module, with its whole answer and each answer that is not whole.
std::vector<Exchange> Exchanges()
{
    std::vector<Exchange> exchanges;
    for (int address = 1; address <= 6; ++address) {
        const ORV_answer_table* table = orvanswer::TableFor(static_cast<uint8_t>(address));
        for (uint8_t i = 0; i < table->count; ++i) {
            const ORV_answer_statement& row = table->rows[i];
            if (!row.data.IsStated())
                continue;
            const int code = row.code;
            const QByteArray request = FrameBuffer(address, 2, Bytes({code, kEntries, 0, 1}));
            auto add = [&](const char* what, const QByteArray& data, bool closed, bool whole) {
                QByteArray payload = Bytes({code}) + data;
                if (closed)
                    payload.append('\r');
                exchanges.push_back({QStringLiteral("address %1, 0x%2: %3").arg(address).arg(code, 2, 16, QLatin1Char('0')).arg(QLatin1String(what)),
                                     request, FrameBuffer(0, 2, payload), whole});
            };
            if (row.data.form == ORV_answer_data::PerRequestEntry) {
                // Every count of channels asked, answered with one and two channels fewer or more: a
                // success exactly for the count asked, judged with the request as the module class does.
                for (int asked = 1; asked <= 3; ++asked) {
                    const QByteArray askedRequest = FrameBuffer(address, 2, Bytes({code, asked, 0, 1, 2}).left(2 + asked));
                    for (int answered = std::max(0, asked - 2); answered <= asked + 2; ++answered) {
                        QByteArray data;
                        for (int k = 0; k < answered * row.data.size; ++k)
                            data.append(static_cast<char>(k % 2 == 0 ? 12 + k : 50));
                        exchanges.push_back({QStringLiteral("address %1, 0x%2: %3 channels asked, %4 answered")
                                                 .arg(address).arg(code, 2, 16, QLatin1Char('0')).arg(asked).arg(answered),
                                             askedRequest, FrameBuffer(0, 2, Bytes({code}) + data + '\r'), answered == asked});
                    }
                }
            }
            const QByteArray whole = WholeData(row.data);
            // A raw answer (the BDM loader's page read) comes without a closing byte: every byte is data,
            // a last 0x0D among them, and a 0x0D after its data is a byte over.
            const bool closing = !row.data.raw;
            add("whole", whole, closing, !IsUnnamed(address, code));
            if (closing) {
                add("not closed", whole, false, false);
            } else {
                add("with a 0x0D after its data", whole, true, false);
                for (const QByteArray& ending : {Bytes({0x0D}), Bytes({0x0D, 0x0D}), Bytes({0x0D, 0x0A})})
                    add(qPrintable(QStringLiteral("whole, ending in %1").arg(QString::fromLatin1(ending.toHex(' ')))),
                        whole.left(whole.size() - ending.size()) + ending, false, true);
            }
            if (row.data.form == ORV_answer_data::AnyLength)
                continue;
            if (!whole.isEmpty())
                add("echo only", QByteArray(), closing, false);
            if (whole.size() > 1)
                add("one byte short", whole.left(whole.size() - 1), closing, false);
            // A version answer is whole with more bytes after the two the program reads.
            const bool longerTaken = row.data.form == ORV_answer_data::AtLeast;
            add("one byte over", whole + Bytes({0x31}), closing, longerTaken && !IsUnnamed(address, code));
            if (longerTaken)
                add("two bytes over", whole + Bytes({0x31, 0x0D}), closing, !IsUnnamed(address, code));
            if (row.data.form == ORV_answer_data::Counted) {
                QByteArray larger = whole;
                larger[0] = static_cast<char>(larger[0] + 1);
                add("count larger than what follows", larger, closing, false);
            }
        }
    }
    return exchanges;
}

// The response line of every record in an event log, in order.
QStringList ResponseLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList responses;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("    Response")) || line.startsWith(QStringLiteral("    Ответ")))
            responses << line;
    }
    return responses;
}

} // namespace

class TestLogSuccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void vocabularies_data();
    void vocabularies();
    void events_data();
    void events();
    void lines_data();
    void lines();

private:
    QTranslator russian;
};

void TestLogSuccess::initTestCase()
{
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
    QVERIFY(russian.load(QStringLiteral(":/translations/orv_logsaver_ru")));
}

void TestLogSuccess::cleanup()
{
    QCoreApplication::removeTranslator(&russian);
}

void TestLogSuccess::vocabularies_data()
{
    QTest::addColumn<int>("address");
    for (int address = 1; address <= 6; ++address)
        QTest::newRow(qPrintable(QStringLiteral("address %1").arg(address))) << address;
}

// Every code of a module's statements is one the log identifies, but the listed unnamed ones, which the
// log shows as an unknown command whose whole answer is no success.
void TestLogSuccess::vocabularies()
{
    QFETCH(int, address);
    const ORV_answer_table* table = orvanswer::TableFor(static_cast<uint8_t>(address));
    const ORV_vocabulary* vocabulary = ORV_VocabularyFor(static_cast<uint8_t>(address));
    const ORV_decoder_pair* pair = ORV_DecodersFor(static_cast<uint8_t>(address), 2);
    QVERIFY(table != nullptr && vocabulary != nullptr && pair != nullptr);
    for (uint8_t i = 0; i < table->count; ++i) {
        const int code = table->rows[i].code;
        const QString what = QStringLiteral("address %1, code 0x%2").arg(address).arg(code, 2, 16, QLatin1Char('0'));
        const bool named = vocabulary->Find(static_cast<uint8_t>(code)) != nullptr;
        QVERIFY2(named != IsUnnamed(address, code),
                 qPrintable(what + (named ? QStringLiteral(": named, yet listed as unnamed")
                                          : QStringLiteral(": stated, but the log's vocabulary lacks it"))));
        const QByteArray answer = FrameBuffer(0, 2, Bytes({code}) + WholeData(table->rows[i].data) + '\r');
        const std::unique_ptr<ORV_generic_response_parser> response(
            pair->makeResponse(Data(answer), standframe::PayloadLength(Data(answer)), nullptr));
        QVERIFY2((response->GetCommandIndex() != ORV_generic_response_parser::kUnidentified) == named, qPrintable(what));
        if (!named)
            QVERIFY2(!response->IsSuccess(), qPrintable(what + QStringLiteral(": an unidentified answer is a success")));
    }
    // The list holds only codes that the module's statements hold.
    for (const Unnamed& u : kUnnamed) {
        if (u.address == address)
            QVERIFY2(table->Find(static_cast<uint8_t>(u.code)) != nullptr, "an unnamed code the module does not take");
    }
}

void TestLogSuccess::events_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("whole");
    for (const Exchange& exchange : Exchanges())
        QTest::newRow(qPrintable(exchange.name)) << exchange.request << exchange.answer << exchange.whole;
}

void TestLogSuccess::events()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(bool, whole);
    const int received = standframe::kHeaderLength + standframe::PayloadLength(Data(answer));
    const ORV_log_event event(Data(request), Data(answer), static_cast<uint16_t>(received));
    QCOMPARE(event.IsSuccess(), whole);
}

void TestLogSuccess::lines_data()
{
    QTest::addColumn<bool>("inRussian");
    QTest::newRow("English") << false;
    QTest::newRow("Russian") << true;
}

// One log of every exchange of the table: each record's response says "Success" exactly for the
// whole answers.
void TestLogSuccess::lines()
{
    QFETCH(bool, inRussian);
    if (inRussian)
        QCoreApplication::installTranslator(&russian);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir::setCurrent(folder.path()));

    const std::vector<Exchange> exchanges = Exchanges();
    {
        ORV_log_saver saver;
        QVERIFY(saver.OpenLogs());
        saver.start();
        for (const Exchange& exchange : exchanges) {
            const int received = standframe::kHeaderLength + standframe::PayloadLength(Data(exchange.answer));
            saver.append_data(Data(exchange.request), Data(exchange.answer), static_cast<uint16_t>(received));
        }
        saver.LogStop();
    }
    const QStringList responses = ResponseLines(QStringLiteral("logs/eventlog.txt"));
    QDir::setCurrent(testsupport::StartFolder());
    QCOMPARE(responses.size(), int(exchanges.size()));
    const QString success = inRussian ? QStringLiteral("    Ответ: Успешно (") : QStringLiteral("    Response: Success (");
    const QString error = inRussian ? QStringLiteral("    Ответ: Ошибка (") : QStringLiteral("    Response: Error (");
    for (int i = 0; i < responses.size(); ++i) {
        const Exchange& exchange = exchanges[size_t(i)];
        const QString& line = responses[i];
        QVERIFY2(line.startsWith(exchange.whole ? success : error),
                 qPrintable(exchange.name + QStringLiteral(": ") + line));
    }
}

QTEST_GUILESS_MAIN(TestLogSuccess)
#include "tst_logsuccess.moc"
