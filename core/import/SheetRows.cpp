// Cell texts stay views into the parsed worksheet or the shared-string table wherever they can;
// only texts made here (dates, joined runs) are written, into one buffer per row. The texts a
// sheet yields are bounded as a whole, because many cells may refer to one long shared string.
#include "core/import/SheetRows.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/import/ChunkedPart.h"
#include "core/import/DateStyles.h"
#include "core/import/ImportError.h"
#include "core/import/SerialDate.h"
#include "core/import/SharedStrings.h"
#include "core/import/StreamedPart.h"
#include "core/import/WorkbookXml.h"
#include "core/text/Whitespace.h"
#include "core/import/XlsxArchive.h"

namespace {

constexpr std::string_view kWorksheetDescription = "first worksheet";
constexpr std::string_view kTrue = "TRUE";
constexpr std::string_view kFalse = "FALSE";
constexpr std::string_view kEmpty = "";
constexpr long long kAlphabetSize = 26;

enum class Blankness { unknown, blank, filled };

// A text that begins with a visible ASCII character is not blank; anything else is left to the
// full test of the trim set.
Blankness blanknessAtAGlance(std::string_view text) {
    if (text.empty()) return Blankness::blank;
    const auto first = static_cast<unsigned char>(text.front());
    return first > ' ' && first < 0x7F ? Blankness::filled : Blankness::unknown;
}

// One stored cell: its column and where its text lives, in the row buffer or elsewhere.
struct CellText {
    long long column;
    const char* outside;  // nullptr: the text is at `offset` in the row buffer
    std::size_t offset;
    std::size_t size;
    Blankness blankness;
};

// The cells of the row being read, in document order, and the texts made for them.
class RowBuilder {
public:
    RowBuilder(const CellFormats& formats, std::size_t& gridBytes) : formats_(formats), gridBytes_(gridBytes) {}

    // Reads the cells below the row. The answer says whether rows are nested in it: they are read
    // again as rows of their own, and otherwise the row's content need not be walked again.
    bool read(pugi::xml_node row, ElementWalker& walker) {
        walker_ = &walker;
        cells_.clear();
        buffer_.clear();
        long long running = -1;
        bool holdsRows = false;
        walker.forEachElement(row, [&](pugi::xml_node element, std::string_view name) {
            if (name == "row") holdsRows = true;
            if (name != "c") return WalkNext::into;
            readCell(element, running);
            // A cell of one value element and nothing else holds no further cells or rows.
            const pugi::xml_node only = element.first_child();
            const bool isPlainCell = localNameOf(only) == "v" && !only.next_sibling() && !only.first_child();
            return isPlainCell ? WalkNext::past : WalkNext::into;
        });
        return holdsRows;
    }

    // The stored cells in ascending columns, a later cell in the same column having replaced an
    // earlier one. Columns without a cell are not listed: a row of cells in A and XFD is two.
    const std::vector<PlacedCell>& placedCells() {
        // Nearly always the cells come in ascending columns already.
        const auto byColumn = [](const CellText& a, const CellText& b) { return a.column < b.column; };
        if (!std::is_sorted(cells_.begin(), cells_.end(), byColumn)) std::stable_sort(cells_.begin(), cells_.end(), byColumn);
        placed_.clear();
        blankness_.clear();
        for (std::size_t i = 0; i < cells_.size(); ++i) {
            const CellText& cell = cells_[i];
            if (i + 1 < cells_.size() && cells_[i + 1].column == cell.column) continue;
            const char* base = cell.outside ? cell.outside : buffer_.data();
            placed_.push_back({static_cast<std::size_t>(cell.column), std::string_view(base + cell.offset, cell.size)});
            blankness_.push_back(cell.blankness);
        }
        return placed_;
    }

    bool isBlank() const {
        for (std::size_t i = 0; i < placed_.size(); ++i) {
            if (blankness_[i] == Blankness::filled) return false;
            if (blankness_[i] == Blankness::unknown && !::isBlank(placed_[i].text)) return false;
        }
        return true;
    }

private:
    void readCell(pugi::xml_node cell, long long& running) {
        const char* reference = "";
        const char* type = "";
        const char* style = nullptr;
        for (pugi::xml_attribute a = cell.first_attribute(); a; a = a.next_attribute()) {
            // Full names of one letter, compared without measuring them first.
            const char* name = a.name();
            if (name[0] == '\0' || name[1] != '\0') continue;
            if (name[0] == 'r') reference = a.value();
            else if (name[0] == 't') type = a.value();
            else if (name[0] == 's') style = a.value();
        }
        const long long column = columnIndexOf(reference);
        running = column >= 0 ? column : running + 1;
        if (running < kMaxXlsxColumns) storeText(running, type, style, cell);
    }

    void storeText(long long column, std::string_view type, const char* style, pugi::xml_node cell) {
        if (type == "inlineStr") {
            const std::size_t start = buffer_.size();
            if (const std::optional<std::string_view> text = plainInlineText(cell)) {
                // As appendTextsOfElementsNamed would take it: the same visits, the same bound.
                walker_->spendVisits(2);
                const std::size_t room = roomBytes();
                if (text->size() > room || buffer_.size() > room - text->size()) throw ImportError(kWorkbookExpandsTooFar);
                buffer_.append(*text);
            } else if (!walker_->appendTextsOfElementsNamed(cell, "t", buffer_, roomBytes())) {
                throw ImportError(kWorkbookExpandsTooFar);
            }
            storeMade(column, start);
            return;
        }
        const pugi::xml_node value = valueElementOf(cell);
        if (type == "s") {
            const long long index = value ? parseXmlInteger(valueText(value)).value_or(-1) : -1;
            const std::string_view text = formats_.sharedStrings.at(index);
            const Blankness blankness = formats_.sharedStrings.isBlankAt(index) ? Blankness::blank : Blankness::filled;
            cells_.push_back({column, text.data(), 0, text.size(), blankness});
        } else if (type == "b") {
            const std::string_view text = value && valueText(value) == "1" ? kTrue : kFalse;
            cells_.push_back({column, text.data(), 0, text.size(), Blankness::filled});
        } else if (type == "e" || !value) {
            cells_.push_back({column, kEmpty.data(), 0, 0, Blankness::blank});
        } else {
            const std::string_view text = valueText(value);
            if (!text.empty() && style && formats_.dateStyles.contains(parseXmlInteger(style).value_or(-1))) {
                const std::size_t start = buffer_.size();
                append(serialToDateText(text, formats_.date1904));
                storeMade(column, start);
            } else if (text.data() == scratch_.data()) {
                // Joined from pieces in scratch_, which the next cell reuses: the row keeps a copy.
                const std::size_t start = buffer_.size();
                append(text);
                storeMade(column, start);
            } else {
                cells_.push_back({column, text.data(), 0, text.size(), blanknessAtAGlance(text)});
            }
        }
    }

    // The text of an inline string written as nearly every writer does, one "is" holding one "t"
    // with its text and nothing else; nothing for any other form.
    static std::optional<std::string_view> plainInlineText(pugi::xml_node cell) {
        const pugi::xml_node is = cell.first_child();
        if (localNameOf(is) != "is" || is.next_sibling()) return std::nullopt;
        const pugi::xml_node t = is.first_child();
        if (localNameOf(t) != "t" || t.next_sibling() || t.first_child()) return std::nullopt;
        return std::string_view(t.value());
    }

    // The value element's text; a view into the document unless it had to be joined in scratch_.
    std::string_view valueText(pugi::xml_node value) { return walker_->textOf(value, scratch_); }

    // The first element named "v" below the cell; nearly always its first child.
    pugi::xml_node valueElementOf(pugi::xml_node cell) {
        const pugi::xml_node first = cell.first_child();
        if (localNameOf(first) == "v") return first;
        return walker_->firstElementNamed(cell, "v");
    }

    std::size_t roomBytes() const { return kMaxWorkbookBytes - gridBytes_ - buffer_.size(); }

    void append(std::string_view text) {
        if (text.size() > roomBytes()) refuseRowText(text.size());
        buffer_.append(text);
    }

    // Past the texts of the rows before, which bound the grid within the limits only; a row's own
    // texts are bounded in the whole population too.
    [[noreturn]] void refuseRowText(std::size_t adding) const {
        if (adding <= kMaxWorkbookBytes - buffer_.size()) throw ImportError::pastWrittenLimits(kWorkbookExpandsTooFar);
        throw ImportError(kWorkbookExpandsTooFar);
    }

    void storeMade(long long column, std::size_t start) {
        cells_.push_back({column, nullptr, start, buffer_.size() - start, Blankness::unknown});
    }

    const CellFormats& formats_;
    std::size_t& gridBytes_;
    ElementWalker* walker_ = nullptr;  // of the part being read
    std::vector<CellText> cells_;
    std::string buffer_;
    std::string scratch_;
    std::vector<PlacedCell> placed_;
    std::vector<Blankness> blankness_;  // of each placed cell
};

}  // namespace

long long columnIndexOf(std::string_view reference) {
    long long value = 0;
    std::size_t i = 0;
    for (; i < reference.size(); ++i) {
        const char c = reference[i];
        long long letter;
        if (c >= 'A' && c <= 'Z') letter = c - 'A' + 1;
        else if (c >= 'a' && c <= 'z') letter = c - 'a' + 1;
        else break;
        value = value * kAlphabetSize + letter;
        if (value > kColumnReferenceCap) return kColumnReferenceCap;
    }
    return i == 0 ? -1 : value - 1;
}

namespace {

// Reads one row element after another, as the part's reader visits them, and hands on the rows
// with a non-blank cell. Within the limits the rows and their texts together are bounded; the whole
// population bounds the texts at 2 GB.
class SheetRowVisitor {
public:
    SheetRowVisitor(const CellFormats& formats, RowCallback onRow, ReadScope scope)
        : onRow_(std::move(onRow)), withinLimits_(scope == ReadScope::withinLimits), builder_(formats, gridBytes_) {}

    WalkNext operator()(pugi::xml_node row, ElementWalker& walker) {
        const WalkNext next = builder_.read(row, walker) ? WalkNext::into : WalkNext::past;
        const std::vector<PlacedCell>& cells = builder_.placedCells();
        if (builder_.isBlank()) return next;
        if (withinLimits_ && rowCount_ == kMaxXlsxRows) throw ImportError::pastWrittenLimits(kTooManyXlsxRows);
        std::size_t rowBytes = 0;
        for (const PlacedCell& cell : cells) rowBytes += cell.text.size();
        if (withinLimits_) {
            if (rowBytes > kMaxWorkbookBytes - gridBytes_) throw ImportError::pastWrittenLimits(kWorkbookExpandsTooFar);
            gridBytes_ += rowBytes;
        } else {
            // Cells that refer to one long shared string cost the table little, but each is its
            // text to every reader after it: the whole population bounds a workbook's texts far
            // below a delimited file's, where each byte of text is a byte of the file.
            if (rowBytes > kWholePopulationMaxWorkbookTextBytes - populationBytes_)
                throw ImportError(kWorkbookTextTooLargeToTestInFull);
            populationBytes_ += rowBytes;
        }
        ++rowCount_;
        onRow_(cells);
        return next;
    }

private:
    RowCallback onRow_;
    bool withinLimits_;
    std::size_t gridBytes_ = 0;        // within the limits; stays 0 in the whole population
    std::size_t populationBytes_ = 0;  // in the whole population
    std::size_t rowCount_ = 0;
    RowBuilder builder_;
};

}  // namespace

void readSheetRows(std::string worksheetPart, const CellFormats& formats, const RowCallback& onRow, ReadScope scope) {
    SheetRowVisitor visitor(formats, onRow, scope);
    forEachElementInPart(std::move(worksheetPart), kWorksheetDescription, "sheetData", "row", std::ref(visitor));
}

struct SheetRowStream::Reading {
    Reading(const CellFormats& formats, RowCallback onRow)
        : visitor(formats, std::move(onRow), ReadScope::wholePopulation),
          reader(kWorksheetDescription, "sheetData", "row", std::ref(visitor)) {}
    SheetRowVisitor visitor;
    StreamedPartReader reader;
};

SheetRowStream::SheetRowStream(const CellFormats& formats, RowCallback onRow)
    : reading_(std::make_unique<Reading>(formats, std::move(onRow))) {}

SheetRowStream::~SheetRowStream() = default;

void SheetRowStream::add(std::string_view bytes) { reading_->reader.add(bytes); }

void SheetRowStream::finish() { reading_->reader.finish(); }
