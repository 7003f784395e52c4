// The program entry: prepares the application, shows the main window and runs until it closes.

#include "app/mainwindow.h"
#include "app/startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    startup::RegisterResources();
    startup::ExtendLibraryPaths();
    QApplication app(argc, argv);
    startup::RegisterIntegerTypeNames();
    // Declared before the window so that the window's texts outlive it in the right language.
    const auto translators = startup::InstallTranslators();
    startup::NameApplication();
    startup::ApplyLook();
    startup::RegisterUnitPackages();

    MainWindow window(nullptr);
    window.setMinimumSize(640, 480);
    window.show();
    return app.exec();
}
