// Every piece of the container is parsed on its own, in place, and the rest of the part, with the
// container left empty, as a document of its own: together they are checked as the whole part
// would be, and the scan has bounded the nodes of the two documents held at once. A part whose
// whole document would hold hundreds of megabytes of nodes is read in a few hundred kilobytes of
// them.
#include "core/import/ChunkedPart.h"

#include <exception>
#include <stdexcept>

#include "core/import/ImportError.h"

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

PieceInPlace::PieceInPlace(std::string& text, std::size_t begin, std::size_t end, std::string_view description)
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

PieceInPlace::~PieceInPlace() { text_[end_] = saved_; }

void forEachElementInPart(std::string bytes, std::string_view description, std::string_view containerName,
                          std::string_view itemName, const ItemVisit& visit, std::size_t pieceBytes) {
    PartText part = checkPartText(std::move(bytes), description);
    const MarkupScan scan = scanMarkup(part.body(), containerName, itemName, pieceBytes);
    requireReadable(scan, description);
    ElementWalker walker(scan.nodes);
    if (scan.containers.empty()) {
        const WorkbookPart whole(std::move(part), scan.nodes, description);
        walker.forEachElementNamed(whole.document(), itemName, [&](pugi::xml_node item) { return visit(item, walker); });
        return;
    }

    const ContainerLayout& layout = scan.containers.front();
    const std::string_view body = part.body();
    const WorkbookPart outline(
        PartText{std::string(body.substr(0, layout.contentBegin)).append(body.substr(layout.contentEnd))},
        scan.outlineNodes, description);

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

// One walk of a part cut at its root's children: the outline's nodes, and in place of each cut
// child's content the nodes of its pieces, parsed in turn. Every piece is parsed, visited or not.
class PartInPieces::Walk {
public:
    Walk(PartInPieces& part, const NodeEnter& enter, const NodeLeave& leave)
        : part_(part), enter_(enter), leave_(leave), walker_(part.scan_.nodes) {}

    void run() {
        const std::vector<ContainerLayout>& containers = part_.scan_.containers;
        std::exception_ptr readingFailure;
        try {
            walker_.walkBelow(part_.outline_->document(), [&](pugi::xml_node node, std::size_t depth) {
                return enterOutline(node, depth);
            }, leave_);
        } catch (const ImportError&) {
            readingFailure = std::current_exception();
        }
        while (container_ < containers.size()) readPieces(false, 0);
        if (readingFailure) std::rethrow_exception(readingFailure);
    }

private:
    WalkNext enterOutline(pugi::xml_node node, std::size_t depth) {
        const WalkNext next = enter_(node, depth);
        if (next == WalkNext::stop) stopped_ = true;
        // The root is at depth 1; its children, the containers among them, at depth 2.
        if (depth != 2 || node.type() != pugi::node_element) return next;
        const std::size_t child = rootChildren_++;
        const std::vector<ContainerLayout>& containers = part_.scan_.containers;
        if (container_ == containers.size() || containers[container_].childIndex != child) return next;
        readPieces(next == WalkNext::into, depth);
        return stopped_ ? WalkNext::stop : WalkNext::past;
    }

    // The pieces of the next container, their nodes visited below `depth` when `visit` says so.
    void readPieces(bool visit, std::size_t depth) {
        const ContainerLayout& layout = part_.scan_.containers[container_];
        const std::size_t offset = part_.text_.bodyOffset;
        while (piece_ < layout.pieceEnds.size()) {
            // Counted before it is parsed: a piece parsed in place cannot be parsed again.
            const std::size_t index = piece_++;
            const std::size_t begin = index == 0 ? layout.contentBegin : layout.pieceEnds[index - 1];
            const PieceInPlace piece(part_.text_.text, offset + begin, offset + layout.pieceEnds[index],
                                     part_.description_);
            if (!visit || stopped_) continue;
            walker_.walkBelow(piece.document(), [&](pugi::xml_node node, std::size_t below) {
                const WalkNext next = enter_(node, depth + below);
                if (next == WalkNext::stop) stopped_ = true;
                return next;
            }, leave_);
        }
        ++container_;
        piece_ = 0;
    }

    PartInPieces& part_;
    const NodeEnter& enter_;
    const NodeLeave& leave_;
    ElementWalker walker_;
    bool stopped_ = false;
    std::size_t rootChildren_ = 0;
    std::size_t container_ = 0;  // the next container whose pieces are parsed
    std::size_t piece_ = 0;      // its next piece
};

PartInPieces::PartInPieces(std::string bytes, std::string_view description, std::size_t pieceBytes)
    : description_(description), text_(checkPartText(std::move(bytes), description)),
      scan_(scanMarkupCuttingRootChildren(text_.body(), pieceBytes)) {
    requireReadable(scan_, description);
    if (scan_.containers.empty()) {
        outline_ = std::make_unique<WorkbookPart>(std::move(text_), scan_.nodes, description);
        return;
    }
    const std::string_view body = text_.body();
    std::string outline;
    std::size_t kept = 0;
    for (const ContainerLayout& layout : scan_.containers) {
        outline.append(body.substr(kept, layout.contentBegin - kept));
        kept = layout.contentEnd;
    }
    outline.append(body.substr(kept));
    outline_ = std::make_unique<WorkbookPart>(PartText{std::move(outline)}, scan_.outlineNodes, description);
}

PartInPieces::~PartInPieces() = default;

void PartInPieces::walk(const NodeEnter& enter, const NodeLeave& leave) {
    if (walked_) throw std::logic_error("a part in pieces is walked once");
    walked_ = true;
    Walk(*this, enter, leave).run();
}
