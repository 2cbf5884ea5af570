/*
 * Hands a page request straight to the shared remote source and returns that source's task
 * unchanged, without a coroutine of its own.
 */
#include "data/src/repositories/source/catalog_repository_impl.h"

#include "data/src/repositories/source/remote/catalog_remote_data_source.h"

namespace tavix {

CatalogRepositoryImpl::CatalogRepositoryImpl(std::shared_ptr<CatalogRemoteDataSource> remote) : m_remote(std::move(remote)) {}

QCoro::Task<Either<AgreementModel>> CatalogRepositoryImpl::fetchContent(QString pageKey)
{
    return m_remote->fetchContent(std::move(pageKey));
}

}  // namespace tavix
