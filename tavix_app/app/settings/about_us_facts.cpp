/*
 * Four of the facts are macros wrapped by QStringLiteral, so each must expand to a string literal
 * and is fixed at compile time; the version is asked of AppConfigService on every call.
 */
#include "tavix_app/app/settings/about_us_facts.h"

#include "tavix_app/app/app_config/app_config_service.h"

#include <tavix/build_settings.h>

namespace tavix {

QString AboutUsFacts::companyName()
{
    return QStringLiteral(TAVIX_COMPANY_NAME_TEXT);
}

QString AboutUsFacts::companyNumber()
{
    return QStringLiteral(TAVIX_COMPANY_NUMBER_TEXT);
}

QString AboutUsFacts::supportEmail()
{
    return QStringLiteral(TAVIX_SUPPORT_EMAIL_TEXT);
}

QString AboutUsFacts::websiteUrl()
{
    return QStringLiteral(TAVIX_SETTING_WEBSITE_URL);
}

QString AboutUsFacts::version()
{
    return AppConfigService::systemPackageInfo().version;
}

}  // namespace tavix
