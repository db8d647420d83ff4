// One finding: a dot in its severity's colour, the title (translated, semi-bold), the detail
// below it (translated) and the amount at the far end when there is one.
#pragma once

#include <QFrame>

#include "core/results/AnalysisResult.h"

class FindingCard : public QFrame {
    Q_OBJECT

public:
    explicit FindingCard(const Finding& finding, QWidget* parent = nullptr);
};
