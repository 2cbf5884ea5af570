/*
 * Checks how a RemoteException becomes text for the user. The kind decides first: some kinds have
 * a fixed localized text, cancellation has none, and others use the caller's fallback. Only
 * serverDefined goes on to look for an error code in the server's messages and to translate it,
 * with caller overrides taking precedence over the built-in table.
 */
#include "tavix_app/app/error_handling/parser_backend_errors.h"
#include "tavix_app/l10n/app_localizations_en.h"
#include "tavix_app/l10n/app_localizations_ru.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace tavix;

namespace {

// Unlike the localized texts, so a result equal to it shows that the fallback was used.
const QString kFallback = u"caller's own text"_qs;

// Only the messages vary between tests; the kind and the status 400 stay fixed, so a difference in
// the result comes from the messages.
RemoteException serverDefined(const QJsonObject& messages)
{
    return RemoteException(RemoteExceptionKind::serverDefined, 400, ServerError{400, std::nullopt, messages});
}

}  // namespace

// noInternet and network share one text. Cancellation gives no value at all, not even the
// fallback, so a caller has to handle an empty result.
TEST(ParserBackendErrors, TextByKind)
{
    const AppLocalizationsEn en;
    const struct {
        RemoteExceptionKind kind;
        std::optional<QString> expected;
    } cases[] = {
        {RemoteExceptionKind::noInternet, en.errorNoInternetMessage()},
        {RemoteExceptionKind::network, en.errorNoInternetMessage()},
        {RemoteExceptionKind::serverUndefined, kFallback},
        {RemoteExceptionKind::badCertificate, en.errorNoBackendConnectionMessage()},
        {RemoteExceptionKind::refreshTokenFailed, kFallback},
        {RemoteExceptionKind::timeout, en.errorTimeoutExceptionMessage()},
        {RemoteExceptionKind::cancellation, std::nullopt},
        {RemoteExceptionKind::invalidResponse, kFallback},
        {RemoteExceptionKind::unknown, kFallback},
    };
    for (const auto& c : cases) {
        // A server message that would map to a code must not matter outside serverDefined.
        const RemoteException e(c.kind, 423, ServerError{423, std::nullopt, {{u"message"_qs, u"error.user_locked"_qs}}});
        EXPECT_EQ(ParserBackendErrors::parserRemoteError(e, en, kFallback), c.expected)
            << remoteExceptionKindName(c.kind).toStdString();
    }
}

// The "message" entry is searched first, and "error" is used when it is absent or null. A code may
// stand among other words or inside an array, and the first of several counts. The whole dotted
// code must match: "error.user_locked.temporarily" is not cut down to "error.user_locked" and
// gives the fallback.
TEST(ParserBackendErrors, BackendCodeFromTheServerMessage)
{
    const AppLocalizationsRu ru;
    const struct {
        const char* what;
        QJsonObject messages;
        QString expected;
    } cases[] = {
        {"code after words", {{u"message"_qs, u"Login refused: error.user_locked"_qs}}, ru.userLocked()},
        {"error when message is absent", {{u"error"_qs, u"error.password"_qs}}, ru.badPassword()},
        {"error when message is null", {{u"message"_qs, QJsonValue::Null}, {u"error"_qs, u"error.bad_password"_qs}}, ru.badPassword()},
        {"message wins over error", {{u"message"_qs, u"error.wrong_auth"_qs}, {u"error"_qs, u"error.user_locked"_qs}}, ru.wrongAuth()},
        {"first code of several", {{u"message"_qs, u"error.username_not_unique, error.user_locked"_qs}}, ru.usernameNotUnique()},
        {"code inside a nested value", {{u"message"_qs, QJsonArray{u"error.old_password_incorrect"_qs}}}, ru.errorOldpassword()},
        {"invite link", {{u"message"_qs, u"error.invalid_invite_link"_qs}}, ru.errorRefCode()},
        {"unknown code", {{u"message"_qs, u"error.something_else"_qs}}, kFallback},
        {"longer code than a table entry", {{u"message"_qs, u"error.user_locked.temporarily"_qs}}, kFallback},
        {"bare word error", {{u"message"_qs, u"an error occurred"_qs}}, kFallback},
        {"codes are case-sensitive", {{u"message"_qs, u"Error.user_locked"_qs}}, kFallback},
        {"empty map", {}, kFallback},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParserBackendErrors::parserRemoteError(serverDefined(c.messages), ru, kFallback), c.expected) << c.what;
    }
}

TEST(ParserBackendErrors, OverridesWinOverTheTable)
{
    const AppLocalizationsEn en;
    // Maps the code to a text that belongs to another error, so the result shows whether the
    // override or the table was used.
    const ParserBackendErrors::Overrides overrides = {{u"error.wrong_auth"_qs, en.errorOldpassword()}};
    EXPECT_EQ(ParserBackendErrors::parserRemoteError(serverDefined({{u"message"_qs, u"error.wrong_auth"_qs}}), en,
                                                     kFallback, overrides),
              en.errorOldpassword());
    // An override applies to its own code only.
    EXPECT_EQ(ParserBackendErrors::parserErrorForLocale({{u"message"_qs, u"error.user_locked"_qs}}, en, kFallback, overrides),
              en.userLocked());
    // parserErrorForLocale takes the messages directly, without an exception or its kind. The
    // override's text can be any string and need not come from the localizations.
    EXPECT_EQ(ParserBackendErrors::parserErrorForLocale({{u"message"_qs, u"error.custom"_qs}}, en, kFallback,
                                                        {{u"error.custom"_qs, u"custom text"_qs}}),
              u"custom text"_qs);
}
