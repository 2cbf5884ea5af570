/*
 * Carries an HTTP status and an error code up the call stack as an exception, so a helper deep
 * inside a handler can refuse a request.
 */
#pragma once
#include <QByteArray>
#include <QString>
#include <stdexcept>

namespace tavix::standin {

// A refusal that becomes the service's error body {"message": "error.<code>"} with a status.
class ApiError : public std::runtime_error {
public:
    // The base class copies the code before the member initialiser moves it. The constructor must
    // stay non-explicit, because the factories return braced lists.
    ApiError(int status, QString code)
        : std::runtime_error(code.toStdString()), m_status(status), m_code(std::move(code))
    {
    }

    int status() const { return m_status; }
    const QString& code() const { return m_code; }

    static ApiError badRequest(const QString& code = QStringLiteral("error.bad_request")) { return {400, code}; }
    static ApiError unauthorized() { return {401, QStringLiteral("error.unauthorized")}; }
    static ApiError notFound() { return {404, QStringLiteral("error.not_found")}; }

private:
    int m_status;
    QString m_code;
};

}  // namespace tavix::standin
