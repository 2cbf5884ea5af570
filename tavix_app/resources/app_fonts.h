#pragma once

#include <QString>
#include <QStringList>

namespace tavix {

// The application's font files ("Montserrat" 400 to 800, "Source Sans Pro" 400, and the one glyph
// of "Noto Sans Math" that obscured passwords show), kept with the assets and added to the
// process's font database once.
class AppFonts {
public:
    static inline const QString passwordMarkFamily = QStringLiteral("Noto Sans Math");

    // The families added; false entries are logged.
    static QStringList load();
};

}  // namespace tavix
