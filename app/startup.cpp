#include "app/startup.h"

#include "framework/look.h"
#include "framework/settingsscope.h"
#include "platform/closequestions.h"
#include "platform/endclock.h"
#include "platform/terminatesignals.h"
#include "platform/windowthread.h"
#include "stand/log/orv_log_saver.h"
#include "stand/supplyrecord.h"

#include "units/unitpackages.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaObject>
#include <QMetaType>
#include <QStringList>
#include <QPointer>
#include <QWidget>

#include <csignal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterBundles()
{
    Q_INIT_RESOURCE(img);
    Q_INIT_RESOURCE(translations);
    Q_INIT_RESOURCE(xml);
}

namespace startup {

namespace {
// In the order of installation; only Russian files are built in.
const char* const kTranslationPrefixes[] = {
    "main_", "orv_logsaver_", "orv_reportsaver_", "qtbase_", "orv_bdm_loader_", "orv_can_loader_",
};
} // namespace

void RegisterResources()
{
    RegisterBundles();
}

void ExtendLibraryPaths()
{
    QStringList paths = QCoreApplication::libraryPaths();
    paths << QStringLiteral(".") << QStringLiteral("platforms");
    QCoreApplication::setLibraryPaths(paths);
}

void RegisterIntegerTypeNames()
{
    QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType("uint8_t"), QMetaType::UChar);
    QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType("uint16_t"), QMetaType::UShort);
    QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType("uint32_t"), QMetaType::UInt);
    QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType("int8_t"), QMetaType::SChar);
    QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType("int16_t"), QMetaType::Short);
    QMetaType::registerNormalizedTypedef(QMetaObject::normalizedType("int32_t"), QMetaType::Int);
}

std::vector<std::unique_ptr<QTranslator>> InstallTranslators()
{
    const QString locale = QLocale::system().name();
    std::vector<std::unique_ptr<QTranslator>> installed;
    bool programTranslated = false;
    for (const char* prefix : kTranslationPrefixes) {
        auto translator = std::make_unique<QTranslator>();
        const QString name = QLatin1String(prefix) + locale;
        bool loaded = translator->load(QStringLiteral(":/translations/") + name);
        if (loaded && qstrcmp(prefix, "main_") == 0)
            programTranslated = true;
        // Qt's own catalogue comes with the system's Qt rather than with the program; it is taken
        // only in a language the program itself speaks, so that dialogs never mix two languages.
        if (!loaded && programTranslated && qstrcmp(prefix, "qtbase_") == 0)
            loaded = translator->load(name, QLibraryInfo::location(QLibraryInfo::TranslationsPath));
        if (loaded && QCoreApplication::installTranslator(translator.get()))
            installed.push_back(std::move(translator));
    }
    return installed;
}

void NameApplication()
{
    QCoreApplication::setOrganizationName(QApplication::translate("QApplication", "NORDEL Technology"));
    QCoreApplication::setApplicationName(QApplication::translate("QApplication", "Unit test program"));
    QCoreApplication::setApplicationVersion(QLatin1String(kProgramVersion));
}

void RegisterUnitPackages()
{
    ::RegisterUnitPackages();
}

void ApplyLook()
{
    look::ApplyBenchLook();
}

void KeepSupplyRecord()
{
    const QSettings settings{QLatin1String(settingsscope::kOrganisation), QLatin1String(settingsscope::kApplication)};
    const QString folder = QFileInfo(settings.fileName()).absolutePath();
    QDir().mkpath(folder);
    supplyrecord::KeepOnDisk(folder + QLatin1Char('/') + QLatin1String(supplyrecord::kFileName));
}

QString SignalName(int signal)
{
    switch (signal) {
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return QStringLiteral("signal %1").arg(signal);
    }
}

std::unique_ptr<platform::TerminateSignals> CloseOnTerminateSignals(QWidget& window)
{
    // Taken until the program's very end: a request that comes once the window has gone (while the
    // held lines are written) is let pass, the end being under way.
    const QPointer<QWidget> closed(&window);
    return std::make_unique<platform::TerminateSignals>([closed](int signal) {
        qWarning("The program was asked to end (signal %d): it closes as its window's close closes it, "
                 "each question of the close answered with its safe choice.",
                 signal);
        // Nobody is there to answer, and the system kills the program a few seconds on: what runs is
        // cancelled and switched off, and the program closes with no question left up. The log's end
        // line says why it ended: the first request (a close under way, or the first signal).
        ORV_log_saver::SetEndCause(SignalName(signal));
        endclock::Requested(SignalName(signal));
        platform::closequestions::AnswerForTheSystem();
        if (closed != nullptr)
            closed->close();
    });
}

std::unique_ptr<platform::TerminateSignals> ShowMainWindow(QWidget& window)
{
    // The logs' session is the run's from here on: one start line, one end line (EndTheLog).
    ORV_log_saver::BeginRun();
    window.show();
    auto terminate = CloseOnTerminateSignals(window);
    ORV_log_saver::WriteEarlierRuns();
    return terminate;
}

void EndTheLog()
{
    // No window is left to stand still.
    windowthread::AllowWait allow("the program's end: its windows are gone");
    endclock::Phase(QStringLiteral("the windows gone, the end line next"));
    ORV_log_saver::EndRun();
    endclock::Phase(QStringLiteral("the end line written"));
    ORV_log_saver::EndHeldLines();
    endclock::Phase(QStringLiteral("the lines held back written: the program ends"));
}

} // namespace startup
