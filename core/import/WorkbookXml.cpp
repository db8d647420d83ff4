// pugixml parses in place and is lenient where XML 1.0 is not: it stops quietly at a U+0000,
// passes characters and references the standard forbids, undeclared entities, "<" in attribute
// values and repeated attributes, and accepts several root elements or text beside the root.
// Those cases are checked around the parser (here and in the markup scan), so a damaged part is
// refused rather than read in part.
// An element's first text is kept as its value rather than as a node of its own: a worksheet has
// a value text in nearly every cell, and the nodes saved are most of the document's memory.
#include "core/import/WorkbookXml.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "core/import/ImportError.h"
#include "core/text/TextCase.h"
#include "core/text/Utf8Repair.h"
#include "core/text/Whitespace.h"

namespace {

std::string invalidPartMessage(std::string_view description) {
    return "The XLSX file contains invalid " + std::string(description) + ".";
}

bool isTextNode(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

// The text a node holds itself: a text node's text, or the first text of an element, kept there.
std::string_view ownTextOf(pugi::xml_node node) {
    return isTextNode(node) || node.type() == pugi::node_element ? node.value() : "";
}

}  // namespace

// The test is deliberately blunt so that no declaration can slip past it.
bool declaresTypeOrEntities(std::string_view text) {
    std::size_t bang = text.find('!');
    while (bang != std::string_view::npos) {
        if (bang > 0 && text[bang - 1] == '<') {
            const std::string_view after = text.substr(bang + 1);
            if (equalsIgnoringAsciiCase(after.substr(0, 7), "DOCTYPE") ||
                equalsIgnoringAsciiCase(after.substr(0, 6), "ENTITY"))
                return true;
        }
        bang = text.find('!', bang + 1);
    }
    return false;
}

// Words of eight bytes without a control byte or an 0xEF lead byte are passed over whole.
bool containsForbiddenCharacter(std::string_view text) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    const auto hasByteBelow = [](std::uint64_t word, std::uint64_t limit) {
        return ((word - kOnes * limit) & ~word & kHighBits) != 0;
    };
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if (!hasByteBelow(word, 0x20) && !hasByteBelow(word ^ (kOnes * 0xEF), 1)) {
                i += 8;
                continue;
            }
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
        if (c == 0xEF && i + 2 < text.size() && text[i + 1] == '\xBF' &&
            (text[i + 2] == '\xBE' || text[i + 2] == '\xBF'))
            return true;
        ++i;
    }
    return false;
}

PartText checkPartText(std::string bytes, std::string_view description) {
    PartText part{repairUtf8(std::move(bytes))};
    if (declaresTypeOrEntities(part.text)) throw ImportError(kDeclarationsRefused);
    if (std::string_view(part.text).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        part.bodyOffset = kByteOrderMark.size();
    if (containsForbiddenCharacter(part.body())) refuseInvalidPart(description);
    return part;
}

void refuseInvalidPart(std::string_view description) { throw ImportError(invalidPartMessage(description)); }

void throwIfOutOfMemory(const pugi::xml_parse_result& parsed) {
    if (parsed.status == pugi::status_out_of_memory) throw std::bad_alloc();
}

void requireReadable(const MarkupScan& scan, std::string_view description) {
    if (scan.verdict == MarkupVerdict::notWellFormed) refuseInvalidPart(description);
    if (scan.verdict == MarkupVerdict::tooMuchMarkup) refuseTooMuchMarkup();
}

void refuseTooMuchMarkup() { throw ImportError(kTooMuchMarkup); }

WorkbookPart::WorkbookPart(PartText text, std::size_t nodes, std::string_view description)
    : text_(std::move(text)), nodes_(nodes) {
    // The terminator marks the end for the in-place parser, which would otherwise take the last
    // character for it.
    text_.text.push_back('\0');
    char* body = text_.text.data() + text_.bodyOffset;
    const pugi::xml_parse_result parsed = document_.load_buffer_inplace(
        body, text_.text.size() - text_.bodyOffset, kPartParseOptions, pugi::encoding_utf8);
    throwIfOutOfMemory(parsed);
    if (!parsed)
        refuseInvalidPart(description);
}

WorkbookPart parseWorkbookPart(std::string bytes, std::string_view description) {
    PartText text = checkPartText(std::move(bytes), description);
    const MarkupScan scan = scanMarkup(text.body());
    requireReadable(scan, description);
    return WorkbookPart(std::move(text), scan.nodes, description);
}

std::string_view localNameOf(pugi::xml_node node) {
    if (node.type() != pugi::node_element) return {};
    // One pass over the short name: it is asked for nearly every element of a worksheet.
    const char* name = node.name();
    const char* local = name;
    const char* end = name;
    for (; *end != '\0'; ++end)
        if (*end == ':') local = end + 1;
    return std::string_view(local, static_cast<std::size_t>(end - local));
}

pugi::xml_node ElementWalker::firstElementNamed(pugi::xml_node root, std::string_view localName) {
    pugi::xml_node found;
    forEachElementNamed(root, localName, [&](pugi::xml_node element) {
        found = element;
        return WalkNext::stop;
    });
    return found;
}

std::optional<std::string_view> attributeNamed(pugi::xml_node element, std::string_view fullName) {
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        if (fullName == attribute.name()) return std::string_view(attribute.value());
    }
    return std::nullopt;
}

std::optional<long long> parseXmlInteger(std::string_view text) {
    // Plain digits, as nearly every index is written, need neither trimming nor a sign.
    if (!text.empty() && text.size() <= 18 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        long long value = 0;
        for (const char c : text) value = value * 10 + (c - '0');
        return value;
    }
    text = trimText(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') return std::nullopt;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

std::optional<std::string> canonicalXmlInteger(std::string_view text) {
    text = trimText(text);
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    text.remove_prefix(std::min(text.find_first_not_of('0'), text.size() - 1));
    std::string written;
    if (negative && text != "0") written.push_back('-');
    written.append(text);
    return written;
}

void ElementWalker::appendTextOf(pugi::xml_node node, std::string& out) {
    out.append(ownTextOf(node));
    walkBelow(
        node,
        [&](pugi::xml_node inner, std::size_t) {
            out.append(ownTextOf(inner));
            return WalkNext::into;
        },
        [](pugi::xml_node) {});
}

std::string_view ElementWalker::textOf(pugi::xml_node node, std::string& scratch) {
    const pugi::xml_node first = node.first_child();
    // Nearly always an element whose one text the parser kept as its value.
    if (!first) return ownTextOf(node);
    if (ownTextOf(node).empty() && isTextNode(first) && !first.next_sibling()) return first.value();
    scratch.clear();
    appendTextOf(node, scratch);
    return scratch;
}

bool ElementWalker::appendTextsOfElementsNamed(pugi::xml_node root, std::string_view localName, std::string& out,
                                               std::size_t limitBytes) {
    // One pass collects the text pieces below any element of that name and, for each such
    // element, the range of pieces below it; the output is then measured before it is written.
    struct Range {
        std::size_t first;
        std::size_t end;
    };
    std::vector<std::string_view> pieces;
    std::vector<std::size_t> endOffsets;  // bytes of pieces[0..i] together
    std::vector<Range> ranges;
    std::vector<std::size_t> open;  // indexes into `ranges` of the elements being walked
    walkBelow(
        root,
        [&](pugi::xml_node node, std::size_t) {
            if (hasLocalName(node, localName)) {
                open.push_back(ranges.size());
                ranges.push_back({pieces.size(), pieces.size()});
            }
            const std::string_view text = ownTextOf(node);
            if (!open.empty() && !text.empty()) {
                pieces.push_back(text);
                endOffsets.push_back((endOffsets.empty() ? 0 : endOffsets.back()) + text.size());
            }
            return WalkNext::into;
        },
        [&](pugi::xml_node node) {
            if (!open.empty() && hasLocalName(node, localName)) {
                ranges[open.back()].end = pieces.size();
                open.pop_back();
            }
        });
    const auto offsetBefore = [&](std::size_t piece) { return piece == 0 ? 0 : endOffsets[piece - 1]; };
    std::size_t total = 0;
    for (const Range& range : ranges) {
        total += offsetBefore(range.end) - offsetBefore(range.first);
        if (total > limitBytes || out.size() > limitBytes - total) return false;
    }
    out.reserve(out.size() + total);
    for (const Range& range : ranges) {
        for (std::size_t i = range.first; i < range.end; ++i) out.append(pieces[i]);
    }
    return true;
}
