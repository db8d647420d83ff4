// The platform's file dialogs behind one object whose next answer a test can set: the dialog is
// then not shown and the answer is taken once.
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
    // replaced and starts where the platform's dialog starts.
    QString getSaveFileName(QWidget* parent, const QString& title, const QString& proposedName);

    // The next dialog answers `fileName` without showing; an empty name answers as a cancel.
    void setNextFileName(const QString& fileName);

private:
    std::optional<QString> takeNextFileName();

    std::optional<QString> nextFileName_;
};
