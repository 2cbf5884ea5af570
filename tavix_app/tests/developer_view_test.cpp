/*
 * Drives the developer page as a user would, with clicks and keys in a real Qt Quick window, and
 * checks the result in the fields, the config, the navigator and the main store. The fixture
 * registers the services before a page is created; open() then builds a new page from inline QML,
 * and a test can call it again to see what a later opening shows. Pictures are saved along the
 * way. One test puts the access dialog over the page in Russian and looks at colours, fonts and
 * line wrapping.
 */
#include "tavix_app/app/dev/developer_settings_state.h"
#include "tavix_app/app/logic/main_store.h"
#include "tavix_app/qml_module.h"
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/resources/ui_themes.h"
#include "tavix_app/testing/foreign_font_texts.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/main_service_harness.h"
#include "tavix_app/testing/page_test_support.h"
#include "tavix_app/testing/quick_view.h"
#include "tavix_app/testing/recording_ui_navigator.h"

#include "data/src/dev/dev_config.h"
#include "data/testing/temp_preferences.h"

#include "shared/config/service_locator.h"
#include "shared/log/log.h"
#include "shared/testing/support/async_test.h"
#include "shared/testing/support/fake_timer_service.h"
#include "domain/src/use_cases/dev/verify_dev_password_use_case.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tavix {
namespace {

// Wraps a fixture member for the service locator without giving it away. The object must outlive
// its registration, which TearDown ends before the members are destroyed.
template <typename T>
std::shared_ptr<T> borrowed(T& object)
{
    // Aliasing an empty pointer gives a shared_ptr with no control block: get() returns the
    // object, but nothing is ever deleted through it.
    return std::shared_ptr<T>(std::shared_ptr<void>(), &object);
}

// "/developer_settings" offscreen in a window of the host's size; its state takes the overrides
// and the main store from the service locator, as on the real route.
class DeveloperViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
        UiNavigator::install(navigator);
        serviceLocator().registerSingleton<DevConfig>(devConfig);
        serviceLocator().registerSingleton<MainStore>(borrowed(mainStore));
        registerQmlModule(engine);
        // The page is given the same size in open(), so it fills the window.
        window.resize(890, 666);
        window.show();
    }

    void TearDown() override
    {
        // The page goes first, while the services it was built from are still registered.
        page.reset();
        tavix::testing::settlePage();
        serviceLocator().unregister<MainStore>();
        serviceLocator().unregister<DevConfig>();
        // Only the Russian test registers the use case, so its presence also tells that the timers
        // and the language have to be undone.
        if (serviceLocator().isRegistered<VerifyDevPasswordUseCase>()) {
            serviceLocator().unregister<VerifyDevPasswordUseCase>();
            serviceLocator().unregister<TimerService>();
            LocalizationScope::instance().reset();
        }
        UiNavigator::install(nullptr);
        Log::setEnabled(wasEnabled);
    }

    // Replaces the current page by a new one. It returns nothing because gtest's ASSERT macros
    // need a void function.
    void open()
    {
        page.reset();
        QQmlComponent component(&engine);
        // The URL only names the inline source, for error messages and relative lookups.
        component.setData("import Tavix\nDeveloperView {}", QUrl(QStringLiteral("qrc:/developer_view_test.qml")));
        ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
        page.reset(qobject_cast<QQuickItem*>(component.create()));
        ASSERT_NE(page, nullptr);
        page->setSize({890, 666});
        // This sets the visual parent only; the unique_ptr remains the owner.
        page->setParentItem(window.contentItem());
        settle();
    }

    // The column places its rows when the window is polished: a grab polishes and draws a frame.
    void settle()
    {
        tavix::testing::settlePage();
        window.grabWindow();
    }

    QQuickItem* item(const QString& name) const { return tavix::testing::findItem(page.get(), name); }
    QString fieldText(const QString& name) const { return item(name)->property("text").toString(); }
    // The error's text counts only while it is visible; a hidden one reads as empty. The lookup
    // stays inside the named field, so the URL's message is not mistaken for the port's.
    QString fieldError(const QString& name) const
    {
        auto* error = item(name)->findChild<QQuickItem*>(QStringLiteral("custom_input_field_error"));
        return error->isVisible() ? error->property("text").toString() : QString();
    }
    void click(const QString& name)
    {
        tavix::testing::clickItem(window, item(name));
        settle();
    }

    // Replaces the field's text as a user would: select all, then type.
    void retype(const QString& name, const QString& text)
    {
        // The click gives the field the focus that the keys need.
        click(name);
        // Typing replaces the selection. An empty text would therefore leave the old one in place,
        // merely selected.
        QTest::keyClick(&window, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : text) {
            // Keys are sent as Latin-1, so the text must stay within that set.
            QTest::keyClick(&window, c.toLatin1());
        }
        settle();
    }

    bool wasEnabled = Log::enabled();
    tavix::testing::TempPreferences preferences;
    std::shared_ptr<DevConfig> devConfig = std::make_shared<DevConfig>(preferences.prefs, Flavor::production);
    std::shared_ptr<tavix::testing::RecordingUiNavigator> navigator =
        std::make_shared<tavix::testing::RecordingUiNavigator>();
    // The order matters: the harness takes the timers, and the main store takes the harness's
    // service.
    tavix::testing::FakeTimerService timers;
    tavix::testing::MainServiceHarness harness{timers};
    MainStore mainStore{MainStore::Collaborators{&harness.service, nullptr, {}, nullptr, nullptr, nullptr}};
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> page;
};

TEST_F(DeveloperViewTest, FieldsShowTheStoredOverridesAsTheyWereWhenOpened)
{
    tavix::testing::await(devConfig->setBaseUrl(QStringLiteral("https://a.example")));
    tavix::testing::await(devConfig->setPort(QStringLiteral("8443")));
    open();
    EXPECT_EQ(fieldText(QStringLiteral("developerUrl")), "https://a.example");
    EXPECT_EQ(fieldText(QStringLiteral("developerPort")), "8443");
    // Read once: a later change (the access dialog's server switch) shows on the next opening.
    tavix::testing::await(devConfig->setBaseUrl(QStringLiteral("https://b.example")));
    tavix::testing::settlePage();
    // The open page still shows the old address although the config already holds the new one.
    EXPECT_EQ(fieldText(QStringLiteral("developerUrl")), "https://a.example");
    open();
    EXPECT_EQ(fieldText(QStringLiteral("developerUrl")), "https://b.example");

    click(QStringLiteral("developerBack"));
    EXPECT_EQ(navigator->pops, 1);
}

// In Russian, over the developer page: the access dialog's barrier darkens the page, its texts
// keep the theme's family and the long switch label wraps instead of shrinking.
TEST_F(DeveloperViewTest, AccessDialogInRussianDarkensThePageAndKeepsItsLabelsReadable)
{
    // Loaded before open(), so the page is created under the Russian locale.
    LocalizationScope::instance().load(QLocale(QStringLiteral("ru")));
    serviceLocator().registerSingleton<VerifyDevPasswordUseCase>(std::make_shared<VerifyDevPasswordUseCase>(QString()));
    // The explicit type makes the pointer one to the base class, the type the locator is asked
    // for.
    serviceLocator().registerSingleton<TimerService>(borrowed<TimerService>(timers));
    open();
    // A text drawn in a family outside these two is reported as foreign.
    const QStringList families{UIThemes::fontFamily, UIThemes::navigationFontFamily};
    EXPECT_THAT(tavix::testing::foreignFontTexts(window.contentItem(), families), ::testing::IsEmpty());
    tavix::testing::saveScreenshot(window, QStringLiteral("developer_page_ru"));
    // Near the bottom left of the 890 by 666 window, well away from the logo, which ends at x 480
    // and y 60.
    const QPoint corner(5, 660);
    // The colour before the dialog opens. From here on the name page means this colour and hides
    // the fixture's item.
    const QColor page = window.grabWindow().pixelColor(corner);

    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tavix\nLogoWithNameWidget { x: 300; y: 20; width: 180; height: 40 }",
                      QUrl(QStringLiteral("qrc:/developer_logo_test.qml")));
    std::unique_ptr<QQuickItem> logo(qobject_cast<QQuickItem*>(component.create()));
    ASSERT_NE(logo, nullptr) << component.errorString().toStdString();
    // The logo sits beside the page, not in it, so later searches start from the window's content
    // item.
    logo->setParentItem(window.contentItem());
    QObject* dialog = logo->property("dialog").value<QObject*>();
    ASSERT_NE(dialog, nullptr);
    QMetaObject::invokeMethod(dialog, "openEmpty");
    settle();
    settle();
    // The black page stays black (the style's own barrier would lighten it), under the theme's
    // barrier.
    const QColor dimmed = window.grabWindow().pixelColor(corner);
    // Equal lightness passes, as black cannot get darker; a barrier that lightened the page would
    // fail.
    EXPECT_LE(dimmed.lightness(), page.lightness()) << dimmed.name().toStdString();
    auto* barrier = tavix::testing::findItem(window.contentItem(), QStringLiteral("developer_access_barrier"));
    ASSERT_NE(barrier, nullptr);
    EXPECT_EQ(barrier->property("color").value<QColor>(), UIThemes(Brightness::dark).barrierColor());
    // The same check as before, now with the dialog's texts in the window.
    EXPECT_THAT(tavix::testing::foreignFontTexts(window.contentItem(), families), ::testing::IsEmpty());
    // The title is looked up inside its button, since the object name belongs to the button type
    // and not to this one button.
    auto* title = tavix::testing::findItem(window.contentItem(), QStringLiteral("developer_switch_server"))
                      ->findChild<QQuickItem*>(QStringLiteral("app_button_title"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Переключить на dev"));
    // Two lines and no truncation together show that the whole label is readable.
    EXPECT_EQ(title->property("lineCount").toInt(), 2);
    EXPECT_FALSE(title->property("truncated").toBool());
    tavix::testing::saveScreenshot(window, QStringLiteral("developer_access_dialog_ru"));

    // The dialog is closed before the logo that gave access to it is deleted.
    QMetaObject::invokeMethod(dialog, "close");
    logo.reset();
    settle();
}

TEST_F(DeveloperViewTest, ARefusedAddressStaysTypedWithItsMessageAndAGoodOneIsStoredTrimmed)
{
    // Only the URL is stored beforehand, so an empty port override after the refused save proves
    // that 9000 was not written.
    tavix::testing::await(devConfig->setBaseUrl(QStringLiteral("https://a.example")));
    open();
    retype(QStringLiteral("developerUrl"), QStringLiteral("http://api.example"));
    retype(QStringLiteral("developerPort"), QStringLiteral("9000"));
    click(QStringLiteral("developerSave"));
    EXPECT_EQ(fieldError(QStringLiteral("developerUrl")), DeveloperSettingsState::refusedUrlText);
    EXPECT_EQ(fieldText(QStringLiteral("developerUrl")), "http://api.example");
    EXPECT_EQ(devConfig->baseUrlOverride(), "https://a.example");
    EXPECT_EQ(devConfig->portOverride(), "") << "nothing of a refused save is stored";
    EXPECT_TRUE(navigator->snackBars.isEmpty());
    tavix::testing::saveScreenshot(window, QStringLiteral("developer_refused_address"));

    retype(QStringLiteral("developerUrl"), QStringLiteral("  https://b.example  "));
    EXPECT_EQ(fieldError(QStringLiteral("developerUrl")), "") << "editing clears the message";
    click(QStringLiteral("developerSave"));
    // The save runs on after the click. Its snack bar marks the end, so the stored values are read
    // only after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !navigator->snackBars.isEmpty(); }, 2000));
    EXPECT_EQ(navigator->snackBars, QStringList{DeveloperSettingsState::savedText});
    EXPECT_EQ(devConfig->baseUrlOverride(), "https://b.example");
    // The port was not typed again: it stayed in its field through the refused save and is stored
    // with the good address.
    EXPECT_EQ(devConfig->portOverride(), "9000");
}

TEST_F(DeveloperViewTest, TheLogSwitchFollowsAtOnceAndRaisesTheMenuRevision)
{
    // The log switch is process-wide and may be on already; starting from off makes the first
    // change visible.
    Log::setEnabled(false);
    open();
    QQuickItem* logs = item(QStringLiteral("developerLogsSwitch"));
    EXPECT_FALSE(logs->property("valueSwitch").toBool());
    for (const bool on : {true, false}) {
        // Read anew each round, so every toggle has to raise the revision by exactly one.
        const int revision = mainStore.debugMenuRevision();
        click(QStringLiteral("developerLogsSwitch"));
        // Checked before the wait below: the switch moves without waiting for the revision.
        EXPECT_EQ(logs->property("valueSwitch").toBool(), on);
        ASSERT_TRUE(QTest::qWaitFor([&] { return mainStore.debugMenuRevision() == revision + 1; }, 2000)) << on;
        EXPECT_EQ(devConfig->logsEnabled(), on);
        EXPECT_EQ(Log::enabled(), on);
        if (on) {
            // The knob's own slide, for the picture only.
            auto* knob = logs->findChild<QQuickItem*>(QStringLiteral("animated_toggle_knob"));
            // The knob counts as arrived from x = 22 (64 - 39 - 3).
            ASSERT_TRUE(QTest::qWaitFor([&] { return knob->x() >= 64 - 39 - 3; }, 2000));
            settle();
            tavix::testing::saveScreenshot(window, QStringLiteral("developer_logs_on"));
        }
    }
}

}  // namespace
}  // namespace tavix
