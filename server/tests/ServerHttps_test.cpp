// HTTPS with a certificate file: a certificate made for the test on the spot.
#include "TestBackends.h"

#include "server/GameServer.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>
#include <thread>

namespace server::test {
namespace {

// These deleters let unique_ptr release the OpenSSL and stdio handles on every return path below.
// A unique_ptr does not call its deleter for a null pointer, so a failed fopen never reaches
// fclose.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct FileClose {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// A self-signed certificate for 127.0.0.1 and its key, as PEM files.
bool WriteSelfSigned(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) {
    std::unique_ptr<EVP_PKEY, KeyFree> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, CertFree> cert(X509_new());
    if (!key || !cert) return false;
    // The version field counts from zero, so 2 means an X.509 v3 certificate.
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
    // Both offsets are seconds from now: the certificate is valid at once and for one hour.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject makes it self-signed. The name is copied, so its CN entry has to be
    // added first.
    X509_set_issuer_name(cert.get(), name);
    // The signature covers the fields set above, so signing comes last; a result of 0 means
    // failure.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) return false;
    std::unique_ptr<std::FILE, FileClose> certOut(std::fopen(certFile.c_str(), "w"));
    std::unique_ptr<std::FILE, FileClose> keyOut(std::fopen(keyFile.c_str(), "w"));
    // The key is written without a passphrase. Both files are flushed and closed when the function
    // returns, before the caller hands them to the server.
    return certOut && keyOut && PEM_write_X509(certOut.get(), cert.get()) == 1 &&
           PEM_write_PrivateKey(keyOut.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
}

TEST(ServerHttps, ServesOverTlsWithTheGivenCertificateAndRefusesPlainHttp) {
    TempDir dir;
    ASSERT_TRUE(WriteSelfSigned(dir.path() / "cert.pem", dir.path() / "key.pem"));
    std::unique_ptr<Storage> storage = OpenSqliteStorage((dir.path() / "data").string());
    ServerSettings settings;
    settings.certFile = dir.path() / "cert.pem";
    settings.keyFile = dir.path() / "key.pem";
    GameServer gameServer(*storage, settings);
    ASSERT_TRUE(gameServer.Valid());
    // Port 0 asks the system for a free port; the returned number is the one both clients use.
    const int port = gameServer.Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { gameServer.Serve(); });

    httplib::SSLClient tls("127.0.0.1", port);
    // A self-signed certificate is its own trust anchor, so with verification on the handshake
    // fails for a server that presents a different one.
    tls.set_ca_cert_path((dir.path() / "cert.pem").c_str());
    tls.enable_server_certificate_verification(true);
    const httplib::Result health = tls.Get("/health");
    ASSERT_TRUE(health) << httplib::to_string(health.error());
    EXPECT_EQ(health->status, 200);

    httplib::Client plain("127.0.0.1", port);
    plain.set_read_timeout(2);
    // A Result is false only when no HTTP response came back, so even an error status sent in
    // plain text would fail here.
    EXPECT_FALSE(plain.Get("/health"));

    gameServer.Stop();
    serving.join();
}

TEST(ServerHttps, AMissingCertificateIsReportedNotServedWithout) {
    TempDir dir;
    std::unique_ptr<Storage> storage = OpenSqliteStorage((dir.path() / "data").string());
    ServerSettings settings;
    settings.certFile = dir.path() / "missing.pem";
    settings.keyFile = dir.path() / "missing-key.pem";
    // Construction has to finish and report the problem through Valid(); an exception would fail
    // the test as well.
    EXPECT_FALSE(GameServer(*storage, settings).Valid());
}

}  // namespace
}  // namespace server::test
