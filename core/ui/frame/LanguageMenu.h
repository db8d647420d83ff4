// The top bar's language button: a menu of the seventeen languages in their own names, the
// current one checked. Choosing one switches the interface and saves the choice. Until
// localization has started, an empty element takes its place.
#pragma once

#include <QToolButton>

class Localizer;

class LanguageMenu : public QToolButton {
    Q_OBJECT

public:
    explicit LanguageMenu(Localizer& localizer, QWidget* parent = nullptr);

    void refresh();

private:
    Localizer& localizer_;
};
