#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

namespace tavix {

// Draws a window on the next pass of the event loop. An ordinary update waits for the
// platform's pause before a frame (up to 5 ms, time to gather input between animation frames);
// a change the user is waiting for, such as the connection's new state, goes into the next frame
// without it. Requests made in one pass draw each window once.
//
//     onTextChanged: PromptRedraw.request(statusLine)
class PromptRedraw : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit PromptRedraw(QObject* parent = nullptr);

    // The window that shows `item`; nothing while the item is in no window.
    Q_INVOKABLE void request(QQuickItem* item);
    void request(QQuickWindow* window);

private:
    void drawPending();

    QList<QPointer<QQuickWindow>> m_pending;
};

}  // namespace tavix
