// Parts are read in a fixed order, each extracted and parsed once; shared strings and styles are
// found by their fixed names, not through the relationships part. Each document is dropped once
// read, so at most the worksheet and the small tables are held together. Only this reader takes
// parts from the archive; the part readers get their bytes.
#include "core/import/WorkbookReader.h"

#include "core/import/DateStyles.h"
#include "core/import/ImportError.h"
#include "core/import/SharedStrings.h"
#include "core/import/TableAssembly.h"
#include "core/text/TextCase.h"
#include "core/import/WorkbookXml.h"
#include "core/import/XlsxArchive.h"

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

}  // namespace

std::string resolveWorkbookTarget(std::string_view target) {
    if (!target.empty() && target.front() == '/') return normalizeEntryPath(target);
    return normalizeEntryPath("xl/" + std::string(target));
}

std::string readFirstWorksheet(XlsxArchive& archive, const RowCallback& onRow,
                               const std::function<void(const SharedBytes&)>& onSharedText, ReadScope scope) {
    // Each document is dropped once its facts are taken, before the next part is extracted.
    WorkbookFacts workbook = readWorkbookFacts(requireEntry(archive, kWorkbookPart));
    // Extracted whenever present, so that its damage is reported even when the id is empty.
    const std::string sheetPart = sheetPartName(readEntry(archive, kRelationshipsPart), workbook.relationshipId);
    const SharedStrings sharedStrings = readSharedStrings(readEntry(archive, kSharedStringsPart));
    if (onSharedText) onSharedText(sharedStrings.text());
    const DateStyles dateStyles = readDateStyles(readEntry(archive, kStylesPart));
    readSheetRows(requireEntry(archive, sheetPart), CellFormats{sharedStrings, dateStyles, workbook.date1904}, onRow, scope);
    return std::move(workbook.sheetName);
}

SourceTable readWorkbookTable(std::string_view bytes, std::string fileName, ReadScope scope) {
    XlsxArchive archive = openArchive(bytes);
    TableAssembler assembler(scope);
    std::string sheetName = readFirstWorksheet(
        archive, [&](const std::vector<PlacedCell>& cells) { assembler.addPlacedRecord(cells); },
        [&](const SharedBytes& sharedText) { assembler.adoptSource(sharedText); }, scope);
    return assembler.finish(std::move(fileName), std::move(sheetName));
}
