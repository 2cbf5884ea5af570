/*
 * Checks that the QML module can be imported from a plain engine and that QML cannot fetch
 * anything from outside the program's own resources. The rule is first tested as a function over a
 * table of addresses, then in a running engine, where a rich text and a direct request both aim at
 * a local server that must see no connection. The running case depends on the engine set-up of
 * QmlPageHost and on the shared log buffer, through which a refused picture becomes visible.
 */
#include "shared/log/log_buffer.h"
#include "tavix_app/app/common_ui/local_only_network_access_factory.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/testing/qml_page_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavix;

TEST(QmlModule, ImportsFromTheStaticLibrary)
{
    QQmlEngine engine;
    tavix::registerQmlModule(engine);
    QQmlComponent component(&engine);
    // The address is only the base for relative names; the text compiled is the one given here.
    component.setData("import QtQuick\nimport Tavix\nItem {}\n", QUrl(QStringLiteral("qrc:/test.qml")));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> item(component.create());
    EXPECT_NE(item, nullptr);
}

TEST(QmlModule, LoadsOnlyTheProgramsOwnResources)
{
    QTemporaryDir bundle;
    QTemporaryDir outside;
    ASSERT_TRUE(bundle.isValid() && outside.isValid());
    for (const QString& path : {bundle.filePath("a.png"), outside.filePath("b.png")}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(outside.filePath("b.png"), bundle.filePath("link.png")));
    // The temporary directory may itself lie behind a symbolic link. The rule has to follow links
    // to refuse link.png, so it needs the resolved directory to recognise a.png as lying inside.
    const QString dir = QDir(bundle.path()).canonicalPath();
    // Two rows begin with the bundle's path and still lead out of it: the one with '..' climbs
    // into the sibling directory, and link.png points to a file outside. A plain comparison of
    // prefixes would allow both.
    const struct {
        QString url;
        bool allowed;
    } cases[] = {
        {"qrc:/Tavix/TavixVPN.qml", true},
        {QUrl::fromLocalFile(bundle.filePath("a.png")).toString(), true},
        {"https://x.example/t.png", false},
        {"http://127.0.0.1/t.png", false},
        {"ftp://x.example/t.png", false},
        {"//x.example/t.png", false},
        {QUrl::fromLocalFile(outside.filePath("b.png")).toString(), false},
        {QUrl::fromLocalFile(bundle.path() + "/../" + QDir(outside.path()).dirName() + "/b.png").toString(), false},
        {QUrl::fromLocalFile(bundle.filePath("link.png")).toString(), false},
        {QUrl::fromLocalFile(bundle.filePath("missing.png")).toString(), false},
        {"file://x.example/share/a.png", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalOnlyNetworkAccessFactory::allows(QUrl(c.url), dir), c.allowed) << c.url.toStdString();
    }
}

// A picture of a rich text asks the engine's network access, which must not reach the server.
TEST(QmlModule, RichTextFetchesNoRemotePicture)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/t.png").arg(server.serverPort());
    // A refusal logged by an earlier test in this process would satisfy the wait below at once.
    LogBuffer::instance().clear();

    tavix::testing::QmlPageHost host;  // the application's engine set-up, in a shown window
    QQuickItem* text = host.show(QStringLiteral("Text { textFormat: Text.RichText; "
                                                "text: \"<p>a<img src='%1' width=8 height=8>b</p>\" }")
                                     .arg(address)
                                     .toUtf8(),
                                 {}, {200, 100});
    ASSERT_NE(text, nullptr);
    auto refused = [] { return !LogBuffer::instance().snapshot(LocalOnlyNetworkAccessFactory::logName).isEmpty(); };
    // The wait ends on either outcome, so a picture that does reach the server fails the test
    // without using up the ten seconds. The connection is never accepted here, so it stays pending
    // for the checks that follow.
    EXPECT_TRUE(QTest::qWaitFor([&] { return refused() || server.hasPendingConnections(); }, 10000));
    EXPECT_TRUE(refused());
    EXPECT_FALSE(server.hasPendingConnections());

    // The engine's own manager refuses a plain request too, and says so in the reply.
    std::unique_ptr<QNetworkReply> reply(host.engine().networkAccessManager()->get(QNetworkRequest(QUrl(address))));
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
    EXPECT_EQ(reply->error(), QNetworkReply::ContentAccessDenied);
    EXPECT_FALSE(server.hasPendingConnections());
}
