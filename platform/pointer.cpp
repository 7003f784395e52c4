#include "platform/pointer.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPoint>
#include <QThread>

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::atomic<int> moveCount{0};

// Moves asked for from other threads add up here until the application's thread makes them;
// one queued call at a time carries whatever has added up.
std::mutex pendingLock;
QPoint pendingMove;
bool applyQueued = false;

bool InApplicationThread()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void ApplyPendingMove()
{
    QPoint move;
    {
        std::lock_guard<std::mutex> lock(pendingLock);
        move = pendingMove;
        pendingMove = QPoint();
        applyQueued = false;
    }
    if (!move.isNull())
        QCursor::setPos(QCursor::pos() + move);
}

} // namespace

void MovePointerBy(int dx, int dy)
{
    ++moveCount;
    QCoreApplication* app = QCoreApplication::instance();
    if (qobject_cast<QGuiApplication*>(app) == nullptr)
        return;
    bool queue = false;
    {
        std::lock_guard<std::mutex> lock(pendingLock);
        pendingMove += QPoint(dx, dy);
        queue = !applyQueued;
        applyQueued = true;
    }
    if (InApplicationThread())
        ApplyPendingMove();
    else if (queue)
        QMetaObject::invokeMethod(app, &ApplyPendingMove, Qt::QueuedConnection);
}

void FlushPointerMoves()
{
    if (InApplicationThread() && qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        ApplyPendingMove();
}

int PointerMoveCount()
{
    return moveCount.load();
}

} // namespace platform
