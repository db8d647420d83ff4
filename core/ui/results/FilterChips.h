// One selectable chip per severity that the findings have, in severity order, labelled with the
// severity and its count over all findings ("High 2"). A chip toggles the session's filter.
#pragma once

#include <map>
#include <memory>

#include <QWidget>

#include "core/results/AnalysisResult.h"

class QPushButton;
class ToolSession;

class FilterChips : public QWidget {
    Q_OBJECT

public:
    explicit FilterChips(ToolSession& session, QWidget* parent = nullptr);

    void refresh();

private:
    void rebuild();

    ToolSession& session_;
    std::shared_ptr<const AnalysisResult> shown_;
    std::map<Severity, QPushButton*> chips_;
};
