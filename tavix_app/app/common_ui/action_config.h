#pragma once

#include <QColor>
#include <QMarginsF>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace tavix {

// The action row of a custom alert dialog. Tapping a label runs its action; the dialog never closes
// itself (an action that should close it pops the navigator).
class ActionConfig {
    Q_GADGET
    Q_PROPERTY(bool hasCancelAction READ hasCancelAction)
    Q_PROPERTY(QVariant cancelLabel READ cancelLabelOrNull)
    Q_PROPERTY(QVariantMap actionPadding READ actionPaddingMap)
    Q_PROPERTY(QVariantMap confirmPadding READ confirmPaddingMap)
    Q_PROPERTY(QVariantMap cancelPadding READ cancelPaddingMap)
    Q_PROPERTY(int confirmAlignment READ resolvedConfirmAlignment)
    Q_PROPERTY(int cancelAlignment READ resolvedCancelAlignment)
    Q_PROPERTY(bool singleButton MEMBER singleButton)
    Q_PROPERTY(QVariant confirmColor READ confirmColorOrNull)
    Q_PROPERTY(QString confirmLabel READ resolvedConfirmLabel)

public:
    std::function<void()> confirmAction;
    std::function<void()> cancelAction;  // empty: no cancel label
    std::optional<QString> cancelLabel;  // none: noButton of the current language (the view reads it)
    std::optional<QMarginsF> actionPadding;
    std::optional<QMarginsF> confirmPadding;
    std::optional<QMarginsF> cancelPadding;
    std::optional<Qt::Alignment> confirmAlignment;
    std::optional<Qt::Alignment> cancelAlignment;
    bool singleButton = false;
    std::optional<QColor> confirmColor;  // none: the theme's blue text (the view reads it)
    std::optional<QString> confirmLabel;

    bool hasCancelAction() const { return static_cast<bool>(cancelAction); }
    QVariant cancelLabelOrNull() const { return cancelLabel ? QVariant(*cancelLabel) : QVariant(); }
    QVariantMap actionPaddingMap() const;
    QVariantMap confirmPaddingMap() const;
    QVariantMap cancelPaddingMap() const;
    int resolvedConfirmAlignment() const;
    int resolvedCancelAlignment() const;
    QVariant confirmColorOrNull() const { return confirmColor ? QVariant(*confirmColor) : QVariant(); }
    QString resolvedConfirmLabel() const;

    Q_INVOKABLE void confirm() const;
    Q_INVOKABLE void cancel() const;
};

}  // namespace tavix

Q_DECLARE_METATYPE(tavix::ActionConfig)
