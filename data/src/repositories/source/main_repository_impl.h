/*
 * Declares an implementation of the main repository interface whose only state is a shared pointer
 * to its remote source. The list queries can report failures through Either, while the
 * localization calls have no failure value in their types.
 */
#pragma once

#include "domain/src/repositories/main_repository.h"

#include <memory>

namespace tavix {

class MainRemoteDataSource;

// Forwards every call to the main source.
class LocaleRepositoryImpl final : public MainRepository {
public:
    explicit LocaleRepositoryImpl(std::shared_ptr<MainRemoteDataSource> remote);

    QCoro::Task<Either<PaginationModel<ServerCountryModel>>> fetchVpnCountries(QueryMap query) override;
    QCoro::Task<Either<PaginationModel<FaqModel>>> fetchFAQList(QString languageCode, QueryMap query) override;
    QCoro::Task<QString> fetchLocalization() override;
    QCoro::Task<> updateLocalization(QString languageCode) override;

private:
    std::shared_ptr<MainRemoteDataSource> m_remote;
};

}  // namespace tavix
