#include "tavix_app/bootstrap.h"

#include "engine/include/veltra/engine.h"
#include "shared/async/guarded_call.h"
#include "tavix_app/qml_module.h"

#include <QQmlEngine>
#include <QUrl>

#include <exception>

namespace tavix {

void bootstrap()
{
    auto* engine = veltra::Engine::instance();
    if (auto* qml = engine->qmlEngine()) {
        registerQmlModule(*qml);
    }
    engine->runApp(QUrl(QStringLiteral("qrc:/tavix/PlaceholderRootView.qml")));
}

void runEntry(const std::function<void()>& entry)
{
    try {
        entry();
    } catch (...) {
        logEscapedError(std::current_exception(), QStringLiteral("The application did not start"), QStringLiteral("App"));
    }
}

} // namespace tavix
