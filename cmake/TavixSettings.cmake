# Build settings. Values the product fixes are the defaults; a build may override them.
set(TAVIX_FLAVOR "production" CACHE STRING "Build flavor: develop or production")
set(TAVIX_DEV_PASSWORD_SHA256 "" CACHE STRING "SHA-256 hex digest of the developer password; empty keeps developer access closed")
option(TAVIX_BUILD_TESTS "Build the tests" ON)
option(TAVIX_BUILD_BENCH "Build the benchmarks" ON)
# A mingw-w64 program under Wine takes no native sanitizers: the sanitizer build leaves it out.
option(TAVIX_CROSS_WIN32_HOST "Cross-build the Win32 host with mingw-w64 and test it under Wine" ON)

# Endpoint catalog: Base64 Ed25519 public keys ("main", "reserve"); empty keys turn the catalog off.
set(TAVIX_CATALOG_KEY_MAIN "" CACHE STRING "Base64 of the 32-byte Ed25519 public key 'main' of the endpoint catalog")
set(TAVIX_CATALOG_KEY_RESERVE "" CACHE STRING "Base64 of the 32-byte Ed25519 public key 'reserve' of the endpoint catalog")
set(TAVIX_CATALOG_MIRROR_PRIMARY "https://raw.githubusercontent.com/tavixvpn/endpoints/main/endpoints.json"
    CACHE STRING "Built-in catalog mirror: raw file on the source hosting service")
set(TAVIX_CATALOG_MIRROR_SECONDARY "https://cdn.jsdelivr.net/gh/tavixvpn/endpoints@main/endpoints.json"
    CACHE STRING "Built-in catalog mirror: the same file through a content-delivery network")
set(TAVIX_PANEL_ORIGIN "https://my.tavixvpn.com" CACHE STRING "Built-in web-panel origin")
set(TAVIX_SUPPORT_BOT_URL "https://t.me/tavixvpn_support_bot" CACHE STRING "Built-in support chat-bot link")

# API bases of the REST clients: the web panel's HTTPS origin and "/api"; the develop base differs in host only.
set(TAVIX_PROD_API_BASE "${TAVIX_PANEL_ORIGIN}/api" CACHE STRING "Production API base")
set(TAVIX_DEV_API_BASE "https://dev.my.tavixvpn.com/api" CACHE STRING "Develop API base")

# Stand-in service (tests and the local demo only).
set(TAVIX_STANDIN_DEMO_USERNAME "demo@tavix.test" CACHE STRING "Demo account of the stand-in service (local demo and tests only)")
set(TAVIX_STANDIN_DEMO_PASSWORD "demo-pass-2026" CACHE STRING "Password of the stand-in service's demo account")

# API base failover: the service's dedicated API host (an HTTPS origin) and the name its ping answer carries.
set(TAVIX_API_HOST_ORIGIN "https://api.tavixvpn.com" CACHE STRING "Dedicated API host origin, a failover candidate")
set(TAVIX_SERVICE_NAME "tavix" CACHE STRING "Identifying name the service's /ping answer carries under \"service\"")

# The service's public web site: the partner links and the page opened when no store link is usable.
set(TAVIX_WEBSITE_URL "https://tavixvpn.com" CACHE STRING "The service's public web site")
# Crash reporting: a Sentry DSN; empty keeps crash reporting off.
set(TAVIX_CRASH_REPORT_DSN "" CACHE STRING "Sentry DSN of the crash reporter; empty turns crash reporting off")
# The host name the start-up internet check resolves; the environment variable of the same name
# overrides it (the local demo and the tests set "localhost").
set(TAVIX_INTERNET_PROBE_HOST "google.com" CACHE STRING "Well-known public host name resolved by the start-up internet check")
