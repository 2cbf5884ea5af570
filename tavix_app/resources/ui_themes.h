/*
 * Declares the object through which QML and C++ read the design's colours, gradients and text
 * styles. Its properties are CONSTANT, so bindings do not watch them for changes; that holds
 * because the brightness is fixed in the constructor and has no setter. QML gets its instance from
 * create(), while C++ code can get a separate one from of(). White and black are full swatches in
 * C++; QML sees their primary colour as a property and asks for a shade by number.
 */
#pragma once

#include "tavix_app/resources/app_theme.h"
#include "tavix_app/resources/colors_mode_interface.h"
#include "tavix_app/resources/text_style.h"
#include "tavix_app/resources/theme_gradient.h"
#include "tavix_app/resources/typography_config.h"

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <memory>

// Forward declarations are enough, as create() names the engines only by pointer.
class QQmlEngine;
class QJSEngine;

namespace tavix {

// A colour with ten shades: 50 to 800 and 900 are the palette's 10 % to 90 % and full steps.
class ColorSwatch {
public:
    // The shades must come in ascending order of their numbers, 50 first and 900 last, because
    // shade() finds them by position. The array type fixes the count at ten, but a list with fewer
    // values would still compile and leave invalid colours at the end.
    ColorSwatch(QColor primary, std::array<QColor, 10> shades) : m_primary(primary), m_shades(shades) {}
    QColor primary() const { return m_primary; }
    // Shade 50, 100, ..., 900; an invalid colour for any other number.
    QColor shade(int shade) const;

private:
    // Stored apart from the shades, and not required to equal any of them.
    QColor m_primary;
    // Index 0 is shade 50, index 1 is shade 100, and index 9 is shade 900.
    std::array<QColor, 10> m_shades;
};

// Every colour, gradient and text style of the screens. Colours come from the palette of the
// brightness given (both application themes are dark, so always the dark one); font sizes from
// TypographyConfig. QML reads the one instance of the active theme.
class UIThemes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor blueText READ blueText CONSTANT)
    Q_PROPERTY(QColor activeSwitchColor READ activeSwitchColor CONSTANT)
    Q_PROPERTY(QColor blueGrey READ blueGrey CONSTANT)
    Q_PROPERTY(QColor buttonPrimaryBackgroundIcon READ buttonPrimaryBackgroundIcon CONSTANT)
    Q_PROPERTY(QColor buttonBackgroundDisable READ buttonBackgroundDisable CONSTANT)
    Q_PROPERTY(QColor circleGradientStart READ circleGradientStart CONSTANT)
    Q_PROPERTY(QColor circleGradientEnd READ circleGradientEnd CONSTANT)
    Q_PROPERTY(QColor connectionHistoryPeriodRangeColor READ connectionHistoryPeriodRangeColor CONSTANT)
    Q_PROPERTY(QColor connectionHistoryPeriodSelectedColor READ connectionHistoryPeriodSelectedColor CONSTANT)
    Q_PROPERTY(QColor connectionHistoryPeriodTextColor READ connectionHistoryPeriodTextColor CONSTANT)
    Q_PROPERTY(QColor connectionHistoryProblemColor READ connectionHistoryProblemColor CONSTANT)
    Q_PROPERTY(QColor connectionHistorySuccessColor READ connectionHistorySuccessColor CONSTANT)
    Q_PROPERTY(QColor darkBlue READ darkBlue CONSTANT)
    Q_PROPERTY(QColor dividerColor READ dividerColor CONSTANT)
    Q_PROPERTY(QColor extraDarkBlue READ extraDarkBlue CONSTANT)
    Q_PROPERTY(QColor greenLightColor READ greenLightColor CONSTANT)
    Q_PROPERTY(QColor greyLightColor READ greyLightColor CONSTANT)
    Q_PROPERTY(QColor greyTextColor READ greyTextColor CONSTANT)
    Q_PROPERTY(QColor hintTextColor READ hintTextColor CONSTANT)
    Q_PROPERTY(QColor inactiveSwitchColor READ inactiveSwitchColor CONSTANT)
    Q_PROPERTY(QColor navigationBarSelectedItemColor READ navigationBarSelectedItemColor CONSTANT)
    Q_PROPERTY(QColor optionButtonIconGradientStart READ optionButtonIconGradientStart CONSTANT)
    Q_PROPERTY(QColor optionButtonIconGradientEnd READ optionButtonIconGradientEnd CONSTANT)
    Q_PROPERTY(QColor pendingBackgroundColor READ pendingBackgroundColor CONSTANT)
    Q_PROPERTY(QColor pendingLinearGradientStart READ pendingLinearGradientStart CONSTANT)
    Q_PROPERTY(QColor pendingLinearGradientEnd READ pendingLinearGradientEnd CONSTANT)
    Q_PROPERTY(QColor redAccentColor READ redAccentColor CONSTANT)
    Q_PROPERTY(QColor redDarkColor READ redDarkColor CONSTANT)
    Q_PROPERTY(QColor textColorDeactivedState READ textColorDeactivedState CONSTANT)
    Q_PROPERTY(QColor secondaryIconColor READ secondaryIconColor CONSTANT)
    Q_PROPERTY(QColor textBlack READ textBlack CONSTANT)
    Q_PROPERTY(QColor textColorActiveState READ textColorActiveState CONSTANT)
    Q_PROPERTY(QColor textColorPendingState READ textColorPendingState CONSTANT)
    Q_PROPERTY(QColor textFieldBlack READ textFieldBlack CONSTANT)
    Q_PROPERTY(QColor textFieldHintGrey READ textFieldHintGrey CONSTANT)
    Q_PROPERTY(QColor trackScrollbar READ trackScrollbar CONSTANT)
    Q_PROPERTY(QColor trafficProgressColor READ trafficProgressColor CONSTANT)
    Q_PROPERTY(QColor trafficProgressBackgroundColor READ trafficProgressBackgroundColor CONSTANT)
    Q_PROPERTY(QColor inactiveText READ inactiveText CONSTANT)
    Q_PROPERTY(QColor greetingCircleAccent READ greetingCircleAccent CONSTANT)
    Q_PROPERTY(QColor greetingCircleBackground READ greetingCircleBackground CONSTANT)
    Q_PROPERTY(tavix::ThemeGradient buttonGradientBlue READ buttonGradientBlue CONSTANT)
    Q_PROPERTY(tavix::ThemeGradient buttonGradientPrimary READ buttonGradientPrimary CONSTANT)
    Q_PROPERTY(tavix::ThemeGradient buttonGradientSecondary READ buttonGradientSecondary CONSTANT)
    Q_PROPERTY(tavix::ThemeGradient connectButtonLinearGradient READ connectButtonLinearGradient CONSTANT)
    Q_PROPERTY(tavix::ThemeGradient connectButtonCircleGradient READ connectButtonCircleGradient CONSTANT)
    Q_PROPERTY(tavix::ThemeGradient circleGradient READ circleGradient CONSTANT)
    Q_PROPERTY(tavix::ThemeGradient mainBackgroundLinearGradient READ mainBackgroundLinearGradient CONSTANT)
    Q_PROPERTY(tavix::TextStyle title40Bold READ title40Bold CONSTANT)
    Q_PROPERTY(tavix::TextStyle title28Bold READ title28Bold CONSTANT)
    Q_PROPERTY(tavix::TextStyle title22ExtraBold READ title22ExtraBold CONSTANT)
    Q_PROPERTY(tavix::TextStyle title20Bold READ title20Bold CONSTANT)
    Q_PROPERTY(tavix::TextStyle title18SemiBold READ title18SemiBold CONSTANT)
    Q_PROPERTY(tavix::TextStyle title16Bold READ title16Bold CONSTANT)
    Q_PROPERTY(tavix::TextStyle title16SemiBold READ title16SemiBold CONSTANT)
    Q_PROPERTY(tavix::TextStyle headline19Medium READ headline19Medium CONSTANT)
    Q_PROPERTY(tavix::TextStyle headline18Bold READ headline18Bold CONSTANT)
    Q_PROPERTY(tavix::TextStyle headline16Medium READ headline16Medium CONSTANT)
    Q_PROPERTY(tavix::TextStyle headline14Medium READ headline14Medium CONSTANT)
    Q_PROPERTY(tavix::TextStyle headline12Medium READ headline12Medium CONSTANT)
    Q_PROPERTY(tavix::TextStyle headline11Bold READ headline11Bold CONSTANT)
    Q_PROPERTY(tavix::TextStyle headline11SemiBold READ headline11SemiBold CONSTANT)
    Q_PROPERTY(tavix::TextStyle headline11Medium READ headline11Medium CONSTANT)
    Q_PROPERTY(tavix::TextStyle headline11Regular READ headline11Regular CONSTANT)
    Q_PROPERTY(tavix::TextStyle headline8Medium READ headline8Medium CONSTANT)
    Q_PROPERTY(tavix::TextStyle body16Regular READ body16Regular CONSTANT)
    Q_PROPERTY(tavix::TextStyle body14Bold READ body14Bold CONSTANT)
    Q_PROPERTY(tavix::TextStyle body14SemiBold READ body14SemiBold CONSTANT)
    Q_PROPERTY(tavix::TextStyle body14Medium READ body14Medium CONSTANT)
    Q_PROPERTY(tavix::TextStyle body14Regular READ body14Regular CONSTANT)
    Q_PROPERTY(tavix::TextStyle body13Bold READ body13Bold CONSTANT)
    Q_PROPERTY(tavix::TextStyle body13SemiBold READ body13SemiBold CONSTANT)
    Q_PROPERTY(tavix::TextStyle body12Bold READ body12Bold CONSTANT)
    Q_PROPERTY(tavix::TextStyle body12Medium READ body12Medium CONSTANT)
    Q_PROPERTY(tavix::TextStyle caption12Bold READ caption12Bold CONSTANT)
    Q_PROPERTY(tavix::TextStyle caption12Semibold READ caption12Semibold CONSTANT)
    Q_PROPERTY(tavix::TextStyle caption12Medium READ caption12Medium CONSTANT)
    Q_PROPERTY(tavix::TextStyle caption10Regular READ caption10Regular CONSTANT)
    Q_PROPERTY(QColor colorWhite READ colorWhitePrimary CONSTANT)
    Q_PROPERTY(QColor colorBlack READ colorBlackPrimary CONSTANT)
    Q_PROPERTY(tavix::TextStyle navigationBarItemText READ navigationBarItemText CONSTANT)
    Q_PROPERTY(QColor hoverColor READ hoverColor CONSTANT)
    Q_PROPERTY(QColor barrierColor READ barrierColor CONSTANT)

public:
    using Token = TypographyConfig::TypographyToken;

    // Used for styles built by textStyle(). The name only requests the family: if the font is not
    // available, Qt substitutes another.
    static inline const QString fontFamily = QStringLiteral("Montserrat");
    // Applied by navigationBarItemText alone, on top of a style first made with fontFamily.
    static inline const QString navigationFontFamily = QStringLiteral("Source Sans Pro");

    // The brightness has no default value, and that matters: with a default constructor available,
    // QML would build the singleton with it and pass over create().
    explicit UIThemes(Brightness brightness, QObject* parent = nullptr);

    // The accessor for a view under the given toolkit theme.
    static std::unique_ptr<UIThemes> of(const AppTheme& theme);
    // Light and dark name the application's two theme slots, not two looks; the brightness inside
    // the returned theme decides which palette is read.
    static AppTheme lightTheme();
    static AppTheme darkTheme();
    // QML recognises the singleton factory by this name and signature, so neither can change
    // without breaking the registration.
    static UIThemes* create(QQmlEngine*, QJSEngine*);

    // Tells which palette the accessors read. It is not a property, so QML cannot see it.
    Brightness brightness() const { return m_brightness; }

    // Colour accessors return by value, so changing a returned colour affects neither the palette
    // nor other views. To add one for QML, declare it here, define it through c() and add a
    // matching Q_PROPERTY; without the property only C++ can read it.
    QColor blueText() const;
    // Some accessors are a second name for the same palette entry, as here with blueText. Use the
    // name that fits the role, so that one role can later be given its own colour without touching
    // the other.
    QColor activeSwitchColor() const;
    QColor blueGrey() const;
    QColor buttonPrimaryBackgroundIcon() const;
    QColor buttonBackgroundDisable() const;
    QColor circleGradientStart() const;
    QColor circleGradientEnd() const;
    QColor connectionHistoryPeriodRangeColor() const;
    QColor connectionHistoryPeriodSelectedColor() const;
    QColor connectionHistoryPeriodTextColor() const;
    QColor connectionHistoryProblemColor() const;
    QColor connectionHistorySuccessColor() const;
    QColor darkBlue() const;
    QColor dividerColor() const;
    QColor extraDarkBlue() const;
    QColor greenLightColor() const;
    QColor greyLightColor() const;
    QColor greyTextColor() const;
    QColor hintTextColor() const;
    QColor inactiveSwitchColor() const;
    QColor navigationBarSelectedItemColor() const;
    QColor optionButtonIconGradientStart() const;
    QColor optionButtonIconGradientEnd() const;
    // A single flat colour; the pair after it holds the ends of a gradient that the view has to
    // put together itself.
    QColor pendingBackgroundColor() const;
    QColor pendingLinearGradientStart() const;
    QColor pendingLinearGradientEnd() const;
    QColor redAccentColor() const;
    QColor redDarkColor() const;
    QColor textColorDeactivedState() const;
    QColor secondaryIconColor() const;
    QColor textBlack() const;
    QColor textColorActiveState() const;
    QColor textColorPendingState() const;
    QColor textFieldBlack() const;
    QColor textFieldHintGrey() const;
    QColor trackScrollbar() const;
    QColor trafficProgressColor() const;
    QColor trafficProgressBackgroundColor() const;
    // This one and the two greeting circle colours set their own alpha, so they are see-through
    // and their final look depends on what lies beneath.
    QColor inactiveText() const;
    QColor greetingCircleAccent() const;
    QColor greetingCircleBackground() const;
    // Gradients are returned in box fractions and fit any size; C++ painters turn them into pixels
    // with ThemeGradient::toLinearGradient.
    ThemeGradient buttonGradientBlue() const;
    ThemeGradient buttonGradientPrimary() const;
    ThemeGradient buttonGradientSecondary() const;
    // The only gradient here whose stops do not span the whole line: they are 0 and 0.75.
    ThemeGradient connectButtonLinearGradient() const;
    ThemeGradient connectButtonCircleGradient() const;
    ThemeGradient circleGradient() const;
    ThemeGradient mainBackgroundLinearGradient() const;
    // The styles carry font family, weight and size, but no line height or colour. Those are added
    // with withLineHeight and withColor, each of which returns a new style. Not every token has an
    // accessor: title32Bold, for one, is reached through textStyle().
    TextStyle title40Bold() const;
    TextStyle title28Bold() const;
    TextStyle title22ExtraBold() const;
    TextStyle title20Bold() const;
    TextStyle title18SemiBold() const;
    TextStyle title16Bold() const;
    TextStyle title16SemiBold() const;
    TextStyle headline19Medium() const;
    TextStyle headline18Bold() const;
    TextStyle headline16Medium() const;
    TextStyle headline14Medium() const;
    TextStyle headline12Medium() const;
    TextStyle headline11Bold() const;
    TextStyle headline11SemiBold() const;
    TextStyle headline11Medium() const;
    TextStyle headline11Regular() const;
    TextStyle headline8Medium() const;
    TextStyle body16Regular() const;
    TextStyle body14Bold() const;
    TextStyle body14SemiBold() const;
    TextStyle body14Medium() const;
    TextStyle body14Regular() const;
    TextStyle body13Bold() const;
    TextStyle body13SemiBold() const;
    TextStyle body12Bold() const;
    TextStyle body12Medium() const;
    TextStyle caption12Bold() const;
    TextStyle caption12Semibold() const;
    TextStyle caption12Medium() const;
    TextStyle caption10Regular() const;
    // The primary is opaque white, while the shades come from the palette. The QML property of the
    // same name returns just the primary.
    ColorSwatch colorWhite() const;
    ColorSwatch colorBlack() const;
    // Unlike the plain styles above, this one comes with a line height of 15 pixels and the
    // navigation font.
    TextStyle navigationBarItemText() const;
    // The hover tint of every tappable control that is given none: white at 8 %, laid over the
    // control's own pixels only.
    QColor hoverColor() const;
    // The modal barrier under every dialog: black at 54 %, so the page behind always darkens.
    QColor barrierColor() const;

    // A style in "Montserrat" of the given weight and the token's size; nothing else set.
    TextStyle textStyle(int weight, Token token) const;
    // Only this overload is invokable, so QML passes the token as text, for example textStyle(700,
    // "title32Bold"). An unknown name returns a default style and logs a warning.
    Q_INVOKABLE tavix::TextStyle textStyle(int weight, const QString& token) const;
    // The height is in pixels, not a multiple of the font size. The style passed in is not
    // modified, so the result has to be used.
    Q_INVOKABLE tavix::TextStyle withLineHeight(const tavix::TextStyle& style, double lineHeightPx) const;
    // Calls can be nested, as each takes a style and returns one:
    // withColor(withLineHeight(body14Medium, 20), blueText).
    Q_INVOKABLE tavix::TextStyle withColor(tavix::TextStyle style, const QColor& color) const;
    // Gives QML access to the shades, since ColorSwatch has no meta-object of its own. A number
    // outside the list, such as 150, returns an invalid colour. Each call builds the whole swatch
    // and then picks one entry.
    Q_INVOKABLE QColor colorWhiteShade(int shade) const { return colorWhite().shade(shade); }
    Q_INVOKABLE QColor colorBlackShade(int shade) const { return colorBlack().shade(shade); }

private:
    using Member = QColor ColorsModeInterface::*;

    // The member pointer is checked by the compiler, so a palette entry that is renamed or removed
    // fails the build and not a lookup at run time.
    QColor c(Member member) const;
    // The stops are taken by value and moved into the result. Two are expected, one for each
    // colour, because ThemeGradient paints with the first two.
    ThemeGradient gradient(Member from, Member to, QPointF start, QPointF end, QList<double> stops) const;
    // Exists as the READ function of the colorWhite property, which needs a plain colour where
    // colorWhite() returns a swatch.
    QColor colorWhitePrimary() const { return colorWhite().primary(); }
    QColor colorBlackPrimary() const { return colorBlack().primary(); }

    // Set once by the constructor. Making it changeable would also mean giving the CONSTANT
    // properties a notify signal, or QML bindings would keep showing the old colours.
    Brightness m_brightness;
};

}  // namespace tavix
