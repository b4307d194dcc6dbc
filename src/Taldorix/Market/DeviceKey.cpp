/*
 * Holds a P-256 key as a shared, immutable EVP_PKEY and converts it to and from the 32-byte secret
 * scalar. Every key is built in fromRaw: generate draws a scalar and passes it through fromRaw, so
 * new and stored keys get the same range checks. raw reads the scalar back, and the public PEM
 * form and ECDSA signatures come from the same EVP_PKEY.
 */
#include "Taldorix/Market/DeviceKey.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rand.h>

#include "Taldorix/Market/Crypto.h"
#include "Taldorix/Texts/ErrorTexts.h"

namespace qv::market {
namespace {

// Adapts an OpenSSL free function to unique_ptr so every early failure releases what was
// allocated; BIGNUMs use BN_clear_free, which zeroes them first.
template <typename T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using Bn = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_clear_free>>;
using Group = std::unique_ptr<EC_GROUP, Deleter<EC_GROUP, EC_GROUP_free>>;
using Point = std::unique_ptr<EC_POINT, Deleter<EC_POINT, EC_POINT_free>>;
using BnCtx = std::unique_ptr<BN_CTX, Deleter<BN_CTX, BN_CTX_free>>;
using ParamBld = std::unique_ptr<OSSL_PARAM_BLD, Deleter<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using Params = std::unique_ptr<OSSL_PARAM, Deleter<OSSL_PARAM, OSSL_PARAM_free>>;
using PkeyCtx = std::unique_ptr<EVP_PKEY_CTX, Deleter<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using MdCtx = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX, EVP_MD_CTX_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;

// Throws with the neutral text of the error, never with key bytes.
[[noreturn]] void fail(Texts::Errors what) { throw CryptoError(Texts::neutral(what)); }

Group p256() {
    Group group(EC_GROUP_new_by_curve_name(NID_X9_62_prime256v1));
    if (!group) fail(Texts::Errors::curveMissing);
    return group;
}

}  // namespace

// Owns the EVP_PKEY; copies of DeviceKey share one Impl through shared_ptr, and the last one frees
// the key.
struct DeviceKey::Impl {
    EVP_PKEY* pkey = nullptr;
    ~Impl() { EVP_PKEY_free(pkey); }
};

DeviceKey::DeviceKey(std::shared_ptr<const Impl> impl) : d_(std::move(impl)) {}
DeviceKey::~DeviceKey() = default;

DeviceKey DeviceKey::fromRaw(std::string_view bytes) {
    if (bytes.size() != rawSize) fail(Texts::Errors::keyWrongSize);
    Group group = p256();
    // The scalar lives in OpenSSL's secure heap; the bytes are read big-endian.
    Bn d(BN_secure_new());
    if (!d || !BN_bin2bn(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()), d.get()))
        fail(Texts::Errors::keyUnreadable);
    const BIGNUM* order = EC_GROUP_get0_order(group.get());
    // Rejects 0 and any d >= n, the group order.
    if (BN_is_zero(d.get()) || BN_cmp(d.get(), order) >= 0) fail(Texts::Errors::keyOutOfRange);

    BnCtx ctx(BN_CTX_secure_new());
    Point pub(EC_POINT_new(group.get()));
    if (!ctx || !pub || EC_POINT_mul(group.get(), pub.get(), d.get(), nullptr, nullptr, ctx.get()) != 1)
        fail(Texts::Errors::publicKeyNotComputed);
    // Uncompressed point: one tag byte plus two 32-byte coordinates, 65 bytes; any other length
    // fails.
    unsigned char pubBytes[65];
    if (EC_POINT_point2oct(group.get(), pub.get(), POINT_CONVERSION_UNCOMPRESSED, pubBytes, sizeof pubBytes,
                           ctx.get()) != sizeof pubBytes)
        fail(Texts::Errors::publicKeyNotEncoded);

    ParamBld bld(OSSL_PARAM_BLD_new());
    if (!bld || OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, SN_X9_62_prime256v1, 0) != 1 ||
        OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_PRIV_KEY, d.get()) != 1 ||
        OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, pubBytes, sizeof pubBytes) != 1)
        fail(Texts::Errors::keyNotPrepared);
    Params params(OSSL_PARAM_BLD_to_param(bld.get()));
    PkeyCtx pctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    // The Impl exists before EVP_PKEY_fromdata writes into its pkey, so on failure whatever was
    // made is freed when impl goes out of scope.
    auto impl = std::make_shared<Impl>();
    if (!params || !pctx || EVP_PKEY_fromdata_init(pctx.get()) != 1 ||
        EVP_PKEY_fromdata(pctx.get(), &impl->pkey, EVP_PKEY_KEYPAIR, params.get()) != 1)
        fail(Texts::Errors::keyNotMade);
    return DeviceKey(std::move(impl));
}

DeviceKey DeviceKey::generate() {
    Group group = p256();
    const BIGNUM* order = EC_GROUP_get0_order(group.get());
    BnCtx ctx(BN_CTX_secure_new());
    Bn d(BN_secure_new());
    Bn y(BN_new());
    Bn p(BN_new());
    Bn negY(BN_new());
    Point pub(EC_POINT_new(group.get()));
    if (!ctx || !d || !y || !p || !negY || !pub) fail(Texts::Errors::keyNotGenerated);
    if (EC_GROUP_get_curve(group.get(), p.get(), nullptr, nullptr, ctx.get()) != 1)
        fail(Texts::Errors::keyNotGenerated);
    // d uniformly in [1, n); the point then takes the compact form: if y is the larger of
    // y and p - y, use n - d, whose point is the mirror image.
    do {
        // BN_priv_rand_range draws from [0, n); the loop rejects 0.
        if (BN_priv_rand_range(d.get(), order) != 1) fail(Texts::Errors::randomFailed);
    } while (BN_is_zero(d.get()));
    if (EC_POINT_mul(group.get(), pub.get(), d.get(), nullptr, nullptr, ctx.get()) != 1 ||
        EC_POINT_get_affine_coordinates(group.get(), pub.get(), nullptr, y.get(), ctx.get()) != 1 ||
        BN_sub(negY.get(), p.get(), y.get()) != 1)
        fail(Texts::Errors::keyNotGenerated);
    // When y is above p - y, d becomes n - d, whose point is (x, p - y): for y = p - 3 the key
    // ends with y = 3. BN_sub runs only when the comparison holds.
    if (BN_cmp(y.get(), negY.get()) > 0 && BN_sub(d.get(), order, d.get()) != 1)
        fail(Texts::Errors::keyNotGenerated);

    // d < n < 2^256, so it fits 32 bytes, left-padded with zeros.
    std::string raw(rawSize, '\0');
    if (BN_bn2binpad(d.get(), reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(rawSize)) !=
        static_cast<int>(rawSize))
        fail(Texts::Errors::keyNotGenerated);
    // Built through fromRaw, so a generated key goes through the same checks and construction as a
    // stored one.
    DeviceKey key = fromRaw(raw);
    crypto::wipe(raw);
    return key;
}

std::string DeviceKey::raw() const {
    BIGNUM* d = nullptr;
    if (EVP_PKEY_get_bn_param(d_->pkey, OSSL_PKEY_PARAM_PRIV_KEY, &d) != 1) fail(Texts::Errors::keyUnreadable);
    // EVP_PKEY_get_bn_param hands over a new BIGNUM; owning it here clears and frees it on every
    // path.
    Bn owned(d);
    std::string raw(rawSize, '\0');
    // Padded to 32 bytes, so a small scalar keeps its leading zeros and the raw form stays
    // fixed-length.
    if (BN_bn2binpad(d, reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(rawSize)) !=
        static_cast<int>(rawSize))
        fail(Texts::Errors::keyUnreadable);
    return raw;
}

std::string DeviceKey::publicKeyPem() const {
    Bio bio(BIO_new(BIO_s_mem()));
    if (!bio || PEM_write_bio_PUBKEY(bio.get(), d_->pkey) != 1) fail(Texts::Errors::publicKeyNotWritten);
    char* data = nullptr;
    // Memory BIO data has no terminating NUL, so the reported length bounds the copy.
    long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string DeviceKey::sign(std::string_view message) const {
    MdCtx ctx(EVP_MD_CTX_new());
    std::size_t size = 0;
    // The first pass, with no buffer, only asks for the largest signature size.
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, d_->pkey) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1)
        fail(Texts::Errors::messageNotSigned);
    std::string signature(size, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1)
        fail(Texts::Errors::messageNotSigned);
    // DER signatures vary in length, so the string shrinks to what the second pass wrote.
    signature.resize(size);
    return signature;
}

bool DeviceKey::operator==(const DeviceKey& other) const {
    // Same shared Impl, or separate keys that EVP_PKEY_eq finds equal.
    return d_ == other.d_ || EVP_PKEY_eq(d_->pkey, other.d_->pkey) == 1;
}

}  // namespace qv::market
