/*
 * Sends synthetic key and mouse presses to a plain QObject with no link to the FocusVisibility
 * object, which therefore has to notice input application-wide. A letter key leaves the marks
 * hidden, navigation and activation keys show them, and a left press hides them again.
 */
#include "tavix_app/app/common_ui/focus_visibility.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace tavix {
namespace {

// The marks follow the last input that reached any object of the application.
TEST(FocusVisibility, KeysThatMoveOrUseTheFocusShowTheMarksAPointerPressHidesThem)
{
    std::unique_ptr<FocusVisibility> visibility(FocusVisibility::create(nullptr, nullptr));
    QObject target;
    const auto key = [&](int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &press);
    };
    const auto click = [&]() {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &press);
    };

    EXPECT_FALSE(visibility->shown()) << "hidden until the keyboard is used";
    key(Qt::Key_A);
    EXPECT_FALSE(visibility->shown()) << "typing is not moving the focus";
    for (int code : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Down, Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape}) {
        // The click puts the marks back to hidden before each key. Without it the marks shown by
        // Tab would stay, and the later keys would pass without doing anything.
        click();
        EXPECT_FALSE(visibility->shown());
        key(code);
        EXPECT_TRUE(visibility->shown()) << code;
    }
}

}  // namespace
}  // namespace tavix
