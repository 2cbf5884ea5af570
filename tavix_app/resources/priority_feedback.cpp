/*
 * Maps a ticket priority to its localised label and to its enum text.
 */
#include "tavix_app/resources/priority_feedback.h"

#include "tavix_app/resources/enum_text.h"

namespace tavix::PriorityFeedback {

QString fetchName(Value value, const AppLocalizations& l10n)
{
    switch (value) {
    case low: return l10n.low();
    case medium: return l10n.medium();
    case high: return l10n.high();
    case critical: return l10n.critical();
    // Nothing chosen has no entry in the table, so its label is an empty string in any language.
    case empty: return QString();
    }
    return {};
}

QString toString(Value value)
{
    return enumText(value);
}

}  // namespace tavix::PriorityFeedback
