// Takes the pictures of the README on the simulated stand: the main window with a unit chosen, a
// manual test window with live read-outs, and an automatic test that has finished, each as the
// bench's 1280x800 screen shows it, in the language of the environment.
// Usage: orv_screenshots <folder>; the files are named <window>_<language>.png.

#include "app/mainwindow.h"
#include "app/startup.h"
#include "framework/autotestdialog.h"
#include "framework/autotester.h"
#include "framework/standartinfodialog.h"
#include "framework/unitregistry.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtDebug>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const QSize kScreen(1280, 800);

// Lets the window and its stand thread work for up to the given time, or until done() holds.
void Wait(int ms, const std::function<bool()>& done = [] { return false; })
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && !done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

bool Save(QWidget* window, const QString& path)
{
    // A window larger than the screen would be cut by it: the picture shows only what fits.
    window->resize(window->size().boundedTo(kScreen));
    Wait(200);
    const bool ok = window->grab().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "could not write", qPrintable(QDir::toNativeSeparators(path)));
    return ok;
}

QAction* CatalogueEntry(QWidget* window, const QString& unit)
{
    auto* menu = window->findChild<QMenu*>(QStringLiteral("UnitMenu"));
    for (QAction* group : menu->actions()) {
        if (group->menu() == nullptr)
            continue;
        for (QAction* entry : group->menu()->actions()) {
            if (entry->data().toString() == unit)
                return entry;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    startup::RegisterResources();
    startup::ExtendLibraryPaths();
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: orv_screenshots <folder>\n");
        return 2;
    }
    // Fresh settings, so that the pictures show the program as first started and the technician's
    // own settings stay as they are.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    startup::RegisterIntegerTypeNames();
    const auto translators = startup::InstallTranslators();
    startup::NameApplication();
    startup::ApplyLook();
    startup::RegisterUnitPackages();

    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const QString language = QLocale().name().left(2) == QLatin1String("ru") ? QStringLiteral("ru") : QStringLiteral("en");
    auto path = [&](const char* name) { return folder.filePath(QLatin1String(name) + QLatin1Char('_') + language + QStringLiteral(".png")); };
    bool ok = true;

    {
        MainWindow window(nullptr);
        window.show();
        window.findChild<QLineEdit*>(QStringLiteral("lineEdit_serialNumber"))->setText(QStringLiteral("1001"));
        if (QAction* entry = CatalogueEntry(&window, QStringLiteral("BGARN22")))
            entry->trigger();
        ok = Save(&window, path("main_window")) && ok;
    }
    {
        std::unique_ptr<StandartInfoDialog> window(CreateUnitDialog(QStringLiteral("BHUMRA3"), 3, 1002, 12, nullptr));
        if (window) {
            window->show();
            Wait(3000);
            ok = Save(window.get(), path("manual_window")) && ok;
        } else {
            ok = false;
        }
    }
    {
        AutoTestDialog window(QStringLiteral("TROVA1"), QStringLiteral("1000"), QString(), QString(), {}, {}, nullptr);
        window.show();
        Wait(120000, [&window] { return window.Tester() == nullptr || window.Tester()->isFinished(); });
        Wait(300);
        ok = Save(&window, path("automatic_test")) && ok;
    }
    return ok ? 0 : 1;
}
