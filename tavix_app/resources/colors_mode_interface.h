/*
 * Gives a palette its full set of colours as public fields with defaults, so a subclass is
 * complete without changing anything. A variant overrides a colour by assigning it in its
 * constructor, which runs after the defaults are in place. Readers use the fields directly through
 * a reference to this class, with no virtual call. Changing a default here reaches each palette
 * that does not assign that field.
 */
#pragma once

#include <QColor>

namespace tavix {

// One palette of named colours. The four form-factor and brightness variants share every value
// but the few their constructors change.
class ColorsModeInterface {
public:
    // Virtual so that a palette can be deleted through a pointer to this base.
    virtual ~ColorsModeInterface() = default;

    // Values are 0xAARRGGBB. fromRgba keeps the top byte as alpha, whereas the QColor constructor
    // taking a QRgb ignores it and would make the translucent shades below opaque.
    QColor white{QColor::fromRgba(0xFFFFFFFF)};
    QColor black{QColor::fromRgba(0xFF000000)};
    // The number in these names is the opacity in percent, and the alpha byte is that share of
    // 255, rounded: 10% is 25.5, hence 26 or 0x1A, and 70% is 178.5, hence 179 or 0xB3.
    QColor white10{QColor::fromRgba(0x1AFFFFFF)};
    QColor black10{QColor::fromRgba(0x1A000000)};
    QColor white20{QColor::fromRgba(0x33FFFFFF)};
    QColor black20{QColor::fromRgba(0x33000000)};
    QColor white30{QColor::fromRgba(0x4DFFFFFF)};
    QColor black30{QColor::fromRgba(0x4D000000)};
    QColor white40{QColor::fromRgba(0x66FFFFFF)};
    QColor black40{QColor::fromRgba(0x66000000)};
    QColor white50{QColor::fromRgba(0x80FFFFFF)};
    QColor black50{QColor::fromRgba(0x80000000)};
    QColor white60{QColor::fromRgba(0x99FFFFFF)};
    QColor black60{QColor::fromRgba(0x99000000)};
    QColor white70{QColor::fromRgba(0xB3FFFFFF)};
    QColor black70{QColor::fromRgba(0xB3000000)};
    QColor white80{QColor::fromRgba(0xCCFFFFFF)};
    QColor black80{QColor::fromRgba(0xCC000000)};
    QColor white90{QColor::fromRgba(0xE6FFFFFF)};
    QColor black90{QColor::fromRgba(0xE6000000)};
    QColor backgroundPrimaryIconButton{QColor::fromRgba(0xFF141624)};
    QColor darkBlue{QColor::fromRgba(0xFF1A1D34)};
    QColor bgGradientStart{QColor::fromRgba(0xFF2A2B47)};
    QColor bgGradientEnd{QColor::fromRgba(0xFF05050B)};
    QColor blueGradientStart{QColor::fromRgba(0xFF3D83FF)};
    QColor blueGradientEnd{QColor::fromRgba(0xFF236DDF)};
    QColor greenGradientStart{QColor::fromRgba(0xFF019E8B)};
    QColor greenGradientEnd{QColor::fromRgba(0xFF01564C)};
    // The light phone palette assigns its own orange pair, so a change here does not reach it.
    QColor orangeGradientStart{QColor::fromRgba(0xFFD8AE35)};
    QColor orangeGradientEnd{QColor::fromRgba(0xFFD4773C)};
    QColor circleGradientStart{QColor::fromRgba(0xFF3B325A)};
    QColor circleGradientEnd{QColor::fromRgba(0xFF14101E)};
    QColor deactiveLinearGradientStart{QColor::fromRgba(0xFF564883)};
    QColor deactiveLinearGradientEnd{QColor::fromRgba(0xFF13101D)};
    QColor blueGrey{QColor::fromRgba(0xFF1D1F31)};
    QColor blueText{QColor::fromRgba(0xFF147AFF)};
    QColor extraDarkBlue{QColor::fromRgba(0xFF2B2B2B)};
    QColor purple{QColor::fromRgba(0xFF303348)};
    QColor textFieldBlack{QColor::fromRgba(0xFF2A2D44)};
    QColor textBlack{QColor::fromRgba(0xFF101010)};
    QColor greenLight{QColor::fromRgba(0xFF67D188)};
    QColor greenDark{QColor::fromRgba(0xFF14AE5C)};
    QColor redAccent{QColor::fromRgba(0xFFE54643)};
    QColor redDark{QColor::fromRgba(0xFFFF0000)};
    QColor yellow{QColor::fromRgba(0xFFFFF600)};
    QColor navigationBarSelectedItem{QColor::fromRgba(0xFFFAC637)};
    QColor greyLight{QColor::fromRgba(0xFFAFAFAF)};
    QColor greyExtraLight{QColor::fromRgba(0xFFAAAAAA)};
    QColor greyTextColor{QColor::fromRgba(0xFFAEB1C2)};
    // Same value as textFieldHintGrey but a separate field, so changing one leaves the other as it
    // was.
    QColor hintTextColor{QColor::fromRgba(0xFF7C7F90)};
    QColor inactiveText{QColor::fromRgba(0xFF9C9C9C)};
    // Both light palettes replace this colour, so the default shows in the dark ones only.
    QColor inactiveSwitchColor{QColor::fromRgba(0xFF606875)};
    QColor divider{QColor::fromRgba(0xFF727272)};
    QColor secondaryIconColor{QColor::fromRgba(0xFF434363)};
    QColor trafficProgress{QColor::fromRgba(0xFF67CF86)};
    QColor trafficProgressBackground{QColor::fromRgba(0xFF232F54)};
    QColor connectionHistorySuccess{QColor::fromRgba(0xFF60C37F)};
    QColor connectionHistoryProblem{QColor::fromRgba(0xFFFC605B)};
    QColor connectionHistoryPeriodText{QColor::fromRgba(0xFF0F1218)};
    QColor connectionHistoryPeriodSelected{QColor::fromRgba(0xFFD7AA35)};
    QColor textFieldHintGrey{QColor::fromRgba(0xFF7C7F90)};
    QColor plainRed{QColor::fromRgba(0xFFFF0000)};
    QColor connectionHistoryPeriodRange{QColor::fromRgba(0xFF434363)};

protected:
    // Protected, so a palette can be created only as one of the derived classes.
    ColorsModeInterface() = default;
};

}  // namespace tavix
