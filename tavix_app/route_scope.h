#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

namespace tavix {

class RouteScope;

// What a location hands to the shells and the page it shows.
struct RouteState {
    QString location;
    QString path;  // the location's path, without the query
    QVariant extra;
    QVariantMap pathParameters;
    QVariantMap queryParameters;
};

// One value a shell's scope provides to the pages below it, created with the scope and
// released with it (after its pages).
struct ScopedProvider {
    QString name;
    std::function<QObject*(RouteScope& scope)> create;
    std::function<void(QObject*)> dispose;  // the store's dispose step, when it has one
    bool owned = true;                      // false: an instance that lives on (the service locator's)
};

// The stores of one shell: created with the shell's first page, destroyed after its last page has
// left. Pages read it through their `shell` property; the provided values are under `provided`.
class RouteScope : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString key READ key CONSTANT)
    Q_PROPERTY(QVariantMap provided READ provided NOTIFY providedChanged)
public:
    explicit RouteScope(QString key, QObject* parent = nullptr);
    ~RouteScope() override;

    const QString& key() const { return m_key; }
    const QVariantMap& provided() const { return m_provided; }

    // Creates the value now and keeps it until the scope ends; values go in reverse order.
    QObject* provide(const ScopedProvider& provider);
    QObject* value(const QString& name) const;

    // Every location this shell shows, the first one included.
    virtual void onLocationShown(const RouteState&) {}

signals:
    void providedChanged();

private:
    struct Held {
        QString name;
        QObject* object;
        std::function<void(QObject*)> dispose;
        bool owned;
    };

    QString m_key;
    QVariantMap m_provided;
    std::vector<Held> m_held;
};

}  // namespace tavix
