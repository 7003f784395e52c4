#pragma once
// Where the program keeps its persistent values, the names of the keys, and the value a key that was
// never stored stands for wherever it is read: the settings window shows a missing key as the value
// the windows then act on, so both read it from here.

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

// Ticked on a fresh installation: every automatic test saves its report when it ends.
inline constexpr bool kAutoSaveReportDefault = true;
inline constexpr bool kHideWordReportDefault = true;
// Ticked on a fresh installation: the firmware loaders write their extended logs too.
inline constexpr bool kExtendedLogDefault = true;

inline bool AutoSaveReport()
{
    return Value(kAutoSaveReport, kAutoSaveReportDefault).toBool();
}

inline bool ExtendedLog()
{
    return Value(kExtendedLog, kExtendedLogDefault).toBool();
}

} // namespace settingsscope
