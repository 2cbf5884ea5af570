#pragma once

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tavix {

class FrameScheduler;

// Work a page starts once it is on screen: after the first frame that follows its creation, and
// only while the page is still shown. In QML the element is a child of the page, so it goes with
// the page and a frame that comes later finds nothing to run:
//
//     AfterFirstFrame { onTriggered: store.load() }
//
// It waits on the service locator's FrameScheduler; without one (a view test that registers none)
// it runs on the next turn of the event loop.
class AfterFirstFrame : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool done READ done NOTIFY triggered)
public:
    explicit AfterFirstFrame(QObject* parent = nullptr);

    bool done() const { return m_done; }

    // The same from C++: `work` runs after the next frame unless `owner` is gone by then.
    static void schedule(FrameScheduler* frames, QObject* owner, std::function<void()> work);
    // The service locator's scheduler, or none.
    static FrameScheduler* registeredScheduler();

    void classBegin() override {}
    void componentComplete() override;

signals:
    void triggered();

private:
    bool m_done = false;
};

}  // namespace tavix
