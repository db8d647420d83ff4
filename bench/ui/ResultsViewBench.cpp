// The results view under a large result, as an auditor meets it: a 200,000-row journal is loaded,
// then "Test entries" is pressed several times with the last result on screen, and the severity
// chips are switched. Prints medians of
//   run    - from the run's start to the first metric card painted,
//   alone  - the analysis of the same tables on this thread (the yardstick in the same run),
//   chip   - from a chip's click to the window painted again,
//   sort   - from a sort of the flagged table by amount (up, down, off) to the window painted again,
//   search - from a search typed (and emptied) to the window painted again.
// A journal past the written limits is tested in full.
// Usage: ledgerlint_ui_bench FILE [RUNS]   (offscreen; FILE such as gl_200k.csv)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "bench/ui/UiBenchTiming.h"
#include "core/session/ToolSession.h"
#include "core/ui/look/AppStyle.h"
#include "core/ui/results/ResultsView.h"
#include "core/ui/look/ThemeController.h"
#include "tool/LedgerlintTool.h"

using namespace ui_bench;

namespace {

constexpr int kDefaultRuns = 7;
constexpr int kWaitMs = 600000;
constexpr std::size_t kAmountColumn = 4;  // of the flagged table
// The results side of a 1280 x 720 window in the wide layout.
const QSize kResultsSize(839, 660);

// Notes when a widget of the given name is painted.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QString name) : name_(std::move(name)) { qApp->installEventFilter(this); }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->objectName() == name_) painted = true;
        return false;
    }

private:
    QString name_;
};

void printFigures(const char* name, const std::vector<double>& values) {
    std::printf("%-6s median %8.1f ms  min %8.1f  max %8.1f  (%zu)\n", name, median(values),
                *std::min_element(values.begin(), values.end()), *std::max_element(values.begin(), values.end()),
                values.size());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    prepareApplication();
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [RUNS]\n", argv[0]);
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : kDefaultRuns;
    std::ifstream file(argv[1], std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    if (!file) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }

    ToolSession session(ledgerlintTool());
    QWidget window;
    window.setObjectName("appFrame");
    window.setPalette(paletteFor(ThemeController::current()));
    applyAppStyle(window);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ResultsView(session, &window));
    window.resize(kResultsSize);
    window.show();

    session.loadInput(kJournalInputId, bytes.str(), argv[1]);
    if (!spinUntil([&] { return !session.busy(); }, kWaitMs)) return 1;
    // A journal past the written limits is tested in full, as the user would choose.
    if (session.canTestAllRows()) {
        session.testAllRows();
        if (!spinUntil([&] { return !session.busy(); }, kWaitMs)) return 1;
    }
    if (session.inputs().empty()) {
        std::fprintf(stderr, "the file did not load: %s\n", session.error().value_or("").c_str());
        return 1;
    }

    std::vector<double> run, alone, chip, sort, search;
    // From a change of the session to the window painted again.
    const auto repainted = [&](const std::function<void()>& change) {
        const auto start = Clock::now();
        change();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        window.repaint();
        return millisecondsSince(start);
    };
    for (int round = 0; round < runs; ++round) {
        const auto analysisStart = Clock::now();
        const AnalysisResult result = session.tool().analyze(session.inputs(), session.values(), nullptr);
        alone.push_back(millisecondsSince(analysisStart));

        PaintWatch cards(QStringLiteral("metricCard"));
        const auto start = Clock::now();
        session.run();
        if (!spinUntil([&] { return !session.busy() && session.result() && cards.painted; }, kWaitMs)) {
            std::fprintf(stderr, "the run did not finish\n");
            return 1;
        }
        run.push_back(millisecondsSince(start));

        for (const char* name : {"chip-high", "chip-medium", "chip-medium"}) {
            auto* button = window.findChild<QPushButton*>(QString::fromLatin1(name));
            if (!button) {
                std::fprintf(stderr, "no %s\n", name);
                return 1;
            }
            const auto clicked = Clock::now();
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            window.repaint();
            chip.push_back(millisecondsSince(clicked));
        }
        // The flagged table: by amount up and down, back to its own order; a search and its end.
        for (int click = 0; click < 3; ++click) sort.push_back(repainted([&] { session.sortTable(kAmountColumn); }));
        search.push_back(repainted([&] { session.setSearch("plug"); }));
        search.push_back(repainted([&] { session.setSearch(""); }));
    }
    std::printf("%s, %zu findings, %zu flagged rows\n", argv[1], session.result()->findings.size(),
                session.result()->tables.front().rowCount());
    printFigures("run", run);
    printFigures("alone", alone);
    printFigures("chip", chip);
    printFigures("sort", sort);
    printFigures("search", search);
    return 0;
}
