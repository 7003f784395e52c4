#pragma once
// The types a scenario's known keys must have, so that a mistyped value is reported instead of
// quietly read as 0 or empty.

#include <QJsonObject>
#include <QString>

// The path of the first known key whose value has the wrong type (such as "units[1].serial" or
// "modules.3.version"); empty when every known key is right. Keys a unit family adds of its own
// are not checked here.
QString ScenarioTypeError(const QJsonObject& scenario);
