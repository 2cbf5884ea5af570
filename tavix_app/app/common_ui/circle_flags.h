#pragma once

#include <QSet>
#include <QString>

namespace tavix {

// The round country flags kept under assets/flags, one SVG per lower-case code.
class CircleFlags {
public:
    static const QSet<QString>& codes();
    // The code trimmed and lower-cased when a flag exists for it and it is not the unknown "xx";
    // otherwise "" (the globe is shown).
    static QString normalize(const QString& code);
    static QString assetPath(const QString& normalizedCode);
};

}  // namespace tavix
