/*
 * Turns an overlay dialog value into text through enumText.
 */
#include "tavix_app/resources/active_dialog.h"

#include "tavix_app/resources/enum_text.h"

namespace tavix::ActiveDialog {

QString toString(Value dialog)
{
    return enumText(dialog);
}

}  // namespace tavix::ActiveDialog
