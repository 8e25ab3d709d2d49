#include "portal/der_reader.h"

std::optional<DerReader::Element> DerReader::next()
{
    if (atEnd())
        return std::nullopt;
    qsizetype pos = m_pos;
    const auto byteAt = [this](qsizetype at) { return static_cast<quint8>(m_bytes[at]); };

    const int tag = byteAt(pos++);
    if ((tag & 0x1f) == 0x1f) {
        // High tag number: base-128 octets up to the one without bit 8.
        for (;;) {
            if (pos >= m_bytes.size())
                return std::nullopt;
            if (!(byteAt(pos++) & 0x80))
                break;
        }
    }
    if (pos >= m_bytes.size())
        return std::nullopt;
    const int first = byteAt(pos++);
    qsizetype length = 0;
    if (first < 0x80) {
        length = first;
    } else {
        const int count = first & 0x7f;
        // 0x80 is the indefinite form, which DER does not allow; more than four
        // octets cannot describe anything that fits.
        if (count == 0 || count > 4)
            return std::nullopt;
        for (int i = 0; i < count; ++i) {
            if (pos >= m_bytes.size())
                return std::nullopt;
            length = (length << 8) | byteAt(pos++);
        }
    }
    if (length > m_bytes.size() - pos)
        return std::nullopt;
    m_pos = pos + length;
    return Element{tag, m_bytes.sliced(pos, length)};
}

namespace {

// A SEQUENCE whose first element is a SEQUENCE and whose second is a BIT STRING.
std::optional<QByteArray> publicKeyInfoBits(const DerReader::Element &element)
{
    if (element.tag != DerReader::tagSequence)
        return std::nullopt;
    DerReader inner(element.content);
    const auto algorithm = inner.next();
    if (!algorithm || algorithm->tag != DerReader::tagSequence)
        return std::nullopt;
    const auto key = inner.next();
    if (!key || key->tag != DerReader::tagBitString || key->content.isEmpty())
        return std::nullopt;
    return key->content.toByteArray();
}

} // namespace

std::optional<QByteArray> subjectPublicKeyBits(QByteArrayView certificateDer)
{
    DerReader outer(certificateDer);
    const auto certificate = outer.next();
    if (!certificate || certificate->tag != DerReader::tagSequence)
        return std::nullopt;
    const auto toBeSigned = DerReader(certificate->content).next();
    if (!toBeSigned || toBeSigned->tag != DerReader::tagSequence)
        return std::nullopt;
    DerReader fields(toBeSigned->content);
    while (const auto field = fields.next()) {
        if (auto bits = publicKeyInfoBits(*field))
            return bits;
    }
    return std::nullopt;
}
