// Reply mappers through RestApiClient::request: each reply shape, the bare values, and replies that
// do not fit the model (invalidResponse, never a crash).
#include "data/src/repositories/source/remote/client/base/rest_api_client.h"
#include "data/testing/scoped_http_environment.h"
#include "reported_errors.h"

#include "shared/testing/support/async_test.h"
#include "shared/testing/support/qt_printers.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tavix;
using namespace tavix::testing;

namespace {

// Defaulted equality lets a test compare a whole decoded value, or a list of them, in one check.
struct Item {
    QString name;
    qint64 n = 0;
    bool operator==(const Item&) const = default;
};

// A missing "n" reads as 0 and 2.9 reads as 2, while a name that is a number makes the decoding
// fail.
const Decoder<Item> readItem = [](const JsonReader& json) { return Item{json.text(QStringLiteral("name")), json.integer(QStringLiteral("n"))}; };

// Members are built in this order and destroyed in reverse, so the scripted HTTP and the report
// collector exist before the client and outlive it.
class ReplyMapping : public ::testing::Test {
protected:
    ScriptedHttp http;
    ReportedErrors reports;
    RestApiClient client{{.baseUrl = QStringLiteral("https://api.test/api"), .useAppConfiguration = false}};

    void reply(const char* body) { reply(QByteArray(body)); }
    void reply(QByteArray body)
    {
        // The handler holds its own copy of the body and answers every request with it until the
        // next reply() replaces it.
        http.transport->setHandler([body](const RequestOptions&) { return ScriptedReply::raw(200, body); });
    }

    template <typename Result>
    Result call(SuccessResponseMapperType type, Decoder<ResultItemT<Result>> decoder = {})
    {
        // The default decoder is empty, which is what the tests for bare values pass on to the
        // client.
        Started<Result> started(client.request<Result>(RestMethod::get, QStringLiteral("/x"), {.successResponseMapperType = type}, decoder));
        http.timers.flush();
        // ASSERT_TRUE cannot be used here, because it returns without a value and this function
        // returns a Result.
        EXPECT_TRUE(started.done());
        // A failed request has to surface as an exception before value() is read; failureOf relies
        // on catching it.
        started.rethrow();
        return started.value();
    }

    // Runs the same call and turns a RemoteException into its kind. An exception of another type
    // passes through and fails the test.
    template <typename Result>
    RemoteExceptionKind failureOf(SuccessResponseMapperType type, Decoder<ResultItemT<Result>> decoder = {})
    {
        try {
            call<Result>(type, decoder);
        } catch (const RemoteException& e) {
            return e.kind();
        }
        ADD_FAILURE() << "the call succeeded";
        // ADD_FAILURE does not leave the function, so a kind is still needed; unknown also fails
        // the caller's comparison.
        return RemoteExceptionKind::unknown;
    }
};

using T = SuccessResponseMapperType;

TEST_F(ReplyMapping, JsonObjectWithDecoderAndBareValues)
{
    // The fraction of 2.9 is dropped, giving 2, and the unknown member "other" is ignored.
    reply(R"({"name":"a","n":2.9,"other":[1]})");
    EXPECT_EQ(call<Item>(T::jsonObject, readItem), (Item{"a", 2}));

    reply("true");
    EXPECT_TRUE(call<bool>(T::jsonObject));
    reply("42");
    EXPECT_EQ(call<qint64>(T::jsonObject), 42);
    reply(R"({"k":1})");
    EXPECT_EQ(call<QJsonObject>(T::jsonObject), (QJsonObject{{"k", 1}}));
}

TEST_F(ReplyMapping, ListsAndEnvelopes)
{
    reply(R"([{"name":"a"},{"name":"b","n":1}])");
    EXPECT_EQ(call<QList<Item>>(T::jsonArray, readItem), (QList<Item>{{"a", 0}, {"b", 1}}));

    reply(R"({"status":200,"success":true,"message":"ok","data":{"name":"d"}})");
    EXPECT_EQ(call<DataResponse<Item>>(T::dataJsonObject, readItem).data, (Item{"d", 0}));
    // A null "data" gives an empty optional, not an Item decoded from nothing.
    reply(R"({"status":200,"data":null})");
    EXPECT_FALSE(call<DataResponse<Item>>(T::dataJsonObject, readItem).data.has_value());
    // A bare value without the envelope is accepted as the data itself.
    reply("true");
    EXPECT_EQ(call<DataResponse<bool>>(T::dataJsonObject).data, true);

    // "success":false does not make the call throw, and "errors" may be a plain text. The result
    // is dropped because call() already fails the test on an exception.
    reply(R"({"success":false,"errors":"none"})");
    call<DataWithoutDataResponse>(T::dataJsonObjectWithoutData);

    reply(R"({"data":[{"name":"x"}],"meta":{"max_results":10,"page":1,"total":3}})");
    const auto list = call<DataListResponse<Item>>(T::dataJsonArray, readItem);
    EXPECT_EQ(list.data, (QList<Item>{{"x", 0}}));
    EXPECT_EQ(list.meta, (Meta{10, 1, 3}));

    // Without "_items" the list is empty, and a member missing from "_meta" stays without a value
    // instead of becoming 0.
    reply(R"({"_meta":{"page":2}})");
    const auto items = call<ItemArrayResponse<Item>>(T::itemArray, readItem);
    EXPECT_TRUE(items.items.isEmpty());
    ASSERT_TRUE(items.meta.has_value());
    EXPECT_EQ(items.meta->page, 2);
    EXPECT_FALSE(items.meta->total.has_value());
    reply(R"({"_items":[{"name":"i"}]})");
    EXPECT_FALSE(call<ItemArrayResponse<Item>>(T::itemArray, readItem).meta.has_value());
}

TEST_F(ReplyMapping, RepliesThatDoNotFitAreInvalidResponseAndReported)
{
    using K = RemoteExceptionKind;
    reply(R"({"name":5})");
    EXPECT_EQ(failureOf<Item>(T::jsonObject, readItem), K::invalidResponse) << "decoder type error";
    reply(R"([{"name":"a"}])");
    EXPECT_EQ(failureOf<Item>(T::jsonObject, readItem), K::invalidResponse) << "a list where an object was expected";
    reply("true");
    EXPECT_EQ(failureOf<QString>(T::jsonObject), K::invalidResponse) << "a bare value of another type";
    // The status is a text here; the number 200 was accepted in the envelope test.
    reply(R"({"status":"200","data":{}})");
    EXPECT_EQ(failureOf<DataResponse<Item>>(T::dataJsonObject, readItem), K::invalidResponse) << "envelope member type";
    reply("[1]");
    EXPECT_EQ(failureOf<DataWithoutDataResponse>(T::dataJsonObjectWithoutData), K::invalidResponse);
    // One bad element fails the whole list; the readable first one is not returned.
    reply(R"([{"name":"a"},3])");
    EXPECT_EQ(failureOf<QList<Item>>(T::jsonArray, readItem), K::invalidResponse) << "an element that is no object";
    reply(R"({"name":"a"})");
    EXPECT_EQ(failureOf<DataResponse<Item>>(T::jsonObject, readItem), K::invalidResponse) << "result type of another shape";
    // Seven failing calls above give one report each, so a case added there raises this number.
    EXPECT_EQ(reports.count(), 7);
}

TEST_F(ReplyMapping, TextBodyIsDeliveredAsText)
{
    // Unquoted pong is not JSON, so the text has to reach the QString without being parsed.
    http.transport->setHandler([](const RequestOptions&) { return ScriptedReply::text(200, "pong"); });
    EXPECT_EQ(call<QString>(T::jsonObject), QStringLiteral("pong"));
}

TEST(MetaModel, TextAndJsonForms)
{
    // The absent page is written out as null in both forms, not left out.
    const Meta meta{10, std::nullopt, 3};
    EXPECT_EQ(meta.toString(), QStringLiteral("Meta(maxResults: 10, page: null, total: 3)"));
    EXPECT_EQ(meta.toJson().toJson(), QByteArray(R"({"max_results":10,"page":null,"total":3})"));
}

TEST(RestEnums, TextForms)
{
    EXPECT_EQ(restMethodText(RestMethod::delete_), QStringLiteral("RestMethod.delete"));
    EXPECT_EQ(restMethodVerb(RestMethod::patch), QStringLiteral("PATCH"));
    EXPECT_EQ(successResponseMapperTypeText(SuccessResponseMapperType::itemArray), QStringLiteral("SuccessResponseMapperType.itemArray"));
}

}  // namespace
