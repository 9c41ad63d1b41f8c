// The owner of a file descriptor that was opened for reading, where a failed close loses nothing.
#pragma once

#include <utility>

#include <unistd.h>

namespace linetally {

class Descriptor {
public:
    explicit Descriptor(int number) : number_(number) {}
    Descriptor(Descriptor&& other) noexcept : number_(std::exchange(other.number_, -1)) {}

    // Linux frees the number even when close is interrupted, so there is nothing to retry.
    ~Descriptor() {
        if (number_ != -1)
            close(number_);
    }

    int number() const { return number_; }

private:
    int number_;
};

} // namespace linetally
