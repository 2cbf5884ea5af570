/*
 * Decides whether a scripted fault applies to a request and produces the bytes it answers with.
 * fromJson builds and checks a rule, matches tests it against a request, and replyBody with
 * replyContentType give the answer. toJson writes a rule under the same keys that fromJson reads.
 */
#include "standins/service/src/core/fault_rule.h"

#include "standins/service/src/core/api_error.h"
#include "shared/json/json_reader.h"
#include "shared/json/json_writer.h"

namespace tavix::standin {

bool FaultRule::matches(int requestBase, const QString& requestMethod, const QString& requestPath) const
{
    // Any negative base matches all bases. Each filter can only reject, so a rule applies when
    // base, method and path all agree.
    if (base >= 0 && base != requestBase) {
        return false;
    }
    if (!method.isEmpty() && method.compare(requestMethod, Qt::CaseInsensitive) != 0) {
        return false;
    }
    if (path.endsWith(QLatin1Char('*'))) {
        return requestPath.startsWith(path.chopped(1));
    }
    return path == requestPath;
}

FaultRule FaultRule::fromJson(const QJsonObject& object)
{
    const JsonReader reader(object);
    FaultRule rule;
    rule.base = static_cast<int>(reader.integer(QStringLiteral("base"), -1));
    rule.method = reader.text(QStringLiteral("method"));
    rule.path = reader.text(QStringLiteral("path"));
    rule.status = static_cast<int>(reader.integer(QStringLiteral("status"), 503));
    rule.hang = reader.flag(QStringLiteral("hang"));
    rule.times = static_cast<int>(reader.integer(QStringLiteral("times"), -1));
    rule.retryAfter = static_cast<int>(reader.integer(QStringLiteral("retry_after"), -1));
    // The struct's own default is the fallback, so it is defined in one place.
    rule.code = reader.text(QStringLiteral("code"), rule.code);
    // "body": null scripts a JSON null body; a missing "body" scripts none.
    if (object.contains(QStringLiteral("body"))) {
        rule.body = object.value(QStringLiteral("body"));
    }
    rule.text = reader.optText(QStringLiteral("text"));
    rule.contentType = reader.text(QStringLiteral("content_type"), rule.contentType);
    // Checked after all fields are read, so an invalid rule is never returned. A body and a text
    // together are refused because a reply can carry just one.
    if (rule.path.isEmpty() || rule.status < 100 || rule.status > 599 || (rule.body && rule.text)) {
        throw ApiError::badRequest(QStringLiteral("error.control.fault"));
    }
    return rule;
}

QByteArray FaultRule::replyBody() const
{
    // This tests the optional, not the JSON value, so a scripted null is sent as null. The order
    // is body, then text, then the error code.
    if (body) {
        return OrderedJson(*body).toJson();
    }
    if (text) {
        return text->toUtf8();
    }
    return OrderedJson::object().set(QStringLiteral("message"), code).toJson();
}

QByteArray FaultRule::replyContentType() const
{
    // The content type applies to text alone; a scripted body or the error object is sent as JSON.
    return text ? contentType.toUtf8() : QByteArrayLiteral("application/json");
}

QJsonObject FaultRule::toJson() const
{
    QJsonObject json{{QStringLiteral("base"), base},       {QStringLiteral("method"), method},
                     {QStringLiteral("path"), path},       {QStringLiteral("status"), status},
                     {QStringLiteral("hang"), hang},       {QStringLiteral("times"), times},
                     {QStringLiteral("retry_after"), retryAfter}, {QStringLiteral("code"), code}};
    // Left out when unset, because writing null here would read back through fromJson as a
    // scripted null body.
    if (body) {
        json.insert(QStringLiteral("body"), *body);
    }
    if (text) {
        json.insert(QStringLiteral("text"), *text);
        json.insert(QStringLiteral("content_type"), contentType);
    }
    return json;
}

}  // namespace tavix::standin
