// Reading a part that arrives in runs and is never held whole: a worksheet of the whole population,
// expanded a chunk at a time. The content of its container (the "sheetData") is parsed a piece at a
// time as the pieces arrive and is dropped once read; only the rest of the part is held.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/import/ChunkedPart.h"
#include "core/import/LimitedByteSink.h"
#include "core/import/MarkupScan.h"
#include "core/import/PartTextStream.h"
#include "core/import/WorkbookXml.h"

// Visits the items of the part as forEachElementInPart visits them in the part held whole, and
// fails as it does: every check runs to the part's end, and the failure that would come first
// there is the one raised, whatever came first in the stream. (One difference: the walks' allowance
// of visits grows with the nodes scanned so far, so rows nested deep in rows early in a part may
// spend it sooner.) Two bounds of memory come instead of
// the part's size: the text held at once (the part outside the container, or the container's
// content that has not yet made a piece) may not pass `heldLimitBytes`, and a piece may not hold
// more than kMaxXmlNodes nodes.
class StreamedPartReader {
public:
    StreamedPartReader(std::string_view description, std::string_view containerName, std::string_view itemName,
                       ItemVisit visit, std::size_t heldLimitBytes = kMaxEntryBytes,
                       std::size_t pieceBytes = kPieceBytes);
    StreamedPartReader(const StreamedPartReader&) = delete;
    StreamedPartReader& operator=(const StreamedPartReader&) = delete;

    // The next run of the part's bytes. Fails at once, with kEntryExpandsTooFar, only where the
    // text held would pass its bound; every other failure waits for finish().
    void add(std::string_view bytes);
    // The part has ended: reads what is left and raises the failure that ranks first, if any.
    void finish();

private:
    // What can go wrong, in the order in which the checks of a part held whole would find it.
    enum class Failure { none, reading, parsing, tooMuchMarkup, notWellFormed, declarations };

    // Room in the window for `adding` more bytes.
    void makeRoom(std::size_t adding);
    void scanAndRead(bool final);
    void readPrefix();
    void readPieces();
    // At the end, with the nodes the scan counted: of the whole part, or of the outline.
    void readWholePart(std::size_t nodes);
    void readOutline(std::size_t nodes);
    void visitItemsOf(pugi::xml_node root);
    void note(Failure failure);
    // Visits for `nodes` more nodes, as their text is scanned.
    void allow(std::size_t nodes);
    void holdWithinBound() const;
    bool parses() const { return failure_ < Failure::parsing; }

    std::string description_;
    std::string containerName_;
    std::string itemName_;
    ItemVisit visit_;
    std::size_t heldLimitBytes_;
    PartTextStream textStream_;
    MarkupStream scan_;
    ElementWalker walker_{0};
    std::size_t allowedNodes_ = 0;
    std::string window_;           // the part's text from windowStart_ that is not yet read
    std::size_t windowStart_ = 0;
    std::string outline_;          // the part outside the container's content, once it has begun
    bool containerBegun_ = false;
    bool containerEnded_ = false;
    std::size_t piecesRead_ = 0;
    Failure failure_ = Failure::none;
    std::exception_ptr readingFailure_;  // the first failure of the reading
};
