#pragma once
// Runs one job of a firmware loader worker to its end and keeps everything it reported.

#include "platform/windowthread.h"
#include "stand/orv_library.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <type_traits>

namespace testsupport {

struct LoaderJobReport {
    QList<QPair<QString, QColor>> lines; // sendData
    QList<QPair<QString, int>> trans;    // logTrans
    QList<int> results;                  // resultProg
    QStringList stops;                   // jobStopped
    QList<int> percents;
    QList<uint> serials;
    QList<int> nodeIds;
    QList<int> cpuTypes;
    QStringList unitTypes;
    // The job kept a stand failure (LoaderThread::StandError) by the time it ended.
    bool standFailed = false;

    bool HasLine(const QString& text, const QColor& color) const
    {
        for (const auto& line : lines) {
            if (line.first == text && line.second == color)
                return true;
        }
        return false;
    }
    int Count(const QString& text) const
    {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const auto& line) { return line.first == text; }));
    }
    QString Reason() const
    {
        QString reason;
        for (const auto& entry : trans) {
            if (entry.second == 3)
                reason = entry.first;
        }
        return reason;
    }
    QString Dump() const
    {
        QStringList text;
        for (const auto& line : lines)
            text << line.second.name() + QLatin1Char(' ') + line.first;
        return text.join(QLatin1Char('\n'));
    }
};

// The BDM supply on, as the BDM loader window's check box does, through the stand library.
inline void BdmSupplyOn()
{
    windowthread::AllowWait allow("the test's own exchange in place of the technician at the stand");
    uint8_t frame[] = {3, 2, 0, 2, 0x0D, 1};
    const uint16_t length = sizeof frame;
    ORV_Library::Instance().Write("B", frame, &length);
    uint8_t answer[256];
    uint32_t count = sizeof answer;
    ORV_Library::Instance().Read("B", answer, &count);
}

template <class W, class = void>
struct HasSerialSignal : std::false_type {};
template <class W>
struct HasSerialSignal<W, std::void_t<decltype(&W::sendSerial)>> : std::true_type {};
template <class W, class = void>
struct HasTypeSignal : std::false_type {};
template <class W>
struct HasTypeSignal<W, std::void_t<decltype(&W::sendTypeBlock)>> : std::true_type {};

// Worker is BdmThread or CanThread; their signals are caught in the worker's thread. With
// stopFirst the job is asked to stop before it starts. onLine, when given, sees what the job has
// logged so far as each line comes, in the worker's thread (to act on the stand or the file at that
// step); the job is asked to stop as soon as it returns true. onCaption does the same for each step
// caption (the window's status line) as it comes.
template <class Worker>
LoaderJobReport RunLoaderJob(const QStringList& block, int job, bool stopFirst = false,
                             const std::function<bool(const LoaderJobReport&)>& onLine = {},
                             const std::function<bool(const LoaderJobReport&)>& onCaption = {})
{
    LoaderJobReport report;
    Worker worker(&block, job, nullptr);
    QObject::connect(&worker, &Worker::sendData, &worker, [&](QString text, QColor color) {
        report.lines.append({text, color});
        if (onLine && onLine(report))
            worker.RequestStop();
    }, Qt::DirectConnection);
    QObject::connect(&worker, &Worker::logTrans, &worker, [&](QString text, int flag) {
        report.trans.append({text, flag});
        if (flag == 0 && onCaption && onCaption(report))
            worker.RequestStop();
    }, Qt::DirectConnection);
    QObject::connect(&worker, &Worker::resultProg, &worker, [&](int code) { report.results.append(code); }, Qt::DirectConnection);
    QObject::connect(&worker, &Worker::jobStopped, &worker, [&](QString text) { report.stops.append(text); },
                     Qt::DirectConnection);
    QObject::connect(&worker, &Worker::sendPercent, &worker, [&](int percent) { report.percents.append(percent); },
                     Qt::DirectConnection);
    QObject::connect(&worker, &Worker::sendNodeID, &worker, [&](uchar node) { report.nodeIds.append(node); },
                     Qt::DirectConnection);
    if constexpr (HasSerialSignal<Worker>::value) {
        QObject::connect(&worker, &Worker::sendSerial, &worker, [&](uint serial) { report.serials.append(serial); },
                         Qt::DirectConnection);
        QObject::connect(&worker, &Worker::sendTypeCPU, &worker, [&](uchar type) { report.cpuTypes.append(type); },
                         Qt::DirectConnection);
    }
    if constexpr (HasTypeSignal<Worker>::value)
        QObject::connect(&worker, &Worker::sendTypeBlock, &worker, [&](QString type) { report.unitTypes.append(type); },
                         Qt::DirectConnection);
    if (stopFirst)
        worker.RequestStop();
    worker.start();
    windowthread::AllowWait allow("the test waits for the job it runs, with no window of the program open");
    worker.wait();
    report.standFailed = worker.StandError() != nullptr;
    return report;
}

} // namespace testsupport
