#pragma once

#include "data/src/repositories/source/preference/secure_store.h"

namespace tavix {

// The operating system's credential store through qtkeychain (Credential Manager on Windows,
// Secret Service on Linux). Never falls back to plain-text storage.
class KeychainSecureStore final : public SecureStore {
public:
    explicit KeychainSecureStore(QString service);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    std::optional<SecureStoreUnavailable> knownUnavailable() const override;

private:
    QString m_service;
};

}  // namespace tavix
