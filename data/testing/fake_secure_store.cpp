/*
 * Keeps secrets in a public map that tests can fill and inspect. Each coroutine passes its failure
 * switch to raise() before it touches the map, so a failed operation changes no item.
 */
#include "data/testing/fake_secure_store.h"

namespace tavix::testing {

void FakeSecureStore::raise(Failure failure)
{
    if (failure == Failure::unavailable) {
        throw SecureStoreUnavailable(QStringLiteral("fake: no keychain service"));
    }
    if (failure == Failure::error) {
        throw SecureStoreError(QStringLiteral("fake: keychain refused"));
    }
}

QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key)
{
    // Counted before the switch is checked, so failed reads count too, while write() counts only
    // writes that got through.
    ++readCount;
    raise(failReads);
    if (!items.contains(key)) {
        co_return std::nullopt;
    }
    co_return items.value(key);
}

QCoro::Task<> FakeSecureStore::write(QString key, QString value)
{
    raise(failWrites);
    ++writeCount;
    items.insert(key, value);
    co_return;
}

QCoro::Task<> FakeSecureStore::remove(QString key)
{
    // Removal obeys the write switch but leaves writeCount unchanged.
    raise(failWrites);
    items.remove(key);
    co_return;
}

std::optional<SecureStoreUnavailable> FakeSecureStore::knownUnavailable() const
{
    if (knownAway) {
        return SecureStoreUnavailable(QStringLiteral("fake: no session bus"));
    }
    return std::nullopt;
}

}  // namespace tavix::testing
