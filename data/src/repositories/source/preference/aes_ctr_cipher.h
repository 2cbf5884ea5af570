#pragma once

#include <QByteArray>

namespace tavix {

// AES-256 in counter mode (the IV is the first counter block, incremented as one 128-bit
// big-endian number), with PKCS #7 padding of the plaintext to whole blocks.
class AesCtrCipher {
public:
    static constexpr int keySize = 32;
    static constexpr int ivSize = 16;
    static constexpr int blockSize = 16;

    // Raw keystream transform; encrypting and decrypting are the same operation.
    static QByteArray transform(const QByteArray& key, const QByteArray& iv, const QByteArray& data);

    static QByteArray encrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& plaintext);
    // Fails with std::runtime_error on a length or padding error.
    static QByteArray decrypt(const QByteArray& key, const QByteArray& iv, const QByteArray& ciphertext);

    // Bytes from the operating system's secure random source.
    static QByteArray randomBytes(int count);
};

}  // namespace tavix
