#include "platform/pointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMetaObject>
#include <QObject>
#include <QPoint>
#include <QThread>

#include <atomic>
#include <mutex>

namespace platform {

namespace {

std::atomic<int> moveCount{0};

class PointerMover;

// Moves asked for from other threads add up here until the application's thread makes them;
// one queued call at a time carries whatever has added up. Everything the threads share is
// behind this lock, so the hand-off never rests on Qt's own event queue alone.
std::mutex pendingLock;
QPoint pendingMove;
bool applyQueued = false;
// The application's receiver of those calls; null before the application exists and after it went.
PointerMover* mover = nullptr;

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

// Lives in the application's thread as a child of the application, so a move posted to it is
// made there and never outlives the application. The call is a named slot without arguments:
// nothing of the asking thread travels with it.
class PointerMover : public QObject
{
    Q_OBJECT

public:
    explicit PointerMover(QObject* parent)
        : QObject(parent)
    {
    }

    ~PointerMover() override
    {
        std::lock_guard<std::mutex> lock(pendingLock);
        if (mover == this)
            mover = nullptr;
        applyQueued = false;
    }

public slots:
    void Apply() { ApplyPendingMove(); }
};

} // namespace

// Made in the application's constructor, in its thread, for every application the program creates.
void CreatePointerMover()
{
    auto* created = new PointerMover(QCoreApplication::instance());
    std::lock_guard<std::mutex> lock(pendingLock);
    mover = created;
}

void MovePointerBy(int dx, int dy)
{
    ++moveCount;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    if (InApplicationThread()) {
        {
            std::lock_guard<std::mutex> lock(pendingLock);
            pendingMove += QPoint(dx, dy);
        }
        ApplyPendingMove();
        return;
    }
    std::lock_guard<std::mutex> lock(pendingLock);
    pendingMove += QPoint(dx, dy);
    // Posted under the lock: the receiver cannot go away in between, and posting only queues.
    if (!applyQueued && mover != nullptr) {
        applyQueued = QMetaObject::invokeMethod(mover, "Apply", Qt::QueuedConnection);
    }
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

namespace {
void CreatePointerMover()
{
    platform::CreatePointerMover();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(CreatePointerMover)

#include "pointer.moc"
