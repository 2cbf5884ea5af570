/*
 * Checks three parts of the image path: decoding SVG text from Base64, turning country codes into
 * flag sources, and rendering SVG resources to images with a circle cut, colour, gradient or tint.
 * Decoding and code checks compare plain values from tables. Rendering is checked by sampling
 * single pixels, so the chosen coordinates depend on the requested sizes and on the shape of the
 * drawn resource.
 */
#include "tavix_app/app/common_ui/asset_widget.h"
#include "tavix_app/app/common_ui/circle_flags.h"
#include "tavix_app/app/common_ui/svg_image_provider.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/resources/ui_themes.h"

#include <gtest/gtest.h>

namespace tavix {
namespace {

const QByteArray svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>";

TEST(AssetWidget, Base64Svg)
{
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    // The mark, blanks and line break before the element must be skipped when looking for the svg
    // tag, yet returned untouched in the result.
    const QByteArray bom = "\xEF\xBB\xBF  \n" + svg;
    struct Case {
        const char* name;
        QString text;
        std::optional<QByteArray> expected;
    };
    // The rejected inputs fail at different steps. In the malformed case C3 opens a two-byte UTF-8
    // sequence but 28 is no continuation byte. The oversized case is a valid SVG followed by
    // maxSvgBytes blanks, so nothing but its length can rule it out.
    const QList<Case> cases{
        {"plain", QString::fromLatin1(svg.toBase64()), svg},
        {"prefix in upper case, blanks around",
         QStringLiteral("  DATA:IMAGE/SVG+XML;BASE64,") + QString::fromLatin1(svg.toBase64()) + QStringLiteral(" \n"), svg},
        {"byte-order mark and blanks kept in the bytes", QString::fromLatin1(bom.toBase64()), bom},
        {"Base64 PNG", QString::fromLatin1(png.toBase64()), std::nullopt},
        {"not Base64", QStringLiteral("<svg>not base64</svg>"), std::nullopt},
        {"malformed UTF-8", QString::fromLatin1(QByteArray("<svg>\xC3\x28</svg>").toBase64()), std::nullopt},
        {"no svg element", QString::fromLatin1(QByteArray("<html></html>").toBase64()), std::nullopt},
        {"svg not followed by blank or >", QString::fromLatin1(QByteArray("<svgx/>").toBase64()), std::nullopt},
        {"empty", QString(), std::nullopt},
        {"over the size cap", QString::fromLatin1(QByteArray(svg + QByteArray(AssetWidget::maxSvgBytes, ' ')).toBase64()),
         std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AssetWidget::decodeBase64Svg(c.text), c.expected) << c.name;
    }
}

TEST(CircleFlags, CodesAreTrimmedAndLowerCasedAndUnknownOnesGiveTheGlobe)
{
    // Pins the size of the code set; adding or removing a flag means changing this number too.
    EXPECT_EQ(CircleFlags::codes().size(), 246);
    struct Case {
        const char* given;
        const char* expected;
    };
    // "gbr" must not be cut down to "gb": the whole trimmed text has to be a known code.
    for (const Case& c : {Case{" GB ", "gb"}, Case{"xk", "xk"}, Case{"xx", ""}, Case{" XX", ""}, Case{"", ""},
                          Case{"zz", ""}, Case{"gbr", ""}}) {
        EXPECT_EQ(CircleFlags::normalize(QLatin1String(c.given)), QLatin1String(c.expected)) << c.given;
    }
    AssetWidget* assets = AssetWidget::create(nullptr, nullptr);
    EXPECT_EQ(assets->flagSource(QStringLiteral("zz")), QString());
    // The raw code is normalized before it goes into the address, and circle=1 asks for the round
    // cut.
    EXPECT_EQ(assets->flagSource(QStringLiteral(" GB ")), QStringLiteral("image://svg/assets/flags/gb.svg?circle=1"));
    delete assets;
}

TEST(SvgImageProvider, FlagsAreCutToACircleWithSmoothEdges)
{
    SvgImageProvider::Paint paint;
    paint.circle = true;
    const QImage flag = SvgImageProvider::render(QStringLiteral("assets/flags/gb.svg"), paint, QSize(40, 40));
    ASSERT_EQ(flag.size(), QSize(40, 40));
    EXPECT_EQ(qAlpha(flag.pixel(0, 0)), 0);  // the square corner is cut away
    EXPECT_EQ(qAlpha(flag.pixel(20, 20)), 255);
    // Antialiased: the rim has partly covered pixels.
    bool partial = false;
    // The circle has radius 20 around (20, 20). Row 6 is about 13.5 above the centre, so the edge
    // crosses it near x = 5.2 and that pixel is partly covered. A hard-edged cut would give just 0
    // or 255 here.
    for (int x = 0; x < 40 && !partial; ++x) {
        const int a = qAlpha(flag.pixel(x, 6));
        partial = a > 0 && a < 255;
    }
    EXPECT_TRUE(partial);
}

TEST(SvgImageProvider, ColourGradientAndTintKeepTheShape)
{
    AppPlatformConfig::initForTesting(AppFormFactor::desktop);
    const QString path = QStringLiteral("assets/desktop_icons/user.svg");
    SvgImageProvider::Paint plain;
    const QImage natural = SvgImageProvider::render(path, plain, QSize());
    EXPECT_EQ(natural.size(), QSize(19, 24));
    // A zero width is derived from the natural proportions: 48 is twice the height of 24, so the
    // width becomes 2 * 19 = 38.
    EXPECT_EQ(SvgImageProvider::render(path, plain, QSize(0, 48)).size(), QSize(38, 48));
    // A missing resource gives a null image, not a blank one of the requested size.
    EXPECT_TRUE(SvgImageProvider::render(QStringLiteral("assets/none.svg"), plain, QSize(10, 10)).isNull());

    SvgImageProvider::Paint red;
    red.color = Qt::red;
    const QImage coloured = SvgImageProvider::render(path, red, QSize(19, 24));
    EXPECT_EQ(QColor::fromRgba(coloured.pixel(9, 6)), QColor(Qt::red));
    EXPECT_EQ(qAlpha(coloured.pixel(0, 0)), 0);  // outside the shape stays clear

    SvgImageProvider::Paint orange;
    orange.gradient = UIThemes::of(UIThemes::lightTheme())->buttonGradientSecondary();
    const QImage gradient = SvgImageProvider::render(path, orange, QSize(19, 24));
    // Two points in the same column differ, so the gradient changes down the image and is not one
    // flat colour.
    EXPECT_NE(gradient.pixel(9, 2), gradient.pixel(9, 22));
    EXPECT_EQ(qAlpha(gradient.pixel(0, 0)), 0);

    SvgImageProvider::Paint hovered = red;
    // White at alpha 0x80 is about half opaque, so green rises from 0 in pure red to roughly 128.
    // The bound of 100 leaves room for rounding.
    hovered.tint = QColor::fromRgba(0x80FFFFFF);
    const QImage tinted = SvgImageProvider::render(path, hovered, QSize(19, 24));
    EXPECT_GT(qGreen(tinted.pixel(9, 6)), 100);  // white laid over the red
    EXPECT_EQ(qAlpha(tinted.pixel(0, 0)), 0);     // but only over the drawn pixels
}

}  // namespace
}  // namespace tavix
