/*
 * Opens a preferences file in a temporary folder and builds the facade over it; the constructor
 * and later reopenings share one path.
 */
#include "data/testing/temp_preferences.h"

#include "shared/testing/support/async_test.h"

#include <QDir>

namespace tavix::testing {

TempPreferences::TempPreferences()
{
    reopen();
}

QString TempPreferences::path() const
{
    return QDir(m_dir.path()).filePath(QStringLiteral("preferences.json"));
}

void TempPreferences::reopen()
{
    // The old facade goes before its store is replaced.
    prefs.reset();
    store = await(PreferencesStore::open(path()));
    prefs = std::make_shared<AppPreferences>(store, secure);
}

}  // namespace tavix::testing
