// Nearly every byte of a worksheet passes through here, so what a byte means to the scan is one
// table lookup, and text between tags is passed over until the next "<", "&" or "]". Whatever the
// scan does not check (end tags matching their start tags, names of ASCII characters only) the
// parser does; names with other characters the scan checks itself, since the parser takes every
// such character for a letter.
#include "core/import/MarkupScan.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>

#include "core/import/XmlDeclaration.h"
#include "core/import/XmlNames.h"

namespace {

// What a byte means to the scan.
enum ByteRole : std::uint8_t {
    plain = 0,
    space = 1,      // between names and attributes
    endsName = 2,   // ends an element name: white space, "/" and ">"
    endsText = 4,   // "<" and "&", where text stops being plain
    quote = 8,
    endsAttributeName = 16,  // white space, "=", "/", ">", quotes, "<", "&"
    closesBracket = 32,      // "]", which may begin the "]]>" text must not hold
    beyondAscii = 64,        // a byte of a character beyond ASCII
};

constexpr std::array<std::uint8_t, 256> kByteRoles = [] {
    std::array<std::uint8_t, 256> table{};
    for (const unsigned char c : {' ', '\t', '\n', '\r'}) table[c] = space | endsName | endsAttributeName;
    for (const unsigned char c : {'/', '>'}) table[c] = endsName | endsAttributeName;
    for (const unsigned char c : {'<', '&'}) table[c] = endsText | endsAttributeName;
    for (const unsigned char c : {'"', '\''}) table[c] = quote | endsAttributeName;
    table['='] = endsAttributeName;
    table[']'] = closesBracket;
    for (unsigned c = 0x80; c < 0x100; ++c) table[c] = beyondAscii;
    return table;
}();

bool has(char c, std::uint8_t role) { return (kByteRoles[static_cast<unsigned char>(c)] & role) != 0; }

// Characters XML allows, as a reference may name them.
bool isXmlCharacter(std::uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (!hex) return -1;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The length of the reference that starts at `amp` ("&amp;" is 5), or 0 when XML does not allow
// it: only the five predefined entities are declared, and a character reference must name a
// character XML allows.
std::size_t referenceLength(std::string_view text, std::size_t amp) {
    const std::string_view rest = text.substr(amp + 1);
    if (!rest.empty() && rest.front() == '#') {
        const bool hex = rest.size() > 1 && rest[1] == 'x';
        std::size_t i = hex ? 2 : 1;
        const std::size_t firstDigit = i;
        std::uint32_t value = 0;
        for (int digit; i < rest.size() && (digit = digitValue(rest[i], hex)) >= 0; ++i)
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit), 0x110000);
        if (i == firstDigit || i == rest.size() || rest[i] != ';' || !isXmlCharacter(value)) return 0;
        return i + 2;
    }
    for (const std::string_view entity : {"amp;", "lt;", "gt;", "quot;", "apos;"})
        if (rest.substr(0, entity.size()) == entity) return entity.size() + 1;
    return 0;
}

constexpr std::string_view kXmlSpaces = " \t\r\n";
constexpr std::string_view kTargetEnds = " \t\r\n?";  // of an instruction's target

bool isXmlSpaceOnly(std::string_view text) { return text.find_first_not_of(kXmlSpaces) == std::string_view::npos; }

// The end of the name that starts at `i`: the first byte of role `ends`. A name of ASCII characters
// only is left to the parser; any other is checked against XML's name classes, and a name that
// fails is no name (its end is `i`).
std::size_t nameEnd(std::string_view text, std::size_t i, std::uint8_t ends) {
    const std::size_t begin = i;
    std::uint8_t roles = 0;
    for (; i < text.size(); ++i) {
        const std::uint8_t role = kByteRoles[static_cast<unsigned char>(text[i])];
        if (role & ends) break;
        roles |= role;
    }
    if ((roles & beyondAscii) && !isXmlName(text.substr(begin, i - begin))) return begin;
    return i;
}

bool isReservedTarget(std::string_view target) {
    return target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l';
}

// A comment's text may not hold "--" nor end in "-".
bool isCommentText(std::string_view text) {
    return text.find("--") == std::string_view::npos && (text.empty() || text.back() != '-');
}

// Markup whose content is passed over whole, with the text that closes it.
struct Skipped {
    std::string_view opening;
    std::string_view closing;
    bool isNode;  // kept in the document: CDATA is, comments are not
};
constexpr Skipped kComment{"<!--", "-->", false};
constexpr Skipped kSkipped[] = {kComment, {"<![CDATA[", "]]>", true}};

// Which elements' content is cut: the first of a local name, outside the items; or every child of
// the root element whose content comes to a piece.
struct Cutting {
    std::string_view containerName;
    std::string_view itemName;
    bool everyChildOfRoot;
};

// How far a scan got through its text.
enum class Progress { complete, notWellFormed, paused };

}  // namespace

class MarkupScanner {
public:
    // A streaming scan also tracks the names of the elements open before the named container, and
    // cuts its content after any node, not only after elements, so that no run of comments or
    // instructions makes a piece that must be held whole.
    MarkupScanner(const Cutting& cutting, std::size_t pieceBytes, bool streaming = false)
        : cutting_(cutting), pieceBytes_(pieceBytes), streaming_(streaming) {}

    // Scans `window`, the text from `windowStart` on, from where the last call stopped; without
    // `final`, up to the first text or markup the window does not hold whole.
    Progress scan(std::string_view window, std::size_t windowStart, bool final) {
        text_ = window;
        origin_ = windowStart;
        final_ = final;
        position_ = resumeAt_ - windowStart;
        const Progress progress = scanAll();
        resumeAt_ = origin_ + position_;
        return progress;
    }

    const std::vector<ContainerLayout>& layouts() const { return layouts_; }
    const std::string& closingTags() const { return closingTags_; }

    // The verdict once the whole text is scanned.
    MarkupScan result(Progress progress) {
        MarkupScan scan;
        if (progress != Progress::complete) {
            scan.verdict = MarkupVerdict::notWellFormed;
            return scan;
        }
        scan.nodes = nodes_;
        if (!layouts_.empty()) {
            scan.outlineNodes = nodes_ - containerNodes_;
            if (scan.outlineNodes + largestPieceNodes_ > kMaxXmlNodes) scan.verdict = MarkupVerdict::tooMuchMarkup;
            scan.containers = std::move(layouts_);
        } else if (nodes_ > kMaxXmlNodes) {
            scan.verdict = MarkupVerdict::tooMuchMarkup;
        }
        return scan;
    }

private:
    // Without `final_`, a token the window holds only in part either fails or, for text, reaches
    // the window's end: the scan then goes back to its start, undoing its count, and waits.
    Progress scanAll() {
        const std::size_t size = text_.size();
        while (position_ < size) {
            const std::size_t start = position_;
            const std::size_t nodesBefore = nodes_;
            const bool wellFormed = text_[position_] == '<' ? scanMarkup() : scanText();
            if (!final_ && (wellFormed ? textCut_ : !wholeTokenAt(start))) {
                textCut_ = false;
                position_ = start;
                nodes_ = nodesBefore;
                return Progress::paused;
            }
            if (!wellFormed) return Progress::notWellFormed;
        }
        if (!final_) return Progress::paused;
        return rootSeen_ && depth_ == 0 ? Progress::complete : Progress::notWellFormed;
    }

    // Whether the window holds the whole of the text or markup at `start`: text runs to the next
    // "<", comments, CDATA and instructions to their closing, tags to the first ">" outside quotes.
    // Markup that is not well-formed may look unfinished; the final scan decides.
    bool wholeTokenAt(std::size_t start) const {
        const std::string_view rest = text_.substr(start);
        if (rest.front() != '<') return rest.find('<') != std::string_view::npos;
        for (const Skipped& skipped : kSkipped) {
            if (rest.size() < skipped.opening.size() && skipped.opening.substr(0, rest.size()) == rest) return false;
            if (rest.substr(0, skipped.opening.size()) == skipped.opening)
                return rest.find(skipped.closing, skipped.opening.size()) != std::string_view::npos;
        }
        if (rest.substr(0, 2) == "<?") return rest.find("?>", 2) != std::string_view::npos;
        char quote = 0;
        for (std::size_t i = 1; i < rest.size(); ++i) {
            if (quote) {
                if (rest[i] == quote) quote = 0;
            } else if (rest[i] == '>') {
                return true;
            } else if (has(rest[i], ByteRole::quote)) {
                quote = rest[i];
            }
        }
        return false;
    }

    // Text up to the next "<", with its references checked and without "]]>".
    bool scanText() {
        const std::size_t begin = position_;
        const std::size_t size = text_.size();
        for (;;) {
            while (position_ < size && !has(text_[position_], endsText | closesBracket)) ++position_;
            if (position_ == size && !final_) {
                // The text may go on in the next window.
                textCut_ = true;
                return true;
            }
            if (position_ == size || text_[position_] == '<') break;
            if (text_[position_] == ']') {
                if (text_.compare(position_, 3, "]]>") == 0) return false;
                ++position_;
                continue;
            }
            const std::size_t length = referenceLength(text_, position_);
            if (length == 0) return false;
            position_ += length;
        }
        if (position_ == begin) return true;
        if (depth_ == 0 && !isXmlSpaceOnly(text_.substr(begin, position_ - begin))) return false;
        countNode();
        cutAfterOtherNode();
        return true;
    }

    bool scanMarkup() {
        const std::size_t open = position_;
        if (open + 1 == text_.size()) return false;
        const char kind = text_[open + 1];
        if (kind == '?') return scanInstruction();
        if (kind == '!') {
            const auto skipped = std::find_if(std::begin(kSkipped), std::end(kSkipped), [&](const Skipped& s) {
                return text_.compare(open, s.opening.size(), s.opening) == 0;
            });
            if (skipped == std::end(kSkipped)) return false;
            if (skipped->isNode && depth_ == 0) return false;  // CDATA outside the root element
            const std::size_t contentBegin = open + skipped->opening.size();
            const std::size_t close = text_.find(skipped->closing, contentBegin);
            if (close == std::string_view::npos) return false;
            if (skipped->opening == kComment.opening && !isCommentText(text_.substr(contentBegin, close - contentBegin)))
                return false;
            if (skipped->isNode) countNode();
            position_ = close + skipped->closing.size();
            cutAfterOtherNode();
            return true;
        }
        return kind == '/' ? scanEndTag() : scanStartTag();
    }

    // A processing instruction: a target that is a name, then "?>" or white space and any text up
    // to "?>". The target "xml" in any letter case is reserved for the declaration, which may only
    // open the part.
    bool scanInstruction() {
        const std::size_t open = position_;
        const std::size_t targetBegin = open + 2;
        const std::size_t targetEnd = text_.find_first_of(kTargetEnds, targetBegin);
        if (targetEnd == std::string_view::npos) return false;
        const std::string_view target = text_.substr(targetBegin, targetEnd - targetBegin);
        if (!isXmlName(target)) return false;
        if (text_[targetEnd] == '?' && text_.compare(targetEnd, 2, "?>") != 0) return false;
        const std::size_t close = text_.find("?>", targetEnd);
        if (close == std::string_view::npos) return false;
        position_ = close + 2;
        cutAfterOtherNode();
        if (!isReservedTarget(target)) return true;
        // The declaration opens the part, not a window of it.
        return origin_ + open == 0 && isXmlDeclaration(text_.substr(0, position_));
    }

    bool scanEndTag() {
        const std::size_t open = position_;
        const std::size_t close = text_.find('>', open);
        if (close == std::string_view::npos || depth_ == 0) return false;
        --depth_;
        position_ = close + 1;
        if (streaming_ && !namedContainerSeen_ && !openNames_.empty()) openNames_.pop_back();
        if (!containerDepth_) {
            if (!itemDepths_.empty() && itemDepths_.back() == depth_) itemDepths_.pop_back();
        } else if (depth_ == *containerDepth_) {
            closeContainer(open);
        } else if (depth_ == *containerDepth_ + 1) {
            endPieceIfFull(position_);
        }
        return true;
    }

    bool scanStartTag() {
        const std::size_t open = position_;
        std::size_t i = open + 1;
        const std::size_t size = text_.size();
        i = nameEnd(text_, i, endsName);
        if (i == open + 1) return false;
        const std::string_view name = text_.substr(open + 1, i - open - 1);
        countNode();
        attributeNames_.clear();
        bool selfClosing = false;
        for (;;) {
            while (i < size && has(text_[i], space)) ++i;
            if (i == size) return false;
            if (text_[i] == '>') break;
            if (text_[i] == '/') {
                if (i + 1 == size || text_[i + 1] != '>') return false;
                selfClosing = true;
                ++i;
                break;
            }
            if (!scanAttribute(i)) return false;
        }
        position_ = i + 1;
        if (!hasDistinctAttributeNames()) return false;
        if (depth_ == 0) {
            if (rootSeen_) return false;
            rootSeen_ = true;
        }
        // Too deep to read: the element is deeper than the limit allows.
        if (depth_ + 1 > kMaxXmlDepth) return false;
        if (streaming_ && !namedContainerSeen_ && !selfClosing) openNames_.emplace_back(name);
        noteStartTag(name, selfClosing);
        return true;
    }

    // One attribute from `i`: its name, "=", and its quoted value, whose references are checked and
    // which may not hold "<".
    bool scanAttribute(std::size_t& i) {
        const std::size_t size = text_.size();
        const std::size_t nameBegin = i;
        i = nameEnd(text_, i, endsAttributeName);
        if (i == nameBegin) return false;
        attributeNames_.push_back(text_.substr(nameBegin, i - nameBegin));
        while (i < size && has(text_[i], space)) ++i;
        if (i == size || text_[i] != '=') return false;
        ++i;
        while (i < size && has(text_[i], space)) ++i;
        if (i == size || !has(text_[i], quote)) return false;
        const char closing = text_[i++];
        for (;;) {
            while (i < size && text_[i] != closing && !has(text_[i], endsText)) ++i;
            if (i == size || text_[i] == '<') return false;
            if (text_[i] == closing) break;
            const std::size_t length = referenceLength(text_, i);
            if (length == 0) return false;
            i += length;
        }
        ++i;
        countNode();
        return true;
    }

    bool hasDistinctAttributeNames() {
        constexpr std::size_t kComparedInPairs = 16;  // more are sorted first
        std::vector<std::string_view>& names = attributeNames_;
        if (names.size() <= kComparedInPairs) {
            for (std::size_t a = 1; a < names.size(); ++a)
                for (std::size_t b = 0; b < a; ++b)
                    if (names[a] == names[b]) return false;
            return true;
        }
        std::sort(names.begin(), names.end());
        return std::adjacent_find(names.begin(), names.end()) == names.end();
    }

    // Where the start tag stands relative to the containers and the items around them.
    void noteStartTag(std::string_view name, bool selfClosing) {
        if (containerDepth_) {
            if (!selfClosing) ++depth_;
            else if (depth_ == *containerDepth_ + 1) endPieceIfFull(position_);
            return;
        }
        if (cutting_.everyChildOfRoot) {
            if (depth_ == 1) {
                const std::size_t childIndex = rootChildren_++;
                if (!selfClosing) openContainer(childIndex);
            }
            if (!selfClosing) ++depth_;
            return;
        }
        const std::string_view local = name.substr(name.rfind(':') == std::string_view::npos ? 0 : name.rfind(':') + 1);
        if (!namedContainerSeen_ && !cutting_.containerName.empty() && local == cutting_.containerName) {
            namedContainerSeen_ = true;
            if (selfClosing) return;
            // Inside an item its content would span the pieces: read whole.
            if (itemDepths_.empty()) openContainer(0);
            ++depth_;
            return;
        }
        if (!selfClosing) {
            if (!namedContainerSeen_ && local == cutting_.itemName) itemDepths_.push_back(depth_);
            ++depth_;
        }
    }

    void openContainer(std::size_t childIndex) {
        containerDepth_ = depth_;
        ContainerLayout& layout = layouts_.emplace_back();
        layout.contentBegin = pieceStart_ = verdictPieceStart_ = origin_ + position_;
        layout.childIndex = childIndex;
        layout.nodesBefore = nodesAtPieceStart_ = nodesAtVerdictPieceStart_ = nodes_;
        for (auto name = openNames_.rbegin(); name != openNames_.rend(); ++name)
            closingTags_.append("</").append(*name).append(">");
        openNames_.clear();
    }

    // At the container's end tag. A child of the root that was never cut stays in the outline
    // whole: cutting small children would only make pieces without saving memory.
    void closeContainer(std::size_t endTag) {
        containerDepth_.reset();
        ContainerLayout& layout = layouts_.back();
        if (cutting_.everyChildOfRoot && layout.pieceEnds.empty()) {
            layouts_.pop_back();
            return;
        }
        layout.contentEnd = origin_ + endTag;
        if (layout.pieceEnds.empty() || layout.pieceEnds.back() != layout.contentEnd) cutPiece(layout.contentEnd);
        endVerdictPiece();
    }

    void countNode() { ++nodes_; }

    // After a child element of the container: a piece ends here once it holds pieceBytes.
    void endPieceIfFull(std::size_t end) {
        const std::size_t at = origin_ + end;
        if (at - verdictPieceStart_ >= pieceBytes_) {
            verdictPieceStart_ = at;
            endVerdictPiece();
        }
        if (at - pieceStart_ >= pieceBytes_) cutPiece(at);
    }

    // After text, a comment or an instruction directly in the container: a streaming scan cuts here
    // too. The verdict still counts the pieces a whole scan makes, so both give the same.
    void cutAfterOtherNode() {
        if (!streaming_ || !containerDepth_ || depth_ != *containerDepth_ + 1) return;
        const std::size_t at = origin_ + position_;
        if (at - pieceStart_ >= pieceBytes_) cutPiece(at);
    }

    void cutPiece(std::size_t at) {
        ContainerLayout& layout = layouts_.back();
        layout.pieceEnds.push_back(at);
        layout.pieceNodes.push_back(nodes_ - nodesAtPieceStart_);
        pieceStart_ = at;
        nodesAtPieceStart_ = nodes_;
    }

    void endVerdictPiece() {
        const std::size_t pieceNodes = nodes_ - nodesAtVerdictPieceStart_;
        largestPieceNodes_ = std::max(largestPieceNodes_, pieceNodes);
        containerNodes_ += pieceNodes;
        nodesAtVerdictPieceStart_ = nodes_;
    }

    std::string_view text_;
    std::size_t origin_ = 0;     // where text_ begins in the part
    bool final_ = true;          // text_ reaches the end of the part
    bool textCut_ = false;       // the text being scanned reached the end of a window that is not
    std::size_t resumeAt_ = 0;   // in the part, where the next scan goes on
    Cutting cutting_;
    std::size_t pieceBytes_;
    std::size_t position_ = 0;
    std::size_t depth_ = 0;  // elements open at the scan position
    bool rootSeen_ = false;
    std::size_t nodes_ = 0;
    std::vector<std::string_view> attributeNames_;  // of the tag being scanned
    std::vector<std::size_t> itemDepths_;           // depths at which open items opened, until the container
    bool namedContainerSeen_ = false;
    std::size_t rootChildren_ = 0;                  // child elements of the root so far
    std::optional<std::size_t> containerDepth_;     // where the open container's start tag stands
    std::vector<ContainerLayout> layouts_;          // the last one open while containerDepth_ is set
    std::size_t pieceStart_ = 0;
    std::size_t nodesAtPieceStart_ = 0;
    // The pieces a whole scan makes, which the verdict counts: the same as above but in a stream.
    std::size_t verdictPieceStart_ = 0;
    std::size_t nodesAtVerdictPieceStart_ = 0;
    std::size_t largestPieceNodes_ = 0;
    std::size_t containerNodes_ = 0;
    bool streaming_;
    std::vector<std::string> openNames_;  // of the elements open before the named container
    std::string closingTags_;
};

MarkupScan scanMarkup(std::string_view text, std::string_view containerName, std::string_view itemName,
                      std::size_t pieceBytes) {
    MarkupScanner scanner(Cutting{containerName, itemName, false}, pieceBytes);
    return scanner.result(scanner.scan(text, 0, true));
}

MarkupScan scanMarkupCuttingRootChildren(std::string_view text, std::size_t pieceBytes) {
    MarkupScanner scanner(Cutting{{}, {}, true}, pieceBytes);
    return scanner.result(scanner.scan(text, 0, true));
}

MarkupStream::MarkupStream(std::string_view containerName, std::string_view itemName, std::size_t pieceBytes)
    : containerName_(containerName), itemName_(itemName),
      scanner_(std::make_unique<MarkupScanner>(Cutting{containerName_, itemName_, false}, pieceBytes, true)) {}

MarkupStream::~MarkupStream() = default;

bool MarkupStream::scan(std::string_view window, std::size_t windowStart, bool final) {
    if (!wellFormed_) return false;
    const Progress progress = scanner_->scan(window, windowStart, final);
    wellFormed_ = progress != Progress::notWellFormed;
    finished_ = progress == Progress::complete;
    return wellFormed_;
}

const ContainerLayout* MarkupStream::container() const {
    return scanner_->layouts().empty() ? nullptr : &scanner_->layouts().front();
}

const std::string& MarkupStream::closingTags() const { return scanner_->closingTags(); }

MarkupScan MarkupStream::result() const {
    return scanner_->result(wellFormed_ && finished_ ? Progress::complete : Progress::notWellFormed);
}
