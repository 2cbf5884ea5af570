/*
 * Makes a throwaway certificate chain by running the openssl command three times: a self-signed
 * CA, a server key with its request, and the server certificate signed by that CA. The PEM files
 * are then loaded into Qt objects. generate() returns an object even on failure, so callers check
 * isValid() and read error(). The files live in the object's temporary folder, so
 * caCertificatePath() is usable only while the object exists.
 */
#include "data/testing/test_certificates.h"

#include <QFile>
#include <QProcess>

namespace tavix::testing {

namespace {

bool run(const QString& folder, const QStringList& arguments, QString* error)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("openssl"), arguments);
    // waitForFinished is also false when the command could not be started, for instance because
    // openssl is not installed, or when it runs longer than 30 seconds.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *error = QStringLiteral("openssl %1 failed: %2").arg(arguments.value(0), QString::fromUtf8(process.readAllStandardError()));
        return false;
    }
    return true;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    // An unreadable file gives empty bytes, which parse to a null certificate or key, and
    // isValid() reports that.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QString TestCertificates::caCertificatePath() const
{
    return m_dir.filePath(QStringLiteral("ca.crt"));
}

std::shared_ptr<TestCertificates> TestCertificates::generate()
{
    auto certificates = std::shared_ptr<TestCertificates>(new TestCertificates);
    const QString folder = certificates->m_dir.path();
    QString* error = &certificates->m_error;
    // Both keys are P-256. -nodes leaves them unencrypted, so openssl asks for no passphrase and
    // QSslKey can read the file without one.
    const QStringList ecKey{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    QFile extensions(certificates->m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("cannot write server.ext");
        return certificates;
    }
    extensions.write("basicConstraints=CA:FALSE\n"
                     "keyUsage=critical,digitalSignature,keyEncipherment\n"
                     "extendedKeyUsage=serverAuth\n"
                     "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
    // Closing flushes the text to disk before the openssl process reads it.
    extensions.close();

    // The order matters: signing needs ca.crt and ca.key from the first command and server.csr
    // from the second. The && chain stops at the first failure, so `error` keeps that command's
    // message. The extensions are given at signing because they are not part of the request.
    const bool made =
        run(folder,
            QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
                + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"), QStringLiteral("ca.crt"),
                              QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"), QStringLiteral("/CN=Tavix Test CA"),
                              QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                              QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
            error)
        && run(folder,
               QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ecKey
                   + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                 QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=localhost")},
               error)
        && run(folder,
               QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                           QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                           QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"),
                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")},
               error);
    if (!made) {
        return certificates;
    }
    certificates->m_ca = QSslCertificate(readAll(certificates->m_dir.filePath(QStringLiteral("ca.crt"))), QSsl::Pem);
    certificates->m_server = QSslCertificate(readAll(certificates->m_dir.filePath(QStringLiteral("server.crt"))), QSsl::Pem);
    // The algorithm has to match the key type requested in `ecKey`, or the key loads as null.
    certificates->m_key = QSslKey(readAll(certificates->m_dir.filePath(QStringLiteral("server.key"))), QSsl::Ec, QSsl::Pem);
    if (!certificates->isValid()) {
        *error = QStringLiteral("the generated certificates could not be read");
    }
    return certificates;
}

}  // namespace tavix::testing
