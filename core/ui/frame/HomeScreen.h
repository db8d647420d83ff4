// The home screen: the top bar over the main screen, with the results view beside it in a wide
// window (a 440-pixel column, a 1-pixel divider, the results filling the rest) or the main
// screen alone in a narrow one, where a button under the run button leads to the result's page. While a file is read or a run is going, a strip under the top bar
// moves, where the user looks whichever side is scrolled where.
#pragma once

#include <functional>

#include <QWidget>

class Localizer;
class QProgressBar;
class ResultsView;
class ToolPage;
class ToolSession;
class TopBar;
class UpdateChecker;

class HomeScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kToolPageWidth = 440;  // logical pixels, in the wide layout

    HomeScreen(ToolSession& session, Localizer& localizer, UpdateChecker& checker, std::function<void()> onRun,
               std::function<void()> openResults, QWidget* parent = nullptr);

    ToolPage* toolPage() const { return toolPage_; }
    ResultsView* resultsView() const { return resultsView_; }
    QProgressBar* busyStrip() const { return busyStrip_; }
    bool isWideLayout() const { return wide_; }
    void setWideLayout(bool wide);

private:
    void refresh();

    ToolSession& session_;
    TopBar* topBar_;
    QProgressBar* busyStrip_;
    ToolPage* toolPage_;
    QWidget* divider_;
    ResultsView* resultsView_;
    std::function<void()> openResults_;
    bool wide_ = true;
};
