#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

namespace tavix {

// What the recovery error dialog uses: the endpoint store's import and flags, the clipboard and the
// external link opener. One object in the locator; the composition root adapts the real store to it.
class RecoveryDialogServices : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool isLoading() const = 0;
    virtual bool isCodeInvalid() const = 0;
    virtual bool isConnectionFailed() const = 0;
    // The support-chat link; empty when there is none.
    virtual QUrl telegramUrl() const = 0;

    // Clears both error flags.
    virtual void reset() = 0;
    virtual void clearError() = 0;
    // True when the code led to a working API base.
    virtual QCoro::Task<bool> importCode(QString code) = 0;

    // The clipboard's plain text; none when it holds no text.
    virtual QCoro::Task<std::optional<QString>> clipboardText() = 0;
    // True when an external application opened the link.
    virtual QCoro::Task<bool> openExternal(QUrl url) = 0;

signals:
    // One of the store's flags changed.
    void flagsChanged();
};

}  // namespace tavix
