/*
 * Replaces secret values in headers, JSON, URLs and free text with a fixed mask, leaving names and
 * structure readable. isSecretKey makes the decision for names of every kind, and isSecretHeader
 * adds a few exact header names. maskJson and maskObject call each other down the tree and hand
 * texts to maskText, which passes each URL it finds to maskUrl. The functions work on copies and
 * keep no state except constant lists and patterns.
 */
#include "data/src/repositories/source/remote/client/base/secret_masker.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include <functional>

namespace tavix {

namespace {

// Names compared without case, "_" and "-": "sub_url", "subUrl" and "SUB-URL" are one name.
QString folded(const QString& name)
{
    QString result = name.toLower();
    result.remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    return result;
}

// "name=value" items joined by `separator`, secret values masked.
QString maskPairs(const QString& items, QChar separator)
{
    QStringList parts = items.split(separator);
    for (QString& part : parts) {
        // Only the first "=" separates name and value, so a value containing "=" is masked whole.
        // An item without "=" stays as it is.
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq >= 0 && SecretMasker::isSecretKey(QUrl::fromPercentEncoding(part.left(eq).toUtf8()))) {
            // The name is decoded just for the test and keeps its original spelling:
            // "token=abc&page=2" becomes "token=***&page=2".
            part = part.left(eq + 1) + SecretMasker::mask;
        }
    }
    return parts.join(separator);
}

// Replaces every match of `pattern` in `text` with what `replace` makes of it.
QString replaceMatches(const QString& text, const QRegularExpression& pattern,
                       const std::function<QString(const QRegularExpressionMatch&)>& replace)
{
    QString result;
    qsizetype done = 0;
    // `done` is the end of the previous match. Text between matches is copied unchanged, and
    // replacements are not searched again.
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(done, match.capturedStart() - done);
        result += replace(match);
        done = match.capturedEnd();
    }
    result += QStringView(text).mid(done);
    return result;
}

}  // namespace

bool SecretMasker::isSecretHeader(const QString& name)
{
    const QString lower = name.toLower();
    // The key rules also apply to headers: "X-Auth-Token" folds to "xauthtoken" and is secret
    // because it contains "token".
    return lower == QLatin1String("authorization") || lower == QLatin1String("proxy-authorization")
        || lower == QLatin1String("set-cookie") || isSecretKey(name);
}

bool SecretMasker::isSecretKey(const QString& key)
{
    const QString name = folded(key);
    // Entries in both lists must be lower case without "_" or "-", since they are compared with
    // the folded name; any other spelling would never match.
    static const QStringList parts{QStringLiteral("password"),        QStringLiteral("passwd"),
                                   QStringLiteral("token"),           QStringLiteral("secret"),
                                   QStringLiteral("authorization"),   QStringLiteral("cookie"),
                                   QStringLiteral("suburl"),          QStringLiteral("sublink"),
                                   QStringLiteral("subscriptionurl"), QStringLiteral("subscriptionlink"),
                                   QStringLiteral("connectionstring")};
    // Short words only as whole names: as parts they would hide "configVersion" or "keyboard".
    static const QStringList names{QStringLiteral("refresh"), QStringLiteral("config"), QStringLiteral("auth"),
                                   QStringLiteral("key"),     QStringLiteral("apikey"), QStringLiteral("sub")};
    if (names.contains(name)) {
        return true;
    }
    for (const QString& part : parts) {
        if (name.contains(part)) {
            return true;
        }
    }
    return false;
}

QJsonValue SecretMasker::maskJson(const QJsonValue& value)
{
    if (value.isString()) {
        return maskText(value.toString());
    }
    if (value.isObject()) {
        return maskObject(value.toObject());
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        // Elements are written back into the local array, so nested arrays and objects are masked
        // at any depth while the caller's value stays unchanged.
        for (auto it = array.begin(); it != array.end(); ++it) {
            *it = maskJson(*it);
        }
        return array;
    }
    // Numbers, booleans and null pass unchanged; a secret number is masked only through its member
    // name in maskObject.
    return value;
}

QJsonObject SecretMasker::maskObject(const QJsonObject& object)
{
    QJsonObject result = object;
    for (auto it = result.begin(); it != result.end(); ++it) {
        // A secret name hides its whole value, whatever the type: {"token":{"a":1},"page":2}
        // becomes {"token":"***","page":2}.
        it.value() = isSecretKey(it.key()) && !it.value().isNull() ? QJsonValue(mask) : maskJson(it.value());
    }
    return result;
}

QString SecretMasker::headersText(const QList<QPair<QString, QString>>& headers)
{
    QStringList parts;
    for (const auto& [name, value] : headers) {
        parts << name + QStringLiteral(": ") + (isSecretHeader(name) ? mask : maskText(value));
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString SecretMasker::maskUrl(const QString& url)
{
    // The fragment is cut off first, so a "?" inside it is not taken for the start of the query.
    const qsizetype fragmentStart = url.indexOf(QLatin1Char('#'));
    const QString head = fragmentStart < 0 ? url : url.left(fragmentStart);
    const QString fragment = fragmentStart < 0 ? QString() : url.mid(fragmentStart);
    const qsizetype queryStart = head.indexOf(QLatin1Char('?'));
    QString beforeQuery = queryStart < 0 ? head : head.left(queryStart);

    qsizetype pathStart = 0;
    if (const qsizetype scheme = beforeQuery.indexOf(QLatin1String("://")); scheme >= 0) {
        const qsizetype authorityStart = scheme + 3;
        qsizetype authorityEnd = beforeQuery.indexOf(QLatin1Char('/'), authorityStart);
        if (authorityEnd < 0) {
            authorityEnd = beforeQuery.size();
        }
        // User information ("user:password@", a link's "uuid@") is a credential.
        const qsizetype at = beforeQuery.lastIndexOf(QLatin1Char('@'), authorityEnd - 1);
        // The search runs backwards from the end of the authority, so a password that itself
        // contains "@" is covered up to the last one. An "@" in the path lies behind authorityEnd
        // and is not seen.
        if (at >= authorityStart) {
            beforeQuery.replace(authorityStart, at - authorityStart, mask);
            // The mask changes the length, so the end moves with it: replacing the 7 characters of
            // "user:pw" by 3 moves it from 21 to 17 in the example above. Without this the path
            // would be cut at the wrong place.
            authorityEnd += mask.size() - (at - authorityStart);
        }
        pathStart = authorityEnd;
    }

    QStringList segments = beforeQuery.mid(pathStart).split(QLatin1Char('/'));
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        const QString name = QUrl::fromPercentEncoding(segments.at(i).toUtf8());
        // A secret name with nothing but an empty rest, as in "/sub" or "/sub/", has no value to
        // hide and is left alone.
        const bool restEmpty = segments.mid(i + 1).join(QLatin1Char('/')).isEmpty();
        if (!name.isEmpty() && isSecretKey(name) && !restEmpty) {
            // Everything behind the secret segment collapses into one mask, which also hides how
            // many segments there were.
            segments = segments.mid(0, i + 1);
            segments << mask;
            break;
        }
    }
    QString result = beforeQuery.left(pathStart) + segments.join(QLatin1Char('/'));
    if (queryStart >= 0) {
        result += QLatin1Char('?') + maskPairs(head.mid(queryStart + 1), QLatin1Char('&'));
    }
    return result + fragment;
}

QString SecretMasker::maskText(const QString& text)
{
    // Each of the three patterns below needs one of these marks to match, so other texts can
    // return early without a regex pass.
    if (!text.contains(QLatin1String("://")) && !text.contains(QLatin1Char('='))
        && !text.contains(QLatin1String("bearer"), Qt::CaseInsensitive)) {
        return text;
    }
    static const QRegularExpression url(QStringLiteral(R"([A-Za-z][A-Za-z0-9+.\-]*://[^\s"'<>]*[^\s"'<>.,;:!?)\]])"));
    static const QRegularExpression bearer(QStringLiteral(R"((Bearer\s+)[^\s",;]+)"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression pair(QStringLiteral(R"((^|[?&;\s])([^=&#?;\s"']+)=([^&#;\s"']*))"));
    // URLs are masked first, while they are still whole. The later pair pass may meet "token=***"
    // again and leaves it the same.
    QString result = replaceMatches(text, url, [](const QRegularExpressionMatch& match) { return maskUrl(match.captured()); });
    // Group 1 puts back the word and its spacing as written: "bearer abc" becomes "bearer ***".
    result.replace(bearer, QStringLiteral("\\1") + mask);
    // Group 1 is the separator before the name and must be put back, or neighbouring pairs would
    // run together: "password=abc page=2" becomes "password=*** page=2".
    return replaceMatches(result, pair, [](const QRegularExpressionMatch& match) {
        const bool secret = isSecretKey(QUrl::fromPercentEncoding(match.captured(2).toUtf8()));
        return match.captured(1) + match.captured(2) + QLatin1Char('=') + (secret ? mask : match.captured(3));
    });
}

}  // namespace tavix
