#pragma once

#include "tavix_app/app/logic/billing_hook.h"

#include <QMetaObject>

#include <memory>

namespace tavix {

class BillingStore;
class Config;
class ServiceLocator;

// The billing feature as the application sees it. Each main shell gets a new BillingStore, which
// becomes the locator's current one; the balance getters and the invoice check on return read it.
class FeatureBillingHook final : public BillingHook {
    Q_OBJECT
public:
    static inline const QString logName = QStringLiteral("FeatureBillingHook");

    // `package` registers the billing package's objects (FeatureUniversalConfig's shared one when none).
    explicit FeatureBillingHook(ServiceLocator& locator, Config* package = nullptr, QObject* parent = nullptr);
    ~FeatureBillingHook() override;

    QCoro::Task<> initialize() override;
    QCoro::Task<> onAppResumed() override;
    std::vector<ScopedProvider> createProviders() override;
    std::vector<RouteNode> mainTabRoutes() const override;
    std::vector<RouteNode> extraRoutes() const override;

    bool isBalanceAvailable() const override;
    double currentBalanceAmount() const override;
    QString currentBalanceCurrencyCode() const override;

    // The BillingStore registered in the locator, or none.
    std::shared_ptr<BillingStore> _store() const;

private:
    // Makes a new store the current one: registered in the locator, followed for the balance.
    std::shared_ptr<BillingStore> replaceStore();

    ServiceLocator& m_locator;
    Config& m_package;
    QMetaObject::Connection m_balanceConnection;
};

}  // namespace tavix
