#pragma once
// The steps of both loaders' jobs at which the tests try the technician's stop.

#include "loaders/bdmthread.h"
#include "loaders/canthread.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace testsupport {

// The steps of the loaders' jobs at which the technician's stop is tried: the step's caption (the
// window's status line), and the first line after it at which the stop comes (empty: at the caption,
// else where the step waits or has done part of its work). can: the CAN loader's job, with the power
// cycle; else the BDM loader's.
struct LoaderStep {
    bool can;
    int job;
    const char* caption;
    const char* line;
    // What the job has changed in the unit by the stop, as its reason says it before the stop; empty:
    // nothing.
    const char* changed;
};

// What the jobs say they changed in the unit (LoaderThread::UnitChangeText).
inline constexpr const char* kNothingChanged = "";
inline constexpr const char* kCanEraseBegun = "The erase of the unit's FLASH was begun: its program may be gone.";
inline constexpr const char* kCanErased = "The unit's FLASH was erased: its program is gone.";
inline constexpr const char* kOnePageWritten =
    "The unit's FLASH was erased and the main program written in part (pages written: 1): it is not whole.";
inline constexpr const char* kNotRestarted = "The main program was written and its flag set; the unit was not restarted.";
inline constexpr const char* kBdmErased = "The unit's FLASH and EEPROM were erased: its program is gone.";
inline constexpr const char* kWithoutBoot = "The main program was written; the BootROM was not: the unit may not start.";
inline constexpr const char* kBootEraseBegun =
    "The erase of the unit's BootROM was begun and the new BootROM not written whole: the unit may not start.";
inline constexpr const char* kNodeIdRecordBegun =
    "The writing of the NodeID record into the unit's EEPROM was begun: the record may be broken.";

// A stopped job's reason: the stop, after what the job had changed in the unit.
inline QString StoppedReason(const LoaderStep& step)
{
    const QString stopped = QString::fromUtf8(LoaderThread::kStoppedText);
    return *step.changed == 0 ? stopped : QString::fromUtf8(step.changed) + QLatin1Char(' ') + stopped;
}

inline std::vector<LoaderStep> LoaderStopSteps()
{
    return {
        {true, CanThread::JobProgram, "Проверка питания...", "", kNothingChanged},
        {true, CanThread::JobProgram, "Сброс питания...", "", kNothingChanged},
        {true, CanThread::JobProgram, "Сброс питания...", "Успешное выполнение команды", kNothingChanged}, // at 0 V
        {true, CanThread::JobProgram, "Восстановление питания...", "", kNothingChanged},
        {true, CanThread::JobProgram, "Поиск Блока...", "", kNothingChanged},
        {true, CanThread::JobProgram, "Загрузка RAM-программы...", "", kNothingChanged},
        {true, CanThread::JobProgram, "Переход в RAM...", "", kNothingChanged},
        {true, CanThread::JobProgram, "Установка флага записи программы...", "", kNothingChanged},
        {true, CanThread::JobProgram, "Стирание FLASH...", "", kNothingChanged},
        {true, CanThread::JobProgram, "Стирание FLASH...", "CAN-сообщение отправлено", kCanEraseBegun}, // the erase's wait
        {true, CanThread::JobProgram, "Запись FLASH...", "", kCanErased},
        {true, CanThread::JobProgram, "Запись FLASH...", "Страница во FLASH записана", kOnePageWritten},
        {true, CanThread::JobProgram, "Перезапуск...", "", kNotRestarted},
        {true, CanThread::JobReadUnit, "Чтение NodeID Блока...", "", kNothingChanged},
        {true, CanThread::JobReadUnit, "Перезапуск Блока...", "", kNothingChanged},
        {true, CanThread::JobReadUnit, "Чтение типа Блока...", "", kNothingChanged},
        {false, BdmThread::JobProgram, "Подготовка Блока для записи...", "", kNothingChanged},
        {false, BdmThread::JobProgram, "Подготовка Блока для записи...", "Прочитали количество страниц для записи", kNothingChanged},
        {false, BdmThread::JobProgram, "Стирание FLASH и EEPROM...", "", kNothingChanged},
        {false, BdmThread::JobProgram, "Установка режима программирования...", "", kBdmErased},
        {false, BdmThread::JobProgram, "Запись основной программы...", "", kBdmErased},
        {false, BdmThread::JobProgram, "Запись основной программы...", "FLASH page verify successful", kOnePageWritten},
        {false, BdmThread::JobProgram, "Загрузка BootROM...", "", kWithoutBoot},
        {false, BdmThread::JobUpdateBoot, "Обновление BootROM...", "", kNothingChanged},
        {false, BdmThread::JobUpdateBoot, "Обновление BootROM...", "Очищена страница FLASH", kBootEraseBegun},
        {false, BdmThread::JobReadSerial, "Чтение параметров блока...", "", kNothingChanged},
        {false, BdmThread::JobWriteNodeId, "Запись NodeID...", "", kNothingChanged},
        {false, BdmThread::JobWriteNodeId, "Запись NodeID...", "Запись в EEPROM выполнена", kNodeIdRecordBegun},
        {false, BdmThread::JobReset, "Перезапуск Блока...", "", kNothingChanged},
    };
}

// The name of a step's row.
inline QByteArray LoaderStepName(const LoaderStep& step)
{
    return QStringLiteral("%1 job %2, %3%4%5")
        .arg(step.can ? QStringLiteral("CAN") : QStringLiteral("BDM"))
        .arg(step.job)
        .arg(QString::fromUtf8(step.caption), *step.line != 0 ? QStringLiteral(" ") : QString(), QString::fromUtf8(step.line))
        .toUtf8();
}

// Asks for a stop at a step: onCaption and onLine (as RunLoaderJob takes them) answer true where the
// step's stop comes.
class StepStopper
{
public:
    StepStopper(const QString& caption, const QString& line)
        : caption(caption)
        , line(line)
    {
    }
    bool AtCaption(const QString& shown)
    {
        reached = reached || shown == caption;
        return reached && line.isEmpty();
    }
    bool AtLine(const QString& logged) const { return reached && !line.isEmpty() && logged == line; }
    bool Reached() const { return reached; }

private:
    QString caption;
    QString line;
    bool reached = false;
};

} // namespace testsupport
