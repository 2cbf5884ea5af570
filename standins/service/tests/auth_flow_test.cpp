/*
 * Covers the life of an account and its tokens: registration, mail confirmation, sign-in, expiry,
 * refresh, revocation and password change, with the error codes for refusals. Tokens from login()
 * travel with later requests, while control() forces states that a client cannot bring about
 * itself, such as expired tokens or a locked account. Most tests follow a strict sequence, because
 * each step changes server state that the next one depends on. Refusals are checked by status and
 * by message.
 */
#include "service_fixture.h"

#include <QJsonArray>

namespace tavix::standin::testing {
namespace {

class AuthFlowTest : public ServiceTest {};

// Walks one token through use, expiry and exchange. The order matters: the token must work first,
// so that the later 401 can be put down to the expiry.
TEST_F(AuthFlowTest, ExpiredTokenIsRefusedThenOneRefreshRestoresAccess)
{
    const QString token = login(demoUser());
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(get(QStringLiteral("/account/own"), token).status, 200);

    const HttpResult expired = control("POST", QStringLiteral("/expire_tokens"), {{QStringLiteral("username"), demoUser()}});
    // At least one, not exactly one, because other tokens of the same user would be counted too.
    EXPECT_GE(expired.json().value(QStringLiteral("expired")).toInt(), 1);
    const HttpResult refused = get(QStringLiteral("/account/own"), token);
    EXPECT_EQ(refused.status, 401);
    EXPECT_EQ(refused.message(), QStringLiteral("error.unauthorized"));

    // The expired token goes in the body and not as the request's credential: it no longer opens
    // the account but can still be traded for a new one.
    const HttpResult refreshed = post(QStringLiteral("/auth/refresh"), {{QStringLiteral("token"), token}});
    ASSERT_EQ(refreshed.status, 200);
    const QString fresh = refreshed.json().value(QStringLiteral("token")).toString();
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, token);
    const HttpResult account = get(QStringLiteral("/account/own"), fresh);
    ASSERT_EQ(account.status, 200);
    EXPECT_EQ(account.json().value(QStringLiteral("username")).toString(), demoUser());

    // The old token was traded in: a second refresh with it fails, as do unknown tokens.
    EXPECT_EQ(post(QStringLiteral("/auth/refresh"), {{QStringLiteral("token"), token}}).status, 401);
    EXPECT_EQ(post(QStringLiteral("/auth/refresh"), {{QStringLiteral("token"), QStringLiteral("nope")}}).status, 401);
}

// The counterpart to expiry: both make the account request fail with 401, but a revoked token
// cannot be exchanged either, so the user has to sign in again.
TEST_F(AuthFlowTest, RevokedTokensCannotBeRefreshed)
{
    const QString token = login(demoUser());
    control("POST", QStringLiteral("/revoke_tokens"), {{QStringLiteral("username"), demoUser()}});
    EXPECT_EQ(get(QStringLiteral("/account/own"), token).status, 401);
    const HttpResult refresh = post(QStringLiteral("/auth/refresh"), {{QStringLiteral("token"), token}});
    EXPECT_EQ(refresh.status, 401);
    EXPECT_EQ(refresh.message(), QStringLiteral("error.refresh_failed"));
}

TEST_F(AuthFlowTest, WrongPasswordAndUnknownUserGetTheSameRefusal)
{
    // The first pair is a real user with a wrong password, the second an unknown user with the
    // password that works elsewhere. Each pair has just one fault, and identical replies keep a
    // caller from learning which names exist.
    for (const auto& [user, pass] : {std::pair{demoUser(), QStringLiteral("wrong-password")},
                                     std::pair{QStringLiteral("nobody@tavix.test"), password()}}) {
        const HttpResult reply = post(QStringLiteral("/auth/login"),
                                      {{QStringLiteral("username"), user}, {QStringLiteral("password"), pass}});
        EXPECT_EQ(reply.status, 401);
        EXPECT_EQ(reply.message(), QStringLiteral("error.wrong_auth"));
        // Compares only the beginning, so a charset parameter after the media type does not
        // matter.
        EXPECT_TRUE(reply.contentType.startsWith("application/json"));
    }
}

TEST_F(AuthFlowTest, RegistrationNeedsTheMailLinkBeforeSignIn)
{
    const QString user = QStringLiteral("new@tavix.test");
    const QJsonObject credentials{{QStringLiteral("username"), user}, {QStringLiteral("password"), password()}};
    ASSERT_EQ(post(QStringLiteral("/account"), credentials).status, 201);
    // The name is taken from the first registration on, even though the address has not been
    // confirmed yet.
    EXPECT_EQ(post(QStringLiteral("/account"), credentials).status, 409);

    const HttpResult early = post(QStringLiteral("/auth/login"), credentials);
    // Correct credentials of an unconfirmed account are no error: the reply is 200, but says
    // approved is false and carries no token.
    ASSERT_EQ(early.status, 200);
    // The default of true makes a missing field fail this check, so the service has to state false
    // explicitly.
    EXPECT_FALSE(early.json().value(QStringLiteral("approved")).toBool(true));
    EXPECT_FALSE(early.json().contains(QStringLiteral("token")));

    const QJsonArray mails = control("GET", QStringLiteral("/mails?username=") + user).json().value(QStringLiteral("_items")).toArray();
    ASSERT_EQ(mails.size(), 1);
    // Unfiltered, the list holds it too.
    EXPECT_EQ(control("GET", QStringLiteral("/mails")).json().value(QStringLiteral("_items")).toArray(), mails);
    const QString link = mails[0].toObject().value(QStringLiteral("link")).toString();
    // The mail holds a complete address, so it goes to send() as it is, without the prefix that
    // api() adds. Opening it is what approves the account.
    EXPECT_EQ(send("GET", link).status, 200);
    EXPECT_EQ(send("GET", link).status, 404);  // used once

    const HttpResult approved = post(QStringLiteral("/auth/login"), credentials);
    EXPECT_TRUE(approved.json().value(QStringLiteral("approved")).toBool());
    EXPECT_FALSE(approved.json().value(QStringLiteral("token")).toString().isEmpty());
}

TEST_F(AuthFlowTest, BadRegistrationsAndMalformedBodiesGetTheErrorBody)
{
    // The body is kept as raw bytes because some rows are broken JSON or an array, which a
    // QJsonObject could not express.
    struct Case {
        const char* name;
        QByteArray body;
        QString code;
    };
    const QList<Case> cases = {
        {"not json", "{\"username\": ", QStringLiteral("error.malformed_json")},
        {"array body", "[1, 2]", QStringLiteral("error.malformed_json")},
        {"name of wrong type", R"({"username": 5, "password": "secret1"})", QStringLiteral("error.validation")},
        {"not an address", R"({"username": "plain", "password": "secret1"})", QStringLiteral("error.validation")},
        {"short password", R"({"username": "a@b.cd", "password": "x"})", QStringLiteral("error.bad_password")},
        {"unknown invite", R"({"username": "a@b.cd", "password": "secret1", "invite_link": "zzz"})",
         QStringLiteral("error.invalid_invite_link")},
    };
    for (const Case& c : cases) {
        // Goes through send() with the raw bytes, since post() takes a JSON object and could not
        // deliver the malformed rows.
        const HttpResult reply = send("POST", api(QStringLiteral("/account")), c.body);
        // The row's name is added to the failure text, as all rows share this one line.
        EXPECT_EQ(reply.status, 400) << c.name;
        EXPECT_EQ(reply.message(), c.code) << c.name;
    }
    // None of the refused registrations may have sent a confirmation mail, so the list is still
    // empty after the whole table.
    EXPECT_EQ(control("GET", QStringLiteral("/mails")).json().value(QStringLiteral("_items")).toArray().size(), 0);
}

TEST_F(AuthFlowTest, PasswordsAreStoredAsSaltedSlowHashes)
{
    post(QStringLiteral("/account"), {{QStringLiteral("username"), QStringLiteral("a@tavix.test")},
                                      {QStringLiteral("password"), password()}});
    post(QStringLiteral("/account"), {{QStringLiteral("username"), QStringLiteral("b@tavix.test")},
                                      {QStringLiteral("password"), password()}});
    // Opens the service's own database file through a second connection, because the stored hash
    // is read from the table and not through a request.
    Database db(m_dir->path() + QStringLiteral("/standin.sqlite"));
    db.open();
    // The query sets no order, which is fine here: the two hashes are only compared with each
    // other, and the format check would suit either row.
    const QList<QVariantMap> rows = db.rows(
        QStringLiteral("SELECT password_hash FROM users WHERE username IN ('a@tavix.test', 'b@tavix.test')"));
    ASSERT_EQ(rows.size(), 2);
    const QString first = rows[0].value(QStringLiteral("password_hash")).toString();
    EXPECT_TRUE(first.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_FALSE(first.contains(password()));
    // Both accounts were registered with the same password, so equal hashes would mean a shared or
    // absent salt.
    EXPECT_NE(first, rows[1].value(QStringLiteral("password_hash")).toString());  // own salt each
}

TEST_F(AuthFlowTest, PasswordChangeChecksTheOldPassword)
{
    const QString token = login(demoUser());
    // toInteger() keeps the full 64-bit id, which then forms the path of the account to change.
    const qint64 id = get(QStringLiteral("/account/own"), token).json().value(QStringLiteral("_id")).toInteger();
    const QString path = QStringLiteral("/account/%1").arg(id);
    // A wrong old password gives 400 here, not the 401 of a failed sign-in, although the message
    // code is the same. The token itself is valid.
    const HttpResult wrong = call("PATCH", path, token, R"({"password": "new-secret", "old_password": "bad"})");
    EXPECT_EQ(wrong.status, 400);
    EXPECT_EQ(wrong.message(), QStringLiteral("error.wrong_auth"));
    // The password is pasted into the JSON text without escaping, so password() must not contain
    // quotes or backslashes.
    const QByteArray change = QStringLiteral(R"({"password": "new-secret", "old_password": "%1"})").arg(password()).toUtf8();
    EXPECT_EQ(call("PATCH", path, token, change).status, 200);
    // Signing in with the new password proves that the change was stored and not merely
    // acknowledged.
    EXPECT_EQ(post(QStringLiteral("/auth/login"), {{QStringLiteral("username"), demoUser()},
                                                   {QStringLiteral("password"), QStringLiteral("new-secret")}})
                  .status,
              200);
}

// First builds an inviter with 30 guests and a locked account through the control interface, then
// reads the guests page by page, and finally reuses those accounts for the table of refusals.
TEST_F(AuthFlowTest, ControlAddsManyInviteesOfOneAccountAndRefusesWithTheClientsCodes)
{
    const QString inviter = QStringLiteral("inviter@tavix.test");
    control("POST", QStringLiteral("/users"), {{QStringLiteral("username"), inviter}, {QStringLiteral("password"), password()}});
    const HttpResult added = control("POST", QStringLiteral("/users"),
                                     {{QStringLiteral("username"), QStringLiteral("guest@tavix.test")},
                                      {QStringLiteral("password"), password()},
                                      {QStringLiteral("inviter"), inviter},
                                      {QStringLiteral("count"), 30}});
    ASSERT_EQ(added.status, 201);
    EXPECT_EQ(added.json().value(QStringLiteral("_ids")).toArray().size(), 30);
    control("POST", QStringLiteral("/users"),
            {{QStringLiteral("username"), QStringLiteral("locked@tavix.test")},
             {QStringLiteral("password"), password()},
             {QStringLiteral("locked"), true}});
    const QString token = login(inviter);
    const HttpResult second = get(QStringLiteral("/lookup/invite"), token,
                                  {{QStringLiteral("page"), QStringLiteral("2")}, {QStringLiteral("max_results"), QStringLiteral("25")}});
    ASSERT_EQ(second.status, 200);
    // With 25 entries a page, page 1 takes 25 of the 30 guests and page 2 holds the remaining 5,
    // while the total still counts all 30.
    EXPECT_EQ(second.json().value(QStringLiteral("_items")).toArray().size(), 5);
    EXPECT_EQ(second.json().value(QStringLiteral("_meta")).toObject().value(QStringLiteral("total")).toInt(), 30);
    EXPECT_EQ(login(QStringLiteral("guest+30@tavix.test")).isEmpty(), false);

    struct Case {
        const char* name;
        QString path;
        QJsonObject body;
        int status;
        QString code;
    };
    // The rows depend on the accounts made above: guest+1 has to exist for the 409, and the locked
    // user for the 403. The locked row sends the right password, so the lock alone causes the
    // refusal.
    const QList<Case> cases = {
        {"name taken", QStringLiteral("/account"),
         {{QStringLiteral("username"), QStringLiteral("guest+1@tavix.test")}, {QStringLiteral("password"), password()}},
         409, QStringLiteral("error.username_not_unique")},
        {"wrong password", QStringLiteral("/auth/login"),
         {{QStringLiteral("username"), demoUser()}, {QStringLiteral("password"), QStringLiteral("wrong-password")}}, 401,
         QStringLiteral("error.wrong_auth")},
        {"unknown inviter", QStringLiteral("/account"),
         {{QStringLiteral("username"), QStringLiteral("new@tavix.test")},
          {QStringLiteral("password"), password()},
          {QStringLiteral("invite_link"), QStringLiteral("nobody")}},
         400, QStringLiteral("error.invalid_invite_link")},
        {"locked account", QStringLiteral("/auth/login"),
         {{QStringLiteral("username"), QStringLiteral("locked@tavix.test")}, {QStringLiteral("password"), password()}},
         403, QStringLiteral("error.user_locked")},
    };
    for (const Case& c : cases) {
        const HttpResult reply = post(c.path, c.body);
        EXPECT_EQ(reply.status, c.status) << c.name;
        EXPECT_EQ(reply.message(), c.code) << c.name;
    }
}

}  // namespace
}  // namespace tavix::standin::testing
