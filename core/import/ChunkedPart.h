// Reading the elements of a large part without holding its whole document: the content of one
// container element (a worksheet's "sheetData", the shared strings' "sst") is parsed a piece at a
// time, each piece a run of whole child elements, so the parser's memory is reused throughout.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pugixml.hpp>

#include "core/import/WorkbookXml.h"

inline constexpr std::size_t kPieceBytes = 256 * 1024;  // text parsed at a time, about

// Where the first container element's content lies and where it is cut into pieces.
struct ContainerLayout {
    std::size_t contentBegin = 0;  // just past the start tag
    std::size_t contentEnd = 0;    // at the end tag
    std::vector<std::size_t> pieceEnds;  // ascending, the last one contentEnd
};

// Finds the first element named `containerName` (local name) and cuts its content after child
// elements once a piece holds `pieceBytes`. Nothing when the text is not plain enough to cut
// safely: no such element, markup the scan does not follow, elements nested deeper than
// kMaxXmlDepth, or a container that lies inside an element named `itemName`, whose text would then
// span the pieces.
std::optional<ContainerLayout> locateContainer(std::string_view text, std::string_view containerName,
                                               std::string_view itemName, std::size_t pieceBytes = kPieceBytes);

// Calls `visit` with every element named `itemName` in the part, in document order, exactly as
// forEachElementNamed on the whole document would; the visitor's WalkNext::past passes over an
// element's content. The element is valid only during the call. Fails like parseWorkbookPart; a
// piece that is not well-formed fails the same way.
void forEachElementInPart(std::string bytes, std::string_view description, std::string_view containerName,
                          std::string_view itemName, const std::function<WalkNext(pugi::xml_node)>& visit,
                          std::size_t pieceBytes = kPieceBytes);
