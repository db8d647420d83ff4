#include "core/import/DateStyles.h"

#include <string>
#include <unordered_set>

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
    const WorkbookPart styles = parseWorkbookPart(std::move(*part), "styles");
    const pugi::xml_node document = styles.document();
    ElementWalker walker(styles.nodes());

    // Ids are integers of any length, kept in their written form.
    std::unordered_set<std::string> customDateFormats;
    walker.forEachElementNamed(document, "numFmt", [&](pugi::xml_node format) {
        std::optional<std::string> id = canonicalXmlInteger(attributeNamed(format, "numFmtId").value_or(""));
        if (id && isDateFormatCode(attributeNamed(format, "formatCode").value_or(""))) customDateFormats.insert(std::move(*id));
    });

    std::vector<bool> isDateStyle;
    const pugi::xml_node cellFormats = walker.firstElementNamed(document, "cellXfs");
    if (!cellFormats) return DateStyles();
    walker.forEachElementNamed(cellFormats, "xf", [&](pugi::xml_node style) {
        const std::optional<std::string> id = canonicalXmlInteger(attributeNamed(style, "numFmtId").value_or(""));
        const std::optional<long long> builtIn = id ? parseXmlInteger(*id) : std::nullopt;
        isDateStyle.push_back(id && ((builtIn && isBuiltInDateFormat(*builtIn)) || customDateFormats.count(*id) != 0));
    });
    return DateStyles(std::move(isDateStyle));
}
