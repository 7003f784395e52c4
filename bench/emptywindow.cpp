// The yardstick of the start-up benchmark: an empty Qt window of the main window's minimum size, started
// and reported the same way as the program (see bench_startup.cpp), with nothing of the program in it.
#include "app/startupprobe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setMinimumSize(640, 480);
    window.show();
    startupprobe::ReportWhenShown(window);
    return app.exec();
}
