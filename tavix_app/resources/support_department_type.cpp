/*
 * Supplies the localised caption of a support department and, through enumText, its text form.
 */
#include "tavix_app/resources/support_department_type.h"

#include "tavix_app/resources/enum_text.h"

namespace tavix::SupportDepartmentType {

QString fetchName(Value type, const AppLocalizations& l10n)
{
    switch (type) {
    case support: return l10n.support();
    case refund: return l10n.refund();
    case recommendation: return l10n.recommendations();
    case administration: return l10n.projectAdministration();
    // Nothing chosen has no caption, so a view that wants a prompt here has to bring its own.
    case empty: return QString();
    }
    return {};
}

QString toString(Value type)
{
    return enumText(type);
}

}  // namespace tavix::SupportDepartmentType
