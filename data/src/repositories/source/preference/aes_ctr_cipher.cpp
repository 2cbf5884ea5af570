/*
 * Encrypts and decrypts byte arrays with AES-256 in counter mode through OpenSSL, with block
 * padding added before and removed after. Both directions share one transform, because counter
 * mode XORs the data with a key stream and doing so twice restores it. Failures are thrown as
 * std::runtime_error.
 */
#include "data/src/repositories/source/preference/aes_ctr_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace tavix {

// Callers must not use the same key and IV for two different texts, as both would get the same key
// stream.
QByteArray AesCtrCipher::transform(const QByteArray& key, const QByteArray& iv, const QByteArray& data)
{
    if (key.size() != keySize || iv.size() != ivSize) {
        throw std::runtime_error("AES-CTR: wrong key or IV length");
    }
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // Counter mode returns as many bytes as it is given, so no spare block is needed.
    QByteArray out(data.size(), '\0');
    int written = 0;
    int finalWritten = 0;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, keyBytes, ivBytes) != 1
        || EVP_EncryptUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(data.constData()),
                             static_cast<int>(data.size()))
               != 1
        || EVP_EncryptFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1) {
        throw std::runtime_error("AES-CTR: cipher failure");
    }
    out.truncate(written + finalWritten);
    return out;
}

QByteArray AesCtrCipher::encrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& plaintext)
{
    // Padding is added even to whole blocks: with 16-byte blocks, 20 bytes gain 12 bytes of value
    // 12, and 16 bytes gain 16 of value 16. The last byte therefore always tells how much to
    // remove.
    const int padding = blockSize - static_cast<int>(plaintext.size() % blockSize);
    QByteArray padded = plaintext;
    padded.append(padding, static_cast<char>(padding));
    return transform(key, iv, padded);
}

QByteArray AesCtrCipher::decrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& ciphertext)
{
    // Padded output is never empty, and refusing empty input also keeps plain.back() valid below.
    if (ciphertext.isEmpty() || ciphertext.size() % blockSize != 0) {
        throw std::runtime_error("AES-CTR: ciphertext is not whole blocks");
    }
    QByteArray plain = transform(key, iv, ciphertext);
    const int padding = static_cast<unsigned char>(plain.back());
    // The upper bound keeps the loop's start index from going below zero, as the text holds at
    // least one block.
    if (padding < 1 || padding > blockSize) {
        throw std::runtime_error("AES-CTR: bad padding");
    }
    for (qsizetype i = plain.size() - padding; i < plain.size(); ++i) {
        if (static_cast<unsigned char>(plain.at(i)) != padding) {
            throw std::runtime_error("AES-CTR: bad padding");
        }
    }
    plain.chop(padding);
    return plain;
}

QByteArray AesCtrCipher::randomBytes(int count)
{
    QByteArray bytes(count, '\0');
    // Throws on failure, so the zero-filled array is never returned as random bytes.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1) {
        throw std::runtime_error("No secure random bytes available");
    }
    return bytes;
}

}  // namespace tavix
