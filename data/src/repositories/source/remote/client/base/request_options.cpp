/*
 * Finds and replaces a request's headers and builds its address from base, path and query. uriText
 * does the joining and encoding as text, and uri only parses that result, so the two describe the
 * same address.
 */
#include "data/src/repositories/source/remote/client/base/request_options.h"

namespace tavix {

std::optional<QString> RequestOptions::header(const QString& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            return value;
        }
    }
    return std::nullopt;
}

void RequestOptions::setHeader(const QString& name, const QString& value)
{
    // Removing first drops each spelling of the name, so the new entry goes last in the list and
    // is the one match header can find.
    removeHeader(name);
    headers.append({name, value});
}

void RequestOptions::removeHeader(const QString& name)
{
    headers.removeIf([&name](const auto& entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

namespace {

bool isAbsolute(const QString& path)
{
    return path.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || path.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString joined(const QString& base, const QString& path)
{
    if (isAbsolute(path) || base.isEmpty()) {
        return path;
    }
    if (path.isEmpty()) {
        return base;
    }
    const bool baseSlash = base.endsWith(QLatin1Char('/'));
    const bool pathSlash = path.startsWith(QLatin1Char('/'));
    // One slash is kept at the seam: "/api/" with "/v1" and "/api" with "v1" both give "/api/v1".
    if (baseSlash && pathSlash) {
        return base + path.mid(1);
    }
    if (!baseSlash && !pathSlash) {
        return base + QLatin1Char('/') + path;
    }
    return base + path;
}

}  // namespace

QString RequestOptions::uriText() const
{
    QString text = joined(baseUrl, path);
    if (queryParameters.isEmpty()) {
        return text;
    }
    QByteArray query;
    for (const auto& [key, value] : queryParameters) {
        if (!query.isEmpty()) {
            query += '&';
        }
        query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    // A path may bring its own query: "/a?x=1" with the parameter y=2 becomes "/a?x=1&y=2".
    text += text.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return text + QString::fromLatin1(query);
}

QUrl RequestOptions::uri() const
{
    return QUrl::fromEncoded(uriText().toUtf8(), QUrl::StrictMode);
}

}  // namespace tavix
