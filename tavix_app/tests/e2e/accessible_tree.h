#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

namespace tavix::e2e {

class AppDriver;

// The program's window as assistive technology sees it: only QAccessible interfaces (roles,
// names, states, the action and text interfaces), never objectNames. Everything it looks for is
// shown (not invisible).
class AccessibleTree {
public:
    explicit AccessibleTree(AppDriver& app);

    QAccessibleInterface* root() const;
    // The first shown interface with that role and name, depth first; null when there is none.
    QAccessibleInterface* find(QAccessible::Role role, const QString& name, QAccessibleInterface* within = nullptr) const;
    // The first one whose name starts so.
    QAccessibleInterface* findStartingWith(QAccessible::Role role, const QString& prefix) const;
    // Waits until it is shown; null after the driver's limit.
    QAccessibleInterface* waitFor(QAccessible::Role role, const QString& name);
    // Waits for it and runs its press action; fails the test when it offers none.
    void press(QAccessible::Role role, const QString& name);
    // Waits for it and gives it the keyboard focus through its focus action.
    void focus(QAccessible::Role role, const QString& name);
    // The interface that has the keyboard focus, or null.
    QAccessibleInterface* focused() const;
    // Whether `inner` lies inside `outer` in the tree.
    static bool contains(QAccessibleInterface* outer, QAccessibleInterface* inner);
    // Shown interfaces that take the focus or offer a press action but have no name or no role,
    // each as "role 'name' at x,y".
    QStringList unnamedControls() const;
    // Presses Tab round the window's focus chain (at most `limit` times) and lists the stops whose
    // interface has no name or no role, or that lie outside the tree, each as unnamedControls()
    // describes it.
    QStringList unnamedTabStops(int limit = 60);
    // Every shown interface, one per line, indented: for a failure message.
    QString dump() const;

private:
    AppDriver& m_app;
};

}  // namespace tavix::e2e
