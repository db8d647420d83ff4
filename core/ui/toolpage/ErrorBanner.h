// The session's last load or run problem on the main screen: a box tinted with the bad colour,
// an error icon and the sentence, untranslated, under the name of the file it is about (the card
// above may still show the previous file), and for the refusals a user can work around, what to
// do next; a file refused for its size or rows only can be tested in full from here. Hidden while
// there is none.
#pragma once

#include <QFrame>

class QLabel;
class QPushButton;
class ToolSession;

class ErrorBanner : public QFrame {
    Q_OBJECT

public:
    explicit ErrorBanner(ToolSession& session, QWidget* parent = nullptr);

    void refresh();

private:
    ToolSession& session_;
    QLabel* file_;
    QLabel* text_;
    QLabel* nextStep_;
    QPushButton* testAllRows_;
};
