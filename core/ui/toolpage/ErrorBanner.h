// The session's last load or run problem on the main screen: a box tinted with the bad colour,
// an error icon and the sentence, untranslated. Hidden while there is none.
#pragma once

#include <QFrame>

class QLabel;
class ToolSession;

class ErrorBanner : public QFrame {
    Q_OBJECT

public:
    explicit ErrorBanner(ToolSession& session, QWidget* parent = nullptr);

    void refresh();

private:
    ToolSession& session_;
    QLabel* text_;
};
