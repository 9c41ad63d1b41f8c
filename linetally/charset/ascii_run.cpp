#include "charset/ascii_run.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace linetally {
namespace {

using Group = std::array<unsigned char, 16>;

bool is_ascii(const Group& group) {
    const auto words = std::bit_cast<std::array<std::uint64_t, 2>>(group);
    return ((words[0] | words[1]) & 0x8080'8080'8080'8080) == 0;
}

} // namespace

void widen_ascii_run(std::string_view& input, std::span<char32_t>& output) {
    const std::string_view bytes = input.substr(0, output.size());
    std::size_t done = 0;
    // A local group cannot overlap the output, which lets the compiler widen it in vectors.
    for (Group group; bytes.size() - done >= group.size(); done += group.size()) {
        std::memcpy(group.data(), &bytes[done], group.size());
        if (!is_ascii(group))
            break;
        std::copy(group.begin(), group.end(), &output[done]);
    }
    input.remove_prefix(done);
    output = output.subspan(done);
}

} // namespace linetally
