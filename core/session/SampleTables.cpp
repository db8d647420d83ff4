#include "core/session/SampleTables.h"

#include "core/import/FileIntake.h"

TablesById readSampleTables(const ToolDefinition& tool) {
    TablesById tables;
    for (const auto& input : tool.inputs) {
        tables[input.id] = std::make_shared<const SourceTable>(
            readSourceTable(input.sample, "sample-" + input.id + ".csv"));
    }
    return tables;
}
