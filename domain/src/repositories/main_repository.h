/*
 * Abstract access to paged countries and questions, whose failures travel inside Either, and to
 * the stored interface language, whose calls have no failure side.
 */
#pragma once

#include "domain/src/entity/faq_model.h"
#include "domain/src/entity/pagination_model.h"
#include "domain/src/entity/server_country_model.h"
#include "domain/src/repositories/request_map.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tavix {

// Countries, questions and the stored interface language.
class MainRepository {
public:
    virtual ~MainRepository() = default;

    virtual QCoro::Task<Either<PaginationModel<ServerCountryModel>>> fetchVpnCountries(QueryMap query) = 0;
    virtual QCoro::Task<Either<PaginationModel<FaqModel>>> fetchFAQList(QString languageCode, QueryMap query) = 0;
    virtual QCoro::Task<QString> fetchLocalization() = 0;  // "" when none is stored
    // Completes without a value, so the result tells a caller nothing about whether the code was
    // stored.
    virtual QCoro::Task<> updateLocalization(QString languageCode) = 0;
};

}  // namespace tavix
