#pragma once
// Golden exchanges of a module's frame decoders: a request and an answer in, the log's texts out, in
// English and in Russian. The module tests check them through the log's decoder map; the same
// exchanges, written out when ORV_DECODER_SEEDS names a folder, are the fuzz target's seed corpus.
// A module's test class derives from DecoderTest (its meta-object code is built with the fixtures'
// library) and adds the checks of its own.

#include "stand/log/orv_decoder_map.h"
#include "stand/standframe.h"
#include "tests/fuzz/decoder_input.h"

#include <QByteArray>
#include <QObject>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTranslator>
#include <QVector>
#include <QtTest>

#include <initializer_list>
#include <memory>

namespace golden {

// A row of a vocabulary, in table order.
struct CommandName
{
    int code;
    const char* english;
    const char* russian;
};

// A text in both languages; a null Russian text reads the same as the English one.
struct Said
{
    const char* english = nullptr;
    const char* russian = nullptr;
};

inline const Said kNoOperand = {"no operand", "без операнда"};
inline const Said kSkippedOperand = {"skipped operand", "операнд пропущен"};

struct Case
{
    const char* tag;
    QByteArray request;
    QByteArray answer;
    Said operand;
    bool success;
    Said answerText;
    // A null English text: the generic answer text, which for these answers is their hex dump.
    Said error = {};
};

inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value));
    return bytes;
}

// Written independently of the decoders' own helper, so that a fault there shows.
inline QString Dump(const QByteArray& bytes)
{
    QStringList parts;
    for (char byte : bytes)
        parts << QStringLiteral("0x%1").arg(static_cast<uint8_t>(byte), 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1String(", "));
}

inline std::vector<uint8_t> Vector(const QByteArray& bytes)
{
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

template <class Decoder>
std::unique_ptr<Decoder> Make(Decoder* (*maker)(const uint8_t*, uint16_t, QObject*), uint8_t address,
                              const QByteArray& payload)
{
    const std::vector<uint8_t> frame = decoderinput::Frame(address, standframe::kModeApplication, Vector(payload));
    return std::unique_ptr<Decoder>(maker(frame.data(), static_cast<uint16_t>(payload.size()), nullptr));
}

// The module's decoders as the log makes them for a request to address.
struct Module
{
    uint8_t address;
    const char* requestClass;
    const char* responseClass;
    const CommandName* names;
    int count;

    const ORV_decoder_pair& Pair() const { return *ORV_DecodersFor(address, standframe::kModeApplication); }

    std::unique_ptr<ORV_generic_request_parser> Request(const QByteArray& payload) const
    {
        return Make(Pair().makeRequest, address, payload);
    }
    // Answers come from the PC's address; the log reads them with the request's pair.
    std::unique_ptr<ORV_generic_response_parser> Response(const QByteArray& payload) const
    {
        return Make(Pair().makeResponse, 0, payload);
    }

    const CommandName* Find(const QByteArray& request) const
    {
        for (int i = 0; !request.isEmpty() && i < count; ++i) {
            if (names[i].code == static_cast<uint8_t>(request[0]))
                return &names[i];
        }
        return nullptr;
    }
};

class Catalogue
{
public:
    bool Load() { return russian.load(QStringLiteral(":/translations/orv_logsaver_ru")); }
    template <class Check>
    void InRussian(const Check& check)
    {
        QCoreApplication::installTranslator(&russian);
        check();
        QCoreApplication::removeTranslator(&russian);
    }

private:
    QTranslator russian;
};

// Each command in table order: its index in both decoders, the command count and its name.
inline void CheckVocabulary(const Module& module, Catalogue& catalogue)
{
    for (int i = 0; i < module.count; ++i) {
        const CommandName& row = module.names[i];
        const QByteArray code = Bytes({row.code});
        const auto request = module.Request(code);
        const auto response = module.Response(code + '\r');
        QCOMPARE(QString::fromLatin1(request->metaObject()->className()), QString::fromLatin1(module.requestClass));
        QCOMPARE(QString::fromLatin1(response->metaObject()->className()), QString::fromLatin1(module.responseClass));
        QCOMPARE(int(request->GetCommandCount()), module.count);
        QCOMPARE(int(response->GetCommandCount()), module.count);
        QCOMPARE(int(request->GetCommandIndex()), i);
        QCOMPARE(int(response->GetCommandIndex()), i);
        QCOMPARE(request->GetCommandName(), QString::fromUtf8(row.english));
        catalogue.InRussian([&] { QCOMPARE(request->GetCommandName(), QString::fromUtf8(row.russian)); });
        if (QTest::currentTestFailed())
            return;
    }
}

// Every code of the vocabulary has at least one golden exchange.
inline void CheckCoverage(const Module& module, const QVector<Case>& cases)
{
    for (int i = 0; i < module.count; ++i) {
        bool covered = false;
        for (const Case& c : cases)
            covered = covered || module.Find(c.request) == &module.names[i];
        if (!covered)
            QFAIL(qPrintable(QStringLiteral("no golden exchange for %1").arg(QString::fromUtf8(module.names[i].english))));
    }
}

inline void AddRows(const QVector<Case>& cases)
{
    QTest::addColumn<int>("row");
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases[i].tag) << i;
}

inline void WriteSeed(const char* module, int row, const Case& c)
{
    const QString folder = qEnvironmentVariable("ORV_DECODER_SEEDS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QFile file(QDir(folder).filePath(QStringLiteral("%1-%2").arg(QString::fromLatin1(module)).arg(row)));
    const std::vector<uint8_t> input = decoderinput::Join(Vector(c.request), Vector(c.answer));
    if (file.open(QIODevice::WriteOnly))
        file.write(reinterpret_cast<const char*>(input.data()), static_cast<qint64>(input.size()));
}

inline void CheckTexts(const ORV_generic_request_parser& request, const ORV_generic_response_parser& response,
                       const QString& name, const Said& operand, bool success, const Said& answer,
                       const QString& error, bool russian)
{
    const auto pick = [russian](const Said& said) {
        return QString::fromUtf8(russian && said.russian != nullptr ? said.russian : said.english);
    };
    QVERIFY(request.IsValid());
    QCOMPARE(request.GetCommandName(), name);
    QCOMPARE(request.GetOperandText(), pick(operand));
    QCOMPARE(response.IsSuccess(), success);
    QCOMPARE(response.GetResponseText(), pick(answer));
    QCOMPARE(response.GetErrorText(), error);
}

// One golden exchange, in English and then in Russian.
inline void Check(const Module& module, const Case& c, int row, Catalogue& catalogue)
{
    WriteSeed(module.requestClass, row, c);
    const auto request = module.Request(c.request);
    const auto response = module.Response(c.answer);

    // The log pairs a request with its answer by command index.
    if (!c.request.isEmpty() && !c.answer.isEmpty() && c.request[0] == c.answer[0])
        QCOMPARE(response->GetCommandIndex(), request->GetCommandIndex());

    const CommandName* command = module.Find(c.request);
    const Said name = command != nullptr ? Said{command->english, command->russian}
                                         : Said{"Unknown command", "Неизвестная комманда"};
    const auto errorIn = [&c](bool russian) {
        if (c.error.english == nullptr)
            return Dump(c.answer);
        return QString::fromUtf8(russian && c.error.russian != nullptr ? c.error.russian : c.error.english);
    };

    CheckTexts(*request, *response, QString::fromUtf8(name.english), c.operand, c.success, c.answerText, errorIn(false),
               false);
    if (QTest::currentTestFailed())
        return;
    catalogue.InRussian([&] {
        CheckTexts(*request, *response, QString::fromUtf8(name.russian), c.operand, c.success, c.answerText,
                   errorIn(true), true);
    });
}

// The checks every module's decoders get: the vocabulary, a golden exchange for each command, and the
// golden exchanges themselves, in the test function "golden" (the fuzz script runs it to write seeds).
class DecoderTest : public QObject
{
    Q_OBJECT

public:
    DecoderTest(const Module& module, const QVector<Case>& cases) : module(module), cases(cases) {}

private slots:
    void initTestCase() { QVERIFY(catalogue.Load()); }

    void vocabulary() { CheckVocabulary(module, catalogue); }
    void everyCommandHasAGoldenExchange() { CheckCoverage(module, cases); }

    void golden_data() { AddRows(cases); }
    void golden()
    {
        QFETCH(int, row);
        Check(module, cases[row], row, catalogue);
    }

protected:
    Catalogue catalogue;

private:
    const Module module;
    const QVector<Case> cases;
};

} // namespace golden
