#pragma once

#include "domain/src/entity/agreement_model.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace tavix {

// Content pages of the service.
class CatalogRepository {
public:
    virtual ~CatalogRepository() = default;

    virtual QCoro::Task<Either<AgreementModel>> fetchContent(QString pageKey) = 0;
};

}  // namespace tavix
