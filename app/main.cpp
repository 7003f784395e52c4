// The program entry: prepares the application, shows the main window and runs until it closes.

#include "app/mainwindow.h"
#include "app/startup.h"
#include "app/startupprobe.h"
#include "platform/endclock.h"
#include "platform/terminatesignals.h"

#include <QApplication>

#include <memory>

namespace {

// The program draws no OpenGL, but Qt's X11 platform would load its GL integration anyway, and with it
// a software renderer that costs more start-up time and memory than the rest of the first window.
// Left out before the application object exists; a setting of the user's own is kept.
void LeaveOutGlIntegration()
{
    if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

} // namespace

int main(int argc, char* argv[])
{
    LeaveOutGlIntegration();
    startup::RegisterResources();
    startup::ExtendLibraryPaths();
    QApplication app(argc, argv);
    startup::RegisterIntegerTypeNames();
    // Declared before the window so that the window's texts outlive it in the right language.
    const auto translators = startup::InstallTranslators();
    startup::NameApplication();
    startup::ApplyLook();
    startup::RegisterUnitPackages();
    startup::KeepSupplyRecord();

    int code = 0;
    std::unique_ptr<platform::TerminateSignals> terminate;
    {
        MainWindow window(nullptr);
        terminate = startup::ShowMainWindow(window);
        startupprobe::ReportWhenShown(window);
        code = app.exec();
        endclock::Phase(QStringLiteral("the main window's event loop ended"));
    }
    // The window's end has ended every exchange log.
    startup::EndTheLog();
    return code;
}
