/*
 * Lays out a short text with the password mark in the bundled text families and weights, then
 * inspects the glyph runs Qt chose, to show that the mark comes from the fallback font and has a
 * real glyph there.
 */
#include "tavix_app/resources/app_fonts.h"

#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace tavix {
namespace {

// Obscured fields show "⦁", which the text families lack: without a fallback that has it, a
// password shows as a row of empty boxes.
TEST(AppFonts, ThePasswordMarkIsDrawnFromABundledFontInEveryTextFamily)
{
    AppFonts::load();
    const struct {
        const char* family;
        int weight;
    } cases[] = {{"Montserrat", 400}, {"Montserrat", 500}, {"Montserrat", 600}, {"Montserrat", 700},
                 {"Source Sans Pro", 400}};
    for (const auto& c : cases) {
        QFont font(QString::fromLatin1(c.family));
        font.setWeight(QFont::Weight(c.weight));
        font.setPixelSize(12);
        // The letter and the marks need different fonts, so the layout must split into runs: "a"
        // in the text family, the marks in the fallback.
        QTextLayout layout(QStringLiteral("a⦁⦁"), font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QStringList families;
        for (const QGlyphRun& run : layout.glyphRuns()) {
            families << run.rawFont().familyName();
            if (run.rawFont().familyName() == AppFonts::passwordMarkFamily) {
                for (const quint32 glyph : run.glyphIndexes()) {
                    // Glyph index 0 is a font's missing-glyph box, so the family name alone would
                    // not prove that the mark is drawn.
                    EXPECT_NE(glyph, 0U) << c.family << " " << c.weight;
                }
            }
        }
        EXPECT_TRUE(families.contains(QString::fromLatin1(c.family))) << c.family << " " << c.weight;
        EXPECT_TRUE(families.contains(AppFonts::passwordMarkFamily))
            << c.family << " " << c.weight << ": " << families.join(u',').toStdString();
    }
}

}  // namespace
}  // namespace tavix
