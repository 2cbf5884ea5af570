#pragma once

#include <QString>
#include <QStringList>

#include <source_location>

namespace tavix {

// A recorded stack trace as text, one frame per line. C++ has no portable unwinder here,
// so our own frames are recorded at the call sites that matter as
// "#<n> package:<package>/<path>:<line>:<column>".
class StackTrace {
public:
    StackTrace() = default;
    explicit StackTrace(QString text) : m_text(std::move(text)) {}

    static StackTrace current(std::source_location location = std::source_location::current());
    static StackTrace fromFrames(const QStringList& frames);

    // "package:<package>/<path>:<line>:<column>" of a source location, relative to the source tree.
    static QString frameOf(const std::source_location& location);

    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }
    bool operator==(const StackTrace&) const = default;

private:
    QString m_text;
};

}  // namespace tavix
