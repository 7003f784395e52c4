#pragma once
// A file the program made itself, by name: created only where nothing stood, and afterwards replaced
// or removed only while its name still leads to that very file, so that nothing another program or
// another save put in its place is ever overwritten or removed.

#include <QByteArray>
#include <QString>

#include <cerrno>

#include <sys/types.h>

namespace platform {

class OwnFile
{
public:
    OwnFile() = default;
    // Removes nothing: a file kept is given up (Release) or removed (Remove) on purpose.
    ~OwnFile();
    OwnFile(const OwnFile&) = delete;
    OwnFile& operator=(const OwnFile&) = delete;

    // Creates path, empty and open for writing, only where nothing stands (no file, folder, link,
    // dangling or not, or FIFO; a link is never followed). False when it could not: Taken() tells
    // whether something stood there, ErrorText() why, in the program's language.
    bool Create(const QString& path);
    bool Taken() const { return error == EEXIST; }
    int Error() const { return error; }
    QString ErrorText() const;

    QString Path() const { return path; }
    bool IsOpen() const { return fd >= 0; }
    // Writes all of bytes, or says why not (a full disk among them).
    bool Write(const QByteArray& bytes);
    // Flushes to the disk and closes; false (with the reason) when the system refused what was written.
    bool Close();

    // The name still leads to the file this made (not to another file or link put in its place), and
    // that file holds nothing but what this wrote.
    bool StillOurs() const;
    // Moves source (a file on the same file system) into this file's place, only while StillOurs();
    // the file made here is then the source's. False, with the reason, when it did not.
    bool ReplaceWith(const QString& source);
    // Removes the file, only while StillOurs(); whatever stands in its place otherwise is left.
    void Remove();
    // Keeps the file as it is: nothing more is done to it.
    void Release();

    // Called with the name just before each creation: a test puts in one of its own (another save
    // taking the name between the look and the creation) and gets the one it replaced; nullptr: none.
    using BeforeCreate = void (*)(const QString& path);
    static BeforeCreate SetBeforeCreate(BeforeCreate hook);

private:
    void SetError(int code);

    QString path;
    int fd = -1;
    int error = 0;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 written = 0;
    bool made = false;
};

// Makes the folder path (its parent there already), or finds it made: another program or another
// save may make it at the same moment, which is no error. 0 when the folder is there; else the errno
// value of the failure, ENOTDIR when something other than a folder stands in its place.
int MakeFolder(const QString& path);

// The reason of a failed file or folder operation (an errno value) in the program's language, for
// the messages that name the file: "there is no room left on the disk", "the name is too long".
QString FileErrorText(int error);

} // namespace platform
