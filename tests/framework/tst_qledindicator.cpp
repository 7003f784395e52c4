// The status lamp: face colours by mode, the side of the highlight, and the round face in any widget.
#include "framework/qledindicator.h"

#include <QImage>
#include <QtTest>

namespace {

// Three unequal small components, so a pixel that still has this exact value was left unpainted,
// while even a dark face colour such as (0, 38, 2) differs from it.
const QColor kBackground(1, 2, 3);

// Passing only DrawChildren leaves out DrawWindowBackground, so the widget's own background is not
// filled in and pixels outside the lamp keep kBackground. roundInWideWidget() depends on this.
QImage Render(QLedIndicator& led)
{
    QImage image(led.size(), QImage::Format_ARGB32);
    image.fill(kBackground);
    led.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Sum of the channel differences, 0 to 765, with alpha ignored; it serves only to rank which of
// two pixels is nearer a colour.
int Distance(const QColor& a, const QColor& b)
{
    return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data feeds its namesake one row
// at a time. Every test builds its own lamp, so no mode or size carries over; the pixel tests size
// it, set the mode and then inspect what Render() returns.
class TestQLedIndicator : public QObject
{
    Q_OBJECT

private slots:
    void defaults();
    void faceByMode_data();
    void faceByMode();
    void sameLookingModes_data();
    void sameLookingModes();
    void roundInWideWidget();
};

void TestQLedIndicator::defaults()
{
    QLedIndicator led;
    QCOMPARE(led.minimumSize(), QSize(24, 24));
    QCOMPARE(led.property("onColor1").value<QColor>(), QColor(0, 255, 0));
    QCOMPARE(led.property("onColor2").value<QColor>(), QColor(0, 192, 0));
    QCOMPARE(led.property("offColor1").value<QColor>(), QColor(0, 38, 2));
    QCOMPARE(led.property("offColor2").value<QColor>(), QColor(128, 128, 128));
    QCOMPARE(led.property("errColor1").value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(led.property("errColor2").value<QColor>(), QColor(176, 0, 2));
    QCOMPARE(led.property("dsrmColor1").value<QColor>(), QColor(255, 255, 128));
    QCOMPARE(led.property("dsrmColor2").value<QColor>(), QColor(255, 192, 38));
    // A new lamp shows "off" until somebody sets its mode.
    QCOMPARE(led.property("CurrentMode").toInt(), 12);
    // setProperty() returns true only for a declared property, so a misspelt or undeclared name
    // fails here instead of quietly becoming a dynamic property.
    QVERIFY(led.setProperty("CurrentMode", 192));
    QCOMPARE(led.getCurrentMode(), 192);
}

void TestQLedIndicator::faceByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("face");
    QTest::addColumn<bool>("upperLeft");
    QTest::newRow("0 on") << 0 << "green" << true;
    QTest::newRow("1 error") << 1 << "red" << true;
    QTest::newRow("192 unexpected") << 192 << "yellow" << true;
    QTest::newRow("12 off") << 12 << "off" << false;
    QTest::newRow("3 off") << 3 << "off" << false;
    QTest::newRow("-1 off") << -1 << "off" << false;
}

void TestQLedIndicator::faceByMode()
{
    QFETCH(int, mode);
    QFETCH(QString, face);
    QFETCH(bool, upperLeft);
    QLedIndicator led;
    led.resize(100, 100);
    led.setCurrentMode(mode);
    const QImage image = Render(led);
    // The limits below leave room for a blend of the mode's two colours: halfway between the off
    // colours is about (64, 83, 65), which passes the last branch.
    const QColor centre = image.pixelColor(50, 50);
    if (face == QLatin1String("green"))
        QVERIFY(centre.green() > 150 && centre.red() < 60 && centre.blue() < 60);
    else if (face == QLatin1String("red"))
        QVERIFY(centre.red() > 150 && centre.green() < 60);
    else if (face == QLatin1String("yellow"))
        QVERIFY(centre.red() > 200 && centre.green() > 150 && centre.blue() < 120);
    else
        QVERIFY(centre.red() < 120 && centre.green() < 120 && qAbs(centre.red() - centre.green()) < 60);
    // The face takes its first colour towards the highlight.
    QColor highlight;
    QColor rim;
    bool litFromUpperLeft = false;
    led.FaceColors(mode, &highlight, &rim, &litFromUpperLeft);
    QCOMPARE(litFromUpperLeft, upperLeft);
    // The two points mirror each other through the centre (50, 50), about 28 pixels out and so
    // well inside a face of radius 50.
    const int upper = Distance(image.pixelColor(30, 30), highlight);
    const int lower = Distance(image.pixelColor(70, 70), highlight);
    QCOMPARE(upper < lower, upperLeft);
}

void TestQLedIndicator::sameLookingModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("twin");
    QTest::newRow("255 as 0") << 255 << 0;
    QTest::newRow("2 as 1") << 2 << 1;
    QTest::newRow("77 as 12") << 77 << 12;
}

void TestQLedIndicator::sameLookingModes()
{
    QFETCH(int, mode);
    QFETCH(int, twin);
    QLedIndicator led;
    led.resize(24, 24);
    led.setCurrentMode(mode);
    const QImage first = Render(led);
    led.setCurrentMode(twin);
    // QImage compares pixel by pixel, so twin modes must match exactly, not just in hue.
    QCOMPARE(Render(led), first);
}

void TestQLedIndicator::roundInWideWidget()
{
    QLedIndicator led;
    led.resize(100, 40);
    led.setCurrentMode(0);
    const QImage image = Render(led);
    // Diameter 40, centred: the face spans x 30..70; the margins stay untouched.
    QCOMPARE(image.pixelColor(50, 20).green() > 150, true);
    QCOMPARE(image.pixelColor(5, 20), kBackground);
    QCOMPARE(image.pixelColor(94, 20), kBackground);
    // Row 20 is the circle's widest; 33 and 67 lie 17 pixels either side of the centre, just
    // inside the radius of 20.
    QVERIFY(image.pixelColor(33, 20) != kBackground);
    QVERIFY(image.pixelColor(67, 20) != kBackground);
}

// Widgets need a QApplication before the first one is constructed, and this macro supplies it.
QTEST_MAIN(TestQLedIndicator)
#include "tst_qledindicator.moc"
