#include "core/ui/results/FilterChips.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "core/session/ToolSession.h"
#include "core/ui/widgets/UiText.h"

namespace {

// "High 2": the severity's name with a capital, untranslated, and its count.
QString chipLabel(Severity severity, std::size_t count) {
    QString name = toQString(severityName(severity));
    name[0] = name[0].toUpper();
    return name + u' ' + QString::number(count);
}

}  // namespace

FilterChips::FilterChips(ToolSession& session, QWidget* parent) : QWidget(parent), session_(session) {
    setObjectName("filterChips");
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    connect(&session_, &ToolSession::changed, this, &FilterChips::refresh);
    refresh();
}

void FilterChips::refresh() {
    if (session_.result() != shown_) rebuild();
    for (const auto& [severity, chip] : chips_) chip->setChecked(session_.severityFilter() == severity);
}

void FilterChips::rebuild() {
    shown_ = session_.result();
    for (const auto& [severity, chip] : chips_) delete chip;
    chips_.clear();
    if (!shown_) return;

    std::map<Severity, std::size_t> counts;
    for (const Finding& finding : shown_->findings) ++counts[finding.severity];
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    int position = 0;
    for (const Severity severity : kAllSeverities) {
        if (!counts.contains(severity)) continue;
        auto* chip = new QPushButton(chipLabel(severity, counts[severity]), this);
        chip->setObjectName(QStringLiteral("chip-") + toQString(severityName(severity)));
        chip->setProperty("kind", "chip");
        chip->setCheckable(true);
        connect(chip, &QPushButton::clicked, this, [this, severity] { session_.toggleSeverityFilter(severity); });
        layout->insertWidget(position++, chip);
        chips_[severity] = chip;
    }
}
