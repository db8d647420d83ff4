#include "core/ui/files/SourceFilePicker.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"
#include "core/l10n/Localizer.h"
#include "core/ui/files/FileDialog.h"

namespace {

const QString kTablePatterns = QStringLiteral(" (*.csv *.tsv *.txt *.xlsx)");

}  // namespace

std::optional<PickedFile> checkPickedFile(const QString& path, std::size_t maxBytes) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) return std::nullopt;
    // The reader checks the bytes again, should the file grow before it is read.
    if (static_cast<std::size_t>(info.size()) > maxBytes) throw fileTooLarge(maxBytes);
    return PickedFile{path, info.fileName()};
}

std::optional<std::string> readPickedBytes(const QString& path, std::size_t maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Read straight into the text the reader takes over: past the limits a file may be gigabytes,
    // and a second copy would double them.
    std::string bytes;
    qint64 size = 0;
    bytes.resize(static_cast<std::size_t>(std::min<qint64>(file.size(), static_cast<qint64>(maxBytes))) + 1);
    while (true) {
        if (static_cast<std::size_t>(size) == bytes.size()) {
            if (bytes.size() > maxBytes) break;
            bytes.resize(std::min(2 * bytes.size(), maxBytes + 1));
        }
        const qint64 count = file.read(bytes.data() + size, static_cast<qint64>(bytes.size()) - size);
        if (count < 0) return std::nullopt;
        if (count == 0) break;
        size += count;
    }
    bytes.resize(static_cast<std::size_t>(size));
    return bytes;
}

QString chooseSourcePath(QWidget* parent) {
    return FileDialog::instance().getOpenFileName(parent, translate("Table files") + kTablePatterns);
}
