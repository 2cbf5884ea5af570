// A stand-in application module for the host's tests: it only shows a plain root view.
#include "engine/include/veltra/engine.h"

#include <QUrl>

extern "C" VELTRA_EXPORT void veltra_app_main()
{
    veltra::Engine::instance()->runApp(QUrl(QStringLiteral("qrc:/tavix/PlaceholderRootView.qml")));
}
