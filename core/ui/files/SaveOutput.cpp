#include "core/ui/files/SaveOutput.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QUrl>
#include <QWidget>

#include "core/l10n/Localizer.h"
#include "core/results/CsvExport.h"
#include "core/results/HtmlReport.h"
#include "core/session/RunInBackground.h"
#include "core/session/ToolDefinition.h"
#include "core/ui/files/FileDialog.h"
#include "core/ui/frame/TransientBar.h"
#include "core/ui/widgets/UiText.h"

namespace {

// Shown untranslated, like the confirmations.
QString writeFailedMessage(const QString& fileName) {
    return QStringLiteral("Could not save %1. Choose a folder you can write to and try again.").arg(fileName);
}

// QSaveFile writes beside the target and renames on commit: a failed write never leaves a
// truncated file in place of the old one.
bool writeAtomically(const QString& path, const std::string& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

}  // namespace

void saveOutputFile(QWidget* view, const QString& proposedName, std::function<std::string()> makeText,
                    const QString& savedMessage) {
    const QPointer<QWidget> guard(view);
    const QString path = FileDialog::instance().getSaveFileName(view, translate("Save File"), proposedName);
    if (path.isEmpty() || !guard) return;

    runInBackground(
        view, [path, makeText = std::move(makeText)] { return writeAtomically(path, makeText()); },
        [view, path, savedMessage](BackgroundOutcome<bool> outcome) {
            bool written = false;
            try {
                written = outcome.take();
            } catch (...) {
                written = false;
            }
            if (!view->isVisible()) return;
            if (TransientBar* bar = TransientBar::of(view)) {
                if (!written) {
                    bar->showMessage(writeFailedMessage(QFileInfo(path).fileName()));
                    return;
                }
                // The path is the one the user just chose in the save dialog.
                const QUrl file = QUrl::fromLocalFile(path);
                const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
                bar->showMessage(savedMessage, {{translate("Open"), [file] { QDesktopServices::openUrl(file); }},
                                                {translate("Open folder"), [folder] { QDesktopServices::openUrl(folder); }}});
            }
        });
}

void exportCsv(QWidget* view, const ToolDefinition& tool, std::shared_ptr<const AnalysisResult> result,
               std::size_t tableIndex) {
    const ResultTable& table = result->tables.at(tableIndex);
    saveOutputFile(
        view, toQString(csvFileName(tool.id, table.title())),
        [result, tableIndex] { return csvText(result->tables[tableIndex]); }, toQString(csvSavedMessage(table.title())));
}

void saveReport(QWidget* view, const ToolDefinition& tool, std::shared_ptr<const AnalysisResult> result) {
    saveOutputFile(
        view, toQString(reportFileName(tool.id)), [result, title = tool.title] { return reportHtml(*result, title); },
        toQString(kReportSavedMessage));
}
