#pragma once

#include "domain/src/entity/faq_model.h"
#include "domain/src/entity/server_country_model.h"
#include "domain/src/repositories/request_map.h"
#include "shared/async/generation.h"
#include "tavix_app/app/logic/entity_list_model.h"

#include <QCoro/QCoroTask>
#include <QObject>

#include <memory>

namespace tavix {

class FetchContentUseCase;
class FetchFaqListUseCase;
class FetchIsAuthUseCase;
class FetchVpnCountriesUseCase;
class RequestFailureHandler;

// Reference data beside the account: the two documents, the countries and the questions and
// answers. Lists only grow or are replaced on success; a failure keeps what is shown.
class CatalogService final : public QObject {
    Q_OBJECT
public:
    struct UseCases {
        std::shared_ptr<FetchIsAuthUseCase> fetchIsAuth;
        std::shared_ptr<FetchContentUseCase> fetchContent;
        std::shared_ptr<FetchFaqListUseCase> fetchFaqList;
        std::shared_ptr<FetchVpnCountriesUseCase> fetchVpnCountries;
    };

    static constexpr int maxResults = 25;
    static inline const QString agreementKey = QStringLiteral("terms");
    static inline const QString policyKey = QStringLiteral("private-policy");

    // Starts the first load (not awaited).
    CatalogService(UseCases useCases, RequestFailureHandler& requests, QObject* parent = nullptr);
    ~CatalogService() override;

    // The query of the countries that have VPN servers.
    static QueryMap vpnCountriesQuery();

    QCoro::Task<> init();
    QCoro::Task<> fetchIsAuth();
    QCoro::Task<> fetchPolicy();
    QCoro::Task<> fetchAgreement();
    QCoro::Task<> fetchFAQList(QString language = QStringLiteral("en"), bool reset = false);
    QCoro::Task<> refreshFAQList(QString language);
    QCoro::Task<> fetchVpnCountries(QueryMap query);
    QCoro::Task<> fetchAllCountries();

    bool isAuth() const { return m_isAuth; }
    const QString& policyContent() const { return m_policyContent; }
    const QString& agreementContent() const { return m_agreementContent; }
    const QList<ServerCountryModel>& vpnCountries() const { return m_vpnCountries; }
    const QList<ServerCountryModel>& allCountries() const { return m_allCountries; }
    const QList<FaqModel>& faqList() const { return m_faqList; }
    bool isMoreLoadingFAQList() const { return m_isMoreLoadingFAQList; }
    bool isLoadingFAQList() const { return m_isLoadingFAQList; }
    int page() const { return m_page; }

    // The lists as QML reads them; the stores hand these very models on.
    EntityListModel* vpnCountriesModel() const { return m_vpnCountriesModel; }
    EntityListModel* allCountriesModel() const { return m_allCountriesModel; }
    EntityListModel* faqListModel() const { return m_faqListModel; }

signals:
    void isAuthChanged();
    void policyContentChanged();
    void agreementContentChanged();
    void vpnCountriesChanged();
    void allCountriesChanged();
    void faqListChanged();
    void isMoreLoadingFAQListChanged();
    void isLoadingFAQListChanged();

private:
    QCoro::Task<> fetchDocument(QString key, QString CatalogService::*target, void (CatalogService::*changed)());
    QCoro::Task<> fetchCountries(QueryMap query, QList<ServerCountryModel> CatalogService::*target,
                                 EntityListModel* model, void (CatalogService::*changed)());
    void setLoadingFAQList(bool value);
    void setMoreLoadingFAQList(bool value);

    UseCases m_useCases;
    RequestFailureHandler& m_requests;
    bool m_isAuth = false;
    QString m_policyContent;
    QString m_agreementContent;
    QList<ServerCountryModel> m_vpnCountries;
    QList<ServerCountryModel> m_allCountries;
    QList<FaqModel> m_faqList;
    bool m_isMoreLoadingFAQList = true;
    bool m_isLoadingFAQList = true;
    int m_page = 1;
    // Each questions load takes a token; only the latest applies, so pages of two languages or
    // one page twice never mix.
    Generation m_faqGeneration;
    QString m_faqLanguage = QStringLiteral("en");
    EntityListModel* m_vpnCountriesModel;
    EntityListModel* m_allCountriesModel;
    EntityListModel* m_faqListModel;
};

}  // namespace tavix
