/*
 * Holds the parts of PaymentAttempts that do not depend on the result type: the text identifying a
 * request, new keys, and the removal of old attempts and finished requests.
 */
#include "tavix_app/app/billing/payment_attempts.h"

#include "shared/json/json_writer.h"

#include <QJsonValue>
#include <QUuid>

namespace tavix {

PaymentAttempts::PaymentAttempts(const Clock& clock, std::function<QString()> newKey)
    : m_clock(clock), m_newKey(std::move(newKey))
{
}

QString PaymentAttempts::attemptKey(qint64 accountId, const QString& operation, const BodyMap& body)
{
    OrderedJson key = OrderedJson::array();
    // Separate array elements keep account 1 with "2x" distinct from account 12 with "x".
    key.append(accountId).append(operation).append(OrderedJson(QJsonValue(body)));
    return QString::fromUtf8(key.toJson());
}

QString PaymentAttempts::newUuidKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void PaymentAttempts::purge(const QDateTime& now)
{
    std::erase_if(m_attemptKeys, [&now](const auto& entry) {
        const qint64 age = entry.second.created.msecsTo(now);
        // The limit is inclusive: a key aged exactly 86400000 ms goes.
        return age >= keyLifetimeMs || age < 0;
    });
}

void PaymentAttempts::forgetRunning(const QString& key, const std::function<bool(const std::any&)>& isSame)
{
    const auto it = m_inFlight.find(key);
    // Another request held under this key stays.
    if (it != m_inFlight.end() && isSame(it->second)) {
        m_inFlight.erase(it);
    }
}

}  // namespace tavix
