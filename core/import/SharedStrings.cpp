// The table is bounded like the grid: "t" elements nested in one another repeat their text, which
// would let a small part grow without limit.
#include "core/import/SharedStrings.h"

#include "core/import/ChunkedPart.h"
#include "core/import/ImportError.h"
#include "core/text/Whitespace.h"
#include "core/import/WorkbookXml.h"
#include "core/import/XlsxArchive.h"
#include "core/platform/LargeAllocation.h"

namespace {

// A "t" element whose whole text it holds itself, with nothing below it.
bool isPlainText(pugi::xml_node element) { return hasLocalName(element, "t") && !element.first_child(); }
static_assert(kMaxWorkbookBytes <= UINT32_MAX, "offsets into the table are 32 bits");

}  // namespace

void SharedStrings::reserve(std::size_t bytes) {
    pending_.reserve(bytes);
    // Filled once, front to back; pages never reached cost nothing.
    adviseLargeFill(pending_.data(), pending_.capacity());
}

void SharedStrings::add(std::string_view text) {
    pending_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(pending_.size()));
    isBlank_.push_back(isBlank(text));
}

bool SharedStrings::isBlankAt(long long index) const { return !contains(index) || isBlank_[index]; }

std::string_view SharedStrings::at(long long index) const {
    if (!contains(index)) return {};
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return text_.view().substr(begin, ends_[index] - begin);
}

SharedStrings readSharedStrings(std::optional<std::string> part) {
    SharedStrings strings;
    if (!part) {
        strings.seal();
        return strings;
    }
    strings.reserve(part->size());
    std::string text;
    std::size_t totalBytes = 0;
    forEachElementInPart(std::move(*part), "shared strings", "sst", "si", [&](pugi::xml_node item, ElementWalker& walker) {
        text.clear();
        const pugi::xml_node only = item.first_child();
        if (isPlainText(only) && !only.next_sibling()) {
            // Most items are one plain "t": its text is the item's.
            text.append(only.value());
            if (text.size() > kMaxWorkbookBytes - totalBytes) throw ImportError(kWorkbookExpandsTooFar);
        } else if (!walker.appendTextsOfElementsNamed(item, "t", text, kMaxWorkbookBytes - totalBytes)) {
            throw ImportError(kWorkbookExpandsTooFar);
        }
        totalBytes += text.size();
        strings.add(text);
        return WalkNext::into;  // an item nested in this one is an item too
    });
    strings.seal();
    return strings;
}
