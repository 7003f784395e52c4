#pragma once
// A file system of a few kilobytes that a test fills up, so that writes fail as on a full disk: a
// tmpfs mounted on a temporary folder while the object lives. Mounting needs root; where it cannot be
// done, Why() says so and the test skips with that reason.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

class SmallFileSystem
{
public:
    explicit SmallFileSystem(int kilobytes)
    {
        if (!folder.isValid()) {
            why = QStringLiteral("no temporary folder to mount on");
            return;
        }
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        if (::mount("tmpfs", QFile::encodeName(folder.path()).constData(), "tmpfs", 0, options.constData()) != 0) {
            why = QStringLiteral("a tmpfs could not be mounted (%1; run as root)").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        mounted = true;
    }
    ~SmallFileSystem()
    {
        if (mounted)
            ::umount2(QFile::encodeName(folder.path()).constData(), MNT_DETACH);
    }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted; }
    // Why it is not mounted; empty once it is.
    QString Why() const { return why; }
    QString Path() const { return folder.path(); }

    // Fills the file system but for about roomBytes with a file of its own (fill.bin): writes of more
    // than that then fail for want of room.
    bool FillBut(qint64 roomBytes)
    {
        QFile fill(folder.path() + QStringLiteral("/fill.bin"));
        if (!fill.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(512, 'f');
        while (fill.write(block) == block.size()) {
        }
        fill.close();
        // tmpfs hands out whole pages: freeing the file's tail frees what it held of its last pages.
        return fill.resize(qMax<qint64>(0, fill.size() - roomBytes));
    }
    // Frees the room that FillBut took.
    bool Free() { return QFile::remove(folder.path() + QStringLiteral("/fill.bin")); }
    // Mounts it again read-only, what it holds kept: every write in it is refused (root included, who
    // passes permission bits).
    bool MakeReadOnly()
    {
        return mounted
               && ::mount(nullptr, QFile::encodeName(folder.path()).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QTemporaryDir folder;
    bool mounted = false;
    QString why;
};

} // namespace testsupport
