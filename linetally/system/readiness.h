// Waiting for a descriptor. It is "ready" also when it is in error, hung up or not open: the read
// or write that follows then tells what is the matter.
#pragma once

#include <poll.h>

namespace linetally {

enum class Direction : short { read = POLLIN, write = POLLOUT };

// Answers at once. A poll that fails counts as ready too.
bool is_ready(int descriptor, Direction direction);

// Sleeps without a time limit. Throws Interrupt for a SIGINT that came before or during the wait.
void wait_until_ready(int descriptor, Direction direction);

} // namespace linetally
