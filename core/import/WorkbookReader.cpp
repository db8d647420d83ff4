// Parts are read in a fixed order, each extracted and parsed once; shared strings and styles are
// found by their fixed names, not through the relationships part. Each document is dropped once
// read, so at most the worksheet and the small tables are held together; in the whole population
// the shared strings and the worksheet are never held whole, only read as they are expanded. Only
// this reader takes parts from the archive; the part readers get their bytes.
#include "core/import/WorkbookReader.h"

#include "core/import/DateStyles.h"
#include "core/import/ImportError.h"
#include "core/import/SharedStrings.h"
#include "core/import/TableAssembly.h"
#include "core/text/TextCase.h"
#include "core/import/WorkbookXml.h"
#include "core/import/XlsxArchive.h"
#include "core/session/WorkProgress.h"

namespace {

const char* const kNoWorksheet = "No worksheet was found in this XLSX file.";

constexpr std::string_view kWorkbookPart = "xl/workbook.xml";
constexpr std::string_view kRelationshipsPart = "xl/_rels/workbook.xml.rels";
constexpr std::string_view kSharedStringsPart = "xl/sharedStrings.xml";
constexpr std::string_view kStylesPart = "xl/styles.xml";
constexpr std::string_view kDefaultSheetPart = "xl/worksheets/sheet1.xml";
constexpr std::string_view kDefaultSheetName = "Sheet1";

// The sheet's relationship id: the first attribute named "id" in any namespace ("r:id").
std::string_view relationshipIdOf(pugi::xml_node sheet) {
    for (pugi::xml_attribute attribute = sheet.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const std::string_view name = attribute.name();
        const std::size_t colon = name.rfind(':');
        if ((colon == std::string_view::npos ? name : name.substr(colon + 1)) == "id") return attribute.value();
    }
    return {};
}

// What the reader takes from the workbook part: the first sheet listed and the date system.
struct WorkbookFacts {
    std::string sheetName;
    std::string relationshipId;
    bool date1904 = false;
};

WorkbookFacts readWorkbookFacts(std::string part) {
    const WorkbookPart workbook = parseWorkbookPart(std::move(part), "workbook metadata");
    ElementWalker walker(workbook.nodes());
    const pugi::xml_node sheet = walker.firstElementNamed(workbook.document(), "sheet");
    if (!sheet) throw ImportError(kNoWorksheet);
    WorkbookFacts facts;
    facts.sheetName = attributeNamed(sheet, "name").value_or(kDefaultSheetName);
    facts.relationshipId = relationshipIdOf(sheet);
    const pugi::xml_node properties = walker.firstElementNamed(workbook.document(), "workbookPr");
    const std::string flag = lowerForMatching(attributeNamed(properties, "date1904").value_or(""));
    facts.date1904 = flag == "1" || flag == "true";
    return facts;
}

// The entry name of the worksheet the relationship id points to; the usual name when the
// relationships part, the id, the relationship or its target is missing.
std::string sheetPartName(std::optional<std::string> relationships, std::string_view relationshipId) {
    if (!relationships || relationshipId.empty()) return std::string(kDefaultSheetPart);
    const WorkbookPart part = parseWorkbookPart(std::move(*relationships), "workbook relationships");
    std::string target;
    ElementWalker walker(part.nodes());
    walker.forEachElementNamed(part.document(), "Relationship", [&](pugi::xml_node relationship) {
        if (attributeNamed(relationship, "Id") != relationshipId) return WalkNext::into;
        target = attributeNamed(relationship, "Target").value_or("");
        return WalkNext::stop;
    });
    return target.empty() ? std::string(kDefaultSheetPart) : resolveWorkbookTarget(target);
}

SharedStrings streamSharedStrings(XlsxArchive& archive) {
    if (!hasEntry(archive, kSharedStringsPart)) return readSharedStrings(std::nullopt);
    SharedStringsStream stream;
    streamEntry(archive, kSharedStringsPart, [&](std::string_view run) { stream.add(run); });
    return stream.finish();
}

// The worksheet part held whole. Refused for its size alone, it can still be read in the whole
// population, which streams it.
std::string worksheetWithinLimits(XlsxArchive& archive, std::string_view name) {
    try {
        return requireEntry(archive, name);
    } catch (const ImportError& error) {
        const std::string message = error.message();
        if (message == kEntryExpandsTooFar || message == kExtractedTooLarge) throw ImportError::pastWrittenLimits(message);
        throw;
    }
}

// The reading of the worksheet as progress sees it: bytes of the part expanded, out of what the
// archive declares, and rows read; reported once per run of the part and every kLinesPerReport rows.
class SheetProgress {
public:
    explicit SheetProgress(WorkProgress* progress) : progress_(progress) {}

    void begin(std::size_t declaredBytes) {
        if (progress_) progress_->begin(WorkStage::reading, declaredBytes);
    }
    void expanded(std::size_t bytes) {
        expandedBytes_ += bytes;
        if (progress_) progress_->report(expandedBytes_, rows_);
    }
    void row() {
        if (++rows_ % WorkProgress::kLinesPerReport == 0 && progress_) progress_->report(expandedBytes_, rows_);
    }

private:
    WorkProgress* progress_;
    std::uint64_t expandedBytes_ = 0;
    std::uint64_t rows_ = 0;
};

}  // namespace

std::string resolveWorkbookTarget(std::string_view target) {
    if (!target.empty() && target.front() == '/') return normalizeEntryPath(target);
    return normalizeEntryPath("xl/" + std::string(target));
}

std::string readFirstWorksheet(XlsxArchive& archive, const RowCallback& onRow,
                               const std::function<void(const SharedBytes&)>& onSharedText, ReadScope scope,
                               WorkProgress* progress) {
    // Each document is dropped once its facts are taken, before the next part is extracted.
    WorkbookFacts workbook = readWorkbookFacts(requireEntry(archive, kWorkbookPart));
    // Extracted whenever present, so that its damage is reported even when the id is empty.
    const std::string sheetPart = sheetPartName(readEntry(archive, kRelationshipsPart), workbook.relationshipId);
    const SharedStrings sharedStrings = scope == ReadScope::wholePopulation
                                            ? streamSharedStrings(archive)
                                            : readSharedStrings(readEntry(archive, kSharedStringsPart));
    if (onSharedText) onSharedText(sharedStrings.text());
    const DateStyles dateStyles = readDateStyles(readEntry(archive, kStylesPart));
    const CellFormats formats{sharedStrings, dateStyles, workbook.date1904};

    SheetProgress sheetProgress(progress);
    const RowCallback countedRows = [&](const std::vector<PlacedCell>& cells) {
        onRow(cells);
        sheetProgress.row();
    };
    const RowCallback& rows = progress ? countedRows : onRow;
    if (scope == ReadScope::wholePopulation) {
        sheetProgress.begin(declaredSizeOf(archive, sheetPart));
        SheetRowStream stream(formats, rows);
        streamEntry(archive, sheetPart, [&](std::string_view run) {
            stream.add(run);
            sheetProgress.expanded(run.size());
        });
        stream.finish();
    } else {
        std::string part = worksheetWithinLimits(archive, sheetPart);
        sheetProgress.begin(part.size());
        sheetProgress.expanded(part.size());
        readSheetRows(std::move(part), formats, rows, scope);
    }
    return std::move(workbook.sheetName);
}

SourceTable readWorkbookTable(std::string_view bytes, std::string fileName, ReadScope scope, WorkProgress* progress) {
    XlsxArchive archive = openArchive(bytes, scope);
    TableAssembler assembler(scope);
    std::string sheetName = readFirstWorksheet(
        archive, [&](const std::vector<PlacedCell>& cells) { assembler.addPlacedRecord(cells); },
        [&](const SharedBytes& sharedText) { assembler.adoptSource(sharedText); }, scope, progress);
    return assembler.finish(std::move(fileName), std::move(sheetName));
}
