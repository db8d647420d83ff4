// The working side of the program: the tool's heading and description, one card per input slot,
// the option fields, the last problem, the busy indicator, the run button and the privacy note,
// in one scrolling column. Everything it shows comes from the tool definition and the session.
// A problem reported by a load or run scrolls the page to the error banner, which keeps its place
// under the options.
#pragma once

#include <functional>
#include <vector>

#include <QPointer>
#include <QScrollArea>

class ErrorBanner;
class WorkProgressLine;
class InputCard;
class OptionCard;
class QProgressBar;
class QPushButton;
class ToolSession;

class ToolPage : public QScrollArea {
    Q_OBJECT

public:
    // `onRun` is the frame's run action, called by the run button.
    ToolPage(ToolSession& session, std::function<void()> onRun, QWidget* parent = nullptr);

    const std::vector<InputCard*>& inputCards() const { return inputCards_; }
    // The card under `position` (in this page's coordinates), else the first one.
    InputCard* inputCardAt(const QPoint& position) const;
    QPushButton* runButton() const { return runButton_; }
    QPushButton* resultsButton() const { return resultsButton_; }
    // Where the results button leads while the results are not beside the page; none hides it.
    // It shows whenever the session holds a result.
    void setResultsAction(std::function<void()> openResults);

    void refresh();

private:
    void revealErrorBanner();

    ToolSession& session_;
    std::vector<InputCard*> inputCards_;
    OptionCard* optionCard_;
    ErrorBanner* errorBanner_;
    QProgressBar* busyIndicator_;
    WorkProgressLine* workProgress_;
    QPushButton* runButton_;
    QPushButton* resultsButton_;
    std::function<void()> openResults_;
    // Where Qt moved the focus when the run button that had it was disabled for the work.
    QPointer<QWidget> focusLeftRun_;
    // Cancel was pressed: once the work has stopped, the keyboard goes to the run button, or to the
    // file button when there is nothing to run.
    bool focusAfterCancel_ = false;
};
