#include "tool/LedgerlintTool.h"

#include "tool/ApprovalLimit.h"
#include "tool/EntryAnalysis.h"

namespace {

// Fourteen entries that show every signal but the rare poster; one line feed between lines and
// none after the last.
constexpr const char* kSample =
    "entry,date,account,description,amount,user\n"
    "JE-1001,2026-10-01,4000 Sales,October sales batch,18450.20,auto\n"
    "JE-1002,2026-10-03,6100 Rent,Office rent,5000.00,clerk_a\n"
    "JE-1003,2026-10-04,6400 Consulting,Advisory fee,9990.00,clerk_b\n"
    "JE-1004,2026-10-05,1200 Receivables,Customer adjustment,-2310.55,clerk_b\n"
    "JE-1005,2026-10-11,6400 Consulting,Advisory fee,9990.00,clerk_b\n"
    "JE-1006,2026-10-12,7300 Travel,Flights,1834.17,clerk_a\n"
    "JE-1007,2026-10-15,6100 Rent,Office rent,5000.00,clerk_a\n"
    "JE-1008,2026-10-18,6800 Misc,Year end plug,25000.00,admin\n"
    "JE-1009,2026-10-20,6200 Utilities,Electricity,712.40,auto\n"
    "JE-1010,2026-10-22,6400 Consulting,Advisory fee,4999.00,clerk_b\n"
    "JE-1011,2026-10-25,6800 Misc,Correction,-25000.00,admin\n"
    "JE-1012,2026-10-28,4000 Sales,Credit note,-1210.00,clerk_a\n"
    "JE-1013,2026-10-31,6300 Software,Licences,2389.99,auto\n"
    "JE-1014,2026-10-31,7300 Travel,Hotel,644.80,clerk_a";

OptionSpec columnOption(std::string id, std::string label, bool optional,
                        std::vector<std::string> aliases) {
    OptionSpec option;
    option.id = std::move(id);
    option.label = std::move(label);
    option.inputId = kJournalInputId;
    option.kind = OptionKind::column;
    option.optional = optional;
    option.aliases = std::move(aliases);
    return option;
}

ToolDefinition buildDefinition() {
    ToolDefinition tool;
    tool.id = "ledgerlint";
    tool.title = "Ledgerlint";
    tool.tagline = "Find the journal entries an auditor would question";
    tool.description =
        "Load a general ledger or journal export. Every entry is tested for round amounts, entries "
        "just under approval limits, weekend postings, sensitive wording, duplicates, outliers and "
        "rare posters, plus a Benford's law test.";
    tool.runLabel = "Test entries";
    tool.resultsLabel = "Results";
    tool.icon = "checklist";
    tool.inputs.push_back({kJournalInputId, "Journal or GL export", "CSV or XLSX with one row per entry line",
                           kSample});
    tool.options.push_back(columnOption(kAmountOptionId, "Amount", false, {"amount", "debit", "value", "net"}));
    tool.options.push_back(columnOption(kDateOptionId, "Posting date", true, {"date", "posting date", "posted"}));
    tool.options.push_back(columnOption(kAccountOptionId, "Account", true, {"account", "gl account", "ledger"}));
    tool.options.push_back(
        columnOption(kDescriptionOptionId, "Description", true, {"description", "memo", "narration", "text"}));
    tool.options.push_back(
        columnOption(kPosterOptionId, "Posted by", true, {"user", "posted by", "created by", "preparer"}));
    tool.options.push_back(
        columnOption(kEntryNumberOptionId, "Entry number", true, {"entry", "journal", "je", "document", "id"}));
    OptionSpec threshold;
    threshold.id = kApprovalLimitOptionId;
    threshold.label = "Approval limit";
    threshold.hint = "Entries within 5% below it are flagged";
    threshold.defaultValue = "5000";
    threshold.kind = OptionKind::number;
    threshold.valueUsed = approvalLimitUsed;
    tool.options.push_back(std::move(threshold));
    tool.analyze = analyzeEntries;
    return tool;
}

}  // namespace

const ToolDefinition& ledgerlintTool() {
    static const ToolDefinition tool = buildDefinition();
    return tool;
}
