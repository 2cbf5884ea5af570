// The HTTP client's chain contract, time-outs and cancellation on the fake clock, and the request
// address it builds.
#include "data/src/repositories/source/remote/client/base/cancel_token.h"
#include "data/src/repositories/source/remote/client/base/http_client_builder.h"
#include "data/testing/scoped_http_environment.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/qt_printers.h"

#include <QJsonObject>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace tavix;
using namespace tavix::testing;

namespace {

// What a handler does once it has written its log entry. The first three are returned as actions;
// raise throws out of the handler.
enum class Act { next, resolve, reject, raise };

// Writes "<name>.<phase>" to a shared log and finishes each phase as told.
class Recording final : public Interceptor {
public:
    // Keeps a reference to the log, so the list has to outlive the interceptor; the fixture
    // declares it ahead of its three recorders.
    Recording(QString name, QStringList& log) : m_name(std::move(name)), m_log(log) {}
    QString name() const override { return m_name; }

    Act onRequestAct = Act::next;
    Act onResponseAct = Act::next;
    Act onErrorAct = Act::next;

    QCoro::Task<InterceptorAction> onRequest(RequestOptions& options) override
    {
        // Written before acting, so a phase that rejects or throws still leaves its entry.
        m_log << m_name + QStringLiteral(".req");
        co_return act(onRequestAct, options);
    }
    QCoro::Task<InterceptorAction> onResponse(HttpResponse& response) override
    {
        m_log << m_name + QStringLiteral(".res");
        co_return act(onResponseAct, response.requestOptions);
    }
    QCoro::Task<InterceptorAction> onError(HttpClientError& error) override
    {
        m_log << m_name + QStringLiteral(".err");
        co_return act(onErrorAct, error.requestOptions());
    }

private:
    InterceptorAction act(Act what, const RequestOptions& options)
    {
        switch (what) {
        case Act::next:
            return InterceptorAction::next();
        case Act::resolve: {
            HttpResponse response;
            // An unusual code and the interceptor's name as body mark a reply made up here, so it
            // cannot be mistaken for one from the transport.
            response.statusCode = 299;
            response.body = m_name;
            response.requestOptions = options;
            return InterceptorAction::resolve(response);
        }
        case Act::reject:
            // The name goes in as the message, which lets failureMessage() tell who rejected.
            return InterceptorAction::reject(HttpClientError(HttpClientErrorType::unknown, options, std::nullopt, nullptr, m_name));
        case Act::raise:
            throw std::runtime_error("raised by " + m_name.toStdString());
        }
        // Each enumerator returns or throws above; this gives the function a value on the
        // remaining path.
        return InterceptorAction::next();
    }

    QString m_name;
    QStringList& m_log;
};

class HttpClientChain : public ::testing::Test {
protected:
    // Declared ahead of the client because members are initialised in order and the builder is
    // handed no transport: the scripted one must be in place when the client is created.
    ScriptedHttp http;
    QStringList log;
    std::shared_ptr<HttpClient> client = HttpClientBuilder::createClient({QStringLiteral("https://api.test/api")});
    std::shared_ptr<Recording> a = std::make_shared<Recording>(QStringLiteral("A"), log);
    std::shared_ptr<Recording> b = std::make_shared<Recording>(QStringLiteral("B"), log);
    std::shared_ptr<Recording> c = std::make_shared<Recording>(QStringLiteral("C"), log);

    void SetUp() override { client->interceptors() << a << b << c; }

    // Starts a GET and flushes the fake timers, so a call answered without delay is finished when
    // it is returned and the tests can check it at once.
    Started<HttpResponse> get(const QString& path = QStringLiteral("/x"))
    {
        Started<HttpResponse> call(client->fetch(client->compose(QStringLiteral("GET"), path)));
        http.timers.flush();
        return call;
    }

    static QString failureMessage(const Started<HttpResponse>& call)
    {
        try {
            call.rethrow();
        } catch (const HttpClientError& e) {
            // An error without a message of its own falls back to its description, so a failed
            // call does not look like the empty text of a successful one.
            return e.message().isEmpty() ? e.toString() : e.message();
        }
        return {};
    }
};

// Replies and failures pass A, B and C in the same order as the request, not in reverse as in
// nested middleware. Status 500 takes the error phase in place of the response phase.
TEST_F(HttpClientChain, PhasesRunInListOrder)
{
    auto ok = get();
    ASSERT_TRUE(ok.done() && !ok.failed());
    EXPECT_EQ(log, (QStringList{"A.req", "B.req", "C.req", "A.res", "B.res", "C.res"}));

    log.clear();
    http.transport->setHandler([](const RequestOptions&) { return ScriptedReply::empty(500); });
    auto failed = get();
    ASSERT_TRUE(failed.failed());
    EXPECT_EQ(log, (QStringList{"A.req", "B.req", "C.req", "A.err", "B.err", "C.err"}));
}

TEST_F(HttpClientChain, ResolveOrRejectEndsThePhaseAndSkipsTheRest)
{
    // Only b changes its behaviour in this test. Its settings carry over from step to step, so
    // each one is put back to next before another is tried.
    b->onRequestAct = Act::resolve;
    auto resolved = get();
    ASSERT_TRUE(resolved.done() && !resolved.failed());
    EXPECT_EQ(resolved.value().body.toString(), QStringLiteral("B"));
    EXPECT_EQ(log, (QStringList{"A.req", "B.req"}));
    // A reply resolved in the request phase ends the call without any traffic, and the response
    // phase is skipped along with C.
    EXPECT_TRUE(http.transport->requests().isEmpty());

    log.clear();
    b->onRequestAct = Act::reject;
    auto rejected = get();
    ASSERT_TRUE(rejected.failed());
    EXPECT_EQ(failureMessage(rejected), QStringLiteral("B"));
    EXPECT_EQ(log, (QStringList{"A.req", "B.req"})) << "failure handlers do not run for a rejection";

    log.clear();
    b->onRequestAct = Act::next;
    b->onResponseAct = Act::reject;
    auto rejectedReply = get();
    ASSERT_TRUE(rejectedReply.failed());
    // The transport delivered a good reply, yet B's rejection fails the call. No ".err" entry
    // follows, so a rejection here does not reach the failure handlers either.
    EXPECT_EQ(log, (QStringList{"A.req", "B.req", "C.req", "A.res", "B.res"}));

    log.clear();
    b->onResponseAct = Act::next;
    b->onErrorAct = Act::resolve;
    http.transport->setHandler([](const RequestOptions&) { return ScriptedReply::empty(500); });
    auto recovered = get();
    ASSERT_TRUE(recovered.done() && !recovered.failed());
    // Resolving in the error phase turns the 500 into a success; C.err is missing because the
    // phase stops there.
    EXPECT_EQ(log, (QStringList{"A.req", "B.req", "C.req", "A.err", "B.err"}));
}

TEST_F(HttpClientChain, AHandlerThatThrowsFailsTheCallAsUnknownWithItsCause)
{
    b->onRequestAct = Act::raise;
    auto call = get();
    ASSERT_TRUE(call.failed());
    try {
        call.rethrow();
    } catch (const HttpClientError& e) {
        EXPECT_EQ(e.type(), HttpClientErrorType::unknown);
        // The thrown std::runtime_error is kept as the cause, so its text can still be read from
        // the unclassified error.
        EXPECT_EQ(describeError(e.cause()), QStringLiteral("raised by B"));
    }
}

// A failure handler that sends the request again: the replay runs the whole chain.
class Replaying final : public Interceptor {
public:
    // A plain reference, since the client holds its interceptors by shared pointer and owning it
    // back would form a cycle.
    explicit Replaying(HttpClient& client) : m_client(client) {}
    QString name() const override { return QStringLiteral("Replaying"); }
    QCoro::Task<InterceptorAction> onError(HttpClientError& error) override
    {
        // The replay passes through this handler again if it fails too. The mark lets that second
        // failure through; without it a server that always fails would be asked without end.
        if (error.requestOptions().extra.value(QStringLiteral("replayed")).toBool()) {
            co_return InterceptorAction::next();
        }
        // Works on a copy, so the mark goes into the request sent again and not into the one the
        // current error belongs to.
        RequestOptions again = error.requestOptions();
        again.extra.insert(QStringLiteral("replayed"), true);
        co_return InterceptorAction::resolve(co_await m_client.fetch(again));
    }

private:
    HttpClient& m_client;
};

TEST_F(HttpClientChain, ReplayGoesThroughTheWholeChainAgain)
{
    // Placed between A and B: A sees the first failure, then the replay resolves the phase, so
    // B.err and C.err do not appear in the log.
    client->interceptors().insert(1, std::make_shared<Replaying>(*client));
    int sent = 0;
    http.transport->setHandler([&sent](const RequestOptions&) {
        return ++sent == 1 ? ScriptedReply::empty(401) : ScriptedReply::json(200, QJsonObject{});
    });
    auto call = get();
    http.timers.flush();
    ASSERT_TRUE(call.done() && !call.failed());
    // The inner fetch writes the second run of seven entries from A.req on, minus its lack of
    // errors: three requests and three responses. The outer call adds no ".res" after it, because
    // resolving an error does not start a response phase.
    EXPECT_EQ(log, (QStringList{"A.req", "B.req", "C.req", "A.err", "A.req", "B.req", "C.req", "A.res", "B.res", "C.res"}));
    EXPECT_EQ(http.transport->requests().size(), 2);
}

// The call must be pending at notYet and finished at failsAt, both counted from the start. With no
// type, failsAt is the moment of success.
struct TimeoutCase {
    const char* name;
    ScriptedReply reply;
    std::optional<std::chrono::milliseconds> perCallReceive;
    std::chrono::milliseconds notYet;
    std::chrono::milliseconds failsAt;
    std::optional<HttpClientErrorType> type;  // none: succeeds
};

// Connects after the given delay and then stays silent, so the receive time-out is the one that
// ends the call.
ScriptedReply sentThenHangs(std::chrono::milliseconds connect)
{
    ScriptedReply reply;
    reply.connectDelay = connect;
    reply.hang = true;
    return reply;
}

ScriptedReply neverConnects()
{
    ScriptedReply reply;
    reply.hangBeforeSent = true;
    return reply;
}

// The two delays add up: the reply arrives at connect plus reply.
ScriptedReply answersAfter(std::chrono::milliseconds connect, std::chrono::milliseconds reply)
{
    ScriptedReply scripted = ScriptedReply::json(200, QJsonObject{});
    scripted.connectDelay = connect;
    scripted.replyDelay = reply;
    return scripted;
}

class Timeouts : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(Timeouts, MeasuredOnTheClientsTimers)
{
    const TimeoutCase& c = GetParam();
    ScriptedHttp http;
    http.transport->setHandler([&c](const RequestOptions&) { return c.reply; });
    // Five seconds to connect and ten to receive. The receive time starts after connecting, so a
    // connection made at 1 s fails at 11 s, or at 3 s with a limit of 2 s per call. Connecting in
    // 4 s and answering 9 s later succeeds at 13 s, since neither part passes its own limit.
    auto client = HttpClientBuilder::createClient({QStringLiteral("https://api.test"), 5s, 10s});
    RequestOptions options = client->compose(QStringLiteral("GET"), QStringLiteral("/x"));
    if (c.perCallReceive) {
        options.receiveTimeout = c.perCallReceive;
    }
    Started<HttpResponse> call(client->fetch(options));
    http.timers.advance(c.notYet);
    EXPECT_FALSE(call.done()) << c.name;
    // advance() moves the clock by a difference, so this is the last millisecond, for example 5000
    // - 4999 = 1.
    http.timers.advance(c.failsAt - c.notYet);
    ASSERT_TRUE(call.done()) << c.name;
    if (!c.type) {
        EXPECT_FALSE(call.failed()) << c.name;
        return;
    }
    try {
        call.rethrow();
        ADD_FAILURE() << c.name << " succeeded";
    } catch (const HttpClientError& e) {
        EXPECT_EQ(e.type(), *c.type) << c.name;
    }
    // A time-out must also end the exchange underneath, and no timer may be left behind that could
    // fire for a finished call.
    EXPECT_EQ(http.transport->aborted(), 1) << c.name;
    EXPECT_EQ(http.timers.activeTimers(), 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Timeouts,
    ::testing::Values(TimeoutCase{"connect", neverConnects(), std::nullopt, 4999ms, 5000ms, HttpClientErrorType::connectionTimeout},
                      TimeoutCase{"receive", sentThenHangs(1s), std::nullopt, 10999ms, 11000ms, HttpClientErrorType::receiveTimeout},
                      TimeoutCase{"receive given per call", sentThenHangs(1s), 2s, 2999ms, 3000ms, HttpClientErrorType::receiveTimeout},
                      TimeoutCase{"slow but in time", answersAfter(4s, 9s), std::nullopt, 12999ms, 13000ms, std::nullopt}));

TEST(Cancellation, OneTokenCancelsEveryRequestThatCarriesIt)
{
    ScriptedHttp http;
    // Silent after connecting, so the cancellation is what ends the two requests.
    http.transport->setHandler([](const RequestOptions&) { return sentThenHangs(0ms); });
    auto client = HttpClientBuilder::createClient({QStringLiteral("https://api.test")});
    auto token = std::make_shared<CancelToken>();
    // One set of options is used for three calls, which is how they come to share the token.
    RequestOptions options = client->compose(QStringLiteral("GET"), QStringLiteral("/x"));
    options.cancelToken = token;
    Started<HttpResponse> first(client->fetch(options));
    Started<HttpResponse> second(client->fetch(options));
    http.timers.advance(1s);
    token->cancel();
    for (const auto* call : {&first, &second}) {
        ASSERT_TRUE(call->failed());
        try {
            call->rethrow();
        } catch (const HttpClientError& e) {
            EXPECT_EQ(e.type(), HttpClientErrorType::cancel);
        }
    }
    EXPECT_EQ(http.transport->aborted(), 2);

    // The token stays cancelled, so a request that starts with it fails at once and the
    // transport's count remains at two.
    Started<HttpResponse> late(client->fetch(options));
    http.timers.flush();
    EXPECT_TRUE(late.failed());
    EXPECT_EQ(http.transport->requests().size(), 2) << "a cancelled token sends nothing";
}

TEST(RequestAddress, JoinsByTextAndEncodesEachQueryValue)
{
    struct Case {
        QString base;
        QString path;
        QueryParameters query;
        QString expected;
    };
    // One slash joins base and path whether the base ends in one, the path lacks one, or neither;
    // a full address as path replaces the base. In the query "+" becomes %2B, as it could
    // otherwise be read as a space, the space becomes %20, and "é" becomes its UTF-8 bytes %C3%A9.
    const QList<Case> cases{
        {"https://h.test/api", "/user/info", {}, "https://h.test/api/user/info"},
        {"https://h.test/api/", "/user/info", {}, "https://h.test/api/user/info"},
        {"https://h.test/api", "user", {}, "https://h.test/api/user"},
        {"", "https://other.test/ping", {}, "https://other.test/ping"},
        {"https://h.test/api", "https://other.test/ping", {}, "https://other.test/ping"},
        {"https://h.test/api", "/s", {{"q", "a+b c&d=é"}, {"where", R"({"x":1})"}},
         "https://h.test/api/s?q=a%2Bb%20c%26d%3D%C3%A9&where=%7B%22x%22%3A1%7D"},
    };
    for (const Case& c : cases) {
        RequestOptions options;
        options.baseUrl = c.base;
        options.path = c.path;
        options.queryParameters = c.query;
        EXPECT_EQ(options.uriText(), c.expected);
        // The address goes through QUrl on its way out, which must neither decode %2B or %26 nor
        // encode the percent signs again.
        EXPECT_EQ(QString::fromUtf8(options.uri().toEncoded()), c.expected) << "QUrl keeps the encoding";
    }
}

TEST(RequestHeaders, NamesCompareWithoutCase)
{
    RequestOptions options;
    // HTTP header names ignore case, so the second call has to replace the first value; two
    // entries would send the header twice.
    options.setHeader(QStringLiteral("accept-language"), QStringLiteral("de"));
    options.setHeader(QStringLiteral("Accept-Language"), QStringLiteral("en"));
    EXPECT_EQ(options.headers.size(), 1);
    EXPECT_EQ(options.header(QStringLiteral("ACCEPT-LANGUAGE")), QStringLiteral("en"));
}

}  // namespace
