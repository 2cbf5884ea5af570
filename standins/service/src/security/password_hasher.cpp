/*
 * Turns passwords into self-describing salted hashes and checks them again. hash() and verify()
 * share derive(); the stored text carries its own iteration count and salt, so verify() can repeat
 * the derivation without other state.
 */
#include "standins/service/src/security/password_hasher.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace tavix::standin {

namespace {
// Applies to new hashes; verify() takes whatever salt the stored text holds.
constexpr int saltBytes = 16;
// verify() requires this length, so changing it makes existing hashes fail.
constexpr int hashBytes = 32;
}  // namespace

PasswordHasher::PasswordHasher(int iterations) : m_iterations(iterations) {}

QByteArray PasswordHasher::derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(hashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), static_cast<int>(utf8.size()),
                          reinterpret_cast<const unsigned char*>(salt.constData()), static_cast<int>(salt.size()),
                          iterations, EVP_sha256(), hashBytes, reinterpret_cast<unsigned char*>(out.data()))
        != 1) {
        throw std::runtime_error("PBKDF2 failed");
    }
    return out;
}

// A fresh salt makes two hashes of one password differ. Base64 has no '$', so the text splits into
// exactly four parts: the scheme, the count (such as 120000), 24 characters of salt and 44 of
// hash.
QString PasswordHasher::hash(const QString& password) const
{
    QByteArray salt(saltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), saltBytes) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(m_iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, m_iterations).toBase64()));
}

bool PasswordHasher::verify(const QString& password, const QString& stored) const
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != QLatin1String("pbkdf2-sha256")) {
        return false;
    }
    bool ok = false;
    // The stored count is used, not m_iterations, so hashes made under another setting still
    // verify. Text that is no number or overflows int clears ok.
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1) {
        return false;
    }
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    const QByteArray actual = derive(password, salt, iterations);
    // The size test comes first because CRYPTO_memcmp reads actual.size() bytes from both buffers.
    return expected.size() == actual.size() && CRYPTO_memcmp(expected.constData(), actual.constData(), actual.size()) == 0;
}

}  // namespace tavix::standin
