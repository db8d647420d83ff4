// The platform's file dialogs behind one object whose next answer a test can set: the dialog is
// then not shown and the answer is taken once. Both dialogs start in the folder of the file last
// chosen in either, for the rest of the run, and hand the keyboard back to the window that asked
// (without a window manager it would otherwise wait for a click).
#pragma once

#include <optional>

#include <QString>

class QWidget;

class FileDialog {
public:
    static FileDialog& instance();

    // The chosen file's path; empty when the user cancelled. No title: the platform's own.
    QString getOpenFileName(QWidget* parent, const QString& filter);
    // The chosen path; empty when the user cancelled. The dialog asks before an existing file is
    // replaced.
    QString getSaveFileName(QWidget* parent, const QString& title, const QString& proposedName);
    // Where the next dialog starts: `fileName` in the last folder used, or as given before any.
    QString startingPath(const QString& fileName = {}) const;

    // The next dialog answers `fileName` without showing; an empty name answers as a cancel.
    void setNextFileName(const QString& fileName);

private:
    std::optional<QString> takeNextFileName();
    QString answered(QWidget* parent, const QString& fileName);

    std::optional<QString> nextFileName_;
    QString lastFolder_;
};
