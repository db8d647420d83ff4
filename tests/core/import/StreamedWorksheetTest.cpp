// Worksheet parts that expand past the entry limit: refused within the limits as today, read in
// full in the whole population as they are expanded, and a bomb costs time but bounded memory.
// Linux only: the parts are compressed with zlib, and the heap is measured through glibc.
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "CraftedZip.h"
#include "ZlibReference.h"
#include "core/import/ImportError.h"
#include "core/import/WorkbookReader.h"
#include "core/import/XlsxArchive.h"

namespace {

std::atomic<std::size_t> liveHeapBytes{0};
std::atomic<std::size_t> peakHeapBytes{0};

void* countedAllocate(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) return nullptr;
    const std::size_t live = liveHeapBytes += malloc_usable_size(block);
    std::size_t peak = peakHeapBytes.load();
    while (live > peak && !peakHeapBytes.compare_exchange_weak(peak, live)) {
    }
    return block;
}

void countedFree(void* block) {
    if (!block) return;
    liveHeapBytes -= malloc_usable_size(block);
    std::free(block);
}

// The most heap, above what was live when it began, that was live at once while it lived: every
// allocation of the program and of the XML parser counts.
class HeapPeak {
public:
    HeapPeak()
        : allocate_(pugi::get_memory_allocation_function()), deallocate_(pugi::get_memory_deallocation_function()),
          start_(liveHeapBytes.load()) {
        peakHeapBytes = start_;
        pugi::set_memory_management_functions(countedAllocate, countedFree);
    }
    ~HeapPeak() { pugi::set_memory_management_functions(allocate_, deallocate_); }
    std::size_t aboveStart() const { return peakHeapBytes.load() - start_; }

private:
    pugi::allocation_function allocate_;
    pugi::deallocation_function deallocate_;
    std::size_t start_;
};

// A workbook whose worksheet is `sheet`, deflated by zlib, declaring `declaredSize` bytes.
std::string workbookOf(const std::string& sheet, std::uint32_t declaredSize) {
    std::vector<crafted::Entry> entries = crafted::workbookEntries("");
    entries.back() = crafted::entryOf("xl/worksheets/sheet1.xml", zlibDeflate(sheet, ZlibSettings{1}), 8, declaredSize);
    return crafted::zipBytes(entries);
}

std::string repeated(std::string_view unit, std::size_t count) {
    std::string text;
    text.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i) text.append(unit);
    return text;
}

constexpr const char* kHeaderAndOneRow =
    "<row><c t=\"inlineStr\"><is><t>entry</t></is></c><c t=\"inlineStr\"><is><t>amount</t></is></c></row>"
    "<row><c t=\"inlineStr\"><is><t>JE-1</t></is></c><c><v>12.5</v></c></row>";

// Within the limits a part that expands past one entry's bound is refused, in a way the whole
// population lifts.
void expectRefusedWithinTheLimits(const std::string& bytes) {
    try {
        readWorkbookTable(bytes, "w.xlsx");
        ADD_FAILURE() << "read within the limits";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.message(), "An XLSX archive entry expands beyond the safe limit.");
        EXPECT_TRUE(error.isPastWrittenLimits());
    }
}

}  // namespace

void* operator new(std::size_t size) {
    void* block = countedAllocate(size);
    if (!block) throw std::bad_alloc();
    return block;
}
void operator delete(void* block) noexcept { countedFree(block); }
void operator delete(void* block, std::size_t) noexcept { countedFree(block); }

TEST(StreamedWorksheet, APartPastTheEntryLimitReadsInFullAndIsRefusedWithinTheLimits) {
    constexpr std::size_t kRows = 480000;
    std::string rows = "<row><c t=\"inlineStr\"><is><t>entry</t></is></c><c t=\"inlineStr\"><is><t>amount</t></is></c></row>";
    for (std::size_t i = 0; i < kRows; ++i)
        rows.append("<row><c t=\"inlineStr\"><is><t>JE-").append(std::to_string(i))
            .append("</t></is></c><c><v>").append(std::to_string(i)).append(".25</v></c></row>");
    const std::string sheet = crafted::worksheetXml(rows);
    ASSERT_GT(sheet.size(), kMaxEntryBytes);
    // Declared truly, the part is refused at opening; declared small, once it expands too far.
    for (const std::uint32_t declared : {static_cast<std::uint32_t>(sheet.size()), std::uint32_t{1000}}) {
        SCOPED_TRACE(declared);
        const std::string bytes = workbookOf(sheet, declared);
        expectRefusedWithinTheLimits(bytes);
        const SourceTable table = readWorkbookTable(bytes, "w.xlsx", ReadScope::wholePopulation);
        ASSERT_EQ(table.rowCount(), kRows);
        EXPECT_EQ(table.cell(0, 0), "JE-0");
        EXPECT_EQ(table.cell(kRows - 1, 0), "JE-" + std::to_string(kRows - 1));
        EXPECT_EQ(table.cell(kRows - 1, 1), std::to_string(kRows - 1) + ".25");
    }
}

TEST(StreamedWorksheet, ABombCostsBoundedMemory) {
    // What one piece, one run of the decoder and the scan take, with room to spare: far below the
    // parts' expanded sizes (45 to 85 MiB).
    constexpr std::size_t kPiecesCap = 24 * 1024 * 1024;
    // A row that never ends is held until the bound on text held at once refuses it; growing the
    // text held may take that twice for a moment.
    constexpr std::size_t kHeldCap = 3 * kMaxEntryBytes;
    const std::string tooMuchMarkup = "This XLSX workbook contains more XML markup than can be read safely.";
    struct Case {
        const char* name;
        std::string rows;
        const char* error;  // nullptr: the header and the one row read
        std::size_t heapCap;
    };
    const Case cases[] = {
        {"endless blank rows", kHeaderAndOneRow + repeated("<row/>", 12'000'000), nullptr, kPiecesCap},
        {"endless comments", kHeaderAndOneRow + repeated("<!--x-->", 6'000'000), nullptr, kPiecesCap},
        {"rows nested deep, again and again", kHeaderAndOneRow + repeated(repeated("<row>", 200) + repeated("</row>", 200), 20'000),
         tooMuchMarkup.c_str(), kPiecesCap},
        {"one row of endless cells", kHeaderAndOneRow + ("<row>" + repeated("<c/>", 30'000'000) + "</row>"),
         "An XLSX archive entry expands beyond the safe limit.", kHeldCap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string sheet = crafted::worksheetXml(c.rows);
        ASSERT_GT(sheet.size(), 2 * kMaxEntryBytes / 3);
        const std::string bytes = workbookOf(sheet, 1000);
        std::string outcome = "read";
        std::size_t heap = 0;
        {
            const HeapPeak peak;
            try {
                const SourceTable table = readWorkbookTable(bytes, "w.xlsx", ReadScope::wholePopulation);
                EXPECT_EQ(table.rowCount(), 1u);
            } catch (const ImportError& error) {
                outcome = error.message();
            }
            heap = peak.aboveStart();
        }
        EXPECT_EQ(outcome, c.error ? c.error : "read");
        EXPECT_LT(heap, c.heapCap);
        EXPECT_LT(c.heapCap, sheet.size());
    }
}

TEST(StreamedWorksheet, SharedStringsPastTheEntryLimitReadInFull) {
    // Distinct texts, as a journal of a million rows has: more than a part held whole may take.
    constexpr std::size_t kStrings = 700000;
    const auto textOf = [](std::size_t i) { return "Invoice " + std::to_string(1000000 + i) + " for goods and services"; };
    std::string items;
    for (std::size_t i = 0; i < kStrings; ++i) items.append("<si><t>").append(textOf(i)).append("</t></si>");
    const std::string sharedStrings = crafted::sharedStringsXml(items);
    ASSERT_GT(sharedStrings.size(), kMaxEntryBytes);
    const std::string rows = "<row><c t=\"inlineStr\"><is><t>description</t></is></c></row>"
                             "<row><c t=\"s\"><v>0</v></c></row><row><c t=\"s\"><v>" + std::to_string(kStrings - 1) +
                             "</v></c></row>";
    std::vector<crafted::Entry> entries = crafted::workbookEntries(rows);
    entries.push_back(crafted::entryOf("xl/sharedStrings.xml", zlibDeflate(sharedStrings, ZlibSettings{1}), 8,
                                       static_cast<std::uint32_t>(sharedStrings.size())));
    const std::string bytes = crafted::zipBytes(entries);
    expectRefusedWithinTheLimits(bytes);
    const SourceTable table = readWorkbookTable(bytes, "w.xlsx", ReadScope::wholePopulation);
    ASSERT_EQ(table.rowCount(), 2u);
    EXPECT_EQ(table.cell(0, 0), textOf(0));
    EXPECT_EQ(table.cell(1, 0), textOf(kStrings - 1));
}
