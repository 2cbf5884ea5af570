#pragma once

#include "tavix_app/route_table.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace tavix {

// One matched level of a location: a shell (its key) or the page (its configured path).
struct MatchedRoute {
    bool isShell = false;
    QString key;   // shells
    QString path;  // pages: the path as configured, parameters unresolved
};

// What the top location matched, outermost first; an unknown location is an error match.
struct RouteMatchList {
    QList<MatchedRoute> matches;
    QString location;
    QVariant extra;
    QVariantMap pathParameters;
    QVariantMap queryParameters;
    bool isError = false;
    QString error;

    bool isEmpty() const { return matches.isEmpty(); }
    // The innermost matched route's configured path, or "" when none.
    QString lastPath() const;
};

// The application's router: a back stack of locations over a route table. `go` replaces the
// stack, `push` adds on top, `pop` removes the top when it can. Shell scopes exist while any
// location of the stack lies in their shell. The QML RouterView draws `levels`.
class Router final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString location READ location NOTIFY routeChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY routeChanged)
    Q_PROPERTY(QVariantList levels READ levels NOTIFY routeChanged)
    Q_PROPERTY(QObject* rootScope READ rootScope CONSTANT)
public:
    explicit Router(RouteTable table, QObject* parent = nullptr);
    ~Router() override;

    QString location() const;
    bool canPop() const;
    // The matched chain of the top location.
    RouteMatchList matches() const;
    // Shells then the page of the top location, for the view: maps with kind ("shell" or
    // "page"), key, chainKey, component, url (the component's file), scope, path, parameters and
    // immediate.
    QVariantList levels() const;
    // The live scope of a shell, or null.
    RouteScope* scope(const QString& key) const;
    // The application-wide values every page and frame reads through its `root` property; made at
    // the first call, null when the table has none.
    RouteScope* rootScope();

    Q_INVOKABLE void go(const QString& location, const QVariant& extra = {});
    void push(const QString& location, const QVariant& extra = {}, std::function<void()> then = {});
    Q_INVOKABLE void pop();

signals:
    // Every change of the stack, extra-only ones included.
    void routeChanged();

private:
    struct Entry;

    Entry resolve(const QString& location, const QVariant& extra) const;
    void commit(std::vector<Entry> removed);
    void syncScopes();

    RouteTable m_table;
    std::unique_ptr<RouteScope> m_rootScope;
    std::vector<Entry> m_stack;
    std::vector<std::pair<QString, std::unique_ptr<RouteScope>>> m_scopes;  // in creation order
    std::vector<QPointer<RouteScope>> m_retiring;  // left the stack; deleted once the view let go
    QString m_builtPageKey;
};

}  // namespace tavix
