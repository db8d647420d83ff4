// A workbook read reports its progress and stops when it is cancelled.
#include <string>

#include <gtest/gtest.h>

#include "CraftedZip.h"
#include "core/import/WorkbookReader.h"
#include "core/import/XlsxArchive.h"
#include "core/session/WorkProgress.h"

namespace {

// More rows than one report's worth, stored: the whole population takes the part in runs of 1 MiB.
constexpr std::size_t kRows = WorkProgress::kLinesPerReport + 5000;

std::string workbookOfManyRows() {
    std::string rows = "<row><c t=\"inlineStr\"><is><t>amount</t></is></c></row>";
    for (std::size_t i = 0; i < kRows; ++i) rows.append("<row><c><v>").append(std::to_string(i)).append("</v></c></row>");
    return crafted::zipBytes(crafted::workbookEntries(rows));
}

constexpr ReadScope kScopes[] = {ReadScope::withinLimits, ReadScope::wholePopulation};

}  // namespace

TEST(WorkbookProgress, ReportsTheWorksheetsBytesAndRows) {
    const std::string bytes = workbookOfManyRows();
    for (const ReadScope scope : kScopes) {
        SCOPED_TRACE(static_cast<int>(scope));
        WorkProgress progress;
        const SourceTable table = readWorkbookTable(bytes, "w.xlsx", scope, &progress);
        ASSERT_EQ(table.rowCount(), kRows);
        XlsxArchive archive = openArchive(bytes);
        const std::size_t partBytes = requireEntry(archive, "xl/worksheets/sheet1.xml").size();
        EXPECT_EQ(progress.stage(), WorkStage::reading);
        EXPECT_EQ(progress.total(), partBytes);
        EXPECT_EQ(progress.done(), partBytes);
        EXPECT_GE(progress.lines(), WorkProgress::kLinesPerReport);
    }
}

TEST(WorkbookProgress, ACancelledReadStopsWithWorkCancelled) {
    const std::string bytes = workbookOfManyRows();
    for (const ReadScope scope : kScopes) {
        SCOPED_TRACE(static_cast<int>(scope));
        WorkProgress cancelledBefore;
        cancelledBefore.cancel();
        EXPECT_THROW(readWorkbookTable(bytes, "w.xlsx", scope, &cancelledBefore), WorkCancelled);

        // Cancelled while the rows come: the read ends at the next report, long before the last row.
        WorkProgress progress;
        XlsxArchive archive = openArchive(bytes, scope);
        std::size_t rowsSeen = 0;
        EXPECT_THROW(readFirstWorksheet(
                         archive,
                         [&](const std::vector<PlacedCell>&) {
                             if (++rowsSeen == 10) progress.cancel();
                         },
                         {}, scope, &progress),
                     WorkCancelled);
        EXPECT_GE(rowsSeen, 10u);
        EXPECT_LE(rowsSeen, WorkProgress::kLinesPerReport);
    }
}
