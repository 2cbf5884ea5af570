#pragma once

#include "data/src/repositories/source/preference/secure_store.h"

#include <QMap>

namespace tavix::testing {

// In-memory secure store. Switches make reads or writes fail as a locked or absent keychain would.
class FakeSecureStore final : public SecureStore {
public:
    enum class Failure { none, error, unavailable };

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    std::optional<SecureStoreUnavailable> knownUnavailable() const override;

    bool knownAway = false;  // says so up front, as a keychain without a session bus does
    Failure failReads = Failure::none;
    Failure failWrites = Failure::none;

    QMap<QString, QString> items;
    int writeCount = 0;
    int readCount = 0;

private:
    static void raise(Failure failure);
};

}  // namespace tavix::testing
