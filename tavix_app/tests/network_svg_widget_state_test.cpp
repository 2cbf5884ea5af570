// The network SVG load against the stand-in service over loopback HTTPS.
#include "tavix_app/app/common_ui/network_svg_widget_state.h"

#include "tavix_app/testing/remote_picture_fixture.h"

#include <QCoro/QCoroNetworkReply>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTest>

#include <gtest/gtest.h>

namespace tavix {
namespace {

// Mixes two clocks: requests travel over a real loopback connection and need the event loop to
// run, while the load's timeout follows the fixture's fake timers and moves only when a test
// advances them.
class NetworkSvgWidgetStateTest : public testing::RemotePictureFixture {
protected:
    // Waits for the load to end over the real network; the service answers at once.
    static void waitForResult(NetworkSvgWidgetState& state)
    {
        // A load that has already ended may have sent its signal before the spy existed, and
        // waiting for it would use up the full ten seconds. The ASSERT leaves only this helper, so
        // callers still check the state afterwards.
        if (state.isLoading()) {
            QSignalSpy finished(&state, &NetworkSvgWidgetState::resultChanged);
            ASSERT_TRUE(finished.wait(10000));
        }
    }
};

// Addresses are tried in list order until one yields an SVG. Here card.svg is the fifth entry but
// the third request, and crypto.svg behind it is never asked for.
TEST_F(NetworkSvgWidgetStateTest, TheFirstAddressGivingAnSvgWins)
{
    NetworkSvgWidgetState state;
    const QString card = url(QStringLiteral("/static/card.svg"));
    state.setAddresses({url(QStringLiteral("/static/unknown.svg")), url(QStringLiteral("/api/ping")),
                        QStringLiteral("http://127.0.0.1:1/static/card.svg"), QStringLiteral("not an address"), card,
                        url(QStringLiteral("/static/crypto.svg"))});
    EXPECT_TRUE(state.isLoading());
    EXPECT_TRUE(state.svgBytes().isEmpty());
    waitForResult(state);
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.svgBytes().startsWith("<svg"));
    EXPECT_TRUE(state.svgBytes().contains("#3b82f6"));
    // 404 and a JSON answer were tried, the plain-http and malformed addresses never sent.
    EXPECT_EQ(transport->started, (QStringList{url(QStringLiteral("/static/unknown.svg")),
                                               url(QStringLiteral("/api/ping")), card}));
}

// The list {a, b, a} leads to two requests, a and then b. Neither gives an SVG, so loading ends
// with empty bytes.
TEST_F(NetworkSvgWidgetStateTest, RepeatedAddressesAreTriedOnceAndNothingLeavesThePlaceholder)
{
    NetworkSvgWidgetState state;
    const QString a = url(QStringLiteral("/static/a.svg"));
    const QString b = url(QStringLiteral("/api/ping"));
    state.setAddresses({a, b, a});
    waitForResult(state);
    EXPECT_EQ(transport->started, (QStringList{a, b}));
    EXPECT_TRUE(state.svgBytes().isEmpty());
    EXPECT_FALSE(state.isLoading());
}

TEST_F(NetworkSvgWidgetStateTest, OnlyADifferentListRestarts)
{
    NetworkSvgWidgetState state;
    const QStringList list{url(QStringLiteral("/static/card.svg"))};
    state.setAddresses(list);
    waitForResult(state);
    // Setting an equal list again must neither start a load nor send a request, so the count of
    // started requests stays at 1.
    state.setAddresses(list);
    EXPECT_FALSE(state.isLoading());
    EXPECT_EQ(transport->started.size(), 1);

    state.setAddresses({url(QStringLiteral("/static/crypto.svg"))});
    EXPECT_TRUE(state.isLoading());
    waitForResult(state);
    // Content expected from the second picture, showing that the new list replaced the earlier
    // result.
    EXPECT_TRUE(state.svgBytes().contains("#f59e0b"));
    EXPECT_EQ(transport->started.size(), 2);
}

TEST_F(NetworkSvgWidgetStateTest, AHangingAddressTimesOutAfterFifteenSeconds)
{
    // This request only prepares the service and uses its own network manager, which has to accept
    // the service's certificate authority. It asks for /static/card.svg to hang, and the 201
    // confirms that before the load starts.
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(url(QStringLiteral("/control/faults"))));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(service->caPath()));
    request.setSslConfiguration(tls);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QNetworkReply* added = network.post(
        request, QJsonDocument(QJsonObject{{QStringLiteral("path"), QStringLiteral("/static/card.svg")},
                                           {QStringLiteral("hang"), true}})
                     .toJson());
    QSignalSpy addedDone(added, &QNetworkReply::finished);
    ASSERT_TRUE(addedDone.wait(10000));
    ASSERT_EQ(added->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 201);
    added->deleteLater();

    bool held = false;
    // Tells the test when the service is holding the request. Advancing the fake clock before then
    // could let the time run out on a request that had not yet arrived.
    service->setHeldListener([&held]() { held = true; });
    NetworkSvgWidgetState state;
    state.setAddresses({url(QStringLiteral("/static/card.svg"))});
    ASSERT_TRUE(QTest::qWaitFor([&held]() { return held; }, 10000));
    QCoreApplication::processEvents();

    // The limit is checked from both sides: still loading at 14999 ms, ended with no bytes at
    // 15000 ms.
    timers.advance(std::chrono::milliseconds(14999));
    EXPECT_TRUE(state.isLoading());
    timers.advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(state.isLoading());
    EXPECT_TRUE(state.svgBytes().isEmpty());
}

TEST_F(NetworkSvgWidgetStateTest, AResultAfterTheViewIsGoneIsDropped)
{
    auto state = std::make_unique<NetworkSvgWidgetState>();
    state->setAddresses({url(QStringLiteral("/static/card.svg"))});
    state.reset();  // the client is closed with the view; nothing may touch the state afterwards
    // These passes give events still queued for the destroyed state a chance to be delivered.
    // There is no expectation to check; the test fails only if handling them crashes.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

}  // namespace
}  // namespace tavix
