// The failure model end to end: a scripted failure goes through RestApiClient::request and comes
// out as one RemoteException with its kind, status, server error and report decision.
#include "data/src/repositories/source/remote/client/base/http_error_mapper.h"
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/src/repositories/source/remote/client/base/transport_error.h"
#include "data/testing/scoped_http_environment.h"
#include "reported_errors.h"

#include "shared/errors/format_error.h"
#include "shared/errors/timeout_error.h"
#include "shared/json/json_format_error.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <system_error>

using namespace std::chrono_literals;
using namespace tavix;
using namespace tavix::testing;

namespace {

QJsonObject messages(const char* key, const QJsonValue& value)
{
    return QJsonObject{{QString::fromUtf8(key), value}};
}

// One row of the table. The last three members have defaults, so a row that ends at "reported" is
// a GET of /user/info with reporting allowed. An empty "status" means the exception carries no
// HTTP code, while serverStatus is then 0, or 200 for the malformed body, where a reply did
// arrive.
struct FailureCase {
    const char* name;
    ScriptedReply reply;
    RemoteExceptionKind kind;
    std::optional<int> status;
    int serverStatus;
    QJsonObject messages;
    bool reported;
    RestMethod method = RestMethod::get;
    QString path = QStringLiteral("/user/info");
    bool reportErrorsToTracker = true;
};

ScriptedReply rawJson(int status, const char* body)
{
    return ScriptedReply::raw(status, body);
}

// The exchange stalls before the request is sent, so the connect time-out is what ends it once the
// test moves the clock.
ScriptedReply hanging()
{
    ScriptedReply reply;
    reply.hangBeforeSent = true;
    return reply;
}

// Expected when there is no server text to show: the "message" member exists and is empty. This
// differs from {}, which the rows expect for a 502 whose body is an empty object.
const QJsonObject noMessage = messages("message", QString());

std::vector<FailureCase> failureCases()
{
    using K = RemoteExceptionKind;
    using T = HttpClientErrorType;
    // Both causes also occur under the unclassified type, where the cause has to decide: tls
    // becomes badCertificate and is reported, socket becomes network and is not.
    const auto tls = std::make_exception_ptr(TransportError(TransportError::Kind::tls, QStringLiteral("handshake")));
    const auto socket = std::make_exception_ptr(TransportError(TransportError::Kind::socket, QStringLiteral("refused")));
    // Two 400 rows depend on the member order in the raw bytes. QJsonObject sorts its keys, so
    // after parsing "a" would come first in both. On the wire "z" leads: as an object it gives no
    // messages, as a text it keeps the whole object. For 422, "email" and "is taken" are joined by
    // a space, a field of 5 is skipped as not a text, and with neither part the result is "Unknown
    // error". Issues are joined by commas and a null is left out, so "T" with "U" and null gives
    // "T, U".
    return {
        {"401 with a text first member", rawJson(401, R"({"message":"error.wrong_auth"})"), K::serverDefined, 401, 401,
         messages("message", QStringLiteral("error.wrong_auth")), false},
        {"400 whose first member on the wire is an object", rawJson(400, R"({"z":{"x":1},"a":"t"})"), K::serverDefined, 400,
         400, {}, false},
        {"400 whose first member on the wire is a text", rawJson(400, R"({"z":"t","a":1})"), K::serverDefined, 400, 400,
         QJsonObject{{QStringLiteral("z"), QStringLiteral("t")}, {QStringLiteral("a"), 1}}, false},
        {"404 with a text body", ScriptedReply::text(404, "Not here"), K::serverDefined, 404, 404,
         messages("error", QStringLiteral("Not here")), false},
        {"409 with a list body", rawJson(409, "[1,2]"), K::serverDefined, 409, 409, messages("error", QJsonArray{1, 2}), false},
        {"502 with an empty object", rawJson(502, "{}"), K::serverDefined, 502, 502, {}, true},
        {"502 without a body", ScriptedReply::empty(502), K::serverUndefined, 502, 502, noMessage, true},
        {"422 with field and name", rawJson(422, R"({"_error":{"message":{"field":"email","name":"is taken"}}})"),
         K::serverDefined, 422, 422, messages("message", QStringLiteral("email is taken")), false},
        {"422 with neither field nor name", rawJson(422, R"({"_error":{"message":{}}})"), K::serverDefined, 422, 422,
         messages("message", QStringLiteral("Unknown error")), false},
        {"422 with a name only", rawJson(422, R"({"_error":{"message":{"name":"Bad"}}})"), K::serverDefined, 422, 422,
         messages("message", QStringLiteral("Bad")), false},
        {"422 with a field that is not a text", rawJson(422, R"({"_error":{"message":{"field":5,"name":"Bad"}}})"),
         K::serverDefined, 422, 422, messages("message", QStringLiteral("Bad")), false},
        {"message text and issues", rawJson(400, R"({"_error":{"message":"T"},"_issues":{"a":"U","b":null}})"),
         K::serverDefined, 400, 400, messages("message", QStringLiteral("T, U")), false},
        {"issues only", rawJson(400, R"({"_issues":{"a":"U","b":"V"}})"), K::serverDefined, 400, 400,
         messages("message", QStringLiteral("U, V")), false},
        {"500 text body on a POST", ScriptedReply::text(500, "boom"), K::serverDefined, 500, 500,
         messages("error", QStringLiteral("boom")), true, RestMethod::post, QStringLiteral("/network/start")},
        {"503 not reported when the caller says so", ScriptedReply::empty(503), K::serverUndefined, 503, 503, noMessage,
         false, RestMethod::get, QStringLiteral("/user/info"), false},
        {"connect time-out", hanging(), K::timeout, std::nullopt, 0, noMessage, false},
        {"refused connection", ScriptedReply::failing(T::connectionError, socket), K::network, std::nullopt, 0, noMessage, false},
        {"refused connection as the unclassified category", ScriptedReply::failing(T::unknown, socket), K::network,
         std::nullopt, 0, noMessage, false},
        {"certificate failure", ScriptedReply::failing(T::badCertificate), K::badCertificate, std::nullopt, 0, noMessage, true},
        {"TLS handshake failure", ScriptedReply::failing(T::unknown, tls), K::badCertificate, std::nullopt, 0, noMessage, true},
        {"handed-over refresh failure", ScriptedReply::failing(T::unknown, std::make_exception_ptr(RemoteException::refreshTokenFailed)),
         K::refreshTokenFailed, std::nullopt, 0, noMessage, false},
        {"unclassified without cause", ScriptedReply::failing(T::unknown), K::unknown, std::nullopt, 0, noMessage, true},
        {"unclassified with a type error as cause",
         ScriptedReply::failing(T::unknown, std::make_exception_ptr(JsonFormatError(QStringLiteral("x")))), K::unknown,
         std::nullopt, 0, noMessage, true},
        {"cancelled", ScriptedReply::failing(T::cancel), K::cancellation, std::nullopt, 0, noMessage, false},
        {"malformed JSON body", rawJson(200, "{\"a\":"), K::network, std::nullopt, 200, noMessage, false},
    };
}

class FailureMapping : public ::testing::TestWithParam<FailureCase> {};

// Sends the row's reply through a real RestApiClient on a scripted transport and checks the
// exception that comes out, then the number of reports.
TEST_P(FailureMapping, KindStatusServerErrorAndReport)
{
    const FailureCase& c = GetParam();
    ScriptedHttp http;
    // Has to exist before the request is made, since it counts what is reported from then on.
    ReportedErrors reports;
    // Capturing the row by reference is fine because gtest keeps the parameter alive for the whole
    // test.
    http.transport->setHandler([&c](const RequestOptions&) { return c.reply; });
    RestApiClient client({.baseUrl = QStringLiteral("https://api.test/api"), .useAppConfiguration = false});

    RequestArgs args;
    args.reportErrorsToTracker = c.reportErrorsToTracker;
    if (c.method != RestMethod::get) {
        // Rows with another method get a small body, so the POST row travels as a request with
        // content.
        args.body = QJsonObject{{QStringLiteral("protocol"), QStringLiteral("vless")}};
    }
    Started<QJsonValue> call(client.request<QJsonValue>(c.method, c.path, args));
    // Has to exceed the client's default connect time-out, or the hanging row would still be
    // pending at the next check. The other rows do not need the wait.
    http.timers.advance(91s);

    ASSERT_TRUE(call.failed()) << c.name;
    try {
        call.rethrow();
    } catch (const RemoteException& e) {
        EXPECT_EQ(e.kind(), c.kind) << c.name;
        // The HTTP code and the server status are checked apart because they can differ: the
        // malformed body has no code here but a server status of 200.
        EXPECT_EQ(e.httpErrorCode(), c.status) << c.name;
        // A server error is expected even when no reply came, as in the time-out and network rows;
        // it then holds status 0 and the empty message.
        ASSERT_TRUE(e.serverError().has_value()) << c.name;
        EXPECT_EQ(e.serverError()->generalServerStatusCode, c.serverStatus) << c.name;
        EXPECT_EQ(e.generalMessages(), c.messages) << c.name;
        EXPECT_TRUE(e.stack().has_value()) << c.name;
    } catch (...) {
        FAIL() << c.name << ": something other than RemoteException";
    }
    // Compares the count, so a failure reported twice fails the row just like one not reported.
    EXPECT_EQ(reports.count(), c.reported ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Table, FailureMapping, ::testing::ValuesIn(failureCases()),
                         [](const ::testing::TestParamInfo<FailureCase>& info) {
                             // Test names may hold letters, digits and underscores, so "502
                             // without a body" becomes "502_without_a_body". Two rows whose names
                             // differ in punctuation alone would collide, and gtest refuses
                             // duplicates.
                             std::string name;
                             for (const char ch : std::string(info.param.name)) {
                                 // The cast matters because std::isalnum is undefined for negative
                                 // values, which a plain char can have.
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

// The request carries the host api.test and the query a=b; the exact comparison of the report text
// shows that neither gets into it, while the path stays.
TEST(FailureReport, NamesMethodPathKindAndStatusWithoutHostOrQuery)
{
    ScriptedHttp http;
    ReportedErrors reports;
    http.transport->setHandler([](const RequestOptions&) { return ScriptedReply::text(500, "boom"); });
    RestApiClient client({.baseUrl = QStringLiteral("https://api.test/api"), .useAppConfiguration = false});
    Started<QJsonValue> call(client.request<QJsonValue>(
        RestMethod::post, QStringLiteral("/network/start"), {.queryParameters = {{QStringLiteral("a"), QStringLiteral("b")}}}));
    // A flush is enough here, since the scripted 500 comes without a delay and no time-out has to
    // pass.
    http.timers.flush();
    ASSERT_TRUE(call.failed());
    ASSERT_EQ(reports.count(), 1);
    EXPECT_EQ(reports.errors().first(), QStringLiteral("API POST /network/start failed (serverDefined, status: 500)"));
    EXPECT_EQ(reports.reasons().first(), QStringLiteral("[RestApiClient] API request failed"));
}

// Thrown values that are not HTTP-client failures.
TEST(HttpErrorMapperOtherValues, KindByType)
{
    // Hands the mapper a bare exception, not one wrapped in an HttpClientError as in the table
    // above, so the type of the value alone decides.
    const auto kindOf = [](std::exception_ptr error) { return HttpErrorMapper::map(error).kind(); };
    // The two format errors must be told apart: a JSON one means an invalid response, a plain one
    // counts as a network failure.
    EXPECT_EQ(kindOf(std::make_exception_ptr(JsonFormatError(QStringLiteral("x")))), RemoteExceptionKind::invalidResponse);
    EXPECT_EQ(kindOf(std::make_exception_ptr(FormatError(QStringLiteral("Invalid app configuration")))),
              RemoteExceptionKind::network);
    EXPECT_EQ(kindOf(std::make_exception_ptr(TimeoutError(QStringLiteral("x")))), RemoteExceptionKind::timeout);
    // std::system_error derives from std::runtime_error, which maps to unknown two checks further
    // down, so the mapper has to recognise the more specific type first.
    EXPECT_EQ(kindOf(std::make_exception_ptr(std::system_error(std::make_error_code(std::errc::connection_refused)))),
              RemoteExceptionKind::network);
    // Passed bare, a RemoteException is not taken over and becomes unknown; it keeps its kind when
    // it is the cause of an HttpClientError, as in the next test.
    EXPECT_EQ(kindOf(std::make_exception_ptr(RemoteException::noInternet)), RemoteExceptionKind::unknown);
    EXPECT_EQ(kindOf(std::make_exception_ptr(std::runtime_error("x"))), RemoteExceptionKind::unknown);
    // An int is no std::exception, so this shows that a thrown value of a foreign type is mapped
    // too and does not escape.
    EXPECT_EQ(kindOf(std::make_exception_ptr(42)), RemoteExceptionKind::unknown);
}

// An interceptor can hand over a finished RemoteException by wrapping it as the cause of an
// unclassified client error. Kind, status 503 and the message "down" must all survive, which the
// comparison of whole objects covers.
TEST(HttpErrorMapperHandOver, CarriedRemoteExceptionComesBackUnchanged)
{
    const RemoteException carried(RemoteExceptionKind::serverDefined, 503,
                                  ServerError{503, std::nullopt, messages("message", QStringLiteral("down"))});
    const HttpClientError error(HttpClientErrorType::unknown, RequestOptions{}, std::nullopt, std::make_exception_ptr(carried));
    EXPECT_EQ(HttpErrorMapper::map(error), carried);
}

}  // namespace
