#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace glyphorn_test {

// Returns true when the tests run under CI (CI=true), whose machine has everything they need.
inline bool underCi() {
    const char *ci = std::getenv("CI");
    return ci != nullptr && std::strcmp(ci, "true") == 0;
}

} // namespace glyphorn_test

// Skips the current test because the machine cannot give what it needs (root, a mount, a tool),
// printing reason (anything << accepts). Under CI the machine must give it: the test fails instead,
// with the same reason.
#define GLYPHORN_SKIP(reason)                                                                      \
    do {                                                                                           \
        if (glyphorn_test::underCi())                                                              \
            FAIL() << "cannot run, which under CI is a failure: " << reason;                       \
        GTEST_SKIP() << reason;                                                                    \
    } while (false)
