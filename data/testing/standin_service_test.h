#pragma once

#include "data/src/di/service_module.h"
#include "standins/service/testing/standin_service_process.h"

#include "shared/config/service_locator.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <type_traits>

namespace tavix::testing {

// Tests against the stand-in service as a child process on loopback HTTPS, one per test suite.
// Each test starts from the demo seed with the data package's registration in its own locator,
// the developer base on the stand-in, the Qt transport trusting its CA and virtual time.
class StandinServiceTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Runs a task to its end: real I/O events are delivered, virtual time only moves when a
    // test moves it.
    template <typename T>
    T run(QCoro::Task<T> task)
    {
        Started<T> started(std::move(task));
        pumpUntil([&]() { return started.done(); });
        EXPECT_TRUE(started.done());
        started.rethrow();
        if constexpr (!std::is_void_v<T>) {
            return started.value();
        }
    }

    void pumpUntil(const std::function<bool()>& done);
    // Makes the test's locator trust the stand-in's catalog keys and ping service name, so that
    // a recovery code the stand-in hands out is accepted as a real one would be.
    void trustStandinCatalog();
    // Journal entries of one path ("/api/...").
    int count(const QString& path);
    QJsonObject lastRequest(const QString& path);

    static inline std::unique_ptr<StandinServiceProcess> service;
    static inline QString startError;

    QTemporaryDir dir;
    ServiceLocator locator;
    std::shared_ptr<FakeTimerService> timers = std::make_shared<FakeTimerService>();
};

}  // namespace tavix::testing
