#pragma once

#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace tavix::testing {

// One QML item of the application's module in a shown window on the shell's dark background, for
// view tests: the engine, the window, the item and the moves a test makes on them.
class QmlPageHost {
public:
    QmlPageHost();
    ~QmlPageHost();

    QQmlEngine& engine() { return m_engine; }
    QQuickWindow& window() { return m_window; }
    QQuickItem* root() const { return m_root.get(); }

    // `declaration` is the item in QML (`HomeScreen {}`, `MainFlow { width: 890 }`), with QtQuick
    // and the application's module imported; the initial properties are set before it completes.
    // Replaces the item shown before. Fails the test and returns null when it does not load.
    QQuickItem* show(const QByteArray& declaration, const QVariantMap& properties = {}, QSizeF size = {890, 666});
    void clear();

    // Posted events, deferred deletes and, while the window is exposed, one drawn frame (lists
    // make their rows when the window is polished), a few rounds.
    void settle();

    // Searched through the visual tree: a list's rows are not the item's QObject children.
    QQuickItem* item(const QString& name) const;
    bool shown(const QString& name) const;
    // A left click at the item's centre, or at a point of its own.
    void click(const QString& name);
    void click(QQuickItem* target, QPointF at = {-1, -1});
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Presses Tab until the named item has the keyboard focus; false when a whole round of the
    // focus chain never reaches it.
    bool tabTo(const QString& name);

    // The shown texts (dialogs and popups included) that render outside the theme's families.
    QStringList foreignFontTexts();

    QImage grab();
    // Under Xvfb with TAVIX_SCREENSHOT_DIR set, the window as a PNG for review.
    void screenshot(const QString& name);

private:
    QQmlEngine m_engine;
    QQuickWindow m_window;
    std::unique_ptr<QQuickItem> m_root;
};

}  // namespace tavix::testing
