#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavix {

// A page's way to the frame scheduler's prompt redraw: the view draws on the next pass of the
// event loop instead of after the platform's pause before an update (up to 5 ms). For a change the
// user is waiting for, such as the connection's new state:
//
//     onTextChanged: PromptRedraw.request()
//
// Without a registered scheduler (a view test that registers none) it does nothing.
class PromptRedraw : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit PromptRedraw(QObject* parent = nullptr);

    Q_INVOKABLE void request();
};

}  // namespace tavix
