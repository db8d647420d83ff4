// A part whose parse runs out of memory is reported as such, never as an invalid part.
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "CraftedZip.h"
#include "core/import/ChunkedPart.h"
#include "core/import/WorkbookXml.h"

namespace {

std::size_t largestGranted = 0;

void* scarceAllocate(std::size_t size) { return size > largestGranted ? nullptr : std::malloc(size); }

// The parser's allocations above `largest` bytes fail while this lives.
class ScarceParserMemory {
public:
    explicit ScarceParserMemory(std::size_t largest)
        : allocate_(pugi::get_memory_allocation_function()), deallocate_(pugi::get_memory_deallocation_function()) {
        largestGranted = largest;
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
    // The outline parses in small pages; each piece's own copy of its text is refused.
    std::string rows;
    for (int r = 1; r <= 64; ++r)
        rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"A1\" t=\"inlineStr\"><is><t>" +
                std::string(8 * 1024, 'x') + "</t></is></c></row>";
    const std::string part = crafted::worksheetXml(rows);
    ASSERT_TRUE(locateContainer(part, "sheetData", "row").has_value());
    const ScarceParserMemory scarce(kPieceBytes / 2);
    EXPECT_THROW(forEachElementInPart(part, "first worksheet", "sheetData", "row",
                                      [](pugi::xml_node) { return WalkNext::into; }),
                 std::bad_alloc);
}
