/*
 * Replaces secrets in log data with a fixed mask, either by member name or by patterns inside
 * text. redactClientLogData walks an object and passes members with harmless names to redactValue,
 * which calls back into it for nested objects and goes through arrays item by item. The input
 * stays unchanged; the caller gets the masked result.
 */
#include "data/src/repositories/source/preference/client_log_redaction.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace tavix {

namespace {

const QString mask = QStringLiteral("***");

bool isSecretKey(const QString& key)
{
    static const QRegularExpression secret(
        QStringLiteral("token|password|passwd|secret|authorization|cookie|sub_?url|sub_?link|subscription|connection_?string"),
        QRegularExpression::CaseInsensitiveOption);
    return secret.match(key).hasMatch();
}

QJsonValue redactValue(const QJsonValue& value)
{
    if (value.isString()) {
        return redactClientLogText(value.toString());
    }
    if (value.isObject()) {
        return redactClientLogData(value.toObject());
    }
    if (value.isArray()) {
        QJsonArray items;
        for (const QJsonValue& item : value.toArray()) {
            items.push_back(redactValue(item));
        }
        return items;
    }
    return value;
}

}  // namespace

QString redactClientLogText(const QString& text)
{
    static const QRegularExpression bearer(QStringLiteral("(Bearer\\s+)[^\\s\",;]+"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression query(
        QStringLiteral("([?&;][^=&#\\s\"]*(?:token|password|passwd|secret|auth|key|sub)[^=&#\\s\"]*=)[^&#\\s\"]*"),
        QRegularExpression::CaseInsensitiveOption);
    // Neither pattern can match without "bearer" or "=", so other text skips both replacements.
    // "/a?token=abc&x=1" passes this check and becomes "/a?token=***&x=1".
    if (!text.contains(QLatin1String("earer"), Qt::CaseInsensitive) && !text.contains(QLatin1Char('='))) {
        return text;
    }
    QString result = text;
    result.replace(bearer, QStringLiteral("\\1") + mask);
    result.replace(query, QStringLiteral("\\1") + mask);
    return result;
}

QJsonObject redactClientLogData(const QJsonObject& data)
{
    QJsonObject result;
    for (auto it = data.begin(); it != data.end(); ++it) {
        // The name decides first: under a secret name even a whole object or array becomes the
        // mask, while null stays null.
        result.insert(it.key(), isSecretKey(it.key()) && !it.value().isNull() ? QJsonValue(mask) : redactValue(it.value()));
    }
    return result;
}

}  // namespace tavix
