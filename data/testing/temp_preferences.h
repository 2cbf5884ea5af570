#pragma once

#include "data/src/repositories/source/preference/app_preference.h"
#include "data/src/repositories/source/preference/preferences_store.h"
#include "data/testing/fake_secure_store.h"

#include <QTemporaryDir>

#include <memory>

namespace tavix::testing {

// A preferences store in a fresh temporary folder with a fake secure store and the facade over
// both. Opening waits on a nested event loop, so build it outside coroutines.
class TempPreferences {
public:
    TempPreferences();

    QString dir() const { return m_dir.path(); }
    QString path() const;

    // Opens the file again (a new process start), keeping the secure store.
    void reopen();

    std::shared_ptr<FakeSecureStore> secure = std::make_shared<FakeSecureStore>();
    std::shared_ptr<PreferencesStore> store;
    std::shared_ptr<AppPreferences> prefs;

private:
    QTemporaryDir m_dir;
};

}  // namespace tavix::testing
