#include "core/ui/files/FileDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

FileDialog& FileDialog::instance() {
    static FileDialog dialog;
    return dialog;
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& filter) {
    if (auto answer = takeNextFileName()) return answered(nullptr, *answer);
    return answered(parent, QFileDialog::getOpenFileName(parent, QString(), startingPath(), filter));
}

QString FileDialog::getSaveFileName(QWidget* parent, const QString& title, const QString& proposedName) {
    if (auto answer = takeNextFileName()) return answered(nullptr, *answer);
    return answered(parent, QFileDialog::getSaveFileName(parent, title, startingPath(proposedName)));
}

QString FileDialog::startingPath(const QString& fileName) const {
    if (lastFolder_.isEmpty()) return fileName;
    return fileName.isEmpty() ? lastFolder_ : QDir(lastFolder_).filePath(fileName);
}

QString FileDialog::answered(QWidget* parent, const QString& fileName) {
    if (!fileName.isEmpty()) lastFolder_ = QFileInfo(fileName).absolutePath();
    if (parent) parent->window()->activateWindow();
    return fileName;
}

void FileDialog::setNextFileName(const QString& fileName) { nextFileName_ = fileName; }

std::optional<QString> FileDialog::takeNextFileName() {
    std::optional<QString> answer;
    answer.swap(nextFileName_);
    return answer;
}
