// The firmware version an automatic run's report begins with: the one the acquisition read for the
// unit with the serial number the run is filed under. TROVA's run reads no version of its own, so its
// report says the acquired one, in the report of the run's end and in one saved by hand later; once
// the serial number was changed after the acquisition (even back again) nothing was read for the unit
// the run tests, and the report says "unknown". In both languages.
#include "tests/app/mainwindowfixture.h"

#include "tests/support/standsim.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace apptest;
using namespace mainwindowtest;

class TestAcquiredVersion : public QObject, protected MainWindowFixture
{
    Q_OBJECT

private slots:
    void init()
    {
        work = std::make_unique<QTemporaryDir>();
        QVERIFY(work->isValid());
        QVERIFY(QDir::setCurrent(work->path()));
        QVERIFY(testsupport::OpenStand());
    }
    void cleanup()
    {
        Close();
        work.reset();
    }

    void reportSaysTheAcquiredVersion_data();
    void reportSaysTheAcquiredVersion();

private:
    std::unique_ptr<QTemporaryDir> work;
};

void TestAcquiredVersion::reportSaysTheAcquiredVersion_data()
{
    QTest::addColumn<bool>("russian");
    QTest::addColumn<bool>("serialChanged");
    QTest::addColumn<QString>("line");   // the report's version line

    // The built-in bench's TROVA1 (serial number 1000) tells version 1.04.
    QTest::newRow("acquired, en") << false << false << "Firmware version: 1.04.";
    QTest::newRow("acquired, ru") << true << false << QString::fromUtf8("Версия программного обеспечения: 1.04.");
    QTest::newRow("serial changed, en") << false << true << "Firmware version: unknown.";
    QTest::newRow("serial changed, ru")
        << true << true << QString::fromUtf8("Версия программного обеспечения: неизвестно.");
}

void TestAcquiredVersion::reportSaysTheAcquiredVersion()
{
    QFETCH(bool, russian);
    QFETCH(bool, serialChanged);
    QFETCH(QString, line);

    std::unique_ptr<RussianCatalogues> language;
    if (russian) {
        language = std::make_unique<RussianCatalogues>();
        QVERIFY(language->Count() > 0);
    }
    Open();
    window->show();
    Acquire(QStringLiteral("1000"));
    QCOMPARE(Field("lineEdit_device_name")->text(), QStringLiteral("TROVA1"));
    QCOMPARE(Field("lineEdit_softVersion")->text(), QStringLiteral("1.04"));
    if (serialChanged) {
        Field("lineEdit_serialNumber")->setText(QStringLiteral("9999"));
        Field("lineEdit_serialNumber")->setText(QStringLiteral("1000"));
        QVERIFY(Field("lineEdit_softVersion")->text().isEmpty());
        Choose(QStringLiteral("TROVA1"));
    }
    const QString html = QStringLiteral("<p>") + line + QStringLiteral("</p>");

    QStringList atEnd;
    QString savedByHand;
    RunToEnd([&](AutoTestDialog* dialog) {
        QVERIFY(dialog->ReportSaver() != nullptr);
        atEnd = dialog->ReportSaver()->Lines();
        // The technician saves the report later, by hand.
        QTest::qWait(200);
        auto* save = dialog->findChild<QPushButton*>(QStringLiteral("SaveReportButton"));
        QVERIFY(save != nullptr && save->isEnabled());
        save->click();
        savedByHand = dialog->ReportSaver()->LastSavedFile();
        dialog->done(0);
    });
    QVERIFY2(atEnd.contains(html), qPrintable(atEnd.join('\n')));
    QVERIFY(!savedByHand.isEmpty());
    QFile file(savedByHand);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList saved = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    QVERIFY2(saved.contains(html), qPrintable(saved.join('\n')));
    // One version line, the acquired one: no other word for it anywhere in the report.
    QCOMPARE(saved.filter(line.left(line.indexOf(QLatin1Char(':')) + 1)).size(), 1);
}

ORV_APP_TEST_MAIN(TestAcquiredVersion, "en_US.UTF-8")

#include "tst_acquiredversion.moc"
