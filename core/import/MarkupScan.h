// One pass over a part's text before it is parsed. It follows the markup only as far as it must
// (tags with their attributes, comments, CDATA sections, processing instructions, references), to
// refuse what the XML parser would let pass although XML does not allow it, to count what the
// parsed document would hold before any of it is built, and to find where the content of container
// elements may be cut into pieces: one named container (a worksheet's "sheetData", the shared
// strings' "sst"), or every large child of the root (the containers of a style sheet).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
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

// Where a container element's content lies and where it is cut into pieces.
struct ContainerLayout {
    std::size_t contentBegin = 0;  // just past the start tag
    std::size_t contentEnd = 0;    // at the end tag
    std::vector<std::size_t> pieceEnds;  // ascending, the last one contentEnd
    std::size_t childIndex = 0;  // among the child elements of the root, when those are cut
    std::size_t nodesBefore = 0;         // nodes of the part before the content
    std::vector<std::size_t> pieceNodes;  // nodes of each piece
};

enum class MarkupVerdict { readable, notWellFormed, tooMuchMarkup };

struct MarkupScan {
    MarkupVerdict verdict = MarkupVerdict::readable;
    std::size_t nodes = 0;  // nodes of the whole part, counted generously
    // The containers cut, in document order: the one asked for by name when it can be cut safely
    // (the first element of that local name, not inside an element named like the items, not
    // self-closing), or the children of the root whose content comes to at least a piece.
    std::vector<ContainerLayout> containers;
    std::size_t outlineNodes = 0;  // when cut: nodes of the part without the containers' content
};

// The text must be valid UTF-8 without a byte order mark. Not well-formed: a reference other than
// the five predefined entities and character references to characters XML allows ("&#0;", "&foo;",
// a bare "&"), "<" in an attribute value, an attribute given twice in one tag, elements nested
// deeper than kMaxXmlDepth, anything but one root element with white space around it, and markup
// left open. Too much markup: more than kMaxXmlNodes nodes in the part, or, when it is cut, in the
// part without the containers' content and one piece together. Pieces end after a child element
// of their container once they hold `pieceBytes`.
MarkupScan scanMarkup(std::string_view text, std::string_view containerName = {}, std::string_view itemName = {},
                      std::size_t pieceBytes = kPieceBytes);
// The same checks, cutting every child of the root element whose content reaches `pieceBytes`
// before one of its own children ends.
MarkupScan scanMarkupCuttingRootChildren(std::string_view text, std::size_t pieceBytes = kPieceBytes);

class MarkupScanner;

// scanMarkup for a part whose text arrives in runs, so that a reader can parse each piece of the
// named container once it has arrived and drop it. Its pieces also end after text, comments and
// instructions, not only after elements, so that no run of them must be held whole; the verdict
// still counts the pieces scanMarkup makes.
class MarkupStream {
public:
    MarkupStream(std::string_view containerName, std::string_view itemName, std::size_t pieceBytes = kPieceBytes);
    MarkupStream(const MarkupStream&) = delete;
    MarkupStream& operator=(const MarkupStream&) = delete;
    ~MarkupStream();

    // Scans on from where the last scan stopped through `window`, the part's text from
    // `windowStart` (not past that point) to where it has arrived. Without `final` it stops before
    // the first text or markup the window holds only in part; `final` says the window reaches the
    // part's end. False once the text is known not to be well-formed; later calls scan nothing.
    bool scan(std::string_view window, std::size_t windowStart, bool final);
    // The container once its content has begun: its pieces as they end, with their nodes, and its
    // contentEnd once its end tag is scanned (0 until then).
    const ContainerLayout* container() const;
    // The end tags that close the elements open where the container's content begins, the
    // container's own first.
    const std::string& closingTags() const;
    // After the final scan, the verdict and counts scanMarkup gives for the whole text; a part not
    // scanned to its end is not well-formed. Once only: the layouts move into the result.
    MarkupScan result() const;

private:
    std::string containerName_;
    std::string itemName_;
    std::unique_ptr<MarkupScanner> scanner_;
    bool wellFormed_ = true;
    bool finished_ = false;
};
