/*
 * Checks how the content and action settings of an alert dialog resolve to the values its view
 * reads. Optional settings left out fall back to defaults, or to an invalid variant where the view
 * picks its own value. The confirm button's alignment and padding also depend on whether a cancel
 * action is present and whether a single button was asked for. Values that are given win over all
 * of this, even an empty label.
 */
#include "tavix_app/app/common_ui/action_config.h"
#include "tavix_app/app/common_ui/content_config.h"

#include <gtest/gtest.h>

using namespace tavix;

namespace {

// Builds the expected paddings through insetsToMap, so the comparisons need not spell out the keys
// of the map. The order is left, top, right, bottom.
QVariantMap insets(qreal left, qreal top, qreal right, qreal bottom)
{
    return insetsToMap(QMarginsF(left, top, right, bottom));
}

TEST(AlertDialogConfigs, DefaultsApplyOnlyWhereNothingWasGiven)
{
    // Both optional settings are left out, so the width counts as absent while the padding gets a
    // default.
    const ContentConfig content{QStringLiteral("T"), QStringLiteral("M"), std::nullopt, std::nullopt};
    EXPECT_FALSE(content.hasWidth());
    EXPECT_EQ(content.contentPaddingMap(), insets(20, 18, 20, 18));

    ActionConfig confirmOnly;
    confirmOnly.confirmAction = [] {};
    EXPECT_EQ(confirmOnly.resolvedConfirmLabel(), QStringLiteral("Ok"));
    EXPECT_FALSE(confirmOnly.cancelLabelOrNull().isValid()) << "the view shows noButton in the current language";
    EXPECT_FALSE(confirmOnly.confirmColorOrNull().isValid()) << "the view uses the theme's blue text";
    EXPECT_EQ(confirmOnly.actionPaddingMap(), insets(0, 20, 0, 0));
    EXPECT_EQ(confirmOnly.cancelPaddingMap(), insets(30, 0, 0, 0));
    EXPECT_EQ(confirmOnly.resolvedCancelAlignment(), int(Qt::AlignLeft));

    struct Case {
        const char* name;
        bool withCancel;
        bool singleButton;
        int alignment;
        QVariantMap padding;
    };
    // The confirm button alone is centred but keeps 30 on its right. Asking for a single button
    // drops that 30, and a cancel action keeps it and moves the button to the right.
    for (const Case& c : {Case{"alone", false, false, Qt::AlignHCenter, insets(0, 0, 30, 0)},
                          Case{"single button", false, true, Qt::AlignHCenter, insets(0, 0, 0, 0)},
                          Case{"with cancel", true, false, Qt::AlignRight, insets(0, 0, 30, 0)}}) {
        SCOPED_TRACE(c.name);
        ActionConfig config;
        config.singleButton = c.singleButton;
        // The presence of the action alone marks the dialog as having a cancel button; no cancel
        // label is set.
        if (c.withCancel) {
            config.cancelAction = [] {};
        }
        EXPECT_EQ(config.resolvedConfirmAlignment(), c.alignment);
        EXPECT_EQ(config.confirmPaddingMap(), c.padding);
    }

    ActionConfig given;
    // There is no cancel action here, so the default would be centred. Left shows that the given
    // value wins.
    given.confirmAlignment = Qt::AlignLeft;
    given.confirmPadding = QMarginsF(1, 2, 3, 4);
    // An optional holding an empty string still counts as given, so the default Ok is not used.
    given.confirmLabel = QString();
    EXPECT_EQ(given.resolvedConfirmAlignment(), int(Qt::AlignLeft));
    EXPECT_EQ(given.confirmPaddingMap(), insets(1, 2, 3, 4));
    EXPECT_EQ(given.resolvedConfirmLabel(), QString()) << "an empty label given stays empty";
}

}  // namespace
