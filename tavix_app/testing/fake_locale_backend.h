#pragma once

#include "domain/src/use_cases/main/fetch_localization_use_case.h"
#include "domain/src/use_cases/main/update_localization_use_case.h"
#include "domain/testing/mock_main_repository.h"
#include "domain/testing/ready_task.h"
#include "tavix_app/app/logic/locale_service.h"
#include "tavix_app/testing/fake_app_config_source.h"

#include <QCoreApplication>

namespace tavix::testing {

// What a LocaleService stands on: a repository that answers `stored` and takes every write, and
// a configuration source that counts reloads.
struct FakeLocaleBackend {
    explicit FakeLocaleBackend(const QString& stored = QStringLiteral("EN"))
    {
        ON_CALL(*repository, fetchLocalization()).WillByDefault(ReturnTask(stored));
        ON_CALL(*repository, updateLocalization(::testing::_)).WillByDefault(ReturnVoidTask());
    }

    std::shared_ptr<LocaleService> makeService(QLocale system = QLocale(QLocale::English)) const
    {
        return std::make_shared<LocaleService>(std::make_shared<FetchLocalizationUseCase>(repository),
                                               std::make_shared<UpdateLocalizationUseCase>(repository), config,
                                               std::move(system));
    }

    std::shared_ptr<::testing::NiceMock<MockMainRepository>> repository =
        std::make_shared<::testing::NiceMock<MockMainRepository>>();
    std::shared_ptr<FakeAppConfigSource> config = std::make_shared<FakeAppConfigSource>();
};

// Lets queued channel calls, answers and events run.
inline void settleEvents()
{
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
}

}  // namespace tavix::testing
