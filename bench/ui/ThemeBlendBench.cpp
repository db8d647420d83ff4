// One step of a theme blend, as the window meets it: the whole program's frame at 1280 x 720 with
// the sample's result on screen, switched between light and dark BLENDS times. For every step of
// every blend it times what the step costs on the UI thread: from the theme controller's signal
// to the window painted again. Prints the median, minimum and maximum over all steps.
// Usage: ledgerlint_theme_bench [BLENDS]   (offscreen)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <QApplication>

#include "bench/ui/UiBenchTiming.h"
#include "core/l10n/Localizer.h"
#include "core/session/ToolSession.h"
#include "core/ui/frame/AppFrame.h"
#include "core/ui/look/AppStyle.h"
#include "core/ui/look/ThemeController.h"
#include "core/update/UpdateChecker.h"
#include "tool/LedgerlintTool.h"

using namespace ui_bench;

namespace {

constexpr int kDefaultBlends = 20;
constexpr int kWaitMs = 10000;
const QSize kWindowSize(1280, 720);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    prepareApplication();
    const int blends = argc > 1 ? std::max(1, std::atoi(argv[1])) : kDefaultBlends;

    Localizer::Sources sources;
    sources.systemLanguages = [] { return QStringList{QStringLiteral("en")}; };
    sources.keepsSettings = false;
    Localizer localizer(sources);
    bool ready = false;
    QObject::connect(&localizer, &Localizer::ready, [&ready] { ready = true; });
    localizer.initialize();
    // Nothing listens on port 9 of this machine: the update check leaves nothing.
    UpdateChecker checker({QUrl(QStringLiteral("http://127.0.0.1:9/downloads/")), QStringLiteral("0"),
                           std::chrono::seconds(1)});
    ThemeController theme;
    theme.setDark(false, false);
    ToolSession session(ledgerlintTool());
    if (!spinUntil([&] { return ready; }, kWaitMs)) return 1;

    // Connected before the frame's own handler, so the step's time starts ahead of it.
    Clock::time_point stepStart;
    QObject::connect(&theme, &ThemeController::themeChanged, [&] { stepStart = Clock::now(); });
    AppFrame frame(session, localizer, checker, theme);
    std::vector<double> steps;
    QObject::connect(&theme, &ThemeController::themeChanged, [&] {
        frame.repaint();
        steps.push_back(millisecondsSince(stepStart));
    });
    frame.resize(kWindowSize);
    frame.show();
    session.loadSample();
    if (!spinUntil([&] { return !session.busy() && !session.inputs().empty(); }, kWaitMs)) return 1;
    frame.run();
    if (!spinUntil([&] { return !session.busy() && session.result(); }, kWaitMs)) {
        std::fprintf(stderr, "the sample did not run\n");
        return 1;
    }
    steps.clear();

    for (int blend = 0; blend < blends; ++blend) {
        const bool dark = blend % 2 == 0;
        theme.setDark(dark);
        const QColor target = (dark ? darkTheme() : lightTheme()).window;
        if (!spinUntil([&] { return ThemeController::current().window == target; }, kWaitMs)) {
            std::fprintf(stderr, "the blend did not end\n");
            return 1;
        }
    }
    std::printf("%d blends, %zu steps: median %.2f ms  min %.2f  max %.2f\n", blends, steps.size(), median(steps),
                *std::min_element(steps.begin(), steps.end()), *std::max_element(steps.begin(), steps.end()));
    return 0;
}
