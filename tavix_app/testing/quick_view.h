#pragma once

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace tavix::testing {

// Lets queued events and bindings run.
inline void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

// Searched through the visual tree: a repeater's or a list's rows are not the page's QObject children.
inline QQuickItem* findItem(QQuickItem* from, const QString& name)
{
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

// A left click at the item's centre, then the events it caused.
inline void clickCentre(QQuickWindow& window, QQuickItem& item)
{
    const QPointF centre = item.mapToScene(QPointF(item.width() / 2, item.height() / 2));
    QTest::mouseClick(&window, Qt::LeftButton, {}, centre.toPoint());
    settle();
}

}  // namespace tavix::testing
