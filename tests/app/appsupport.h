#pragma once
// Shared set-up of the application shell tests: isolated settings, a chosen locale, the program's
// own start-up steps, and answering the modal dialogs that the windows open.

#include "framework/settingsscope.h"
#include "app/startup.h"
#include "tests/support/xdisplay.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

namespace apptest {

// Clears every key of the program's settings scope (inside the isolated folder).
inline void ClearSettings()
{
    QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication)).clear();
}

inline QVariant StoredValue(const char* key)
{
    return QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
        .value(QLatin1String(key));
}

inline bool HasKey(const char* key)
{
    return QSettings(QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication))
        .contains(QLatin1String(key));
}

// Runs act on the next modal dialog as soon as it is open (polled from the event loop, so it also
// works inside a nested exec()). Gives up after timeoutMs; the caller's check then fails.
inline void WhenModal(std::function<void(QWidget*)> act, int timeoutMs = 10000)
{
    auto* timer = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && clock->elapsed() < timeoutMs)
            return;
        timer->stop();
        timer->deleteLater();
        delete clock;
        if (modal != nullptr)
            act(modal);
    });
    timer->start(10);
}

// Closes the next modal dialog, keeping its window title and text for the caller.
struct SeenDialog {
    QString title;
    QString text;
    QString className;
    bool seen = false;
};

inline std::shared_ptr<SeenDialog> CloseNextModal(int timeoutMs = 10000)
{
    auto seen = std::make_shared<SeenDialog>();
    WhenModal(
        [seen](QWidget* modal) {
            seen->seen = true;
            seen->title = modal->windowTitle();
            seen->className = QLatin1String(modal->metaObject()->className());
            seen->text = modal->property("text").toString();
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        },
        timeoutMs);
    return seen;
}

// Every Russian catalogue of the program, installed while it lives: a test of an English process
// that has rows in both languages makes its windows after this.
class RussianCatalogues
{
public:
    RussianCatalogues()
    {
        const QDir folder(QStringLiteral(":/translations"));
        for (const QString& name : folder.entryList({QStringLiteral("*_ru.qm")})) {
            auto catalogue = std::make_unique<QTranslator>();
            if (catalogue->load(folder.filePath(name)) && QCoreApplication::installTranslator(catalogue.get()))
                catalogues.push_back(std::move(catalogue));
        }
    }
    int Count() const { return static_cast<int>(catalogues.size()); }

private:
    std::vector<std::unique_ptr<QTranslator>> catalogues;
};

// The program's start-up, for one test process: settings in a folder of their own, the given
// locale, resources, type names, translators, names and look.
class AppFixture
{
public:
    AppFixture(int& argc, char** argv, const char* locale)
    {
        qputenv("LC_ALL", locale);
        qputenv("LANG", locale);
        qputenv("LANGUAGE", QByteArray(locale).left(2));
        // Before the application exists, so that no settings object can see the real folder.
        qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, configDir.path());
        startup::RegisterResources();
        startup::ExtendLibraryPaths();
        app = std::make_unique<QApplication>(argc, argv);
        startup::RegisterIntegerTypeNames();
        translators = startup::InstallTranslators();
        startup::NameApplication();
        startup::ApplyLook();
        startup::RegisterUnitPackages();
    }

    QString ConfigPath() const { return configDir.path(); }
    int InstalledTranslators() const { return static_cast<int>(translators.size()); }

private:
    QTemporaryDir configDir;
    std::unique_ptr<QApplication> app;
    std::vector<std::unique_ptr<QTranslator>> translators;
};

} // namespace apptest

// A test main that starts the application the way the program does, under the given locale; on an X
// display of its own where the run asks for one (tests/support/xdisplay.h).
#define ORV_APP_TEST_MAIN(TestObject, locale)                                                       \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        testsupport::XDisplayRun display;                                                          \
        apptest::AppFixture fixture(argc, argv, locale);                                           \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return display.Run(test, argc, argv);                                                      \
    }
