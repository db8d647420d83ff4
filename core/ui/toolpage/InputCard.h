// One input slot on the main screen: its number or a check mark, its label, the loaded file (or
// the hint), and the button that chooses a file. A chosen or dropped file above the size limit is
// told in the transient bar, which offers to test all its rows, and does not reach the session
// otherwise; any other is read on the session's worker, so a large file does not hold up the window.
#pragma once

#include <QFrame>

#include "core/import/ReadScope.h"
#include "core/session/ToolDefinition.h"

class ElidedLabel;
class QLabel;
class QPushButton;
class ToolSession;

class InputCard : public QFrame {
    Q_OBJECT

public:
    InputCard(ToolSession& session, int number, const InputSpec& slot, QWidget* parent = nullptr);

    const InputSpec& slot() const { return slot_; }
    QPushButton* chooseButton() const { return chooseButton_; }

    // Opens the file dialog for this slot.
    void chooseFile();
    // Loads the file at `path` as if it had been chosen in the dialog.
    void loadFile(const QString& path);
    void refresh();

private:
    void intake(const QString& path, ReadScope scope);

    ToolSession& session_;
    const InputSpec& slot_;
    QLabel* badge_;
    QLabel* title_;
    ElidedLabel* subtitle_;
    QPushButton* chooseButton_;
};
