// One pass over a part's text before it is parsed. It follows the markup only as far as it must
// (tags with their attributes, comments, CDATA sections, processing instructions, references), to
// refuse what the XML parser would let pass although XML does not allow it, to count what the
// parsed document would hold before any of it is built, and to find where the content of one
// container element (a worksheet's "sheetData", the shared strings' "sst") may be cut into pieces.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// Elements open at once in a part. Workbooks nest about ten deep; a part nested deeper is refused
// as not readable XML, as parsers commonly refuse it.
inline constexpr std::size_t kMaxXmlDepth = 256;

// Nodes one parse may hold at once: elements, attributes and texts, about 64 bytes of memory each.
// Real parts hold far fewer: a worksheet's piece some ten thousand, the largest style sheets a
// few hundred thousand; a part of the smallest elements would hold 8 million.
inline constexpr std::size_t kMaxXmlNodes = 1048576;
// Also when the walks over a part would visit its nodes too many times.
inline constexpr const char* kTooMuchMarkup = "This XLSX workbook contains more XML markup than can be read safely.";

inline constexpr std::size_t kPieceBytes = 256 * 1024;  // text parsed at a time, about

// Where the first container element's content lies and where it is cut into pieces.
struct ContainerLayout {
    std::size_t contentBegin = 0;  // just past the start tag
    std::size_t contentEnd = 0;    // at the end tag
    std::vector<std::size_t> pieceEnds;  // ascending, the last one contentEnd
    std::size_t outlineNodes = 0;  // nodes of the part without the container's content
};

enum class MarkupVerdict { readable, notWellFormed, tooMuchMarkup };

struct MarkupScan {
    MarkupVerdict verdict = MarkupVerdict::readable;
    std::size_t nodes = 0;  // nodes of the whole part, counted generously
    // When a container was asked for and can be cut safely: it is the first element of that
    // local name, it does not lie inside an element named like the items, and it is not empty.
    std::optional<ContainerLayout> container;
};

// The text must be valid UTF-8 without a byte order mark. Not well-formed: a reference other than
// the five predefined entities and character references to characters XML allows ("&#0;", "&foo;",
// a bare "&"), "<" in an attribute value, an attribute given twice in one tag, elements nested
// deeper than kMaxXmlDepth, anything but one root element with white space around it, and markup
// left open. Too much markup: more than kMaxXmlNodes nodes in the part, or, when it is cut, in the
// part without the container's content and one piece of it together. Pieces end after a child
// element of the container once they hold `pieceBytes`.
MarkupScan scanMarkup(std::string_view text, std::string_view containerName = {}, std::string_view itemName = {},
                      std::size_t pieceBytes = kPieceBytes);
