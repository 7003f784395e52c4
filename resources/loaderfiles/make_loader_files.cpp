// Writes the firmware loaders' files of our own making: "type.ini" (the CAN loader's unit types, in
// Windows-1251), "ram_fls.tsk" (the RAM program image) and "fix_boot.tsk" (the boot loader image).
// Usage: make_loader_files <type.ini source (UTF-8)> <output folder>...

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextCodec>

#include <cstdio>

namespace {

void Put(QByteArray& image, int address, std::initializer_list<int> bytes)
{
    for (int byte : bytes)
        image[address++] = static_cast<char>(byte);
}

void PutText(QByteArray& image, int address, const char* text)
{
    for (; *text != '\0'; ++text)
        image[address++] = *text;
}

// The 64 KB memory map with a stand-in boot loader in its top 4 KB: it sets the stack and waits;
// the loaders write the unit's serial number into it (0xF015 to 0xF018), and its interrupt vectors
// lead into the jump table that the BDM loader builds from the firmware's own vectors at 0xEF40.
QByteArray BootImage()
{
    QByteArray image(0x10000, static_cast<char>(0xFF));
    Put(image, 0xF000, {0x20, 0x1E});                 // BRA 0xF020, over the identification bytes
    PutText(image, 0xF002, "ORVBOOT");                // 0xF002..0xF008
    // 0xF009..0xF018: zeroes and the serial number, written by the loader.
    Put(image, 0xF020, {0xCF, 0x3F, 0xFF});           // LDS #$3FFF
    Put(image, 0xF023, {0x20, 0xFE});                 // BRA * : waits for the programming tools
    for (int k = 0; k < 63; ++k) {
        const int target = 0xEF40 + 3 * k;
        Put(image, 0xFF80 + 2 * k, {target >> 8, target & 0xFF});
    }
    Put(image, 0xFFFE, {0xF0, 0x00});                 // reset vector: the boot loader
    return image;
}

// The RAM program image: file offset = unit address; the 2 KB at 0x2200 run from the unit's RAM
// while its FLASH is programmed, entered at 0x28F2.
QByteArray RamImage()
{
    QByteArray image(0x2A00, static_cast<char>(0xFF));
    PutText(image, 0x2200, "ORV RAM FLASH PROGRAMMER");
    Put(image, 0x28F2, {0xCF, 0x3F, 0xFF, 0x20, 0xFE}); // LDS #$3FFF; BRA *
    return image;
}

bool Write(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: make_loader_files <type.ini> <folder>...\n");
        return 2;
    }
    QFile source(args[1]);
    if (!source.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray typeList = QTextCodec::codecForName("Windows-1251")->fromUnicode(QString::fromUtf8(source.readAll()));
    for (int i = 2; i < args.size(); ++i) {
        QDir().mkpath(args[i]);
        const QDir folder(args[i]);
        if (!Write(folder.filePath(QStringLiteral("type.ini")), typeList)
            || !Write(folder.filePath(QStringLiteral("ram_fls.tsk")), RamImage())
            || !Write(folder.filePath(QStringLiteral("fix_boot.tsk")), BootImage()))
            return 1;
    }
    return 0;
}
