// The findings of a result: the heading, the severity chips, the first 300 findings that pass
// the filter as cards, and a note when more pass. Hidden when the result has no finding.
#pragma once

#include <memory>
#include <optional>

#include <QWidget>

#include "core/results/AnalysisResult.h"

class FindingsList;
class QLabel;
class ToolSession;

class FindingsSection : public QWidget {
    Q_OBJECT

public:
    explicit FindingsSection(ToolSession& session, QWidget* parent = nullptr);

    void refresh();

private:
    ToolSession& session_;
    FindingsList* list_;
    QLabel* note_;
    std::shared_ptr<const AnalysisResult> shown_;
    std::optional<Severity> shownFilter_;
};
