/*
 * Builds the partner link by taking a base address and rewriting its query so that it carries the
 * account's code. partnerLink leads: signUpFallback offers an address made from the panel origin,
 * the configuration settles which address is used, and withRefCode decodes the query into an
 * ordered list, sets the code and encodes it all again. The functions keep no state between calls.
 */
#include "tavix_app/app/settings/referral_link.h"

#include "tavix_app/app/app_config/app_config_store.h"

#include <QList>
#include <QStringList>
#include <QPair>

#include <algorithm>

namespace tavix {

namespace {

const QString refCodeKey = QStringLiteral("refCode");

// A query part as a form reads it: '+' is a blank, then percent-decoding.
QString decodeComponent(QString text)
{
    // Has to come before the decoding: "a%2Bb+c" gives "a+b c", while the other order would turn
    // the decoded plus into a blank too.
    text.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(text.toUtf8());
}

QString encodeComponent(const QString& text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

}  // namespace

std::optional<QString> ReferralLink::signUpFallback(const QString& panelOrigin)
{
    const QUrl origin(panelOrigin, QUrl::StrictMode);
    // A text such as "localhost" parses as a valid relative URL, so the scheme is checked as well.
    if (panelOrigin.isEmpty() || !origin.isValid() || origin.scheme().isEmpty()) {
        return std::nullopt;
    }
    return origin.resolved(QUrl(QStringLiteral("/authentication/signup"))).toString();
}

QUrl ReferralLink::withRefCode(const QUrl& link, const QString& code)
{
    // One value per key in the order keys first appear; a later value of a key wins.
    QList<QPair<QString, QString>> parameters;
    // Kept encoded for the split, so that a "%26" inside a value does not act as a separator.
    const QString query = link.query(QUrl::FullyEncoded);
    for (const QString& part : query.split(u'&', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        const QString key = decodeComponent(equals < 0 ? part : part.left(equals));
        // Only the first '=' separates: "a=b=c" has the value "b=c". A bare "a" gets an empty
        // value and is written back as "a=".
        const QString value = equals < 0 ? QString() : decodeComponent(part.mid(equals + 1));
        auto found = std::find_if(parameters.begin(), parameters.end(), [&](const auto& p) { return p.first == key; });
        if (found != parameters.end()) {
            found->second = value;
        } else {
            parameters.append({key, value});
        }
    }
    auto found = std::find_if(parameters.begin(), parameters.end(), [](const auto& p) { return p.first == refCodeKey; });
    if (found != parameters.end()) {
        found->second = code;
    } else {
        parameters.append({refCodeKey, code});
    }
    QStringList parts;
    for (const auto& [key, value] : parameters) {
        parts << encodeComponent(key) + u'=' + encodeComponent(value);
    }
    QUrl result(link);
    // With the code "y", "a=1&refCode=x&a=2" ends up as "a=2&refCode=y".
    result.setQuery(parts.join(u'&'), QUrl::StrictMode);
    return result;
}

std::optional<QUrl> ReferralLink::partnerLink(const AppConfigStore& config, const QString& panelOrigin, const QString& code)
{
    const std::optional<QUrl> link =
        config.externalLink([](const AppLinksConfig& links) { return links.signUp; }, signUpFallback(panelOrigin));
    if (!link) {
        return std::nullopt;
    }
    return withRefCode(*link, code);
}

QString ReferralLink::displayText(const QString& code)
{
    return QStringLiteral("?") + refCodeKey + QStringLiteral("=") + code;
}

}  // namespace tavix
