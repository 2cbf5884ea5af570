#include "tavix_app/resources/app_fonts.h"

#include "shared/log/log.h"

#include <QFontDatabase>

namespace tavix {

QStringList AppFonts::load()
{
    static const QStringList families = [] {
        static const char* const files[] = {
            "Montserrat_400Regular.ttf", "Montserrat_500Medium.ttf",    "Montserrat_600SemiBold.ttf",
            "Montserrat_700Bold.ttf",    "Montserrat_800ExtraBold.ttf", "SourceSansPro_400Regular.ttf",
        };
        QStringList added;
        for (const char* file : files) {
            const QString path = QStringLiteral(":/assets/fonts/") + QLatin1String(file);
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) {
                Log::e(QStringLiteral("Font not loaded: %1").arg(path), QStringLiteral("AppFonts"));
                continue;
            }
            for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
                if (!added.contains(family)) {
                    added.append(family);
                }
            }
        }
        return added;
    }();
    return families;
}

}  // namespace tavix
