#pragma once

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <memory>

namespace tavix {

class ApiBaseChanges;
class BackendAssetService;

// Backend asset addresses for views: `revision` rises with every change of the API base, so a
// view that binds to it resolves its images again.
class BackendAssetStore final : public QObject {
    Q_OBJECT
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
public:
    BackendAssetStore(std::shared_ptr<BackendAssetService> service, ApiBaseChanges& changes, QObject* parent = nullptr);
    ~BackendAssetStore() override;

    int revision() const { return m_revision; }
    Q_INVOKABLE QString resolve(const QString& path) const;
    void dispose();

signals:
    void revisionChanged();

private:
    std::shared_ptr<BackendAssetService> m_service;
    int m_revision = 0;
    QMetaObject::Connection _subscription;
};

}  // namespace tavix
