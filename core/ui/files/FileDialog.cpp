#include "core/ui/files/FileDialog.h"

#include <QFileDialog>

FileDialog& FileDialog::instance() {
    static FileDialog dialog;
    return dialog;
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& filter) {
    if (auto answer = takeNextFileName()) return *answer;
    return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& title, const QString& proposedName) {
    if (auto answer = takeNextFileName()) return *answer;
    return QFileDialog::getSaveFileName(parent, title, proposedName);
}

void FileDialog::setNextFileName(const QString& fileName) { nextFileName_ = fileName; }

std::optional<QString> FileDialog::takeNextFileName() {
    std::optional<QString> answer;
    answer.swap(nextFileName_);
    return answer;
}
