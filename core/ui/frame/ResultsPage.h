// The results on their own page, opened over the home screen after a successful run in a narrow
// window: a bar with the back control and the title "Results", and the results view.
#pragma once

#include <QWidget>

class ResultsView;
class ToolSession;

class ResultsPage : public QWidget {
    Q_OBJECT

public:
    explicit ResultsPage(ToolSession& session, QWidget* parent = nullptr);

    ResultsView* resultsView() const { return resultsView_; }

signals:
    void backRequested();

private:
    ResultsView* resultsView_;
};
