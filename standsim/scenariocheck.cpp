#include "standsim/scenariocheck.h"

#include <QJsonArray>
#include <QJsonValue>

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
