#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tavix {

// The secure store refused or failed an operation (locked, denied, no service).
class SecureStoreError : public std::runtime_error {
public:
    explicit SecureStoreError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// No protected store runs on this system (no keychain service, not supported).
class SecureStoreUnavailable : public SecureStoreError {
public:
    using SecureStoreError::SecureStoreError;
};

// Small secrets kept by the operating system's protected store, by item name.
class SecureStore {
public:
    virtual ~SecureStore() = default;

    // The item's text, or nothing when it does not exist. Fails with SecureStoreError.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    // Creates or replaces the item. Fails with SecureStoreError.
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    // Removes the item; removing a missing item succeeds. Fails with SecureStoreError.
    virtual QCoro::Task<> remove(QString key) = 0;
    // Why no call can succeed on this system, where that is known without making one; a caller
    // that checks first needs no exception to learn it.
    virtual std::optional<SecureStoreUnavailable> knownUnavailable() const { return std::nullopt; }
};

}  // namespace tavix
