#pragma once

#include "data/src/repositories/source/remote/client/base/qt_http_transport.h"
#include "data/testing/scoped_http_environment.h"

#include "shared/testing/support/fake_timer_service.h"

#include "standins/service/src/standin_service.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace tavix::testing {

// Remote pictures fetched from the stand-in service, in this process, over loopback HTTPS: the
// clients made during the test use a Qt transport that trusts the service's CA and notes each
// address it is asked for.
class RemotePictureFixture : public ::testing::Test {
protected:
    class RecordingTransport final : public HttpTransport {
    public:
        explicit RecordingTransport(QList<QSslCertificate> ca) : m_inner(std::move(ca)) {}
        QStringList started;
        std::unique_ptr<TransportCall> start(const RequestOptions& options, TransportEvents events) override
        {
            // Noted before the request is passed on, so one that later fails is listed too.
            started << options.uriText();
            return m_inner.start(options, std::move(events));
        }

    private:
        QtHttpTransport m_inner;
    };

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        QString error;
        const auto options = standin::ServiceOptions::parse(
            {QStringLiteral("standin"), QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data-dir"),
             dir.path(), QStringLiteral("--pbkdf2-iterations"), QStringLiteral("1000")},
            &error);
        // A failed assertion leaves SetUp here, with service, transport and environment still
        // null.
        ASSERT_TRUE(options) << error.toStdString();
        service = std::make_unique<standin::StandinService>(*options);
        service->start();
        transport = std::make_shared<RecordingTransport>(QSslCertificate::fromPath(service->caPath()));
        environment = std::make_unique<ScopedHttpEnvironment>(transport, &timers);
    }

    QString url(const QString& path) const { return service->origins().at(0) + path; }

    // Members are destroyed in reverse order: the environment goes before the transport and timers
    // it was given, and the directory outlasts the service that uses it.
    QTemporaryDir dir;
    std::unique_ptr<standin::StandinService> service;
    FakeTimerService timers;
    std::shared_ptr<RecordingTransport> transport;
    std::unique_ptr<ScopedHttpEnvironment> environment;
};

}  // namespace tavix::testing
