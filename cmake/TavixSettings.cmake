# Build settings. Values the product fixes are the defaults; a build may override them.
set(TAVIX_FLAVOR "production" CACHE STRING "Build flavor: develop or production")
set(TAVIX_DEV_PASSWORD_SHA256 "" CACHE STRING "SHA-256 hex digest of the developer password; empty keeps developer access closed")
option(TAVIX_BUILD_TESTS "Build the tests" ON)
option(TAVIX_BUILD_BENCH "Build the benchmarks" ON)
