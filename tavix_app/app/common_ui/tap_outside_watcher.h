#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// Tells when, while active, a press lands in the window outside the target item (text fields
// give their focus up then).
class TapOutsideWatcher : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)

public:
    using QObject::QObject;

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);
    bool isActive() const { return m_active; }
    void setActive(bool active);

signals:
    void targetChanged();
    void activeChanged();
    void tappedOutside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rewatch();

    QPointer<QQuickItem> m_target;
    QPointer<QQuickWindow> m_window;
    bool m_active = false;
};

}  // namespace tavix
