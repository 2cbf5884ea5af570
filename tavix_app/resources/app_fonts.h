#pragma once

#include <QStringList>

namespace tavix {

// The application's font files ("Montserrat" 400 to 800, "Source Sans Pro" 400), kept with the
// assets and added to the process's font database once.
class AppFonts {
public:
    // The families added; false entries are logged.
    static QStringList load();
};

}  // namespace tavix
