#include "tavix_app/resources/app_fonts.h"

#include "shared/log/log.h"

#include <QFont>
#include <QFileInfo>
#include <QFontDatabase>
#include <QResource>

namespace tavix {

namespace {

QString& fontFolder()
{
    static QString folder;
    return folder;
}

// A file is read by the font library itself and mapped only while it is in use: the whole file
// scan that adding a face makes leaves nothing resident. An uncompressed resource is added as it
// lies in the library, which stays loaded: the font database keeps no copy of the file.
int addFont(const QString& file)
{
    if (!fontFolder().isEmpty()) {
        const QString installed = fontFolder() + u'/' + file;
        if (QFileInfo::exists(installed)) {
            const int id = QFontDatabase::addApplicationFont(installed);
            if (id >= 0) {
                return id;
            }
            Log::i(QStringLiteral("Font file not loaded, the built-in copy is used: %1").arg(installed), QStringLiteral("AppFonts"));
        }
    }
    const QString path = QStringLiteral(":/assets/fonts/") + file;
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression && resource.size() > 0) {
        return QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()), static_cast<qsizetype>(resource.size())));
    }
    return QFontDatabase::addApplicationFont(path);
}

}  // namespace

void AppFonts::setFolder(const QString& folder)
{
    fontFolder() = folder;
}

QStringList AppFonts::addFaces()
{
    static const QStringList families = [] {
        static const char* const files[] = {
            "Montserrat_400Regular.ttf", "Montserrat_500Medium.ttf",    "Montserrat_600SemiBold.ttf",
            "Montserrat_700Bold.ttf",    "Montserrat_800ExtraBold.ttf", "SourceSansPro_400Regular.ttf",
            "NotoSansMath_400Regular_subset.ttf",
        };
        QStringList added;
        for (const char* file : files) {
            const int id = addFont(QLatin1String(file));
            if (id < 0) {
                Log::e(QStringLiteral("Font not loaded: %1").arg(QLatin1String(file)), QStringLiteral("AppFonts"));
                continue;
            }
            for (const QString& family : QFontDatabase::applicationFontFamilies(id)) {
                if (!added.contains(family)) {
                    added.append(family);
                }
            }
        }
        // Each face added drops the database's family list: it is rebuilt here, on the caller's
        // thread, rather than by the first text laid out.
        QFontDatabase::families();
        return added;
    }();
    return families;
}

QStringList AppFonts::load()
{
    static const QStringList families = [] {
        const QStringList added = addFaces();
        // The password mark "⦁" is in neither text family, nor in the usual system fonts: the
        // text families fall back to the font that carries it.
        if (added.contains(passwordMarkFamily)) {
            for (const QString& family : added) {
                if (family != passwordMarkFamily) {
                    QFont::insertSubstitution(family, passwordMarkFamily);
                }
            }
        }
        return added;
    }();
    return families;
}

}  // namespace tavix
