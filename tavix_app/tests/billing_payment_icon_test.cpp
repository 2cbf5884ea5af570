// Payment icons: the style rules written onto their elements, and one download per address for
// the life of the process, against the stand-in service over loopback HTTPS.
#include "tavix_app/app/billing/billing_payment_icon_state.h"
#include "tavix_app/app/billing/svg_style_inlining.h"

#include "tavix_app/testing/remote_picture_fixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tavix {
namespace {

// The name becomes the suffix of the generated test name, so it has to be unique and made of
// letters, digits or underscores.
struct InliningCase {
    const char* name;
    QString input;
    QString expected;
};

class SvgStyleInliningTest : public ::testing::TestWithParam<InliningCase> {};

TEST_P(SvgStyleInliningTest, RewritesClassRulesIntoAttributes)
{
    EXPECT_EQ(SvgStyleInlining::inlineSvgStyles(GetParam().input), GetParam().expected);
}

// Serves as both input and expected output: without a style block the text must come back
// unchanged.
const QString plain = QStringLiteral(R"(<svg><path class="a" d="M0"/></svg>)");

INSTANTIATE_TEST_SUITE_P(
    Cases, SvgStyleInliningTest,
    ::testing::Values(
        InliningCase{"NoStyleBlock", plain, plain},
        InliningCase{"NoFillOrStrokeRuleKeepsTheBlock",
                     QStringLiteral(R"(<svg><style>.a{opacity:.5} rect{fill:red}</style><path class="a"/></svg>)"),
                     QStringLiteral(R"(<svg><style>.a{opacity:.5} rect{fill:red}</style><path class="a"/></svg>)")},
        InliningCase{"SelfClosingElementGetsBothInOrder",
                     QStringLiteral(R"(<svg><style>.a{fill:#f00;stroke:none}</style><path class="a" d="M0"/></svg>)"),
                     QStringLiteral(R"(<svg><path class="a" d="M0" fill="#f00" stroke="none" /></svg>)")},
        InliningCase{"OwnAttributeWins",
                     QStringLiteral(R"(<svg><style>.a{fill:red;stroke:blue}</style><path fill="green" class="a"/></svg>)"),
                     QStringLiteral(R"(<svg><path fill="green" class="a" stroke="blue" /></svg>)")},
        InliningCase{"FirstListedClassGivesTheFill",
                     QStringLiteral(R"(<svg><style>.a{fill:red}.b{fill:blue;stroke:black}</style><path class="a b"/></svg>)"),
                     QStringLiteral(R"(<svg><path class="a b" fill="red" stroke="black" /></svg>)")},
        InliningCase{"OpenElementStaysOpen",
                     QStringLiteral(R"(<svg><style>.g{stroke:#000}</style><g class='g'><path/></g></svg>)"),
                     QStringLiteral(R"(<svg><g class='g' stroke="#000"><path/></g></svg>)")},
        InliningCase{"OnlyTheClassBeforeTheBraceCounts",
                     QStringLiteral(R"(<svg><style>.a, .b{fill:red} .c .d{stroke:red}</style><i class="a"/><i class="b"/><i class="c"/><i class="d"/></svg>)"),
                     QStringLiteral(R"(<svg><i class="a"/><i class="b" fill="red" /><i class="c"/><i class="d" stroke="red" /></svg>)")},
        InliningCase{"LaterRuleReplacesTheWholeEntryAndLaterDeclarationWins",
                     QStringLiteral(R"(<svg><STYLE type="text/css">.a{fill:red;stroke:red} .a{FILL:blue;fill:navy}</STYLE><p class="a"/></svg>)"),
                     QStringLiteral(R"(<svg><p class="a" fill="navy" /></svg>)")}),
    [](const ::testing::TestParamInfo<InliningCase>& info) { return std::string(info.param.name); });

class BillingPaymentIconTest : public testing::RemotePictureFixture {
protected:
    // Returns at once when a picture or the fallback is already there, because waiting for a
    // signal that has already been emitted would only run into the timeout.
    static void waitForResult(BillingPaymentIconState& state)
    {
        if (state.isEmpty() && !state.isFallback()) {
            QSignalSpy finished(&state, &BillingPaymentIconState::resultChanged);
            // The wait runs the event loop, which lets the download progress, and ends with the
            // signal; ten seconds is just the upper limit. A failed assertion leaves this helper
            // only, and the calling test carries on.
            ASSERT_TRUE(finished.wait(10000));
        }
    }
};

TEST_F(BillingPaymentIconTest, TenIconsOfOneAddressSendOneRequestAndGetTheRecolouredPicture)
{
    // All ten icons ask before any of them is waited for, so the later ones have to join a
    // download that is still running.
    const QString address = url(QStringLiteral("/static/crypto.svg"));
    std::vector<std::unique_ptr<BillingPaymentIconState>> icons;
    for (int i = 0; i < 10; ++i) {
        icons.push_back(std::make_unique<BillingPaymentIconState>());
        icons.back()->setAddress(address);
        EXPECT_TRUE(icons.back()->isEmpty());  // nothing drawn while the download runs
    }
    // Only the first icon is waited for, yet the loop expects all ten to be filled, so one
    // finished download has to reach each waiting icon, not just the one that started it.
    waitForResult(*icons.front());
    for (const auto& icon : icons) {
        EXPECT_FALSE(icon->isEmpty());
        EXPECT_FALSE(icon->isFallback());
        // Matches raw attribute text: the colours must sit on the element itself, in fill, stroke
        // order, with the style block gone.
        EXPECT_TRUE(icon->svgData().contains(R"(class="coin" cx="12" cy="12" r="10" fill="#f59e0b" stroke="#7c2d12" />)"));
        EXPECT_FALSE(icon->svgData().contains("<style"));
    }
    // An icon drawn later reuses the finished download.
    BillingPaymentIconState later;
    later.setAddress(address);
    // There is no wait here, so the kept picture must be in place by the time setAddress returns.
    EXPECT_FALSE(later.isEmpty());
    EXPECT_EQ(transport->started, QStringList{address});
}

TEST_F(BillingPaymentIconTest, AMissingIconIsAskedOnceMoreAsItIsThenFallsBack)
{
    const QString address = url(QStringLiteral("/static/btc.svg"));
    BillingPaymentIconState first;
    first.setAddress(address);
    waitForResult(first);
    EXPECT_TRUE(first.isFallback());
    EXPECT_TRUE(first.svgData().isEmpty());

    BillingPaymentIconState second;
    second.setAddress(address);
    // Again no wait: the second icon must already show the fallback when setAddress returns, so a
    // failed address is remembered just as a finished one is.
    EXPECT_TRUE(second.isFallback());
    // The list covers both icons together: two starts of the same unchanged address in total.
    EXPECT_EQ(transport->started, (QStringList{address, address}));
}

// An empty address leaves the icon neither filled nor in fallback, the same pair of values that
// waitForResult takes for a download still running. Emptiness alone therefore doesn't mean
// failure.
TEST_F(BillingPaymentIconTest, NoIconTextRequestsNothing)
{
    BillingPaymentIconState icon;
    icon.setAddress(QString());
    EXPECT_TRUE(icon.isEmpty());
    EXPECT_FALSE(icon.isFallback());
    EXPECT_TRUE(transport->started.isEmpty());
}

}  // namespace
}  // namespace tavix
