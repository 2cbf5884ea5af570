#include "data/src/repositories/source/remote/client/base/secret_masker.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QUrl>

namespace tavix {

bool SecretMasker::isSecretHeader(const QString& name)
{
    const QString lower = name.toLower();
    return lower == QLatin1String("authorization") || lower == QLatin1String("proxy-authorization")
        || lower == QLatin1String("cookie") || lower == QLatin1String("set-cookie") || isSecretKey(name);
}

bool SecretMasker::isSecretKey(const QString& key)
{
    QString folded = key.toLower();
    folded.remove(QLatin1Char('_')).remove(QLatin1Char('-'));
    static const QStringList parts{QStringLiteral("password"), QStringLiteral("passwd"), QStringLiteral("token"),
                                   QStringLiteral("secret"), QStringLiteral("authorization"),
                                   QStringLiteral("subscriptionurl")};
    for (const QString& part : parts) {
        if (folded.contains(part)) {
            return true;
        }
    }
    return false;
}

QJsonValue SecretMasker::maskJson(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (isSecretKey(it.key()) && !it.value().isNull()) {
                it.value() = mask;
            } else if (it.value().isObject() || it.value().isArray()) {
                it.value() = maskJson(it.value());
            }
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        for (auto it = array.begin(); it != array.end(); ++it) {
            *it = maskJson(*it);
        }
        return array;
    }
    return value;
}

QString SecretMasker::headersText(const QList<QPair<QString, QString>>& headers)
{
    QStringList parts;
    for (const auto& [name, value] : headers) {
        parts << name + QStringLiteral(": ") + (isSecretHeader(name) ? mask : value);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString SecretMasker::maskUrl(const QString& url)
{
    const qsizetype queryStart = url.indexOf(QLatin1Char('?'));
    if (queryStart < 0) {
        return url;
    }
    const qsizetype fragmentStart = url.indexOf(QLatin1Char('#'), queryStart);
    const QString query = url.mid(queryStart + 1, fragmentStart < 0 ? -1 : fragmentStart - queryStart - 1);
    QStringList items = query.split(QLatin1Char('&'));
    for (QString& item : items) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        const QString key = QUrl::fromPercentEncoding(item.left(eq < 0 ? item.size() : eq).toUtf8());
        if (eq >= 0 && isSecretKey(key)) {
            item = item.left(eq + 1) + mask;
        }
    }
    return url.left(queryStart + 1) + items.join(QLatin1Char('&')) + (fragmentStart < 0 ? QString() : url.mid(fragmentStart));
}

}  // namespace tavix
