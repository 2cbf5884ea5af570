/*
 * Fetches a content page and turns its reply into a model. The guard runs the service's call and
 * applies readPage() to the reply, which takes the "data" object through the data type to the
 * domain model.
 */
#include "data/src/repositories/source/remote/catalog_remote_data_source.h"

#include "data/src/repositories/mapper/agreement_data_mapper.h"
#include "data/src/repositories/source/remote/catalog_remote_service.h"
#include "data/src/repositories/source/remote/remote_call_guard.h"

namespace tavix {

namespace {

AgreementModel readPage(const QJsonObject& reply)
{
    const QJsonValue data = reply.value(QLatin1String("data"));
    if (!data.isObject()) {
        // A missing "data" reads as undefined, so it fails here just as null or a list does.
        JsonReader::fail(QStringLiteral("$.data"), QStringLiteral("object"), data);
    }
    return AgreementDataMapper::toModel(AgreementData::fromJson(JsonReader(data.toObject(), QStringLiteral("$.data"))));
}

}  // namespace

CatalogRemoteDataSource::CatalogRemoteDataSource(std::shared_ptr<CatalogApiService> api) : m_api(std::move(api)) {}

QCoro::Task<Either<AgreementModel>> CatalogRemoteDataSource::fetchContent(QString pageKey)
{
    return RemoteCallGuard::run(m_api->fetchContent(std::move(pageKey)), &readPage);
}

}  // namespace tavix
