/*
 * Hashes the entered text with SHA-256 and compares the hex form with the digest given at
 * construction. The constructor stores that digest only if it is well formed and otherwise leaves
 * it empty, which execute answers with false before hashing.
 */
#include "domain/src/use_cases/dev/verify_dev_password_use_case.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace tavix {

namespace {

// SHA-256 gives 32 bytes, hence 64 hex characters. Upper case is refused because toHex writes
// lower case, so such a digest could never match.
bool isLowerHexDigest(const QString& text)
{
    if (text.size() != 64) {
        return false;
    }
    for (const QChar c : text) {
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) {
            return false;
        }
    }
    return true;
}

// Takes the same time whatever the position of the first difference.
bool equalInConstantTime(const QByteArray& left, const QByteArray& right)
{
    if (left.size() != right.size()) {
        return false;
    }
    // Collects differing bits from every byte instead of leaving at the first mismatch; one
    // unequal pair is enough to keep it non-zero.
    unsigned char difference = 0;
    for (qsizetype i = 0; i < left.size(); ++i) {
        difference |= static_cast<unsigned char>(left[i] ^ right[i]);
    }
    return difference == 0;
}

}  // namespace

VerifyDevPasswordUseCase::VerifyDevPasswordUseCase(QString expectedDigest)
    : m_expectedDigest(isLowerHexDigest(expectedDigest) ? expectedDigest.toLatin1() : QByteArray())
{
}

bool VerifyDevPasswordUseCase::execute(const QString& text) const
{
    if (m_expectedDigest.isEmpty()) {
        return false;
    }
    const QByteArray digest = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex();
    return equalInConstantTime(digest, m_expectedDigest);
}

}  // namespace tavix
