/*
 * Table-driven tests that pin how VPN failures are sorted into type labels and message keys.
 * Exceptions are wrapped as std::exception_ptr and passed to the static classifiers, while plain
 * fault texts go straight in as QString, so no connection is opened. The first test checks the
 * label and the message key of one exception together, the second checks which texts are dropped
 * before a key is chosen, and the third checks which permission refusals count as expected. The
 * rows share no state, so their order doesn't matter.
 */
#include "tavix_app/app/logic/vpn/vpn_connection_service.h"
#include "tavix_app/app/logic/vpn/vpn_connection_trace.h"
#include "tavix_app/app/logic/vpn/vpn_permission_error_classifier.h"

#include "shared/errors/format_error.h"
#include "shared/errors/timeout_error.h"
#include "veltra_singbox_client/src/errors/vpn_error.h"

#include <gtest/gtest.h>

namespace tavix::testing {
namespace {

// The stored exception has the static type E, so pass the concrete error itself: a reference to a
// base class would be sliced and classified as the base.
template <typename E>
std::exception_ptr error(E e)
{
    return std::make_exception_ptr(std::move(e));
}

// One exception with both expected results, since label and message key can vary independently:
// "handshake timed out" keeps the label HandshakeException but moves the key from
// vpnConnectionFailed to vpnConnectionTimeout.
struct ErrorRow {
    const char* name;
    std::exception_ptr error;
    const char* errorType;
    const char* message;
};

TEST(VpnErrorClassificationTest, ErrorTypeAndConnectionMessageOfEachKind)
{
    // Neighbouring rows show when type outweighs text. "Connection refused" in a SocketError gives
    // errorNoInternetMessage, yet the same words in a GrpcError give vpnConnectionFailed. For
    // PlatformError the text matters too: CONNECT_FAILED yields a timeout with "context deadline
    // exceeded" but a plain failure with "address in use".
    const ErrorRow rows[] = {
        {"vpn timeout", error(VpnTimeoutError("VPN connect timed out after 45s")), "TimeoutException", "vpnConnectionTimeout"},
        {"shared timeout", error(TimeoutError("late")), "TimeoutException", "vpnConnectionTimeout"},
        // no rule of its own for the handshake: the keywords decide
        {"handshake", error(HandshakeError("certificate verify failed")), "HandshakeException", "vpnConnectionFailed"},
        {"handshake timing out", error(HandshakeError("handshake timed out")), "HandshakeException", "vpnConnectionTimeout"},
        {"socket", error(SocketError("Connection refused")), "SocketException", "errorNoInternetMessage"},
        {"http protocol", error(HttpProtocolError("bad header")), "HttpException", "errorNoInternetMessage"},
        {"http client", error(VpnHttpClientError("abandoned")), "ClientException", "errorNoInternetMessage"},
        {"vpn format", error(VpnFormatError("bad url")), "FormatException", "vpnConfigInvalid"},
        {"shared format", error(FormatError("Invalid app configuration")), "FormatException", "vpnConfigInvalid"},
        {"argument", error(ArgumentError("subUrl empty")), "ArgumentError", "vpnConfigInvalid"},
        {"state, started not reached", error(StateError(QString::fromUtf8("Сервис Sing-box не вышел в состояние started."))),
         "StateError", "vpnConnectionFailed"},
        {"platform, deadline", error(PlatformError("CONNECT_FAILED", "rpc error: context deadline exceeded")),
         "PlatformException", "vpnConnectionTimeout"},
        {"platform, invalid config", error(PlatformError("INVALID_CONFIG", "outbound 3: unknown type")), "PlatformException",
         "vpnConfigInvalid"},
        {"platform, other", error(PlatformError("CONNECT_FAILED", "address in use")), "PlatformException", "vpnConnectionFailed"},
        {"grpc", error(GrpcError(14, "connection refused")), "other", "vpnConnectionFailed"},
        // the command line's path holds "config"; the message decides
        {"process", error(ProcessError("/opt/config/daemon", {"service", "start"}, "exit code 3")), "other",
         "vpnConnectionFailed"},
        {"anything else", error(std::runtime_error("permission to write denied")), "other", "vpnPermissionDenied"},
    };
    for (const ErrorRow& row : rows) {
        // Names the row in any failure below, as every row shares the same two assertions.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(VpnConnectionTrace::errorTypeOf(row.error), QString::fromUtf8(row.errorType));
        EXPECT_EQ(VpnConnectionService::_connectionErrorMessage(row.error), QString::fromUtf8(row.message));
    }
}

TEST(VpnErrorClassificationTest, FaultTextsAndFilters)
{
    struct Row {
        const char* text;
        bool ignored;
        // Key expected when the second argument of _faultErrorMessage is true; the next field is
        // for false. Only "router: inbound closed" tells them apart, as vpnConnectionInterrupted
        // against vpnConnectionFailed.
        const char* whileConnected;
        const char* otherwise;
    };
    const Row rows[] = {
        {"rpc error: code = Unavailable desc = transport closing", true, "", ""},
        {"stream recv: context canceled", true, "", ""},
        {"rpc error: code = Unknown desc = invalid argument", true, "", ""},
        {"Command server unavailable", true, "", ""},
        {"open tun: operation not permitted: Permission denied", false, "vpnPermissionDenied", "vpnPermissionDenied"},
        {"failed to parse config: unexpected EOF", false, "vpnConfigInvalid", "vpnConfigInvalid"},
        {"dial tcp 10.0.0.1:443: i/o timeout", false, "vpnConnectionTimeout", "vpnConnectionTimeout"},
        {"router: inbound closed", false, "vpnConnectionInterrupted", "vpnConnectionFailed"},
    };
    for (const Row& row : rows) {
        const QString text = QString::fromUtf8(row.text);
        SCOPED_TRACE(row.text);
        // Either filter is enough to drop a text, so a row doesn't show which of the two matched.
        EXPECT_EQ(VpnConnectionService::_isBenignCommandStreamCancel(text) || VpnConnectionService::_isSoftIPCMessage(text),
                  row.ignored);
        // Ignored rows carry no expected key, so their last two columns must not be compared.
        if (!row.ignored) {
            EXPECT_EQ(VpnConnectionService::_faultErrorMessage(text, true), QString::fromUtf8(row.whileConnected));
            EXPECT_EQ(VpnConnectionService::_faultErrorMessage(text, false), QString::fromUtf8(row.otherwise));
        }
    }
}

TEST(VpnErrorClassificationTest, OnlyADevicePermissionRefusalIsExpected)
{
    struct Row {
        const char* name;
        std::exception_ptr error;
        bool expected;
    };
    // A refusal is expected only when a PlatformError has both the permission code and a denial
    // marker in its text. Dropping either one, or using StateError with the same words, gives
    // false. The lower-case code in the second row must still match.
    const Row rows[] = {
        {"code and marker", error(PlatformError("VPN_PERMISSION_FAILED", "User denied the request")), true},
        {"system extension", error(PlatformError("vpn_permission_failed", "OSSystemExtensionErrorDomain 13")), true},
        {"code without marker", error(PlatformError("VPN_PERMISSION_FAILED", "busy")), false},
        {"marker without code", error(PlatformError("CONNECT_FAILED", "permission denied")), false},
        {"other kind", error(StateError("permission denied")), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(VpnPermissionErrorClassifier::isExpectedDeviceError(row.error), row.expected);
    }
}

}  // namespace
}  // namespace tavix::testing
