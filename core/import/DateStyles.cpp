#include "core/import/DateStyles.h"

#include <string>
#include <unordered_set>

#include "core/import/ChunkedPart.h"
#include "core/import/WorkbookXml.h"

namespace {

// Removes every section that opens with `open` and closes with the next `close`; an opening
// without a close stays. Once an opening finds no close, no later one can: the rest is kept as it
// is, so that each character is looked at once however many openings stand unclosed.
std::string withoutSections(std::string_view text, char open, char close) {
    std::string kept;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t opening = text.find(open, i);
        if (opening == std::string_view::npos) break;
        const std::size_t end = text.find(close, opening + 1);
        if (end == std::string_view::npos) break;
        kept.append(text.substr(i, opening - i));
        i = end + 1;
    }
    kept.append(text.substr(i));
    return kept;
}

// Drops every backslash with the character after it; a backslash at the very end stays.
std::string withoutEscapes(std::string_view text) {
    std::string kept;
    std::size_t i = 0;
    for (std::size_t slash = text.find('\\'); slash != std::string_view::npos && slash + 1 < text.size();
         slash = text.find('\\', i)) {
        kept.append(text.substr(i, slash - i));
        i = slash + 2;
    }
    kept.append(text.substr(i));
    return kept;
}

}  // namespace

bool isBuiltInDateFormat(long long formatId) {
    return (formatId >= 14 && formatId <= 22) || (formatId >= 27 && formatId <= 36) ||
           (formatId >= 45 && formatId <= 47) || (formatId >= 50 && formatId <= 58);
}

bool isDateFormatCode(std::string_view formatCode) {
    // Literals first, so that a bracket or backslash inside quotes does not count.
    const std::string cleaned = withoutSections(withoutEscapes(withoutSections(formatCode, '"', '"')), '[', ']');
    return cleaned.find_first_of("yYmMdDhHsS") != std::string::npos;
}

DateStyles readDateStyles(std::optional<std::string> part) {
    if (!part) return DateStyles();
    PartInPieces styles(std::move(*part), "styles");

    // Ids are integers of any length, kept in their written form. A custom format may come after
    // the cell styles that use it, so the styles' ids wait for the walk to end; they are views into
    // the part, which outlives them.
    std::unordered_set<std::string> customDateFormats;
    std::vector<std::string_view> styleFormatIds;
    pugi::xml_node cellFormats;  // the first "cellXfs", while the walk is inside it
    bool cellFormatsSeen = false;
    styles.walk(
        [&](pugi::xml_node node, std::size_t) {
            const std::string_view name = localNameOf(node);
            if (name == "numFmt") {
                std::optional<std::string> id = canonicalXmlInteger(attributeNamed(node, "numFmtId").value_or(""));
                if (id && isDateFormatCode(attributeNamed(node, "formatCode").value_or("")))
                    customDateFormats.insert(std::move(*id));
            } else if (name == "cellXfs" && !cellFormatsSeen) {
                cellFormatsSeen = true;
                cellFormats = node;
            } else if (name == "xf" && cellFormats) {
                styleFormatIds.push_back(attributeNamed(node, "numFmtId").value_or(""));
            }
            return WalkNext::into;
        },
        [&](pugi::xml_node node) {
            if (node == cellFormats) cellFormats = pugi::xml_node();
        });

    std::vector<bool> isDateStyle;
    isDateStyle.reserve(styleFormatIds.size());
    for (const std::string_view written : styleFormatIds) {
        const std::optional<std::string> id = canonicalXmlInteger(written);
        const std::optional<long long> builtIn = id ? parseXmlInteger(*id) : std::nullopt;
        isDateStyle.push_back(id && ((builtIn && isBuiltInDateFormat(*builtIn)) || customDateFormats.count(*id) != 0));
    }
    return DateStyles(std::move(isDateStyle));
}
