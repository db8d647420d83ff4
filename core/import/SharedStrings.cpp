// The table is bounded like the grid: "t" elements nested in one another repeat their text, which
// would let a small part grow without limit.
#include "core/import/SharedStrings.h"

#include "core/import/ChunkedPart.h"
#include "core/import/ImportError.h"
#include "core/import/ReadScope.h"
#include "core/import/StreamedPart.h"
#include "core/text/Whitespace.h"
#include "core/import/WorkbookXml.h"
#include "core/import/XlsxArchive.h"
#include "core/platform/LargeAllocation.h"

namespace {

// A "t" element whose whole text it holds itself, with nothing below it.
bool isPlainText(pugi::xml_node element) { return hasLocalName(element, "t") && !element.first_child(); }
static_assert(kMaxWorkbookBytes <= UINT32_MAX && kWholePopulationMaxWorkbookTextBytes <= UINT32_MAX,
              "offsets into the table are 32 bits");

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

namespace {

// Adds the text of one "si" item after another, the texts together within `limitBytes`.
class SharedStringItems {
public:
    SharedStringItems(SharedStrings& strings, std::size_t limitBytes, const char* tooLarge)
        : strings_(strings), limitBytes_(limitBytes), tooLarge_(tooLarge) {}

    WalkNext operator()(pugi::xml_node item, ElementWalker& walker) {
        text_.clear();
        const pugi::xml_node only = item.first_child();
        if (isPlainText(only) && !only.next_sibling()) {
            // Most items are one plain "t": its text is the item's.
            text_.append(only.value());
            if (text_.size() > limitBytes_ - totalBytes_) throw ImportError(tooLarge_);
        } else if (!walker.appendTextsOfElementsNamed(item, "t", text_, limitBytes_ - totalBytes_)) {
            throw ImportError(tooLarge_);
        }
        totalBytes_ += text_.size();
        strings_.add(text_);
        return WalkNext::into;  // an item nested in this one is an item too
    }

private:
    SharedStrings& strings_;
    std::size_t limitBytes_;
    const char* tooLarge_;
    std::string text_;
    std::size_t totalBytes_ = 0;
};

constexpr std::string_view kDescription = "shared strings";

}  // namespace

SharedStrings readSharedStrings(std::optional<std::string> part) {
    SharedStrings strings;
    if (!part) {
        strings.seal();
        return strings;
    }
    strings.reserve(part->size());
    SharedStringItems items(strings, kMaxWorkbookBytes, kWorkbookExpandsTooFar);
    forEachElementInPart(std::move(*part), kDescription, "sst", "si", std::ref(items));
    strings.seal();
    return strings;
}

struct SharedStringsStream::Reading {
    Reading() : items(strings, kWholePopulationMaxWorkbookTextBytes, kWorkbookTextTooLargeToTestInFull),
                reader(kDescription, "sst", "si", std::ref(items)) {}
    SharedStrings strings;
    SharedStringItems items;
    StreamedPartReader reader;
};

SharedStringsStream::SharedStringsStream() : reading_(std::make_unique<Reading>()) {}

SharedStringsStream::~SharedStringsStream() = default;

void SharedStringsStream::add(std::string_view bytes) { reading_->reader.add(bytes); }

SharedStrings SharedStringsStream::finish() {
    reading_->reader.finish();
    SharedStrings strings = std::move(reading_->strings);
    strings.seal();
    return strings;
}
