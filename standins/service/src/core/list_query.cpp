/*
 * Turns a request's paging, filter and sort values into one SQL query and returns a page of JSON
 * items with the total. The constructor does all the checking and builds the WHERE text, its bound
 * values and the ORDER BY text; run then only reads them. Column text comes from the list
 * definition and client values go in as bound parameters, so the placeholders in m_where and the
 * entries in m_params must grow in the same order. The definition is kept by reference and must
 * outlive the query.
 */
#include "standins/service/src/core/list_query.h"

#include "standins/service/src/core/api_error.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QRegularExpression>
#include <cmath>

namespace tavix::standin {

namespace {

int positiveInt(const ApiRequest& request, const QString& key, int fallback, int maximum)
{
    // An absent key gives the fallback, but a present and empty one fails toInt and is refused.
    if (!request.hasQuery(key)) {
        return fallback;
    }
    bool ok = false;
    const int value = request.queryValue(key).trimmed().toInt(&ok);
    // The bounds are inclusive, and a value above the maximum is an error, not clamped. The key
    // becomes part of the code, as in "error.query.page".
    if (!ok || value < 1 || value > maximum) {
        throw ApiError::badRequest(QStringLiteral("error.query.") + key);
    }
    return value;
}

// The name filter form `ilike("%text%")`: a case-insensitive substring match. The text is
// matched literally (its own % and _ are escaped), a backslash takes the next character as is.
std::optional<QString> ilikePattern(const QString& value)
{
    // The dot also matches line breaks, so a filter text that spans lines is still recognised.
    static const QRegularExpression form(QStringLiteral(R"re(^ilike\("(.*)"\)$)re"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = form.match(value);
    // No match is not an error: the caller then compares the whole value for equality.
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    QString inner = match.captured(1);
    // The outer wildcards are optional, since both are added back at the end: ilike("abc") and
    // ilike("%abc%") both give %abc%.
    if (inner.startsWith(QLatin1Char('%'))) {
        inner.remove(0, 1);
    }
    if (inner.endsWith(QLatin1Char('%'))) {
        // The closing % is escaped only by an odd run of backslashes: "\\%" is an escaped
        // backslash before the wildcard.
        qsizetype slashes = 0;
        // For a\% the run is 1, so the percent sign is text and stays; for a\\% it is 2, so the
        // percent sign is a wildcard and goes.
        while (slashes + 1 < inner.size() && inner[inner.size() - 2 - slashes] == QLatin1Char('\\')) {
            ++slashes;
        }
        if (slashes % 2 == 0) {
            inner.chop(1);
        }
    }
    // Unescaping must finish before LIKE escaping starts. For ilike("%50\%%") the inner text
    // becomes 50\%, the literal 50% and the final pattern %50\%%.
    QString literal;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == QLatin1Char('\\') && i + 1 < inner.size()) {
            ++i;
        }
        literal += inner[i];
    }
    QString pattern;
    // SQLite's lower() folds ASCII letters only: the pattern is folded the same way.
    for (QChar c : literal) {
        // Folding other letters here would stop them matching, as lower() leaves them unchanged in
        // the column.
        if (c.unicode() < 128) {
            c = c.toLower();
        }
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\')) {
            pattern += QLatin1Char('\\');
        }
        pattern += c;
    }
    return QLatin1Char('%') + pattern + QLatin1Char('%');
}

}  // namespace

ListQuery::ListQuery(const ApiRequest& request, const ListDefinition& definition) : m_definition(definition)
{
    // The parentheses keep an OR inside the scope from escaping the AND conditions added later.
    m_where = QLatin1Char('(') + definition.scope + QLatin1Char(')');
    // The scope's values go first because its placeholders come first in the WHERE text.
    m_params = definition.scopeParams;
    m_page = positiveInt(request, QStringLiteral("page"), 1, 1'000'000);
    m_maxResults = positiveInt(request, QStringLiteral("max_results"), definition.defaultMaxResults, maxPageSize);
    if (request.hasQuery(QStringLiteral("where"))) {
        parseWhere(request.queryValue(QStringLiteral("where")));
    }
    if (request.hasQuery(QStringLiteral("sort"))) {
        parseSort(request.queryValue(QStringLiteral("sort")));
    }
    // Also reached when a sort was sent but held no keys, such as an empty text or [].
    if (m_order.isEmpty()) {
        m_order = definition.defaultOrder;
    }
}

void ListQuery::parseWhere(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        throw ApiError::badRequest(QStringLiteral("error.query.where"));
    }
    const QJsonObject where = document.object();
    // Conditions are joined with AND, so each further field narrows the result; {} adds none.
    for (auto it = where.begin(); it != where.end(); ++it) {
        if (!m_definition.fields.contains(it.key())) {
            throw ApiError::badRequest(QStringLiteral("error.query.where_field"));
        }
        const ListField field = m_definition.fields.value(it.key());
        const QJsonValue value = it.value();
        // Handled before the type check, so null works for every field type. It needs IS NULL
        // because "= NULL" is never true in SQL, and it binds no value.
        if (value.isNull()) {
            m_where += QStringLiteral(" AND %1 IS NULL").arg(field.column);
            continue;
        }
        switch (field.type) {
        case ListField::Type::flag:
            if (!value.isBool()) {
                throw ApiError::badRequest(QStringLiteral("error.query.where_value"));
            }
            // Flags are compared as 1 or 0, so the column must store them that way.
            m_params.push_back(value.toBool() ? 1 : 0);
            break;
        case ListField::Type::integer: {
            const double number = value.toDouble();
            // JSON numbers arrive as doubles: 3.0 is accepted as 3, while 3.5 is refused.
            if (!value.isDouble() || std::trunc(number) != number) {
                throw ApiError::badRequest(QStringLiteral("error.query.where_value"));
            }
            m_params.push_back(static_cast<qint64>(number));
            break;
        }
        case ListField::Type::real:
            if (!value.isDouble()) {
                throw ApiError::badRequest(QStringLiteral("error.query.where_value"));
            }
            m_params.push_back(value.toDouble());
            break;
        case ListField::Type::text:
            if (!value.isString()) {
                throw ApiError::badRequest(QStringLiteral("error.query.where_value"));
            }
            if (const std::optional<QString> pattern = ilikePattern(value.toString())) {
                m_where += QStringLiteral(" AND lower(%1) LIKE ? ESCAPE '\\'").arg(field.column);
                m_params.push_back(*pattern);
                // Skips the shared equality clause below, which would add a second placeholder
                // without a value.
                continue;
            }
            m_params.push_back(value.toString());
            break;
        }
        // Pairs with the one value pushed in the switch.
        m_where += QStringLiteral(" AND %1 = ?").arg(field.column);
    }
}

void ListQuery::parseSort(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('['))) {
        // [["name", 1], ["_created", -1]]
        const QJsonDocument document = QJsonDocument::fromJson(trimmed.toUtf8());
        if (!document.isArray()) {
            throw ApiError::badRequest(QStringLiteral("error.query.sort"));
        }
        for (const QJsonValue& entry : document.array()) {
            const QJsonArray pair = entry.toArray();
            if (pair.size() != 2 || !pair[0].isString() || !pair[1].isDouble()) {
                throw ApiError::badRequest(QStringLiteral("error.query.sort"));
            }
            // Only the sign counts: -1 sorts descending, while 0 and 1 sort ascending.
            addSortKey(pair[0].toString(), pair[1].toDouble() < 0);
        }
        return;
    }
    // The short form: "-a,b" sorts by a descending, then by b ascending, provided both are listed
    // fields.
    for (const QString& part : trimmed.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString key = part.trimmed();
        const bool descending = key.startsWith(QLatin1Char('-'));
        addSortKey(descending ? key.mid(1) : key, descending);
    }
}

void ListQuery::addSortKey(const QString& key, bool descending)
{
    // The whitelist check is essential here, because a column name cannot be bound as a parameter.
    if (!m_definition.fields.contains(key)) {
        throw ApiError::badRequest(QStringLiteral("error.query.sort_field"));
    }
    // Keys are appended in request order, so the first is the main sort and later ones break its
    // ties.
    if (!m_order.isEmpty()) {
        m_order += QStringLiteral(", ");
    }
    m_order += m_definition.fields.value(key).column + (descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
}

ListQuery::Page ListQuery::run(Database& db) const
{
    Page page;
    page.page = m_page;
    page.maxResults = m_maxResults;
    const QString from = m_definition.select + QStringLiteral(" WHERE ") + m_where;
    // The total counts all matching rows, before LIMIT. Wrapping the query as a subquery keeps the
    // count right even if the select groups rows.
    page.total = db.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + from + QLatin1Char(')'), m_params).toLongLong();
    QString order = m_order;
    if (!m_definition.tieBreak.isEmpty()) {
        // Without a final tie-break, rows with equal sort keys could change places between
        // requests and be repeated or missed across pages.
        order += (order.isEmpty() ? QString() : QStringLiteral(", ")) + m_definition.tieBreak;
    }
    QVariantList params = m_params;
    // Page 3 with 25 per page skips 50 rows. The cast comes before the multiplication because page
    // 1,000,000 with 20,000 per page exceeds an int. These two values go last, like their
    // placeholders.
    params << m_maxResults << static_cast<qint64>(m_page - 1) * m_maxResults;
    const QString sql = from + (order.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + order)
                        + QStringLiteral(" LIMIT ? OFFSET ?");
    for (const QVariantMap& row : db.rows(sql, params)) {
        QJsonObject item = m_definition.row.toObject(row);
        // The decoration is optional, and calling an empty std::function would throw.
        page.items.push_back(m_definition.decorate ? m_definition.decorate(std::move(item)) : item);
    }
    return page;
}

QJsonObject ListQuery::meta(const Page& page)
{
    return {{QStringLiteral("max_results"), page.maxResults},
            {QStringLiteral("page"), page.page},
            {QStringLiteral("total"), page.total}};
}

QJsonObject ListQuery::envelope(Database& db) const
{
    const Page page = run(db);
    return {{QStringLiteral("_items"), page.items}, {QStringLiteral("_meta"), meta(page)}};
}

QJsonObject ListQuery::dataEnvelope(Database& db) const
{
    const Page page = run(db);
    return {{QStringLiteral("data"), page.items}, {QStringLiteral("meta"), meta(page)}};
}

}  // namespace tavix::standin
