#include "tavix_app/bootstrap.h"

#include "engine/include/veltra/engine.h"

#include <QUrl>

namespace tavix {

void bootstrap()
{
    veltra::Engine::instance()->runApp(QUrl(QStringLiteral("qrc:/tavix/PlaceholderRootView.qml")));
}

} // namespace tavix
