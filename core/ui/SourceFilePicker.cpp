#include "core/ui/SourceFilePicker.h"

#include <QFile>
#include <QFileInfo>

#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"
#include "core/l10n/Localizer.h"
#include "core/ui/FileDialog.h"

namespace {

const QString kTablePatterns = QStringLiteral(" (*.csv *.tsv *.txt *.xlsx)");

}  // namespace

std::optional<PickedFile> readPickedFile(const QString& path, std::size_t maxBytes) {
    QFile file(path);
    const QFileInfo info(path);
    // A size that cannot be read skips the check; the reader checks the bytes again.
    if (info.exists() && static_cast<std::size_t>(info.size()) > maxBytes) {
        throw ImportError(fileTooLargeMessage(maxBytes));
    }
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte past the limit is enough for the reader to refuse a file that grew since.
    const QByteArray bytes = file.read(static_cast<qint64>(maxBytes) + 1);
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return PickedFile{info.fileName(), bytes.toStdString()};
}

std::optional<PickedFile> pickSourceFile(QWidget* parent, std::size_t maxBytes) {
    const QString path = FileDialog::instance().getOpenFileName(parent, translate("Table files") + kTablePatterns);
    if (path.isEmpty()) return std::nullopt;
    return readPickedFile(path, maxBytes);
}
