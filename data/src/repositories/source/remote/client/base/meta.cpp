/*
 * Converts paging numbers between JSON and text, so that an absent number stays distinct from
 * zero.
 */
#include "data/src/repositories/source/remote/client/base/meta.h"

namespace tavix {

namespace {

OrderedJson orNull(const std::optional<qint64>& value)
{
    return value ? OrderedJson(*value) : OrderedJson();
}

QString text(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

}  // namespace

Meta Meta::fromJson(const JsonReader& json)
{
    return Meta{json.optInteger(QStringLiteral("max_results")), json.optInteger(QStringLiteral("page")),
                json.optInteger(QStringLiteral("total"))};
}

// All three keys are set even when their values are absent.
OrderedJson Meta::toJson() const
{
    return OrderedJson::object()
        .set(QStringLiteral("max_results"), orNull(maxResults))
        .set(QStringLiteral("page"), orNull(page))
        .set(QStringLiteral("total"), orNull(total));
}

// With just page 2 set this gives "Meta(maxResults: null, page: 2, total: null)".
QString Meta::toString() const
{
    return QStringLiteral("Meta(maxResults: %1, page: %2, total: %3)").arg(text(maxResults), text(page), text(total));
}

}  // namespace tavix
