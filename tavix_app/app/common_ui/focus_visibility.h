#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

namespace tavix {

// Whether focus marks are drawn: only once the user moves the focus with the keyboard, and no
// longer after a pointer press, so a dialog opened by a click shows no ring on its first action.
class FocusVisibility : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)

public:
    static FocusVisibility* create(QQmlEngine*, QJSEngine*);

    bool shown() const { return m_shown; }
    // What the event filter does on each input; public for the tests.
    void keyboardUsed() { setShown(true); }
    void pointerUsed() { setShown(false); }

signals:
    void shownChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusVisibility() = default;
    void setShown(bool shown);

    bool m_shown = false;
};

}  // namespace tavix
