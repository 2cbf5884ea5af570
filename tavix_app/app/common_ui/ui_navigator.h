#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

class QQmlEngine;
class QJSEngine;

namespace tavix {

// What the common controls ask of the navigation facade: push a route, go back, show the
// toolkit's plain snack bar. By default it goes to the process's NavigationService; tests install
// a fake. Views reach it through the QML singleton.
class UiNavigator : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    class Handler {
    public:
        virtual ~Handler() = default;
        virtual void push(const QString& route) = 0;
        virtual void pop() = 0;
        virtual void showPlainSnackBar(const QString& text, std::chrono::milliseconds duration) = 0;
    };

    static constexpr std::chrono::milliseconds snackBarDuration{4000};

    // Installs the implementation used from now on (nullptr: the navigation facade again).
    static void install(std::shared_ptr<Handler> handler);
    static Handler* handler();

    static UiNavigator* create(QQmlEngine*, QJSEngine*) { return new UiNavigator(); }

    Q_INVOKABLE void push(const QString& route);
    Q_INVOKABLE void pop();
    Q_INVOKABLE void showPlainSnackBar(const QString& text);

private:
    UiNavigator() = default;
};

}  // namespace tavix
