// The desktop program: prepares the application, starts the interface language, then shows the
// one window for the one session, loading the file named on the command line if there is one (as
// "Open with" passes it). With --screenshots DIR it renders the main states to PNG files without a
// display instead.
#include <cstring>
#include <memory>
#include <optional>

#include <QApplication>

#include "core/l10n/Localizer.h"
#include "core/session/ToolSession.h"
#include "core/ui/AppFrame.h"
#include "core/ui/AppStyle.h"
#include "core/ui/ScreenshotTour.h"
#include "core/ui/ThemeController.h"
#include "core/update/UpdateChecker.h"
#include "tool/LedgerlintTool.h"

namespace {

const QSize kWindowSize(1280, 720);
const QPoint kWindowOrigin(10, 10);

std::optional<const char*> screenshotFolder(int argc, char** argv) {
    for (int index = 1; index + 1 < argc; ++index) {
        if (std::strcmp(argv[index], "--screenshots") == 0) return argv[index + 1];
    }
    return std::nullopt;
}

// The first argument that is not an option.
QString fileToOpen(const QStringList& arguments) {
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        if (!arguments[index].startsWith(QStringLiteral("--"))) return arguments[index];
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    const auto screenshots = screenshotFolder(argc, argv);
    if (screenshots) {
        // Pictures need no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ledgerlint"));
    prepareApplication();
    if (screenshots) {
        return renderScreenshots(QString::fromLocal8Bit(*screenshots), ledgerlintTool(),
                                 UpdateChecker::buildSetup().currentVersion);
    }

    const QString file = fileToOpen(QApplication::arguments());
    Localizer localizer;
    UpdateChecker checker;
    ThemeController theme;
    theme.followSystem();
    std::unique_ptr<ToolSession> session;
    std::unique_ptr<AppFrame> frame;
    QObject::connect(&localizer, &Localizer::ready, &application, [&] {
        if (frame) return;
        session = std::make_unique<ToolSession>(ledgerlintTool());
        frame = std::make_unique<AppFrame>(*session, localizer, checker, theme);
        frame->resize(kWindowSize);
        frame->move(kWindowOrigin);
        frame->show();
        if (!file.isEmpty()) frame->openFile(file);
    });
    localizer.initialize();
    return QApplication::exec();
}
