// Finds the character set for a name: a built-in one if there is one, or else iconv's.
// Both functions throw IoFailure for a name that neither knows.
#pragma once

#include "charset/instance.h"

#include <string>

namespace linetally {

Instance choose_instance(const std::string& name, FailureMode mode);

// The character set of LC_CTYPE, which must be set before the first call. Each mode is chosen
// once: the answer, or the failure, stands for the rest of the run.
const Instance& locale_instance(FailureMode mode);

} // namespace linetally
