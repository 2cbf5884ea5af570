/*
 * Keeps one process-wide set of sizes and colours for the current form factor. init fills it once
 * through assign, which picks the desktop or phone class of each kind, and the static getters read
 * it through checked, which stops the program if nothing has been filled in yet. The QML object
 * made by create is tracked separately, so that a test which swaps the set can tell the views to
 * read it again.
 */
#include "tavix_app/resources/app_platform_config.h"

#include "tavix_app/resources/app_methods.h"
#include "tavix_app/resources/button_desktop_constants.h"
#include "tavix_app/resources/button_phone_constants.h"
#include "tavix_app/resources/dark_desktop_mode_colors.h"
#include "tavix_app/resources/dark_phone_mode_colors.h"
#include "tavix_app/resources/desktop_servers_list_constants.h"
#include "tavix_app/resources/general_desktop_constants.h"
#include "tavix_app/resources/general_phone_constants.h"
#include "tavix_app/resources/input_desktop_constants.h"
#include "tavix_app/resources/input_phone_constants.h"
#include "tavix_app/resources/light_desktop_mode_colors.h"
#include "tavix_app/resources/light_phone_mode_colors.h"
#include "tavix_app/resources/phone_servers_list_constants.h"
#include "tavix_app/resources/settings_desktop_menu_item_constants.h"
#include "tavix_app/resources/settings_phone_menu_item_constants.h"

#include <QPointer>
#include <QtGlobal>

#include <optional>

namespace tavix {

namespace {

// Everything starts empty, and that emptiness is what checked tests for; a new member needs a line
// in assign and a checked getter.
struct Fields {
    std::optional<AppOS> os;
    std::optional<AppFormFactor> formFactor;
    std::unique_ptr<ButtonConstantsInterface> buttonConstants;
    std::unique_ptr<InputConstantsInterface> inputConstants;
    std::unique_ptr<GeneralConstantsInterface> generalConstants;
    std::unique_ptr<ColorsModeInterface> lightModeColors;
    std::unique_ptr<ColorsModeInterface> darkModeColors;
    std::unique_ptr<SettingsMenuItemConstants> settingsMenuConstants;
    std::unique_ptr<ServersListConstants> serversListConstants;
    std::unique_ptr<DesktopHomeViewConstats> homeViewConstants;
};

// Built on the first call, so it does not depend on the order in which static objects of different
// sources are initialised.
Fields& fields()
{
    static Fields instance;
    return instance;
}

bool& initialised()
{
    static bool done = false;
    return done;
}

// Becomes null by itself when the object is destroyed, so initForTesting never signals a dead one.
// It tracks only the object created last.
QPointer<AppPlatformConfig>& qmlInstance()
{
    static QPointer<AppPlatformConfig> instance;
    return instance;
}

template <typename T>
const T& checked(const T* value, const char* name)
{
    if (value == nullptr) {
        // qFatal ends the program, so the dereference below is never reached with null.
        qFatal("AppPlatformConfig.%s read before AppPlatformConfig::init", name);
    }
    return *value;
}

// The overload for plain values: it returns a copy, where the pointer overload returns a reference
// into the shared set.
template <typename T>
T checked(const std::optional<T>& value, const char* name)
{
    if (!value) {
        qFatal("AppPlatformConfig.%s read before AppPlatformConfig::init", name);
    }
    return *value;
}

// Interface appears only in the return type and cannot be deduced, so callers name all three
// types. The result is deleted through Interface, which therefore needs a virtual destructor.
template <typename Desktop, typename Phone, typename Interface>
std::unique_ptr<Interface> forFormFactor(AppFormFactor formFactor)
{
    if (formFactor == AppFormFactor::desktop) {
        return std::make_unique<Desktop>();
    }
    return std::make_unique<Phone>();
}

std::unique_ptr<ColorsModeInterface> fetchColorsMode(AppFormFactor formFactor, bool dark)
{
    if (dark) {
        return forFormFactor<DarkDesktopModeColors, DarkPhoneModeColors, ColorsModeInterface>(formFactor);
    }
    return forFormFactor<LightDesktopModeColors, LightPhoneModeColors, ColorsModeInterface>(formFactor);
}

}  // namespace

AppFormFactor AppPlatformConfig::detectFormFactor()
{
    // Called only for its check, with the result dropped: the operating system must be set before
    // the form factor is asked for.
    checked(fields().os, "os");
    return AppFormFactor::desktop;
}

void AppPlatformConfig::assign(AppFormFactor formFactor)
{
    // Assigning over a pointer frees the previous object, so references obtained from the getters
    // before this call must not be used after it.
    Fields& f = fields();
    f.formFactor = formFactor;
    f.buttonConstants = forFormFactor<ButtonDesktopConstants, ButtonPhoneConstants, ButtonConstantsInterface>(formFactor);
    f.inputConstants = forFormFactor<InputDesktopConstants, InputPhoneConstants, InputConstantsInterface>(formFactor);
    f.generalConstants = forFormFactor<GeneralDesktopConstants, GeneralPhoneConstants, GeneralConstantsInterface>(formFactor);
    // Both colour sets are built together, so switching between light and dark needs no new call
    // to assign.
    f.lightModeColors = fetchColorsMode(formFactor, false);
    f.darkModeColors = fetchColorsMode(formFactor, true);
    f.settingsMenuConstants =
        forFormFactor<SettingsDesktopMenuItemConstants, SettingsPhoneMenuItemConstants, SettingsMenuItemConstants>(formFactor);
    f.serversListConstants =
        forFormFactor<DesktopServersListConstants, PhoneServersListConstants, ServersListConstants>(formFactor);
    // The one member that is the same for both form factors.
    f.homeViewConstants = std::make_unique<DesktopHomeViewConstats>();
}

void AppPlatformConfig::init()
{
    // A repeated call keeps the existing set and the references to it. This also holds after
    // initForTesting, so a later init does not undo the form factor a test chose.
    if (initialised()) {
        return;
    }
    initialised() = true;
    // Has to come before detectFormFactor, which stops the program when this is empty.
    fields().os = AppOS::windows;
    assign(detectFormFactor());
}

void AppPlatformConfig::initForTesting(AppFormFactor formFactor)
{
    // Unlike init, this does not look at the flag first and rebuilds the set on every call.
    initialised() = true;
    fields().os = AppOS::windows;
    assign(formFactor);
    // Signalled after assign, so a binding that reads again gets the new set. Without a live QML
    // object there is nobody to tell.
    if (AppPlatformConfig* instance = qmlInstance()) {
        emit instance->configChanged();
    }
}

AppOS AppPlatformConfig::os() { return checked(fields().os, "os"); }
AppFormFactor AppPlatformConfig::formFactor() { return checked(fields().formFactor, "formFactor"); }
const ButtonConstantsInterface& AppPlatformConfig::buttonConstants()
{
    return checked(fields().buttonConstants.get(), "buttonConstants");
}
const InputConstantsInterface& AppPlatformConfig::inputConstants()
{
    return checked(fields().inputConstants.get(), "inputConstants");
}
const GeneralConstantsInterface& AppPlatformConfig::generalConstants()
{
    return checked(fields().generalConstants.get(), "generalConstants");
}
const ColorsModeInterface& AppPlatformConfig::lightModeColors()
{
    return checked(fields().lightModeColors.get(), "lightModeColors");
}
const ColorsModeInterface& AppPlatformConfig::darkModeColors()
{
    return checked(fields().darkModeColors.get(), "darkModeColors");
}
const SettingsMenuItemConstants& AppPlatformConfig::settingsMenuConstants()
{
    return checked(fields().settingsMenuConstants.get(), "settingsMenuConstants");
}
const ServersListConstants& AppPlatformConfig::serversListConstants()
{
    return checked(fields().serversListConstants.get(), "serversListConstants");
}
const DesktopHomeViewConstats& AppPlatformConfig::homeViewConstants()
{
    return checked(fields().homeViewConstants.get(), "homeViewConstants");
}

AppPlatformConfig* AppPlatformConfig::create(QQmlEngine*, QJSEngine*)
{
    // The caller receives the raw pointer; qmlInstance only watches the object and does not own
    // it.
    auto* instance = new AppPlatformConfig();
    qmlInstance() = instance;
    return instance;
}

AppPlatformConfig::~AppPlatformConfig() = default;

void AppPlatformConfig::useFormFactorForTesting(int formFactor)
{
    // The number is cast without a range check; forFormFactor gives the phone classes for any
    // value other than desktop.
    initForTesting(static_cast<AppFormFactor>(formFactor));
}

QSizeF AppPlatformConfig::fetchSizeChapterDesktop(const QSizeF& windowSize) const
{
    // The helper reads its padding and gap back from this class, so init must have run here too.
    return app_methods::fetchSizeChapterDesktop(windowSize);
}

}  // namespace tavix
