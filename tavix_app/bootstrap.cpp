#include "tavix_app/bootstrap.h"

#include "engine/include/veltra/engine.h"
#include "tavix_app/qml_module.h"

#include <QQmlEngine>
#include <QUrl>

namespace tavix {

void bootstrap()
{
    auto* engine = veltra::Engine::instance();
    if (auto* qml = engine->qmlEngine()) {
        registerQmlModule(*qml);
    }
    engine->runApp(QUrl(QStringLiteral("qrc:/tavix/PlaceholderRootView.qml")));
}

} // namespace tavix
