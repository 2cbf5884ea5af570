#include "tavix_app/bootstrap.h"

#include "engine/include/veltra/engine.h"
#include "shared/async/guarded_call.h"
#include "tavix_app/qml_module.h"

#include "tavix/build_settings.h"
#include "tavix_app/app/logic/crash_reporter.h"
#include "tavix_app/app/logic/network_crash_report_sender.h"
#include "tavix_app/app/logic/sentry_crash_reporter.h"
#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "shared/async/clock.h"
#include "shared/config/service_locator.h"

#include <QCoreApplication>
#include <QQmlEngine>
#include <QUrl>

#include <exception>

namespace tavix {

void bootstrap()
{
    auto* engine = veltra::Engine::instance();
    if (auto* qml = engine->qmlEngine()) {
        registerQmlModule(*qml);
    }
    engine->runApp(QUrl(QStringLiteral("qrc:/tavix/PlaceholderRootView.qml")));
}

void _reportLogError(std::shared_ptr<CrashReporter> reporter, const QString& error,
                     const std::optional<StackTrace>& stack, const std::optional<QString>& reason, bool fatal)
{
    auto* app = QCoreApplication::instance();
    if (reporter == nullptr || app == nullptr) {
        return;
    }
    QMetaObject::invokeMethod(
        app, [reporter = std::move(reporter), error, stack, reason, fatal]() { reporter->captureException(error, stack, reason, fatal); },
        Qt::QueuedConnection);
}

std::shared_ptr<CrashReporter> makeCrashReporter()
{
    auto dsn = SentryCrashReporter::parseDsn(QStringLiteral(TAVIX_SETTING_CRASH_REPORT_DSN));
    if (!dsn || !serviceLocator().isRegistered<Clock>()) {
        return nullptr;
    }
    return std::make_shared<SentryCrashReporter>(
        std::move(*dsn), QStringLiteral("production"), QStringLiteral(TAVIX_SETTING_VERSION_TEXT), serviceLocator().get<Clock>(),
        std::make_shared<NetworkCrashReportSender>(QtHttpTransport::extraCaCertificatesFromSetting()));
}

void runEntry(const std::function<void()>& entry)
{
    try {
        entry();
    } catch (...) {
        logEscapedError(std::current_exception(), QStringLiteral("The application did not start"), QStringLiteral("App"));
    }
}

} // namespace tavix
