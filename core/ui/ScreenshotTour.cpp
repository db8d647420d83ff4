#include "core/ui/ScreenshotTour.h"

#include <cstdio>
#include <functional>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "core/l10n/Localizer.h"
#include "core/session/ToolSession.h"
#include "core/ui/AppFrame.h"
#include "core/ui/ThemeController.h"
#include "core/update/UpdateChecker.h"

namespace {

constexpr int kWaitMs = 10000;
const QSize kWide(1280, 720);
const QSize kNarrow(800, 720);

// Lets posted layout and paint requests run.
void settle() {
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

template <typename Sender, typename Signal>
bool waitFor(Sender* sender, Signal signal, const std::function<bool()>& done) {
    QEventLoop loop;
    QObject::connect(sender, signal, &loop, [&] {
        if (done()) loop.quit();
    });
    QTimer::singleShot(kWaitMs, &loop, [&] { loop.exit(1); });
    return done() || loop.exec() == 0;
}

class Tour {
public:
    explicit Tour(const QString& folder) : folder_(folder) {}

    bool shoot(QWidget& window, const QSize& size, const QString& name) {
        window.resize(size);
        settle();
        const QString path = folder_.filePath(name + QStringLiteral(".png"));
        if (!window.grab().save(path)) {
            std::fprintf(stderr, "Could not write %s\n", qPrintable(path));
            return false;
        }
        std::printf("%s\n", qPrintable(path));
        return true;
    }

private:
    QDir folder_;
};

// Shows the bottom of the results column: the table and its rows.
void scrollResultsToEnd(QWidget& frame) {
    settle();
    for (auto* scroll : frame.findChildren<QScrollArea*>(QStringLiteral("resultsScroll"))) {
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    }
}

}  // namespace

int renderScreenshots(const QString& folder, const ToolDefinition& tool, const QString& version) {
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "Could not create %s\n", qPrintable(folder));
        return 1;
    }
    Localizer::Sources sources;
    sources.systemLanguages = [] { return QStringList{QStringLiteral("en")}; };
    // The tour never reads or changes the user's saved language.
    sources.keepsSettings = false;
    Localizer localizer(sources);
    bool ready = false;
    QObject::connect(&localizer, &Localizer::ready, [&ready] { ready = true; });
    localizer.initialize();
    if (!waitFor(&localizer, &Localizer::ready, [&ready] { return ready; })) return 1;

    // The update check asks a port on this machine where nothing listens: no request leaves it.
    UpdateChecker checker({QUrl(QStringLiteral("http://127.0.0.1:9/downloads/")), version, std::chrono::seconds(1)});
    ThemeController theme;
    theme.setDark(false, false);
    ToolSession session(tool);
    AppFrame frame(session, localizer, checker, theme);
    frame.show();
    Tour tour(folder);
    const auto runAndWait = [&] {
        frame.run();
        return waitFor(&session, &ToolSession::changed, [&] { return !session.busy(); }) && session.result();
    };

    bool ok = tour.shoot(frame, kWide, "01-empty");
    session.loadSample();
    ok = tour.shoot(frame, kWide, "02-sample-loaded") && ok;
    ok = runAndWait() && tour.shoot(frame, kWide, "03-results-wide") && ok;
    scrollResultsToEnd(frame);
    ok = tour.shoot(frame, kWide, "04-results-wide-table") && ok;

    frame.resize(kNarrow);
    settle();
    ok = tour.shoot(frame, kNarrow, "05-narrow-home") && ok;
    ok = runAndWait() && frame.resultsPage() && tour.shoot(frame, kNarrow, "06-narrow-results-page") && ok;
    frame.closeResultsPage();

    theme.setDark(true, false);
    ok = tour.shoot(frame, kWide, "07-dark-results-wide") && ok;
    ok = tour.shoot(frame, kNarrow, "08-dark-narrow-home") && ok;
    theme.setDark(false, false);

    localizer.setLanguage(QStringLiteral("ar"));
    settle();
    ok = tour.shoot(frame, kWide, "09-arabic-results-wide") && ok;
    ok = tour.shoot(frame, kNarrow, "10-arabic-narrow-home") && ok;
    return ok ? 0 : 1;
}
