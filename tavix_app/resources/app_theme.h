#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tavix {

enum class Brightness { light, dark };

// The toolkit theme the root view installs: the colour scheme, transparent pages and bars, and
// the text-selection colours. Both application themes are dark.
class AppTheme {
    Q_GADGET
    QML_VALUE_TYPE(appTheme)
    Q_PROPERTY(bool dark READ isDark)
    Q_PROPERTY(QColor primary MEMBER primary)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary)
    Q_PROPERTY(QColor secondary MEMBER secondary)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary)
    Q_PROPERTY(QColor error MEMBER error)
    Q_PROPERTY(QColor onError MEMBER onError)
    Q_PROPERTY(QColor surface MEMBER surface)
    Q_PROPERTY(QColor onSurface MEMBER onSurface)
    Q_PROPERTY(QColor pageBackground MEMBER pageBackground)
    Q_PROPERTY(QColor appBarShadow MEMBER appBarShadow)
    Q_PROPERTY(QColor cursorColor MEMBER cursorColor)
    Q_PROPERTY(QColor selectionColor MEMBER selectionColor)

public:
    Brightness brightness = Brightness::dark;
    QColor primary{Qt::white};
    QColor onPrimary{Qt::black};
    QColor secondary{QColor::fromRgba(0xFF03DAC6)};
    QColor onSecondary{Qt::white};
    QColor error{QColor::fromRgba(0xFFCF6679)};
    QColor onError{Qt::black};
    QColor surface{QColor::fromRgba(0xFF121212)};  // also the background
    QColor onSurface{Qt::white};
    QColor pageBackground{Qt::transparent};
    QColor appBarShadow{QColor::fromRgba(0x1A000000)};
    QColor cursorColor{QColor::fromRgba(0xFF7C7F90)};  // also the selection handles
    QColor selectionColor{QColor::fromRgba(0x4D7C7F90)};

    bool isDark() const { return brightness == Brightness::dark; }
};

}  // namespace tavix
