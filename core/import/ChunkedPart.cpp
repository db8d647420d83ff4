// The scan follows markup only far enough to know where every tag opens and closes: comments,
// CDATA sections, processing instructions and quoted attribute values are passed over whole, and
// anything it does not expect ends it; the part is then parsed in one piece and pugixml decides.
// Every piece of the container is parsed on its own, and the rest of the part, with the container
// left empty, as a document of its own: together they are checked as the whole part would be. A
// part whose whole document would hold hundreds of megabytes of nodes is read in a few hundred
// kilobytes of them.
#include "core/import/ChunkedPart.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <iterator>

#include "core/import/ImportError.h"

namespace {

std::string_view localPartOf(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// What a byte means to the scan of a tag: nearly every byte of a worksheet is scanned, so the
// tests are one table lookup.
enum ByteRole : std::uint8_t { plain = 0, endsName = 1, stopsTag = 2 };

const std::array<std::uint8_t, 256>& byteRoles() {
    static const std::array<std::uint8_t, 256> roles = [] {
        std::array<std::uint8_t, 256> table{};
        for (const unsigned char c : {' ', '\t', '\n', '\r', '/'}) table[c] = endsName;
        table['>'] = endsName | stopsTag;
        table['"'] = stopsTag;
        table['\''] = stopsTag;
        return table;
    }();
    return roles;
}

// A plain loop: the distances between tags of a worksheet are a few bytes, too short for a call to
// pay off.
std::size_t indexOf(std::string_view text, char wanted, std::size_t from) {
    const char* bytes = text.data();
    while (from < text.size() && bytes[from] != wanted) ++from;
    return from < text.size() ? from : std::string_view::npos;
}

std::size_t nameEnd(std::string_view text, std::size_t from) {
    const auto& roles = byteRoles();
    while (from < text.size() && !(roles[static_cast<unsigned char>(text[from])] & endsName)) ++from;
    return from;
}

// The offset of the '>' that closes the tag whose name ends at `from`, outside quoted values.
std::size_t tagEnd(std::string_view text, std::size_t from) {
    const auto& roles = byteRoles();
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (!(roles[static_cast<unsigned char>(c)] & stopsTag)) continue;
        if (c == '>') return i;
        i = indexOf(text, c, i + 1);  // the closing quote
        if (i == std::string_view::npos) break;
    }
    return std::string_view::npos;
}

// Markup whose content is passed over whole, with the text that closes it.
struct Skipped {
    std::string_view opening;
    std::string_view closing;
};
constexpr Skipped kSkipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};

// Visits the elements named `itemName` of a whole document in document order, and runs
// `readContainer` where the first element named `containerName` stands.
void walkOutline(pugi::xml_node root, std::string_view containerName, std::string_view itemName,
                 const std::function<WalkNext(pugi::xml_node)>& visit, const std::function<void()>& readContainer) {
    bool containerSeen = false;
    forEachElement(root, [&](pugi::xml_node element, std::string_view name) {
        if (!containerSeen && name == containerName) {
            containerSeen = true;
            readContainer();
            return WalkNext::into;
        }
        return name == itemName ? visit(element) : WalkNext::into;
    });
}

}  // namespace

std::optional<ContainerLayout> locateContainer(std::string_view text, std::string_view containerName,
                                               std::string_view itemName, std::size_t pieceBytes) {
    ContainerLayout layout;
    std::size_t depth = 0;                   // elements open at the scan position
    std::vector<std::size_t> itemDepths;     // depths at which open items opened, until the container
    std::optional<std::size_t> outsideDepth;  // elements open around the container, once found
    std::size_t pieceStart = 0;
    const auto endPieceIfFull = [&](std::size_t end) {
        if (end - pieceStart < pieceBytes) return;
        layout.pieceEnds.push_back(end);
        pieceStart = end;
    };

    std::size_t position = 0;
    for (;;) {
        const std::size_t open = indexOf(text, '<', position);
        if (open == std::string_view::npos || open + 1 == text.size()) return std::nullopt;
        const char kind = text[open + 1];

        if (kind == '!' || kind == '?') {
            const auto skipped = std::find_if(std::begin(kSkipped), std::end(kSkipped), [&](const Skipped& s) {
                return text.compare(open, s.opening.size(), s.opening) == 0;
            });
            if (skipped == std::end(kSkipped)) return std::nullopt;
            const std::size_t close = text.find(skipped->closing, open + skipped->opening.size());
            if (close == std::string_view::npos) return std::nullopt;
            position = close + skipped->closing.size();
            continue;
        }

        if (kind == '/') {
            const std::size_t close = indexOf(text, '>', open);
            if (close == std::string_view::npos || depth == 0) return std::nullopt;
            --depth;
            position = close + 1;
            if (!outsideDepth) {
                if (!itemDepths.empty() && itemDepths.back() == depth) itemDepths.pop_back();
            } else if (depth == *outsideDepth) {
                layout.contentEnd = open;
                if (layout.pieceEnds.empty() || layout.pieceEnds.back() != open) layout.pieceEnds.push_back(open);
                return layout;
            } else if (depth == *outsideDepth + 1) {
                endPieceIfFull(position);
            }
            continue;
        }

        const std::size_t nameStop = nameEnd(text, open + 1);
        const std::size_t close = tagEnd(text, nameStop);
        if (nameStop == open + 1 || close == std::string_view::npos) return std::nullopt;
        const bool selfClosing = text[close - 1] == '/';
        position = close + 1;
        // Too deep to follow: parsed whole, the part is refused.
        if (depth + 1 > kMaxXmlDepth) return std::nullopt;
        if (outsideDepth) {
            // Inside the container only the depth matters.
            if (!selfClosing) ++depth;
            else if (depth == *outsideDepth + 1) endPieceIfFull(position);
            continue;
        }
        const std::string_view name = localPartOf(text.substr(open + 1, nameStop - open - 1));
        if (name == containerName) {
            if (!itemDepths.empty() || selfClosing) return std::nullopt;
            outsideDepth = depth++;
            layout.contentBegin = pieceStart = position;
        } else if (!selfClosing) {
            if (name == itemName) itemDepths.push_back(depth);
            ++depth;
        }
    }
}

void forEachElementInPart(std::string bytes, std::string_view description, std::string_view containerName,
                          std::string_view itemName, const std::function<WalkNext(pugi::xml_node)>& visit,
                          std::size_t pieceBytes) {
    PartText part = checkPartText(std::move(bytes), description);
    const std::optional<ContainerLayout> layout = locateContainer(part.body(), containerName, itemName, pieceBytes);
    if (!layout) {
        const WorkbookPart whole = parseCheckedPart(std::move(part), description);
        forEachElementNamed(whole.document(), itemName, visit);
        return;
    }

    const std::string_view body = part.body();
    const WorkbookPart outline = parseWorkbookPart(
        std::string(body.substr(0, layout->contentBegin)).append(body.substr(layout->contentEnd)), description);

    // A failure of the reading itself waits until every piece has been parsed: a part that is not
    // well-formed is refused as such, as it would be were it parsed whole before being read.
    std::exception_ptr readingFailure;
    const auto visitUntilFailure = [&](pugi::xml_node item) {
        if (readingFailure) return WalkNext::past;
        try {
            return visit(item);
        } catch (const ImportError&) {
            readingFailure = std::current_exception();
            return WalkNext::past;
        }
    };
    walkOutline(outline.document(), containerName, itemName, visitUntilFailure, [&] {
        pugi::xml_document piece;
        std::size_t begin = layout->contentBegin;
        for (const std::size_t end : layout->pieceEnds) {
            const pugi::xml_parse_result parsed =
                piece.load_buffer(body.data() + begin, end - begin, kPartParseOptions, pugi::encoding_utf8);
            throwIfOutOfMemory(parsed);
            if (!parsed) refuseInvalidPart(description);
            forEachElementNamed(piece, itemName, visitUntilFailure);
            begin = end;
        }
    });
    if (readingFailure) std::rethrow_exception(readingFailure);
}
