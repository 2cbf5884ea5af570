#pragma once

#include "domain/src/entity/agreement_model.h"
#include "shared/errors/either.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <memory>

namespace tavix {

class CatalogApiService;

// One content page: the reply's "data" object read and mapped.
class CatalogRemoteDataSource {
public:
    explicit CatalogRemoteDataSource(std::shared_ptr<CatalogApiService> api);
    virtual ~CatalogRemoteDataSource() = default;

    virtual QCoro::Task<Either<AgreementModel>> fetchContent(QString pageKey);

private:
    std::shared_ptr<CatalogApiService> m_api;
};

}  // namespace tavix
