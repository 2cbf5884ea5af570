#pragma once

#include "shared/errors/remote_exception.h"
#include "tavix_app/l10n/app_localizations.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace tavix {

// Turns a failed remote call into the one message text a store shows (snack bar, dialog).
class ParserBackendErrors {
public:
    using Overrides = QHash<QString, QString>;

    // The text for the failure, or none when nothing is to be shown (a cancellation). `fallback` is
    // the caller's own text for the operation; `errorCodeOverrides` maps backend codes to texts that win
    // over the built-in table.
    static std::optional<QString> parserRemoteError(const RemoteException& exception,
                                                    const AppLocalizations& localizations, const QString& fallback,
                                                    const Overrides& errorCodeOverrides = {});

    // The backend code found in the server's message map ("message", else "error"), looked up as a
    // whole; the fallback when there is no code or no entry for it.
    static QString parserErrorForLocale(const QJsonObject& messages, const AppLocalizations& localizations,
                                        const QString& fallback, const Overrides& errorCodeOverrides = {});

    ParserBackendErrors() = delete;
};

}  // namespace tavix
