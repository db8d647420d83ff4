// The XML side of a workbook: parsing a part safely with pugixml, and the few ways the reader
// looks into a document. Elements are matched by their local name whatever their prefix
// ("x:row" is a "row"); attributes by their full name as written. Every walk is iterative, so
// deeply nested hostile markup cannot exhaust the stack, and every walk over a part spends from
// one allowance of visits, so nesting cannot make the walks go over the same elements without end.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <pugixml.hpp>

#include "core/import/MarkupScan.h"

inline constexpr unsigned kPartParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment | pugi::parse_embed_pcdata;

// Visits the walks over one part may make: this many for each node its scan counted, and a fixed
// allowance besides, so that small parts nested to the depth limit still read. Rows nested in
// rows are read again for every level; without the bound that is depth times elements.
inline constexpr std::size_t kVisitsPerNode = 8;
inline constexpr std::size_t kVisitsAlways = 1048576;

// A part's text once it has passed the checks that come before parsing.
struct PartText {
    std::string text;
    std::size_t bodyOffset = 0;  // past a byte order mark
    std::string_view body() const { return std::string_view(text).substr(bodyOffset); }
};

inline constexpr const char* kDeclarationsRefused = "The XLSX file contains unsupported XML declarations.";
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// "<!DOCTYPE" or "<!ENTITY" anywhere, in any letter case, even inside comments or CDATA.
bool declaresTypeOrEntities(std::string_view text);
// Characters XML 1.0 never allows, in valid UTF-8: the C0 controls other than tab, line feed and
// carriage return, and the non-characters U+FFFE and U+FFFF.
bool containsForbiddenCharacter(std::string_view text);

// Malformed UTF-8 becomes U+FFFD; document type and entity declarations are refused, and so are
// characters XML never allows ("The XLSX file contains invalid <description>.").
PartText checkPartText(std::string bytes, std::string_view description);
// "The XLSX file contains invalid <description>."
[[noreturn]] void refuseInvalidPart(std::string_view description);
// A parse that ran out of memory says nothing about the part: std::bad_alloc, not a refusal.
void throwIfOutOfMemory(const pugi::xml_parse_result& parsed);
// Refuses a part its scan found not well-formed (as invalid) or too large to parse (kTooMuchMarkup).
void requireReadable(const MarkupScan& scan, std::string_view description);

// One parsed part. The document refers into the part's text, so the object never moves.
class WorkbookPart {
public:
    // Parses text that passed checkPartText and whose scan found it readable, with `nodes` nodes.
    // Fails with "The XLSX file contains invalid <description>." where the parser finds it not
    // well-formed.
    WorkbookPart(PartText text, std::size_t nodes, std::string_view description);
    WorkbookPart(const WorkbookPart&) = delete;
    WorkbookPart& operator=(const WorkbookPart&) = delete;
    pugi::xml_node document() const { return document_; }
    std::size_t nodes() const { return nodes_; }

private:
    PartText text_;
    std::size_t nodes_;
    pugi::xml_document document_;
};

// Every check: those of checkPartText, the scan's (scanMarkup) and the parser's. One byte order
// mark at the start is dropped.
WorkbookPart parseWorkbookPart(std::string bytes, std::string_view description);

// An element's name after its prefix ("row" for "x:row"); "" for anything but an element.
std::string_view localNameOf(pugi::xml_node node);
inline bool hasLocalName(pugi::xml_node node, std::string_view localName) { return localNameOf(node) == localName; }

// Where a walk goes after visiting an element: into its content, past it, or no further.
enum class WalkNext { into, past, stop };

// [[noreturn]] kTooMuchMarkup, as an ImportError.
[[noreturn]] void refuseTooMuchMarkup();

// The walks over one part. Each node a walk reaches costs one visit; when the part's allowance is
// spent, the reading fails with kTooMuchMarkup.
class ElementWalker {
public:
    // For a part whose scan counted `nodes` nodes.
    explicit ElementWalker(std::size_t nodes) : visitsLeft_(kVisitsAlways + kVisitsPerNode * nodes) {}
    // The visits of `nodes` more nodes, for a part scanned as it arrives.
    void allow(std::size_t nodes) { visitsLeft_ += kVisitsPerNode * nodes; }
    // What a walk over `count` nodes spends, for a reader that takes their content without one.
    void spendVisits(std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) spendVisit();
    }

    // The one walk: every node below `root` in document order, `enter(node, depth)` on the way
    // down (depth 1 for the children of `root`) deciding where the walk goes next, and
    // `leave(node)` once the node's content is done or passed over.
    template <class Enter, class Leave>
    void walkBelow(pugi::xml_node root, Enter&& enter, Leave&& leave) {
        std::size_t depth = 1;
        pugi::xml_node node = root.first_child();
        while (node) {
            spendVisit();
            const WalkNext next = enter(node, depth);
            if (next == WalkNext::stop) return;
            if (next == WalkNext::into) {
                if (pugi::xml_node child = node.first_child()) {
                    ++depth;
                    node = child;
                    continue;
                }
            }
            for (;;) {
                leave(node);
                if (pugi::xml_node sibling = node.next_sibling()) {
                    node = sibling;
                    break;
                }
                node = node.parent();
                --depth;
                if (node == root) return;
            }
        }
    }

    // Calls `visit(element, localName)` for every element below `root`, in document order; the
    // visitor's WalkNext decides where the walk goes next.
    template <class Visit>
    void forEachElement(pugi::xml_node root, Visit&& visit) {
        walkBelow(
            root,
            [&](pugi::xml_node node, std::size_t) {
                return node.type() == pugi::node_element ? visit(node, localNameOf(node)) : WalkNext::into;
            },
            [](pugi::xml_node) {});
    }

    // Calls `visit` with every element named `localName` below `root`, in document order. A
    // visitor may return WalkNext to pass over an element's content or to end the walk.
    template <class Visit>
    void forEachElementNamed(pugi::xml_node root, std::string_view localName, Visit&& visit) {
        forEachElement(root, [&](pugi::xml_node element, std::string_view name) {
            if (name != localName) return WalkNext::into;
            if constexpr (std::is_same_v<decltype(visit(element)), WalkNext>) {
                return visit(element);
            } else {
                visit(element);
                return WalkNext::into;
            }
        });
    }

    // The first element of that name below `root` in document order, or an empty node.
    pugi::xml_node firstElementNamed(pugi::xml_node root, std::string_view localName);

    // The text and CDATA below `node`, in document order, appended to `out`.
    void appendTextOf(pugi::xml_node node, std::string& out);
    // The text below `node`, a view into the document when it is held in one piece; otherwise it
    // is gathered in `scratch` and the view refers there.
    std::string_view textOf(pugi::xml_node node, std::string& scratch);

    // For every element named `localName` below `root`, in document order, appends the text below
    // it; an element nested in another of the same name gives its text again, on purpose. The
    // length is measured before anything is written: when `out` would grow beyond `limitBytes`,
    // nothing is appended and the answer is false.
    bool appendTextsOfElementsNamed(pugi::xml_node root, std::string_view localName, std::string& out,
                                    std::size_t limitBytes);

private:
    void spendVisit() {
        if (visitsLeft_ == 0) refuseTooMuchMarkup();
        --visitsLeft_;
    }
    std::size_t visitsLeft_;
};

// The attribute of that full name, or nothing when the element has none.
std::optional<std::string_view> attributeNamed(pugi::xml_node element, std::string_view fullName);

// Decimal digits with an optional sign, white space around them ignored; nothing for anything
// else, and for values beyond the range of long long, which no index reaches.
std::optional<long long> parseXmlInteger(std::string_view text);
// The same integers, of any length, in one written form each: no "+", no leading zeros, "0" for
// zero ("-007" gives "-7", " +0 " gives "0"); nothing for anything else.
std::optional<std::string> canonicalXmlInteger(std::string_view text);
