// Any bytes as a raw DEFLATE stream. The decoder may only return or raise its two typed failures,
// never crash, overrun or pass its limit; and whenever zlib reads the stream to its end, our
// output must be the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <zlib.h>

#include "core/import/Inflater.h"
#include "core/import/LimitedByteSink.h"

namespace {

// Small enough to keep runs fast, large enough that output is handed over in several chunks.
constexpr std::size_t kFuzzLimitBytes = 4 * 1024 * 1024;

// zlib's output when it reaches the end of the stream within the limit.
bool zlibInflate(std::string_view stream, std::string_view& out) {
    // One buffer for all runs: clearing megabytes per input would dominate the run time.
    static std::string buffer(kFuzzLimitBytes + 1, '\0');
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(buffer.data());
    z.avail_out = static_cast<uInt>(buffer.size());
    const int status = inflate(&z, Z_FINISH);
    out = std::string_view(buffer.data(), z.total_out);
    inflateEnd(&z);
    return status == Z_STREAM_END && out.size() <= kFuzzLimitBytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view stream(reinterpret_cast<const char*>(data), size);
    LimitedByteSink sink(kFuzzLimitBytes);
    bool failed = false;
    try {
        Inflater().decode(stream, sink);
    } catch (const DeflateFormatError&) {
        failed = true;
    } catch (const ExpansionLimitExceeded&) {
        failed = true;
    }
    if (sink.size() > kFuzzLimitBytes) std::abort();

    std::string_view reference;
    if (zlibInflate(stream, reference) && (failed || sink.take() != reference)) std::abort();
    return 0;
}
