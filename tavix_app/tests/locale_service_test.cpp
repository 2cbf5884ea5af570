/*
 * Tests how LocaleService settles on a language at start and how later changes reach the
 * repository, the configuration source and the signals of LocaleStore. LocaleFixture puts a
 * service over a mock repository and a config fake that counts its calls. A parameterised test
 * runs init() through a table of stored and system languages; the other two tests call
 * changeLocalization(). Storing a code and reloading the configuration go together, which the call
 * counts check.
 */
#include "tavix_app/app/logic/locale_service.h"

#include "domain/src/use_cases/main/fetch_localization_use_case.h"
#include "domain/src/use_cases/main/update_localization_use_case.h"
#include "domain/testing/mock_main_repository.h"
#include "domain/testing/ready_task.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"
#include "tavix_app/app/logic/locale_store.h"
#include "tavix_app/testing/fake_app_config_source.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <stdexcept>

using namespace tavix;
using tavix::testing::await;
using tavix::testing::ReturnTask;
using tavix::testing::ReturnVoidTask;
using ::testing::_;
using ::testing::InSequence;
using ::testing::NiceMock;

namespace {

QCoro::Task<QString> failingRead()
{
    throw std::runtime_error("unreadable preferences");
    // Not reached, but it makes this function a coroutine: the exception is then kept in the task
    // and rethrown where it is awaited, instead of leaving the call itself.
    co_return QString();
}

// Both use cases share the one mock repository, so a test can set expectations for reads and
// writes in one place. The system locale is passed in, which keeps the results independent of the
// machine.
struct LocaleFixture {
    explicit LocaleFixture(QLocale system = QLocale(QLocale::English))
        : service(std::make_shared<FetchLocalizationUseCase>(repository), std::make_shared<UpdateLocalizationUseCase>(repository),
                  config, std::move(system))
    {
    }

    std::shared_ptr<NiceMock<tavix::testing::MockMainRepository>> repository =
        std::make_shared<NiceMock<tavix::testing::MockMainRepository>>();
    std::shared_ptr<tavix::testing::FakeAppConfigSource> config = std::make_shared<tavix::testing::FakeAppConfigSource>();
    // Declared last because its constructor uses repository and config, and members are
    // initialised in declaration order.
    LocaleService service;
};

// One start of the app: what is stored and what the system speaks, then what must come out. The
// code is compared exactly, so its letter case counts.
struct ResolutionCase {
    const char* name;
    QString stored;  // "!" makes the read fail
    QLocale::Language system;
    QString code;
    LanguageFlags::Value selected;
    QString written;  // "" when nothing is persisted
};

class LocaleResolution : public ::testing::TestWithParam<ResolutionCase> {};

TEST_P(LocaleResolution, ResolvesPersistsAndReloadsTheConfiguration)
{
    const ResolutionCase& c = GetParam();
    // The error count checked at the end is shared by the whole process, so it has to start from
    // zero.
    Log::resetForTesting();
    LocaleFixture f{QLocale(c.system)};
    if (c.stored == u"!") {
        EXPECT_CALL(*f.repository, fetchLocalization()).WillOnce([] { return failingRead(); });
    } else {
        EXPECT_CALL(*f.repository, fetchLocalization()).WillOnce(ReturnTask(c.stored));
    }
    if (c.written.isEmpty()) {
        // Stated outright because a NiceMock would let an unexpected write pass without a word.
        EXPECT_CALL(*f.repository, updateLocalization(_)).Times(0);
    } else {
        EXPECT_CALL(*f.repository, updateLocalization(c.written)).WillOnce(ReturnVoidTask());
    }

    ASSERT_TRUE(f.service.isLoading());
    await(f.service.init());

    EXPECT_FALSE(f.service.isLoading());
    EXPECT_EQ(f.service.languageCode(), c.code);
    EXPECT_EQ(f.service.selectedLanguage(), c.selected);
    // A written code means one reload of the configuration; a stored code that is kept means none.
    const int reloads = c.written.isEmpty() ? 0 : 1;
    EXPECT_EQ(f.config->invalidateCalls, reloads);
    EXPECT_EQ(f.config->refreshCalls, reloads);
    // A failed read is logged as one error and does not stop init(), which goes on with the system
    // language.
    EXPECT_EQ(Log::pendingErrorCount(), c.stored == u"!" ? 1 : 0);
}

// An unsupported language is treated differently by source. Italian from the system becomes "EN"
// and is written, while a stored "IT" stays the code, writes nothing, and only the selected flag
// falls back to English.
INSTANTIATE_TEST_SUITE_P(
    Cases, LocaleResolution,
    ::testing::Values(
        ResolutionCase{"GermanSystem", "", QLocale::German, "DE", LanguageFlags::german, "DE"},
        ResolutionCase{"ItalianSystemFallsBackToEnglish", "", QLocale::Italian, "EN", LanguageFlags::english, "EN"},
        ResolutionCase{"StoredRussianWinsOverSystem", "RU", QLocale::German, "RU", LanguageFlags::russia, ""},
        ResolutionCase{"StoredLowerCase", "tr", QLocale::German, "tr", LanguageFlags::turkish, ""},
        ResolutionCase{"StoredUnknownKeepsCodeShowsEnglish", "IT", QLocale::German, "IT", LanguageFlags::english, ""},
        ResolutionCase{"FailedReadCountsAsNothingStored", "!", QLocale::French, "FR", LanguageFlags::french, "FR"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LocaleService, LoadingFlagIsSeenClearingOnceAndNeverSetAgain)
{
    LocaleFixture f;
    ON_CALL(*f.repository, fetchLocalization()).WillByDefault(ReturnTask(QString("EN")));
    ON_CALL(*f.repository, updateLocalization(_)).WillByDefault(ReturnVoidTask());
    // The store gets a service of its own; from the fixture only the repository and the config are
    // used.
    LocaleStore store(std::make_shared<LocaleService>(std::make_shared<FetchLocalizationUseCase>(f.repository),
                                                      std::make_shared<UpdateLocalizationUseCase>(f.repository), f.config,
                                                      QLocale(QLocale::English)));
    QSignalSpy loading(&store, &LocaleStore::isLoadingLocaleChanged);
    QSignalSpy language(&store, &LocaleStore::selectedLanguageChanged);
    QSignalSpy code(&store, &LocaleStore::selectLocalizationChanged);

    await(store.changeLocalization(LanguageFlags::english));  // the same language: nothing visible but the flag
    EXPECT_EQ(loading.count(), 1);
    EXPECT_FALSE(store.isLoadingLocale());

    await(store.changeLocalization(LanguageFlags::german));
    EXPECT_EQ(loading.count(), 1);
    // The first call selected English, which was already selected, so only the step to German
    // counts.
    EXPECT_EQ(language.count(), 1);
    EXPECT_EQ(code.count(), 2);  // "" -> "EN" -> "DE"
    EXPECT_EQ(store.selectLocalization(), QStringLiteral("DE"));
}

TEST(LocaleService, TwoQuickChangesLeaveTheLaterCurrentAndStored)
{
    LocaleFixture f;
    {
        // The order is part of the check: if "ES" were written before "FR", the older choice would
        // be the one left in storage.
        InSequence order;
        EXPECT_CALL(*f.repository, updateLocalization(QString("FR"))).WillOnce(ReturnVoidTask());
        EXPECT_CALL(*f.repository, updateLocalization(QString("ES"))).WillOnce(ReturnVoidTask());
    }
    auto first = f.service.changeLocalization(LanguageFlags::french);
    // Started before the first change is awaited. QCoro tasks begin running when called, so
    // neither change waits for the test to await it.
    auto second = f.service.changeLocalization(LanguageFlags::spanish);
    await(std::move(first));
    await(std::move(second));
    EXPECT_EQ(f.service.selectedLanguage(), LanguageFlags::spanish);
    EXPECT_EQ(f.service.languageCode(), QStringLiteral("ES"));
    EXPECT_EQ(f.config->invalidateCalls, 2);
}

}  // namespace
