// The scan follows markup only far enough to know where every tag opens and closes: comments,
// CDATA sections, processing instructions and quoted attribute values are passed over whole, and
// anything it does not expect ends it; the part is then parsed in one piece and pugixml decides.
// Every piece of the container is parsed on its own, and the rest of the part, with the container
// left empty, as a document of its own: together they are checked as the whole part would be. A
// part whose whole document would hold hundreds of megabytes of nodes is read in a few hundred
// kilobytes of them.
#include "core/import/ChunkedPart.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "core/import/ImportError.h"
#include "core/import/WorkbookXml.h"

namespace {

std::string_view localNameOf(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool endsName(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '/' || c == '>'; }

// The offset of the '>' that closes the tag whose name ends at `from`, outside quoted values.
std::size_t tagEnd(std::string_view text, std::size_t from) {
    char quote = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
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
                 const std::function<void(pugi::xml_node)>& visit, const std::function<void()>& readContainer) {
    bool containerSeen = false;
    pugi::xml_node node = root.first_child();
    while (node) {
        if (!containerSeen && hasLocalName(node, containerName)) {
            containerSeen = true;
            readContainer();
        } else if (hasLocalName(node, itemName)) {
            visit(node);
        }
        if (pugi::xml_node child = node.first_child()) {
            node = child;
            continue;
        }
        while (node != root && !node.next_sibling()) node = node.parent();
        if (node == root) break;
        node = node.next_sibling();
    }
}

}  // namespace

std::optional<ContainerLayout> locateContainer(std::string_view text, std::string_view containerName,
                                               std::string_view itemName, std::size_t pieceBytes) {
    ContainerLayout layout;
    std::vector<bool> openIsItem;  // the elements open at the scan position, outermost first
    std::size_t openItems = 0;
    std::optional<std::size_t> outsideDepth;  // elements open around the container, once found
    std::size_t pieceStart = 0;
    const auto endPieceIfFull = [&](std::size_t end) {
        if (end - pieceStart < pieceBytes) return;
        layout.pieceEnds.push_back(end);
        pieceStart = end;
    };

    std::size_t position = 0;
    for (;;) {
        const std::size_t open = text.find('<', position);
        if (open == std::string_view::npos) return std::nullopt;
        const std::string_view rest = text.substr(open);

        const auto skipped = std::find_if(std::begin(kSkipped), std::end(kSkipped),
                                          [&](const Skipped& s) { return rest.starts_with(s.opening); });
        if (skipped != std::end(kSkipped)) {
            const std::size_t close = text.find(skipped->closing, open + skipped->opening.size());
            if (close == std::string_view::npos) return std::nullopt;
            position = close + skipped->closing.size();
            continue;
        }
        if (rest.starts_with("<!")) return std::nullopt;

        if (rest.starts_with("</")) {
            const std::size_t close = text.find('>', open);
            if (close == std::string_view::npos || openIsItem.empty()) return std::nullopt;
            openItems -= openIsItem.back() ? 1 : 0;
            openIsItem.pop_back();
            position = close + 1;
            if (outsideDepth && openIsItem.size() == *outsideDepth) {
                layout.contentEnd = open;
                if (layout.pieceEnds.empty() || layout.pieceEnds.back() != open) layout.pieceEnds.push_back(open);
                return layout;
            }
            if (outsideDepth && openIsItem.size() == *outsideDepth + 1) endPieceIfFull(position);
            continue;
        }

        std::size_t nameEnd = open + 1;
        while (nameEnd < text.size() && !endsName(text[nameEnd])) ++nameEnd;
        const std::size_t close = tagEnd(text, nameEnd);
        if (nameEnd == open + 1 || close == std::string_view::npos) return std::nullopt;
        const bool selfClosing = text[close - 1] == '/';
        const std::string_view name = localNameOf(text.substr(open + 1, nameEnd - open - 1));
        position = close + 1;
        if (!outsideDepth && name == containerName) {
            if (openItems > 0 || selfClosing) return std::nullopt;
            outsideDepth = openIsItem.size();
            openIsItem.push_back(false);
            layout.contentBegin = pieceStart = position;
        } else if (!selfClosing) {
            openIsItem.push_back(name == itemName);
            openItems += openIsItem.back() ? 1 : 0;
        } else if (outsideDepth && openIsItem.size() == *outsideDepth + 1) {
            endPieceIfFull(position);
        }
    }
}

void forEachElementInPart(std::string bytes, std::string_view description, std::string_view containerName,
                          std::string_view itemName, const std::function<void(pugi::xml_node)>& visit,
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
        if (readingFailure) return;
        try {
            visit(item);
        } catch (const ImportError&) {
            readingFailure = std::current_exception();
        }
    };
    walkOutline(outline.document(), containerName, itemName, visitUntilFailure, [&] {
        pugi::xml_document piece;
        std::size_t begin = layout->contentBegin;
        for (const std::size_t end : layout->pieceEnds) {
            if (!piece.load_buffer(body.data() + begin, end - begin, kPartParseOptions, pugi::encoding_utf8))
                refuseInvalidPart(description);
            forEachElementNamed(piece, itemName, visitUntilFailure);
            begin = end;
        }
    });
    if (readingFailure) std::rethrow_exception(readingFailure);
}
