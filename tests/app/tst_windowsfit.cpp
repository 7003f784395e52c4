// Every window of the program opens within what its screen shows, in both languages: the manual
// test window of every unit in the registry, the main window, both firmware loaders, the self test
// and the automatic test window. With its frame (a title bar) the window fits the screen's
// available area; its status row and its Close button stand in view outside any scrolled part. On
// the bench's 1280x800 screen it also shows its content whole, without scroll bars and with none of
// its labels, buttons or combo entries cut off. A manual window leaves no slot named for a control
// of its form unconnected (Qt's "No matching signal for on_..." warning). Run on a virtual X display
// of the bench's 1280x800 (the "benchscreen" run), each window is checked as it opened there; on the
// test platform's smaller screen, as fitted once more to the bench's room. A dialog sizes itself for
// the screen of the window it opens over, where it will show, not for the screen where it stood
// before it was placed.
#include "tests/app/appsupport.h"

#include "app/mainwindow.h"
#include "framework/autotestdialog.h"
#include "framework/look.h"
#include "framework/standartinfodialog.h"
#include "framework/switchoffnotice.h"
#include "framework/unitregistry.h"
#include "loaders/dialogbdm.h"
#include "loaders/dialogcan.h"
#include "selftest/selftestdialog.h"
#include "stand/orv_exception.h"
#include "standsim/defaultscenario.h"
#include "tests/support/shard.h"
#include "tests/support/standsim.h"
#include "tests/support/textsfit.h"
#include "tests/support/windowfit.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>
#include <QTranslator>
#include <QtTest>

#include <memory>
#include <tuple>
#include <vector>

namespace {

// The longest status a manual window shows: its switch-off failed, with the stand error of the module of
// the longest name and the widest numbers, in the language loaded now.
QString LongestStatus()
{
    QString longestName;
    int address = 1;
    for (int candidate = 1; candidate <= 6; ++candidate) {
        if (ORV_Exception::ModuleName(candidate).size() > longestName.size()) {
            longestName = ORV_Exception::ModuleName(candidate);
            address = candidate;
        }
    }
    const uint8_t data[2] = {255, 255};
    ORV_Exception error(255, uint8_t(address), data);
    return switchoffnotice::SwitchOffFailedText(error.Description());
}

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

// Every Russian catalogue of the program, installed while it lives.
class Russian
{
public:
    Russian()
    {
        const QDir folder(QStringLiteral(":/translations"));
        for (const QString& name : folder.entryList({QStringLiteral("*_ru.qm")})) {
            auto catalogue = std::make_unique<QTranslator>();
            if (catalogue->load(folder.filePath(name)) && QCoreApplication::installTranslator(catalogue.get()))
                catalogues.push_back(std::move(catalogue));
        }
    }
    int Count() const { return int(catalogues.size()); }

private:
    std::vector<std::unique_ptr<QTranslator>> catalogues;
};

// The windows that are not unit windows.
const char* const kMainWindow = "main window";
const char* const kBdmLoader = "BDM loader";
const char* const kCanLoader = "CAN loader";
const char* const kSelfTest = "self test";
const char* const kAutomaticTest = "automatic test";

uint ModelOf(const QString& unit)
{
    uint model = 0;
    for (const QChar c : unit) {
        if (c.isDigit())
            model = model * 10 + uint(c.digitValue());
    }
    return model;
}

} // namespace

class TestWindowsFit : public QObject
{
    Q_OBJECT

private slots:
    void init() { QVERIFY(testsupport::OpenStand()); }

    void windowFitsTheScreen_data();
    void windowFitsTheScreen();
    void dialogFitsTheScreenOfItsParent_data();
    void dialogFitsTheScreenOfItsParent();
    void dialogFitsTheRoomOfItsParentsScreen_data();
    void dialogFitsTheRoomOfItsParentsScreen();

private:
    // Makes the window of the row; the status row's widget names go to status.
    std::unique_ptr<QWidget> Make(const QString& window, uint serial, uint nodeId, QStringList* status);

    // Qt's warnings of slots named for controls that the form lacks, while a unit window was made.
    QStringList unmatched;
};

void TestWindowsFit::windowFitsTheScreen_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<uint>("serial");
    QTest::addColumn<uint>("nodeId");
    QTest::addColumn<bool>("russian");
    // A manual window is checked once more with its longest status in the status row.
    QTest::addColumn<bool>("longestStatus");
    QList<std::tuple<QString, uint, uint>> windows;
    for (const char* other : {kMainWindow, kBdmLoader, kCanLoader, kSelfTest, kAutomaticTest})
        windows.append({QLatin1String(other), 0u, 0u});
    const QJsonArray units = QJsonDocument::fromJson(kDefaultScenario).object().value("units").toArray();
    for (const QJsonValue& value : units) {
        const QJsonObject unit = value.toObject();
        const QString name = unit.value("deviceName").toString();
        // Only the windows this build has.
        const DialogEntry* entry = FindDialogEntry(name);
        if (entry == nullptr || (entry->create == nullptr && entry->createWithText == nullptr))
            continue;
        windows.append({name, uint(unit.value("serial").toInt()), uint(unit.value("nodeId").toInt())});
    }
    // A unit window takes a while to build (some forms decode large pictures): the windows run as
    // several tests side by side.
    int group = 0;
    for (const auto& [name, serial, nodeId] : windows) {
        if (!testsupport::InThisShard(group++))
            continue;
        const bool manual = serial != 0;
        for (bool russian : {false, true}) {
            const QString tag = name + QLatin1String(russian ? " ru" : " en");
            QTest::newRow(qPrintable(tag)) << name << serial << nodeId << russian << false;
            if (manual)
                QTest::newRow(qPrintable(tag + QLatin1String(", switch-off failed")))
                    << name << serial << nodeId << russian << true;
        }
    }
}

std::unique_ptr<QWidget> TestWindowsFit::Make(const QString& window, uint serial, uint nodeId, QStringList* status)
{
    if (window == QLatin1String(kMainWindow)) {
        apptest::ClearSettings();
        *status = QStringList{QStringLiteral("statusBar")};
        return std::make_unique<MainWindow>(nullptr);
    }
    if (window == QLatin1String(kBdmLoader) || window == QLatin1String(kCanLoader)) {
        *status = QStringList{QStringLiteral("statusBar")};
        if (window == QLatin1String(kBdmLoader))
            return std::make_unique<DialogBDM>(QString(), QString(), nullptr);
        return std::make_unique<DialogCAN>(QString(), QString(), nullptr);
    }
    if (window == QLatin1String(kSelfTest)) {
        // Its progress bar shows only while a check runs; the Close button is its status row.
        *status = QStringList();
        return std::make_unique<SelfTestDialog>(nullptr);
    }
    if (window == QLatin1String(kAutomaticTest)) {
        // A unit without a tester: the window shows its error line at once and starts nothing.
        *status = QStringList{QStringLiteral("ProgressBar"), QStringLiteral("SaveReportButton"),
                              QStringLiteral("ShowReportButton")};
        return std::make_unique<AutoTestDialog>(QStringLiteral("BGARN22"), QStringLiteral("1001"), QString(), QString(),
                                                QList<bool>(), QList<bool>(), AutoTestDialog::TesterFactory(), nullptr);
    }
    // The status row of a manual window: the lamp and the last error (lamps of the unit's own
    // outputs may scroll).
    *status = QStringList{QStringLiteral("LedIndicator"), QStringLiteral("ErrLabel")};
    gWarnings.clear();
    gPreviousHandler = qInstallMessageHandler(KeepWarnings);
    std::unique_ptr<QWidget> made(CreateUnitDialog(window, ModelOf(window), serial, nodeId, nullptr));
    qInstallMessageHandler(gPreviousHandler);
    unmatched = gWarnings.filter(QStringLiteral("No matching signal"));
    return made;
}

void TestWindowsFit::windowFitsTheScreen()
{
    QFETCH(QString, window);
    QFETCH(uint, serial);
    QFETCH(uint, nodeId);
    QFETCH(bool, russian);
    QFETCH(bool, longestStatus);

    std::unique_ptr<Russian> language;
    if (russian) {
        language = std::make_unique<Russian>();
        QVERIFY(language->Count() > 0);
    }
    QStringList statusNames;
    unmatched.clear();
    std::unique_ptr<QWidget> shown = Make(window, serial, nodeId, &statusNames);
    const QString status = LongestStatus();
    language.reset();
    QVERIFY(shown != nullptr);
    QVERIFY2(unmatched.isEmpty(), qPrintable(unmatched.join(QStringLiteral("; "))));
    QList<QWidget*> kept = testsupport::CloseButtons(shown.get());
    for (const QString& name : statusNames) {
        QWidget* widget = shown->findChild<QWidget*>(name);
        QVERIFY2(widget != nullptr, qPrintable(name));
        kept << widget;
    }
    QVERIFY(!kept.isEmpty());

    shown->show();
    QVERIFY(QTest::qWaitForWindowExposed(shown.get()));
    QCoreApplication::processEvents();
    if (longestStatus) {
        // Said while the window is open, as a failed "ВЫКЛ" says it.
        auto* row = shown->findChild<QLabel*>(QStringLiteral("ErrLabel"));
        QVERIFY(row != nullptr);
        look::SetStatusText(row, status);
        QCoreApplication::processEvents();
    }
    const QRect available = shown->screen()->availableGeometry();
    const QRect bench = testsupport::BenchScreen();
    // On a screen of the bench's size (the test run on a virtual X display of 1280x800) the window
    // is checked as it opened there. On the test platform's smaller screen it is checked for that
    // screen, and then fitted once more to the bench's room, which stands in for an opening there.
    const bool onBenchScreen = available.size() == bench.size();
    if (!onBenchScreen) {
        // Its content scrolls where it needs more than the screen's room, so that the window with
        // its frame stays within the available area and its status row and Close button in view.
        // The main window and the CAN loader have their Close or Exit button among the content
        // (nothing can scroll apart from it): they open no smaller than their least size.
        const QSize room = look::RoomInside(available, testsupport::FrameOf(shown.get()));
        const QSize least = shown->minimumSizeHint();
        const QSize largest = room.expandedTo(least);
        QVERIFY2(shown->width() <= largest.width() && shown->height() <= largest.height(),
                 qPrintable(QStringLiteral("%1x%2 for a room of %3x%4")
                                .arg(shown->width())
                                .arg(shown->height())
                                .arg(room.width())
                                .arg(room.height())));
        const bool leastFits = least.width() <= room.width() && least.height() <= room.height();
        if (window != QLatin1String(kMainWindow) && window != QLatin1String(kCanLoader))
            QVERIFY2(leastFits, qPrintable(QStringLiteral("its least size is %1x%2").arg(least.width()).arg(least.height())));
        if (leastFits) {
            const QString outside = testsupport::OutsideArea(shown.get(), available);
            QVERIFY2(outside.isEmpty(), qPrintable(outside));
            const QStringList out = testsupport::OutOfView(shown.get(), kept);
            QVERIFY2(out.isEmpty(), qPrintable(out.join(QStringLiteral("; "))));
        }
        look::FitToRoom(shown.get(), testsupport::BenchRoom(shown.get()));
        QCoreApplication::processEvents();
    } else {
        // Opened on the bench's screen, the window needed no scrolled part that its form lacks.
        QVERIFY2(shown->findChild<QWidget*>(QStringLiteral("scrolledContent")) == nullptr,
                 "the content was moved into a scrolled part");
    }

    // On the bench's screen: within 1280x770, its content whole without scroll bars, no text cut
    // off at the size it opens with and at the smallest the technician can make it.
    const QSize opened = shown->size();
    qInfo("%s opens at %dx%d on the bench's screen%s", QTest::currentDataTag(), opened.width(), opened.height(),
          onBenchScreen ? "" : " (fitted again)");
    const QString outsideBench = testsupport::OutsideArea(shown.get(), bench);
    QVERIFY2(outsideBench.isEmpty(), qPrintable(outsideBench));
    const QStringList out = testsupport::OutOfView(shown.get(), kept);
    QVERIFY2(out.isEmpty(), qPrintable(out.join(QStringLiteral("; "))));
    if (longestStatus) {
        // The window that stands as tall as the screen lends its scrolled part's height to the
        // status's second line: the rest is the plain row's.
        const QStringList cut = testsupport::CutTexts(shown.get());
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("texts cut off: ") + cut.join(QStringLiteral("; "))));
        // The line wraps at the window's width, not in a column as wide as "Last error: none." was
        // (230 to 330 px): it takes its row but for what stands beside it.
        auto* row = shown->findChild<QLabel*>(QStringLiteral("ErrLabel"));
        QVERIFY2(row->width() * 4 >= shown->width() * 3,
                 qPrintable(QStringLiteral("the last error takes %1 px of a %2 px window").arg(row->width()).arg(shown->width())));
        return;
    }
    const QStringList bars = testsupport::ScrollBarsShown(shown.get());
    QVERIFY2(bars.isEmpty(), qPrintable(QStringLiteral("scroll bars: ") + bars.join(QStringLiteral("; "))));
    for (const QSize size : {opened, shown->minimumSizeHint()}) {
        shown->resize(size);
        QCoreApplication::processEvents();
        const QStringList cut = testsupport::CutTexts(shown.get());
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("at %1x%2, texts cut off: ").arg(size.width()).arg(size.height()) +
                                           cut.join(QStringLiteral("; "))));
    }
}

void TestWindowsFit::dialogFitsTheScreenOfItsParent_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("holder"); // the window whose screen it shows on
    QTest::newRow("dialog over a window") << "dialog over main" << "main";
    QTest::newRow("dialog over a widget of a window") << "dialog over a field of main" << "main";
    QTest::newRow("dialog placed by the program") << "placed dialog over main" << "placed dialog over main";
    QTest::newRow("dialog without a parent") << "dialog" << "dialog";
    QTest::newRow("window over a window") << "window over main" << "window over main";
    QTest::newRow("widget of a dialog over a window") << "field of dialog over main" << "main";
}

void TestWindowsFit::dialogFitsTheScreenOfItsParent()
{
    QFETCH(QString, window);
    QFETCH(QString, holder);

    // The main window stands away from where a new window stands before it is placed.
    QWidget main;
    main.setObjectName(QStringLiteral("main"));
    main.resize(400, 300);
    main.move(300, 200);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* field = new QLineEdit(&main);
    QWidget* parent = window.contains(QLatin1String("over a field")) ? field
                      : window.contains(QLatin1String("over main"))  ? &main
                                                                     : nullptr;
    std::unique_ptr<QWidget> made;
    if (window.startsWith(QLatin1String("window")))
        made = std::make_unique<QWidget>(parent, Qt::Window);
    else
        made = std::make_unique<QDialog>(parent);
    made->setObjectName(window.startsWith(QLatin1String("field of ")) ? window.mid(9) : window);
    QWidget* asked = made.get();
    if (window.startsWith(QLatin1String("field of ")))
        asked = new QLineEdit(made.get());
    if (window.startsWith(QLatin1String("placed")))
        made->move(20, 20);
    made->resize(200, 100);
    look::FitOnFirstShow(made.get());

    QCOMPARE(look::ScreenHolder(asked)->objectName(), holder);
    QCOMPARE(look::ScreenToShowOn(asked), look::ScreenHolder(asked)->screen());
    // Opened, it fits the room of that screen, and stays on it.
    made->show();
    QVERIFY(QTest::qWaitForWindowExposed(made.get()));
    QScreen* screen = look::ScreenHolder(made.get())->screen();
    QCOMPARE(made->screen(), screen);
    const QString outside = testsupport::OutsideArea(made.get(), screen->availableGeometry());
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

void TestWindowsFit::dialogFitsTheRoomOfItsParentsScreen_data()
{
    // The screen of the window the dialog opens over, by its place in Qt's list; the first is the
    // primary one, where a dialog stands before it is placed.
    QTest::addColumn<int>("parentScreen");
    QTest::newRow("parent on the second, smaller screen") << 1;
    QTest::newRow("parent on the primary screen") << 0;
}

void TestWindowsFit::dialogFitsTheRoomOfItsParentsScreen()
{
    QFETCH(int, parentScreen);
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2 || screens.at(0)->availableGeometry().size() == screens.at(1)->availableGeometry().size())
        QSKIP("needs two screens of different sizes (the app_windowsfit_twoscreens run)");
    QScreen* const screen = screens.at(parentScreen);

    QWidget main;
    main.resize(300, 200);
    main.winId(); // makes its native window, whose screen is then set
    main.windowHandle()->setScreen(screen);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    QCOMPARE(main.screen(), screen);

    // More content than either screen shows: the dialog takes the whole room of its screen and scrolls.
    QDialog dialog(&main);
    auto* scroll = new QScrollArea(&dialog);
    auto* content = new QWidget;
    content->setMinimumSize(1400, 900);
    scroll->setWidget(content);
    (new QVBoxLayout(&dialog))->addWidget(scroll);
    look::FitOnFirstShow(&dialog);

    QCOMPARE(look::ScreenToShowOn(&dialog), screen);
    QCOMPARE(look::WindowRoom(&dialog), look::RoomInside(screen->availableGeometry(), look::FrameOf(&dialog)));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.screen(), screen);
    const QString outside = testsupport::OutsideArea(&dialog, screen->availableGeometry());
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    // It took the room there, not a smaller screen's.
    const QSize framed = dialog.size().grownBy(look::FrameOf(&dialog));
    QVERIFY2(framed.height() > screen->availableGeometry().height() - 60,
             qPrintable(QStringLiteral("%1x%2 on %3x%4").arg(framed.width()).arg(framed.height())
                            .arg(screen->availableGeometry().width()).arg(screen->availableGeometry().height())));
}

ORV_APP_TEST_MAIN(TestWindowsFit, "en_US.UTF-8")
#include "tst_windowsfit.moc"
