/*
 * Shows snippets of QML in a test window and checks them through Qt's accessibility tree, the way
 * a screen reader would meet them. The tests find a control by walking the tree from the window,
 * act on it through its action interface or with real key presses, let the host settle, and then
 * read back states, names or a counter in the QML root. The host and the loaded English texts are
 * shared by the helpers and set up anew for each test. Interfaces are looked up after the page is
 * shown, since they belong to the items on it.
 */
#include "tavix_app/l10n/localization_scope.h"
#include "tavix_app/resources/app_platform_config.h"
#include "tavix_app/testing/qml_page_host.h"

#include <QAccessible>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavix::testing {
namespace {

// The interfaces below `from` that are shown, depth first, as assistive technology walks them.
void walk(QAccessibleInterface* from, const std::function<void(QAccessibleInterface*)>& visit)
{
    // A hidden interface ends the walk for its whole subtree, so a shown child of a hidden parent
    // is not visited either. The null check covers both a window without an interface and a child
    // the tree does not give out.
    if (from == nullptr || from->state().invisible) {
        return;
    }
    // The starting interface is visited too, and before its children, so a parent comes ahead of
    // what it contains.
    visit(from);
    for (int i = 0; i < from->childCount(); ++i) {
        walk(from->child(i), visit);
    }
}

// Fixture that holds the window and the lookups on its accessibility tree. The lookups walk the
// tree afresh on each call, so they reflect the page as it is at that moment.
class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests look controls up by their English names, such as 'Connect' or 'Show password',
        // some of which the QML snippets do not set themselves, so the language must be fixed
        // before a page is shown.
        LocalizationScope::instance().load(QLocale(QStringLiteral("en")));
        AppPlatformConfig::initForTesting(AppFormFactor::desktop);
    }
    void TearDown() override
    {
        // The host is cleared while the localization is still loaded; resetting the texts first
        // would pull them away from under a page that is still there.
        host.clear();
        LocalizationScope::instance().reset();
    }

    QAccessibleInterface* windowInterface() { return QAccessible::queryAccessibleInterface(&host.window()); }
    // Every shown interface with that role and name.
    QList<QAccessibleInterface*> find(QAccessible::Role role, const QString& name)
    {
        QList<QAccessibleInterface*> found;
        walk(windowInterface(), [&](QAccessibleInterface* at) {
            if (at->role() == role && at->text(QAccessible::Name) == name) {
                found << at;
            }
        });
        return found;
    }
    // Expects exactly one match. The check is an EXPECT because gtest's ASSERT macros cannot be
    // used in a function that returns a value, so the test goes on after a failure and callers
    // must check the result for null before using it.
    QAccessibleInterface* only(QAccessible::Role role, const QString& name)
    {
        const auto found = find(role, name);
        EXPECT_EQ(found.size(), 1) << name.toStdString() << " in\n" << dump().toStdString();
        // With no match this gives null instead of reading past the end of the list; with several
        // it gives the first, the failure being recorded already.
        return found.value(0);
    }
    // Lists the shown tree for failure messages, one line for each interface with its role number,
    // name and class. An interface without an object gets an empty class name.
    QString dump()
    {
        QString out;
        walk(windowInterface(), [&](QAccessibleInterface* at) {
            out += QStringLiteral("%1 '%2' %3\n").arg(int(at->role())).arg(at->text(QAccessible::Name))
                       .arg(QString::fromLatin1(at->object() ? at->object()->metaObject()->className() : ""));
        });
        return out;
    }
    // The walk does not stop at a match, so the last focused interface wins: where a parent and
    // its child both report the focus, the child is returned. Null means that nothing shown has
    // it.
    QAccessibleInterface* focused()
    {
        QAccessibleInterface* at = nullptr;
        walk(windowInterface(), [&](QAccessibleInterface* candidate) {
            if (candidate->state().focused) {
                at = candidate;
            }
        });
        return at;
    }
    // Tab until the interface has the focus; false after a round of the focus chain.
    bool tabTo(QAccessibleInterface* target)
    {
        // Key focus belongs to the active window, so the window asks to be active before the first
        // Tab.
        host.window().requestActivate();
        for (int presses = 0; presses < 30; ++presses) {
            // Looked at before the key is pressed, so a target that already has the focus is
            // accepted without moving it.
            if (target->state().focused) {
                return true;
            }
            host.key(Qt::Key_Tab);
        }
        return false;
    }
    // Reads the counter that the snippets raise in their handlers. A root without that property
    // gives 0.
    int acted() const { return host.root()->property("acted").toInt(); }

    QmlPageHost host;
};

// Each kit control: found by its role and visible name, and a press action, Return, Enter and
// Space act exactly as a tap; a Tab stop with a visible focus ring.
TEST_F(AccessibilityTest, KitControlsActOnTheTreesPressAndOnEveryKey)
{
    // One control to show: a label for failure messages, its QML, and the role and name under
    // which the tree must offer it.
    struct Case {
        const char* control;
        QByteArray declaration;
        QAccessible::Role role;
        QString name;
    };
    const Case cases[] = {
        {"button", "AppButton { width: 300; title: 'Sign in'; hasOnPressed: true; onPressed: acted++ }",
         QAccessible::Button, "Sign in"},
        {"icon button", "IconButtonWidget { iconAsset: 'assets/desktop_icons/close.svg'; accessibleName: 'Close'; hasOnTap: true; onTapped: acted++ }",
         QAccessible::Button, "Close"},
        {"switch", "AnimatedToggle { accessibleName: 'Auto-connect'; onChanged: acted++ }", QAccessible::CheckBox, "Auto-connect"},
        {"menu row", "MenuRowWidget { width: 300; title: 'FAQ'; hasOnCardPressed: true; onCardPressed: acted++ }",
         QAccessible::Button, "FAQ"},
        {"dialog action", "AlertActionLabel { width: 100; label: 'Ok'; onTapped: acted++ }", QAccessible::Button, "Ok"},
        {"page link", "AuthNavigationButton { title: 'Registration'; onTapped: acted++ }", QAccessible::Button, "Registration"},
        {"connect button", "ConnectButtonWidget { onTapped: acted++ }", QAccessible::Button, "Connect"},
        {"server row's heart", "VpnServerItemWidget { width: 300; title: 'Berlin'; tabStop: true; onFavouriteTapped: acted++ }",
         QAccessible::Button, "Add to favorites"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The wrapping item declares its own counter at 0, so the counts of one control do not run
        // into the next.
        host.show("Item { property int acted: 0; " + c.declaration + " }", {}, {400, 300});
        QAccessibleInterface* control = only(c.role, c.name);
        ASSERT_NE(control, nullptr);
        // Checked apart from the control itself, because an interface that offers no actions
        // returns null here and the calls below would crash.
        ASSERT_NE(control->actionInterface(), nullptr);
        EXPECT_TRUE(control->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        host.settle();
        // Exactly 1, so a press that is handled twice fails as surely as one that is ignored.
        EXPECT_EQ(acted(), 1);

        // The keys below go to whatever has the focus, so the control must be reached first, and
        // by Tab alone, which also proves that it is a Tab stop.
        ASSERT_TRUE(tabTo(control));
        // Starts from the one press made through the tree. Each key must add exactly one: Return
        // makes it 2, Enter 3 and Space 4.
        int expected = 1;
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
            host.key(key);
            EXPECT_EQ(acted(), ++expected) << int(key);
        }
        // The keyboard is in use now, so the focused control shows its ring.
        QQuickItem* ring = host.item(QStringLiteral("focusRing"));
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->isVisible());
    }
}

// States come from the control: a disabled one neither acts nor takes Tab, a busy one says so,
// a switch and a menu's open entry say what they are.
TEST_F(AccessibilityTest, KitControlsReportTheirStates)
{
    // One control in one state: the predicate judges the reported state, and the last field tells
    // whether the press action must be on offer.
    struct Case {
        const char* control;
        QByteArray declaration;
        QString name;
        std::function<bool(const QAccessible::State&)> expected;
        bool acts;
    };
    // Not acting and not focusable are separate things: the loading button refuses the press but
    // keeps its place in the Tab order, while the disabled button and the disabled row lose both.
    const Case cases[] = {
        {"disabled button", "AppButton { title: 'Save'; hasOnPressed: true; type: AppButton.ButtonType.Disable; onPressed: acted++ }",
         "Save", [](const QAccessible::State& s) { return s.disabled && !s.focusable; }, false},
        {"loading button", "AppButton { title: 'Sign in'; hasOnPressed: true; type: AppButton.ButtonType.Loading; onPressed: acted++ }",
         "Sign in", [](const QAccessible::State& s) { return s.busy && s.focusable; }, false},
        {"button without action", "AppButton { title: 'Plain' }", "Plain",
         [](const QAccessible::State& s) { return s.disabled; }, false},
        {"switch on", "AnimatedToggle { accessibleName: 'Auto-connect'; valueSwitch: true }", "Auto-connect",
         [](const QAccessible::State& s) { return s.checkable && s.checked; }, true},
        {"switch off", "AnimatedToggle { accessibleName: 'Auto-connect'; valueSwitch: false }", "Auto-connect",
         [](const QAccessible::State& s) { return s.checkable && !s.checked; }, true},
        {"open menu entry", "MenuRowWidget { width: 300; title: 'FAQ'; hasOnCardPressed: true; selected: true; onCardPressed: acted++ }",
         "FAQ", [](const QAccessible::State& s) { return s.selected && !s.disabled; }, true},
        {"chosen row of a choice", "MenuRowWidget { width: 300; title: 'English'; hasOnCardPressed: true; "
         "accessibleRole: Accessible.RadioButton; checkable: true; checked: true; onCardPressed: acted++ }",
         "English", [](const QAccessible::State& s) { return s.checkable && s.checked && s.focusable; }, true},
        {"disabled row", "MenuRowWidget { width: 300; title: 'Austria'; hasOnCardPressed: true; isDisabledCard: true; onCardPressed: acted++ }",
         "Austria", [](const QAccessible::State& s) { return s.disabled && !s.focusable; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        host.show("Item { property int acted: 0; " + c.declaration + " }", {}, {400, 300});
        QAccessibleInterface* control = nullptr;
        // The role is not part of a case here, since it differs from control to control. The name
        // alone could also match a plain text inside the control, so an action interface is
        // required as well.
        walk(windowInterface(), [&](QAccessibleInterface* at) {
            if (at->text(QAccessible::Name) == c.name && at->actionInterface()) {
                control = at;
            }
        });
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(c.expected(control->state()));
        // Compared in both directions: a control that acts must list the press action, and one
        // that does not must leave it out.
        EXPECT_EQ(control->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()), c.acts);
        // Sent even where the action is not listed, because a caller can ask for it all the same
        // and the control must then stay inert.
        control->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        host.settle();
        // Only the refusing cases are counted. The two switches raise no counter, so a count of 1
        // could not be asked of every acting case.
        if (!c.acts) {
            EXPECT_EQ(acted(), 0);
        }
    }
}

// Whatever way assistive technology reads an obscured field, no typed character comes out; the
// field is named by its hint. Shown through the eye, it reads as what the screen shows.
TEST_F(AccessibilityTest, ObscuredFieldGivesOutOnlyTheMask)
{
    // Eleven characters with a digit and a space, so that reading by word has a boundary it could
    // give away.
    const QString typed = QStringLiteral("s3cret pass");
    // The eye is bound to the text being non-empty, so it can be found only after something has
    // been typed.
    host.show("CustomInputField { width: 300; hintText: 'Password'; obscureText: true; passwordToggle: true; "
              "Component.onCompleted: eyeShown = Qt.binding(() => text.length > 0) }", {},
              {400, 100});
    auto* input = host.root()->property("inputItem").value<QQuickItem*>();
    ASSERT_NE(input, nullptr);
    // The characters are typed as key events and not set as a property, so the field needs the
    // focus first.
    input->forceActiveFocus();
    for (const QChar character : typed) {
        QTest::keyClick(&host.window(), character.toLatin1());
    }
    host.settle();
    // Makes sure that the typed text arrived; with an empty field, the checks for leaked
    // characters would pass without proving a thing.
    ASSERT_EQ(input->property("text").toString(), typed);

    QAccessibleInterface* field = only(QAccessible::EditableText, QStringLiteral("Password"));
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->state().passwordEdit);
    QAccessibleTextInterface* text = field->textInterface();
    ASSERT_NE(text, nullptr);

    // Collects 16 readings: the value, the whole text with its end given as a count and as -1,
    // three offset readings for each of four boundaries, and the selected text. Their positions in
    // the list appear in the failure message, so 0 is the value, 3 to 14 are the offset readings
    // and 15 is the selection.
    const auto readings = [&] {
        QStringList out;
        int start = 0;
        int end = 0;
        out << field->text(QAccessible::Value) << text->text(0, text->characterCount()) << text->text(0, -1);
        for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::LineBoundary,
                                    QAccessible::NoBoundary}) {
            out << text->textAtOffset(3, boundary, &start, &end) << text->textBeforeOffset(7, boundary, &start, &end)
                << text->textAfterOffset(2, boundary, &start, &end);
        }
        // Selects all eleven characters and reads them back through the offsets the interface
        // itself reports, as a client that follows the selection would.
        text->setSelection(0, 0, typed.size());
        text->selection(0, &start, &end);
        out << text->text(start, end);
        return out;
    };
    // One mask character for each typed one, so the length stays the same and offsets into the
    // mask match offsets into the text.
    const QString mask = QString(QChar(0x2981)).repeated(typed.size());
    EXPECT_EQ(text->characterCount(), typed.size());
    EXPECT_EQ(field->text(QAccessible::Value), mask);
    const QStringList read = readings();
    for (int at = 0; at < read.size(); ++at) {
        const QString& reading = read[at];
        for (const QChar character : typed) {
            // The space is left out of the search; the other characters are looked for one by one,
            // so a single letter in a reading is enough to fail.
            if (character != QLatin1Char(' ')) {
                EXPECT_FALSE(reading.contains(character)) << "reading " << at << ": " << reading.toStdString();
            }
        }
    }

    // The button's name follows its state, so it is looked up again as 'Hide password' after the
    // press.
    QAccessibleInterface* eye = only(QAccessible::Button, QStringLiteral("Show password"));
    ASSERT_NE(eye, nullptr);
    eye->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    host.settle();
    // The same field interface is asked again: once the text is shown, it must stop calling itself
    // a password field, and its value must match the screen.
    EXPECT_FALSE(field->state().passwordEdit);
    EXPECT_EQ(field->text(QAccessible::Value), typed);
    ASSERT_NE(only(QAccessible::Button, QStringLiteral("Hide password")), nullptr);
    only(QAccessible::Button, QStringLiteral("Hide password"))->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    host.settle();
    EXPECT_EQ(field->text(QAccessible::Value), mask);
}

// A snack bar is read out when it appears and again when its message changes, without taking
// the focus from where it is: an alert in the tree that is shown anew (the moment Qt Quick tells
// assistive technology that an alert appeared).
TEST_F(AccessibilityTest, SnackBarIsAnnouncedWithoutTakingTheFocus)
{
    // The bar is visible only while the message is not empty, so it starts out of the tree and the
    // first message brings it in.
    host.show("Item { property alias message: bar.message; "
              "AppButton { objectName: 'page'; width: 200; title: 'Page'; hasOnPressed: true } "
              "SnackBarWidget { id: bar; y: 200; width: 400; visible: message !== '' } }",
              {}, {400, 300});
    QAccessibleInterface* page = only(QAccessible::Button, QStringLiteral("Page"));
    ASSERT_NE(page, nullptr);
    // The focus is put on an ordinary button first, so that there is something the snack bar could
    // wrongly take it from.
    page->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    host.settle();
    ASSERT_TRUE(page->state().focused);

    QObject* alert = nullptr;
    std::unique_ptr<QSignalSpy> shown;
    for (const QString& message : {QStringLiteral("Incorrect username or password."), QStringLiteral("Field is empty")}) {
        // Drops the signals seen so far, so that the count below belongs to the second message
        // alone.
        if (shown) {
            shown->clear();
        }
        host.root()->setProperty("message", message);
        host.settle();
        QAccessibleInterface* announcement = only(QAccessible::AlertMessage, message);
        ASSERT_NE(announcement, nullptr) << message.toStdString();
        if (!alert) {
            alert = announcement->object();
            // Attached only after the first message, when the object is known. The spy therefore
            // says nothing about the first appearance, which the lookup above has already proved.
            shown = std::make_unique<QSignalSpy>(alert, SIGNAL(visibleChanged()));
        } else {
            EXPECT_EQ(announcement->object(), alert);
            // The bar is already visible when the second message comes, so showing it anew takes
            // at least two changes: one to hidden and one back to shown. Merely replacing the text
            // would give 0.
            EXPECT_GE(shown->count(), 2) << "not shown anew for " << message.toStdString();
        }
        EXPECT_TRUE(page->state().focused);
    }
}

// A dialog takes the focus to its first action, keeps it inside (Tab cycles, a click behind it
// does not take it away) and gives it back when it ends.
TEST_F(AccessibilityTest, DialogScopeHoldsTheFocusUntilItEnds)
{
    // The opener lies outside the scope, and the scope starts inactive, so the focus can be on the
    // opener before the dialog opens.
    host.show("Item { property alias open: scope.active; "
              "AppButton { width: 200; title: 'Sign out'; hasOnPressed: true } "
              "DialogFocusScope { id: scope; active: false; y: 100; width: 300; height: 100; "
              "  Rectangle { anchors.fill: parent; Accessible.role: Accessible.Dialog; Accessible.name: 'Sign out?'; "
              "    Row { AlertActionLabel { width: 100; label: 'Ok' } AlertActionLabel { width: 100; label: 'No' } } } } }",
              {}, {400, 300});
    QAccessibleInterface* opener = only(QAccessible::Button, QStringLiteral("Sign out"));
    ASSERT_NE(opener, nullptr);
    opener->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    host.settle();

    host.root()->setProperty("open", true);
    host.settle();
    QAccessibleInterface* dialog = only(QAccessible::Dialog, QStringLiteral("Sign out?"));
    ASSERT_NE(dialog, nullptr);
    QAccessibleInterface* ok = only(QAccessible::Button, QStringLiteral("Ok"));
    QAccessibleInterface* no = only(QAccessible::Button, QStringLiteral("No"));
    ASSERT_TRUE(ok && no);
    EXPECT_TRUE(ok->state().focused);
    // With the focus on Ok, Tab goes to No, a second Tab wraps round to Ok, and Shift with Tab
    // wraps backwards to No. The opener is never a stop on the way.
    for (const auto& [key, modifiers, expected] :
         {std::tuple{Qt::Key_Tab, Qt::NoModifier, no}, std::tuple{Qt::Key_Tab, Qt::NoModifier, ok},
          std::tuple{Qt::Key_Backtab, Qt::ShiftModifier, no}}) {
        host.key(key, modifiers);
        EXPECT_TRUE(expected->state().focused) << expected->text(QAccessible::Name).toStdString();
    }
    // Tries to pull the focus out through the tree while the dialog is still open.
    opener->actionInterface()->doAction(QAccessibleActionInterface::setFocusAction());
    host.settle();
    EXPECT_FALSE(opener->state().focused);
    // The focus was on No before the attempt and is on Ok after it: the scope returns it to its
    // first action, not to the last one used.
    EXPECT_EQ(focused(), ok);

    host.root()->setProperty("open", false);
    host.settle();
    EXPECT_TRUE(opener->state().focused);
}

}  // namespace
}  // namespace tavix::testing
