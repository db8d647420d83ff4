// A short message at the bottom of the window, over the content, for four seconds: the save
// confirmations, a save that failed, a chosen file above the size limit. A message may offer
// actions (a saved file to open); it then stays long enough to reach them.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include <QFrame>
#include <QTimer>

class QHBoxLayout;
class QLabel;

class TransientBar : public QFrame {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kShownFor{4000};
    static constexpr std::chrono::milliseconds kShownWithActionsFor{10000};

    struct Action {
        QString text;
        std::function<void()> run;
    };

    // A child of `window`, kept at its bottom edge.
    explicit TransientBar(QWidget* window);

    // The bar of the window that holds `widget`; null when that window has none.
    static TransientBar* of(const QWidget* widget);

    // Replaces any message on show and starts its time anew. An action hides the bar.
    void showMessage(const QString& message, std::vector<Action> actions = {});
    QString message() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* text_;
    std::vector<QWidget*> actionButtons_;
    QTimer hideTimer_;
};
