/*
 * Gathers reason texts by registering an error listener on tavix::Log in the constructor and
 * resetting the log in the destructor; a test queries the list in between.
 */
#pragma once

#include "shared/log/log.h"

#include <QStringList>

#include <memory>

// Collects the reasons of the errors reported while it lives.
class ErrorLogCapture {
public:
    ErrorLogCapture()
    {
        tavix::Log::resetForTesting();
        // An error without a reason is stored as an empty string, so the list still gains one
        // entry per error.
        tavix::Log::onError([reasons = m_reasons](const QString&, const auto&, const std::optional<QString>& reason, bool) {
            reasons->push_back(reason.value_or(QString()));
        });
    }
    ~ErrorLogCapture() { tavix::Log::resetForTesting(); }

    const QStringList& reasons() const { return *m_reasons; }
    bool contains(const QString& text) const
    {
        for (const QString& reason : *m_reasons) {
            if (reason.contains(text)) {
                return true;
            }
        }
        return false;
    }

private:
    std::shared_ptr<QStringList> m_reasons = std::make_shared<QStringList>();
};
