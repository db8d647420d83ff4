// A part whose parse runs out of memory is reported as such, never as an invalid part.
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "CraftedZip.h"
#include "core/import/ChunkedPart.h"
#include "core/import/MarkupScan.h"
#include "core/import/WorkbookXml.h"

namespace {

std::size_t bytesLeft = 0;

void* scarceAllocate(std::size_t size) {
    if (size > bytesLeft) return nullptr;
    bytesLeft -= size;
    return std::malloc(size);
}

// The parser's allocations fail, while this lives, once they would take more than `budget` bytes
// in all.
class ScarceParserMemory {
public:
    explicit ScarceParserMemory(std::size_t budget)
        : allocate_(pugi::get_memory_allocation_function()), deallocate_(pugi::get_memory_deallocation_function()) {
        bytesLeft = budget;
        pugi::set_memory_management_functions(scarceAllocate, std::free);
    }
    ~ScarceParserMemory() { pugi::set_memory_management_functions(allocate_, deallocate_); }

private:
    pugi::allocation_function allocate_;
    pugi::deallocation_function deallocate_;
};

}  // namespace

TEST(PartParseMemory, AWholePartThatRunsOutOfMemoryRaisesBadAlloc) {
    const std::string part = crafted::worksheetXml("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");
    const ScarceParserMemory scarce(0);
    EXPECT_THROW(parseWorkbookPart(part, "first worksheet"), std::bad_alloc);
}

TEST(PartParseMemory, APieceThatRunsOutOfMemoryRaisesBadAlloc) {
    // The outline's few nodes fit in the budget; a piece's tens of thousands of cells do not.
    std::string rows;
    for (int r = 1; r <= 64; ++r) {
        rows += "<row>";
        for (int c = 0; c < 1024; ++c) rows += "<c/>";
        rows += "</row>";
    }
    const std::string part = crafted::worksheetXml(rows);
    ASSERT_EQ(scanMarkup(part, "sheetData", "row").containers.size(), 1u);
    const ScarceParserMemory scarce(kPieceBytes);
    EXPECT_THROW(forEachElementInPart(part, "first worksheet", "sheetData", "row",
                                      [](pugi::xml_node, ElementWalker&) { return WalkNext::into; }),
                 std::bad_alloc);
}
