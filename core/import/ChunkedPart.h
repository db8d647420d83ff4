// Reading the elements of a large part without holding its whole document: the content of one
// container element (a worksheet's "sheetData", the shared strings' "sst") is parsed a piece at a
// time, each piece a run of whole child elements, so the parser's memory is reused throughout.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

#include "core/import/MarkupScan.h"
#include "core/import/WorkbookXml.h"

// What reads an item: the element, valid only during the call, and the walker its walks go
// through. Its WalkNext::past passes over the element's content.
using ItemVisit = std::function<WalkNext(pugi::xml_node, ElementWalker&)>;

// Calls `visit` with every element named `itemName` in the part, in document order, exactly as
// forEachElementNamed on the whole document would, cutting the first element named
// `containerName` into pieces where scanMarkup finds that safe. Fails like parseWorkbookPart; a
// piece that is not well-formed fails the same way, and before any failure of the reading.
void forEachElementInPart(std::string bytes, std::string_view description, std::string_view containerName,
                          std::string_view itemName, const ItemVisit& visit, std::size_t pieceBytes = kPieceBytes);
