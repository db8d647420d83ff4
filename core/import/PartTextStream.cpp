// Runs are cut where a UTF-8 sequence begins, so repairing them one by one gives the text that
// repairing the whole part gives: an ill-formed subpart never spans a lead byte.
#include "core/import/PartTextStream.h"

#include <algorithm>

#include "core/import/WorkbookXml.h"
#include "core/text/Utf8Repair.h"

namespace {

constexpr std::size_t kLongestSequence = 4;
// "<!DOCTYPE" is the longest opening looked for: a declaration cut between runs begins within this
// many bytes of the end of the earlier run.
constexpr std::size_t kDeclarationTailBytes = 8;

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Where the run's last sequence begins when the run ends inside it, or the run's size.
std::size_t cutBeforeOpenSequence(std::string_view run) {
    const std::size_t lowest = run.size() > kLongestSequence - 1 ? run.size() - (kLongestSequence - 1) : 0;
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
    std::string run;
    run.swap(waiting_);
    run.append(bytes);
    if (!started_) {
        if (run.size() < kByteOrderMark.size()) {
            waiting_ = std::move(run);
            return;
        }
        started_ = true;
        if (std::string_view(run).substr(0, kByteOrderMark.size()) == kByteOrderMark) run.erase(0, kByteOrderMark.size());
    }
    const std::size_t cut = cutBeforeOpenSequence(run);
    waiting_.assign(run, cut);
    run.resize(cut);
    take(std::move(run), out);
}

void PartTextStream::finish(std::string& out) {
    std::string run;
    run.swap(waiting_);
    if (!started_ && std::string_view(run).substr(0, kByteOrderMark.size()) == kByteOrderMark)
        run.erase(0, kByteOrderMark.size());
    started_ = true;
    take(std::move(run), out);
}

void PartTextStream::take(std::string run, std::string& out) {
    const std::string text = repairUtf8(std::move(run));
    std::string seam = tail_;
    seam.append(text, 0, std::min(text.size(), kDeclarationTailBytes + 1));
    declares_ = declares_ || ::declaresTypeOrEntities(seam) || ::declaresTypeOrEntities(text);
    forbidden_ = forbidden_ || containsForbiddenCharacter(text);
    tail_.append(text, text.size() - std::min(text.size(), kDeclarationTailBytes));
    tail_.erase(0, tail_.size() - std::min(tail_.size(), kDeclarationTailBytes));
    out.append(text);
}
