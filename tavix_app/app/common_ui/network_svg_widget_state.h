#pragma once

#include "shared/async/generation.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <memory>

namespace tavix {

class CancelToken;
class HttpClient;

// The load behind a network SVG icon: the candidate addresses in order (each once), over one
// HTTP client of this view; the first https answer with status 200 whose body is strict UTF-8
// and parses as SVG gives the bytes. A new list that differs restarts the load; the result of a
// load that finishes after the view is gone, or after a newer list, is dropped.
class NetworkSvgWidgetState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QStringList addresses READ addresses WRITE setAddresses NOTIFY addressesChanged)
    Q_PROPERTY(bool loading READ isLoading NOTIFY resultChanged)
    Q_PROPERTY(QByteArray svgBytes READ svgBytes NOTIFY resultChanged)

public:
    explicit NetworkSvgWidgetState(QObject* parent = nullptr);
    ~NetworkSvgWidgetState() override;

    QStringList addresses() const { return m_addresses; }
    void setAddresses(const QStringList& addresses);
    bool isLoading() const { return m_loading; }
    // The bytes of the finished load; empty while loading or when no address gave a picture.
    QByteArray svgBytes() const { return m_svgBytes; }

signals:
    void addressesChanged();
    void resultChanged();

private:
    QCoro::Task<> load(Generation::Token token, QStringList candidates);
    static QCoro::Task<QByteArray> fetchSvg(std::shared_ptr<HttpClient> client,
                                            std::shared_ptr<CancelToken> cancel, QString address);

    QStringList m_addresses;
    bool m_started = false;
    bool m_loading = false;
    QByteArray m_svgBytes;
    Generation m_generation;
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<CancelToken> m_cancel;
};

}  // namespace tavix
