/*
 * Offers the country and FAQ lists and the stored language through one class, built on a remote
 * service and the preferences. Page calls report through Either, while the language calls give a
 * bare value or nothing. All four are virtual, so a subclass can replace them.
 */
#pragma once

#include "domain/src/entity/faq_model.h"
#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/server_country_model.h"
#include "domain/src/repositories/request_map.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace tavix {

// Forward declarations are enough, since the class only holds shared pointers to these types.
class AppPreferences;
class MainApiService;

// Country and question pages, and the stored interface language.
class MainRemoteDataSource {
public:
    MainRemoteDataSource(std::shared_ptr<MainApiService> api, std::shared_ptr<AppPreferences> preferences);
    virtual ~MainRemoteDataSource() = default;

    virtual QCoro::Task<Either<PaginationModel<ServerCountryModel>>> fetchVpnCountries(QueryMap query);
    virtual QCoro::Task<Either<PaginationModel<FaqModel>>> fetchFAQList(QString languageCode, QueryMap query);
    virtual QCoro::Task<QString> fetchLocalization();  // "" when none is stored
    virtual QCoro::Task<> updateLocalization(QString languageCode);

private:
    std::shared_ptr<MainApiService> m_api;
    std::shared_ptr<AppPreferences> m_preferences;
};

}  // namespace tavix
