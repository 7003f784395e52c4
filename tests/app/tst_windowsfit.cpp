// Every manual test window fits the bench PC's 1280x800 screen in both languages, with its status
// row (LED and last error) outside any scrolled part, so a stand error is always in view, its
// content whole without scroll bars, and none of its labels, buttons or combo entries cut off.
// Opening it leaves no slot named for a control of its form unconnected (Qt's "No matching signal
// for on_..." warning).
#include "framework/look.h"
#include "framework/qledindicator.h"
#include "framework/standartinfodialog.h"
#include "framework/unitregistry.h"
#include "standsim/defaultscenario.h"
#include "tests/support/standsim.h"
#include "tests/support/textsfit.h"
#include "units/unitpackages.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLibraryInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

const QSize kScreen(1280, 800);

// Qt's warnings while a window is made, kept for the check and passed on.
QStringList gWarnings;
QtMessageHandler gPreviousHandler = nullptr;

void KeepWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        gWarnings << message;
    if (gPreviousHandler != nullptr)
        gPreviousHandler(type, context, message);
}

// The scrolled parts of a window that show a scroll bar: their content does not fit.
QStringList ScrollBarsShown(const QWidget* window)
{
    QStringList shown;
    for (const QScrollArea* area : window->findChildren<QScrollArea*>()) {
        if (!area->isVisibleTo(window))
            continue;
        for (const QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (bar->isVisibleTo(window))
                shown << QStringLiteral("%1 (%2 bar; its content needs %3x%4, shows %5x%6)")
                             .arg(area->objectName(),
                                  QLatin1String(bar->orientation() == Qt::Horizontal ? "horizontal" : "vertical"))
                             .arg(area->widget()->minimumSizeHint().width())
                             .arg(area->widget()->minimumSizeHint().height())
                             .arg(area->viewport()->width())
                             .arg(area->viewport()->height());
        }
    }
    return shown;
}

bool InsideScrollArea(const QWidget* widget)
{
    for (const QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (qobject_cast<const QScrollArea*>(w) != nullptr)
            return true;
    }
    return false;
}

} // namespace

class TestWindowsFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Measured in the program's own style and font.
        look::ApplyBenchLook();
        RegisterUnitPackages();
    }
    void init() { QVERIFY(testsupport::OpenStand()); }

    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
};

void TestWindowsFit::windowFitsTheScreen_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("nodeId");
    QTest::addColumn<QString>("language");
    const QJsonArray units = QJsonDocument::fromJson(kDefaultScenario).object().value("units").toArray();
    for (const QJsonValue& value : units) {
        const QJsonObject unit = value.toObject();
        const QString name = unit.value("deviceName").toString();
        // Only the windows this build has.
        const DialogEntry* entry = FindDialogEntry(name);
        if (entry == nullptr || (entry->create == nullptr && entry->createWithText == nullptr))
            continue;
        for (const char* language : {"en", "ru"})
            QTest::newRow(qPrintable(name + QLatin1Char(' ') + QLatin1String(language)))
                << name << uint(unit.value("serial").toInt()) << uint(unit.value("nodeId").toInt())
                << QString::fromLatin1(language);
    }
}

void TestWindowsFit::windowFitsTheScreen()
{
    QFETCH(QString, unit);
    QFETCH(uint, serial);
    QFETCH(uint, nodeId);
    QFETCH(QString, language);

    QTranslator translator;
    if (language == QLatin1String("ru")) {
        QVERIFY(translator.load(QStringLiteral(":/translations/main_ru.qm")));
        QApplication::installTranslator(&translator);
    }
    uint model = 0;
    for (const QChar c : unit) {
        if (c.isDigit())
            model = model * 10 + uint(c.digitValue());
    }
    gWarnings.clear();
    gPreviousHandler = qInstallMessageHandler(KeepWarnings);
    std::unique_ptr<StandartInfoDialog> window(CreateUnitDialog(unit, model, serial, nodeId, nullptr));
    qInstallMessageHandler(gPreviousHandler);
    QApplication::removeTranslator(&translator);
    QVERIFY(window != nullptr);
    const QStringList unmatched = gWarnings.filter(QStringLiteral("No matching signal"));
    QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join(QStringLiteral("; "))));

    window->show();
    const QSize shown = window->size().expandedTo(window->minimumSizeHint());
    QVERIFY2(shown.width() <= kScreen.width() && shown.height() <= kScreen.height(),
             qPrintable(QStringLiteral("%1x%2").arg(shown.width()).arg(shown.height())));
    // The status row: the lamp and the last-error label (lamps of the unit's own outputs may scroll).
    const auto* led = window->findChild<QLedIndicator*>(QStringLiteral("LedIndicator"));
    const auto* error = window->findChild<QLabel*>(QStringLiteral("ErrLabel"));
    QVERIFY(led != nullptr && error != nullptr);
    QVERIFY2(!InsideScrollArea(led) && !InsideScrollArea(error), "the status row scrolls out of view");
    // Its content lays out whole, without scroll bars, at the size it opens with and on the whole
    // screen.
    const QSize opened = window->size();
    for (const QSize size : {opened, kScreen}) {
        window->resize(size);
        QCoreApplication::processEvents();
        const QStringList bars = ScrollBarsShown(window.get());
        QVERIFY2(bars.isEmpty(), qPrintable(QStringLiteral("at %1x%2, scroll bars: ").arg(size.width()).arg(size.height()) +
                                            bars.join(QStringLiteral("; "))));
    }
    // At the size it opens with and at the smallest the technician can make it (where the layout
    // gives every widget no more than its least width).
    for (const QSize size : {opened, window->minimumSizeHint()}) {
        window->resize(size);
        QCoreApplication::processEvents();
        const QStringList cut = testsupport::CutTexts(window.get());
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("at %1x%2, texts cut off: ").arg(size.width()).arg(size.height()) +
                                           cut.join(QStringLiteral("; "))));
    }
}

QTEST_MAIN(TestWindowsFit)
#include "tst_windowsfit.moc"
