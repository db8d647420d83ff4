// Reading a large part without holding its whole document: the content of container elements (a
// worksheet's "sheetData", the shared strings' "sst", the large children of a style sheet's root)
// is parsed a piece at a time, each piece a run of whole child elements, so the parser's memory is
// reused throughout.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/import/MarkupScan.h"
#include "core/import/WorkbookXml.h"

// Parses text[begin, end) in place, with a terminator written at `end` (which may be the text's
// size) while the piece is read. Fails like parseWorkbookPart where it is not well-formed.
class PieceInPlace {
public:
    PieceInPlace(std::string& text, std::size_t begin, std::size_t end, std::string_view description);
    PieceInPlace(const PieceInPlace&) = delete;
    PieceInPlace& operator=(const PieceInPlace&) = delete;
    ~PieceInPlace();
    pugi::xml_node document() const { return document_; }

private:
    std::string& text_;
    std::size_t end_;
    char saved_;
    pugi::xml_document document_;
};

// Visits the elements named `itemName` of a whole document in document order, and runs
// `readContainer` where the first element named `containerName` stands.
void walkOutline(ElementWalker& walker, pugi::xml_node root, std::string_view containerName,
                 std::string_view itemName, const std::function<WalkNext(pugi::xml_node)>& visit,
                 const std::function<void()>& readContainer);

// What reads an item: the element, valid only during the call, and the walker its walks go
// through. Its WalkNext::past passes over the element's content.
using ItemVisit = std::function<WalkNext(pugi::xml_node, ElementWalker&)>;

// Calls `visit` with every element named `itemName` in the part, in document order, exactly as
// forEachElementNamed on the whole document would, cutting the first element named
// `containerName` into pieces where scanMarkup finds that safe. Fails like parseWorkbookPart; a
// piece that is not well-formed fails the same way, and before any failure of the reading.
void forEachElementInPart(std::string bytes, std::string_view description, std::string_view containerName,
                          std::string_view itemName, const ItemVisit& visit, std::size_t pieceBytes = kPieceBytes);

// What a walk over a part calls for each node: on the way down with its depth, deciding where the
// walk goes next, and once its content is done or passed over.
using NodeEnter = std::function<WalkNext(pugi::xml_node, std::size_t depth)>;
using NodeLeave = std::function<void(pugi::xml_node)>;

// A part whose children of the root element are each read a piece at a time where their content
// is large, as a style sheet's lists of formats are: a part of the size an entry may have is read
// in a bounded number of nodes, whatever the number of its elements.
class PartInPieces {
public:
    // Fails like parseWorkbookPart, also where the part without the cut content is not well-formed.
    PartInPieces(std::string bytes, std::string_view description, std::size_t pieceBytes = kPieceBytes);
    PartInPieces(const PartInPieces&) = delete;
    PartInPieces& operator=(const PartInPieces&) = delete;
    ~PartInPieces();

    // Calls `enter` and `leave` for every node of the part in document order, with the depths
    // ElementWalker::walkBelow gives over the whole document; WalkNext::past passes over a node's
    // content, WalkNext::stop ends the walk. The first text of a cut element comes as a node of its
    // own rather than as the element's value. A part is walked once, its pieces parsed in place;
    // the names and values of its nodes stay valid as long as the part. A piece that is not
    // well-formed fails like the whole part, also after a failure of the walk, which then waits.
    void walk(const NodeEnter& enter, const NodeLeave& leave);

private:
    class Walk;

    std::string description_;
    PartText text_;
    MarkupScan scan_;
    std::unique_ptr<WorkbookPart> outline_;  // the whole part when nothing is cut
    bool walked_ = false;
};
