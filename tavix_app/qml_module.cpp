#include "tavix_app/qml_module.h"

#include "tavix_app/app/common_ui/accessibility_factory.h"
#include "tavix_app/app/common_ui/local_only_network_access_factory.h"
#include "tavix_app/app/common_ui/svg_image_provider.h"
#include "tavix_app/resources/app_fonts.h"
#include "tavix_app/resources/ui_themes.h"

#include <QFont>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TavixPlugin)

namespace tavix {

void registerQmlModule(QQmlEngine& engine)
{
    registerQmlModuleTypes(engine);
    useThemeFont();
}

void registerQmlModuleTypes(QQmlEngine& engine)
{
    // Qt 6.4 places a module with resource prefix "/" under qrc:/<URI>/.
    engine.addImportPath(QStringLiteral("qrc:/"));
    installAccessibilityFactory();
    engine.addImageProvider(SvgImageProvider::providerId, new SvgImageProvider());
    // The engine fetches nothing outside the program by itself. It does not own its factory: one
    // serves every engine of the process.
    static LocalOnlyNetworkAccessFactory localOnly;
    engine.setNetworkAccessManagerFactory(&localOnly);
}

void useThemeFont()
{
    AppFonts::load();
    // A text that names no style still draws in the theme's family, never in a system fallback.
    if (qGuiApp != nullptr) {
        QFont font = QGuiApplication::font();
        font.setFamilies({UIThemes::fontFamily});
        QGuiApplication::setFont(font);
    }
}

} // namespace tavix
