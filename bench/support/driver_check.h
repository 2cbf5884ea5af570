#pragma once

#include <gtest/gtest.h>

#include <cstdio>

namespace tavix::bench {

// The end-to-end driver reports what went wrong as test failures; outside a test they gather in
// the ad hoc result. Prints them and says whether there were any.
inline bool driverFailed()
{
    const ::testing::TestResult& result = ::testing::UnitTest::GetInstance()->ad_hoc_test_result();
    for (int i = 0; i < result.total_part_count(); ++i) {
        const ::testing::TestPartResult& part = result.GetTestPartResult(i);
        std::fprintf(stderr, "%s:%d: %s\n", part.file_name() ? part.file_name() : "?", part.line_number(), part.message());
    }
    return result.Failed();
}

}  // namespace tavix::bench
