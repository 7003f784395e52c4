#include "tests/support/standsim.h"

#include "stand/orv_library.h"

#include <QStringList>

namespace testsupport {

void ResetStand()
{
    StandSim_Reset();
}

bool OpenStand()
{
    ResetStand();
    ORV_Library& library = ORV_Library::Instance();
    library.CloseLibrary();
    library.OpenLibrary(QString::fromLatin1(kStandLibrary));
    StandSim_ClearTrace();
    return library.IsOpened();
}

QList<QByteArray> Trace()
{
    QList<QByteArray> frames;
    const int count = StandSim_TraceCount();
    for (int i = 0; i < count; ++i) {
        uint8_t buffer[512];
        const int length = StandSim_TraceFrame(i, buffer, sizeof buffer, nullptr);
        if (length >= 0)
            frames.append(QByteArray(reinterpret_cast<const char*>(buffer), std::min(length, 512)));
    }
    return frames;
}

QList<QByteArray> TraceTo(int address)
{
    QList<QByteArray> frames;
    for (const QByteArray& frame : Trace()) {
        if (!frame.isEmpty() && static_cast<uint8_t>(frame[0]) == address)
            frames.append(frame);
    }
    return frames;
}

QList<QByteArray> PayloadsTo(int address)
{
    QList<QByteArray> payloads;
    for (const QByteArray& frame : TraceTo(address))
        payloads << frame.mid(4);
    return payloads;
}

QString Hex(const QByteArray& bytes)
{
    QStringList parts;
    for (char byte : bytes)
        parts << QStringLiteral("%1").arg(static_cast<uint8_t>(byte), 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int value : values)
        bytes.append(static_cast<char>(value & 0xFF));
    return bytes;
}

} // namespace testsupport
