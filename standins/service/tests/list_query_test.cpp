/*
 * Checks how the list endpoints read page, max_results, where, sort, embedded and the
 * Accept-Language header. List requests go through the fixture's get(), which percent-encodes each
 * query item, so the tests can write JSON filters and hostile text as they are. Expected ids,
 * names and counts come from the demo data the fixture loads, so a change to that data can break
 * these tests with the query code untouched. Lists answer with _items and _meta, except the
 * grouped plans, which use data and meta.
 */
#include "service_fixture.h"

#include <QJsonArray>

namespace tavix::standin::testing {
namespace {

class ListQueryTest : public ServiceTest {
protected:
    // Names the type for a braced list of pairs. The order is kept and becomes the order of the
    // items in the URL.
    static Query query(std::initializer_list<QPair<QString, QString>> items) { return Query(items); }
    // Takes the ids in the order of the reply, so comparing with a list checks the sorting as well
    // as the content. A reply without _items gives an empty list.
    static QList<qint64> ids(const HttpResult& reply)
    {
        QList<qint64> result;
        for (const QJsonValue& item : reply.json().value(QStringLiteral("_items")).toArray()) {
            result.push_back(item.toObject().value(QStringLiteral("_id")).toInteger());
        }
        return result;
    }
};

TEST_F(ListQueryTest, PagesCarryTheEnvelopeAndMeta)
{
    // Pages count from 1: page 2 at 10 a page skips the first 10 of the 30 nations and shows ids
    // 11 to 20. The list needs no token.
    const HttpResult second = get(QStringLiteral("/nation"), {}, query({{QStringLiteral("page"), QStringLiteral("2")},
                                                                        {QStringLiteral("max_results"), QStringLiteral("10")}}));
    ASSERT_EQ(second.status, 200);
    EXPECT_TRUE(second.contentType.startsWith("application/json"));
    const QJsonObject meta = second.json().value(QStringLiteral("_meta")).toObject();
    EXPECT_EQ(meta.value(QStringLiteral("page")).toInt(), 2);
    EXPECT_EQ(meta.value(QStringLiteral("max_results")).toInt(), 10);
    EXPECT_EQ(meta.value(QStringLiteral("total")).toInt(), 30);
    EXPECT_EQ(ids(second), (QList<qint64>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));

    // Page 9 would start at item 81, past the last one. That is an empty page rather than an
    // error, and the total still counts all 30.
    const HttpResult beyond = get(QStringLiteral("/nation"), {}, query({{QStringLiteral("page"), QStringLiteral("9")},
                                                                        {QStringLiteral("max_results"), QStringLiteral("10")}}));
    EXPECT_TRUE(ids(beyond).isEmpty());
    EXPECT_EQ(beyond.json().value(QStringLiteral("_meta")).toObject().value(QStringLiteral("total")).toInt(), 30);
}

TEST_F(ListQueryTest, ServersComeWithTheirCountryWhenEmbedded)
{
    const QString token = login(demoUser());
    // A page size of 100 is above the number of active servers, so one reply holds the whole
    // filtered list and the order check at the end sees all of it.
    const HttpResult servers = get(
        QStringLiteral("/network_node"), token,
        query({{QStringLiteral("where"), QStringLiteral(R"({"active":true})")},
               {QStringLiteral("embedded"), QStringLiteral(R"({"_country":1})")},
               {QStringLiteral("max_results"), QStringLiteral("100")},
               {QStringLiteral("sort"), QStringLiteral("country_id")}}));
    ASSERT_EQ(servers.status, 200);
    const QJsonArray items = servers.json().value(QStringLiteral("_items")).toArray();
    // The total counts the servers left after the filter, not the whole table. The upper bound
    // shows that the filter removed some, and also that nothing was cut off by the page size.
    const qint64 total = servers.json().value(QStringLiteral("_meta")).toObject().value(QStringLiteral("total")).toInteger();
    EXPECT_GT(total, 80);
    EXPECT_LT(total, 100);  // a few demo servers are inactive
    const QJsonObject first = items.first().toObject();
    EXPECT_EQ(first.value(QStringLiteral("_country")).toObject().value(QStringLiteral("iso_name")).toString(),
              QStringLiteral("DE"));
    // Checks the type as well, since a flag sent as the number 1 would not be a JSON boolean.
    EXPECT_TRUE(first.value(QStringLiteral("active")).isBool());
    EXPECT_TRUE(first.value(QStringLiteral("is_favorite")).toBool());  // the demo account likes server 1
    // Starts below the first country id. Several servers share a country, so equal neighbours are
    // allowed and only a step down fails. The plain country_id is still there next to the embedded
    // _country.
    qint64 previous = 0;
    for (const QJsonValue& item : items) {
        EXPECT_GE(item.toObject().value(QStringLiteral("country_id")).toInteger(), previous);
        previous = item.toObject().value(QStringLiteral("country_id")).toInteger();
    }
}

TEST_F(ListQueryTest, FiltersAndSortsOutsideTheWhitelistAreRefused)
{
    const QString token = login(demoUser());
    // The name appears only in failure messages; key and value form the single query item of the
    // request, and code is the message expected back.
    struct Case {
        const char* name;
        QString key;
        QString value;
        QString code;
    };
    // Each row breaks one rule, and the code tells which check refused it: where that is no JSON
    // object, a field that is not listed, or a value of the wrong type. For state, both the text
    // "1" and the number 1.5 are wrong, as it takes whole numbers. The field user_id is refused
    // for filtering and for sorting alike. Page 0 lies below the first page, and an oversized
    // max_results is refused instead of being lowered to a limit.
    const QList<Case> cases = {
        {"where not json", QStringLiteral("where"), QStringLiteral("{name"), QStringLiteral("error.query.where")},
        {"where not an object", QStringLiteral("where"), QStringLiteral("[1]"), QStringLiteral("error.query.where")},
        {"field not listed", QStringLiteral("where"), QStringLiteral(R"({"user_id":2})"),
         QStringLiteral("error.query.where_field")},
        {"sql as a field", QStringLiteral("where"), QStringLiteral(R"({"1=1) OR (1":1})"),
         QStringLiteral("error.query.where_field")},
        {"flag of wrong type", QStringLiteral("where"), QStringLiteral(R"({"state":"1"})"),
         QStringLiteral("error.query.where_value")},
        {"number with fraction", QStringLiteral("where"), QStringLiteral(R"({"state":1.5})"),
         QStringLiteral("error.query.where_value")},
        {"sort not listed", QStringLiteral("sort"), QStringLiteral("user_id"), QStringLiteral("error.query.sort_field")},
        {"sql in sort", QStringLiteral("sort"), QStringLiteral("name; DROP TABLE tickets"),
         QStringLiteral("error.query.sort_field")},
        {"bad page", QStringLiteral("page"), QStringLiteral("0"), QStringLiteral("error.query.page")},
        {"huge page size", QStringLiteral("max_results"), QStringLiteral("999999"),
         QStringLiteral("error.query.max_results")},
    };
    for (const Case& c : cases) {
        // All rows go to one endpoint with a valid login, so a 400 can only come from the query
        // item.
        const HttpResult reply = get(QStringLiteral("/support"), token, query({{c.key, c.value}}));
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_EQ(reply.message(), c.code) << c.name;
    }
    // Values are bound, never pasted: a quote in a value only matches nothing.
    const HttpResult injected = get(QStringLiteral("/support"), token,
                                    query({{QStringLiteral("where"), QStringLiteral(R"({"name":"x' OR '1'='1"})")}}));
    EXPECT_EQ(injected.status, 200);
    EXPECT_TRUE(ids(injected).isEmpty());
    // The unfiltered list still has its three tickets, so the empty result above came from the
    // filter, and the DROP TABLE text in the sort case did nothing to the table.
    EXPECT_EQ(ids(get(QStringLiteral("/support"), token)).size(), 3);
}

TEST_F(ListQueryTest, NameSearchMatchesCaseInsensitiveSubstringsLiterally)
{
    const QString token = login(demoUser());
    // Puts the text into a contains pattern: "ticket" becomes {"name":"ilike(\"%ticket%\")"}. In
    // the template only %1 is replaced, and the percent signs around it stay as wildcards. The raw
    // string needs its own delimiter because the pattern itself contains a closing bracket
    // followed by a quote. The text is not escaped for JSON, so it must not hold quotes or
    // backslashes.
    const auto search = [&](const QString& text) {
        return ids(get(QStringLiteral("/support"), token,
                       query({{QStringLiteral("where"), QStringLiteral(R"j({"name":"ilike(\"%%1%\")"})j").arg(text)}})));
    };
    EXPECT_EQ(search(QStringLiteral("TICKET 2")), (QList<qint64>{2}));
    EXPECT_EQ(search(QStringLiteral("ticket")).size(), 3);
    // Taken as an SQL wildcard, the underscore would stand for one arbitrary character and bring
    // back all three tickets.
    EXPECT_TRUE(search(QStringLiteral("_")).isEmpty());  // a wildcard character is only itself
    EXPECT_TRUE(search(QStringLiteral("Other")).isEmpty());  // another user's ticket
}

TEST_F(ListQueryTest, SortDirectionsAndJsonSortForm)
{
    // Returns the first three nation names in reply order, enough to see which end of the alphabet
    // the list starts from.
    const auto names = [&](const QString& sort) {
        QStringList result;
        for (const QJsonValue& item : get(QStringLiteral("/nation"), {},
                                          query({{QStringLiteral("sort"), sort},
                                                 {QStringLiteral("max_results"), QStringLiteral("3")}}))
                                          .json()
                                          .value(QStringLiteral("_items"))
                                          .toArray()) {
            result.push_back(item.toObject().value(QStringLiteral("name")).toString());
        }
        return result;
    };
    EXPECT_EQ(names(QStringLiteral("name")),
              (QStringList{QStringLiteral("Armenia"), QStringLiteral("Australia"), QStringLiteral("Austria")}));
    // The JSON form is a list of field and direction pairs, where -1 means descending, the same as
    // a leading minus.
    EXPECT_EQ(names(QStringLiteral("-name")), names(QStringLiteral(R"([["name", -1]])")));
    // Equal lists could also mean that both forms ignored the direction. A name from the end of
    // the alphabet at the front rules that out.
    EXPECT_EQ(names(QStringLiteral("-name")).first(), QStringLiteral("United States"));
}

TEST_F(ListQueryTest, FaqFollowsTheLanguageAndPlansUseTheDataEnvelope)
{
    const HttpResult ru = get(QStringLiteral("/faq"), {}, query({{QStringLiteral("max_results"), QStringLiteral("25")}}),
                              {{"Accept-Language", "ru"}});
    EXPECT_EQ(ru.json().value(QStringLiteral("_items")).toArray().first().toObject().value(QStringLiteral("question")).toString(),
              QStringLiteral("Вопрос 1?"));
    // A language the service does not know falls back to English. The quote and the comment marker
    // in the header are just part of an unknown name and must not break the lookup.
    const HttpResult other = get(QStringLiteral("/faq"), {}, {}, {{"Accept-Language", "xx'; --"}});
    EXPECT_EQ(other.json().value(QStringLiteral("_items")).toArray().first().toObject().value(QStringLiteral("question")).toString(),
              QStringLiteral("Question 1?"));

    const HttpResult plans = get(QStringLiteral("/subscriptions/grouped"), login(demoUser()),
                                 query({{QStringLiteral("max_results"), QStringLiteral("100")},
                                        {QStringLiteral("page"), QStringLiteral("1")}}));
    const QJsonArray groups = plans.json().value(QStringLiteral("data")).toArray();
    // The groups are read by index below, so the test stops here if the count is wrong.
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(plans.json().value(QStringLiteral("meta")).toObject().value(QStringLiteral("total")).toInt(), 4);
    EXPECT_TRUE(groups[2].toObject().value(QStringLiteral("is_vip")).toBool());
    // Retired options stay in the list and are told apart by their active flag.
    EXPECT_EQ(groups[0].toObject().value(QStringLiteral("options")).toArray().size(), 4);  // one retired
    for (const QJsonValue& option : groups[3].toObject().value(QStringLiteral("options")).toArray()) {
        EXPECT_FALSE(option.toObject().value(QStringLiteral("active")).toBool());  // all retired
    }
}

}  // namespace
}  // namespace tavix::standin::testing
