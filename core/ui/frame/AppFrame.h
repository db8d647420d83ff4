// The root of the interface: the window's title, theme and language; the home screen in its wide
// or narrow layout; the results page of the narrow layout; the transient bar. A change of
// language rebuilds everything inside it and leaves the session as it is.
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/ui/frame/ResultsPage.h"

class HomeScreen;
class Localizer;
class QStackedWidget;
class ThemeController;
class ToolSession;
class TransientBar;
class UpdateChecker;

class AppFrame : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideFromWidth = 980;  // logical pixels

    AppFrame(ToolSession& session, Localizer& localizer, UpdateChecker& checker, ThemeController& theme,
             QWidget* parent = nullptr);

    HomeScreen* home() const { return home_; }
    // The results page while it is open over the home screen; null otherwise.
    ResultsPage* resultsPage() const { return resultsPage_; }
    TransientBar* transientBar() const { return transientBar_; }

    // The run button's action: runs, and in the narrow layout opens the results page once a new
    // result is stored, if the home screen is still shown.
    void run();
    void openResultsPage();
    void closeResultsPage();
    // Loads the file at `path` into the first input, exactly as if chosen (a file given on the
    // command line, as desktops do for "Open with").
    void openFile(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void rebuild();
    void applyTheme();
    void chooseFile();
    void runFromKeyboard();

    ToolSession& session_;
    Localizer& localizer_;
    UpdateChecker& checker_;
    QStackedWidget* stack_;
    HomeScreen* home_ = nullptr;
    QPointer<ResultsPage> resultsPage_;
    TransientBar* transientBar_;
};
