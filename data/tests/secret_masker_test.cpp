// The one masking rule set shared by the request log, error texts and the client log.
#include "data/src/repositories/source/remote/client/base/secret_masker.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace tavix;

namespace {

// Each row pairs a name with whether its value must be hidden. Spelling must not matter: sub_url
// and subUrl are both secret, and so are connection_string and connectionString. Short names such
// as key, sub and auth count only as whole names, so keyboard, subject and author stay readable.
TEST(SecretMasker, KeyNames)
{
    const std::pair<const char*, bool> cases[] = {
        {"password", true},          {"new_password", true},     {"access_token", true},   {"X-Auth-Token", true},
        {"client_secret", true},     {"Authorization", true},    {"cookie", true},         {"Set-Cookie", true},
        {"sub_url", true},           {"subUrl", true},           {"sub_link", true},       {"subscription_url", true},
        {"connection_string", true}, {"connectionString", true}, {"refresh", true},        {"config", true},
        {"api_key", true},           {"key", true},              {"sub", true},            {"auth", true},
        // Whole names only where a part would hide ordinary members.
        {"config_version", false},   {"refresh_interval", false}, {"keyboard", false},     {"author", false},
        {"subject", false},          {"subscription", false},    {"email", false},         {"status", false},
    };
    // Streaming the key names the failing row, since the comparison itself prints just two
    // booleans.
    for (const auto& [key, secret] : cases) {
        EXPECT_EQ(SecretMasker::isSecretKey(QString::fromLatin1(key)), secret) << key;
    }
    EXPECT_TRUE(SecretMasker::isSecretHeader(QStringLiteral("Proxy-Authorization")));
    EXPECT_FALSE(SecretMasker::isSecretHeader(QStringLiteral("Content-Type")));
}

// The table fixes where a mask starts and stops. Everything after /sub/ up to the query becomes
// one mask, so abc/def?fmt=json turns into ***?fmt=json, while an empty rest stays empty. The word
// must be a whole path segment, which keeps /subscription/active intact. An encoded name such as
// api%5Fkey is recognised as api_key but written back still encoded. In free text the mask ends
// before a comma, a space, & or ;.
TEST(SecretMasker, TextsAndUrls)
{
    const std::pair<const char*, const char*> cases[] = {
        // Subscription addresses carry their key in the path.
        {"https://x.example/sub/abc123", "https://x.example/sub/***"},
        {"https://x.example/api/sub/abc/def?fmt=json", "https://x.example/api/sub/***?fmt=json"},
        {"https://x.example/sub/", "https://x.example/sub/"},
        {"https://x.example/subscription/active", "https://x.example/subscription/active"},
        // Query values by name; the rest of the query stays readable.
        {"https://api.example/x?token=abc123&page=2", "https://api.example/x?token=***&page=2"},
        {"/path?api%5Fkey=k&x=1#frag", "/path?api%5Fkey=***&x=1#frag"},
        // User information and link identities.
        {"https://user:pw@host.example/a", "https://***@host.example/a"},
        {"vless://0b8e-uuid@1.2.3.4:443?security=tls#name", "vless://***@1.2.3.4:443?security=tls#name"},
        // Inside free text.
        {"GET https://api.example/x?token=abc123&page=2 failed", "GET https://api.example/x?token=***&page=2 failed"},
        {"download of https://x.example/sub/k3y, status 404", "download of https://x.example/sub/***, status 404"},
        {"header Authorization: Bearer eyJ.abc.def was refused", "header Authorization: Bearer *** was refused"},
        {"form password=hunter2&user=a", "form password=***&user=a"},
        {"key=k1;sub=s1", "key=***;sub=***"},
        {"nothing secret here", "nothing secret here"},
    };
    for (const auto& [text, masked] : cases) {
        EXPECT_EQ(SecretMasker::maskText(QString::fromUtf8(text)), QString::fromUtf8(masked)) << text;
    }
    // Both rules have to work on one address: the path part and the query value are each masked.
    EXPECT_EQ(SecretMasker::maskUrl(QStringLiteral("https://x.example/sub/abc?token=t")),
              QStringLiteral("https://x.example/sub/***?token=***"));
}

TEST(SecretMasker, JsonMembersAndTextsInside)
{
    // The input mixes the cases: secret members with text, a secret member that is null, a number
    // under a harmless name, and an array holding both an object and a plain string.
    const QJsonObject reply{
        {QStringLiteral("token"), QStringLiteral("t1")},
        {QStringLiteral("refresh"), QStringLiteral("r1")},
        {QStringLiteral("subUrl"), QStringLiteral("https://x.example/sub/k")},
        {QStringLiteral("config"), QStringLiteral("eyJvdXRib3VuZHMiOltdfQ==")},
        {QStringLiteral("password"), QJsonValue()},
        {QStringLiteral("config_version"), 3},
        {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("cookie"), QStringLiteral("c")}},
                                             QStringLiteral("see https://x.example/sub/k2")}},
    };
    // A secret name replaces the whole value, so subUrl loses even its host. The address in the
    // array has no secret name over it and is masked as text, keeping everything up to /sub/.
    const QJsonObject expected{
        {QStringLiteral("token"), SecretMasker::mask},
        {QStringLiteral("refresh"), SecretMasker::mask},
        {QStringLiteral("subUrl"), SecretMasker::mask},
        {QStringLiteral("config"), SecretMasker::mask},
        {QStringLiteral("password"), QJsonValue()},  // nothing to hide
        {QStringLiteral("config_version"), 3},
        {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("cookie"), SecretMasker::mask}},
                                             QStringLiteral("see https://x.example/sub/***")}},
    };
    // QJsonObject compares by content, so the order of members plays no part.
    EXPECT_EQ(SecretMasker::maskObject(reply), expected);
    // The text keeps the given order of headers and their spelling, and hides just the value of
    // Cookie.
    EXPECT_EQ(SecretMasker::headersText({{QStringLiteral("Cookie"), QStringLiteral("s=1")},
                                         {QStringLiteral("Accept"), QStringLiteral("application/json")}}),
              QStringLiteral("{Cookie: ***, Accept: application/json}"));
}

}  // namespace
