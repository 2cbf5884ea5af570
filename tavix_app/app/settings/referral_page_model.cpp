/*
 * Keeps the partner link and its display text in step with the user, configuration and endpoint
 * stores. Setting a store, or a change signal from the user or configuration store, runs update(),
 * which derives both texts afresh and emits linkChanged only when one of them differs. The static
 * helpers work from their arguments alone and touch none of that state.
 */
#include "tavix_app/app/settings/referral_page_model.h"

#include "shared/utils/number_utils.h"
#include "tavix_app/app/app_config/app_config_store.h"
#include "tavix_app/app/endpoints/endpoint_store.h"
#include "tavix_app/app/logic/user_store.h"
#include "tavix_app/app/settings/referral_link.h"

namespace tavix {

ReferralPageModel::ReferralPageModel(QObject* parent) : QObject(parent) {}

QObject* ReferralPageModel::userStoreObject() const
{
    return m_user.data();
}

void ReferralPageModel::setUserStoreObject(QObject* store)
{
    // An object of another type casts to null and so clears the store.
    auto* typed = qobject_cast<UserStore*>(store);
    if (typed == m_user) {
        return;
    }
    if (m_user) {
        disconnect(m_user, nullptr, this, nullptr);
    }
    m_user = typed;
    if (m_user) {
        connect(m_user, &UserStore::currentUserChanged, this, &ReferralPageModel::update);
    }
    // Runs before storesChanged, so that a handler of that signal already reads the link made with
    // the new store.
    update();
    emit storesChanged();
}

QObject* ReferralPageModel::appConfigStoreObject() const
{
    return m_config.data();
}

void ReferralPageModel::setAppConfigStoreObject(QObject* store)
{
    auto* typed = qobject_cast<AppConfigStore*>(store);
    if (typed == m_config) {
        return;
    }
    if (m_config) {
        disconnect(m_config, nullptr, this, nullptr);
    }
    m_config = typed;
    if (m_config) {
        connect(m_config, &AppConfigStore::configChanged, this, &ReferralPageModel::update);
    }
    update();
    emit storesChanged();
}

QObject* ReferralPageModel::endpointStoreObject() const
{
    return m_endpoints.data();
}

void ReferralPageModel::setEndpointStoreObject(QObject* store)
{
    auto* typed = qobject_cast<EndpointStore*>(store);
    if (typed == m_endpoints) {
        return;
    }
    // No signal is connected here: the panel origin is read anew each time update() runs.
    m_endpoints = typed;
    update();
    emit storesChanged();
}

void ReferralPageModel::update()
{
    QString link;
    QString display;
    // The code comes from the user's "inviteLink" field; a missing field reads as an empty string
    // and gives no link.
    const QString code = m_user ? m_user->currentUser().value(QStringLiteral("inviteLink")).toString() : QString();
    // A link without a code credits nobody: it is not offered.
    if (m_config && !code.isEmpty()) {
        const QString origin = m_endpoints ? m_endpoints->panelOrigin() : QString();
        if (const std::optional<QUrl> url = ReferralLink::partnerLink(*m_config, origin, code)) {
            link = url->toString(QUrl::FullyEncoded);
            display = ReferralLink::displayText(code);
        }
    }
    // Both members are assigned before the signal, because linkChanged notifies for both
    // properties.
    if (link != m_link || display != m_displayText) {
        m_link = link;
        m_displayText = display;
        emit linkChanged();
    }
}

bool ReferralPageModel::addOnTitle(int couponCount)
{
    return couponCount == 0;
}

bool ReferralPageModel::addOnField(int index, int couponCount)
{
    // With three coupons the control sits at index 2; with five, no field has it. Zero is left to
    // addOnTitle, so the two never show it together.
    return couponCount > 0 && couponCount != kMaxCoupons && index == couponCount - 1;
}

QString ReferralPageModel::reward(double amount)
{
    return NumberUtils::formatPrice(amount);
}

}  // namespace tavix
