#include "core/ui/files/SourceFilePicker.h"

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
    if (static_cast<std::size_t>(info.size()) > maxBytes) throw ImportError(fileTooLargeMessage(maxBytes));
    return PickedFile{path, info.fileName()};
}

std::optional<std::string> readPickedBytes(const QString& path, std::size_t maxBytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QByteArray bytes = file.read(static_cast<qint64>(maxBytes) + 1);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes.toStdString();
}

std::optional<PickedFile> pickSourceFile(QWidget* parent, std::size_t maxBytes) {
    const QString path = FileDialog::instance().getOpenFileName(parent, translate("Table files") + kTablePatterns);
    if (path.isEmpty()) return std::nullopt;
    return checkPickedFile(path, maxBytes);
}
