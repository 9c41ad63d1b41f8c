// A character set together with its failure mode, and the conversion of whole strings with it.
#pragma once

#include "charset/converter.h"
#include "charset/recovery.h"

#include <string>
#include <string_view>

namespace linetally {

struct Instance {
    CharacterSet set;
    FailureMode mode;

    // Each throws IoFailure where the failure mode says so, or when iconv fails.
    std::u32string decode(const char* bytes) const;
    std::string encode(std::u32string_view text) const;
};

} // namespace linetally
