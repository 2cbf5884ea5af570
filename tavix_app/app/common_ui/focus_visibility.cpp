/*
 * Watches input across the whole application to decide whether focus marks show. The QML engine
 * obtains the singleton through create, which installs it as an event filter; key and pointer
 * presses then switch one flag, and setShown signals real changes only.
 */
#include "focus_visibility.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace tavix {

FocusVisibility* FocusVisibility::create(QQmlEngine*, QJSEngine*)
{
    auto* visibility = new FocusVisibility();
    if (QCoreApplication::instance() != nullptr) {
        QCoreApplication::instance()->installEventFilter(visibility);
    }
    return visibility;
}

bool FocusVisibility::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        // Any key that moves or uses the focus: typing into a field clicked before keeps it hidden.
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
        case Qt::Key_Escape:
            keyboardUsed();
            break;
        // Other keys leave the flag as it is: after Tab, typing a letter keeps the marks visible.
        default:
            break;
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
        pointerUsed();
        break;
    default:
        break;
    }
    // The base filter returns false, so events are only observed and still reach their targets.
    return QObject::eventFilter(watched, event);
}

void FocusVisibility::setShown(bool shown)
{
    // Repeated presses of the same kind stop here, sparing bindings a needless update.
    if (m_shown == shown) {
        return;
    }
    m_shown = shown;
    emit shownChanged();
}

}  // namespace tavix
