#pragma once

#include "domain/src/repositories/catalog_repository.h"

#include <memory>

namespace tavix {

// The body text of a content page ("terms", "private-policy"): its first translation's text.
class FetchContentUseCase final {
public:
    using Repository = CatalogRepository;

    explicit FetchContentUseCase(std::shared_ptr<CatalogRepository> repository);

    // A page without translations is an invalidResponse failure.
    QCoro::Task<Either<QString>> execute(QString pageKey);

private:
    std::shared_ptr<CatalogRepository> m_repository;
};

}  // namespace tavix
