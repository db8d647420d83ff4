// The top bar's update element: nothing while the check is pending or found no newer version,
// then an "Update" button in the orange accent that opens the update dialog. Its first build
// starts the check; later builds reuse the remembered one.
#pragma once

#include <QDialog>
#include <QPushButton>

class UpdateChecker;

class UpdateButton : public QPushButton {
    Q_OBJECT

public:
    UpdateButton(UpdateChecker& checker, const QString& productId, QWidget* parent = nullptr);

    // Opens the dialog; it is window-modal and deletes itself when closed.
    void showDialog();
    void refresh();

private:
    UpdateChecker& checker_;
    QString productId_;
};

// "Version 1.0.4 is ready (you have 1.0.3). ...": "Later" closes it, "Download update" closes it
// and asks the system to open the installer address in the default browser.
class UpdateDialog : public QDialog {
    Q_OBJECT

public:
    UpdateDialog(const UpdateChecker& checker, const QString& productId, QWidget* parent = nullptr);
};
