/*
 * Creates a file exclusively, then remembers its device, inode and the count of bytes written, so
 * that later steps can check that the name still leads to it. Create comes first, then Write;
 * ReplaceWith and Remove close the descriptor themselves before they check. Failures are kept as
 * errno values, which FileErrorText turns into translated text. MakeFolder stands apart and
 * returns its errno value directly.
 */
#include "platform/ownfile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

OwnFile::BeforeCreate beforeCreate = nullptr;

QString Tr(const char* text)
{
    return QCoreApplication::translate("OwnFile", text);
}

} // namespace

QString FileErrorText(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return Tr("there is no room left on the disk");
    case EACCES:
    case EPERM:
        return Tr("access is denied");
    case EROFS:
        return Tr("the disk is read-only");
    case ENAMETOOLONG:
        return Tr("the name is too long");
    case EEXIST:
        return Tr("something else stands in its place");
    case ENOTDIR:
        return Tr("a file stands where a folder belongs");
    case ENOENT:
        return Tr("its folder is not there");
    case EISDIR:
        return Tr("a folder stands in its place");
    case EIO:
        return Tr("the disk failed to read or write");
    case EMFILE:
    case ENFILE:
        return Tr("too many files are open");
    default:
        return Tr("system error %1: %2").arg(error).arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

int MakeFolder(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0777) == 0)
        return 0;
    // Saved at once, since the stat below may overwrite errno.
    const int error = errno;
    if (error != EEXIST)
        return error;
    // A link to a folder is the folder, as it always was for the reports.
    struct stat st {};
    // stat follows links, so a link that leads nowhere fails here and gives ENOTDIR, as a plain
    // file does.
    return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
}

OwnFile::~OwnFile()
{
    if (fd >= 0)
        ::close(fd);
}

void OwnFile::SetError(int code)
{
    error = code;
}

bool OwnFile::Create(const QString& name)
{
    // An object can be used again: the earlier file is closed but stays on the disk, and is no
    // longer tracked.
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    made = false;
    written = 0;
    error = 0;
    path = name;
    if (beforeCreate != nullptr)
        beforeCreate(name);
    // O_EXCL with O_CREAT fails on anything at the name, a link to nowhere included, and follows no link.
    do {
        fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        SetError(errno);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        // Made but not known: it is left as it is (empty), never removed by a guess.
        SetError(errno);
        ::close(fd);
        // Keeps the destructor from closing the same number a second time.
        fd = -1;
        return false;
    }
    device = st.st_dev;
    inode = st.st_ino;
    made = true;
    return true;
}

QString OwnFile::ErrorText() const
{
    return FileErrorText(error);
}

bool OwnFile::Write(const QByteArray& bytes)
{
    if (fd < 0) {
        SetError(EBADF);
        return false;
    }
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // write may take only part: of 10000 bytes with 4096 taken, 5904 are left and the next
        // turn starts 4096 further on.
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            SetError(errno);
            return false;
        }
        data += n;
        left -= n;
        // Counted at each step, so that after a failure halfway the size still matches in
        // StillOurs and Remove can delete the partial file.
        written += n;
    }
    return true;
}

bool OwnFile::Close()
{
    if (fd < 0)
        return true;
    const int closed = ::close(fd);
    fd = -1;
    // On Linux the descriptor is gone even when close is interrupted, so EINTR is no failure and
    // close is not repeated.
    if (closed != 0 && errno != EINTR) {
        SetError(errno);
        return false;
    }
    return true;
}

bool OwnFile::StillOurs() const
{
    if (!made)
        return false;
    struct stat st {};
    // lstat looks at the name itself: a link put there, even one to this very file, is not a
    // regular file and fails the test.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && st.st_dev == device && st.st_ino == inode && st.st_size == written;
}

bool OwnFile::ReplaceWith(const QString& source)
{
    Close();
    if (!StillOurs()) {
        // Makes Taken() true, as when Create finds the name in use.
        SetError(EEXIST);
        return false;
    }
    const QByteArray to = QFile::encodeName(path);
    if (::rename(QFile::encodeName(source).constData(), to.constData()) != 0) {
        SetError(errno);
        return false;
    }
    struct stat st {};
    if (::lstat(to.constData(), &st) != 0) {
        // The move succeeded but the file now there is unknown, so Remove will leave it alone.
        made = false;
        return true;
    }
    device = st.st_dev;
    inode = st.st_ino;
    written = st.st_size;
    return true;
}

void OwnFile::Remove()
{
    Close();
    if (StillOurs())
        ::unlink(QFile::encodeName(path).constData());
    made = false;
}

OwnFile::BeforeCreate OwnFile::SetBeforeCreate(BeforeCreate hook)
{
    const BeforeCreate previous = beforeCreate;
    beforeCreate = hook;
    return previous;
}

void OwnFile::Release()
{
    Close();
    // Without this mark StillOurs is false, so a later Remove or ReplaceWith leaves the file
    // untouched.
    made = false;
}

} // namespace platform
