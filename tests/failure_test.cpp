#include "charset/error_number_failure.h"
#include "failure/io_failure.h"
#include "system/retry.h"

#include <cerrno>

#include <gtest/gtest.h>

namespace linetally {
namespace {

const StreamIdentity stream{StreamIdentity::Role::standard_output, U"<stdout>"};

TEST(Failure, ADescriptionLeavesOutWhatTheFailureLacks) {
    constexpr FailureKind kind = FailureKind::end_of_file;
    const std::pair<IoFailure, std::u32string> cases[] = {
        {{.kind = kind}, U"end of file"},
        {{.kind = kind, .detail = U"why"}, U"end of file (why)"},
        {{.kind = kind, .location = U"where"}, U"where: end of file"},
        {{.kind = kind, .path = U""}, U": end of file"},
        {{.stream = stream, .kind = kind}, U"{handle: <stdout>}: end of file"},
        {attach({.kind = kind, .location = U"old"}, U"new", stream), U"<stdout>: new: end of file"},
        {attach({.kind = kind, .path = U"a: (b)"}, U"new", stream), U"a: (b): new: end of file"},
    };
    for (const auto& [failure, description] : cases)
        EXPECT_EQ(describe(failure), description);
}

TEST(Failure, AnErrorNumberGivesTheKindAndTheDetail) {
    const std::pair<int, std::u32string> cases[] = {
        {EACCES, U"permission denied (Permission denied)"},
        {EPIPE, U"resource vanished (Broken pipe)"},
        {EFAULT, U"failed (Bad address)"},
        {0, U"failed (Success)"},
        {-1, U"failed (Unknown error -1)"},
    };
    for (const auto& [error_number, description] : cases)
        EXPECT_EQ(describe(error_number_failure(U"", error_number)), description);
}

TEST(Failure, ACallIsRetriedAfterASignalAndAfterAWait) {
    const int errors[] = {EINTR, EAGAIN, EINTR};
    int calls = 0;
    int waits = 0;
    const auto call = [&] {
        if (calls == 3)
            return 42;
        errno = errors[calls++];
        return -1;
    };
    EXPECT_EQ(retry(U"call", call, [&] { ++waits; }), 42);
    EXPECT_EQ(waits, 1);

    calls = 0;
    EXPECT_THROW(retry(U"call", call), IoFailure);
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace linetally
