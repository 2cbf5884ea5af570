/*
 * Loads a snippet of QML into a real window, then drives it with synthesised mouse and key input.
 * Showing an item drops the previous one, compiles the snippet, hands the root to the window and
 * settles. Input and captures settle as well, so a test looks at the page after its events and
 * layout have run. Lookups go by object name from the current root and find nothing while no item
 * is shown.
 */
#include "tavix_app/testing/qml_page_host.h"

#include "tavix_app/qml_module.h"
#include "tavix_app/resources/ui_themes.h"
#include "tavix_app/testing/foreign_font_texts.h"
#include "tavix_app/testing/page_test_support.h"
#include "tavix_app/testing/quick_view.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QTest>
#include <gtest/gtest.h>

namespace tavix::testing {

QmlPageHost::QmlPageHost()
{
    registerQmlModule(m_engine);
    // The main shell's background, which the pages draw over (white texts stay readable).
    m_window.setColor(QColor(0xFF0B0C16));
}

QmlPageHost::~QmlPageHost()
{
    // Settling after the item is gone runs its deferred deletes while the engine and window still
    // exist.
    clear();
}

QQuickItem* QmlPageHost::show(const QByteArray& declaration, const QVariantMap& properties, QSizeF size)
{
    clear();
    QQmlComponent component(&m_engine);
    component.setData("import QtQuick\nimport Tavix\n" + declaration, QUrl(QStringLiteral("qrc:/qml_page_host.qml")));
    if (!component.isReady()) {
        ADD_FAILURE() << component.errorString().toStdString();
        return nullptr;
    }
    m_root.reset(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    if (m_root == nullptr) {
        ADD_FAILURE() << "not an item: " << declaration.toStdString();
        return nullptr;
    }
    m_root->setSize(size);
    m_window.resize(size.toSize());
    // This sets only the visual parent; m_root keeps the ownership and deletes the item.
    m_root->setParentItem(m_window.contentItem());
    m_window.show();
    settle();
    return m_root.get();
}

void QmlPageHost::clear()
{
    if (m_root) {
        m_root.reset();
        settle();
    }
}

void QmlPageHost::settle()
{
    // Each round runs events first and then draws, since a grab polishes the items and may create
    // rows whose own events need the next round.
    for (int i = 0; i < 3; ++i) {
        settlePage();
        if (m_window.isExposed()) {
            m_window.grabWindow();
        }
    }
}

QStringList QmlPageHost::foreignFontTexts()
{
    settle();
    // The qualified name reaches the free function, which this member's name would otherwise hide.
    return testing::foreignFontTexts(m_window.contentItem(), {UIThemes::fontFamily, UIThemes::navigationFontFamily});
}

QQuickItem* QmlPageHost::item(const QString& name) const
{
    if (!m_root) {
        return nullptr;
    }
    // findItem looks only at descendants, so the root's own name is compared first.
    return m_root->objectName() == name ? m_root.get() : findItem(m_root.get(), name);
}

bool QmlPageHost::shown(const QString& name) const
{
    QQuickItem* found = item(name);
    return found != nullptr && found->isVisible();
}

void QmlPageHost::click(const QString& name)
{
    QQuickItem* target = item(name);
    ASSERT_NE(target, nullptr) << name.toStdString();
    click(target);
}

void QmlPageHost::click(QQuickItem* target, QPointF at)
{
    clickItem(m_window, target, at);
    settle();
}

void QmlPageHost::key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(&m_window, key, modifiers);
    settle();
}

bool QmlPageHost::tabTo(const QString& name)
{
    QQuickItem* target = item(name);
    if (target == nullptr) {
        return false;
    }
    m_window.requestActivate();
    QQuickItem* first = nullptr;
    // The first item focused by a Tab marks the start of the round. With stops A, B and C, the
    // presses give A, B, C, A, and the fourth ends the search. Focus that stays null ends it at
    // the first press, and the cap covers a chain that never comes back to its first stop.
    for (int presses = 0; presses < 200; ++presses) {
        if (target->hasActiveFocus()) {
            return true;
        }
        key(Qt::Key_Tab);
        QQuickItem* focused = m_window.activeFocusItem();
        if (focused == first) {
            return target->hasActiveFocus();
        }
        if (first == nullptr) {
            first = focused;
        }
    }
    return false;
}

QImage QmlPageHost::grab()
{
    settle();
    return m_window.grabWindow();
}

void QmlPageHost::screenshot(const QString& name)
{
    settle();
    saveScreenshot(m_window, name);
}

}  // namespace tavix::testing
