// The program entry's preparations on an English system: type names, no translations, names, look.

#include "tests/app/appsupport.h"

#include <QFont>
#include <QMetaType>
#include <QStyle>

// Checks the state the application is left in once main has built its fixture. The fixture is made
// first and its translator count goes to the test object, since the slots cannot reach the fixture
// itself. The slots then read what is global to the process: the meta type registry, the
// application's names, style, font and library paths, and the bundled resources. None of them
// changes that state, so their order does not matter. Where a check runs over several inputs, a
// _data slot supplies the rows.
class TestStartup : public QObject
{
    Q_OBJECT

public:
    explicit TestStartup(int installedTranslators)
        : installed(installedTranslators)
    {
    }

private:
    int installed;

private slots:
    void integerTypeNamesAreAliases_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<int>("type");
        QTest::newRow("uint8_t") << QByteArray("uint8_t") << int(QMetaType::UChar);
        QTest::newRow("uint16_t") << QByteArray("uint16_t") << int(QMetaType::UShort);
        QTest::newRow("uint32_t") << QByteArray("uint32_t") << int(QMetaType::UInt);
        QTest::newRow("int8_t") << QByteArray("int8_t") << int(QMetaType::SChar);
        QTest::newRow("int16_t") << QByteArray("int16_t") << int(QMetaType::Short);
        QTest::newRow("int32_t") << QByteArray("int32_t") << int(QMetaType::Int);
    }

    void integerTypeNamesAreAliases()
    {
        QFETCH(QByteArray, name);
        QFETCH(int, type);
        // An alias gives back the built-in id itself. An unregistered name gives UnknownType, and
        // a name registered as a type of its own gives an id from QMetaType::User up, so both fail
        // here.
        QCOMPARE(QMetaType::type(name.constData()), type);
    }

    void englishSystemInstallsNoTranslation()
    {
        QCOMPARE(installed, 0);
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Unit test program"));
        // With no translator holding an entry, translate() returns its source text unchanged.
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }

    void applicationIsNamedAndVersioned()
    {
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("2.4.5"));
        QVERIFY(!QCoreApplication::organizationName().isEmpty());
    }

    void oneLookForEveryWindow()
    {
        QCOMPARE(QApplication::style()->objectName(), QStringLiteral("fusion"));
        QCOMPARE(QApplication::palette(), QApplication::style()->standardPalette());
        QCOMPARE(QApplication::font().pointSize(), 10);
        QCOMPARE(QApplication::font().weight(), int(QFont::Bold));
        // A widget without a parent or a font of its own shows whether the application's font
        // reaches new windows.
        QWidget widget;
        QCOMPARE(widget.font().pointSize(), 10);
        QVERIFY(widget.font().bold());
    }

    void pluginPathsEndWithTheProgramsOwn()
    {
        // Appended to Qt's own paths; the application object adds the program's folder after them.
        const QStringList paths = QCoreApplication::libraryPaths();
        // indexOf gives -1 for a missing entry and 0 for a leading one; both fail the next check,
        // as Qt's own paths must come first. With "." at index 1, "platforms" must be at 2;
        // value() gives an empty string past the end, so a short list fails the comparison.
        const int dot = paths.indexOf(QStringLiteral("."));
        QVERIFY(dot >= 1);
        QCOMPARE(paths.value(dot + 1), QStringLiteral("platforms"));
    }

    void bundlesAreRegistered_data()
    {
        QTest::addColumn<QString>("resource");
        for (const char* name : {":/img/UnitTesterIcon.png", ":/img/accepted.png", ":/img/cancel.png",
                                 ":/img/unknown.png", ":/img/Close.png", ":/img/tick_32.png", ":/img/info_32.png",
                                 ":/img/Redo.png", ":/translations/AboutText_en.html",
                                 ":/translations/AboutText_ru_RU.html", ":/translations/main_ru.qm",
                                 ":/xml/xmlORV.xml", ":/xml/Library.xml"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void bundlesAreRegistered()
    {
        QFETCH(QString, resource);
        QVERIFY(QFile::exists(resource));
    }

    void picturesHaveTheirSizes_data()
    {
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QSize>("size");
        QTest::newRow("tick") << ":/img/tick_32.png" << QSize(32, 32);
        QTest::newRow("info") << ":/img/info_32.png" << QSize(32, 32);
        QTest::newRow("cross") << ":/img/Close.png" << QSize(32, 32);
        QTest::newRow("busy") << ":/img/Redo.png" << QSize(32, 32);
        QTest::newRow("passed") << ":/img/accepted.png" << QSize(16, 16);
        QTest::newRow("failed") << ":/img/cancel.png" << QSize(16, 16);
        QTest::newRow("not run") << ":/img/unknown.png" << QSize(16, 16);
    }

    void picturesHaveTheirSizes()
    {
        QFETCH(QString, resource);
        QFETCH(QSize, size);
        QCOMPARE(QImage(resource).size(), size);
    }
};

int main(int argc, char** argv)
{
    apptest::AppFixture fixture(argc, argv, "en_US.UTF-8");
    TestStartup test(fixture.InstalledTranslators());
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
