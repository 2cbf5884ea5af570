/*
 * Searches the window's accessibility interfaces depth first and acts on what it finds through the
 * interfaces' own actions. Every lookup starts from an interface asked for at that moment and goes
 * through walk(), so a page change shows in the next call. The waiting methods repeat their lookup
 * under the driver's waitUntil(), and a miss becomes a gtest failure. A failed ASSERT in press()
 * or focus() leaves that method only; the calling test goes on unless it checks for it.
 */
#include "tavix_app/tests/e2e/accessible_tree.h"

#include "tavix_app/tests/e2e/app_driver.h"

#include <QQuickWindow>
#include <gtest/gtest.h>

#include <functional>

namespace tavix::e2e {

namespace {

// Depth first over the shown interfaces; `visit` returns true to stop.
bool walk(QAccessibleInterface* from, const std::function<bool(QAccessibleInterface*, int)>& visit, int depth = 0)
{
    // A hidden interface cuts off everything below it as well. Null is taken as an empty tree,
    // which covers a window that does not exist yet.
    if (from == nullptr || !from->isValid() || from->state().invisible) {
        return false;
    }
    // The parent is visited before its children, so a search that stops at its first match gets
    // the outer of two nested ones. True travels up through the recursion and ends the whole walk.
    if (visit(from, depth)) {
        return true;
    }
    for (int i = 0; i < from->childCount(); ++i) {
        if (walk(from->child(i), visit, depth + 1)) {
            return true;
        }
    }
    return false;
}

QString describe(QAccessibleInterface* at)
{
    // An interface may have no QObject behind it, so the class name is left empty then. The role
    // is printed as its enum number.
    const QRect box = at->rect();
    return QStringLiteral("%1 '%2' at %3,%4 (%5)")
        .arg(int(at->role()))
        .arg(at->text(QAccessible::Name))
        .arg(box.x())
        .arg(box.y())
        .arg(at->object() ? QString::fromLatin1(at->object()->metaObject()->className()) : QString());
}

}  // namespace

AccessibleTree::AccessibleTree(AppDriver& app) : m_app(app) {}

QAccessibleInterface* AccessibleTree::root() const
{
    return m_app.window() ? QAccessible::queryAccessibleInterface(m_app.window()) : nullptr;
}

QAccessibleInterface* AccessibleTree::find(QAccessible::Role role, const QString& name, QAccessibleInterface* within) const
{
    QAccessibleInterface* found = nullptr;
    // The starting interface is tested too, not just what lies under it.
    walk(within ? within : root(), [&](QAccessibleInterface* at, int) {
        if (at->role() == role && at->text(QAccessible::Name) == name) {
            found = at;
        }
        return found != nullptr;
    });
    return found;
}

QAccessibleInterface* AccessibleTree::findStartingWith(QAccessible::Role role, const QString& prefix) const
{
    QAccessibleInterface* found = nullptr;
    walk(root(), [&](QAccessibleInterface* at, int) {
        // An empty prefix fits every name, which turns this into a search by role alone.
        if (at->role() == role && at->text(QAccessible::Name).startsWith(prefix)) {
            found = at;
        }
        return found != nullptr;
    });
    return found;
}

QAccessibleInterface* AccessibleTree::waitFor(QAccessible::Role role, const QString& name)
{
    QAccessibleInterface* found = nullptr;
    m_app.waitUntil([&]() {
        found = find(role, name);
        return found != nullptr;
    });
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The caller still has to check for null.
    EXPECT_NE(found, nullptr) << "no " << int(role) << " '" << name.toStdString() << "' in\n" << dump().toStdString();
    return found;
}

void AccessibleTree::press(QAccessible::Role role, const QString& name)
{
    // A page transition may still run: press once it is over, where a user would. Qt shows the
    // links of a text as parts of it too; the control is the one that offers the press.
    m_app.waitForTransitions();
    QAccessibleInterface* control = nullptr;
    const auto pressable = [&]() {
        // find() would stop at the first interface with this role and name even if it offers no
        // press; this walk goes on past such a one.
        walk(root(), [&](QAccessibleInterface* at, int) {
            QAccessibleActionInterface* actions = at->actionInterface();
            if (at->role() == role && at->text(QAccessible::Name) == name && actions
                && actions->actionNames().contains(QAccessibleActionInterface::pressAction())) {
                control = at;
            }
            return control != nullptr;
        });
        return control != nullptr;
    };
    ASSERT_TRUE(m_app.waitUntil(pressable)) << "nothing to press named " << name.toStdString() << " in\n"
                                            << dump().toStdString();
    control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

void AccessibleTree::focus(QAccessible::Role role, const QString& name)
{
    m_app.waitForTransitions();
    QAccessibleInterface* control = waitFor(role, name);
    ASSERT_NE(control, nullptr);
    QAccessibleActionInterface* actions = control->actionInterface();
    ASSERT_NE(actions, nullptr) << name.toStdString();
    actions->doAction(QAccessibleActionInterface::setFocusAction());
    // Running the action does not tell whether the focus came, so the state is polled; text typed
    // next goes to whatever has the focus.
    ASSERT_TRUE(m_app.waitUntil([&]() { return control->state().focused; })) << name.toStdString() << " took no focus";
}

QAccessibleInterface* AccessibleTree::focused() const
{
    QAccessibleInterface* found = nullptr;
    walk(root(), [&](QAccessibleInterface* at, int) {
        if (at->state().focused && at->role() != QAccessible::Window) {
            found = at;
        }
        // Going on after a match lets a later one replace it, and a nested interface comes after
        // its ancestors. The window is left out, so it alone gives null.
        return false;  // the deepest one
    });
    return found;
}

bool AccessibleTree::contains(QAccessibleInterface* outer, QAccessibleInterface* inner)
{
    // An interface counts as inside itself, and a null `inner` gives false, so a lost focus reads
    // as being outside the dialog.
    for (QAccessibleInterface* at = inner; at != nullptr; at = at->parent()) {
        if (at == outer) {
            return true;
        }
    }
    return false;
}

QStringList AccessibleTree::unnamedControls() const
{
    QStringList found;
    walk(root(), [&](QAccessibleInterface* at, int depth) {
        if (depth == 0) {
            return false;  // the window
        }
        QAccessibleActionInterface* actions = at->actionInterface();
        const bool acts = actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
        const bool takesFocus = at->state().focusable && !at->state().disabled;
        const bool unnamed = at->text(QAccessible::Name).trimmed().isEmpty();
        // Client and Pane count as no role. A button named with blanks alone is listed too, as its
        // name is trimmed first.
        const bool noRole = at->role() == QAccessible::NoRole || at->role() == QAccessible::Client
                            || at->role() == QAccessible::Pane;
        if ((acts || takesFocus) && (unnamed || noRole)) {
            found << describe(at);
        }
        return false;
    });
    return found;
}

QStringList AccessibleTree::unnamedTabStops(int limit)
{
    QStringList found;
    QQuickWindow* window = m_app.window();
    if (window == nullptr) {
        return found;
    }
    QList<QObject*> seen;
    for (int presses = 0; presses < limit; ++presses) {
        // These are real key presses, so the focus is left where the last one put it. The first
        // stop met twice ends the round, and `limit` bounds a chain that does not close.
        m_app.pressKey(Qt::Key_Tab);
        QObject* stop = window->activeFocusItem();
        if (stop == nullptr || seen.contains(stop)) {
            break;  // round the chain
        }
        seen << stop;
        QAccessibleInterface* at = QAccessible::queryAccessibleInterface(stop);
        if (at == nullptr) {
            found << QStringLiteral("a Tab stop outside the tree (%1)").arg(QString::fromLatin1(stop->metaObject()->className()));
            continue;
        }
        const QAccessible::Role role = at->role();
        if (at->text(QAccessible::Name).trimmed().isEmpty() || role == QAccessible::NoRole || role == QAccessible::Client
            || role == QAccessible::Pane) {
            found << QStringLiteral("Tab stop ") + describe(at);
        }
    }
    return found;
}

QString AccessibleTree::dump() const
{
    QString out;
    walk(root(), [&](QAccessibleInterface* at, int depth) {
        out += QString(depth * 2, QLatin1Char(' ')) + describe(at) + QLatin1Char('\n');
        return false;
    });
    return out;
}

}  // namespace tavix::e2e
