// Runs are cut where a UTF-8 sequence begins, so repairing them one by one gives the text that
// repairing the whole part gives: an ill-formed subpart never spans a lead byte.
#include "core/import/PartTextStream.h"

#include <algorithm>

#include "core/import/WorkbookXml.h"
#include "core/text/Utf8Repair.h"

namespace {

// "<!DOCTYPE" is the longest opening looked for: a declaration cut between runs begins within this
// many bytes of the end of the earlier run.
constexpr std::size_t kDeclarationTailBytes = 8;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the run's last sequence begins when the run ends inside it, or the run's size.
std::size_t cutBeforeOpenSequence(std::string_view run) {
    const std::size_t lowest = run.size() > kLongestUtf8Sequence - 1 ? run.size() - (kLongestUtf8Sequence - 1) : 0;
    for (std::size_t i = run.size(); i-- > lowest;) {
        if (isContinuationByte(run[i])) continue;
        std::size_t illFormed = 0;
        const bool open = utf8SequenceLength(run, i, illFormed) == 0 && i + illFormed == run.size();
        return open ? i : run.size();
    }
    return run.size();
}

}  // namespace

void PartTextStream::add(std::string_view bytes, std::string& out) {
    std::string joined;
    std::string_view run = bytes;
    if (!waiting_.empty() || !started_) {
        joined.swap(waiting_);
        joined.append(bytes);
        run = joined;
    }
    if (!started_) {
        if (run.size() < kByteOrderMark.size()) {
            waiting_.assign(run);
            return;
        }
        started_ = true;
        if (run.substr(0, kByteOrderMark.size()) == kByteOrderMark) run.remove_prefix(kByteOrderMark.size());
    }
    const std::size_t cut = cutBeforeOpenSequence(run);
    waiting_.assign(run.substr(cut));
    take(run.substr(0, cut), out);
}

void PartTextStream::finish(std::string& out) {
    std::string run;
    run.swap(waiting_);
    std::string_view text = run;
    if (!started_ && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
    started_ = true;
    take(text, out);
}

void PartTextStream::take(std::string_view run, std::string& out) {
    // Nearly always valid: checked and appended without a copy of its own.
    std::string repaired;
    const std::string_view text = isValidUtf8(run) ? run : std::string_view(repaired = repairUtf8(std::string(run)));
    std::string seam = tail_;
    seam.append(text.substr(0, std::min(text.size(), kDeclarationTailBytes + 1)));
    declares_ = declares_ || ::declaresTypeOrEntities(seam) || ::declaresTypeOrEntities(text);
    forbidden_ = forbidden_ || containsForbiddenCharacter(text);
    tail_.append(text.substr(text.size() - std::min(text.size(), kDeclarationTailBytes)));
    tail_.erase(0, tail_.size() - std::min(tail_.size(), kDeclarationTailBytes));
    out.append(text);
}
