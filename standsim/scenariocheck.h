#pragma once
// The checks of a scenario text: the types its known keys must have, so that a mistyped value is
// reported instead of quietly read as 0 or empty, and the one checked reading of its numbers that
// every module and unit uses.

#include <QJsonObject>
#include <QString>

#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

// The path of the first known key whose value has the wrong type (such as "units[1].serial" or
// "modules.3.version"); empty when every known key is right. Keys a unit family adds of its own
// are not checked here.
QString ScenarioTypeError(const QJsonObject& scenario);

// The path of the first key that a JSON text gives twice in one object ("units[0].serial",
// "modules.3.name"), the key as the parser reads it (escapes taken); empty when no object repeats a
// key. The parser would keep one of the two values unsaid, and loses track of the memory of the
// other, also in a text that it refuses further on (a byte that is no UTF-8, a bad escape, a stray
// bracket): the scan reads the whole text whatever it holds, and such a text is refused before it is
// parsed.
QString RepeatedScenarioKey(const QByteArray& text);

// ---- numbers ----
// A scenario text is outside input: every number in it is read with the range of the field that
// holds it, before any conversion. A key that is missing gives the fallback. A value of another
// type, a fraction where a whole number is meant or a number outside the range also gives the
// fallback, and while a ScenarioNumberCheck lives (the stand loading a text) it refuses the whole
// text with a message naming the field and its range.
//
//   serialNumber = ScenarioInteger<uint32_t>(description, "serial", 0, 0xFFFFFFFF, 0);
//   nodeId = ScenarioInteger<uint8_t>(description, "nodeId", 0, 127, 1);
//   watts = ScenarioReal(description, "powerW", 0.0, 1000.0, 2.4);
//   codes = ScenarioIntegers<uint8_t>(own, "channels", 0, 255);

namespace scenarionumbers {
int64_t Integer(const QJsonObject& entry, const char* key, int64_t min, int64_t max, int64_t fallback, bool text);
std::vector<int64_t> Integers(const QJsonObject& entry, const char* key, int64_t min, int64_t max);

template <typename T>
constexpr void CheckType()
{
    static_assert(std::is_integral<T>::value && !std::is_same<T, bool>::value, "an integer type");
    static_assert(std::numeric_limits<T>::digits <= 32, "the scenario's whole numbers fit 32 bits");
}
} // namespace scenarionumbers

// The whole number of key in entry, within min..max (which T holds).
template <typename T>
T ScenarioInteger(const QJsonObject& entry, const char* key, T min, T max, T fallback)
{
    scenarionumbers::CheckType<T>();
    return static_cast<T>(scenarionumbers::Integer(entry, key, min, max, fallback, false));
}

// The same for a key whose number may also be written as a text in C notation ("0xC080", "49280").
template <typename T>
T ScenarioIntegerOrText(const QJsonObject& entry, const char* key, T min, T max, T fallback)
{
    scenarionumbers::CheckType<T>();
    return static_cast<T>(scenarionumbers::Integer(entry, key, min, max, fallback, true));
}

// Every element of the list of whole numbers under key (empty when the key is missing).
template <typename T>
std::vector<T> ScenarioIntegers(const QJsonObject& entry, const char* key, T min, T max)
{
    scenarionumbers::CheckType<T>();
    std::vector<T> values;
    for (int64_t value : scenarionumbers::Integers(entry, key, min, max))
        values.push_back(static_cast<T>(value));
    return values;
}

// The real number of key in entry: finite and within min..max.
double ScenarioReal(const QJsonObject& entry, const char* key, double min, double max, double fallback);
// Every element of the list of real numbers under key (empty when the key is missing).
std::vector<double> ScenarioReals(const QJsonObject& entry, const char* key, double min, double max);

// While one lives, the numbers this thread reads through the functions above are checked against
// the scenario text being loaded; the first that fails is kept, with the field's place in the text.
class ScenarioNumberCheck
{
public:
    explicit ScenarioNumberCheck(const QJsonObject& scenario);
    ~ScenarioNumberCheck();
    ScenarioNumberCheck(const ScenarioNumberCheck&) = delete;
    ScenarioNumberCheck& operator=(const ScenarioNumberCheck&) = delete;

    // Such as "the value of \"units[1].nodeId\" must be a whole number from 0 to 127"; empty when
    // every number read so far passed.
    QString Problem() const { return problem; }

    // For the reading functions: a field of entry failed.
    static void Refuse(const QJsonObject& entry, const QString& field, const QString& expected);

private:
    QJsonObject scenario;
    QString problem;
    ScenarioNumberCheck* outer;
};
