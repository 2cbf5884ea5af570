/*
 * Shows that a class can implement HttpDiagnosticSink and be called through the interface with no
 * event bus present.
 */
#include "domain/src/events/http_diagnostic_sink.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

// Counts calls and ignores the arguments, so the test pins the signature alone.
struct RecordingSink : HttpDiagnosticSink {
    int calls = 0;
    void record(qint64, const std::optional<QString>&, const QString&, std::optional<int>) override { ++calls; }
};

TEST(HttpDiagnosticSink, IsImplementableWithoutBus)
{
    RecordingSink sink;
    HttpDiagnosticSink& asInterface = sink;
    asInterface.record(12, std::nullopt, QStringLiteral("POST [vpn_start]"), 200);
    EXPECT_EQ(sink.calls, 1);
}

}  // namespace
}  // namespace tavix
