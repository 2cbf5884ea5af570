#pragma once

#include "shared/log/stack_trace.h"

#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <chrono>
#include <memory>
#include <optional>

namespace tavix {

class CancelToken;

using QueryParameters = QList<QPair<QString, QString>>;

// Everything that describes one request on its way through the interceptor chain.
// `extra` travels with the request and its failure; the server never sees it.
struct RequestOptions {
    QString method = QStringLiteral("GET");
    QString baseUrl;
    QString path;  // relative to baseUrl, or an absolute http(s) address
    QList<QPair<QString, QString>> headers;
    QueryParameters queryParameters;
    std::optional<QJsonValue> body;  // sent as JSON
    std::optional<std::chrono::milliseconds> connectTimeout;
    std::optional<std::chrono::milliseconds> sendTimeout;
    std::optional<std::chrono::milliseconds> receiveTimeout;
    QVariantMap extra;
    std::shared_ptr<CancelToken> cancelToken;
    StackTrace issuedAt;  // where the caller issued the request

    // Header names compare without case; setting one replaces every earlier spelling.
    std::optional<QString> header(const QString& name) const;
    void setHeader(const QString& name, const QString& value);
    void removeHeader(const QString& name);

    // The full address: base and path joined as text (a base with a path keeps it), each query
    // key and value percent-encoded on its own, so '+' reaches the server as %2B.
    QUrl uri() const;
    QString uriText() const;
};

}  // namespace tavix
