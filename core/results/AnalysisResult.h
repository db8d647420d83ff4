// Everything a run produces: plain data, texts ready to show, built once and never changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// In sort order: findings and filter chips follow it.
enum class Severity { high, medium, low, info };
enum class Tone { neutral, good, warn, bad };

inline constexpr Severity kAllSeverities[] = {Severity::high, Severity::medium, Severity::low,
                                              Severity::info};

std::string_view severityName(Severity severity);  // "high", "medium", "low", "info"
std::string_view toneName(Tone tone);              // "neutral", "good", "warn", "bad"

struct Metric {
    std::string label;
    std::string value;
    Tone tone = Tone::neutral;
};

struct Finding {
    Severity severity = Severity::info;
    std::string title;
    std::string detail;
    std::optional<std::string> amount;
};

// A table of texts. Cells live in one arena: a run may flag most of 200,000 rows.
class ResultTable {
public:
    // A graded table carries one severity per row (possibly none); others carry no list at all.
    ResultTable(std::string title, std::vector<std::string> columns, bool graded = false);

    const std::string& title() const { return title_; }
    const std::vector<std::string>& columns() const { return columns_; }
    std::size_t rowCount() const { return columns_.empty() ? 0 : cellEnds_.size() / columns_.size(); }
    std::string_view cell(std::size_t row, std::size_t column) const;
    std::vector<std::string> rowTexts(std::size_t row) const;
    // The bytes of all cells together, for sizing what is written from them.
    std::size_t textBytes() const { return text_.size(); }
    // One entry per row when present; the view tints a row by it.
    const std::optional<std::vector<std::optional<Severity>>>& rowSeverities() const {
        return rowSeverities_;
    }

    // Room for rows to come; a generous `textBytes` costs nothing for pages never filled.
    void reserve(std::size_t rows, std::size_t textBytes);
    // Building; a row holds exactly one text per column, and a graded table's row its severity.
    void addRow(std::initializer_list<std::string_view> cells,
                std::optional<Severity> severity = std::nullopt);

private:
    void appendCell(std::string_view text);
    void appendSeverity(std::optional<Severity> severity);

    std::string title_;
    std::vector<std::string> columns_;
    std::string text_;
    std::vector<std::uint32_t> cellEnds_;
    std::optional<std::vector<std::optional<Severity>>> rowSeverities_;
};

struct AnalysisResult {
    std::vector<Metric> metrics;
    std::string summary;
    std::vector<Finding> findings;  // most severe first
    std::vector<ResultTable> tables;
};
