/*
 * Checks the colours, gradients, text styles and size constants the interface draws with, and a
 * few small helper functions. The form factor lives in static state of AppPlatformConfig, so tests
 * that depend on it choose one with initForTesting before reading a theme or a constant. That
 * state outlives a test, which is why those that switch to phone put desktop back when they end.
 */
#include "tavix_app/resources/app_methods.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/resources/figma_text_style.h"
#include "tavix_app/resources/ui_themes.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

// Runs its tests once per form factor. The configuration is static, so TearDown returns it to
// desktop for whatever runs next in the same process.
class UIThemesTest : public ::testing::TestWithParam<AppFormFactor> {
protected:
    void SetUp() override { AppPlatformConfig::initForTesting(GetParam()); }
    void TearDown() override { AppPlatformConfig::initForTesting(AppFormFactor::desktop); }
};

TEST_P(UIThemesTest, TheActiveLightThemeReadsTheDarkPalette)
{
    const auto themes = UIThemes::of(UIThemes::lightTheme());
    // Desktop is held to a literal colour and phone to the dark palette's own entry. The literals
    // are ARGB, so the leading FF means opaque.
    const QColor expected = GetParam() == AppFormFactor::desktop ? QColor::fromRgba(0xFF606875)
                                                                  : AppPlatformConfig::darkModeColors().inactiveSwitchColor;
    EXPECT_EQ(themes->inactiveSwitchColor(), expected);
    // This is the light palette's value on desktop, so a light theme that began to read its own
    // palette would fail here.
    EXPECT_NE(themes->inactiveSwitchColor(), QColor::fromRgba(0xFFD9D9D9));
    // On phone the light palette starts this gradient at FFD9AE36, one step away in red and blue,
    // so the exact value tells the two palettes apart.
    EXPECT_EQ(themes->buttonGradientSecondary().from, QColor::fromRgba(0xFFD8AE35));
}

TEST_P(UIThemesTest, TextStylesTakeTheSizeFromTheTokenName)
{
    const auto themes = UIThemes::of(UIThemes::darkTheme());
    // The 40 in the token name becomes the pixel size, while 700 is passed separately and matches
    // QFont::Bold.
    const TextStyle title = themes->textStyle(700, TypographyConfig::TypographyToken::title40Bold);
    EXPECT_EQ(title.font.family(), QStringLiteral("Montserrat"));
    EXPECT_EQ(title.font.pixelSize(), 40);
    EXPECT_EQ(title.font.weight(), QFont::Bold);
    // A style taken straight from a token has no line height set.
    EXPECT_EQ(title.lineHeight, 0);
    EXPECT_EQ(themes->headline8Medium().font.pixelSize(), 8);
    EXPECT_EQ(themes->headline8Medium().font.weight(), QFont::Medium);
    EXPECT_EQ(themes->body13SemiBold().font.pixelSize(), 13);
    // Semibold in a style name corresponds to Qt's DemiBold, and Regular to Normal.
    EXPECT_EQ(themes->caption12Semibold().font.weight(), QFont::DemiBold);
    EXPECT_EQ(themes->title22ExtraBold().font.weight(), QFont::ExtraBold);
    EXPECT_EQ(themes->caption10Regular().font.weight(), QFont::Normal);
}

INSTANTIATE_TEST_SUITE_P(FormFactors, UIThemesTest, ::testing::Values(AppFormFactor::desktop, AppFormFactor::phone));

TEST(FigmaTextStyle, LineHeightIsRelativeToTheFontSize)
{
    AppPlatformConfig::initForTesting(AppFormFactor::desktop);
    const auto themes = UIThemes::of(UIThemes::lightTheme());
    const TextStyle style = FigmaTextStyle::withLineHeight(themes->headline11Regular(), 15);
    // height() is the ratio of line height to font size, here 15 / 11 or about 1.36, while
    // lineHeight keeps the 15 as given.
    EXPECT_DOUBLE_EQ(style.height(), 15.0 / 11.0);
    EXPECT_EQ(style.lineHeight, 15);

    // Without a font size there is nothing to divide by, so the style comes back unchanged and
    // does not even take the 15.
    const TextStyle sizeless;
    EXPECT_EQ(FigmaTextStyle::withLineHeight(sizeless, 15), sizeless);

    const TextStyle navigation = themes->navigationBarItemText();
    EXPECT_EQ(navigation.font.family(), QStringLiteral("Source Sans Pro"));
    EXPECT_EQ(navigation.font.pixelSize(), 11);
    // This style comes with its line height already set, unlike the token styles above.
    EXPECT_EQ(navigation.lineHeight, 15);
}

TEST(UIThemes, SwatchesDerivedColoursAndGradients)
{
    AppPlatformConfig::initForTesting(AppFormFactor::desktop);
    const auto themes = UIThemes::of(UIThemes::lightTheme());
    EXPECT_EQ(themes->colorWhite().shade(900), QColor(Qt::white));
    // The lower shades of white are the same colour with less alpha: 1A is 26 of 255, about 10
    // percent, and 80 is 128, about half.
    EXPECT_EQ(themes->colorWhite().shade(50), QColor::fromRgba(0x1AFFFFFF));
    EXPECT_EQ(themes->colorWhite().shade(400), QColor::fromRgba(0x80FFFFFF));
    EXPECT_EQ(themes->colorBlack().shade(900), QColor(Qt::black));
    // 450 is not a step of the swatch. It gives an invalid colour, with no blending and no nearest
    // match.
    EXPECT_FALSE(themes->colorWhite().shade(450).isValid());
    // 0.63 * 255 is 160.65, which rounds to an alpha of 161.
    EXPECT_EQ(themes->inactiveText().alpha(), qRound(0.63 * 255));
    EXPECT_EQ(themes->greetingCircleBackground().rgba(), 0x0DFFFFFFu);
    EXPECT_EQ(themes->redDarkColor(), QColor::fromRgba(0xFFFF0000));
    EXPECT_EQ(themes->textFieldHintGrey(), QColor::fromRgba(0xFF7C7F90));
    EXPECT_EQ(themes->connectionHistoryPeriodRangeColor(), QColor::fromRgba(0xFF434363));

    // Gradient points are fractions of the painted area with y growing downwards. The second stop
    // lies at 0.75, short of the end point.
    const ThemeGradient connect = themes->connectButtonLinearGradient();
    EXPECT_EQ(connect.start, QPointF(0, 1));  // bottom left
    EXPECT_EQ(connect.end, QPointF(1, 0));    // to top right
    EXPECT_EQ(connect.stops, (QList<double>{0.0, 0.75}));
    const ThemeGradient background = themes->mainBackgroundLinearGradient();
    EXPECT_EQ(background.start, QPointF(1, 0));
    EXPECT_EQ(background.end, QPointF(0, 1));
}

TEST(AppPlatformConfig, InitRunsOnceAndChoosesTheDesktopSets)
{
    AppPlatformConfig::initForTesting(AppFormFactor::desktop);
    AppPlatformConfig::init();  // already set: changes nothing
    EXPECT_TRUE(AppPlatformConfig::isDesktop());
    EXPECT_FALSE(AppPlatformConfig::isPhone());
    EXPECT_EQ(AppPlatformConfig::os(), AppOS::windows);
    EXPECT_EQ(AppPlatformConfig::buttonConstants().connectButtonRadius, 250);
    EXPECT_EQ(AppPlatformConfig::generalConstants().pageSidePadding, 24);
    EXPECT_EQ(AppPlatformConfig::settingsMenuConstants().selectedArrowIcon,
              QStringLiteral("assets/desktop_icons/bold_arrow_right.svg"));
    EXPECT_EQ(AppPlatformConfig::lightModeColors().inactiveSwitchColor, QColor::fromRgba(0xFFD9D9D9));

    // Unlike init(), this replaces a form factor that is already set, so one test can compare both
    // sets.
    AppPlatformConfig::initForTesting(AppFormFactor::phone);
    EXPECT_TRUE(AppPlatformConfig::isPhone());
    EXPECT_EQ(AppPlatformConfig::buttonConstants().connectButtonRadius, 198);
    EXPECT_EQ(AppPlatformConfig::generalConstants().pageSidePadding, 15);
    EXPECT_EQ(AppPlatformConfig::lightModeColors().orangeGradientStart, QColor::fromRgba(0xFFD9AE36));
    EXPECT_EQ(AppPlatformConfig::darkModeColors().orangeGradientStart, QColor::fromRgba(0xFFD8AE35));
    // A plain TEST has no TearDown, so desktop is put back by hand.
    AppPlatformConfig::initForTesting(AppFormFactor::desktop);
}

// EXPECT_DEATH matches its second argument against what the dying process wrote to stderr, so the
// message has to name the field that was read.
TEST(AppPlatformConfigDeathTest, AReadBeforeInitStopsWithTheFieldName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style runs this test alone in a fresh process, where nothing ran init.
    EXPECT_DEATH(AppPlatformConfig::buttonConstants(), "buttonConstants");
}

TEST(AppMethods, PasswordRule)
{
    // An empty key means the password is accepted. The lengths sit on both sides of each limit: 7
    // fails and 8 passes, 30 passes and 31 fails, and 0 has a message of its own.
    struct Case {
        int length;
        const char* key;
    };
    for (const Case& c : {Case{0, "emptyField"}, Case{7, "passwordError"}, Case{8, ""}, Case{30, ""},
                          Case{31, "passwordError"}}) {
        EXPECT_EQ(app_methods::validatePassword(QString(c.length, QLatin1Char('x'))), QLatin1String(c.key))
            << c.length;
    }
}

TEST(AppMethods, CurrencyCodeAndDesktopChapterSize)
{
    // Surrounding blanks are trimmed but the case is kept; a code with nothing left after trimming
    // falls back to EUR.
    EXPECT_EQ(app_methods::displayCurrencyCode(QStringLiteral("  usd ")), QStringLiteral("usd"));
    EXPECT_EQ(app_methods::displayCurrencyCode(QStringLiteral("   ")), QStringLiteral("EUR"));
    AppPlatformConfig::initForTesting(AppFormFactor::desktop);
    EXPECT_EQ(app_methods::fetchSizeChapterDesktop(QSizeF(1130, 700)), QSizeF(500, 650));
}

}  // namespace
}  // namespace tavix
