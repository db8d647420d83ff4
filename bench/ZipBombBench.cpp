// Peak memory of reading hostile workbooks. Each is built in memory and read once through the
// intake in a child process, which reports how far its resident set grew above what it held at
// the start, and the sentence it was refused with. Counters: growth_MiB (peak resident set less
// the start), input_KiB (the file); the label is the outcome.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "../tests/core/import/CraftedZip.h"
#include "core/import/FileIntake.h"
#include "core/import/ImportError.h"

namespace {

constexpr std::size_t kMiB = 1024 * 1024;

using crafted::Entry;

Entry underDeclared(std::string name, std::string deflated) {
    return crafted::entryOf(std::move(name), std::move(deflated), 8, 1000);
}

// A workbook whose parts are the usual small ones except those given.
std::string workbookWith(std::vector<Entry> parts, std::string_view rows = "<row><c><v>1</v></c></row>") {
    std::vector<Entry> entries = crafted::workbookEntries(rows);
    for (Entry& part : parts) {
        std::erase_if(entries, [&](const Entry& entry) { return entry.name == part.name; });
        entries.push_back(std::move(part));
    }
    return crafted::zipBytes(entries);
}

// `open`, `count` copies of `unit`, then `close`, deflated to kilobytes.
std::string deflatedRepeat(std::string open, std::string unit, std::size_t count, std::string close,
                           std::size_t symbolsPerBlock = SIZE_MAX) {
    return crafted::deflateRepeats({{std::move(open), 1}, {std::move(unit), count}, {std::move(close), 1}},
                                   symbolsPerBlock);
}

std::string repeated(std::string_view unit, std::size_t count) {
    std::string text;
    text.reserve(unit.size() * count);
    for (std::size_t i = 0; i < count; ++i) text.append(unit);
    return text;
}

std::string entryOverLimit() {
    return workbookWith({underDeclared("xl/worksheets/sheet1.xml", deflatedRepeat("<worksheet>", " ", 32 * kMiB, ""))});
}

std::string entryOverLimitInShortBlocks() {
    return workbookWith(
        {underDeclared("xl/worksheets/sheet1.xml", deflatedRepeat("<worksheet>", " ", 40 * kMiB, "", 1000))});
}

// Shared strings, styles and worksheet records all point at one 30 MiB local entry.
std::string overlappingEntries() {
    const Entry kernel = underDeclared("xl/sharedStrings.xml", deflatedRepeat("<sst>", " ", 30 * kMiB, "</sst>"));
    std::vector<Entry> entries = {kernel};
    for (const char* name : {"xl/styles.xml", "xl/worksheets/sheet1.xml"}) {
        Entry alias = crafted::entryOf(name, "", 8, 1000);
        alias.localHeaderOffset = 0;  // the kernel's local header, written first
        alias.compressedSize = static_cast<std::uint32_t>(kernel.data.size());
        entries.push_back(alias);
    }
    for (Entry& part : crafted::workbookEntries(""))
        if (part.name != "xl/worksheets/sheet1.xml") entries.push_back(std::move(part));
    return crafted::zipBytes(entries);
}

std::string declaredBeyond64MiB() {
    std::vector<Entry> parts;
    for (const char* name : {"a", "b", "c"}) parts.push_back(crafted::entryOf(name, "", 0, 32 * kMiB));
    return workbookWith(std::move(parts));
}

std::string tooManyEntries() {
    std::vector<Entry> parts;
    for (int i = 0; i < 4097; ++i) parts.push_back(crafted::stored("docProps/p" + std::to_string(i), ""));
    return workbookWith(std::move(parts));
}

// 12,000 cells refer to one shared string of 1 MiB.
std::string sharedStringAmplification() {
    const std::string strings = "<sst><si><t>" + std::string(kMiB, 'f') + "</t></si></sst>";
    return workbookWith({crafted::deflated("xl/sharedStrings.xml", strings)},
                        repeated("<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c></row>", 4000));
}

std::string billionLaughs() {
    std::string doctype = "<!DOCTYPE lolz [<!ENTITY lol0 \"lol\">";
    for (int i = 1; i <= 9; ++i)
        doctype += "<!ENTITY lol" + std::to_string(i) + " \"" + repeated("&lol" + std::to_string(i - 1) + ";", 10) + "\">";
    return workbookWith({crafted::deflated("xl/sharedStrings.xml", doctype + "]><sst><si><t>&lol9;</t></si></sst>")});
}

// Nodes cost the parser far more than the bytes that make them: a row of 8 million empty cells.
std::string emptyCellsInOneRow() {
    return workbookWith({underDeclared("xl/worksheets/sheet1.xml",
                                       crafted::deflateRepeats({{"<worksheet><sheetData><row>", 1},
                                                                {"<c/>", 8'000'000},
                                                                {"</row></sheetData></worksheet>", 1}}))});
}

// 8 million elements of 4 bytes fill one part; the parser would spend about 64 bytes on each.
constexpr std::size_t kSmallestElements = 8'000'000;

// One shared-strings item of 8 million empty runs.
std::string sharedStringItemOf32MiB() {
    return workbookWith({underDeclared("xl/sharedStrings.xml",
                                       deflatedRepeat("<sst><si>", "<t/>", kSmallestElements, "</si></sst>"))},
                        "<row><c t=\"s\"><v>0</v></c></row>");
}

// 8 million elements beside the rows, in the part of the worksheet that is parsed whole.
std::string worksheetOutlineOf32MiB() {
    return workbookWith({underDeclared("xl/worksheets/sheet1.xml",
                                       deflatedRepeat("<worksheet>", "<x/>", kSmallestElements,
                                                      "<sheetData><row><c><v>1</v></c></row></sheetData></worksheet>"))});
}

// The workbook and relationships parts, each just under 32 MiB of small elements.
std::string workbookAndRelationshipsOf32MiB() {
    constexpr std::size_t kElements = 8'300'000;
    return workbookWith(
        {underDeclared("xl/workbook.xml",
                       deflatedRepeat("<workbook xmlns:r=\"r\"><sheets><sheet name=\"A\" r:id=\"rId1\"/></sheets>", "<x/>",
                                      kElements, "</workbook>")),
         underDeclared("xl/_rels/workbook.xml.rels",
                       deflatedRepeat("<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>",
                                      "<x/>", kElements, "</Relationships>"))});
}

// Rows nested 250 deep around `cells` empty cells: every level reads the cells below it again.
std::string cellsInRowsNested250Deep(std::size_t cells) {
    constexpr std::size_t kDepth = 250;
    return workbookWith({underDeclared("xl/worksheets/sheet1.xml",
                                       crafted::deflateRepeats({{"<worksheet><sheetData>", 1},
                                                                {"<row>", kDepth},
                                                                {"<c/>", cells},
                                                                {"</row>", kDepth},
                                                                {"</sheetData></worksheet>", 1}}))});
}

std::string eightMillionCellsNested250Deep() { return cellsInRowsNested250Deep(kSmallestElements); }
// Within the bound of nodes one parse may hold, so only the bound of visits stops it.
std::string aMillionCellsNested250Deep() { return cellsInRowsNested250Deep(1'000'000); }

std::string deeplyNested() {
    constexpr std::size_t kDepth = 4'000'000;
    return workbookWith({underDeclared("xl/worksheets/sheet1.xml",
                                       crafted::deflateRepeats({{"<worksheet><sheetData><row>", 1},
                                                                {"<a>", kDepth},
                                                                {"</a>", kDepth},
                                                                {"</row></sheetData></worksheet>", 1}}))});
}

// Raw DEFLATE by zlib, for parts that do not repeat and so must really be compressed to fit the
// intake's 20 MiB.
std::string zlibDeflated(std::string_view text) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(text.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = static_cast<uInt>(text.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// The style sheet's one number format: a million or ten million "[" that never close.
std::string unclosedBracketsInAFormat(std::size_t brackets) {
    return workbookWith({underDeclared("xl/styles.xml",
                                       crafted::deflateRepeats({{"<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"", 1},
                                                                {"[", brackets},
                                                                {"\"/></numFmts><cellXfs><xf numFmtId=\"164\"/></cellXfs></styleSheet>", 1}}))});
}
std::string aMillionUnclosedBrackets() { return unclosedBracketsInAFormat(1'000'000); }
std::string tenMillionUnclosedBrackets() { return unclosedBracketsInAFormat(10'000'000); }

// Cells in columns A and XFD of every row: each row once stored a cell for every column between.
std::string cellsInAAndXfd(std::size_t rows) {
    std::string sheet = "<worksheet><sheetData>";
    for (std::size_t i = 0; i < rows; ++i) sheet += "<row><c r=\"A1\"><v>1</v></c><c r=\"XFD1\"><v>2</v></c></row>";
    sheet += "</sheetData></worksheet>";
    return workbookWith({underDeclared("xl/worksheets/sheet1.xml", zlibDeflated(sheet))});
}
std::string cellsInAAndXfdOn1900Rows() { return cellsInAAndXfd(1900); }
std::string cellsInAAndXfdOn200000Rows() { return cellsInAAndXfd(200'000); }

// A style sheet as large as a spreadsheet program writes: 64,000 cell formats (with alignment and
// protection), 64,000 cell style formats, 50,000 named styles.
std::string largestStyleSheet() {
    constexpr std::size_t kFormats = 64'000;
    std::string styles = "<styleSheet><numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/></numFmts><cellStyleXfs>";
    for (std::size_t i = 0; i < kFormats; ++i) styles += "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>";
    styles += "</cellStyleXfs><cellXfs>";
    for (std::size_t i = 0; i < kFormats; ++i)
        styles += "<xf numFmtId=\"" + std::to_string(i % 2 == 0 ? 164 : 0) +
                  "\" fontId=\"1\" fillId=\"2\" borderId=\"1\" xfId=\"0\" applyNumberFormat=\"1\" applyFont=\"1\" "
                  "applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" applyProtection=\"1\"><alignment "
                  "horizontal=\"center\" vertical=\"top\" wrapText=\"1\" indent=\"1\"/><protection locked=\"0\" "
                  "hidden=\"1\"/></xf>";
    styles += "</cellXfs><cellStyles>";
    for (std::size_t i = 0; i < 50'000; ++i) styles += "<cellStyle name=\"Style " + std::to_string(i) + "\" xfId=\"0\"/>";
    styles += "</cellStyles></styleSheet>";
    return workbookWith({underDeclared("xl/styles.xml", zlibDeflated(styles))},
                        "<row><c t=\"inlineStr\"><is><t>date</t></is></c></row><row><c s=\"63998\"><v>45000</v></c></row>");
}

// 8 million empty elements in one list of the style sheet: now read a piece at a time.
std::string styleListOf8MElements() {
    return workbookWith({underDeclared("xl/styles.xml",
                                       deflatedRepeat("<styleSheet><cellXfs>", "<x/>", kSmallestElements, "</cellXfs></styleSheet>"))});
}

// 32 MiB of cell formats, each waiting for the end of the style sheet to learn its format.
std::string styleSheetOf32MiBOfCellFormats() {
    std::string styles = "<styleSheet><cellXfs>";
    while (styles.size() < 32 * kMiB - 64) styles += "<xf numFmtId=\"1\"/>";
    styles += "</cellXfs></styleSheet>";
    return workbookWith({underDeclared("xl/styles.xml", zlibDeflated(styles))});
}

// 32 MiB of custom date formats of distinct ids, each kept until the end of the style sheet.
std::string styleSheetOf32MiBOfDateFormats() {
    std::string formats = "<styleSheet><numFmts>";
    for (std::size_t id = 1'000'000; formats.size() < 32 * kMiB - 64; ++id)
        formats += "<numFmt numFmtId=\"" + std::to_string(id) + "\" formatCode=\"d\"/>";
    formats += "</numFmts></styleSheet>";
    return workbookWith({underDeclared("xl/styles.xml", zlibDeflated(formats))});
}

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct ChildReport {
    long growthKiB;
    char outcome[200];
};

// Reads the workbook in a child process: the parent's peak is untouched, and a crash shows.
ChildReport readInChild(const std::string& bytes) {
    int channel[2];
    if (pipe(channel) != 0) return {0, "no pipe"};
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        ChildReport report{};
        const long startKiB = residentKiB();
        std::string outcome;
        try {
            const SourceTable table = readSourceTable(bytes, "bomb.xlsx", kIntakeMaxBytes);
            outcome = "read " + std::to_string(table.rowCount()) + " rows";
        } catch (const ImportError& error) {
            outcome = error.message();
        }
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        report.growthKiB = usage.ru_maxrss - startKiB;
        std::snprintf(report.outcome, sizeof report.outcome, "%s", outcome.c_str());
        const ssize_t written = write(channel[1], &report, sizeof report);
        _exit(written == sizeof report ? 0 : 1);
    }
    close(channel[1]);
    ChildReport report{0, "child failed"};
    if (read(channel[0], &report, sizeof report) != sizeof report) std::snprintf(report.outcome, sizeof report.outcome, "crashed");
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return report;
}

// With LEDGERLINT_BOMB_DIR set, each workbook is also written there, to be read by the CLI.
void writeForTheCli(const char* name, const std::string& bytes) {
    const char* folder = std::getenv("LEDGERLINT_BOMB_DIR");
    if (!folder) return;
    std::ofstream(std::string(folder) + "/" + name + ".xlsx", std::ios::binary) << bytes;
}

void BM_ZipBomb(benchmark::State& state, const char* name, std::string (*build)()) {
    const std::string bytes = build();
    writeForTheCli(name, bytes);
    ChildReport report{};
    for (auto _ : state) report = readInChild(bytes);
    state.counters["growth_MiB"] = static_cast<double>(report.growthKiB) / 1024.0;
    state.counters["input_KiB"] = static_cast<double>(bytes.size()) / 1024.0;
    state.SetLabel(report.outcome);
}

}  // namespace

#define ZIP_BOMB(name, build) \
    BENCHMARK_CAPTURE(BM_ZipBomb, name, #name, build)->Iterations(1)->Unit(benchmark::kMillisecond)

ZIP_BOMB(entry_over_32MiB_size_understated, entryOverLimit);
ZIP_BOMB(entry_40MiB_in_short_blocks, entryOverLimitInShortBlocks);
ZIP_BOMB(overlapping_entries_3x30MiB, overlappingEntries);
ZIP_BOMB(declared_sizes_over_64MiB, declaredBeyond64MiB);
ZIP_BOMB(entries_4097, tooManyEntries);
ZIP_BOMB(shared_string_1MiB_in_12000_cells, sharedStringAmplification);
ZIP_BOMB(billion_laughs, billionLaughs);
ZIP_BOMB(row_of_8M_empty_cells, emptyCellsInOneRow);
ZIP_BOMB(elements_nested_4M_deep, deeplyNested);
ZIP_BOMB(shared_string_item_of_8M_runs, sharedStringItemOf32MiB);
ZIP_BOMB(worksheet_outline_of_8M_elements, worksheetOutlineOf32MiB);
ZIP_BOMB(workbook_and_relationships_of_8M_elements, workbookAndRelationshipsOf32MiB);
ZIP_BOMB(rows_nested_250_deep_around_8M_cells, eightMillionCellsNested250Deep);
ZIP_BOMB(rows_nested_250_deep_around_1M_cells, aMillionCellsNested250Deep);
ZIP_BOMB(number_format_of_1M_unclosed_brackets, aMillionUnclosedBrackets);
ZIP_BOMB(number_format_of_10M_unclosed_brackets, tenMillionUnclosedBrackets);
ZIP_BOMB(cells_in_A_and_XFD_on_1900_rows, cellsInAAndXfdOn1900Rows);
ZIP_BOMB(cells_in_A_and_XFD_on_200000_rows, cellsInAAndXfdOn200000Rows);
ZIP_BOMB(style_sheet_of_64000_formats_and_50000_styles, largestStyleSheet);
ZIP_BOMB(style_list_of_8M_elements, styleListOf8MElements);
ZIP_BOMB(style_sheet_of_32MiB_of_cell_formats, styleSheetOf32MiBOfCellFormats);
ZIP_BOMB(style_sheet_of_32MiB_of_date_formats, styleSheetOf32MiBOfDateFormats);
