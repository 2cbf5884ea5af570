/*
 * Turns paddings, alignments and a confirm label left unset into defaults that QML can bind to,
 * and runs the dialog's callbacks.
 */
#include "tavix_app/app/common_ui/action_config.h"

#include "tavix_app/app/common_ui/content_config.h"

namespace tavix {

QVariantMap ActionConfig::actionPaddingMap() const
{
    return insetsToMap(actionPadding.value_or(QMarginsF(0, 20, 0, 0)));
}

QVariantMap ActionConfig::confirmPaddingMap() const
{
    if (confirmPadding) {
        return insetsToMap(*confirmPadding);
    }
    // QMarginsF takes left, top, right, bottom, so the default is 30 on the right, or nothing for
    // a single button.
    return insetsToMap(singleButton ? QMarginsF() : QMarginsF(0, 0, 30, 0));
}

QVariantMap ActionConfig::cancelPaddingMap() const
{
    return insetsToMap(cancelPadding.value_or(QMarginsF(30, 0, 0, 0)));
}

int ActionConfig::resolvedConfirmAlignment() const
{
    if (confirmAlignment) {
        return static_cast<int>(*confirmAlignment);
    }
    // Depends on the cancel callback, not on singleButton: a lone confirm label is centred.
    return hasCancelAction() ? Qt::AlignRight : Qt::AlignHCenter;
}

int ActionConfig::resolvedCancelAlignment() const
{
    return static_cast<int>(cancelAlignment.value_or(Qt::AlignLeft));
}

QString ActionConfig::resolvedConfirmLabel() const
{
    return confirmLabel.value_or(QStringLiteral("Ok"));
}

void ActionConfig::confirm() const
{
    // Calling an empty std::function would throw, so an unset action is skipped.
    if (confirmAction) {
        confirmAction();
    }
}

void ActionConfig::cancel() const
{
    if (cancelAction) {
        cancelAction();
    }
}

}  // namespace tavix
