// buftally: adds up the leading numbers of a file's lines in 64 bits, and counts the lines.

#include <cerrno>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <error.h>
#include <stdio_ext.h>

namespace {

// A piece is one line, or as much of a longer one as fits ahead of the closing NUL.
constexpr int full_piece = 1023;
using PieceBuffer = char[full_piece + 1];

bool read_piece(std::FILE* stream, PieceBuffer& buf) {
    // The input may hold NUL bytes, so no string function can measure a piece.
    // Only a full one overwrites this byte.
    buf[full_piece] = '?';
    return !feof_unlocked(stream) && std::fgets(buf, sizeof buf, stream) != nullptr;
}

bool ends_mid_line(const PieceBuffer& buf) {
    return buf[full_piece] == '\0' && buf[full_piece - 1] != '\n';
}

bool is_stop_marker(const PieceBuffer& buf) {
    return buf[0] == 'S' && std::strcmp(buf, "STOP\n") == 0;
}

bool has_line_feed(const char* text) {
    return *text == '\n' || std::strchr(text, '\n') != nullptr;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool fits_64_bits(__int128 value) {
    return value == static_cast<std::int64_t>(value);
}

// The number at the start of one line: blanks, a sign, decimal digits, all of them optional.
class LeadingNumber {
public:
    // Takes the line's next piece and returns the text of it that is left over.
    const char* take(const PieceBuffer& buf) {
        const char* next = buf;
        if (stage_ == Stage::blanks)
            next = take_blanks_and_sign(next);
        if (stage_ == Stage::digits)
            next = take_digits(next);
        if (next != buf + full_piece)
            stage_ = Stage::complete;
        return next;
    }

    // Exact if it fits 64 bits; for any larger number, some value that does not fit either.
    __int128 value() const { return static_cast<__int128>(magnitude_) * sign_; }

private:
    const char* take_blanks_and_sign(const char* next) {
        while (is_blank(*next))
            ++next;
        if (*next == '\0')
            return next;
        stage_ = Stage::digits;
        // Signs in real data are unpredictable, so they are not branched on.
        const int minus = *next == '-';
        const int plus = *next == '+';
        sign_ = 1 - 2 * minus;
        return next + minus + plus;
    }

    const char* take_digits(const char* next) {
        for (; is_digit(*next); ++next) {
            if (magnitude_ > INT64_MAX / 10) {
                magnitude_ = UINT64_MAX;
                break;
            }
            magnitude_ = magnitude_ * 10 + (*next - '0');
        }
        return next;
    }

    enum class Stage { blanks, digits, complete };
    Stage stage_ = Stage::blanks;
    int sign_ = 1;
    std::uint64_t magnitude_ = 0;
};

int out_of_range() {
    errno = ERANGE;
    return -1;
}

} // namespace

// Adds the lines ahead of the stop marker to *total and *lines. Returns 0, or -1 with errno set:
// by a read that failed, or to ERANGE when a number or the final total does not fit 64 bits.
int count(std::FILE* stream, std::int64_t* total, std::int64_t* lines) {
    static PieceBuffer buf;

    // The running sum may leave the 64-bit range, as long as it comes back.
    __int128 sum = *total;
    LeadingNumber number;
    for (bool starts_line = true; read_piece(stream, buf); starts_line = !ends_mid_line(buf)) {
        if (starts_line) {
            if (is_stop_marker(buf))
                break;
            sum += number.value();
            number = {};
        }
        const char* rest = number.take(buf);
        if (!fits_64_bits(number.value()))
            return out_of_range();
        if (has_line_feed(rest))
            ++*lines;
    }
    if (std::ferror(stream))
        return -1;

    sum += number.value();
    if (!fits_64_bits(sum))
        return out_of_range();
    *total = static_cast<std::int64_t>(sum);
    return 0;
}

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "Usage: %s <filenm>\n", argc > 0 ? argv[0] : "");
        std::exit(-1);
    }

    const char* path = argv[1];
    std::FILE* stream = std::fopen(path, "r");
    if (stream == nullptr)
        error(-1, errno, "error when opening %s", path);

    // For speed alone: fewer system calls, and no lock where there is only one thread.
    static char stream_buffer[64 * 1024];
    std::setvbuf(stream, stream_buffer, _IOFBF, sizeof stream_buffer);
    __fsetlocking(stream, FSETLOCKING_BYCALLER);

    std::int64_t total = 0;
    std::int64_t lines = 0;
    if (count(stream, &total, &lines) == -1)
        error(-1, errno, "error when counting");

    if (std::printf("%s: sum %" PRId64 ", lines %" PRId64 "\n", path, total, lines) < 0 ||
        std::fflush(stdout) == EOF)
        error(-1, errno, "error when writing");

    std::fclose(stream);
    return 0;
}
