/*
 * Checks that QML bindings and C++ callers read their texts from one process-wide
 * LocalizationScope. The fixture resets that singleton before and after each test, since a
 * language loaded in one would otherwise still be current in the next. One test types into a real
 * window and then changes the language; the other follows the table pointer that
 * AppLocalizations::of() returns across several loads.
 */
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/qml_module.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

using namespace tavix;

namespace {

class L10nQmlTest : public ::testing::Test {
protected:
    void SetUp() override { LocalizationScope::instance().reset(); }
    void TearDown() override { LocalizationScope::instance().reset(); }
};

}  // namespace

// Views bind to L10n.t: a language change re-evaluates every binding in place, so what the user typed
// and where the focus is stay as they were.
TEST_F(L10nQmlTest, BindingsFollowTheLanguageAndTypedTextSurvives)
{
    // Loaded before the component is created, so the bindings have a table on their first
    // evaluation.
    ASSERT_TRUE(LocalizationScope::instance().load(QLocale(u"en"_qs)));
    QQmlEngine engine;
    registerQmlModule(engine);
    QQmlComponent component(&engine);
    component.setData(R"(
import QtQuick
import QtQuick.Controls
import Tavix
Window {
    width: 200; height: 100; visible: true
    property alias field: field
    property string days: L10n.t.subscriptionDaysRemaining(2)
    property string title: L10n.t.settingsTitle
    property int item: 3  // SidebarItems::personalSettings, as a store hands it over
    property string sidebar: EnumNames.sidebarItems(item, L10n.t)
    TextField { id: field; objectName: "field"; focus: true; placeholderText: L10n.t.search }
}
)",
                      QUrl(u"qrc:/l10n_qml_test.qml"_qs));
    ASSERT_TRUE(component.isReady()) << component.errorString().toStdString();
    std::unique_ptr<QObject> root(component.create());
    ASSERT_TRUE(root);
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    ASSERT_TRUE(window);
    // The window has to be exposed before focus is forced: key clicks go to the window, which
    // hands them to its active focus item.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    auto* field = root->property("field").value<QQuickItem*>();
    ASSERT_TRUE(field);
    field->forceActiveFocus();
    for (char c : std::string("typed"))
        QTest::keyClick(window, c);
    ASSERT_EQ(field->property("text").toString(), u"typed"_qs);

    EXPECT_EQ(root->property("title").toString(), u"Settings"_qs);
    EXPECT_EQ(root->property("days").toString(), u"2 days remaining"_qs);
    EXPECT_EQ(field->property("placeholderText").toString(), u"Search"_qs);
    EXPECT_EQ(root->property("sidebar").toString(), u"Profile"_qs);

    // No event loop runs between this load and the checks below, so the bindings must be
    // re-evaluated inside load() itself.
    ASSERT_TRUE(LocalizationScope::instance().load(QLocale(u"ru_RU"_qs)));
    EXPECT_EQ(root->property("title").toString(), u"Настройки"_qs);
    // The number picks the plural form: in Russian 2 takes "дня", where 5 would take "дней".
    EXPECT_EQ(root->property("days").toString(), u"Осталось 2 дня"_qs);
    EXPECT_EQ(field->property("placeholderText").toString(), u"Поиск"_qs);
    EXPECT_EQ(root->property("sidebar").toString(), u"Профиль"_qs);
    EXPECT_EQ(field->property("text").toString(), u"typed"_qs);
    EXPECT_TRUE(field->hasActiveFocus());
}

TEST_F(L10nQmlTest, CppStoresReadTheSameTable)
{
    EXPECT_EQ(AppLocalizations::of(), nullptr);
    // A language without a table makes load() return false and leaves the current state alone,
    // here no table at all.
    EXPECT_FALSE(LocalizationScope::instance().load(QLocale(u"pt"_qs)));
    EXPECT_EQ(AppLocalizations::of(), nullptr);
    ASSERT_TRUE(LocalizationScope::instance().load(QLocale(u"de"_qs)));
    const AppLocalizations* german = AppLocalizations::of();
    ASSERT_NE(german, nullptr);
    EXPECT_EQ(german->localeName(), u"de"_qs);
    // A table read earlier stays valid after the language changed and came back.
    ASSERT_TRUE(LocalizationScope::instance().load(QLocale(u"tr"_qs)));
    EXPECT_EQ(german->settingsTitle(), u"Einstellungen"_qs);
    // A regional locale resolves to the table of its language, and the equal pointer shows that
    // the German table was kept, not built again.
    ASSERT_TRUE(LocalizationScope::instance().load(QLocale(u"de_CH"_qs)));
    EXPECT_EQ(AppLocalizations::of(), german);
}
