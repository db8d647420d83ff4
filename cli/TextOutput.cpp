#include "cli/TextOutput.h"

#include "cli/TerminalText.h"

std::string readableSummary(const ToolDefinition& tool, const SourceTable& table,
                            const ValuesById& values, const AnalysisResult& result) {
    const auto valueOf = [&](const std::string& id) {
        const auto found = values.find(id);
        return found == values.end() ? std::string() : found->second;
    };
    std::string out = "File: " + terminalSafe(table.fileName());
    if (table.sheetName()) out += " (sheet \"" + terminalSafe(*table.sheetName()) + "\")";
    out += ", " + std::to_string(table.rowCount()) + " data rows\n";
    out += "Columns:\n";
    for (const auto& option : tool.options) {
        const std::string value = terminalSafe(valueOf(option.id));
        if (option.kind == OptionKind::column)
            out += "  " + option.label + " (" + option.id + "): " + (value.empty() ? "(none)" : value) + "\n";
        else
            out += "  " + option.label + " (" + option.id + "): " + value + "\n";
    }
    out += "Metrics:\n";
    for (const auto& metric : result.metrics)
        out += "  " + metric.label + ": " + terminalSafe(metric.value) + "\n";
    out += "Summary: " + terminalSafe(result.summary) + "\n";
    out += "Findings (" + std::to_string(result.findings.size()) + "):\n";
    for (const auto& finding : result.findings) {
        out += "  [" + std::string(severityName(finding.severity)) + "] " + terminalSafe(finding.title);
        if (finding.amount) out += "  " + terminalSafe(*finding.amount);
        out += "\n      " + terminalSafe(finding.detail) + "\n";
    }
    return out;
}
