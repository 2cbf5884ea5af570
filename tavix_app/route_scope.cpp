/*
 * Keeps a shell's named objects twice: in a map that QML reads, and in a list whose reverse order
 * drives teardown.
 */
#include "tavix_app/route_scope.h"

namespace tavix {

RouteScope::RouteScope(QString key, QObject* parent) : QObject(parent), m_key(std::move(key)) {}

RouteScope::~RouteScope()
{
    m_provided.clear();
    // A later value's create may have looked up an earlier one through the scope, so the later one
    // goes first.
    for (auto it = m_held.rbegin(); it != m_held.rend(); ++it) {
        if (it->dispose) {
            it->dispose(it->object);
        }
        if (it->owned) {
            delete it->object;
        }
    }
}

QObject* RouteScope::provide(const ScopedProvider& provider)
{
    QObject* object = provider.create(*this);
    // Nothing is recorded for null, so value() also gives null.
    if (object == nullptr) {
        return nullptr;
    }
    if (provider.owned) {
        object->setParent(nullptr);  // the scope deletes it itself, in order
    }
    m_held.push_back({provider.name, object, provider.dispose, provider.owned});
    m_provided.insert(provider.name, QVariant::fromValue(object));
    emit providedChanged();
    return object;
}

QObject* RouteScope::value(const QString& name) const
{
    return m_provided.value(name).value<QObject*>();
}

}  // namespace tavix
