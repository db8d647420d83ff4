/*
 * Shows an update button only while the checker knows a newer version, and a dialog that hands the
 * installer address to the system. The button asks the shared checker about its product and reads
 * the result again at each finished signal, so its visibility follows the checker's state and no
 * copy is kept. A click builds a fresh dialog, which takes its message and address from the
 * checker at that moment.
 */
#include "core/ui/frame/UpdateButton.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/l10n/Localizer.h"
#include "core/update/UpdateChecker.h"
#include "core/ui/widgets/Label.h"

namespace {

constexpr int kDialogWidth = 420;  // logical pixels

}  // namespace

UpdateButton::UpdateButton(UpdateChecker& checker, const QString& productId, QWidget* parent)
    : QPushButton(translate("Update"), parent), checker_(checker), productId_(productId) {
    setObjectName("updateButton");
    setProperty("kind", "update");
    connect(this, &QPushButton::clicked, this, &UpdateButton::showDialog);
    // Connected before check() below, so a result that arrives during that call is not missed.
    connect(&checker_, &UpdateChecker::finished, this, &UpdateButton::refresh);
    checker_.check(productId_);
    // Hides the button while there is no result; a new child would otherwise appear together with
    // its parent.
    refresh();
}

void UpdateButton::refresh() { setVisible(checker_.latestVersion(productId_).has_value()); }

void UpdateButton::showDialog() {
    // On the heap, because open() returns at once and the dialog has to outlive this call.
    auto* dialog = new UpdateDialog(checker_, productId_, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

UpdateDialog::UpdateDialog(const UpdateChecker& checker, const QString& productId, QWidget* parent)
    : QDialog(parent) {
    setObjectName("updateDialog");
    setWindowTitle(translate("Update available"));
    setMinimumWidth(kDialogWidth);

    QLabel* title = makeLabel(windowTitle(), "updateTitle", "sectionTitle", this);
    QLabel* message = makeLabel(checker.updateMessage(productId), "updateMessage", nullptr, this);
    auto* later = new QPushButton(translate("Later"), this);
    later->setObjectName("laterButton");
    later->setProperty("kind", "text");
    auto* download = new QPushButton(translate("Download update"), this);
    download->setObjectName("downloadButton");
    download->setProperty("kind", "filled");
    download->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(later);
    buttons->addWidget(download);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    layout->addWidget(title);
    layout->addWidget(message);
    layout->addLayout(buttons);

    connect(later, &QPushButton::clicked, this, &QDialog::reject);
    // The address is copied into the handler when the dialog is built, so the click no longer
    // needs the checker.
    connect(download, &QPushButton::clicked, this, [this, installer = checker.installerUrl(productId)] {
        accept();
        // Whether the browser opens is not examined: a failure shows nothing.
        QDesktopServices::openUrl(installer);
    });
}
