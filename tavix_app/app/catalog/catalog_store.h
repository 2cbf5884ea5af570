/*
 * Declares the QML face of the catalog, a thin layer that holds no catalog data itself. Texts and
 * flags are properties with change signals, while the lists are constant properties: the service
 * creates each model once, so the pointer stays the same and the model itself reports changes to
 * its rows.
 */
#pragma once

#include "tavix_app/app/logic/entity_list_model.h"

#include <QObject>
#include <QString>

#include <memory>

namespace tavix {

class CatalogService;
class LocaleService;

// The catalog for the screens: mirrors the service and reloads the questions and answers from
// page 1 whenever the interface language changes.
class CatalogStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString policyContent READ policyContent NOTIFY policyContentChanged)
    Q_PROPERTY(QString agreementContent READ agreementContent NOTIFY agreementContentChanged)
    Q_PROPERTY(bool isLoadingFAQList READ isLoadingFAQList NOTIFY isLoadingFAQListChanged)
    Q_PROPERTY(bool isMoreLoadingFAQList READ isMoreLoadingFAQList NOTIFY isMoreLoadingFAQListChanged)
    Q_PROPERTY(EntityListModel* faqList READ faqList CONSTANT)
    Q_PROPERTY(EntityListModel* vpnCountries READ vpnCountries CONSTANT)
    Q_PROPERTY(EntityListModel* allCountries READ allCountries CONSTANT)
public:
    // Both pointers must be non-null, since construction already reads the language and may start
    // a load on the service.
    CatalogStore(std::shared_ptr<CatalogService> service, std::shared_ptr<LocaleService> locale,
                 QObject* parent = nullptr);
    ~CatalogStore() override;

    QString policyContent() const;
    QString agreementContent() const;
    bool isLoadingFAQList() const;
    bool isMoreLoadingFAQList() const;
    EntityListModel* faqList() const;
    EntityListModel* vpnCountries() const;
    // Valid as long as this store or another owner holds the service; the reference itself does
    // not keep it alive.
    CatalogService& catalogService() const { return *m_service; }
    EntityListModel* allCountries() const;

signals:
    void policyContentChanged();
    void agreementContentChanged();
    void isLoadingFAQListChanged();
    void isMoreLoadingFAQListChanged();

private:
    // Runs once from the constructor and then on every language change.
    void onLanguage();

    // Shared ownership keeps the service, and with it the models handed to QML, alive for at least
    // the life of the store.
    std::shared_ptr<CatalogService> m_service;
    std::shared_ptr<LocaleService> m_locale;
};

}  // namespace tavix
