/*
 * Runs the CRC and sum functions over short byte strings and compares each result with a fixed
 * expected value. Qt Test calls checkValues() once for each row of checkValues_data(), and the two
 * are tied together by the column names, which must match the QFETCH names.
 */
#include "stand/checksum.h"

#include <QtTest>

class TestChecksum : public QObject
{
    Q_OBJECT

private slots:
    void checkValues_data();
    void checkValues();
};

void TestChecksum::checkValues_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("xmodem");
    QTest::addColumn<int>("ccittFalse");
    QTest::addColumn<int>("x25");
    QTest::addColumn<int>("sum8");

    // The published check values of each algorithm for "123456789".
    QTest::newRow("digits 1-9") << QByteArray("123456789") << 0x31C3 << 0x29B1 << 0x906E << 0x23;
    // sum8 by hand: 0x61 + 0x62 + 0x63 = 0x126, low byte 0x26, and 0x100 - 0x26 = 0xDA.
    QTest::newRow("abc") << QByteArray("abc") << 0x9DD6 << 0x514A << 0x9E25 << 0xDA;
    QTest::newRow("empty") << QByteArray() << 0x0000 << 0xFFFF << 0x0000 << 0x00;
    QTest::newRow("single zero byte") << QByteArray(1, '\0') << 0x0000 << 0xE1F0 << 0xF078 << 0x00;
    // 0x80 + 0x80 = 0x100, whose low byte is already zero.
    QTest::newRow("sum wraps to zero") << QByteArray("\x80\x80", 2) << 0x8A10 << 0x971F << 0x0783 << 0x00;
}

void TestChecksum::checkValues()
{
    QFETCH(QByteArray, data);
    QFETCH(int, xmodem);
    QFETCH(int, ccittFalse);
    QFETCH(int, x25);
    QFETCH(int, sum8);
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());

    QCOMPARE(int(Crc16(0, bytes, static_cast<uint32_t>(data.size()), 0x1021)), xmodem);
    QCOMPARE(int(Crc16CcittFalse(bytes, data.size())), ccittFalse);
    QCOMPARE(int(Crc16X25(bytes, static_cast<int16_t>(data.size()))), x25);
    QCOMPARE(CheckSum8(bytes, static_cast<uint16_t>(data.size())), sum8);

    // The check byte completes the sum to zero.
    int total = sum8;
    for (char byte : data)
        total += static_cast<uint8_t>(byte);
    // For "abc" this is 218 + 294 = 512, a multiple of 256.
    QCOMPARE(total % 256, 0);
}

QTEST_GUILESS_MAIN(TestChecksum)
#include "tst_checksum.moc"
