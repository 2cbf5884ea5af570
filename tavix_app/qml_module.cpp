#include "tavix_app/qml_module.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TavixPlugin)

namespace tavix {

void registerQmlModule(QQmlEngine& engine)
{
    // Qt 6.4 places a module with resource prefix "/" under qrc:/<URI>/.
    engine.addImportPath(QStringLiteral("qrc:/"));
}

} // namespace tavix
