// The part before the container's content is parsed as soon as the content begins, closed with the
// end tags of the elements still open there, so that items before the container are visited before
// those in it, as in the part held whole; the whole outline (that text and the rest of the part
// after the container) is parsed once more at the end, which checks it as the part held whole would
// be checked, and its items after the container are visited then. A failure stops only the work it
// makes pointless: checks that could still find a failure ranking higher go on to the part's end.
#include "core/import/StreamedPart.h"

#include <algorithm>

#include "core/import/ImportError.h"
#include "core/import/XlsxArchive.h"

StreamedPartReader::StreamedPartReader(std::string_view description, std::string_view containerName,
                                       std::string_view itemName, ItemVisit visit, std::size_t heldLimitBytes,
                                       std::size_t pieceBytes)
    : description_(description), containerName_(containerName), itemName_(itemName), visit_(std::move(visit)),
      heldLimitBytes_(heldLimitBytes), scan_(containerName, itemName, pieceBytes) {}

void StreamedPartReader::add(std::string_view bytes) {
    if (failure_ == Failure::declarations) return;
    makeRoom(bytes.size() + kLongestUtf8Sequence);
    textStream_.add(bytes, window_);
    scanAndRead(false);
}

void StreamedPartReader::makeRoom(std::size_t adding) {
    const std::size_t needed = window_.size() + adding;
    if (needed <= window_.capacity()) return;
    // Doubling, but not far past the bound: the text held is refused soon after it.
    std::string grown;
    grown.reserve(std::max(needed, std::min(2 * window_.capacity(), heldLimitBytes_ + adding)));
    grown.append(window_);
    window_.swap(grown);
}

void StreamedPartReader::finish() {
    if (failure_ != Failure::declarations) {
        makeRoom(kLongestUtf8Sequence);
        textStream_.finish(window_);
        scanAndRead(true);
        if (failure_ < Failure::notWellFormed) {
            const MarkupScan result = scan_.result();
            if (result.verdict == MarkupVerdict::tooMuchMarkup) note(Failure::tooMuchMarkup);
            if (!containerBegun_) {
                if (parses()) readWholePart(result.nodes);
            } else {
                allow(result.nodes - allowedNodes_);
                if (parses()) readOutline(result.outlineNodes);
            }
        }
    }
    switch (failure_) {
    case Failure::declarations:
        throw ImportError(kDeclarationsRefused);
    case Failure::notWellFormed:
    case Failure::parsing:
        refuseInvalidPart(description_);
    case Failure::tooMuchMarkup:
        refuseTooMuchMarkup();
    case Failure::reading:
        std::rethrow_exception(readingFailure_);
    case Failure::none:
        return;
    }
}

void StreamedPartReader::note(Failure failure) {
    if (failure > failure_) failure_ = failure;
}

void StreamedPartReader::scanAndRead(bool final) {
    if (textStream_.declaresTypeOrEntities()) note(Failure::declarations);
    if (textStream_.hasForbiddenCharacter()) note(Failure::notWellFormed);
    if (failure_ >= Failure::notWellFormed) {
        // Only the checks of the text go on; nothing is held.
        window_.clear();
        return;
    }
    if (!scan_.scan(window_, windowStart_, final)) {
        note(Failure::notWellFormed);
        window_.clear();
        return;
    }
    if (!containerBegun_ && scan_.container()) readPrefix();
    if (containerBegun_ && !containerEnded_) readPieces();
    holdWithinBound();
}

void StreamedPartReader::holdWithinBound() const {
    if (outline_.size() > heldLimitBytes_ || window_.size() > heldLimitBytes_ - outline_.size())
        throw ImportError(kEntryExpandsTooFar);
}

void StreamedPartReader::readPrefix() {
    containerBegun_ = true;
    const ContainerLayout& layout = *scan_.container();
    const std::size_t prefixBytes = layout.contentBegin - windowStart_;
    outline_.assign(window_, 0, prefixBytes);
    window_.erase(0, prefixBytes);
    windowStart_ = layout.contentBegin;
    allow(layout.nodesBefore);
    if (layout.nodesBefore > kMaxXmlNodes) note(Failure::tooMuchMarkup);
    if (!parses()) return;
    std::string closed = outline_;
    closed.append(scan_.closingTags());
    try {
        const WorkbookPart prefix(PartText{std::move(closed)}, layout.nodesBefore, description_);
        visitItemsOf(prefix.document());
    } catch (const ImportError&) {
        note(Failure::parsing);
    }
}

void StreamedPartReader::readPieces() {
    const ContainerLayout& layout = *scan_.container();
    std::size_t begin = windowStart_;
    for (; piecesRead_ < layout.pieceEnds.size(); ++piecesRead_) {
        const std::size_t end = layout.pieceEnds[piecesRead_];
        const std::size_t nodes = layout.pieceNodes[piecesRead_];
        allow(nodes);
        if (nodes > kMaxXmlNodes) note(Failure::tooMuchMarkup);
        if (parses()) {
            try {
                const PieceInPlace piece(window_, begin - windowStart_, end - windowStart_, description_);
                visitItemsOf(piece.document());
            } catch (const ImportError&) {
                note(Failure::parsing);
            }
        }
        begin = end;
    }
    window_.erase(0, begin - windowStart_);
    windowStart_ = begin;
    if (layout.contentEnd != 0 && begin == layout.contentEnd) containerEnded_ = true;
}

// Nothing was cut: the part is read as forEachElementInPart reads it whole, and its failures are
// the first.
void StreamedPartReader::readWholePart(std::size_t nodes) {
    allow(nodes);
    const WorkbookPart whole(PartText{std::move(window_)}, nodes, description_);
    window_.clear();
    walker_.forEachElementNamed(whole.document(), itemName_, [&](pugi::xml_node item) { return visit_(item, walker_); });
}

void StreamedPartReader::readOutline(std::size_t nodes) {
    outline_.append(window_);
    window_.clear();
    std::unique_ptr<WorkbookPart> outline;
    try {
        outline = std::make_unique<WorkbookPart>(PartText{std::move(outline_)}, nodes, description_);
    } catch (const ImportError&) {
        note(Failure::parsing);
        return;
    }
    if (readingFailure_) return;
    bool afterContainer = false;
    try {
        walkOutline(walker_, outline->document(), containerName_, itemName_,
                    [&](pugi::xml_node item) { return afterContainer ? visit_(item, walker_) : WalkNext::into; },
                    [&] { afterContainer = true; });
    } catch (const ImportError&) {
        readingFailure_ = std::current_exception();
        note(Failure::reading);
    }
}

void StreamedPartReader::allow(std::size_t nodes) {
    walker_.allow(nodes);
    allowedNodes_ += nodes;
}

void StreamedPartReader::visitItemsOf(pugi::xml_node root) {
    if (readingFailure_) return;
    try {
        walker_.forEachElementNamed(root, itemName_, [&](pugi::xml_node item) {
            if (readingFailure_) return WalkNext::past;
            return visit_(item, walker_);
        });
    } catch (const ImportError&) {
        readingFailure_ = std::current_exception();
        note(Failure::reading);
    }
}
