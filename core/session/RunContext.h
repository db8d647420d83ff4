// What a run's details say beyond what the analysis knows: the input files, how each column was
// chosen, the options as typed and as used, the program and the time of the run.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/session/ColumnMapping.h"
#include "core/session/ToolDefinition.h"

// An instant and the UTC offset it is written with.
struct RunTime {
    std::chrono::sys_seconds utc;
    std::chrono::minutes utcOffset{0};

    // The clock, in the user's time zone.
    static RunTime now();
    std::chrono::year_month_day localDate() const;
};

// ISO 8601 with the offset: "2026-10-31T14:05:09+01:00".
std::string formatRunTime(const RunTime& time);
// The same form, or with "Z" for UTC; none for anything else.
std::optional<RunTime> parseRunTime(std::string_view text);

struct RunContext {
    OriginsById origins;  // column options; one without an entry is written without its origin
    std::string programVersion;
    RunTime time;
};

// Writes the inputs and the settings of the result's run details.
void describeRun(const ToolDefinition& tool, const TablesById& tables, const ValuesById& values,
                 const RunContext& context, RunDetails& details);
