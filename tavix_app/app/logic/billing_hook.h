#pragma once

#include "tavix_app/route_table.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <vector>

namespace tavix {

// The one way the application embeds the billing feature. Registered in the service locator
// before start-up; the router, the main shell, the root view and the menus use it.
class BillingHook : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isBalanceAvailable READ isBalanceAvailable NOTIFY balanceChanged)
    Q_PROPERTY(double currentBalanceAmount READ currentBalanceAmount NOTIFY balanceChanged)
    Q_PROPERTY(QString currentBalanceCurrencyCode READ currentBalanceCurrencyCode NOTIFY balanceChanged)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY balanceChanged)
public:
    using QObject::QObject;

    // Once, awaited, during start-up.
    virtual QCoro::Task<> initialize() = 0;
    // Each time the application is resumed.
    virtual QCoro::Task<> onAppResumed() = 0;
    // The main shell's extra providers, added after its own, each time it builds them.
    virtual std::vector<ScopedProvider> createProviders() = 0;
    // Placed inside the main shell after its own pages.
    virtual std::vector<RouteNode> mainTabRoutes() const = 0;
    // Placed at the top level after the main shell.
    virtual std::vector<RouteNode> extraRoutes() const = 0;

    virtual bool isBalanceAvailable() const = 0;
    virtual double currentBalanceAmount() const = 0;
    // Never empty.
    virtual QString currentBalanceCurrencyCode() const = 0;

    // What the menus show beside the balance entry: the price, a blank and the code; nothing
    // while no balance is available.
    QString balanceText() const;

signals:
    void balanceChanged();
};

}  // namespace tavix
