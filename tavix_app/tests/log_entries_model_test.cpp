/*
 * Exercises LogEntriesModel over the real process-wide LogBuffer, with a fake frame scheduler, a
 * recording navigator and a captured clipboard in place of the UI. New entries reach a model only
 * when the frame it asked for runs, so the tests add to the buffer, call frames.frame() and then
 * read the rows. Two models over the same buffer act as the app page and the engine page. The
 * fixture clears the buffer and puts the logging switch back, because both outlive a test.
 */
#include "tavix_app/app/dev/log_entries_model.h"

#include "tavix_app/app/common_ui/ui_navigator.h"
#include "tavix_app/testing/recording_ui_navigator.h"
#include "tavix_app/testing/fake_frame_scheduler.h"

#include "shared/log/log.h"
#include "shared/log/log_buffer.h"

#include <gtest/gtest.h>

#include <optional>

namespace tavix {
namespace {

// The time is fixed, so the formatted text of an entry is the same on each run.
LogEntry entry(const QString& message, std::optional<QString> name, LogLevel level = LogLevel::info)
{
    LogEntry e;
    e.time = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 6));
    e.level = level;
    e.message = message;
    e.name = std::move(name);
    return e;
}

QStringList messages(const LogEntriesModel& model)
{
    QStringList out;
    for (const LogEntry& e : model.entries()) {
        out << e.message;
    }
    return out;
}

class LogEntriesModelTest : public ::testing::Test {
protected:
    LogEntriesModelTest()
    {
        buffer.clear();
        UiNavigator::install(navigator);
    }
    ~LogEntriesModelTest() override
    {
        // The handler is process-wide, so it is taken out here to keep this recorder from serving
        // the next test.
        UiNavigator::install(nullptr);
        buffer.clear();
        Log::setEnabled(wasEnabled);
    }

    // The callbacks capture the fixture, so a model must not outlive it. The question is answered
    // at once from answerYes; a "no" just never calls onYes.
    LogEntriesModel::Services services()
    {
        return {&buffer, &frames, [this](const QString& text) { clipboard = text; },
                [this](std::function<void()> onYes) {
                    ++questions;
                    if (answerYes) {
                        onYes();
                    }
                }};
    }

    LogBuffer& buffer = LogBuffer::instance();
    // Read while the fixture is being built, before a test body can flip the switch, so the
    // destructor restores the value that was found.
    bool wasEnabled = Log::enabled();
    testing::FakeFrameScheduler frames;
    std::shared_ptr<testing::RecordingUiNavigator> navigator = std::make_shared<testing::RecordingUiNavigator>();
    // Stays empty until something is copied, which tells "never copied" apart from "copied an
    // empty text".
    std::optional<QString> clipboard;
    int questions = 0;
    bool answerYes = true;
};

TEST_F(LogEntriesModelTest, EachPageSelectsItsEntriesOldestFirst)
{
    buffer.add(entry("unnamed", std::nullopt));
    buffer.add(entry("engine", QStringLiteral("singbox")));
    // The engine's name is matched with its letter case, so this entry belongs to the app page.
    buffer.add(entry("not quite the engine", QStringLiteral("Singbox")));
    buffer.add(entry("store", QStringLiteral("VpnStore")));
    LogEntriesModel app(services());
    LogEntriesModel engine(services());
    // Switching the page selects again from what the buffer already holds; no frame is run before
    // the rows are checked.
    engine.setEngine(true);
    EXPECT_EQ(messages(app), (QStringList{"unnamed", "not quite the engine", "store"}));
    EXPECT_EQ(messages(engine), QStringList{"engine"});
}

TEST_F(LogEntriesModelTest, BufferChangesRefreshOncePerFrameAndClearEmptiesBothPages)
{
    buffer.add(entry("first", std::nullopt));
    LogEntriesModel app(services());
    LogEntriesModel engine(services());
    engine.setEngine(true);
    int reloads = 0;
    QObject::connect(&app, &LogEntriesModel::reloaded, [&reloads] { ++reloads; });

    buffer.add(entry("second", std::nullopt));
    buffer.add(entry("line", QStringLiteral("singbox")));
    buffer.add(entry("third", std::nullopt));
    EXPECT_EQ(app.count(), 1);  // not before the frame
    // Three entries and two models could have asked for six frames; each model keeps to one until
    // it has run.
    EXPECT_EQ(frames.pending(), 2);  // one per page
    frames.frame();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(messages(app), (QStringList{"first", "second", "third"}));
    EXPECT_EQ(messages(engine), QStringList{"line"});

    // After a "no" the frame is still run, to show that no delayed clearing was left waiting.
    answerYes = false;
    app.clearBuffer();
    frames.frame();
    EXPECT_EQ(app.count(), 3);
    answerYes = true;
    // The request comes from the app page but empties the shared buffer, so the engine page loses
    // its rows too.
    app.clearBuffer();
    frames.frame();
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(app.count(), 0);
    EXPECT_EQ(engine.count(), 0);
}

TEST_F(LogEntriesModelTest, AChangeAfterThePageClosedIsIgnored)
{
    auto page = std::make_unique<LogEntriesModel>(services());
    // The page asks for its frame here, while it is still alive, and is destroyed before that
    // frame runs.
    buffer.add(entry("late", std::nullopt));
    page.reset();
    frames.frame();  // must not reach the released page
    EXPECT_EQ(frames.pending(), 0);
}

TEST_F(LogEntriesModelTest, WithLoggingOffOnlyTheEngineLogGrows)
{
    LogEntriesModel app(services());
    LogEntriesModel engine(services());
    engine.setEngine(true);
    Log::setEnabled(false);
    Log::i(QStringLiteral("dropped"), QStringLiteral("VpnStore"));
    // Added straight to the buffer, past the switch that makes Log::i drop its entry.
    buffer.add(entry("engine line", QStringLiteral("singbox")));
    frames.frame();
    EXPECT_EQ(app.count(), 0);
    EXPECT_EQ(messages(engine), QStringList{"engine line"});
}

TEST_F(LogEntriesModelTest, CopyJoinsTheFormattedEntriesAndAnEmptyListLeavesTheClipboard)
{
    LogEntriesModel app(services());
    // The suffix brings its own leading space because the count is put directly in front of it, as
    // in "2 записей скопировано".
    app.copy(QStringLiteral(" записей скопировано"));
    EXPECT_FALSE(clipboard.has_value());
    EXPECT_EQ(navigator->snackBars, QStringList{"Нет логов"});

    LogEntry failure = entry("request failed", QStringLiteral("RestApiClient"), LogLevel::error);
    failure.errorObject = QStringLiteral("timeout");
    failure.stackTrace = StackTrace::fromFrames({"a", "b", "c", "d", "e", "f", "g"});
    buffer.add(failure);
    buffer.add(entry("plain", std::nullopt, LogLevel::debug));
    frames.frame();
    app.copy(QStringLiteral(" записей скопировано"));

    ASSERT_TRUE(clipboard.has_value());
    // Entries are joined by a single line break, with none after the last.
    EXPECT_EQ(*clipboard, failure.formatted() + "\n" + app.entries()[1].formatted());
    EXPECT_TRUE(clipboard->contains("[RestApiClient] request failed"));
    EXPECT_TRUE(clipboard->contains("timeout"));
    EXPECT_EQ(navigator->snackBars.last(), QStringLiteral("2 записей скопировано"));
    // The row shows the level and the message only.
    EXPECT_EQ(app.data(app.index(0), LogEntriesModel::lineRole).toString(), QStringLiteral("ERROR request failed"));
}

}  // namespace
}  // namespace tavix
