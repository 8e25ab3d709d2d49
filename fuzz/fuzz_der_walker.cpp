// The certificate walker of the portal's key pinning on any DER bytes.
//
// Checks: every element the reader gives lies inside the input and the walk
// ends; the public key found is a piece of the certificate.

#include "fuzz_target.h"

#include "portal/der_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView der(reinterpret_cast<const char *>(data), qsizetype(size));
    DerReader reader(der);
    qsizetype elements = 0;
    while (!reader.atEnd()) {
        const std::optional<DerReader::Element> e = reader.next();
        if (!e)
            break;
        FUZZ_CHECK(e->content.data() >= der.data() || e->content.isEmpty());
        FUZZ_CHECK(e->content.isEmpty() || e->content.data() + e->content.size() <= der.data() + der.size());
        FUZZ_CHECK(++elements <= der.size()); // each element takes at least its tag
    }
    if (const std::optional<QByteArray> key = subjectPublicKeyBits(der))
        FUZZ_CHECK(QByteArrayView(der).indexOf(*key) >= 0);
    return 0;
}
