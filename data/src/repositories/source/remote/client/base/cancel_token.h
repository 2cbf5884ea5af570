#pragma once

#include <QObject>

namespace tavix {

// One cancellation shared by any number of requests. Cancelling is final.
class CancelToken : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    bool isCancelled() const { return m_cancelled; }
    void cancel()
    {
        if (!m_cancelled) {
            m_cancelled = true;
            emit cancelled();
        }
    }

signals:
    void cancelled();

private:
    bool m_cancelled = false;
};

}  // namespace tavix
