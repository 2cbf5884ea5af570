/*
 * Declares a repository that implements the domain interface over a shared remote source, which is
 * only forward-declared so that includers do not depend on its header.
 */
#pragma once

#include "domain/src/repositories/catalog_repository.h"

#include <memory>

namespace tavix {

class CatalogRemoteDataSource;

class CatalogRepositoryImpl final : public CatalogRepository {
public:
    explicit CatalogRepositoryImpl(std::shared_ptr<CatalogRemoteDataSource> remote);

    QCoro::Task<Either<AgreementModel>> fetchContent(QString pageKey) override;

private:
    std::shared_ptr<CatalogRemoteDataSource> m_remote;
};

}  // namespace tavix
