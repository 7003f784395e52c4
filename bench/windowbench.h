#pragma once
// The start every window benchmark shares: the tries' environment (bench/repeatedtries.h), an X display
// of the benchmark's own (Xvfb; ORV_X_DISPLAY=0 runs offscreen instead, where what the window system
// delivers is not part of the figure), and the application at 96 dpi, so that windows have the size
// they have at the bench.

#include "bench/repeatedtries.h"
#include "tests/support/xdisplay.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace benchtries {

class WindowBench
{
public:
    // program: the benchmark's name, for its messages. Ok() says whether the display is up; the
    // application exists once it is.
    WindowBench(const char* program, int& argc, char** argv)
    {
        DefaultEnvironment();
        if (qgetenv("ORV_X_DISPLAY") == "0") {
            qunsetenv("ORV_X_DISPLAY");
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        display = std::make_unique<testsupport::XDisplayRun>();
        if (!display->Error().isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", program, qPrintable(display->Error()));
            return;
        }
        app = std::make_unique<QApplication>(argc, argv);
        app->setAttribute(Qt::AA_Use96Dpi, true);
    }

    bool Ok() const { return app != nullptr; }

private:
    std::unique_ptr<testsupport::XDisplayRun> display;
    std::unique_ptr<QApplication> app;
};

} // namespace benchtries
