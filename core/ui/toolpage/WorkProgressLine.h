// Under the busy bar while a long read or run is under way: how many lines it has come through,
// out of how many, and Cancel. Work that ends quickly never shows it.
#pragma once

#include <QElapsedTimer>
#include <QFrame>
#include <QTimer>

class QLabel;
class QPushButton;
class ToolSession;

class WorkProgressLine : public QFrame {
    Q_OBJECT

public:
    // Work shorter than this shows the busy bar only.
    static constexpr int kShownAfterMs = 400;
    static constexpr int kRefreshMs = 200;

    explicit WorkProgressLine(ToolSession& session, QWidget* parent = nullptr);

    QPushButton* cancelButton() const { return cancel_; }

private:
    void follow();
    void refresh();

    ToolSession& session_;
    QLabel* text_;
    QPushButton* cancel_;
    QElapsedTimer busyFor_;
    QTimer ticks_;
};
