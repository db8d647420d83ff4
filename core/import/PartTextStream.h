// The checks that come before parsing (checkPartText), for a part whose bytes arrive in runs: the
// text comes out repaired as the whole part's would, and what the checks find is kept for the
// reader to weigh once the part has ended.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The longest UTF-8 sequence: what a run may leave waiting for the next.
inline constexpr std::size_t kLongestUtf8Sequence = 4;

class PartTextStream {
public:
    // Appends the text of the next run to `out`: malformed UTF-8 as U+FFFD, one byte order mark at
    // the part's start dropped. A sequence the run ends inside of waits for the next run.
    void add(std::string_view bytes, std::string& out);
    // Appends what was waiting; the part has ended.
    void finish(std::string& out);

    // "<!DOCTYPE" or "<!ENTITY" somewhere so far, also across runs.
    bool declaresTypeOrEntities() const { return declares_; }
    // A character XML never allows somewhere so far.
    bool hasForbiddenCharacter() const { return forbidden_; }

private:
    void take(std::string_view run, std::string& out);

    std::string waiting_;   // a sequence cut at the end of a run, or the first bytes until a mark shows
    std::string tail_;      // the last bytes of the text so far, where a declaration may begin
    bool started_ = false;  // the byte order mark is settled
    bool declares_ = false;
    bool forbidden_ = false;
};
