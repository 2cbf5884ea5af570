#pragma once

#include "tavix_app/l10n/app_localizations.h"

#include <QHash>
#include <QLocale>
#include <QObject>

#include <memory>

namespace tavix {

// The process-wide localization scope: the table of the current interface language for QML (through
// L10n) and for C++ (AppLocalizations::of). The language hook of the start-up sets it.
class LocalizationScope : public QObject {
    Q_OBJECT

public:
    static LocalizationScope& instance();

    // The current table; none before the first language is loaded.
    AppLocalizations* current() const { return m_current; }

    // Loads the table of the locale's language through AppLocalizations::delegate and makes it current.
    // A language the delegate does not support changes nothing and gives false.
    bool load(const QLocale& locale);

    // Back to no table (tests).
    void reset();

signals:
    void currentChanged();

private:
    LocalizationScope() = default;

    // Tables stay alive once loaded, so a table a store read earlier never dangles.
    QHash<QString, std::shared_ptr<AppLocalizations>> m_tables;
    AppLocalizations* m_current = nullptr;
};

}  // namespace tavix
