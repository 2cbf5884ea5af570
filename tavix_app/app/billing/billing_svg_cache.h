#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

namespace tavix {

// The download of one payment icon address, shared by every icon that shows it.
class BillingSvgEntry : public QObject {
    Q_OBJECT

public:
    enum class Outcome {
        Pending,   // still downloading: nothing is drawn
        Nothing,   // the service answered an empty text: nothing is drawn
        Picture,   // `bytes` to draw; the fallback icon when they cannot be drawn
        Fallback,  // neither download gave a picture
    };

    Outcome outcome() const { return m_outcome; }
    QByteArray bytes() const { return m_bytes; }
    void finish(Outcome outcome, const QByteArray& bytes);

signals:
    void finished();

private:
    Outcome m_outcome = Outcome::Pending;
    QByteArray m_bytes;
};

// Payment icons by address for the life of the process: each address is downloaded once, its
// style rules written onto its elements. A failed download is tried once more as it is, the
// result kept too, so the list's frequent redraws never download again.
class BillingSvgCache {
public:
    static BillingSvgCache& instance();

    std::shared_ptr<BillingSvgEntry> loadSvg(const QString& address);

private:
    static QCoro::Task<> download(std::shared_ptr<BillingSvgEntry> entry, QString address);

    QHash<QString, std::shared_ptr<BillingSvgEntry>> m_svgCache;
};

}  // namespace tavix
