#pragma once

class QQmlEngine;

namespace tavix {

// Makes the application's QML module "Tavix" importable in the given engine (the module is linked
// statically, so its plugin and its qrc import path are brought in by hand).
void registerQmlModule(QQmlEngine& engine);

} // namespace tavix
