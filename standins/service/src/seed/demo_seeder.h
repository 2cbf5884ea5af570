#pragma once
#include "standins/service/src/core/database.h"
#include "standins/service/src/security/user_directory.h"

#include <QString>

namespace tavix::standin {

// The demo data: 30 countries, 100 servers, plan groups, FAQ, content pages, promo codes,
// the demo account with a plan, balance, tickets, coupons, invitations and history, and a
// second account so that cross-user access can be tried.
class DemoSeeder {
public:
    DemoSeeder(Database& db, UserDirectory& users);

    // Seeds only an empty database; true when it seeded.
    bool seed(const QString& demoUsername, const QString& demoPassword);
    // Data every database needs (countries, servers, plans, FAQ, pages), without accounts.
    void seedCatalogue();
    // Removes every row of every table.
    void wipe();

    static QString otherUsername() { return QStringLiteral("other@tavix.test"); }

private:
    void seedCountriesAndServers();
    void seedPlans();
    void seedContent();
    void seedAccount(qint64 userId, bool rich);

    Database& m_db;
    UserDirectory& m_users;
};

}  // namespace tavix::standin
