// A stand-in application module: shows a root view, calls the "echo" plugin and answers its events.
#include "engine/include/veltra/engine.h"

namespace {

QCoro::Task<> talkToPlugin(veltra::MethodChannel channel, QStringList arguments)
{
    // Method names are built outside co_await: GCC 12 miscompiles string literals there.
    const QString argumentsMethod = QStringLiteral("arguments");
    const QString pingMethod = QStringLiteral("ping");
    const QString replyMethod = QStringLiteral("gotReply");
    co_await channel.invokeMethod(argumentsMethod, arguments);
    const QVariant reply = co_await channel.invokeMethod(pingMethod, QString::fromLatin1("from module"));
    co_await channel.invokeMethod(replyMethod, reply);
}

QCoro::Task<> reportEvent(veltra::MethodChannel channel, QString event, QVariant arguments)
{
    const QString method = QStringLiteral("gotEvent");
    const QVariantList report{event, arguments};
    co_await channel.invokeMethod(method, report);
}

}  // namespace

extern "C" VELTRA_EXPORT void veltra_app_main()
{
    auto* engine = veltra::Engine::instance();
    engine->runApp(QUrl(QStringLiteral("qrc:/fixture/FixtureRoot.qml")));
    const auto channel = engine->channel(QStringLiteral("echo"));
    channel.addEventListener(engine, [channel](const QString& event, const QVariant& arguments) {
        reportEvent(channel, event, arguments);
    });
    talkToPlugin(channel, engine->entrypointArguments());
}
