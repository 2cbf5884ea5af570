/*
 * Checks the static calls of AesCtrCipher: transform against a published vector, encrypt and
 * decrypt against each other, then input that must throw. transform alone neither adds nor checks
 * padding, which is why the tests can use it to make a badly padded ciphertext.
 */
#include "data/src/repositories/source/preference/aes_ctr_cipher.h"

#include <gtest/gtest.h>

#include <stdexcept>

using tavix::AesCtrCipher;

namespace {

// NIST SP 800-38A, F.5.5 CTR-AES256.Encrypt: counter incremented across all 128 bits.
TEST(AesCtrCipher, MatchesNistVector)
{
    const QByteArray key = QByteArray::fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    const QByteArray iv = QByteArray::fromHex("f0f1f2f3f4f5f6f7f8f9fafbfcfdfeff");
    const QByteArray plain = QByteArray::fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    EXPECT_EQ(AesCtrCipher::transform(key, iv, plain).toHex(),
              QByteArray("601ec313775789a5b7a7f504bbf3d228f443e3ca4d62b59aca84e990cacaf5c5"));
}

TEST(AesCtrCipher, PaddingMakesWholeBlocksAndRoundTrips)
{
    const QByteArray key(32, 'k');
    const QByteArray iv(16, 'i');
    for (int length : {0, 1, 15, 16, 17}) {
        const QByteArray plain(length, 'p');
        const QByteArray cipher = AesCtrCipher::encrypt(key, iv, plain);
        // A whole block is added when the length is already a multiple of 16: 15 gives 16 bytes,
        // 16 gives 32, and 0 gives 16.
        EXPECT_EQ(cipher.size(), (length / 16 + 1) * 16);
        EXPECT_EQ(AesCtrCipher::decrypt(key, iv, cipher), plain);
    }
}

TEST(AesCtrCipher, RejectsBadLengthsAndPadding)
{
    const QByteArray key(32, 'k');
    const QByteArray iv(16, 'i');
    EXPECT_THROW(AesCtrCipher::decrypt(key, iv, QByteArray(15, 'x')), std::runtime_error);
    // Even an empty plaintext encrypts to 16 bytes, so an empty ciphertext cannot come from
    // encrypt.
    EXPECT_THROW(AesCtrCipher::decrypt(key, iv, QByteArray()), std::runtime_error);
    // A block whose last plaintext byte is 0 is not valid padding.
    const QByteArray zeroPadded = AesCtrCipher::transform(key, iv, QByteArray(16, '\0'));
    EXPECT_THROW(AesCtrCipher::decrypt(key, iv, zeroPadded), std::runtime_error);
    // The key must have exactly 32 bytes; one byte less throws.
    EXPECT_THROW(AesCtrCipher::transform(QByteArray(31, 'k'), iv, "x"), std::runtime_error);
}

}  // namespace
