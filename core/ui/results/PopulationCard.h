// What the run read and tested, in a card under the summary: the warnings first, each beside a
// mark in the warning colour, then the population's figures as label and value, in two columns
// where the width allows and one in a narrow view. Hidden for a result that has neither.
#pragma once

#include <memory>
#include <vector>

#include <QFrame>

#include "core/results/AnalysisResult.h"

class QGridLayout;
class QLabel;
class QVBoxLayout;
class ToolSession;

class PopulationCard : public QFrame {
    Q_OBJECT

public:
    static constexpr int kTwoPairsFromWidth = 560;  // logical pixels of the card

    explicit PopulationCard(ToolSession& session, QWidget* parent = nullptr);

    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLines();

    ToolSession& session_;
    QVBoxLayout* warnings_;
    QGridLayout* lines_;
    std::shared_ptr<const AnalysisResult> shown_;
    std::vector<QWidget*> made_;
    std::vector<std::pair<QLabel*, QLabel*>> pairs_;
    int pairsPerRow_ = 0;
};
