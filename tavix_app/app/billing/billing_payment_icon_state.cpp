/*
 * Turns an icon address into a picture, a fallback or nothing, by holding a shared cache entry and
 * reading its outcome on each call. Changing the address swaps both the entry and the connection
 * to its signal.
 */
#include "tavix_app/app/billing/billing_payment_icon_state.h"

#include "tavix_app/app/billing/billing_svg_cache.h"

namespace tavix {

BillingPaymentIconState::BillingPaymentIconState(QObject* parent) : QObject(parent) {}

BillingPaymentIconState::~BillingPaymentIconState() = default;

void BillingPaymentIconState::setAddress(const QString& address)
{
    // A repeated address is skipped only if an entry is held, so an address that got none is asked
    // for again.
    if (address == m_address && (m_entry || address.isEmpty())) {
        return;
    }
    m_address = address;
    // The cache may keep the old entry alive, and its late finish would otherwise signal a change
    // for the new address.
    QObject::disconnect(m_connection);
    m_entry = address.isEmpty() ? nullptr : BillingSvgCache::instance().loadSvg(address);
    if (m_entry) {
        m_connection = connect(m_entry.get(), &BillingSvgEntry::finished, this, &BillingPaymentIconState::resultChanged);
    }
    emit addressChanged();
    emit resultChanged();
}

bool BillingPaymentIconState::isEmpty() const
{
    return !m_entry || m_entry->outcome() == BillingSvgEntry::Outcome::Pending ||
           m_entry->outcome() == BillingSvgEntry::Outcome::Nothing;
}

bool BillingPaymentIconState::isFallback() const
{
    return m_entry && m_entry->outcome() == BillingSvgEntry::Outcome::Fallback;
}

QByteArray BillingPaymentIconState::svgData() const
{
    return m_entry && m_entry->outcome() == BillingSvgEntry::Outcome::Picture ? m_entry->bytes() : QByteArray();
}

}  // namespace tavix
