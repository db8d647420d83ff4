// The bar above the home screen: the tool's emblem, its title and "by <maker>", the update
// button, the language menu and the tool actions "Sample" and "Start over", each its own
// control in the wide layout and gathered in one "More" menu in the narrow one.
#pragma once

#include <QFrame>

class Localizer;
class QPushButton;
class QToolButton;
class ToolSession;
class UpdateChecker;

// The maker's name in the title, the by-line and the window title; never translated.
inline constexpr char kMakerName[] = "morvane";

class TopBar : public QFrame {
    Q_OBJECT

public:
    TopBar(ToolSession& session, Localizer& localizer, UpdateChecker& checker, QWidget* parent = nullptr);

    void setWideLayout(bool wide);

private:
    QPushButton* sampleButton_;
    QToolButton* startOverButton_;
    QToolButton* moreButton_;
};
