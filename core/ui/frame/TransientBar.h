// A short message at the bottom of the window, over the content, for four seconds: the save
// confirmations, a save that failed, a chosen file above the size limit.
#pragma once

#include <chrono>

#include <QFrame>
#include <QTimer>

class QLabel;

class TransientBar : public QFrame {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kShownFor{4000};

    // A child of `window`, kept at its bottom edge.
    explicit TransientBar(QWidget* window);

    // The bar of the window that holds `widget`; null when that window has none.
    static TransientBar* of(const QWidget* widget);

    // Replaces any message on show and starts the four seconds anew.
    void showMessage(const QString& message);
    QString message() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QLabel* text_;
    QTimer hideTimer_;
};
