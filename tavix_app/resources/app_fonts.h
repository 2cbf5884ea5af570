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

    // The folder of the font files installed beside the program. A face found there is added from
    // its file, else from the copy built into the library. Set before the faces are added.
    static void setFolder(const QString& folder);

    // Adds the faces once and returns the families added; faces that fail are logged. Safe on any
    // thread (the font database is), so that it can run on a pool thread during the start-up.
    static QStringList addFaces();

    // The faces, added if not yet, and the password mark's fallback for every text family.
    // On the GUI thread: font substitutions are not guarded against concurrent readers.
    static QStringList load();
};

}  // namespace tavix
