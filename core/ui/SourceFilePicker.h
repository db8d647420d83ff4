// Choosing an input file: the open dialog, the size check before anything is read, and the read.
// A file dropped on the window goes through the same check and read.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <QString>

class QWidget;

struct PickedFile {
    QString name;  // without its folder
    std::string bytes;
};

// The file at `path`. Fails with ImportError when the file system reports more than `maxBytes`;
// nothing when the file cannot be read (removed or locked after it was chosen).
std::optional<PickedFile> readPickedFile(const QString& path, std::size_t maxBytes);

// The open dialog, one filter for the tables the program reads, then readPickedFile; nothing when
// the user cancels.
std::optional<PickedFile> pickSourceFile(QWidget* parent, std::size_t maxBytes);
