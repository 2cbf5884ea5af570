#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace tavix::testing {

// Runs the posted events and deferred deletes a few rounds, so bindings and item changes land.
inline void settlePage()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A left click into the item, at its centre unless a local point is given.
inline void clickItem(QQuickWindow& window, QQuickItem* target, QPointF at = {-1, -1})
{
    ASSERT_NE(target, nullptr);
    const QPointF local = at.x() < 0 ? QPointF(target->width() / 2, target->height() / 2) : at;
    QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier, target->mapToScene(local).toPoint());
    settlePage();
}

// Under Xvfb with TAVIX_SCREENSHOT_DIR set, the window as a PNG for review.
inline void saveScreenshot(QQuickWindow& window, const QString& name)
{
    const QString dir = qEnvironmentVariable("TAVIX_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    QDir().mkpath(dir);
    EXPECT_TRUE(window.grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
}

}  // namespace tavix::testing
