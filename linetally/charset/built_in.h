// The character sets that convert without iconv. None of them decodes to a surrogate or encodes
// one, and none holds anything back.
#pragma once

#include "charset/converter.h"

namespace linetally {

CharacterSet ascii();
CharacterSet latin1();

// Overlong forms are invalid. A byte-order mark is a character like any other.
CharacterSet utf8();

// Without a byte order, the decoder follows a leading byte-order mark and drops it, or else reads
// big-endian; the encoder writes a mark and big-endian. With one, a mark is an ordinary character.
CharacterSet utf16(std::optional<std::endian> order = {});
CharacterSet utf32(std::optional<std::endian> order = {});

} // namespace linetally
