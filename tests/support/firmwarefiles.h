#pragma once
// Small firmware files made by the tests: S-record lines with their checksums and memory images.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>

namespace testsupport {

// A working folder of the test's own holding the boot loader image that the build lays beside the
// program, as the BDM loader reads "fix_boot.tsk" from the working folder. Leave() (or the end of the
// test object) makes the old folder current again.
class BootImageFolder
{
public:
    ~BootImageFolder() { Leave(); }
    bool Enter()
    {
        old = QDir::currentPath();
        return dir.isValid() && QDir::setCurrent(dir.path())
               && QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/fix_boot.tsk"),
                              QStringLiteral("fix_boot.tsk"));
    }
    void Leave()
    {
        if (!old.isEmpty())
            QDir::setCurrent(old);
        old.clear();
    }

private:
    QTemporaryDir dir;
    QString old;
};

// One S-record line; count and checksum are worked out unless given.
inline QString SRecord(char type, uint32_t address, const QByteArray& data, int addressBytes = 3)
{
    QByteArray bytes;
    bytes.append(static_cast<char>(addressBytes + data.size() + 1));
    for (int i = addressBytes - 1; i >= 0; --i)
        bytes.append(static_cast<char>((address >> (8 * i)) & 0xFF));
    bytes.append(data);
    uint32_t sum = 0;
    for (char byte : bytes)
        sum += static_cast<uint8_t>(byte);
    bytes.append(static_cast<char>(~sum & 0xFF));
    return QStringLiteral("S") + QLatin1Char(type) + QString::fromLatin1(bytes.toHex().toUpper());
}

inline QString S2(uint32_t address, const QByteArray& data)
{
    return SRecord('2', address, data);
}

inline QString S9()
{
    return SRecord('9', 0, QByteArray(), 2);
}

// n bytes first, first + 1, ...
inline QByteArray Counting(int n, int first = 1)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes.append(static_cast<char>((first + i) & 0xFF));
    return bytes;
}

inline bool WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

inline bool WriteLines(const QString& path, const QStringList& lines)
{
    return WriteFile(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toLatin1());
}

// A memory image of size bytes, erased, with data placed at the given offsets.
inline QByteArray Image(int size, std::initializer_list<std::pair<int, QByteArray>> parts)
{
    QByteArray image(size, static_cast<char>(0xFF));
    for (const auto& part : parts)
        image.replace(part.first, part.second.size(), part.second);
    return image;
}

} // namespace testsupport
