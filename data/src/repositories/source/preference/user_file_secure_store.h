#pragma once

#include "data/src/repositories/source/preference/secure_store.h"
#include "shared/async/shared_op.h"

#include <memory>

namespace tavix {

class PreferencesStore;

// Where no protected store runs: the items in a file of their own that only the user can read
// (owner read/write), never beside the data they protect.
class UserFileSecureStore final : public SecureStore {
public:
    explicit UserFileSecureStore(QString path);
    ~UserFileSecureStore() override;

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;

private:
    QCoro::Task<PreferencesStore*> file();

    QString m_path;
    std::shared_ptr<PreferencesStore> m_file;
    SharedOp<> m_opening;
};

}  // namespace tavix
