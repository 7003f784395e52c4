#include "standsim/scenariocheck.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QSet>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <utility>

namespace {

using Rule = std::pair<const char*, QJsonValue::Type>;

// The first key of rules present in object with another type; empty when none.
QString CheckKeys(const QJsonObject& object, std::initializer_list<Rule> rules, const QString& prefix)
{
    for (const Rule& rule : rules) {
        const QString key = QLatin1String(rule.first);
        if (object.contains(key) && object.value(key).type() != rule.second)
            return prefix + key;
    }
    return QString();
}

} // namespace

namespace {

// The JSON string that begins with the quote at text[at], its escapes taken as the parser takes them
// (an escape it does not know stands for its own character; a \u without four hex digits is left as
// it is written, since the scan reads on where the parser stops); *end is the place after its closing
// quote. Bytes that are no UTF-8 read as replacement characters, so that two such keys may read alike:
// the text is refused either way. False only for a string that the text never ends.
bool ReadJsonString(const QByteArray& text, int at, QString* value, int* end)
{
    QByteArray run;
    for (int i = at + 1; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"') {
            *value += QString::fromUtf8(run);
            *end = i + 1;
            return true;
        }
        if (c != '\\') {
            run += c;
            continue;
        }
        if (++i >= text.size())
            return false;
        *value += QString::fromUtf8(run);
        run.clear();
        static const char kShort[] = "\"\\/bfnrt";
        static const char kMeant[] = "\"\\/\b\f\n\r\t";
        const char escaped = text.at(i);
        const char* const shortForm = escaped == '\0' ? nullptr : std::strchr(kShort, escaped);
        if (escaped != 'u') {
            if (shortForm == nullptr)
                run += escaped;
            else
                *value += QLatin1Char(kMeant[shortForm - kShort]);
            continue;
        }
        const QByteArray hex = text.mid(i + 1, 4);
        if (hex.size() != 4 || !std::all_of(hex.begin(), hex.end(), [](char h) { return std::isxdigit(static_cast<unsigned char>(h)) != 0; })) {
            run += escaped;
            continue;
        }
        *value += QChar(static_cast<ushort>(hex.toUInt(nullptr, 16)));
        i += 4;
    }
    return false;
}

} // namespace

QString RepeatedScenarioKey(const QByteArray& text)
{
    // One level per object or list the scan is inside: the path of its value, and for an object the
    // keys seen and whether a key comes next, for a list the place of the element under way.
    struct Level {
        bool object;
        QString path;
        QSet<QString> keys;
        bool keyNext = true;
        QString lastKey;
        int index = 0;
    };
    std::vector<Level> levels;
    const auto childPath = [&levels]() {
        if (levels.empty())
            return QString();
        const Level& parent = levels.back();
        if (!parent.object)
            return parent.path + QStringLiteral("[%1]").arg(parent.index);
        return parent.path.isEmpty() ? parent.lastKey : parent.path + QLatin1Char('.') + parent.lastKey;
    };
    for (int i = 0; i < text.size();) {
        const char c = text.at(i);
        if (c == '"') {
            QString value;
            if (!ReadJsonString(text, i, &value, &i))
                return QString();
            if (!levels.empty() && levels.back().object && levels.back().keyNext) {
                Level& level = levels.back();
                level.lastKey = value;
                level.keyNext = false;
                if (level.keys.contains(value))
                    return childPath();
                level.keys.insert(value);
            }
            continue;
        }
        switch (c) {
        case '{':
        case '[': {
            Level level{c == '{', childPath(), {}, true, QString(), 0};
            levels.push_back(std::move(level));
            break;
        }
        case '}':
        case ']':
            // A close without its open is an error of the parser's; the scan reads on.
            if (!levels.empty())
                levels.pop_back();
            break;
        case ',':
            if (!levels.empty()) {
                if (levels.back().object)
                    levels.back().keyNext = true;
                else
                    ++levels.back().index;
            }
            break;
        default:
            break;
        }
        ++i;
    }
    return QString();
}

QString ScenarioTypeError(const QJsonObject& scenario)
{
    QString error = CheckKeys(scenario,
                              {{"lineSpeed", QJsonValue::Double},
                               {"modules", QJsonValue::Object},
                               {"units", QJsonValue::Array}},
                              QString());
    if (!error.isEmpty())
        return error;

    const QJsonObject modules = scenario.value(QStringLiteral("modules")).toObject();
    for (auto it = modules.begin(); it != modules.end(); ++it) {
        const QString prefix = QStringLiteral("modules.") + it.key();
        if (!it.value().isObject())
            return prefix;
        error = CheckKeys(it.value().toObject(),
                          {{"name", QJsonValue::String},
                           {"version", QJsonValue::Array},
                           {"versionLength", QJsonValue::Double},
                           {"adc", QJsonValue::Array},
                           {"channels", QJsonValue::Array},
                           {"pwm", QJsonValue::Array},
                           {"uartPeer", QJsonValue::Array}},
                          prefix + QLatin1Char('.'));
        if (!error.isEmpty())
            return error;
    }

    const QJsonArray units = scenario.value(QStringLiteral("units")).toArray();
    for (int i = 0; i < units.size(); ++i) {
        const QString prefix = QStringLiteral("units[%1]").arg(i);
        if (!units.at(i).isObject())
            return prefix;
        error = CheckKeys(units.at(i).toObject(),
                          {{"type", QJsonValue::String},
                           {"family", QJsonValue::String},
                           {"serial", QJsonValue::Double},
                           {"nodeId", QJsonValue::Double},
                           {"deviceName", QJsonValue::String},
                           {"version", QJsonValue::String},
                           {"powerW", QJsonValue::Double},
                           {"objects", QJsonValue::Object},
                           {"silent", QJsonValue::Bool},
                           {"lls", QJsonValue::Bool},
                           {"keys", QJsonValue::String}},
                          prefix + QLatin1Char('.'));
        if (!error.isEmpty())
            return error;
    }
    return QString();
}

// ---- numbers ----

namespace {

thread_local ScenarioNumberCheck* activeCheck = nullptr;

QString Number(double value)
{
    return QString::number(value, 'g', 15);
}

QString WholeRange(int64_t min, int64_t max, bool list = false)
{
    return (list ? QStringLiteral("a list of whole numbers from %1 to %2") : QStringLiteral("a whole number from %1 to %2"))
        .arg(min)
        .arg(max);
}

QString RealRange(double min, double max, bool list = false)
{
    return (list ? QStringLiteral("a list of finite numbers from %1 to %2") : QStringLiteral("a finite number from %1 to %2"))
        .arg(Number(min), Number(max));
}

// value as a whole number within min..max; false for anything else. The bounds are compared as
// doubles (exact for the scenario's 32-bit ranges) so that no number outside them is ever converted.
bool WholeNumber(const QJsonValue& value, int64_t min, int64_t max, bool text, int64_t* number)
{
    if (value.isString() && text) {
        bool ok = false;
        const qlonglong parsed = value.toString().trimmed().toLongLong(&ok, 0);
        if (!ok || parsed < min || parsed > max)
            return false;
        *number = parsed;
        return true;
    }
    if (!value.isDouble())
        return false;
    const double real = value.toDouble();
    if (!std::isfinite(real) || real != std::floor(real) || real < static_cast<double>(min)
        || real > static_cast<double>(max))
        return false;
    *number = static_cast<int64_t>(real);
    return true;
}

bool RealNumber(const QJsonValue& value, double min, double max, double* number)
{
    if (!value.isDouble())
        return false;
    const double real = value.toDouble();
    if (!std::isfinite(real) || real < min || real > max)
        return false;
    *number = real;
    return true;
}

// Where entry sits in root, as the type errors name places ("units[1]", "modules.4",
// "units[0].boot"); empty for root itself, null when entry is not part of root.
QString PlaceOf(const QJsonValue& root, const QJsonObject& entry, const QString& here)
{
    if (root.isObject()) {
        const QJsonObject object = root.toObject();
        if (object == entry)
            return here.isNull() ? QStringLiteral("") : here;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const QString place = PlaceOf(it.value(), entry, here.isEmpty() ? it.key() : here + QLatin1Char('.') + it.key());
            if (!place.isNull())
                return place;
        }
    } else if (root.isArray()) {
        const QJsonArray array = root.toArray();
        for (int i = 0; i < array.size(); ++i) {
            const QString place = PlaceOf(array.at(i), entry, here + QStringLiteral("[%1]").arg(i));
            if (!place.isNull())
                return place;
        }
    }
    return QString();
}

// The list of numbers under key, each read by readOne (false for one it refuses): a value that is not
// a list, or any number in it that readOne refuses, refuses the text and gives an empty list.
template <typename T, typename ReadOne>
std::vector<T> NumberList(const QJsonObject& entry, const char* key, const QString& listRange,
                          const QString& itemRange, ReadOne readOne)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    std::vector<T> numbers;
    if (value.isUndefined())
        return numbers;
    if (!value.isArray()) {
        ScenarioNumberCheck::Refuse(entry, QLatin1String(key), listRange);
        return numbers;
    }
    const QJsonArray array = value.toArray();
    for (int i = 0; i < array.size(); ++i) {
        T number{};
        if (!readOne(array.at(i), &number)) {
            ScenarioNumberCheck::Refuse(entry, QStringLiteral("%1[%2]").arg(QLatin1String(key)).arg(i), itemRange);
            return {};
        }
        numbers.push_back(number);
    }
    return numbers;
}

} // namespace

namespace scenarionumbers {

int64_t Integer(const QJsonObject& entry, const char* key, int64_t min, int64_t max, int64_t fallback, bool text)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    int64_t number = 0;
    if (value.isUndefined())
        return fallback;
    if (WholeNumber(value, min, max, text, &number))
        return number;
    ScenarioNumberCheck::Refuse(entry, QLatin1String(key), WholeRange(min, max));
    return fallback;
}

std::vector<int64_t> Integers(const QJsonObject& entry, const char* key, int64_t min, int64_t max)
{
    return NumberList<int64_t>(entry, key, WholeRange(min, max, true), WholeRange(min, max),
                               [min, max](const QJsonValue& value, int64_t* number) {
                                   return WholeNumber(value, min, max, false, number);
                               });
}

} // namespace scenarionumbers

double ScenarioReal(const QJsonObject& entry, const char* key, double min, double max, double fallback)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    double number = 0.0;
    if (value.isUndefined())
        return fallback;
    if (RealNumber(value, min, max, &number))
        return number;
    ScenarioNumberCheck::Refuse(entry, QLatin1String(key), RealRange(min, max));
    return fallback;
}

std::vector<double> ScenarioReals(const QJsonObject& entry, const char* key, double min, double max)
{
    return NumberList<double>(entry, key, RealRange(min, max, true), RealRange(min, max),
                              [min, max](const QJsonValue& value, double* number) { return RealNumber(value, min, max, number); });
}

ScenarioNumberCheck::ScenarioNumberCheck(const QJsonObject& scenario)
    : scenario(scenario)
    , outer(activeCheck)
{
    activeCheck = this;
}

ScenarioNumberCheck::~ScenarioNumberCheck()
{
    activeCheck = outer;
}

void ScenarioNumberCheck::Refuse(const QJsonObject& entry, const QString& field, const QString& expected)
{
    // Outside a load the numbers were checked when their text was loaded; the fallback stands.
    ScenarioNumberCheck* check = activeCheck;
    if (check == nullptr || !check->problem.isEmpty())
        return;
    const QString place = PlaceOf(check->scenario, entry, QString());
    const QString path = place.isEmpty() ? field : place + QLatin1Char('.') + field;
    check->problem = QStringLiteral("the value of \"%1\" must be %2").arg(path, expected);
}
