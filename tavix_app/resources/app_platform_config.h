/*
 * Holds one process-wide set of platform-dependent values and offers it twice: to C++ through
 * static accessors, and to QML through private instance readers bound to properties. The readers
 * keep no copies; each goes through a static accessor, so both sides see the same state. init must
 * therefore run before the first read from either side, and that includes the first QML binding on
 * a property. The properties share one change signal, so a single emission makes QML read them all
 * again.
 */
#pragma once

#include "tavix_app/resources/button_constants_interface.h"
#include "tavix_app/resources/colors_mode_interface.h"
#include "tavix_app/resources/desktop_home_view_constats.h"
#include "tavix_app/resources/general_constants_interface.h"
#include "tavix_app/resources/input_constants_interface.h"
#include "tavix_app/resources/servers_list_constants.h"
#include "tavix_app/resources/settings_menu_item_constants.h"

#include <QObject>
#include <QSizeF>
#include <QtQml/qqmlregistration.h>

#include <memory>

// Forward declarations are enough, since create takes both engines only as pointers.
class QQmlEngine;
class QJSEngine;

namespace tavix {

// The underscore in linux_ keeps the name clear of linux, which GCC predefines as a macro in its
// GNU modes.
enum class AppOS { windows, linux_, macos };

// `tablet` is never chosen; it keeps the indices of the other two.
enum class AppFormFactor { phone = 0, tablet = 1, desktop = 2 };

// The operating system, form factor, palettes and layout constant sets, chosen once at start
// (the first step of the application's initialisation) and read by every view. Reading a field
// before init is a programming error and stops the process with the field's name.
class AppPlatformConfig : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isPhone READ isPhoneForQml NOTIFY configChanged)
    Q_PROPERTY(bool isDesktop READ isDesktopForQml NOTIFY configChanged)
    Q_PROPERTY(int formFactor READ formFactorForQml NOTIFY configChanged)
    Q_PROPERTY(double sideBarWidth READ sideBarWidth NOTIFY configChanged)
    Q_PROPERTY(double buttonHeight READ buttonHeight NOTIFY configChanged)
    Q_PROPERTY(double buttonRadius READ buttonRadius NOTIFY configChanged)
    Q_PROPERTY(double connectButtonRadius READ connectButtonRadius NOTIFY configChanged)
    Q_PROPERTY(double inputRadius READ inputRadius NOTIFY configChanged)
    Q_PROPERTY(double shellPadding READ shellPadding NOTIFY configChanged)
    Q_PROPERTY(double listPaddingLeft READ listPaddingLeft NOTIFY configChanged)
    Q_PROPERTY(double listPaddingTop READ listPaddingTop NOTIFY configChanged)
    Q_PROPERTY(double listPaddingRight READ listPaddingRight NOTIFY configChanged)
    Q_PROPERTY(double listPaddingBottom READ listPaddingBottom NOTIFY configChanged)
    Q_PROPERTY(double pageSidePadding READ pageSidePadding NOTIFY configChanged)
    Q_PROPERTY(double panelGap READ panelGap NOTIFY configChanged)
    Q_PROPERTY(QString webSiteUrl READ webSiteUrl NOTIFY configChanged)
    Q_PROPERTY(QString selectedArrowIcon READ selectedArrowIcon NOTIFY configChanged)
    Q_PROPERTY(QString selectableArrowIcon READ selectableArrowIcon NOTIFY configChanged)
    Q_PROPERTY(double tabBarRadius READ tabBarRadius NOTIFY configChanged)
    Q_PROPERTY(double tabRadius READ tabRadius NOTIFY configChanged)

public:
    static constexpr double desktopSideBarWidth = 64;
    static constexpr double otherSideBarWidth = 60;

    // Sets every field once; later calls change nothing.
    static void init();
    // Tests only: sets every field anew for the given form factor.
    static void initForTesting(AppFormFactor formFactor);

    // The two tests are not complements: for tablet both are false, so !isPhone() must not be read
    // as desktop.
    static bool isPhone() { return formFactor() == AppFormFactor::phone; }
    static bool isDesktop() { return formFactor() == AppFormFactor::desktop; }

    static AppOS os();
    static AppFormFactor formFactor();
    // The constant sets come back as their base types, so callers read the values a variant's
    // constructor assigned without knowing which variant was chosen.
    static const ButtonConstantsInterface& buttonConstants();
    static const InputConstantsInterface& inputConstants();
    static const GeneralConstantsInterface& generalConstants();
    // Neither palette accessor takes a brightness, so the choice between light and dark is the
    // caller's.
    static const ColorsModeInterface& lightModeColors();
    static const ColorsModeInterface& darkModeColors();
    static const SettingsMenuItemConstants& settingsMenuConstants();
    static const ServersListConstants& serversListConstants();
    static const DesktopHomeViewConstats& homeViewConstants();

    // The QML face of the same fields.
    static AppPlatformConfig* create(QQmlEngine*, QJSEngine*);
    ~AppPlatformConfig() override;

    // Tests only: switches the form factor seen by views created from now on.
    Q_INVOKABLE void useFormFactorForTesting(int formFactor);
    Q_INVOKABLE QSizeF fetchSizeChapterDesktop(const QSizeF& windowSize) const;

signals:
    void configChanged();

private:
    // Private so that the QML engine has to go through create; a public default constructor would
    // take precedence over that factory.
    AppPlatformConfig() = default;

    static void assign(AppFormFactor formFactor);
    static AppFormFactor detectFormFactor();

    // A static and a non-static method with the same parameters cannot share a name, hence the
    // ForQml suffix.
    bool isPhoneForQml() const { return isPhone(); }
    bool isDesktopForQml() const { return isDesktop(); }
    // Phone reaches QML as 0 and desktop as 2, so comparisons there depend on the numbering of
    // AppFormFactor.
    int formFactorForQml() const { return static_cast<int>(formFactor()); }
    // Desktop gives 64; any other form factor, tablet included, gives 60.
    double sideBarWidth() const { return isDesktop() ? desktopSideBarWidth : otherSideBarWidth; }
    double buttonHeight() const { return buttonConstants().buttonHeight; }
    double buttonRadius() const { return buttonConstants().buttonRadius; }
    double connectButtonRadius() const { return buttonConstants().connectButtonRadius; }
    double inputRadius() const { return inputConstants().inputRadius; }
    // The left margin stands for the whole shell padding. This holds while the four sides are
    // equal, as in the desktop set, where each is 25.
    double shellPadding() const { return generalConstants().shellPadding.left(); }
    // The list padding is published side by side because its sides differ: the desktop set has
    // 17.5 left, 25 top, 10.25 right and 25 bottom.
    double listPaddingLeft() const { return generalConstants().listContentPadding.left(); }
    double listPaddingTop() const { return generalConstants().listContentPadding.top(); }
    double listPaddingRight() const { return generalConstants().listContentPadding.right(); }
    double listPaddingBottom() const { return generalConstants().listContentPadding.bottom(); }
    double pageSidePadding() const { return generalConstants().pageSidePadding; }
    double panelGap() const { return generalConstants().panelGap; }
    QString webSiteUrl() const { return generalConstants().webSiteUrl; }
    QString selectedArrowIcon() const { return settingsMenuConstants().selectedArrowIcon; }
    QString selectableArrowIcon() const { return settingsMenuConstants().selectableArrowIcon; }
    double tabBarRadius() const { return serversListConstants().tabBarRadius; }
    double tabRadius() const { return serversListConstants().tabRadius; }
};

}  // namespace tavix
