/*
 * Defines the messages of the event bus: three plain structs for sign-in, VPN and HTTP steps, and
 * AppEvent, which holds exactly one of them in a variant. An emitter builds a struct or uses a
 * factory such as auth(), and the struct converts implicitly to AppEvent. A listener asks as<T>()
 * for the kind it handles and gets null for the others. Text and hash are passed on to the struct
 * inside, whose fields() drives both.
 */
#pragma once

#include "domain/src/entity/value_type.h"

#include <QMetaType>
#include <QString>

#include <optional>
#include <variant>

namespace tavix {

// No index of these enumerations leaves the process; listeners compare members.
enum class AuthEventType {
    // A new member needs its name at the same position in the list below, because enumName looks
    // it up by value.
    loginStarted,
    login,
    loginFailed,
    logoutStarted,
    logoutSucceeded,
    logoutFailed,
    logoutFinished,
};
// Has to stand before the first event is printed, since valueText decides at compile time whether
// the enum has names.
TAVIX_ENUM_NAMES(AuthEventType, "loginStarted", "login", "loginFailed", "logoutStarted", "logoutSucceeded",
                 "logoutFailed", "logoutFinished");

enum class VpnEventType {
    connectStarted,
    connectFinished,
    stageStarted,
    stageFinished,
    disconnectStarted,
    disconnectFinished,
    disconnected,
    connectionFault,
};
TAVIX_ENUM_NAMES(VpnEventType, "connectStarted", "connectFinished", "stageStarted", "stageFinished",
                 "disconnectStarted", "disconnectFinished", "disconnected", "connectionFault");

// Sign-in and sign-out progress.
struct AuthAppEvent {
    AuthEventType type = AuthEventType::loginStarted;

    bool operator==(const AuthAppEvent&) const = default;
    QString toString() const { return describe(*this); }

    // Replaces the C++ name in the text, which reads "AppEvent.auth(type:
    // AuthEventType.loginStarted)" for a default event.
    static constexpr const char* typeName = "AppEvent.auth";
    static constexpr auto fields() { return std::tuple{field("type", &AuthAppEvent::type)}; }
};

// VPN connection progress; each emitter sets the fields of its step, the rest stay none.
struct VpnAppEvent {
    VpnAppEvent() = default;
    // These constructors rule out brace-listing the fields, so an emitter creates the event with
    // its type and then assigns what it knows. Being explicit, a bare VpnEventType does not turn
    // into an event unnoticed.
    explicit VpnAppEvent(VpnEventType eventType) : type(eventType) {}

    VpnEventType type = VpnEventType::connectStarted;
    std::optional<qint64> attemptId;
    std::optional<qint64> serverId;
    std::optional<bool> isAuto;  // "auto"
    std::optional<QString> status;
    std::optional<qint64> durationMs;
    std::optional<QString> stage;
    std::optional<QString> result;
    std::optional<QString> errorType;
    std::optional<QString> errorKind;
    std::optional<QString> stack;
    std::optional<int> httpStatus;
    std::optional<bool> backendNotified;
    std::optional<bool> reconnect;
    // Not optional, unlike the fields above: an event that leaves it alone prints false and not
    // null.
    bool failed = false;

    bool operator==(const VpnAppEvent&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AppEvent.vpn";
    static constexpr auto fields()
    {
        using T = VpnAppEvent;
        // isAuto is listed as "auto", a C++ keyword that no member could be named.
        return std::tuple{field("type", &T::type),
                          field("attemptId", &T::attemptId),
                          field("serverId", &T::serverId),
                          field("auto", &T::isAuto),
                          field("status", &T::status),
                          field("durationMs", &T::durationMs),
                          field("stage", &T::stage),
                          field("result", &T::result),
                          field("errorType", &T::errorType),
                          field("errorKind", &T::errorKind),
                          field("stack", &T::stack),
                          field("httpStatus", &T::httpStatus),
                          field("backendNotified", &T::backendNotified),
                          field("reconnect", &T::reconnect),
                          field("failed", &T::failed)};
    }
};

// One timed HTTP call of the VPN control requests: a reply has no error, a transport failure no status.
struct HttpAppEvent {
    QString name;
    qint64 durationMs = 0;
    std::optional<int> status;
    std::optional<QString> error;

    bool operator==(const HttpAppEvent&) const = default;
    QString toString() const { return describe(*this); }

    static constexpr const char* typeName = "AppEvent.http";
    static constexpr auto fields()
    {
        using T = HttpAppEvent;
        return std::tuple{field("name", &T::name), field("durationMs", &T::durationMs), field("status", &T::status),
                          field("error", &T::error)};
    }
};

// A message of the application's event bus: one of the three kinds.
class AppEvent {
public:
    using Kind = std::variant<AuthAppEvent, VpnAppEvent, HttpAppEvent>;

    AppEvent() = default;  // an AuthAppEvent of loginStarted, for queued signals
    // Left implicit on purpose of use: auth(), vpn() and http() return the bare struct and rely on
    // this conversion.
    AppEvent(AuthAppEvent event) : m_kind(std::move(event)) {}
    AppEvent(VpnAppEvent event) : m_kind(std::move(event)) {}
    AppEvent(HttpAppEvent event) : m_kind(std::move(event)) {}

    static AppEvent auth(AuthEventType type) { return AuthAppEvent{type}; }
    static AppEvent vpn(VpnAppEvent event) { return event; }
    // Pass a status for a reply or an error for a transport failure; the defaults leave both
    // empty, and nothing here enforces the choice.
    static AppEvent http(QString name, qint64 durationMs, std::optional<int> status = std::nullopt,
                         std::optional<QString> error = std::nullopt)
    {
        return HttpAppEvent{std::move(name), durationMs, status, std::move(error)};
    }

    const Kind& kind() const { return m_kind; }

    // The event as that kind, or null when it is another kind.
    template <typename T>
    const T* as() const
    {
        // The pointer leads into this event, so it is valid only while the event lives and is not
        // assigned to. A T outside the three kinds does not compile.
        return std::get_if<T>(&m_kind);
    }

    QString toString() const
    {
        return std::visit([](const auto& event) { return event.toString(); }, m_kind);
    }

    bool operator==(const AppEvent&) const = default;

private:
    Kind m_kind;
};

inline size_t qHash(const AppEvent& event, size_t seed = 0)
{
    // The variant index seeds the hash, so the kind counts as well as its content. Each kind must
    // keep typeName and fields(): without them the inner call would convert the struct back to
    // AppEvent and recurse without end.
    return std::visit([&](const auto& kind) { return qHash(kind, ::qHash(event.kind().index(), seed)); }, event.kind());
}

}  // namespace tavix

// The macro must stand outside the namespace and takes the fully qualified name.
Q_DECLARE_METATYPE(tavix::AppEvent)
