/*
 * Computes the colours, gradients and text styles handed to the views. A palette colour is named
 * by a member pointer and read by c(), which picks the palette from m_brightness; gradient() joins
 * two such colours with points and stops. A text style starts from a token, whose size comes from
 * TypographyConfig::resolve, while the accessor supplies the weight. Results are built on each
 * call, and the class's own state is just the brightness.
 */
#include "tavix_app/resources/ui_themes.h"

#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/resources/figma_text_style.h"

namespace tavix {

// Looks the number up in a fixed list whose positions match m_shades: 300 is at index 4, so it
// returns the fifth shade.
QColor ColorSwatch::shade(int shade) const
{
    // Not evenly spaced: 50 comes before 100, so the index cannot be computed by dividing the
    // number by 100.
    static constexpr std::array<int, 10> names{50, 100, 200, 300, 400, 500, 600, 700, 800, 900};
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == shade) {
            return m_shades[i];
        }
    }
    // An unlisted number such as 350 is not rounded to a neighbour; callers can test the result
    // with isValid().
    return {};
}

UIThemes::UIThemes(Brightness brightness, QObject* parent) : QObject(parent), m_brightness(brightness) {}

// Only the brightness is taken from the theme; its other contents have no influence on the
// accessor.
std::unique_ptr<UIThemes> UIThemes::of(const AppTheme& theme)
{
    return std::make_unique<UIThemes>(theme.brightness);
}

// Both theme functions return the default AppTheme, so a brightness taken from either one is the
// same.
AppTheme UIThemes::lightTheme()
{
    return AppTheme{};
}

AppTheme UIThemes::darkTheme()
{
    return AppTheme{};
}

// The engine arguments are unused. The object gets no parent here, since the QML engine takes
// ownership of a singleton returned by its factory.
UIThemes* UIThemes::create(QQmlEngine*, QJSEngine*)
{
    // The root view installs the light application theme, whose brightness is dark.
    return new UIThemes(lightTheme().brightness);
}

// Single point where the brightness selects a palette; the accessors that name a palette member
// come through here.
QColor UIThemes::c(Member member) const
{
    // Any brightness other than dark selects the light palette.
    const ColorsModeInterface& palette = m_brightness == Brightness::dark ? AppPlatformConfig::darkModeColors()
                                                                          : AppPlatformConfig::lightModeColors();
    // Applies the member pointer to the chosen palette, so one accessor works for both palettes
    // without naming either.
    return palette.*member;
}

// Both end colours go through c(), so they come from the same palette. The points are fractions of
// the painted box, and the stops pair up with from and to in that order.
ThemeGradient UIThemes::gradient(Member from, Member to, QPointF start, QPointF end, QList<double> stops) const
{
    return ThemeGradient{c(from), c(to), start, end, std::move(stops)};
}

QColor UIThemes::inactiveText() const
{
    QColor color = c(&ColorsModeInterface::inactiveText);
    // Replaces whatever alpha the palette colour had rather than multiplying it. The change is
    // made on a copy, so the palette itself keeps its value.
    color.setAlphaF(0.63f);
    return color;
}

QColor UIThemes::greetingCircleAccent() const
{
    // The primary white is a fixed opaque value, so this tint does not change with the palette.
    QColor color = colorWhite().primary();
    color.setAlphaF(0.10f);
    return color;
}

QColor UIThemes::greetingCircleBackground() const
{
    // Same base as greetingCircleAccent at half its opacity, 5 % against 10 %.
    QColor color = colorWhite().primary();
    color.setAlphaF(0.05f);
    return color;
}

ColorSwatch UIThemes::colorWhite() const
{
    using P = ColorsModeInterface;
    // The order must match the number list in ColorSwatch::shade: white10 answers to 50, white20
    // to 100, white60 to 500 and the full white to 900. Swapping two entries would compile and
    // silently give wrong shades.
    return ColorSwatch(QColor::fromRgba(0xFFFFFFFF),
                       {c(&P::white10), c(&P::white20), c(&P::white30), c(&P::white40), c(&P::white50), c(&P::white60),
                        c(&P::white70), c(&P::white80), c(&P::white90), c(&P::white)});
}

ColorSwatch UIThemes::colorBlack() const
{
    using P = ColorsModeInterface;
    // Same order as in colorWhite. The primary is a literal, while the shade for 900 is read from
    // the palette, so the two agree only as far as the palette does.
    return ColorSwatch(QColor::fromRgba(0xFF000000),
                       {c(&P::black10), c(&P::black20), c(&P::black30), c(&P::black40), c(&P::black50), c(&P::black60),
                        c(&P::black70), c(&P::black80), c(&P::black90), c(&P::black)});
}

TextStyle UIThemes::navigationBarItemText() const
{
    // Starts from the 11 pixel regular style, then replaces just the family, so size and weight
    // stay those of headline11Regular.
    TextStyle style = FigmaTextStyle::withLineHeight(headline11Regular(), 15);
    style.font.setFamily(navigationFontFamily);
    return style;
}

QColor UIThemes::hoverColor() const
{
    // The first byte is alpha: 0x14 is 20, and 20 / 255 is about 8 %.
    return QColor::fromRgba(0x14FFFFFF);
}

QColor UIThemes::barrierColor() const
{
    // Alpha 0x8A is 138, and 138 / 255 is about 54 %.
    return QColor::fromRgba(0x8A000000);
}

// The weight comes from the caller and not from the token: weight 400 with title40Bold gives a
// regular 40 pixel font. Line height stays 0 and the colour stays invalid, which mark them as
// unset.
TextStyle UIThemes::textStyle(int weight, Token token) const
{
    TextStyle style;
    style.font = QFont(fontFamily);
    style.font.setWeight(static_cast<QFont::Weight>(weight));
    // Pixel sizes are whole numbers in QFont, so a fractional size would be rounded to the nearest
    // one.
    style.font.setPixelSize(qRound(TypographyConfig::resolve(token).fontSize));
    return style;
}

// Entry for callers that know the token only as text. A misspelt name is logged and yields a
// default style without the Montserrat family, so the mistake shows on screen instead of stopping
// the view.
TextStyle UIThemes::textStyle(int weight, const QString& token) const
{
    Token value{};
    if (!TypographyConfig::tokenByName(token, &value)) {
        qWarning("UIThemes.textStyle: no text-style token %s", qPrintable(token));
        return {};
    }
    return textStyle(weight, value);
}

TextStyle UIThemes::withLineHeight(const TextStyle& style, double lineHeightPx) const
{
    return FigmaTextStyle::withLineHeight(style, lineHeightPx);
}

// Takes the style by value, so the caller's style, often a shared property value, stays as it was.
TextStyle UIThemes::withColor(TextStyle style, const QColor& color) const
{
    style.color = color;
    return style;
}

QColor UIThemes::blueText() const { return c(&ColorsModeInterface::blueText); }
// Reads the same palette member as blueText, so changing that palette entry recolours both.
QColor UIThemes::activeSwitchColor() const { return c(&ColorsModeInterface::blueText); }
QColor UIThemes::blueGrey() const { return c(&ColorsModeInterface::blueGrey); }
QColor UIThemes::buttonPrimaryBackgroundIcon() const { return c(&ColorsModeInterface::backgroundPrimaryIconButton); }
QColor UIThemes::buttonBackgroundDisable() const { return c(&ColorsModeInterface::greyExtraLight); }
QColor UIThemes::circleGradientStart() const { return c(&ColorsModeInterface::circleGradientStart); }
QColor UIThemes::circleGradientEnd() const { return c(&ColorsModeInterface::circleGradientEnd); }
QColor UIThemes::connectionHistoryPeriodRangeColor() const { return c(&ColorsModeInterface::connectionHistoryPeriodRange); }
QColor UIThemes::connectionHistoryPeriodSelectedColor() const { return c(&ColorsModeInterface::connectionHistoryPeriodSelected); }
QColor UIThemes::connectionHistoryPeriodTextColor() const { return c(&ColorsModeInterface::connectionHistoryPeriodText); }
QColor UIThemes::connectionHistoryProblemColor() const { return c(&ColorsModeInterface::connectionHistoryProblem); }
QColor UIThemes::connectionHistorySuccessColor() const { return c(&ColorsModeInterface::connectionHistorySuccess); }
QColor UIThemes::darkBlue() const { return c(&ColorsModeInterface::darkBlue); }
QColor UIThemes::dividerColor() const { return c(&ColorsModeInterface::divider); }
QColor UIThemes::extraDarkBlue() const { return c(&ColorsModeInterface::extraDarkBlue); }
QColor UIThemes::greenLightColor() const { return c(&ColorsModeInterface::greenLight); }
QColor UIThemes::greyLightColor() const { return c(&ColorsModeInterface::greyLight); }
QColor UIThemes::greyTextColor() const { return c(&ColorsModeInterface::greyTextColor); }
QColor UIThemes::hintTextColor() const { return c(&ColorsModeInterface::hintTextColor); }
QColor UIThemes::inactiveSwitchColor() const { return c(&ColorsModeInterface::inactiveSwitchColor); }
QColor UIThemes::navigationBarSelectedItemColor() const { return c(&ColorsModeInterface::navigationBarSelectedItem); }
// This and the next accessor expose the two colours of buttonGradientBlue separately, for places
// that need them one at a time.
QColor UIThemes::optionButtonIconGradientStart() const { return c(&ColorsModeInterface::blueGradientStart); }
QColor UIThemes::optionButtonIconGradientEnd() const { return c(&ColorsModeInterface::blueGradientEnd); }
// Also the end colour of connectButtonLinearGradient, so the two change together.
QColor UIThemes::pendingBackgroundColor() const { return c(&ColorsModeInterface::deactiveLinearGradientEnd); }
// These two are the colours of mainBackgroundLinearGradient as well.
QColor UIThemes::pendingLinearGradientStart() const { return c(&ColorsModeInterface::bgGradientStart); }
QColor UIThemes::pendingLinearGradientEnd() const { return c(&ColorsModeInterface::bgGradientEnd); }
QColor UIThemes::redAccentColor() const { return c(&ColorsModeInterface::redAccent); }
// Shares plainRed with textColorDeactivedState.
QColor UIThemes::redDarkColor() const { return c(&ColorsModeInterface::plainRed); }
QColor UIThemes::textColorDeactivedState() const { return c(&ColorsModeInterface::plainRed); }
QColor UIThemes::secondaryIconColor() const { return c(&ColorsModeInterface::secondaryIconColor); }
QColor UIThemes::textBlack() const { return c(&ColorsModeInterface::textBlack); }
QColor UIThemes::textColorActiveState() const { return c(&ColorsModeInterface::greenDark); }
QColor UIThemes::textColorPendingState() const { return c(&ColorsModeInterface::yellow); }
QColor UIThemes::textFieldBlack() const { return c(&ColorsModeInterface::textFieldBlack); }
QColor UIThemes::textFieldHintGrey() const { return c(&ColorsModeInterface::textFieldHintGrey); }
QColor UIThemes::trackScrollbar() const { return c(&ColorsModeInterface::purple); }
QColor UIThemes::trafficProgressColor() const { return c(&ColorsModeInterface::trafficProgress); }
QColor UIThemes::trafficProgressBackgroundColor() const { return c(&ColorsModeInterface::trafficProgressBackground); }
// The three button gradients run straight down the middle of the box, from the top edge to the
// bottom edge, with the first colour on top.
ThemeGradient UIThemes::buttonGradientBlue() const { return gradient(&ColorsModeInterface::blueGradientStart, &ColorsModeInterface::blueGradientEnd, {0.5, 0}, {0.5, 1}, {0.0, 1.0}); }
ThemeGradient UIThemes::buttonGradientPrimary() const { return gradient(&ColorsModeInterface::greenGradientStart, &ColorsModeInterface::greenGradientEnd, {0.5, 0}, {0.5, 1}, {0.0, 1.0}); }
ThemeGradient UIThemes::buttonGradientSecondary() const { return gradient(&ColorsModeInterface::orangeGradientStart, &ColorsModeInterface::orangeGradientEnd, {0.5, 0}, {0.5, 1}, {0.0, 1.0}); }
// Runs from the bottom left corner to the top right. The second colour is reached at three
// quarters of the way, and the clamped spread keeps the last quarter in that colour.
ThemeGradient UIThemes::connectButtonLinearGradient() const { return gradient(&ColorsModeInterface::deactiveLinearGradientStart, &ColorsModeInterface::deactiveLinearGradientEnd, {0, 1}, {1, 0}, {0.0, 0.75}); }
// Same colours as circleGradient but another direction: this one starts at the top left, that one
// at the bottom left.
ThemeGradient UIThemes::connectButtonCircleGradient() const { return gradient(&ColorsModeInterface::circleGradientStart, &ColorsModeInterface::circleGradientEnd, {0, 0}, {1, 1}, {0.0, 1.0}); }
ThemeGradient UIThemes::circleGradient() const { return gradient(&ColorsModeInterface::circleGradientStart, &ColorsModeInterface::circleGradientEnd, {0, 1}, {1, 0}, {0.0, 1.0}); }
// Starts in the top right corner and ends in the bottom left.
ThemeGradient UIThemes::mainBackgroundLinearGradient() const { return gradient(&ColorsModeInterface::bgGradientStart, &ColorsModeInterface::bgGradientEnd, {1, 0}, {0, 1}, {0.0, 1.0}); }
// In the styles below the weight is written by hand and has to agree with the word in the token's
// name: Regular 400, Medium 500, SemiBold 600, Bold 700, ExtraBold 800. The token itself
// contributes only the size.
TextStyle UIThemes::title40Bold() const { return textStyle(700, Token::title40Bold); }
TextStyle UIThemes::title28Bold() const { return textStyle(700, Token::title28Bold); }
TextStyle UIThemes::title22ExtraBold() const { return textStyle(800, Token::title22ExtraBold); }
TextStyle UIThemes::title20Bold() const { return textStyle(700, Token::title20Bold); }
TextStyle UIThemes::title18SemiBold() const { return textStyle(600, Token::title18SemiBold); }
TextStyle UIThemes::title16Bold() const { return textStyle(700, Token::title16Bold); }
TextStyle UIThemes::title16SemiBold() const { return textStyle(600, Token::title16SemiBold); }
TextStyle UIThemes::headline19Medium() const { return textStyle(500, Token::headline19Medium); }
TextStyle UIThemes::headline18Bold() const { return textStyle(700, Token::headline18Bold); }
TextStyle UIThemes::headline16Medium() const { return textStyle(500, Token::headline16Medium); }
TextStyle UIThemes::headline14Medium() const { return textStyle(500, Token::headline14Medium); }
TextStyle UIThemes::headline12Medium() const { return textStyle(500, Token::headline12Medium); }
TextStyle UIThemes::headline11Bold() const { return textStyle(700, Token::headline11Bold); }
TextStyle UIThemes::headline11SemiBold() const { return textStyle(600, Token::headline11SemiBold); }
TextStyle UIThemes::headline11Medium() const { return textStyle(500, Token::headline11Medium); }
TextStyle UIThemes::headline11Regular() const { return textStyle(400, Token::headline11Regular); }
TextStyle UIThemes::headline8Medium() const { return textStyle(500, Token::headline8Medium); }
TextStyle UIThemes::body16Regular() const { return textStyle(400, Token::body16Regular); }
TextStyle UIThemes::body14Bold() const { return textStyle(700, Token::body14Bold); }
TextStyle UIThemes::body14SemiBold() const { return textStyle(600, Token::body14SemiBold); }
TextStyle UIThemes::body14Medium() const { return textStyle(500, Token::body14Medium); }
TextStyle UIThemes::body14Regular() const { return textStyle(400, Token::body14Regular); }
TextStyle UIThemes::body13Bold() const { return textStyle(700, Token::body13Bold); }
TextStyle UIThemes::body13SemiBold() const { return textStyle(600, Token::body13SemiBold); }
TextStyle UIThemes::body12Bold() const { return textStyle(700, Token::body12Bold); }
TextStyle UIThemes::body12Medium() const { return textStyle(500, Token::body12Medium); }
TextStyle UIThemes::caption12Bold() const { return textStyle(700, Token::caption12Bold); }
// The token is spelt with a small b, unlike the SemiBold ones; a lookup by name has to use this
// spelling.
TextStyle UIThemes::caption12Semibold() const { return textStyle(600, Token::caption12Semibold); }
TextStyle UIThemes::caption12Medium() const { return textStyle(500, Token::caption12Medium); }
TextStyle UIThemes::caption10Regular() const { return textStyle(400, Token::caption10Regular); }
}  // namespace tavix
