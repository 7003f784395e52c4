#pragma once
// Where the program keeps its persistent values, and the names of the keys.

#include <QSettings>
#include <QVariant>

namespace settingsscope {

// Every reader and writer builds its own QSettings(kOrganisation, kApplication) and drops it at
// once, so a value written anywhere is seen by the next reader in any window or thread.
inline constexpr char kOrganisation[] = "NORDEL Technology";
inline constexpr char kApplication[] = "TESMAR unit tester";

inline constexpr char kLastSerialNumber[] = "LastSerialNumber";
inline constexpr char kLastNodeID[] = "LastNodeID";
inline constexpr char kLastDeviceName[] = "LastDeviceName";
inline constexpr char kTypeDoc[] = "typeDoc";
inline constexpr char kLibraryType[] = "libraryType";
inline constexpr char kAutoSaveReport[] = "AutoSaveReport";
inline constexpr char kHideWordReport[] = "HideWordReport";
inline constexpr char kExtendedLog[] = "ExtendedLog";
// The stand's own firmware loader programs, used with the library variant that has no built-in loaders.
inline constexpr char kExternalCANLoader[] = "ExternalCANLoader";
inline constexpr char kExternalBDMLoader[] = "ExternalBDMLoader";

// One read or write through a settings object of its own.
inline QVariant Value(const char* key, const QVariant& defaultValue)
{
    return QSettings(QLatin1String(kOrganisation), QLatin1String(kApplication))
        .value(QLatin1String(key), defaultValue);
}

inline void SetValue(const char* key, const QVariant& value)
{
    QSettings(QLatin1String(kOrganisation), QLatin1String(kApplication)).setValue(QLatin1String(key), value);
}

} // namespace settingsscope
