// The rows a sorted table shows: only the first screenful is ordered, so it must be the very rows,
// in the very order, that sorting all of them would put first.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <QTest>

#include "core/ui/results/ResultSelection.h"

class TestResultSelection : public QObject {
    Q_OBJECT

private slots:
    void theShownRowsAreTheFirstOfTheWholeOrder() {
        ResultTable table("Flagged entries", {"Name", "Amount"}, false, {1});
        constexpr std::size_t kRows = 5 * kMaxShownRows;
        const std::string names[] = {"beta", "Alpha", "alpha", "gamma", ""};
        for (std::size_t row = 0; row < kRows; ++row) {
            // Few distinct values, so ties abound; every seventh row has no number.
            const double amount = row % 7 == 0 ? std::numeric_limits<double>::quiet_NaN()
                                               : static_cast<double>((row * 37) % 11) - 5;
            table.addRow({names[row % 5], std::to_string(amount)}, std::nullopt, {amount});
        }
        for (const std::size_t column : {std::size_t{0}, std::size_t{1}}) {
            for (const bool descending : {false, true}) {
                std::vector<std::size_t> expected(kRows);
                for (std::size_t row = 0; row < kRows; ++row) expected[row] = row;
                std::stable_sort(expected.begin(), expected.end(), [&](std::size_t a, std::size_t b) {
                    if (column == 1) {
                        const double x = table.number(a, 1);
                        const double y = table.number(b, 1);
                        if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
                        return descending ? y < x : x < y;
                    }
                    QString x = QString::fromStdString(std::string(table.cell(a, 0))).toLower();
                    QString y = QString::fromStdString(std::string(table.cell(b, 0))).toLower();
                    return descending ? y < x : x < y;
                });
                expected.resize(kMaxShownRows);
                const MatchingRows shown = matchingRows(table, "", TableSort{column, descending});
                QCOMPARE(shown.total, kRows);
                QCOMPARE(shown.shown, expected);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestResultSelection)
#include "TestResultSelection.moc"
