/*
 * Replaces country, FAQ and localization access in tests; the paged fetches can fail through
 * Either.
 */
#pragma once

#include "domain/src/repositories/main_repository.h"

#include <gmock/gmock.h>

namespace tavix::testing {

class MockMainRepository : public MainRepository {
public:
    MOCK_METHOD(QCoro::Task<Either<PaginationModel<ServerCountryModel>>>, fetchVpnCountries, (QueryMap), (override));
    MOCK_METHOD(QCoro::Task<Either<PaginationModel<FaqModel>>>, fetchFAQList, (QString, QueryMap), (override));
    MOCK_METHOD(QCoro::Task<QString>, fetchLocalization, (), (override));
    // Carries no value, so ReturnVoidTask answers it where the others take ReturnTask.
    MOCK_METHOD(QCoro::Task<>, updateLocalization, (QString), (override));
};

}  // namespace tavix::testing
