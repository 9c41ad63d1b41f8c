#include "system/readiness.h"

#include "system/retry.h"
#include "system/signals.h"

namespace linetally {

bool is_ready(int descriptor, Direction direction) {
    pollfd request{descriptor, static_cast<short>(direction), 0};
    try {
        return retry(U"poll", [&] { return poll(&request, 1, 0); }) > 0;
    } catch (const IoFailure&) {
        return true;
    }
}

void wait_until_ready(int descriptor, Direction direction) {
    pollfd request{descriptor, static_cast<short>(direction), 0};
    // Only ppoll itself lets SIGINT through, so none can fall between the test and the sleep.
    const InterruptBlock block;
    retry(U"ppoll", [&] {
        throw_if_interrupted();
        return ppoll(&request, 1, nullptr, &block.previous_mask());
    });
}

} // namespace linetally
