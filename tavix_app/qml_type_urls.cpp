#include "tavix_app/qml_type_urls.h"

#include <QByteArray>
#include <QResource>

namespace tavix {

namespace {

// Qt 6.4 places a module with resource prefix "/" under qrc:/<URI>/.
const QString modulePath = QStringLiteral(":/Tavix/");

}  // namespace

QUrl QmlTypeUrls::find(const QString& typeName)
{
    // "<Type> <version> <file>" lines name the module's types; other lines (module, plugin,
    // singleton, ...) start with a keyword. Looked up in the text itself: a page is made only now
    // and then, and reading every line into a table would cost more than the start-up's lookups.
    static const QByteArray qmldir = QResource(modulePath + QStringLiteral("qmldir")).uncompressedData();
    const QByteArray key = '\n' + typeName.toUtf8() + ' ';
    const qsizetype at = qmldir.indexOf(key);
    if (typeName.isEmpty() || at < 0) {
        return {};
    }
    qsizetype end = qmldir.indexOf('\n', at + 1);
    if (end < 0) {
        end = qmldir.size();
    }
    const QList<QByteArray> fields = qmldir.mid(at + 1, end - at - 1).simplified().split(' ');
    if (fields.size() != 3 || !fields[2].endsWith(".qml")) {
        return {};
    }
    return QUrl(QStringLiteral("qrc") + modulePath + QString::fromUtf8(fields[2]));
}

}  // namespace tavix
