#pragma once

#include <QString>
#include <QUrl>

namespace tavix {

// Where each QML type of the `Tavix` module lies, as the module's qmldir says: a view made from
// its URL uses the file's ahead-of-time compiled form, where a document naming the type would be
// compiled at run time first.
class QmlTypeUrls final {
public:
    // The type's file in the module, or an empty URL when the module has no such type.
    static QUrl find(const QString& typeName);
};

}  // namespace tavix
