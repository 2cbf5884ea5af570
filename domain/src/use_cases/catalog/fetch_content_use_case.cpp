#include "domain/src/use_cases/catalog/fetch_content_use_case.h"

namespace tavix {

namespace {

// Holds the repository itself, so the use case object may go away while the call runs.
QCoro::Task<Either<QString>> fetchContent(std::shared_ptr<CatalogRepository> repository, QString pageKey)
{
    const Either<AgreementModel> page = co_await repository->fetchContent(std::move(pageKey));
    if (!page) {
        co_return failure(page.error());
    }
    if (page->translations.isEmpty()) {
        co_return failure(RemoteException::invalidResponse);
    }
    co_return page->translations.first().text;
}

}  // namespace

FetchContentUseCase::FetchContentUseCase(std::shared_ptr<CatalogRepository> repository)
    : m_repository(std::move(repository))
{
}

QCoro::Task<Either<QString>> FetchContentUseCase::execute(QString pageKey)
{
    return fetchContent(m_repository, std::move(pageKey));
}

}  // namespace tavix
