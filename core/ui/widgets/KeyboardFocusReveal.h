// A control reached with Tab comes into view in every scrolling pane around it. Qt scrolls only
// the pane the Tab key started from, so moving into the other pane of the wide layout left the
// focused control out of sight.
#pragma once

#include <QObject>

class KeyboardFocusReveal : public QObject {
public:
    // Watches the focus of the widgets under `root`; lives as its child.
    static void install(QWidget& root);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyboardFocusReveal(QWidget& root);

    QWidget& root_;
};
