/*
 * Turns location strings into stack entries and keeps shell scopes and view in step with the
 * stack. resolve() applies redirects, splits off the query and finds the page with its shells;
 * go(), push() and pop() edit m_stack and hand over to commit(). That makes missing scopes, tells
 * them the location, emits routeChanged so the view can read levels() again, and then releases
 * scopes and runs callbacks. commit() needs a non-empty stack.
 */
#include "tavix_app/router.h"

#include "tavix_app/qml_type_urls.h"

#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

namespace tavix {

namespace {

// A loop such as "/a" to "/b" to "/a" ends after eight steps; the path reached then is looked up
// like any other.
constexpr int maxRedirects = 8;

QStringList segments(const QString& path)
{
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// Empty segments are dropped, so "/a//b/" equals "/a/b". Pattern "/user/:id" with path
// "/user/a%20b" gives id = "a b"; decoding follows the split, so "%2F" in a value starts no new
// segment.
bool matchPattern(const QString& pattern, const QString& path, QVariantMap& parameters)
{
    const QStringList expected = segments(pattern);
    const QStringList actual = segments(path);
    if (expected.size() != actual.size()) {
        return false;
    }
    // Collected aside, so a pattern that fails halfway leaves the caller's map alone; resolve()
    // passes the same map for each page it tries.
    QVariantMap found;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        if (expected[i].startsWith(QLatin1Char(':'))) {
            found.insert(expected[i].mid(1), QUrl::fromPercentEncoding(actual[i].toUtf8()));
        } else if (expected[i] != actual[i]) {
            return false;
        }
    }
    parameters = found;
    return true;
}

}  // namespace

QString RouteMatchList::lastPath() const
{
    for (auto it = matches.crbegin(); it != matches.crend(); ++it) {
        if (!it->isShell) {
            return it->path;
        }
    }
    return {};
}

// shells and page point into m_table, so the table must not change after construction. A null page
// marks an unknown location.
struct Router::Entry {
    RouteState state;
    std::vector<const ShellRoute*> shells;
    const PageRoute* page = nullptr;
    std::function<void()> then;
};

Router::Router(RouteTable table, QObject* parent) : QObject(parent), m_table(std::move(table))
{
    m_stack.push_back(resolve(m_table.initialLocation, {}));
    commit({});
}

Router::~Router()
{
    // No scope outlives its router: those still waiting for their deferred delete go now.
    for (const QPointer<RouteScope>& scope : m_retiring) {
        // Deleting a QObject also drops its pending deferred delete, so it isn't freed twice; a
        // scope already gone reads as null here, which delete ignores.
        delete scope.data();
    }
    // The rest end inner first, as when their last page leaves.
    while (!m_scopes.empty()) {
        m_scopes.pop_back();
    }
}

bool Router::canPop() const
{
    // An unknown location can be left if something lies below it. go() doesn't ask this and
    // replaces even a page with canPop = false.
    return m_stack.size() > 1 && (m_stack.back().page == nullptr || m_stack.back().page->canPop);
}

QString Router::location() const
{
    return m_stack.empty() ? QString() : m_stack.back().state.location;
}

Router::Entry Router::resolve(const QString& location, const QVariant& extra) const
{
    QString path = location.section(QLatin1Char('?'), 0, 0);
    // Splits at the first "?": "/a?x=1?y" gives the query "x=1?y". It survives redirects, so
    // "/?x=1" sent to "/splash" becomes "/splash?x=1".
    const QString query = location.contains(QLatin1Char('?')) ? location.section(QLatin1Char('?'), 1) : QString();
    if (path.isEmpty()) {
        path = QStringLiteral("/");
    }
    for (int round = 0; round < maxRedirects; ++round) {
        const auto redirect = std::find_if(m_table.redirects.begin(), m_table.redirects.end(),
                                           [&](const RouteRedirect& r) { return r.from == path; });
        if (redirect == m_table.redirects.end()) {
            break;
        }
        path = redirect->to;
    }

    Entry entry;
    entry.state.path = path;
    entry.state.location = query.isEmpty() ? path : path + QLatin1Char('?') + query;
    entry.state.extra = extra;
    const QUrlQuery items(query);
    for (const auto& [key, value] : items.queryItems(QUrl::FullyDecoded)) {
        entry.state.queryParameters.insert(key, value);
    }

    std::vector<const ShellRoute*> shells;
    // Depth first in table order: the first matching page wins, so an earlier ":name" pattern
    // hides a later literal one. shells holds the chain down to the nodes being searched; a shell
    // without a match is popped, or its later siblings would inherit it.
    std::function<bool(const std::vector<RouteNode>&)> search = [&](const std::vector<RouteNode>& nodes) {
        for (const RouteNode& node : nodes) {
            if (const auto* page = std::get_if<PageRoute>(&node.route)) {
                if (matchPattern(page->path, path, entry.state.pathParameters)) {
                    entry.page = page;
                    entry.shells = shells;
                    return true;
                }
            } else {
                const auto& shell = std::get<ShellRoute>(node.route);
                shells.push_back(&shell);
                if (search(shell.routes)) {
                    return true;
                }
                shells.pop_back();
            }
        }
        return false;
    };
    search(m_table.routes);
    return entry;
}

RouteMatchList Router::matches() const
{
    RouteMatchList list;
    if (m_stack.empty()) {
        return list;
    }
    const Entry& top = m_stack.back();
    list.location = top.state.location;
    list.extra = top.state.extra;
    list.pathParameters = top.state.pathParameters;
    list.queryParameters = top.state.queryParameters;
    if (top.page == nullptr) {
        list.isError = true;
        list.error = QStringLiteral("no route for ") + top.state.location;
        return list;
    }
    for (const ShellRoute* shell : top.shells) {
        list.matches.append({true, shell->key, {}});
    }
    list.matches.append({false, {}, top.page->path});
    return list;
}

QVariantList Router::levels() const
{
    QVariantList levels;
    if (m_stack.empty()) {
        return levels;
    }
    const Entry& top = m_stack.back();
    QString chain;
    RouteScope* inner = nullptr;
    for (const ShellRoute* shell : top.shells) {
        // Shells "a" and "b" give "/a" and "/a/b", and a page "/x" inside them "/a/b|/x", which
        // tells it from the same page in another chain.
        chain += QLatin1Char('/') + shell->key;
        // A shell without providers of its own hands its pages the outer shell's values.
        if (shell->createScope || inner == nullptr) {
            inner = scope(shell->key);
        }
        levels.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("shell")},
                                  {QStringLiteral("key"), shell->key},
                                  {QStringLiteral("chainKey"), chain},
                                  {QStringLiteral("component"), shell->frame},
                                  {QStringLiteral("url"), QmlTypeUrls::find(shell->frame)},
                                  {QStringLiteral("scope"), QVariant::fromValue<QObject*>(inner)},
                                  {QStringLiteral("immediate"), true}});
    }
    const bool found = top.page != nullptr;
    const QString key = found ? top.state.path : QStringLiteral("!") + top.state.location;
    const QString component = found ? top.page->component : QStringLiteral("NotFoundPage");
    levels.append(QVariantMap{
        {QStringLiteral("kind"), QStringLiteral("page")},
        {QStringLiteral("key"), key},
        {QStringLiteral("chainKey"), chain + QLatin1Char('|') + key},
        {QStringLiteral("component"), component},
        {QStringLiteral("url"), QmlTypeUrls::find(component)},
        {QStringLiteral("scope"), QVariant::fromValue<QObject*>(inner)},
        {QStringLiteral("path"), found ? top.state.path : top.state.location},
        {QStringLiteral("parameters"),
         found && top.page->readExtra ? top.page->readExtra(top.state) : QVariantMap()},
        {QStringLiteral("immediate"), !found || top.page->transition == RouteTransition::none}});
    return levels;
}

RouteScope* Router::scope(const QString& key) const
{
    for (const auto& [scopeKey, scope] : m_scopes) {
        if (scopeKey == key) {
            return scope.get();
        }
    }
    return nullptr;
}

RouteScope* Router::rootScope()
{
    if (!m_rootScope && m_table.createRootScope) {
        m_rootScope = m_table.createRootScope();
    }
    return m_rootScope.get();
}

void Router::go(const QString& location, const QVariant& extra)
{
    std::vector<Entry> removed;
    while (!m_stack.empty()) {
        removed.push_back(std::move(m_stack.back()));
        m_stack.pop_back();
    }
    m_stack.push_back(resolve(location, extra));
    commit(std::move(removed));
}

void Router::push(const QString& location, const QVariant& extra, std::function<void()> then)
{
    Entry entry = resolve(location, extra);
    // Stays with the entry and runs once, after pop() or go() has taken it off the stack.
    entry.then = std::move(then);
    m_stack.push_back(std::move(entry));
    commit({});
}

void Router::pop()
{
    if (!canPop()) {
        return;
    }
    std::vector<Entry> removed;
    removed.push_back(std::move(m_stack.back()));
    m_stack.pop_back();
    commit(std::move(removed));
}

void Router::commit(std::vector<Entry> removed)
{
    const Entry& top = m_stack.back();

    // Scopes of the shown chain are made outer first, with the state of the location that needs them.
    std::vector<QString> needed;
    auto need = [&](const Entry& entry) {
        for (const ShellRoute* shell : entry.shells) {
            if (std::find(needed.begin(), needed.end(), shell->key) == needed.end()) {
                needed.push_back(shell->key);
                if (scope(shell->key) == nullptr) {
                    auto created = shell->createScope ? shell->createScope(entry.state)
                                                      : std::make_unique<RouteScope>(shell->key);
                    m_scopes.emplace_back(shell->key, std::move(created));
                }
            }
        }
    };
    // The shown entry goes first, so a new scope gets its state. Covered entries must be listed
    // too, or their scopes would be retired below.
    need(top);
    for (const Entry& entry : m_stack) {
        need(entry);
    }

    std::vector<std::unique_ptr<RouteScope>> retired;  // inner first
    // erase() returns the position after the removed one: with a, b, c and c removed, that is the
    // end, and the next --it reaches b.
    for (auto it = m_scopes.end(); it != m_scopes.begin();) {
        --it;
        if (std::find(needed.begin(), needed.end(), it->first) == needed.end()) {
            retired.push_back(std::move(it->second));
            it = m_scopes.erase(it);
        }
    }

    // Done before routeChanged, so the scopes know the new location when the view reads levels().
    for (const ShellRoute* shell : top.shells) {
        scope(shell->key)->onLocationShown(top.state);
    }
    const QString pageKey = top.page ? top.state.path : QString();
    // The query doesn't count: go("/a?x=1") and then go("/a?x=2") calls onBuild once. An unknown
    // location stores an empty key, so coming back builds the page again.
    if (pageKey != m_builtPageKey) {
        m_builtPageKey = pageKey;
        if (top.page && top.page->onBuild) {
            top.page->onBuild();
        }
    }

    emit routeChanged();

    // The view has let go of the pages: their scopes end after them.
    std::erase_if(m_retiring, [](const QPointer<RouteScope>& scope) { return scope.isNull(); });
    // Until here retired kept the scopes alive. The QPointer is taken first because release()
    // empties the unique_ptr; from then on the deferred delete or ~Router() frees the scope.
    for (auto& scope : retired) {
        m_retiring.emplace_back(scope.get());
        scope.release()->deleteLater();
    }
    // Comes last because a callback may navigate again; the nested commit() then starts from a
    // finished state with its own removed list.
    for (Entry& entry : removed) {
        if (entry.then) {
            auto then = std::move(entry.then);
            then();
        }
    }
}

}  // namespace tavix
