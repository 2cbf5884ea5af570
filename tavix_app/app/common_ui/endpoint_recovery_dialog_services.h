#pragma once

#include "tavix_app/app/common_ui/recovery_dialog_services.h"

#include <memory>

namespace tavix {

class EndpointStore;
class UrlLauncher;

// The recovery dialog's services in the application: the endpoint store, the system clipboard and
// the external link opener.
class EndpointRecoveryDialogServices final : public RecoveryDialogServices {
    Q_OBJECT

public:
    EndpointRecoveryDialogServices(std::shared_ptr<EndpointStore> store, std::shared_ptr<UrlLauncher> launcher,
                                   QObject* parent = nullptr);

    bool isLoading() const override;
    bool isCodeInvalid() const override;
    bool isConnectionFailed() const override;
    QUrl telegramUrl() const override;
    void reset() override;
    void clearError() override;
    QCoro::Task<bool> importCode(QString code) override;
    QCoro::Task<std::optional<QString>> clipboardText() override;
    QCoro::Task<bool> openExternal(QUrl url) override;

private:
    std::shared_ptr<EndpointStore> m_store;
    std::shared_ptr<UrlLauncher> m_launcher;
};

}  // namespace tavix
