// Every character set that is not built in. The name is not checked here: making a converter
// throws IoFailure if iconv does not know it.
#pragma once

#include "charset/converter.h"

#include <string>

namespace linetally {

CharacterSet iconv_set(const std::string& name);

} // namespace linetally
