/*
 * Resets the log, then gathers each error passed to its error handler into two parallel lists that
 * a test can check.
 */
#pragma once

#include "shared/log/log.h"

#include <QStringList>

namespace tavix::testing {

// Collects what Log::e hands to the error reporter while it lives.
class ReportedErrors {
public:
    ReportedErrors()
    {
        Log::resetForTesting();
        Log::onError([this](const QString& error, const std::optional<StackTrace>&, const std::optional<QString>& reason, bool) {
            m_errors << error;
            // A missing reason still adds an empty entry, so both lists keep matching indexes.
            m_reasons << reason.value_or(QString());
        });
    }
    // The handler holds this object's address and must not outlive it.
    ~ReportedErrors() { Log::resetForTesting(); }

    const QStringList& errors() const { return m_errors; }
    const QStringList& reasons() const { return m_reasons; }
    int count() const { return static_cast<int>(m_errors.size()); }

private:
    QStringList m_errors;
    QStringList m_reasons;
};

}  // namespace tavix::testing
