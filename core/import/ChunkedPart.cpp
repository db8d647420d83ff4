// Every piece of the container is parsed on its own, in place, and the rest of the part, with the
// container left empty, as a document of its own: together they are checked as the whole part
// would be, and the scan has bounded the nodes of the two documents held at once. A part whose
// whole document would hold hundreds of megabytes of nodes is read in a few hundred kilobytes of
// them.
#include "core/import/ChunkedPart.h"

#include <exception>

#include "core/import/ImportError.h"

namespace {

// Visits the elements named `itemName` of a whole document in document order, and runs
// `readContainer` where the first element named `containerName` stands.
void walkOutline(ElementWalker& walker, pugi::xml_node root, std::string_view containerName,
                 std::string_view itemName, const std::function<WalkNext(pugi::xml_node)>& visit,
                 const std::function<void()>& readContainer) {
    bool containerSeen = false;
    walker.forEachElement(root, [&](pugi::xml_node element, std::string_view name) {
        if (!containerSeen && name == containerName) {
            containerSeen = true;
            readContainer();
            return WalkNext::into;
        }
        return name == itemName ? visit(element) : WalkNext::into;
    });
}

// Parses text[begin, end) in place, with a terminator written at `end` while the piece is read.
class PieceInPlace {
public:
    PieceInPlace(std::string& text, std::size_t begin, std::size_t end, std::string_view description)
        : text_(text), end_(end), saved_(text[end]) {
        text_[end_] = '\0';
        const pugi::xml_parse_result parsed =
            document_.load_buffer_inplace(text_.data() + begin, end - begin + 1, kPartParseOptions, pugi::encoding_utf8);
        if (!parsed) {
            text_[end_] = saved_;
            throwIfOutOfMemory(parsed);
            refuseInvalidPart(description);
        }
    }
    PieceInPlace(const PieceInPlace&) = delete;
    PieceInPlace& operator=(const PieceInPlace&) = delete;
    ~PieceInPlace() { text_[end_] = saved_; }
    pugi::xml_node document() const { return document_; }

private:
    std::string& text_;
    std::size_t end_;
    char saved_;
    pugi::xml_document document_;
};

}  // namespace

void forEachElementInPart(std::string bytes, std::string_view description, std::string_view containerName,
                          std::string_view itemName, const ItemVisit& visit, std::size_t pieceBytes) {
    PartText part = checkPartText(std::move(bytes), description);
    const MarkupScan scan = scanMarkup(part.body(), containerName, itemName, pieceBytes);
    requireReadable(scan, description);
    ElementWalker walker(scan.nodes);
    if (!scan.container) {
        const WorkbookPart whole(std::move(part), scan.nodes, description);
        walker.forEachElementNamed(whole.document(), itemName, [&](pugi::xml_node item) { return visit(item, walker); });
        return;
    }

    const ContainerLayout& layout = *scan.container;
    const std::string_view body = part.body();
    const WorkbookPart outline(
        PartText{std::string(body.substr(0, layout.contentBegin)).append(body.substr(layout.contentEnd))},
        layout.outlineNodes, description);

    // A failure of the reading itself waits until every piece has been parsed: a part that is not
    // well-formed is refused as such, as it would be were it parsed whole before being read.
    std::exception_ptr readingFailure;
    const auto visitUntilFailure = [&](pugi::xml_node item) {
        if (readingFailure) return WalkNext::past;
        try {
            return visit(item, walker);
        } catch (const ImportError&) {
            readingFailure = std::current_exception();
            return WalkNext::past;
        }
    };
    walkOutline(walker, outline.document(), containerName, itemName, visitUntilFailure, [&] {
        std::size_t begin = part.bodyOffset + layout.contentBegin;
        for (const std::size_t pieceEnd : layout.pieceEnds) {
            const std::size_t end = part.bodyOffset + pieceEnd;
            const PieceInPlace piece(part.text, begin, end, description);
            if (!readingFailure) walker.forEachElementNamed(piece.document(), itemName, visitUntilFailure);
            begin = end;
        }
    });
    if (readingFailure) std::rethrow_exception(readingFailure);
}
