/*
 * Lets a test choose the agreement, or the failure, that a content request gives.
 */
#pragma once

#include "domain/src/repositories/catalog_repository.h"

#include <gmock/gmock.h>

namespace tavix::testing {

class MockCatalogRepository : public CatalogRepository {
public:
    MOCK_METHOD(QCoro::Task<Either<AgreementModel>>, fetchContent, (QString), (override));
};

}  // namespace tavix::testing
