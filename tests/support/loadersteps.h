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
};

inline std::vector<LoaderStep> LoaderStopSteps()
{
    return {
        {true, CanThread::JobProgram, "Проверка питания...", ""},
        {true, CanThread::JobProgram, "Сброс питания...", ""},
        {true, CanThread::JobProgram, "Сброс питания...", "Успешное выполнение команды"}, // at 0 V
        {true, CanThread::JobProgram, "Восстановление питания...", ""},
        {true, CanThread::JobProgram, "Поиск Блока...", ""},
        {true, CanThread::JobProgram, "Загрузка RAM-программы...", ""},
        {true, CanThread::JobProgram, "Переход в RAM...", ""},
        {true, CanThread::JobProgram, "Установка флага записи программы...", ""},
        {true, CanThread::JobProgram, "Стирание FLASH...", ""},
        {true, CanThread::JobProgram, "Стирание FLASH...", "CAN-сообщение отправлено"}, // the erase's wait
        {true, CanThread::JobProgram, "Запись FLASH...", ""},
        {true, CanThread::JobProgram, "Запись FLASH...", "Страница во FLASH записана"},
        {true, CanThread::JobProgram, "Перезапуск...", ""},
        {true, CanThread::JobReadUnit, "Чтение NodeID Блока...", ""},
        {true, CanThread::JobReadUnit, "Перезапуск Блока...", ""},
        {true, CanThread::JobReadUnit, "Чтение типа Блока...", ""},
        {false, BdmThread::JobProgram, "Подготовка Блока для записи...", ""},
        {false, BdmThread::JobProgram, "Подготовка Блока для записи...", "Прочитали количество страниц для записи"},
        {false, BdmThread::JobProgram, "Стирание FLASH и EEPROM...", ""},
        {false, BdmThread::JobProgram, "Установка режима программирования...", ""},
        {false, BdmThread::JobProgram, "Запись основной программы...", ""},
        {false, BdmThread::JobProgram, "Запись основной программы...", "FLASH page verify successful"},
        {false, BdmThread::JobProgram, "Загрузка BootROM...", ""},
        {false, BdmThread::JobUpdateBoot, "Обновление BootROM...", ""},
        {false, BdmThread::JobUpdateBoot, "Обновление BootROM...", "Очищена страница FLASH"},
        {false, BdmThread::JobReadSerial, "Чтение параметров блока...", ""},
        {false, BdmThread::JobWriteNodeId, "Запись NodeID...", ""},
        {false, BdmThread::JobWriteNodeId, "Запись NodeID...", "Запись в EEPROM выполнена"},
        {false, BdmThread::JobReset, "Перезапуск Блока...", ""},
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
