#include "tavix_app/qml_type_urls.h"

#include <QFile>
#include <QHash>

namespace tavix {

namespace {

// Qt 6.4 places a module with resource prefix "/" under qrc:/<URI>/.
const QString modulePath = QStringLiteral(":/Tavix/");

// "<Type> <version> <file>" lines name the module's types; other lines (module, plugin,
// singleton, ...) start with a keyword in lower case.
QHash<QString, QUrl> readQmldir()
{
    QHash<QString, QUrl> urls;
    QFile file(modulePath + QStringLiteral("qmldir"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return urls;
    }
    while (!file.atEnd()) {
        const QList<QByteArray> fields = file.readLine().simplified().split(' ');
        if (fields.size() != 3 || fields[0].isEmpty() || !QChar::isUpper(fields[0][0]) || !fields[2].endsWith(".qml")) {
            continue;
        }
        urls.insert(QString::fromUtf8(fields[0]), QUrl(QStringLiteral("qrc") + modulePath + QString::fromUtf8(fields[2])));
    }
    return urls;
}

}  // namespace

QUrl QmlTypeUrls::find(const QString& typeName)
{
    static const QHash<QString, QUrl> urls = readQmldir();
    return urls.value(typeName);
}

}  // namespace tavix
