// Choosing an input file: the open dialog and the size check before anything is read. The bytes
// are read later, on the worker that also reads the table. A file dropped on the window goes
// through the same check.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include <QString>

class QWidget;

struct PickedFile {
    QString path;
    QString name;  // without its folder
};

// The file at `path`; nothing when it is not a readable file (removed or locked after it was
// chosen). Fails with ImportError when the file system reports more than `maxBytes`.
std::optional<PickedFile> checkPickedFile(const QString& path, std::size_t maxBytes);

// The file's bytes, on any thread: at most one byte past `maxBytes`, so that the reader refuses a
// file that grew since it was checked; nothing when it cannot be read (removed or locked).
std::optional<std::string> readPickedBytes(const QString& path, std::size_t maxBytes);

// The open dialog, one filter for the tables the program reads; empty when the user cancels. The
// chosen path then goes through checkPickedFile.
QString chooseSourcePath(QWidget* parent);
