// The result of the last run: the metric cards, the summary, the report and CSV buttons, the
// findings and the selected table, in one scrolling column; without a result, the empty state.
#pragma once

#include <QStackedWidget>

class QLabel;
class QPushButton;
class ToolSession;

class ResultsView : public QStackedWidget {
    Q_OBJECT

public:
    explicit ResultsView(ToolSession& session, QWidget* parent = nullptr);

    void refresh();

private:
    QWidget* createEmptyState();
    QWidget* createContent();
    void saveReport();
    void exportCsv();

    ToolSession& session_;
    QWidget* emptyState_;
    QWidget* content_;
    QLabel* summary_;
    QPushButton* reportButton_;
    QPushButton* exportCsvButton_;
};
