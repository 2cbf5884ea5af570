/*
 * Serves the question list and single content pages from the database as JSON. The route table
 * hands a request to its handler, which runs the optional token check, reads its rows and shapes
 * them into the reply. The request's language affects only the question list; a page comes with
 * its whole translations column.
 */
#include "standins/service/src/api/content_endpoints.h"

#include "standins/service/src/core/api_error.h"
#include "standins/service/src/core/list_query.h"
#include "standins/service/src/security/token_store.h"

namespace tavix::standin {

ContentEndpoints::ContentEndpoints(ServiceContext& context) : m_context(context) {}

void ContentEndpoints::registerRoutes(RouteTable& routes)
{
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/faq"), this, &ContentEndpoints::faq);
    routes.add(QStringLiteral("GET"), QStringLiteral("/api/blog/{key}"), this, &ContentEndpoints::page);
}

ApiReply ContentEndpoints::faq(const ApiRequest& request)
{
    m_context.tokens.optionalAuth(request);
    // The language picks one of three fixed column sets; the header's text never reaches the SQL.
    const QString language = QString::fromLatin1(request.header("Accept-Language")).left(2).toLower();
    // Two letters decide, so "ru-RU,en" gives ru, while "de" or a missing header gives en. The
    // single arg call fills both %1 marks, which keeps question and answer in one language.
    const QString suffix = language == QLatin1String("ru") || language == QLatin1String("uk") ? language
                                                                                            : QStringLiteral("en");
    ListDefinition definition;
    definition.select = QStringLiteral("SELECT id AS _id, created AS _created, updated AS _updated, priority, "
                                 "question_%1 AS question, answer_%1 AS answer, question_en, question_ru, answer_en, "
                                 "answer_ru FROM faq")
                      .arg(suffix);
    definition.fields = {{QStringLiteral("_id"), {QStringLiteral("id"), ListField::Type::integer}},
                   {QStringLiteral("priority"), {QStringLiteral("priority"), ListField::Type::integer}}};
    definition.defaultOrder = QStringLiteral("priority DESC");
    definition.tieBreak = QStringLiteral("id");
    return ApiReply::json(ListQuery(request, definition).envelope(m_context.db));
}

ApiReply ContentEndpoints::page(const ApiRequest& request)
{
    m_context.tokens.optionalAuth(request);
    const QString slug = request.path.section(QLatin1Char('/'), -1);
    const std::optional<QVariantMap> row = m_context.db.row(
        QStringLiteral("SELECT id, date, slug, translations FROM pages WHERE slug = ?"), {slug});
    // The slug is the last path segment, bound as a parameter; without a matching page the request
    // ends in a 404 before the row is dereferenced.
    if (!row) {
        throw ApiError::notFound();
    }
    RowJson json;
    json.jsonTexts = {QStringLiteral("translations")};
    return ApiReply::json(QJsonObject{{QStringLiteral("data"), json.toObject(*row)}});
}

}  // namespace tavix::standin
