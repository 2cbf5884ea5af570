/*
 * Checks the text helpers of the sign-in screens and the layout and HTML helpers of the first-run
 * screens. They are static functions that depend only on their arguments, so each test calls them
 * directly and most walk a table of inputs and expected results. The HTML checks also load the
 * output into a QTextDocument, to compare the text a reader would see as well as the markup.
 */
#include "tavix_app/app/auth/auth_text.h"
#include "tavix_app/app/auth/first_run_layout.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using namespace tavix;

namespace {

// Whitespace goes from the middle as well as from the ends, and Unicode spaces count too. Input
// made only of spaces becomes empty.
TEST(AuthTextTest, EmailTakesNoWhitespace)
{
    const struct {
        QString typed;
        QString kept;
    } cases[] = {
        {"user@mail.com", "user@mail.com"},
        {" user @ mail.com ", "user@mail.com"},
        {"user@\nmail.com\r\n", "user@mail.com"},
        {"\tuser@mail.com", "user@mail.com"},
        {QStringLiteral("user\u00A0@mail\u2003.com"), "user@mail.com"},  // pasted no-break and em spaces
        {"   ", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AuthText::withoutWhitespace(c.typed), c.kept) << c.typed.toStdString();
    }
}

// `showed` wins over the other two values: the label is then the plain reset text and the button
// is enabled, even at 42 seconds. Otherwise the button waits for `finished`, and until then the
// label is joined from its parts, as in "Send again" + "in" + 59 + "sec".
TEST(AuthTextTest, ResetButtonFollowsTheThreeFlags)
{
    const struct {
        bool showed;
        bool finished;
        int seconds;
        QString label;
        bool enabled;
    } cases[] = {
        {true, true, 59, "Reset password", true},
        {true, false, 42, "Reset password", true},  // cleared while counting
        {false, false, 59, "Send again in 59 sec", false},
        {false, false, 1, "Send again in 1 sec", false},
        {false, true, 0, "Send again", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AuthText::resetButtonLabel(c.showed, c.finished, c.seconds, "Reset password", "Send again", "in", "sec"),
                  c.label);
        EXPECT_EQ(AuthText::resetButtonEnabled(c.showed, c.finished), c.enabled) << c.label.toStdString();
    }
}

// The rows fit a logo height of a quarter of the available size, at most 150, with the width kept
// at 154/150 of the height. The notification side is three tenths, at most 200: 600 gives 180,
// while 1000 would give 300 and is cut to 200. Zero and negative space give 0.
TEST(FirstRunLayoutTest, ImagesKeepToTheirClamps)
{
    const struct {
        qreal available;
        qreal logoHeight;
        qreal logoWidth;
        qreal notificationSide;
    } cases[] = {
        {400, 100, 100 * 154.0 / 150, 120},
        {600, 150, 154, 180},
        {1000, 150, 154, 200},
        {0, 0, 0, 0},
        {-50, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const QSizeF logo = FirstRunLayout::logoElementSize(c.available);
        EXPECT_DOUBLE_EQ(logo.height(), c.logoHeight) << c.available;
        EXPECT_DOUBLE_EQ(logo.width(), c.logoWidth) << c.available;
        EXPECT_DOUBLE_EQ(FirstRunLayout::notificationImageSide(c.available), c.notificationSide) << c.available;
    }
    // 100 * 154 / 150 is about 102.67, which lies within 0.05 of 102.7.
    EXPECT_NEAR(FirstRunLayout::logoElementSize(400).width(), 102.7, 0.05);
}

// The pieces are plain text, so their quotes, angle brackets and ampersand must come out as
// entities, while the bold and link tags are added by the function. The link targets are the bare
// words "terms" and "privacy".
TEST(FirstRunLayoutTest, GreetingSentenceEscapesEveryPieceAndLinksBothDocuments)
{
    const QString sentence = FirstRunLayout::greetingSentence("By clicking", "Accept", "you confirm <all>.", "Terms of Use",
                                                              "&", "Privacy Policy");
    EXPECT_TRUE(sentence.startsWith("By clicking <b>&quot;Accept&quot;,</b> you confirm &lt;all&gt;. ")) << sentence.toStdString();
    EXPECT_TRUE(sentence.contains(R"(<a href="terms")")) << sentence.toStdString();
    EXPECT_TRUE(sentence.contains(R"(>Terms of Use</a> &amp; <a href="privacy")")) << sentence.toStdString();
    EXPECT_TRUE(sentence.endsWith(">Privacy Policy</a>."));
}

TEST(FirstRunLayoutTest, DocumentsKeepTheirTextButNothingRemote)
{
    // `kept` is the visible text; a document with nothing remote is shown as written.
    const struct {
        QString html;
        QString kept;
        // When true, the output must equal the input exactly, so a document with nothing remote is
        // not rewritten.
        bool asWritten;
    } cases[] = {
        {"<p>Terms</p>", "Terms", true},
        {R"(<img src="qrc:/assets/logo.png">Logo)", "Logo", true},
        {R"(<p>a<img src="https://x.example/t.png" width=1>b</p>)", "ab", false},
        {R"(<IMG SRC='//x.example/t.png'>c)", "c", false},
        {R"(<p>a<img src="&#104;ttps://x.example/t.png">b</p>)", "ab", false},
        {R"(<p>a<img src="&#x68;ttp://x.example/t.png">b</p>)", "ab", false},
        {R"(<p>a<img src="http&#58;//x.example/t.png">b</p>)", "ab", false},
        {R"(<p>a<img src=http://x.example/t.png>b</p>)", "ab", false},
        {R"(<table><tr><td background="http://x.example/b.png">d</td></tr></table>)", "d", false},
        {R"(<body background="&#104;ttp://x.example/b.png">e</body>)", "e", false},
        {R"x(<p style="background-image:url('https://x.example/b.png')">e</p>)x", "e", false},
        {R"x(<p><span style="background-image:url(https://x.example/b.png)">f</span></p>)x", "f", false},
        {R"(<html><head><link rel="stylesheet" type="text/css" href="https://x.example/s.css"></head><body><p>g</p></body></html>)",
         "g", false},
    };
    // Several rows spell a letter or the colon of the scheme as a character reference, which an
    // HTML parser resolves, so searching the raw text for "http" would not find them. Others leave
    // out quotes or the scheme, or place the address in a background, a style or a stylesheet
    // link.
    for (const auto& c : cases) {
        const QString shown = FirstRunLayout::localOnlyHtml(c.html);
        EXPECT_FALSE(shown.contains("x.example")) << c.html.toStdString() << " -> " << shown.toStdString();
        if (c.asWritten) {
            EXPECT_EQ(shown, c.html);
        }
        QTextDocument document;
        document.setHtml(shown);
        // Qt puts an object replacement character where an image stands. It is removed so that
        // only the visible text is compared.
        EXPECT_EQ(document.toPlainText().remove(QChar::ObjectReplacementCharacter).trimmed(), c.kept) << c.html.toStdString();
    }
    EXPECT_EQ(FirstRunLayout::localOnlyHtml(""), "");
}

}  // namespace
